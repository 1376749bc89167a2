'#include "lib/harness.vbs"
' The harness itself: every kind of check, in both outcomes, through the real counters.
Option Explicit

Dim p0, f0

' Runs the checks that follow quietly, then Expect compares what they counted.
Sub Quietly()
  p0 = HarnessPassed
  f0 = HarnessFailed
  HarnessQuiet = True
  HarnessLastMessage = ""
End Sub

Sub Expect(name, passes, fails, messagePart)
  Dim passed, failed, msg
  passed = HarnessPassed - p0
  failed = HarnessFailed - f0
  msg = HarnessLastMessage
  HarnessPassed = p0
  HarnessFailed = f0
  HarnessQuiet = False
  Check name & ": counts", Array(passed, failed), Array(passes, fails)
  If messagePart <> "" And InStr(msg, messagePart) = 0 Then
    Fail name & ": message", "message " & HarnessRepr(msg) & " lacks " & HarnessRepr(messagePart)
  End If
End Sub

Class Thing
End Class

Dim o1, o2, a2, b2
Set o1 = New Thing
Set o2 = New Thing
ReDim a2(1, 2)
ReDim b2(1, 2)
a2(1, 2) = "x"
b2(1, 2) = "y"

Group "Check"
Quietly: Check "int", 1, 1:                          Expect "equal numbers", 1, 0, ""
Quietly: Check "int long", CInt(3), CLng(3):         Expect "Integer and Long", 1, 0, ""
Quietly: Check "double", 0.5, 0.5:                   Expect "equal doubles", 1, 0, ""
Quietly: Check "n", 1, 2:                            Expect "different numbers", 0, 1, "got 1 (Integer), expected 2 (Integer)"
Quietly: Check "s", "1", 1:                          Expect "string and number", 0, 1, "got ""1"", expected 1"
Quietly: Check "e", Empty, "":                       Expect "Empty and empty string", 0, 1, "got Empty"
Quietly: Check "null", Null, Null:                   Expect "Null and Null", 1, 0, ""
Quietly: Check "b", True, -1:                        Expect "True and -1", 0, 1, "got True, expected -1 (Integer)"
Quietly: Check "case", "a", "A":                     Expect "strings by case", 0, 1, "got ""a"", expected ""A"""
Quietly: Check "d", #2020-03-04#, DateSerial(2020, 3, 4): Expect "equal dates", 1, 0, ""
Quietly: Check "arr", Array(1, "a"), Array(1, "a"):  Expect "equal arrays", 1, 0, ""
Quietly: Check "arr", Array(1, 2), Array(1, 3):      Expect "array element", 0, 1, "element (1): got 2"
Quietly: Check "arr", Array(1), Array(1, 2):         Expect "array bounds", 0, 1, "got bounds 0 To 0, expected 0 To 1"
Quietly: Check "arr2", a2, a2:                       Expect "equal 2-D arrays", 1, 0, ""
Quietly: Check "arr2", a2, b2:                       Expect "2-D element", 0, 1, "element (1, 2)"
Quietly: Check "arr", Array(1), 1:                   Expect "array and number", 0, 1, "got Array(1 (Integer))"
Quietly: Check "obj", o1, o1:                        Expect "same object", 1, 0, ""
Quietly: Check "obj", o1, o2:                        Expect "other object", 0, 1, "another object"
Quietly: Check "nothing", Nothing, Nothing:          Expect "Nothing and Nothing", 1, 0, ""
Quietly: Check "obj", o1, Nothing:                   Expect "object and Nothing", 0, 1, "expected <Nothing>"

Group "names"
Quietly: Group "G": Check "n", 1, 2: Group "names":  Expect "group prefix", 0, 1, "FAIL G: n: got"

Group "CheckNear"
Quietly: CheckNear "near", 0.1 + 0.2, 0.3, 1E-9:     Expect "within tolerance", 1, 0, ""
Quietly: CheckNear "near", 1, 3, 1:                  Expect "outside tolerance", 0, 1, "expected 3 +/- 1"
Quietly: CheckNear "near", "1", 1, 0.5:              Expect "not a number", 0, 1, "expected a number"

Group "CheckType"
Quietly: CheckType "t", CLng(1), "Long":             Expect "right type", 1, 0, ""
Quietly: CheckType "t", "x", "Long":                 Expect "wrong type", 0, 1, "type String, expected Long"
Quietly: CheckType "t", Nothing, "Nothing":          Expect "Nothing's type", 1, 0, ""

Group "CheckErr"
On Error Resume Next
Quietly: Err.Raise 5, "src", "desc": CheckErr "e", 5, "src", "desc":        Expect "matching error", 1, 0, ""
Check "CheckErr clears Err", Err.Number, 0
Quietly: Err.Raise 5, "src", "desc": CheckErr "e", 5, Empty, Empty:         Expect "fields skipped", 1, 0, ""
Quietly: Err.Raise 6, "src", "desc": CheckErr "e", 5, Empty, Empty:         Expect "other number", 0, 1, "got error 6 ""src"" ""desc"", expected 5"
Quietly: Err.Raise 5, "src", "desc": CheckErr "e", 5, "other", Empty:       Expect "other source", 0, 1, "expected 5 ""other"""
Quietly: Err.Raise 5, "src", "desc": CheckErr "e", Empty, Empty, "other":   Expect "other description", 0, 1, """other"""
Quietly: Err.Raise &H80040401, "src", "d": CheckErr "e", &H80040401, "src", "d": Expect "HRESULT number", 1, 0, ""
Quietly: Err.Raise &H80040402, "src", "d": CheckErr "e", &H80040401, "src", "d": Expect "HRESULT shown in hex", 0, 1, "(&H80040402)"
Quietly: Err.Clear: CheckErr "e", 5, Empty, Empty:                          Expect "no error", 0, 1, "no error, expected 5"
Quietly: Err.Raise 9: CheckNoErr "ne":                                      Expect "CheckNoErr with error", 0, 1, "unexpected error 9"
Quietly: Err.Clear: CheckNoErr "ne":                                        Expect "CheckNoErr without error", 1, 0, ""
' A check whose argument fails is skipped under On Error Resume Next; the next check reports it.
Quietly: Check "skipped", 1 / CInt("x"), 1: Check "next", 1, 1:             Expect "pending error", 1, 1, "FAIL CheckErr: next: unexpected error before this check: 13"
On Error GoTo 0

Done
