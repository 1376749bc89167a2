'#include "lib/harness.vbs"
'#include "lib/korvel10.vbs"
' Files, directories and INI entries in a temporary tree, as script clients see them.
' Files are made with IniEntry (which creates the file it writes to).
Option Explicit

Dim g, lib

Set g = CreateObject("Korvel10.Global")
Set lib = g.Qel

Dim root, sh
Set sh = CreateObject("WScript.Shell")
Randomize
root = sh.ExpandEnvironmentStrings("%TEMP%")
' This platform's shell object hands the text out with its terminating character 0.
If InStr(root, Chr(0)) > 0 Then root = Left(root, InStr(root, Chr(0)) - 1)
root = root & "\k10files" & CStr(Int(Rnd * 1000000000))

Sub MakeFile(path)
  g.IniEntry(path, "s", "k") = "v"
End Sub

Group "MakeDir"
Check "three new levels", g.MakeDir(root & "\a\deep"), True
Check "again", g.MakeDir(root & "\a\deep\"), True
Check "the directory exists", g.IsValidDir(root & "\a\deep"), True
Check "a UNC path", g.MakeDir("\\server\share\x"), False
Check "Library form", lib.MakeDir(root & "\b"), True
MakeFile root & "\one.txt"
MakeFile root & "\two.txt"
MakeFile root & "\three.dat"
MakeFile root & "\a\x.txt"
MakeFile root & "\b\y.txt"
Check "a file in the way", g.MakeDir(root & "\one.txt\sub"), False

Group "IsValidDir and IsValidFile"
Check "dir", g.IsValidDir(root), True
Check "dir with backslash", g.IsValidDir(root & "\"), True
Check "dir is no file", g.IsValidFile(root), False
Check "file", g.IsValidFile(root & "\one.txt"), True
Check "file is no dir", g.IsValidDir(root & "\one.txt"), False
Check "missing", g.IsValidDir(root & "\nope") Or g.IsValidFile(root & "\nope"), False
Check "empty string", g.IsValidDir("") Or g.IsValidFile(""), False
Check "wildcards", g.IsValidFile(root & "\*.txt"), False
Check "a bare drive", g.IsValidDir("C:"), True

Group "GetSubDir"
Dim s0, s1
s0 = g.GetSubDir(root, 0)
s1 = g.GetSubDir(root & "\", 1)
Check "the two subdirectories", (s0 = "a" And s1 = "b") Or (s0 = "b" And s1 = "a"), True
Check "no third", g.GetSubDir(root, 2), ""
Check "negative index", g.GetSubDir(root, -1), ""
Check "missing directory", g.GetSubDir(root & "\nope", 0), ""
On Error Resume Next
s0 = g.GetSubDir(root, 40000)
CheckErr "an index beyond 16 bits", 6, Empty, Empty
On Error GoTo 0

Group "GetFiles"
Dim files, n, keep
n = g.GetFiles(root, "*.txt", files, False)
Check "two files", n, 2
Check "bounds from 0", g.QelLBound(files) & ".." & g.QelUBound(files), "0..1"
files = g.MergeArrays(Array(), files, 0)
Check "full names", (files(0) = root & "\one.txt" And files(1) = root & "\two.txt") Or _
  (files(1) = root & "\one.txt" And files(0) = root & "\two.txt"), True
n = g.GetFiles(root, "*.txt", files, True)
Check "recursive", n, 4
files = g.MergeArrays(Array(), files, 0)
Check "the top directory's files first", InStr(files(0) & files(1), "\a\") + InStr(files(0) & files(1), "\b\"), 0
If g.GetSubDir(root, 0) = "a" Then
  Check "then a's, then b's", files(2) & "|" & files(3), root & "\a\x.txt|" & root & "\b\y.txt"
Else
  Check "then b's, then a's", files(2) & "|" & files(3), root & "\b\y.txt|" & root & "\a\x.txt"
End If
keep = Array("kept")
Check "nothing found", g.GetFiles(root, "*.none", keep, True), 0
Check "Files unchanged", keep, Array("kept")
Check "missing directory", g.GetFiles(root & "\nope", "*", keep, False), -1
Check "Files unchanged again", keep, Array("kept")
Check "Library form", lib.GetFiles(root & "\a", "*", keep, False), 1
Check "a path cut by the character 0 is no directory", g.IsValidDir(root & Chr(0) & "x"), False
Check "nor can it be listed", g.GetFiles(root & Chr(0) & "x", "*", keep, False), -1
On Error Resume Next
keep = "a string"
n = g.GetFiles(root, "*", keep, False)
CheckErr "Files holding a string", 13, Empty, Empty
On Error GoTo 0

Group "IniEntry"
Dim ini, v
ini = root & "\new.ini"
g.IniEntry(ini, "Section", "Key") = "Grüße"
Check "let creates the file", g.IsValidFile(ini), True
Check "get", g.IniEntry(ini, "Section", "Key"), "Grüße"
Check "names without regard to case", g.IniEntry(ini, "SECTION", "key"), "Grüße"
g.IniEntry(ini, "Section", "Long") = String(300, "x")
Check "cut to 255 characters", Len(g.IniEntry(ini, "Section", "Long")), 255
On Error Resume Next
v = g.IniEntry(ini, "Section", "Missing")
CheckErr "a missing key", qelErrEntryNotExistant, "Korvel10", _
  Text("Initialization-file entry not existant", "Eintrag in INI existiert nicht")
v = g.IniEntry(root & "\none.ini", "Section", "Key")
CheckErr "a missing file", qelErrFileNotFound, "Korvel10", Text("File not found", "Datei nicht gefunden (= Fehler 53)")
v = lib.IniEntry(root & "\none.ini", "Section", "Key")
CheckErr "Library form", qelErrFileNotFound, "Korvel10", Empty
g.IniEntry(root & "\nodir\x.ini", "s", "k") = "v"
CheckNoErr "a write that fails raises nothing"
On Error GoTo 0
g.IniEntry("", "Korvel10ClientTest", "K") = "main"
Check "the main profile", g.IniEntry("", "Korvel10ClientTest", "K"), "main"

Dim fso
On Error Resume Next
Set fso = CreateObject("Scripting.FileSystemObject")
fso.DeleteFolder root, True
Err.Clear
On Error GoTo 0
Done
