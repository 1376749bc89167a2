' The library object, its errors in the user's language, and the library icon.
Option Explicit

Dim g, g2, pic
Set g = CreateObject("Korvel10.Global")
Set g2 = CreateObject("Korvel10.Global")
WScript.Echo "Every Global shares one library object: " & (g.Qel Is g2.Qel)

Set pic = g.LoadQelIcon(0)
WScript.Echo "The library icon: picture type " & pic.Type & ", " & pic.Width & " x " & pic.Height & " HIMETRIC"

On Error Resume Next
g.Qel.LoadQelIcon 1
WScript.Echo "Library.LoadQelIcon(1) refuses: " & Err.Number & " (" & Err.Source & "): " & Err.Description
Err.Clear
g.LoadQelIcon 1
WScript.Echo "Global.LoadQelIcon(1) finds no icon 2: " & Err.Number & ": " & Err.Description
Err.Clear
g.LoadQelIcon 2147483647
WScript.Echo "Global.LoadQelIcon(2147483647) overflows: " & Err.Number & ": " & Err.Description
Err.Clear
On Error GoTo 0

Dim c, item
Set c = CreateObject("Korvel10.Collection")
c.Add "first", "one"
c.Add "second", "two"
c.Add "between", , , "ONE"
For Each item In c
    WScript.Echo "Collection item: " & item
Next
WScript.Echo "Item by key in other case: " & c("TWO")
