' Messages and diagnostics: a message queue between two parts of a script, indented debug
' output into an object of the script's own, and a log file.
Option Explicit

' Collects debug lines; the library appends to its Text property.
Class DebugWindow
  Public Text
  Private Sub Class_Initialize()
    Text = ""
  End Sub
End Class

Dim g, q, m, p, changes, win, out, fso, logFile, t, line
Set g = CreateObject("Korvel10.Global")

' A queue: post, look up by posting index, filter, move, remove.
Set q = g.GlobalMessages
q.Add "change", "editor", "view", Array("line", 12)
q.Add "save", "editor", "disk"
q.Add "change", "toolbar", "view", Array("line", 40)
WScript.Echo "Posted " & q.Count & " messages; the last posting index is " & q.LastIndex
Set m = q(0)
p = m.Parameters
WScript.Echo "Message 0: " & m.Message & " from " & m.Source & " to " & m.Destination & _
  ", parameters " & p(0) & " " & p(1)
WScript.Echo "Changes for the view: " & q.Messages("change", , "view").Count
Set changes = q.GetMessages("change")
WScript.Echo "Moved " & changes.Count & " changes out; " & q.Count & " message left; both queues' LastIndex: " & _
  changes.LastIndex & " and " & q.LastIndex
For Each m In changes
  p = m.Parameters
  WScript.Echo "  change #" & m.Index & " from " & m.Source & " at line " & p(1)
Next
Set m = q.First
q.Remove m.Index
WScript.Echo "After Remove the fetched message reports Deleted = " & m.Deleted

' Debug output: nesting markers indent the lines that follow.
Set win = New DebugWindow
Set out = g.DebugPrintOuts.Add(win, "Text", 0)
g.DebugPrint "+ Loading"
g.DebugPrint "+ Parsing"
g.DebugPrint "3 terms", True
g.DebugPrint ", 2 variables"
g.DebugPrint "- Parsed"
g.DebugPrint "- Loaded"
g.DebugPrint "~ a note at the margin"
WScript.Echo "Debug window:"
WScript.Echo win.Text
out.Delete
WScript.Echo "Outputs left: " & g.DebugPrintOuts.Count

' The log file: one time-stamped line per call, the file closed in between.
Set fso = CreateObject("Scripting.FileSystemObject")
logFile = fso.BuildPath(fso.GetSpecialFolder(2), "korvel10_tour.log")
If fso.FileExists(logFile) Then fso.DeleteFile logFile
g.LogFile = logFile
g.LogText "tour started"
g.LogText "queue holds " & q.Count & " messages"
Set t = fso.OpenTextFile(logFile, 1)
WScript.Echo "Log file:"
Do Until t.AtEndOfStream
  line = t.ReadLine
  ' Each line begins with the date and time of the call, then ": ".
  WScript.Echo "  <date and time>: " & Mid(line, InStr(line, ": ") + 2)
Loop
t.Close
fso.DeleteFile logFile

On Error Resume Next
g.LogFile = fso.BuildPath(fso.GetSpecialFolder(2), "no such folder\x.log")
g.LogText "lost"
WScript.Echo "Logging into a missing folder: " & Err.Number & " (" & Err.Source & "): " & Err.Description
Err.Clear
