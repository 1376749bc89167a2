' A first client: create the application object, compute a term, use a variable set.
Option Explicit
Dim g, vs, e
Set g = CreateObject("Korvel10.Global")
WScript.Echo "2^3^2 = " & g.Compute("2^3^2")
Set vs = g.VarSets.Add("first")
vs.Add("a").Value = 7
Set e = CreateObject("Korvel10.Expression")
Set e.VarSet = vs
e.EString = "a*6"
WScript.Echo e.EString & " = " & e.Value
vs.Delete
