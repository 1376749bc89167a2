'#include "lib/harness.vbs"
'#include "lib/korvel10.vbs"
' Charts and function entries through a real client: the object model, names, the Index rule,
' errors, binding, extents, Errors, the picture, and a chart drawn through a set that holds
' variables of the client's own. Failing Items are called by name (see expr_varsets.vbs).
Option Explicit

' The error counts as a Variant array with the same indexes (this platform's script engine
' reads no elements of an array of Long).
Function ErrorCounts(chart)
  ErrorCounts = g.MergeArrays(Array(), chart.Errors, 1)
End Function

Dim g, charts, c, c2, list, f, f2, e, s, a, errs, pic, n, seen, item, r

Set g = CreateObject("Korvel10.Global")
Set charts = g.Charts

Group "Charts"
Check "the same collection on every call", g.Charts Is charts, True
Check "Global.Charts is Qel.Charts", g.Qel.Charts Is charts, True
Check "its parent is the library", charts.Parent Is g.Qel, True
n = charts.Count
Set c = charts.Add("first")
Set c2 = charts.Add("First")
Check "names differing in case are different", charts.Count, n + 2
Check "found by name", charts.Item("First") Is c2, True
Check "found by position", charts(n + 1) Is c, True
Check "the chart's parent", c.Parent Is charts, True
Check "a new chart's CoordMetric", c.CoordMetric, 0
Check "a new chart has no set", c.VarSet Is Nothing, True
Check "PictureWidth in twips", c.PictureWidth, 4680
Check "PictureHeight in twips", c.PictureHeight, 3195
CheckType "PictureWidth is a single", c.PictureWidth, "Single"
On Error Resume Next
Set item = charts.Add("first")
CheckErr "a second chart with a name", qelErrItemAlreadyExists, "Korvel10.Charts", Empty
Check "creates nothing", charts.Count, n + 2
c2.Name = "first"
CheckErr "renaming to another chart's name", qelErrItemAlreadyExists, "Korvel10.Chart", Empty
c2.Name = "First"
CheckErr "renaming to its own name", qelErrItemAlreadyExists, "Korvel10.Chart", Empty
Set item = charts.Item(1.5)
CheckErr "an Index of another type", qelErrBadParam, "Korvel10.Charts", Empty
Set item = charts.Item("none")
CheckErr "an unknown name", qelErrItemNotExistant, "Korvel10.Charts", _
  Text("Item doesn't exist in collection", "Item ist in der collection nicht vorhanden")
Set item = charts.Item(n + 3)
CheckErr "a position outside", 9, Empty, Empty
Set c.VarSet = Nothing
CheckErr "VarSet set to Nothing", qelErrBadPropValue, "Korvel10.Chart", Empty
c.PictureWidth = 0
CheckErr "a width that is not positive", qelErrBadPropValue, "Korvel10.Chart", Empty
c.Draw
CheckErr "Draw without a set", qelErrBadCallContext, "Korvel10.Chart", _
  Text("Procedural call in bad context", "Funktionsaufruf in falschem Kontext")
On Error GoTo 0
Check "the name is kept", c2.Name, "First"
seen = 0
For Each item In charts
  If item Is c Or item Is c2 Then seen = seen + 1
Next
Check "For Each visits the charts", seen, 2

Group "FncInfos"
Set list = c.FncInfos
Check "the list's parent", list.Parent Is c, True
Set f = list.Add("f")
Set f2 = list.Add("g")
Check "the entry's parent", f.Parent Is list, True
Check "a new entry's range", f.XLow & " " & f.XHigh & " " & f.YLow & " " & f.YHigh & " " & f.Interval, "0 0 0 0 0"
f.XLow = -1: f.XHigh = 5: f.YLow = 2: f.YHigh = 3
f2.XLow = -3: f2.XHigh = 2: f2.YLow = -4: f2.YHigh = -5
Check "GreatestXLow", list.GreatestXLow, -3
Check "GreatestXHigh", list.GreatestXHigh, 5
Check "GreatestYLow", list.GreatestYLow, -4
Check "GreatestYHigh", list.GreatestYHigh, 3
On Error Resume Next
Set item = list.Add("g")
CheckErr "a second entry with a name", qelErrItemAlreadyExists, "Korvel10.FncInfos", Empty
f.Name = "g"
CheckErr "renaming an entry to a used name", qelErrItemAlreadyExists, "Korvel10.FncInfo", Empty
Set f.Expression = Nothing
CheckErr "Expression set to Nothing", qelErrBadPropValue, "Korvel10.FncInfo", Empty
list.Remove True
CheckErr "Remove with a Boolean", qelErrBadParam, "Korvel10.FncInfos", Empty
On Error GoTo 0
list.Remove "g"
Check "Remove by name", list.Count, 1
On Error Resume Next
r = f2.XLow
CheckErr "a removed entry", qelErrAwaitTerm, "Korvel10.FncInfo", Empty
list.Clear
r = list.GreatestXLow
CheckErr "extents of an empty list", qelErrBadCallContext, "Korvel10.FncInfos", Empty
On Error GoTo 0

Group "Draw through the client's set"
Set s = g.VarSets.Add("chart set")
s.Item("a").Value = 3
Set c.VarSet = s
Set f = list.Add("line")
Check "an entry joining is bound", f.Expression.VarSet Is s, True
f.Expression.EString = "a*x"
f.XLow = -2: f.XHigh = 2: f.Interval = 1: f.YLow = -6: f.YHigh = 6
Set e = CreateObject("Korvel10.Expression")
e.EString = "1/x"
Set f2 = list.Add("hyperbola")
f2.XLow = -1: f2.XHigh = 1: f2.Interval = 1: f2.YLow = -1: f2.YHigh = 1
Set f2.Expression = e
Check "a client's expression is bound to the chart's set", e.VarSet Is s, True
Check "Errors is an array of Long", VarType(c.Errors), vbArray + vbLong
Check "Errors before Draw: lower bound", g.QelLBound(c.Errors), 1
Check "Errors before Draw: upper bound", g.QelUBound(c.Errors), 76
errs = ErrorCounts(c)
Check "Errors before Draw: zero", errs(11), 0
c.CoordMetric = 1
c.Draw
errs = ErrorCounts(c)
Check "the copy keeps the bounds", LBound(errs) & " " & UBound(errs), "1 76"
Check "1/x at 0 is counted as error 11", errs(11), 1
Check "nothing else is counted", errs(6) + errs(5), 0
Check "x keeps the last value", s.Item("x").Value, 1
Check "y evaluates the last entry", s.Item("y").Value, 1
Check "the client's variable stays", s.Item("a").Value, 3
Check "the set holds a, x and y", s.Count, 3
Set pic = c.Picture
Check "the picture is a bitmap", pic.Type, 1
Check "a new picture on every call", c.Picture Is pic, False
charts.Remove "first"
Set c = Nothing
Check "the picture outlives its chart", pic.Width > 0, True
s.Explicit = True
Set c = charts.Add("strict")
Set c.VarSet = g.VarSets.Add("empty")
c.VarSet.Explicit = True
Set f = c.FncInfos.Add("f")
f.XLow = 0: f.XHigh = 1: f.YLow = 0: f.YHigh = 1: f.Interval = 1
On Error Resume Next
c.Draw
CheckErr "an explicit set without x", qelErrItemNotExistant, "Korvel10.VarSet", Empty
On Error GoTo 0

Group "shutdown"
charts.Clear
Check "Clear", charts.Count, 0
On Error Resume Next
r = c.Name
CheckErr "a cleared chart", qelErrAwaitTerm, "Korvel10.Chart", Empty
On Error GoTo 0

Done
