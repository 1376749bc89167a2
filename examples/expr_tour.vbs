' Function terms end to end: parsing, evaluation with variables, a value table like the one a
' chart draws, and how failures reach the client.
Option Explicit

Dim g, sets, vs, x, a, f, i, row, e, t

Set g = CreateObject("Korvel10.Global")
WScript.Echo "Compute(""2^3^2"") = " & g.Compute("2^3^2") & "   (powers group from the left)"
WScript.Echo "Compute(""ATN1*4"") = " & g.Compute("ATN1*4")
WScript.Echo "Compute(""(|1-3|)*SQR16"") = " & g.Compute("(|1-3|)*SQR16")

' A set with the variables x and a; y is defined by a term over both.
Set sets = g.VarSets
Set vs = sets.Add("demo")
Set x = vs.Add("x")
Set a = vs.Add("a")
a.Value = 0.5
Set f = vs.Add("y")
f.Expression.EString = "ax^2-2x+SIN(x)"
WScript.Echo "y is " & f.Expression.EString & "   (implicit multiplication made explicit)"

WScript.Echo "  x        y"
For i = -2 To 2
    x.Value = i
    row = Right("   " & i, 3) & "  " & FormatNumber(f.Value, 6)
    WScript.Echo row
Next

' The number text follows the user's locale: Value let writes it, EString reads it back.
Set e = CreateObject("Korvel10.Expression")
e.Value = 2.5
WScript.Echo "Value = 2.5 is stored as the term '" & e.EString & "'"

' Failures carry the library's numbers and descriptions in the user's language.
On Error Resume Next
e.EString = "x + 1"
WScript.Echo "EString = ""x + 1"": " & Hex(Err.Number) & " " & Err.Source & ": " & Err.Description
Err.Clear
e.EString = "1/0"
t = e.Value
WScript.Echo "Value of 1/0: runtime error " & Err.Number & " (" & Err.Source & "): " & Err.Description
Err.Clear
t = g.Compute("x+1")
WScript.Echo "Compute(""x+1""): " & Hex(Err.Number) & " " & Err.Source & ": " & Err.Description
Err.Clear
vs("r").Expression.EString = "r+1"
t = vs("r").Value
WScript.Echo "A variable defined by itself: runtime error " & Err.Number & ": " & Err.Description
Err.Clear
On Error GoTo 0

' A term 10,000 characters long builds a tree 5,000 levels deep.
t = "1"
For i = 2 To 5000
    t = t & "+1"
Next
WScript.Echo "A chain of 5000 ones: " & g.Compute(t)

Dim s, names
For Each s In sets
    names = names & " " & s.Name
Next
WScript.Echo "Sets:" & names & "; variables in demo: " & vs.Count
vs.Delete
