' This platform's script engine: what a script meets beside the library's own behaviour.
Option Explicit
Dim g, charts, chart, v

Set g = CreateObject("Korvel10.Global")
Set charts = g.Charts
Set chart = charts.Add("engine")

' TypeName shows the interface's name.
WScript.Echo "TypeName: " & TypeName(charts) & ", " & TypeName(chart) & ", " & TypeName(chart.FncInfos)

' Set x = coll("missing") through the default member loses the error's text; .Item keeps it.
On Error Resume Next
Set v = charts("missing")
WScript.Echo "charts(""missing""): error &H" & Hex(Err.Number) & ", description """ & Err.Description & """"
Err.Clear
Set v = charts.Item("missing")
WScript.Echo "charts.Item(""missing""): error &H" & Hex(Err.Number) & ", description """ & Err.Description & """"
Err.Clear
On Error GoTo 0

' An object without a default member, called with an argument: no error, the result is Empty.
v = chart(2)
WScript.Echo "chart(2) of a Chart (no default member): " & TypeName(v)

' The script host sinks no events: connecting a sink fails (445, at times &H80004001), and so
' does creating with an event prefix (445).
Dim counter
Set counter = CreateObject("Korvel10.Counter")
On Error Resume Next
WScript.ConnectObject counter, "counter_"
WScript.Echo "WScript.ConnectObject fails: " & (Err.Number <> 0)
Err.Clear
Set counter = WScript.CreateObject("Korvel10.Counter", "counter_")
WScript.Echo "WScript.CreateObject with a prefix: error " & Err.Number
Err.Clear
On Error GoTo 0

chart.Delete
