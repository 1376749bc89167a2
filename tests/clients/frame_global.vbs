'#include "lib/harness.vbs"
'#include "lib/korvel10.vbs"
' The application object and the library object as script clients see them.
Option Explicit

Function CallByNameGet(o, name)
  Select Case name
    Case "VarSets": Set CallByNameGet = o.VarSets
    Case "GlobalMessages": Set CallByNameGet = o.GlobalMessages
    Case "DebugPrintOuts": Set CallByNameGet = o.DebugPrintOuts
    Case "CommandLine": Set CallByNameGet = o.CommandLine
  End Select
End Function

Dim g, g2, lib, pic

Group "Global"
Set g = CreateObject("Korvel10.Global")
Set g2 = CreateObject("Korvel10.Global")
Check "created", IsObject(g), True
Check "two Globals share one library object", g.Qel Is g2.Qel, True
Set lib = g.Qel
Check "Qel is the library object", IsObject(lib), True
Check "Qel is the same object on every call", g.Qel Is lib, True

Group "LoadQelIcon"
Set pic = g.LoadQelIcon(0)
Check "Global form returns an icon", pic.Type, 3
Set pic = lib.LoadQelIcon(0)
Check "Library form returns an icon", pic.Type, 3
Check "both constants name the library icon", g.LoadQelIcon(0).Width, lib.LoadQelIcon(0).Width

On Error Resume Next
lib.LoadQelIcon 1
CheckErr "Library form refuses other numbers", -2147220466, "Korvel10.Library", _
  Text("Bad property or method call", "Falscher Property- oder Methodenaufruf")
lib.LoadQelIcon -5
CheckErr "Library form refuses negative numbers", -2147220466, "Korvel10.Library", Empty
g.LoadQelIcon 1
CheckErr "Global form fails in the icon loader", 326, "Korvel10", _
  Text("Resource with identifier '2' not found", "Ressource mit Bezeichner '2' nicht gefunden")
g.LoadQelIcon 2147483647
CheckErr "a number whose + 1 overflows", 6, "Korvel10", Text("Overflow", "Überlauf")
g.LoadQelIcon "abc"
CheckErr "a number that is no number", 13, Empty, Empty
g.NoSuchMember
CheckErr "an unknown member", 438, Empty, Empty
On Error GoTo 0

Group "shutdown"
Dim kept
Set kept = g.Qel
Set g = Nothing
Set g2 = Nothing
Set g = CreateObject("Korvel10.Global")
Check "a new Global hands out a new library object", g.Qel Is kept, False
Check "the old library object still loads the icon", kept.LoadQelIcon(0).Type, 3
On Error Resume Next
Dim r
r = kept.Compute("1+1")
CheckErr "the old library object refuses Compute", qelErrAwaitTerm, "Korvel10.Library", _
  "Description for err #-2147220480 not found"
Set r = kept.VarSets
CheckErr "the old library object refuses VarSets", qelErrAwaitTerm, "Korvel10.Library", Empty
On Error GoTo 0
Check "the new library object computes", g.Qel.Compute("1+1"), 2

Group "shared sub-objects"
Dim name
For Each name In Array("VarSets", "GlobalMessages", "DebugPrintOuts", "CommandLine")
  Check name & " is the same object on every call", _
    CallByNameGet(g, name) Is CallByNameGet(g, name), True
  Check name & " through Global is the library's", CallByNameGet(g, name) Is CallByNameGet(g.Qel, name), True
Next
Check "a fresh CommandLine is empty", g.CommandLine.Count, 0

Group "a library with counted sub-objects outlives its Globals"
Set lib = g.Qel
Set r = g.VarSets
Set r = Nothing
Set g = Nothing
Set g = CreateObject("Korvel10.Global")
Check "the same library object", g.Qel Is lib, True
Check "it still works", lib.Compute("2*3"), 6

Group "Collection"
Dim c, item, seen
Set c = CreateObject("Korvel10.Collection")
c.Add "b", "kb"
c.Add "a", "ka", 1
c.Add "c", , , "KB"
Check "Count", c.Count, 3
Check "Item is the default member", c(1), "a"
Check "keys without regard to case", c("KA"), "a"
seen = ""
For Each item In c
  seen = seen & item
Next
Check "For Each in position order", seen, "abc"
On Error Resume Next
c.Add "x", "Kb"
CheckErr "a key in other case is already there", 457, Empty, Empty
Dim v
v = c(4)
CheckErr "a position past the end", 9, Empty, Empty
v = c("nope")
CheckErr "an absent key", 5, Empty, Empty
c.Remove 0
CheckErr "Remove position 0", 9, Empty, Empty
On Error GoTo 0
c.Remove "kb"
Check "Remove by key", c.Count, 2

Done
