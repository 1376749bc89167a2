'#include "lib/harness.vbs"
'#include "lib/korvel10.vbs"
' The log file: lines of the locale's date and time, ": " and the text, in a temporary folder.
Option Explicit

Dim fso, dir, file, g, lines, f, before, stamp, i, missing

Set fso = CreateObject("Scripting.FileSystemObject")
dir = fso.BuildPath(fso.GetSpecialFolder(2), "k10log" & Int(Timer * 100))
fso.CreateFolder dir
file = fso.BuildPath(dir, "app.log")
Set g = CreateObject("Korvel10.Global")

Function ReadLines(path)
  Dim t
  Set t = fso.OpenTextFile(path, 1, False, 0)
  ReadLines = Split(t.ReadAll, vbCrLf)
  t.Close
End Function

Group "appending"
Check "no log file at first", g.LogFile, ""
g.LogFile = file
Check "LogFile", g.Qel.LogFile, file
before = Now
g.LogText "started"
g.LogText
g.Qel.LogText "ä€ done"
lines = ReadLines(file)
Check "three lines and the final line end", UBound(lines), 3
Check "an empty line", lines(1), ""
Check "nothing after the last line end", lines(3), ""
For Each i In Array(0, 2)
  stamp = Left(lines(i), InStr(lines(i), ": ") - 1)
  Check "line " & i & ": the stamp is the locale's date and time", CStr(CDate(stamp)), stamp
  CheckNear "line " & i & ": the stamp is now", CDbl(CDate(stamp)), CDbl(before), 3 / 86400
Next
Check "the text after the stamp", Mid(lines(0), InStr(lines(0), ": ")), ": started"
Check "ANSI text", Mid(lines(2), InStr(lines(2), ": ")), ": ä€ done"
fso.DeleteFile file
Check "no handle stays open", fso.FileExists(file), False
g.LogText "again"
Check "the file is created again", UBound(ReadLines(file)), 1

Group "failures"
missing = fso.BuildPath(dir, "missing\app.log")
g.LogFile = missing
On Error Resume Next
g.LogText "x"
CheckErr "a folder that does not exist", qelErrBadCallContext, "Korvel10.Library", _
  Text("Procedural call in bad context", "Funktionsaufruf in falschem Kontext")
g.LogFile = ""
g.LogText "x"
CheckErr "no log file name", qelErrBadCallContext, "Korvel10.Library", Empty
g.LogFile = dir
g.LogText "x"
CheckErr "a folder as the log file", 75, "Korvel10.Library", Text("Path/File access error", "Fehler beim Zugriff auf Pfad/Datei")
On Error GoTo 0
Check "nothing was created", fso.FolderExists(fso.BuildPath(dir, "missing")), False

fso.DeleteFolder dir, True
Done
