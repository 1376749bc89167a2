' Charts: a chart of two functions through a VarSet with a variable of the client's own, drawn
' into its picture; the sampling errors it counted and the size of the picture.
Option Explicit

Dim g, charts
Set g = CreateObject("Korvel10.Global")
On Error Resume Next
Set charts = g.Charts
If Err.Number <> 0 Then
    WScript.Echo "chart_tour: charts not available (" & Err.Description & "), skipped"
    Err.Clear
Else
    On Error GoTo 0
    Tour
End If
On Error GoTo 0

Sub Tour()
    Dim vs, a, chart, f, g2, errs, lo, hi, i, total, pic
    Set vs = g.VarSets.Add("chart_tour")
    Set a = vs.Add("a")
    a.Value = 2
    Set chart = charts.Add("tour")
    Set chart.VarSet = vs
    chart.CoordMetric = 1

    Set f = chart.FncInfos.Add("wave")
    f.Expression.EString = "a*SIN(x)"
    f.XLow = -5: f.XHigh = 5: f.YLow = -2: f.YHigh = 2: f.Interval = 0.05

    ' 1/x fails at x = 0: that sample is counted in Errors and the drawing goes on.
    Set g2 = chart.FncInfos.Add("hyperbola")
    g2.Expression.EString = "1/x"
    g2.XLow = -4: g2.XHigh = 4: g2.YLow = -2: g2.YHigh = 2: g2.Interval = 0.5

    WScript.Echo "Chart '" & chart.Name & "' with " & chart.FncInfos.Count & " functions, x from " & _
        chart.FncInfos.GreatestXLow & " to " & chart.FncInfos.GreatestXHigh
    chart.Draw

    ' Errors is an array of Longs, which this script engine cannot index: read its bounds
    ' through the library and its counts through a Variant copy (from index 1).
    lo = g.QelLBound(chart.Errors): hi = g.QelUBound(chart.Errors)
    errs = g.MergeArrays(Array(), chart.Errors, 1)
    total = 0
    For i = lo To hi
        If errs(i) <> 0 Then WScript.Echo "  error " & i & " at " & errs(i) & " sample(s)"
        total = total + errs(i)
    Next
    WScript.Echo "Errors: " & total & " sample(s) failed (bounds " & lo & " to " & hi & ")"

    Set pic = chart.Picture
    WScript.Echo "Picture: type " & pic.Type & ", " & chart.PictureWidth & " x " & chart.PictureHeight & " twips, " & _
        pic.Width & " x " & pic.Height & " HIMETRIC"
    WScript.Echo "After Draw, x = " & vs("x").Value & " and y is " & vs("y").Expression.EString

    chart.Delete
    vs.Delete
    WScript.Echo "Charts left: " & charts.Count & "; the picture outlives its chart: type " & pic.Type
End Sub
