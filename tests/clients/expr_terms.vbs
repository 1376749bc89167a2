'#include "lib/harness.vbs"
'#include "lib/korvel10.vbs"
' Terms as script clients see them: parse and read back, values, errors with their numbers,
' sources and descriptions in both languages, numbers in the user's locale, deep terms.
Option Explicit

Dim g, sets, vs, e, i, t, cases, v, n, ok

Const errBadParam = -2147220479, errBadPropValue = -2147220478, errBadCharInTerm = -2147220474
Const errBadValueDashes = -2147220472, errBadBrackets = -2147220473, errExtractTerm = -2147220471
Const errBadCallContext = -2147220470, errBadCall = -2147220466, errItemNotExistant = -2147220476

Set g = CreateObject("Korvel10.Global")
Set sets = g.VarSets
Set vs = sets.Add
vs.Add("x").Value = 3
vs.Add("y").Value = 2
vs.Add("X").Value = 5

Group "terms"
' term, text read back, value with x = 3, y = 2, X = 5
cases = Array( _
  "", "0", 0, _
  " ( x ) ", "x", 3, _
  "2x", "2*x", 6, _
  "x2y", "x*2*y", 12, _
  "2(x+1)", "2*x+1", 8, _
  "2x25", "2*x*25", 150, _
  "x(y+1)", "x*y+1", 9, _
  "(x)2", "2", 2, _
  "sinx*0", "SINx*0", 0, _
  "SINSINx-SIN(x)", "SINx-SINx", 0, _
  "a-b-c", "a-b-c", 0, _
  "2^3^2", "2^3^2", 64, _
  "-x^2", "0-x^2", -9, _
  "2*(-3)", "2*0-3", -6, _
  "|x-5|", "|x-5|", 2, _
  "|x|+1", "|x|", 3, _
  "||x||", "|0|", 0, _
  "xy", "x*y", 6, _
  "2X", "2*X", 10, _
  "(x+1)*2", "x+1*2", 8, _
  "SQR16+SQR(16)", "SQR16+SQR16", 8, _
  "LOG(EXP(1))", "LOGEXP1", 1)
For i = 0 To UBound(cases) Step 3
  Set e = CreateObject("Korvel10.Expression")
  Set e.VarSet = vs
  e.EString = cases(i)
  Check "'" & cases(i) & "' reads back", e.EString, cases(i + 1)
  Check "'" & cases(i) & "' value", e.Value, cases(i + 2)
Next
Check "variables a, b, c were added to the set", vs.Count, 6
Check "X and x are different variables", vs("X").Value, 5
CheckNear "ATN1*4", g.Compute("ATN1*4"), 3.14159265358979, 1E-14
Check "the default member is Value", g.Compute("2^3^2"), CreateObject("Korvel10.Expression") + 64

Group "bad terms"
' term, number, source (the number's description in the UI language follows)
cases = Array( _
  "x + 1", errBadCall, "Korvel10.Expression", Text("Bad property or method call", "Falscher Property- oder Methodenaufruf"), _
  "((x)", errBadParam, "Korvel10.Expression", Text("Bad parameter (e. g. a string of wrong length)", "Falscher Wert für einen Parameter (z. B. ein String mit falscher Länge)"), _
  "#x", errBadPropValue, "Korvel10.Expression", Empty, _
  "|", errBadValueDashes, "Korvel10.Expression", Text("Uneven count of 'value dashes'", "Ungerade Anzahl von Betragsstrichen"), _
  "(x)y", errExtractTerm, "Korvel10.Expression", Text("Error while extracting a subterm", "Fehler beim Extrahieren eines Unterterms"), _
  "2*-3", 9, "Korvel10", Text("Subscript out of range", "Index außerhalb des gültigen Bereichs"), _
  "SIN", 9, "Korvel10", Empty)
For i = 0 To UBound(cases) Step 4
  Set e = CreateObject("Korvel10.Expression")
  e.EString = "1+1"
  On Error Resume Next
  e.EString = cases(i)
  CheckErr "'" & cases(i) & "'", cases(i + 1), cases(i + 2), cases(i + 3)
  On Error GoTo 0
  Check "'" & cases(i) & "' leaves the value 0", e.Value, 0
  Check "'" & cases(i) & "' leaves the text 0", e.EString, "0"
Next

Group "evaluation errors"
cases = Array( _
  "1/0", 11, Text("Division by zero", "Division durch Null"), _
  "0/0", 6, Text("Overflow", "Überlauf"), _
  "SQR(0-1)", 5, Text("Invalid procedure call or argument", "Unzulässiger Prozeduraufruf oder ungültiges Argument"), _
  "LOG0", 5, Empty, _
  "(0-8)^(1/3)", 5, Empty)
For i = 0 To UBound(cases) Step 3
  Set e = CreateObject("Korvel10.Expression")
  e.EString = cases(i)
  On Error Resume Next
  v = e.Value
  CheckErr "'" & cases(i) & "'", cases(i + 1), "Korvel10.Expression", cases(i + 2)
  v = g.Compute(cases(i))
  CheckErr "Compute '" & cases(i) & "'", errBadCharInTerm, "Korvel10", _
    Text("Bad character in function term", "Falsches Zeichen im Funktionsterm")
  On Error GoTo 0
Next
On Error Resume Next
v = g.Compute("x+1")
CheckErr "Compute of a variable", errBadCharInTerm, "Korvel10", Empty
v = g.Compute("2+")
CheckErr "Compute of a bad term passes the parse error", 9, "Korvel10", Empty
v = g.Compute("#")
CheckErr "Compute '#'", errBadParam, "Korvel10.Expression", Empty
Set e = CreateObject("Korvel10.Expression")
e.EString = "2x"
v = e.Value
CheckErr "a variable without a set", errBadCallContext, "Korvel10.Expression", _
  Text("Procedural call in bad context", "Funktionsaufruf in falschem Kontext")
vs.Explicit = True
Set e.VarSet = vs
e.EString = "2q"
v = e.Value
CheckErr "a missing variable of an explicit set", errItemNotExistant, "Korvel10.Expression", _
  Text("Item doesn't exist in collection", "Item ist in der collection nicht vorhanden")
vs.Explicit = False
On Error GoTo 0

Group "locale"
Set e = CreateObject("Korvel10.Expression")
e.Value = 2.5
Check "Value let and get", e.Value, 2.5
Check "Value let writes the locale's text", e.EString, Text("2.5", "2,5")
Check "the locale's decimal separator", g.Compute(Text("1.5", "1,5")), 1.5
Check "the other separator as the conversion reads it", g.Compute(Text("1,5", "1.5")), CDbl(Text("1,5", "1.5"))
e.Value = 0.00001
Check "a number the conversion writes with an exponent is written out", e.EString, Text("0.00001", "0,00001")
Set e.VarSet = vs
Check "and keeps its value", e.Value, 0.00001
e.Value = -2
Check "a negative number", e.EString, "0-2"
vs.Add "w"
e.EString = "w"
n = vs.Count
ok = True
For v = -1 To 1.0000001 Step 0.1
  vs("w").Value = v
  If e.Value <> v Then ok = False
Next
Check "a sweep from -1 to 1 in steps of 0.1 sees every sample", ok, True
Check "and adds no variable to the set", vs.Count, n

Group "Transform"
Set e = CreateObject("Korvel10.Expression")
Check "operation to text", e.Transform(CLng(5), 1), "^"
Check "operation to priority", e.Transform(CLng(8), 0), 4
Check "token", e.Transform("sin(x)+1", 4), "sin"
Check "bracket group", e.Transform("(a)(b)", 4), "(a)"
Check "number's operation", e.Transform("12.5x", 2), 14
Check "value dash group's priority", e.Transform("|x|", 3), 0
On Error Resume Next
v = e.Transform(5, 1)
CheckErr "a 16-bit integer", errBadParam, "Korvel10.Expression", Empty
v = e.Transform("|x", 3)
CheckErr "an open value dash", errBadValueDashes, "Korvel10.Expression", Empty
v = e.Transform("|(x|", 3)
CheckErr "a bracket open at the closing dash", errBadBrackets, "Korvel10.Expression", _
  Text("Unequal count of opening and closing brackets", "Ungleiche Anzahl von öffnenden und schließenden Klammern")
v = e.Transform("x", 7)
CheckErr "an unknown mode", errBadParam, "Korvel10.Expression", Empty
On Error GoTo 0

Group "depth"
t = "1"
For i = 2 To 3000
  t = t & "+1"
Next
Check "a long chain", g.Compute(t), 3000
Set e = CreateObject("Korvel10.Expression")
e.EString = t
Check "its text", Len(e.EString), Len(t)
e.EString = String(3000, "(") & "x" & String(3000, ")")
Check "deep brackets", e.EString, "x"
Set e = Nothing
vs("z").Expression.EString = "z*2"
On Error Resume Next
v = vs("z").Value
CheckErr "a variable that refers to itself", 28, "Korvel10.Expression", _
  Text("Out of stack space", "Nicht genügend Stapelspeicher")
On Error GoTo 0
vs("z").Value = 4
Check "and works again once redefined", vs("z").Value, 4

vs.Delete
Done
