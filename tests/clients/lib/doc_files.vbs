' Files beside documents, for client tests: text files through the file system object (ANSI
' 1252 in both languages; its readers deny writers, so they cannot share a file that a document
' holds open), and hold_file, a small program built with the tests that reads a file as viewers
' do, sharing writing.

Function ReadFile(path)
  Dim s
  Set s = CreateObject("Scripting.FileSystemObject").OpenTextFile(path, 1)
  If s.AtEndOfStream Then ReadFile = "" Else ReadFile = s.ReadAll
  s.Close
End Function

Sub WriteFile(path, content)
  Dim s
  Set s = CreateObject("Scripting.FileSystemObject").CreateTextFile(path, True)
  s.Write content
  s.Close
End Sub

' Waits up to 20 seconds for a file to appear (this platform's WScript.Sleep is not implemented).
Function WaitForFile(path)
  Dim fs, since
  Set fs = CreateObject("Scripting.FileSystemObject")
  since = Timer
  Do While Not fs.FileExists(path) And Abs(Timer - since) < 20
  Loop
  WaitForFile = fs.FileExists(path)
End Function

' The hold_file program of the run's architecture.
Function HoldFileProgram()
  Dim arch
  arch = CreateObject("WScript.Shell").ExpandEnvironmentStrings("%KORVEL10_ARCH%")
  If InStr(arch, Chr(0)) > 0 Then arch = Left(arch, InStr(arch, Chr(0)) - 1)
  HoldFileProgram = CreateObject("Scripting.FileSystemObject").GetAbsolutePathName( _
    ScriptDir() & "\..\..\build\" & arch & "\tests\hold_file.exe")
End Function

' Starts hold_file on path: it reads the file while flag exists, then lets it go and creates
' flag & ".free". True once it holds the file.
Function StartHoldFile(path, flag)
  CreateObject("WScript.Shell").Run """" & HoldFileProgram() & """ """ & path & """ """ & flag & """", 0, False
  StartHoldFile = WaitForFile(flag)
End Function
