'#include "lib/harness.vbs"
'#include "lib/korvel10.vbs"
'#include "lib/doc_files.vbs"
' Document handlers as script clients see them (events need a C++ sink and are tested there):
' the property model and its defaults, the errors of refused calls, and documents opened,
' edited, saved and opened again, with the files' exact bytes read back through the file
' system object (ANSI 1252 in both languages) once the document is closed: the file system
' object's readers deny writers, so they cannot share a file that a document holds open; a
' small program built with the tests (hold_file) reads a file as viewers do, sharing writing.
Option Explicit

Const src = "Korvel10.DocHand"
Const qelDocHandStatReadOnly = 1, qelDocHandStatOpen = 2, qelDocHandStatOpenErr = 4, qelDocHandStatChanged = 16
Dim g, fso, root, d, d2, c, name, other, q, i, text, f

Set g = CreateObject("Korvel10.Global")
Set fso = CreateObject("Scripting.FileSystemObject")
root = fso.GetSpecialFolder(2) & "\k10docs_" & g.NewTag() & "_" & Int(Timer * 1000)
fso.CreateFolder root
name = root & "\letter.txt"
other = root & "\copy.txt"

Group "a new handler"
Set d = CreateObject("Korvel10.DocHand")
Check "Status", d.Status, 0
Check "Changed", d.Changed, False
Check "Opened", d.Opened, False
Check "OpenErr", d.OpenErr, False
Check "ReadOnly", d.ReadOnly, False
Check "FileName", d.FileName, ""
Check "FileTitle", d.FileTitle, ""
Check "Filter", d.Filter, "Alle Dateien (*.*)|*.*|Textdateien (*.txt)|*.txt|Protokolldateien (*.log)|*.log|" & _
  "Initialisierungsdateien (*.ini)|*.ini|DOS Batchdateien (*.bat)|*.bat"
Check "FilterIndex", d.FilterIndex, 2
Set c = d.Content
Check "the content is a buffer", TypeName(c), "_QelVariant"
Check "an empty one", c.ByteLength, 0
Check "the same buffer every time", d.Content Is c, True

Group "properties"
d.FileTitle = "any \ title"
Check "FileTitle let", d.FileTitle, "any \ title"
d.Changed = True
Check "Changed let", d.Status, qelDocHandStatChanged
d.Changed = False
Check "Changed cleared", d.Changed, False
d.Filter = "Texte|*.txt"
d.FilterIndex = 1
Check "Filter let", d.Filter, "Texte|*.txt"
Check "FilterIndex let", d.FilterIndex, 1
On Error Resume Next
d.FilterIndex = 40000
CheckErr "FilterIndex beyond 16 bits: the dialog's error", qelErrBadPropValue, "Korvel10.FileDialog", Empty
Set d.Content = Nothing
CheckErr "Content set to Nothing", qelErrBadPropValue, src, Empty
Set d.Content = g
CheckErr "Content set to another kind of object", 13, Empty, Empty
d.CloseFile
CheckErr "CloseFile without a document", qelErrBadCallContext, src, Empty
d.Save
CheckErr "Save without a document", qelErrBadCallContext, src, Empty
d.UpdateFromDisk
CheckErr "UpdateFromDisk without a document", qelErrBadCallContext, src, Empty
d.OpenFileByCdl Array(1)
CheckErr "OpenFileByCdl with an InitDir that is no string", qelErrBadParam, src, Empty
d.SaveAsByCdl Empty, Empty, Null
CheckErr "SaveAsByCdl with a DefaultExt that is no string", qelErrBadParam, src, Empty
q = d.FileName
d.FileName = "x"
CheckErr "FileName is read-only", 438, Empty, Empty
On Error GoTo 0

Group "new documents"
d.NewFile
text = d.FileTitle
Check "untitled", Left(text, 9), "Unbenannt"
Set d2 = CreateObject("Korvel10.DocHand")
d2.NewFile
Check "numbered across handlers", d2.FileTitle, "Unbenannt" & (CLng(Mid(text, 10)) + 1)
Check "not changed", d.Changed, False
On Error Resume Next
d.Save
CheckErr "Save of an untitled document", qelErrBadCallContext, src, Empty
On Error GoTo 0

Group "open, edit, save, open again"
text = "Zeile 1" & vbCrLf & "Grüße" & Chr(0) & Chr(255) & vbCrLf
For i = 1 To 300
  text = text & "Zeile " & i & vbCrLf
Next
WriteFile name, text
d.OpenFile name
Check "opened", d.Status, qelDocHandStatOpen
Check "FileName", d.FileName, name
Check "FileTitle", d.FileTitle, "letter.txt"
Check "content", c.DataString, text
Check "byte length", c.ByteLength, Len(text)
c.DataString = "Kurz: " & Chr(228)
Check "edited", d.Status, qelDocHandStatOpen Or qelDocHandStatChanged
Set d2 = CreateObject("Korvel10.DocHand")
On Error Resume Next
d2.OpenFile name, True
CheckErr "not even a reader that denies writers opens it meanwhile", qelErrOpenFile, src, Empty
On Error GoTo 0
d.Save
Check "saved", d.Status, qelDocHandStatOpen
c.DataString = text & text
d.SaveAs other
Check "saved as", d.FileName, other
Check "FileTitle", d.FileTitle, "copy.txt"
Check "the first file holds exactly the content saved into it", ReadFile(name), "Kurz: " & Chr(228)
d.CloseFile
Check "copy: exact bytes", ReadFile(other), text & text
Set d2 = CreateObject("Korvel10.DocHand")
d2.OpenFile other, True
Check "a second handler opens it read-only", d2.Content.DataString, text & text
Check "read-only status", d2.Status, qelDocHandStatOpen Or qelDocHandStatReadOnly
On Error Resume Next
d2.Content.ReadOnly = False
CheckErr "the content's flag is guarded", qelErrCallRefused, "Korvel10.QelVariant", Empty
d2.Content.DataString = "x"
CheckErr "the content is read-only", qelErrReadOnly, "Korvel10.QelVariant", Empty
d2.Save
CheckErr "Save of a read-only document", qelErrReadOnly, src, Empty
d2.SaveAs root & "\third.txt"
CheckErr "SaveAs of a read-only document", qelErrReadOnly, src, Empty
Set d2.Content = CreateObject("Korvel10.QelVariant")
CheckErr "Content set on a read-only document", qelErrReadOnly, src, Empty
On Error GoTo 0
Check "nothing was written", fso.FileExists(root & "\third.txt"), False
d2.CloseFile
Check "closed", d2.Status, 0
Check "the content writable again", d2.Content.ReadOnly, False
d.OpenFile other
Check "opened again: the same bytes", c.DataString, text & text
Check "not changed", d.Changed, False

Group "a file others hold"
On Error Resume Next
Set f = fso.OpenTextFile(other, 8)
CheckErr "another writer is refused while the document is open", Empty, Empty, Empty
d2.OpenFile other
CheckErr "a second writable handler is refused", qelErrOpenFile, src, Empty
Check "OpenErr", d2.Status, qelDocHandStatOpenErr
Check "FileTitle of the attempt", d2.FileTitle, "copy.txt"
d2.OpenFile root & "\"
CheckErr "a name ending in a backslash", qelErrOpenFile, src, Empty
Check "its title is empty", d2.FileTitle, ""
d2.OpenFile root & "\missing.txt", True
CheckErr "a missing file read-only", qelErrOpenFile, src, Empty
Check "a failed open leaves the document writable", d2.ReadOnly, False
On Error GoTo 0
d2.OpenFile name
Check "a successful open clears OpenErr", d2.Status, qelDocHandStatOpen
Set d2 = Nothing
Set f = fso.OpenTextFile(name, 8)
f.Close
Pass "a handler that ends closes its file"

Group "saving while another program reads the file"
' The reading program opens the file as a viewer does (read access, sharing reading and
' writing); the document writes the content into its own handle, as the file cannot be replaced.
Dim flag, beside, held
Check "the reading program is built", fso.FileExists(HoldFileProgram()), True
beside = root & "\read.txt"
flag = root & "\held.flag"
WriteFile beside, "the old content, longer than the new one"
Check "the other program holds the file", StartHoldFile(beside, flag), True
c.DataString = "saved as, beside a reader"
On Error Resume Next
d.SaveAs beside
CheckNoErr "SaveAs over the file it reads"
Check "SaveAs: open, not changed", d.Status, qelDocHandStatOpen
c.DataString = "saved beside a reader"
d.Save
CheckNoErr "Save while it reads the file"
Check "Save: open, not changed", d.Status, qelDocHandStatOpen
Set f = fso.OpenTextFile(beside, 8)
CheckErr "still locked against writers", Empty, Empty, Empty
On Error GoTo 0
held = fso.FileExists(flag) And Not fso.FileExists(flag & ".free")
Check "the reader held the file all along", held, True
fso.DeleteFile flag
Check "the other program let go", WaitForFile(flag & ".free"), True
d.CloseFile
Check "the file holds what was saved beside the reader", ReadFile(beside), "saved beside a reader"
d.OpenFile beside
c.DataString = "saved alone"
d.Save
Check "Save once the reader is gone", d.Status, qelDocHandStatOpen
d.CloseFile
Check "and the file holds that", ReadFile(beside), "saved alone"
held = ""
For Each f In fso.GetFolder(root).Files
  If Left(f.Name, 4) = "~k10" Then held = held & f.Name & " "
Next
Check "no staged copy is left", held, ""

Set d = Nothing
Set c = Nothing
On Error Resume Next
fso.DeleteFolder root, True
CheckNoErr "no file is left open"
On Error GoTo 0
Done
