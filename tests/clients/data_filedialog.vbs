'#include "lib/harness.vbs"
'#include "lib/korvel10.vbs"
' FileDialog as script clients see it without showing a dialog: the defaults, each flag property
' on its own bit, the 16-bit properties and their errors, FileNames split and joined at NUL,
' and the refused writes.
Option Explicit

Dim g, fd, fd2, c, names, flags, i, q
Const src = "Korvel10.FileDialog"
Const germanFilter = "Alle Dateien (*.*)|*.*|Textdateien (*.txt)|*.txt|Protokolldateien (*.log)|*.log|Initialisierungsdateien (*.ini)|*.ini|DOS Batchdateien (*.bat)|*.bat"

Set g = CreateObject("Korvel10.Global")
Set fd = CreateObject("Korvel10.FileDialog")

flags = Array("ReadOnly", False, "OverwritePrompt", True, "HideReadOnly", False, "NoChangeDir", False, _
  "HelpButton", False, "NoValidate", False, "Multiselect", False, "ExtensionDifferent", False, _
  "PathMustExist", True, "FileMustExist", False, "CreatePrompt", True, "ShareAware", False, _
  "NoReadOnlyReturn", False, "NoLongNames", False, "NoDereferenceLinks", False, "LongNames", True)

' The flag properties by name (this platform's VBScript has no Eval or Execute).
Function Prop(o, name)
  Select Case name
  Case "ReadOnly": Prop = o.ReadOnly
  Case "OverwritePrompt": Prop = o.OverwritePrompt
  Case "HideReadOnly": Prop = o.HideReadOnly
  Case "NoChangeDir": Prop = o.NoChangeDir
  Case "HelpButton": Prop = o.HelpButton
  Case "NoValidate": Prop = o.NoValidate
  Case "Multiselect": Prop = o.Multiselect
  Case "ExtensionDifferent": Prop = o.ExtensionDifferent
  Case "PathMustExist": Prop = o.PathMustExist
  Case "FileMustExist": Prop = o.FileMustExist
  Case "CreatePrompt": Prop = o.CreatePrompt
  Case "ShareAware": Prop = o.ShareAware
  Case "NoReadOnlyReturn": Prop = o.NoReadOnlyReturn
  Case "NoLongNames": Prop = o.NoLongNames
  Case "NoDereferenceLinks": Prop = o.NoDereferenceLinks
  Case "LongNames": Prop = o.LongNames
  End Select
End Function
Sub SetProp(o, name, value)
  Select Case name
  Case "ReadOnly": o.ReadOnly = value
  Case "OverwritePrompt": o.OverwritePrompt = value
  Case "HideReadOnly": o.HideReadOnly = value
  Case "NoChangeDir": o.NoChangeDir = value
  Case "HelpButton": o.HelpButton = value
  Case "NoValidate": o.NoValidate = value
  Case "Multiselect": o.Multiselect = value
  Case "PathMustExist": o.PathMustExist = value
  Case "FileMustExist": o.FileMustExist = value
  Case "CreatePrompt": o.CreatePrompt = value
  Case "ShareAware": o.ShareAware = value
  Case "NoReadOnlyReturn": o.NoReadOnlyReturn = value
  Case "NoLongNames": o.NoLongNames = value
  Case "NoDereferenceLinks": o.NoDereferenceLinks = value
  Case "LongNames": o.LongNames = value
  End Select
End Sub

Group "a new file dialog"
Check "Cancel", fd.Cancel, False
Check "CancelError", fd.CancelError, True
Check "Filter", fd.Filter, germanFilter
Check "FilterIndex", fd.FilterIndex, 2
Check "MaxFileSize", fd.MaxFileSize, 256
Check "FileName", fd.FileName, ""
Check "FileTitle", fd.FileTitle, ""
Check "DefaultExt", fd.DefaultExt, ""
Check "DialogTitle", fd.DialogTitle, ""
Check "InitDir", fd.InitDir, ""
Check "HelpFile", fd.HelpFile, ""
Check "HelpKey", fd.HelpKey, ""
Check "HelpCommand", fd.HelpCommand, 0
Check "HelpContext", fd.HelpContext, 0
For i = 0 To UBound(flags) Step 2
  Check flags(i), Prop(fd, flags(i)), flags(i + 1)
Next
Check "FileNames of an empty FileName", fd.FileNames.Count, 0
Check "types: FilterIndex", TypeName(fd.FilterIndex), "Long"
Check "types: MaxFileSize", TypeName(fd.MaxFileSize), "Long"
Check "types: Cancel", TypeName(fd.Cancel), "Boolean"

Group "each flag property on its own bit"
Dim name, flipped, j, ok
For i = 0 To UBound(flags) Step 2
  name = flags(i)
  If name <> "ExtensionDifferent" Then
    Set fd2 = CreateObject("Korvel10.FileDialog")
    flipped = Not flags(i + 1)
    SetProp fd2, name, flipped
    ok = (Prop(fd2, name) = flipped)
    For j = 0 To UBound(flags) Step 2
      If j <> i Then ok = ok And (Prop(fd2, flags(j)) = flags(j + 1))
    Next
    SetProp fd2, name, 5
    ok = ok And Prop(fd2, name)
    SetProp fd2, name, 0
    ok = ok And Not Prop(fd2, name)
    Check name & " alone changes", ok, True
  End If
Next
fd.Multiselect = True
Check "Multiselect leaves LongNames", fd.LongNames, True
fd.Multiselect = False

Group "strings and numbers pass through"
fd.DefaultExt = ".txt"
Check "DefaultExt as written", fd.DefaultExt, ".txt"
fd.DialogTitle = "Datei wählen"
Check "DialogTitle", fd.DialogTitle, "Datei wählen"
fd.InitDir = "C:\Daten"
Check "InitDir", fd.InitDir, "C:\Daten"
fd.HelpContext = 100000
Check "HelpContext passes 32 bits", fd.HelpContext, 100000
fd.HelpCommand = 261
Check "HelpCommand (qelFDHelpPartialKey)", fd.HelpCommand, 261
fd.FilterIndex = 32767
Check "FilterIndex at the top of 16 bits", fd.FilterIndex, 32767
fd.MaxFileSize = 1024
Check "MaxFileSize", fd.MaxFileSize, 1024
fd.Filter = "Texte|*.txt"
Check "Filter", fd.Filter, "Texte|*.txt"
fd.Filter = ""
Check "an empty Filter", fd.Filter, ""

Group "refused writes"
Set fd = CreateObject("Korvel10.FileDialog")
On Error Resume Next
fd.MaxFileSize = 40000
CheckErr "MaxFileSize = 40000", 6, Empty, Text("Overflow", "Überlauf")
fd.MaxFileSize = -32769
CheckErr "MaxFileSize = -32769", 6, Empty, Empty
fd.HelpCommand = 40000
CheckErr "HelpCommand = 40000", 6, Empty, Empty
fd.FilterIndex = 40000
CheckErr "FilterIndex = 40000", qelErrBadPropValue, src, Empty
fd.FilterIndex = -1
CheckErr "a negative FilterIndex", qelErrBadPropValue, src, Empty
fd.Filter = "A" & Chr(0) & "|*.a"
CheckErr "a Filter with NUL", qelErrBadPropValue, src, Empty
fd.Cancel = True
CheckErr "Cancel is read only", 438, Empty, Empty
fd.ExtensionDifferent = True
CheckErr "ExtensionDifferent is read only", 438, Empty, Empty
On Error GoTo 0
Check "MaxFileSize unchanged", fd.MaxFileSize, 256
Check "FilterIndex unchanged", fd.FilterIndex, 2
Check "Filter unchanged", fd.Filter, germanFilter
Check "HelpCommand unchanged", fd.HelpCommand, 0

Group "FileNames"
fd.FileName = "C:\Data" & Chr(0) & "a.txt" & Chr(0) & "b.txt"
Set names = fd.FileNames
Check "a multiple selection: three items", names.Count, 3
Check "the folder first", names(1), "C:\Data"
Check "then each name", names(2) & "," & names(3), "a.txt,b.txt"
fd.FileName = "C:\Data\one file.txt"
Check "one file: one item", fd.FileNames.Count, 1
Check "its full path", fd.FileNames(1), "C:\Data\one file.txt"
Set c = g.ListToCollection("x y")
Set fd.FileNames = c
Check "set: joined with NUL", fd.FileName, "x" & Chr(0) & "y"
Check "as three characters", Len(fd.FileName), 3
Set fd.FileNames = g.ListToCollection("")
Check "set from an empty collection", fd.FileName, ""
Set c = fd.FileNames
c.Add "later"
Check "the collection is a copy", fd.FileName, ""

Group "two dialogs keep their own settings"
Set fd2 = CreateObject("Korvel10.FileDialog")
fd.Filter = "Nur|*.nur"
fd.CancelError = False
Check "the other Filter", fd2.Filter, germanFilter
Check "the other CancelError", fd2.CancelError, True
Set fd2 = Nothing
Set fd = Nothing

Done
