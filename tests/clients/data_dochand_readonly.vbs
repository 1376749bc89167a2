'#include "lib/harness.vbs"
'#include "lib/korvel10.vbs"
'#include "lib/doc_files.vbs"
' A document whose file is made read-only while it is open (by the user, by another program):
' Save raises the error of a refused replace (runtime error 75) and changes nothing, alone and
' while another program reads the file (hold_file). The file's bytes are read back once the
' document is closed.
Option Explicit

Const qelDocHandStatOpen = 2, qelDocHandStatChanged = 16
Const readOnlyAttribute = 1
Dim g, fso, root, d, c, name, flag

Set g = CreateObject("Korvel10.Global")
Set fso = CreateObject("Scripting.FileSystemObject")
root = fso.GetSpecialFolder(2) & "\k10readonly_" & g.NewTag() & "_" & Int(Timer * 1000)
fso.CreateFolder root
name = root & "\letter.txt"
flag = root & "\held.flag"

' The names of the staged copies a save left in the folder.
Function StagedCopies()
  Dim f
  StagedCopies = ""
  For Each f In fso.GetFolder(root).Files
    If Left(f.Name, 4) = "~k10" Then StagedCopies = StagedCopies & f.Name & " "
  Next
End Function

' Opens the file with the old content, edits it to the new one and makes the file read-only;
' with a reader, another program reads the file from then on.
Sub OpenEditAndProtect(withReader)
  WriteFile name, "the old content"
  Set d = CreateObject("Korvel10.DocHand")
  d.OpenFile name
  Set c = d.Content
  c.DataString = "new"
  fso.GetFile(name).Attributes = readOnlyAttribute
  If withReader Then Check "the other program holds the file", StartHoldFile(name, flag), True
End Sub

' Save raises and leaves the document and the file as they were.
Sub SaveIsRefused()
  On Error Resume Next
  d.Save
  CheckErr "Save", 75, Empty, Empty
  On Error GoTo 0
  Check "still open and changed", d.Status, qelDocHandStatOpen + qelDocHandStatChanged
  Check "the content is kept", c.DataString, "new"
  Check "no staged copy is left", StagedCopies(), ""
  fso.GetFile(name).Attributes = 0
  On Error Resume Next
  Dim f
  Set f = fso.OpenTextFile(name, 8)
  CheckErr "the file is still locked against writers", Empty, Empty, Empty
  On Error GoTo 0
End Sub

Group "Save onto a file made read-only"
OpenEditAndProtect False
SaveIsRefused
d.CloseFile
Check "the file holds the old content", ReadFile(name), "the old content"
d.OpenFile name
c.DataString = "new"
d.Save
Check "Save once the file may be written again", d.Status, qelDocHandStatOpen
d.CloseFile
Check "the file holds the new content", ReadFile(name), "new"

Group "Save onto a file made read-only while another program reads it"
Check "the reading program is built", fso.FileExists(HoldFileProgram()), True
OpenEditAndProtect True
SaveIsRefused
Check "the reader held the file all along", fso.FileExists(flag) And Not fso.FileExists(flag & ".free"), True
fso.DeleteFile flag
Check "the other program let go", WaitForFile(flag & ".free"), True
d.CloseFile
Check "the file holds the old content", ReadFile(name), "the old content"

Set d = Nothing
Set c = Nothing
On Error Resume Next
fso.DeleteFolder root, True
CheckNoErr "no file is left open"
On Error GoTo 0
Done
