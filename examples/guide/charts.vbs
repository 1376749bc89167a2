' Charts: the sweep adds Interval step by step, so rounding can miss the end; Interval 0; the
' picture's size. After Draw the variable x holds the last x sampled.
Option Explicit
Dim g, vs, chart, f

Set g = CreateObject("Korvel10.Global")
Set vs = g.VarSets.Add("guide")
Set chart = g.Charts.Add("guide")
Set chart.VarSet = vs
chart.CoordMetric = 1
Set f = chart.FncInfos.Add("line")
f.Expression.EString = "2*x"
f.YLow = -1: f.YHigh = 1

' Samples drawn: from the last x sampled (x is left at the last value Draw set).
Function Samples()
    Samples = Round((vs("x").Value - f.XLow) / f.Interval) + 1
End Function

' 0.1 added three times is a little more than 0.3: the end is missed.
f.XLow = 0: f.XHigh = 0.3: f.Interval = 0.1
chart.Draw
WScript.Echo "x from 0 to 0.3 in steps of 0.1: " & Samples() & " samples"
' Half a step more takes it in.
f.XHigh = 0.3 + f.Interval / 2
chart.Draw
WScript.Echo "x from 0 to 0.35 in steps of 0.1: " & Samples() & " samples"

' Interval 0: the first sample is drawn, then Draw raises runtime error 6.
f.Interval = 0
On Error Resume Next
chart.Draw
WScript.Echo "Interval 0: error " & Err.Number & " from " & Err.Source & ", x = " & vs("x").Value
On Error GoTo 0

' The picture's size is in twips; 0 or less is refused.
WScript.Echo "picture " & chart.PictureWidth & " x " & chart.PictureHeight & " twips"
On Error Resume Next
chart.PictureWidth = 0
WScript.Echo "PictureWidth = 0: error &H" & Hex(Err.Number) & " from " & Err.Source
Err.Clear
chart.PictureHeight = -15
WScript.Echo "PictureHeight = -15: error &H" & Hex(Err.Number)
On Error GoTo 0
chart.PictureWidth = 2880
WScript.Echo "PictureWidth = 2880: picture " & chart.PictureWidth & " x " & chart.PictureHeight & " twips"

chart.Delete
vs.Delete
