// A first client: create the application object, compute a term, use a variable set.
var g = new ActiveXObject("Korvel10.Global");
WScript.Echo("2^3^2 = " + g.Compute("2^3^2"));
var vs = g.VarSets.Add("first");
vs.Add("a").Value = 7;
var e = new ActiveXObject("Korvel10.Expression");
e.VarSet = vs;
e.EString = "a*6";
WScript.Echo(e.EString + " = " + e.Value);
vs.Delete();
