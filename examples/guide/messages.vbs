' Messages and debug output: a filter matches values of the same subtype only; the markers of
' DebugPrint; the blank lines of a log fed through DebugPrintOuts.
Option Explicit
Const qelDPOCallTypeGetLet = 0, qelDPOCallTypeMethod = 2
Dim g, q, fso, logName, text, line, holder

Set g = CreateObject("Korvel10.Global")

' A filter compares type names first: an Integer 42 is not a Long 42, nor the text "42".
Set q = CreateObject("Korvel10.Messages")
q.Add 42
q.Add CLng(42)
q.Add "42"
WScript.Echo "messages 42: " & q.Messages(42).Count & ", CLng(42): " & q.Messages(CLng(42)).Count & _
    ", ""42"": " & q.Messages("42").Count & " (of " & q.Count & ")"

' The markers stay in the text; "+ " indents the lines after it, "- " takes a level back, "~ "
' prints one line unindented. Each line ends with CR LF.
Set holder = CreateObject("Korvel10.QelVariant")
g.DebugPrintOuts.Add holder, "DataString", qelDPOCallTypeGetLet
g.DebugPrint "+ open"
g.DebugPrint "inside"
g.DebugPrint "~ a note"
g.DebugPrint "- close"
g.DebugPrint "after"
For Each line In Split(holder.DataString, vbCrLf)
    WScript.Echo "debug: [" & line & "]"
Next
g.DebugPrintOuts.Clear

' An output that calls LogText: Add's test call logs an empty text (an empty line, no stamp),
' and every line DebugPrint sends ends with its own CR LF, so a blank line follows each.
Set fso = CreateObject("Scripting.FileSystemObject")
logName = fso.BuildPath(fso.GetSpecialFolder(2), "guide_messages.log")
If fso.FileExists(logName) Then fso.DeleteFile logName
g.LogFile = logName
g.DebugPrintOuts.Add g.Qel, "LogText", qelDPOCallTypeMethod
g.DebugPrint "first"
g.DebugPrint "second"
g.DebugPrintOuts.Clear
g.LogText "direct"
text = fso.OpenTextFile(logName).ReadAll
fso.DeleteFile logName
For Each line In Split(text, vbCrLf)
    If InStr(line, ": ") > 0 Then line = "<date and time>" & Mid(line, InStr(line, ": "))
    WScript.Echo "log: [" & line & "]"
Next
