' Errors: what a client sees for the typical mistakes. Err.Number, Err.Source, Err.Description.
Option Explicit
Dim g, charts, chart, e

Sub Show(what)
    If Err.Number = 0 Then
        WScript.Echo what & ": no error"
    ElseIf Err.Number < 0 Then
        WScript.Echo what & ": &H" & Hex(Err.Number) & " | " & Err.Source & " | " & Err.Description
    Else
        WScript.Echo what & ": " & Err.Number & " | " & Err.Source & " | " & Err.Description
    End If
    Err.Clear
End Sub

Set g = CreateObject("Korvel10.Global")
Set charts = g.Charts
Set chart = charts.Add("errors")
Set e = CreateObject("Korvel10.Expression")

On Error Resume Next
chart.CoordMetric = "wide"
Show "wrong type (CoordMetric = ""wide"")"
Set chart.VarSet = Nothing
Show "Nothing for an object (Set VarSet = Nothing)"
g.Compute
Show "missing argument (Compute)"
charts.Add
Show "missing argument (charts.Add)"
Set chart = charts.Item(5)
Show "index out of range (charts.Item(5))"
Set chart = charts.Item("none")
Show "no such name (charts.Item(""none""))"
Set chart = charts.Item(1.5)
Show "neither position nor name (charts.Item(1.5))"
e.EString = "2*(x"
Show "bad term (EString = ""2*(x"")"
e.EString = "2x)"
Show "bad term (EString = ""2x)"")"
g.Compute "1/0"
Show "a term that fails (Compute(""1/0""))"
e.EString = "1/x"
Set e.VarSet = g.VarSets.Add("errors")
e.VarSet.Add("x").Value = 0
WScript.Echo e.Value
Show "division by zero (the Value of 1/x at x = 0)"
Set chart = charts("errors")
chart.Delete
chart.Draw
Show "deleted object (chart.Draw after Delete)"
charts.Add "twice"
charts.Add "twice"
Show "name in use (charts.Add twice)"
On Error GoTo 0
charts.Clear
g.VarSets.Clear
