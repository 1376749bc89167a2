// Function terms from JScript: Compute, a variable set, a term over its variables, and the
// library's errors as JScript sees them (e.number is a negative 32-bit number; the library's
// own errors are &H80040400 and up, runtime errors &H800A0000 + n).
var g = new ActiveXObject("Korvel10.Global");

function hex(n) { return (n < 0 ? n + 0x100000000 : n).toString(16).toUpperCase(); }
function errorText(e) {
  var code = e.number < 0 ? e.number + 0x100000000 : e.number;
  var num = Math.floor(code / 0x10000) == 0x800A ? "runtime error " + (code & 0xFFFF) : "&H" + hex(e.number);
  return num + ": " + e.description;
}

WScript.Echo("Compute(\"2^3^2\") = " + g.Compute("2^3^2") + "   (powers group from the left)");
WScript.Echo("Compute(\"2(3+4)\") = " + g.Compute("2(3+4)") + "   (a product without a sign)");

// A set with x and k; p is defined by a term over both and follows them.
var vs = g.VarSets.Add("js tour");
var x = vs.Add("x"), k = vs.Add("k");
var p = vs.Add("p");
p.Expression.EString = "kx^2+1";
k.Value = 3;
for (var i = 0; i <= 3; i++) {
  x.Value = i;
  WScript.Echo("  x = " + i + "   p = " + p.Expression.EString + " = " + p.Value);
}

// Enumerating a collection: JScript's Enumerator walks NewEnum, as For Each does in VBScript.
var names = [];
for (var en = new Enumerator(vs); !en.atEnd(); en.moveNext()) names.push(en.item().Name);
WScript.Echo("Variables of the set: " + names.join(", "));

// Errors: a space inside a term, a variable Compute cannot know, a division by zero.
var tries = [["EString = \"x + 1\"", function () { p.Expression.EString = "x + 1"; }],
             ["Compute(\"x+1\")", function () { return g.Compute("x+1"); }],
             ["Compute(\"2+\")", function () { return g.Compute("2+"); }]];
for (var t = 0; t < tries.length; t++) {
  try {
    tries[t][1]();
    WScript.Echo(tries[t][0] + ": no error");
  } catch (e) {
    WScript.Echo(tries[t][0] + ": " + errorText(e));
  }
}
vs.Delete();
