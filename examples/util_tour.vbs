' The general helpers end to end: a quoted command line read into a List, a file listing of a
' small tree turned into a list text and back, a settings file, text as bytes, array helpers.
' (This platform's script engines cannot index arrays of strings or bytes; MergeArrays with an
' empty first array hands them out as arrays of Variants.)
Option Explicit

Dim g, cl, item, root, sh, files, n, i, list, back, b

Function Joined(a, sep)
    Dim x, s
    For Each x In a
        If s <> "" Then s = s & sep
        s = s & x
    Next
    Joined = s
End Function
Set g = CreateObject("Korvel10.Global")

' The shared command line: a List with '"' quotes.
Set cl = g.CommandLine
cl.ListString = "tool.exe /in ""C:\My Documents\data.txt"" /v"
WScript.Echo "Command line items: " & cl.Count
For Each item In cl
    WScript.Echo "  [" & item & "]"
Next

' A small tree in the temporary folder.
Set sh = CreateObject("WScript.Shell")
root = sh.ExpandEnvironmentStrings("%TEMP%")
If InStr(root, Chr(0)) > 0 Then root = Left(root, InStr(root, Chr(0)) - 1)
Randomize
root = root & "\k10tour" & CStr(Int(Rnd * 1000000))
WScript.Echo "MakeDir %TEMP%\k10tourN\sub\deeper: " & g.MakeDir(root & "\sub\deeper")
g.IniEntry(root & "\settings.ini", "Window", "Title") = "My Tool"
g.IniEntry(root & "\sub\notes.ini", "Notes", "First") = "hello"
g.IniEntry(root & "\sub\deeper\more.ini", "More", "Count") = "3"
WScript.Echo "Title from settings.ini: " & g.IniEntry(root & "\settings.ini", "Window", "Title")
On Error Resume Next
WScript.Echo g.IniEntry(root & "\settings.ini", "Window", "Missing")
WScript.Echo "A missing entry: " & Err.Number & " (" & Err.Source & "): " & Err.Description
Err.Clear
On Error GoTo 0

n = g.GetFiles(root, "*.ini", files, True)
WScript.Echo "GetFiles found " & n & " files, first subdirectory: " & g.GetSubDir(root, 0)
list = g.StringArrayToList(g.TransformArray(files, 1), ";", "<", ">")
' The tree's paths are printed relative to it.
WScript.Echo "As one list text: " & Replace(list, root & "\", "")
back = g.MergeArrays(Array(), g.ListToStringArray(list, ";", "<", ">"), 1)
For i = 1 To UBound(back)
    WScript.Echo "  " & i & ": " & Replace(back(i), root & "\", "")
Next

' Text as bytes in the three encodings.
b = g.StringToByteArray("Grüße", 0)
WScript.Echo "Grüße in the OEM code page: " & Joined(g.MergeArrays(Array(), b, 1), " ") & _
    " -> " & g.ByteArrayToString(b, 0)
WScript.Echo "Grüße in UTF-16: " & Joined(g.MergeArrays(Array(), g.StringToByteArray("Grüße", 2), 1), " ")

' Array helpers.
WScript.Echo "Max(3, Array(7, Array(9)), 2) = " & g.Max(3, Array(7, Array(9)), 2)
n = 32767
g.Incr n
WScript.Echo "Incr of the Integer 32767 gives the " & TypeName(n) & " " & n
WScript.Echo "CutArray(Array(1,2,3,4,5), 2, 3) = " & Joined(g.CutArray(Array(1, 2, 3, 4, 5), 2, 3), ",")

Dim fso
On Error Resume Next
Set fso = CreateObject("Scripting.FileSystemObject")
fso.DeleteFolder root, True
On Error GoTo 0
cl.Clear
