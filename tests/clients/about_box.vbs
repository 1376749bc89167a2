'#include "lib/harness.vbs"
'#include "lib/korvel10.vbs"
' The about box's refused calls (no dialog opens for them) and the library icon's numbers.
Option Explicit

Dim g, lib, c, bitmap, n, ids
Set g = CreateObject("Korvel10.Global")
Set lib = g.Qel

Group "ShowAbout refuses before it shows anything"
On Error Resume Next
g.ShowAbout "About", Nothing, "first", "second", Null
CheckErr "a Null line", qelErrBadCall, "Korvel10.frmAbout", _
  Text("Bad property or method call", "Falscher Property- oder Methodenaufruf")
lib.ShowAbout "About", Nothing, "first", Array("second", Array(Array(Null)))
CheckErr "a Null line deep in nested arrays, on the library object", qelErrBadCall, "Korvel10.frmAbout", Empty
g.ShowAbout "About", g, "first"
CheckErr "an object that is no picture as the icon", qelErrBadCall, "Korvel10.frmAbout", Empty
Set c = g.Charts.Add("about")
Set bitmap = c.Picture
Check "the chart's picture is a bitmap", bitmap.Type, 1
On Error Resume Next
g.ShowAbout "About", bitmap, "first", "second"
CheckErr "a bitmap picture as the icon", qelErrBadCall, "Korvel10.frmAbout", Empty
On Error GoTo 0
g.Charts.Remove "about"

Group "LoadQelIcon ids outside 1 to 65535"
' Number + 1 is the resource id: none of these may wrap to the library's icon (id 1).
ids = Array(65535, 65536, 131072, -1, -2, -65536, -65537, -2147483647 - 1, 2147483646)
On Error Resume Next
For Each n In ids
  g.LoadQelIcon n
  CheckErr "number " & n, 326, "Korvel10", _
    Text("Resource with identifier '" & CStr(CDbl(n) + 1) & "' not found", _
      "Ressource mit Bezeichner '" & CStr(CDbl(n) + 1) & "' nicht gefunden")
Next
On Error GoTo 0
Check "0 gives the library's icon", g.LoadQelIcon(0).Type, 3
Check "the library form too", lib.LoadQelIcon(0).Type, 3

Done
