' Documents: the status bits, opening, the write lock, a failed open and how to go on, saving,
' a read-only document, the untitled name. Works in a folder of its own in the temporary folder.
Option Explicit
Const qelErrBadCallContext = &H8004040A, qelErrReadOnly = &H8004040F, qelErrOpenFile = &H80040410
Dim fso, folder, name, d, other, r

Function State(doc)
    Dim words
    words = Flag(doc.Opened, "open") & Flag(doc.OpenErr, "open error") & Flag(doc.ReadOnly, "read-only") & _
        Flag(doc.Changed, "changed")
    If words = "" Then words = ", none"
    State = "Status " & doc.Status & " (" & Mid(words, 3) & ")"
End Function
Function YesNo(b)
    If b Then YesNo = "yes" Else YesNo = "no"
End Function
Function Flag(isSet, text)
    Flag = "": If isSet Then Flag = ", " & text
End Function
Sub Try(what, doc, command)
    On Error Resume Next
    Select Case command
        Case "Save": doc.Save
        Case "OpenReadOnly": doc.OpenFile name, True
        Case "Open": doc.OpenFile name
    End Select
    If Err.Number = 0 Then
        WScript.Echo what & ": no error"
    Else
        WScript.Echo what & ": error &H" & Hex(Err.Number) & " from " & Err.Source
    End If
End Sub

Set fso = CreateObject("Scripting.FileSystemObject")
folder = fso.BuildPath(fso.GetSpecialFolder(2), fso.GetTempName)
fso.CreateFolder folder
name = fso.BuildPath(folder, "letter.txt")

Set d = CreateObject("Korvel10.DocHand")
WScript.Echo "new handler: " & State(d)
d.NewFile
WScript.Echo "NewFile: title " & d.FileTitle & ", " & State(d)
Try "Save of an untitled document", d, "Save"

' OpenFile of a missing file creates it (unless it is opened read-only).
d.OpenFile name
WScript.Echo "OpenFile of a missing file: exists " & YesNo(fso.FileExists(name)) & ", " & State(d)
d.Content.DataString = "Dear reader"
WScript.Echo "after an edit: " & State(d)
d.Save
WScript.Echo "after Save: " & State(d) & ", the file holds " & fso.GetFile(name).Size & " bytes"

' The open document's file is write-locked: another handler cannot open it.
Set other = CreateObject("Korvel10.DocHand")
Try "a second handler opens it", other, "Open"
WScript.Echo "  the second handler: " & State(other) & ", FileName " & fso.GetFileName(other.FileName)
Try "  even read-only", other, "OpenReadOnly"
d.CloseFile
WScript.Echo "CloseFile: " & State(d) & ", content kept: " & d.Content.DataString

' A failed SaveAs (here: into a missing folder) leaves no document open; FileName holds the
' attempt and the content is kept, unsaved.
d.Content.DataString = "Dear reader"
On Error Resume Next
d.SaveAs fso.BuildPath(folder, "no folder\letter.txt")
WScript.Echo "SaveAs into a missing folder: error &H" & Hex(Err.Number) & " from " & Err.Source
On Error GoTo 0
WScript.Echo "  " & State(d) & ", FileName ends in " & fso.GetFileName(fso.GetParentFolderName(d.FileName)) & _
    "\" & fso.GetFileName(d.FileName) & ", content kept: " & d.Content.DataString

' A read-only open of a missing file fails; FileName holds the attempt, no document is open.
name = fso.BuildPath(folder, "missing.txt")
Try "read-only open of a missing file", d, "OpenReadOnly"
WScript.Echo "  " & State(d) & ", FileName " & fso.GetFileName(d.FileName) & ", exists " & YesNo(fso.FileExists(name))
Try "  Save then", d, "Save"
' To go on: SaveAs (which clears the open error) or OpenFile of another file.
d.SaveAs name
WScript.Echo "SaveAs: " & State(d) & ", the file holds " & fso.GetFile(name).Size & " bytes"
d.CloseFile

' A read-only document: its own writes are refused, content arriving through a range is not,
' and Save still refuses.
d.OpenFile name, True
WScript.Echo "OpenFile read-only: " & State(d)
On Error Resume Next
d.Content.DataString = "x"
WScript.Echo "a write to the content: error &H" & Hex(Err.Number)
On Error GoTo 0
Set r = d.Content.Range(1, 4)
r.DataString = "Hi"
WScript.Echo "a write through a range: content " & d.Content.DataString & ", " & State(d)
Try "Save", d, "Save"
d.CloseFile
WScript.Echo "the file still holds " & fso.GetFile(name).Size & " bytes"

Set r = Nothing: Set d = Nothing: Set other = Nothing
fso.DeleteFolder folder, True
