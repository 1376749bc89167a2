'#include "lib/harness.vbs"
' What scripts/run-client promises a client: the architecture it asked for, the language
' (number format, month names, the script engine's own messages) and UTF-8 source text.
Option Explicit

' The value of an environment variable (this platform adds a NUL character at the end).
Function EnvVar(name)
  Dim v
  v = CreateObject("WScript.Shell").ExpandEnvironmentStrings("%" & name & "%")
  If InStr(v, Chr(0)) > 0 Then v = Left(v, InStr(v, Chr(0)) - 1)
  EnvVar = v
End Function

Dim arch, lang
arch = EnvVar("KORVEL10_ARCH")
lang = Left(EnvVar("LANG"), 2)

Group "architecture"
If arch = "x86" Then
  Check "32-bit process", EnvVar("PROCESSOR_ARCHITECTURE"), "x86"
Else
  Check "64-bit process", EnvVar("PROCESSOR_ARCHITECTURE"), "AMD64"
End If

Group "source text"
Check "UTF-8 literal is one character each", Len("äöüß"), 4
Check "ä is character 228 of the ANSI code page", "ä", Chr(228)

Group "language"
Check "LANG is en or de", (lang = "en" Or lang = "de"), True
On Error Resume Next
Err.Raise 13
If lang = "de" Then
  CheckErr "engine message in German", 13, Empty, "Datentypen inkongruent"
  Check "decimal comma", CStr(1.5), "1,5"
  Check "parsing with a comma", CDbl("2,25"), 2.25
  Check "month name", MonthName(3), "März"
Else
  CheckErr "engine message in English", 13, Empty, "Type mismatch"
  Check "decimal point", CStr(1.5), "1.5"
  Check "parsing with a point", CDbl("2.25"), 2.25
  Check "month name", MonthName(3), "March"
End If
On Error GoTo 0
Done
