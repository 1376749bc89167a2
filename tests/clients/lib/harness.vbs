' Test harness for VBScript clients. A test includes it with the line
'   '#include "lib/harness.vbs"
' (scripts/run-client adds it ahead of the test, so the test's line numbers stay its own).
'
'   Check name, actual, expected        same kind (number, string, boolean, date, array,
'                                       object, Empty, Null) and equal; arrays element by
'                                       element, objects by identity (Is)
'   CheckNear name, actual, expected, tolerance
'   CheckType name, value, typeName     TypeName(value) = typeName
'   CheckErr name, number, source, description
'                                       after On Error Resume Next and the failing call:
'                                       Err has these values (Empty skips a field); clears Err
'   CheckNoErr name                     no error is pending; clears Err
'   Pass name / Fail name, message      count a result of the test's own
'   Group title                         prefixes the names of the following checks
'   ScriptDir()                         the test's folder (Windows path)
'   Done                                prints "N passed, N failed", quits with 1 on failures
'
' Failures print one line "FAIL name: message". An error left pending in Err when a check
' starts (a statement skipped under On Error Resume Next) counts as a failure of its own.

Dim HarnessPassed, HarnessFailed, HarnessGroup, HarnessQuiet, HarnessLastMessage
HarnessPassed = 0
HarnessFailed = 0
HarnessGroup = ""
HarnessQuiet = False      ' True: failures go to HarnessLastMessage only (harness self-tests)
HarnessLastMessage = ""

Sub Group(title)
  HarnessGroup = title
End Sub

Sub Pass(name)
  HarnessPassed = HarnessPassed + 1
End Sub

Sub Fail(name, message)
  Dim full
  full = name
  If HarnessGroup <> "" Then full = HarnessGroup & ": " & name
  HarnessFailed = HarnessFailed + 1
  HarnessLastMessage = "FAIL " & full & ": " & message
  If Not HarnessQuiet Then WScript.Echo HarnessLastMessage
End Sub

' Counts a pending error as a failure; returns True when there was one.
Function HarnessPendingError(name)
  HarnessPendingError = False
  If Err.Number <> 0 Then
    Fail name, "unexpected error before this check: " & HarnessErrText(Err.Number, Err.Source, Err.Description)
    Err.Clear
    HarnessPendingError = True
  End If
End Function

Function HarnessErrText(number, source, description)
  HarnessErrText = HarnessNumber(number) & " " & HarnessRepr(source) & " " & HarnessRepr(description)
End Function

Function HarnessNumber(n)
  HarnessNumber = CStr(n)
  If n < 0 Then HarnessNumber = HarnessNumber & " (&H" & Hex(n) & ")"
End Function

Function HarnessKind(v)
  If IsArray(v) Then
    HarnessKind = "array"
  ElseIf IsObject(v) Then
    HarnessKind = "object"
  Else
    Select Case VarType(v)
      Case 0: HarnessKind = "Empty"
      Case 1: HarnessKind = "Null"
      Case 2, 3, 4, 5, 6, 14, 16, 17, 18, 19, 20, 21: HarnessKind = "number"
      Case 7: HarnessKind = "date"
      Case 8: HarnessKind = "string"
      Case 10: HarnessKind = "error"
      Case 11: HarnessKind = "boolean"
      Case Else: HarnessKind = "VarType " & VarType(v)
    End Select
  End If
End Function

Function HarnessRepr(v)
  Dim s, i, k
  k = HarnessKind(v)
  Select Case k
    Case "array"
      s = ""
      On Error Resume Next
      For i = LBound(v) To UBound(v)
        If s <> "" Then s = s & ", "
        s = s & HarnessRepr(v(i))
      Next
      If Err.Number <> 0 Then s = "..."
      On Error GoTo 0
      HarnessRepr = "Array(" & s & ")"
    Case "object"
      HarnessRepr = "<" & HarnessTypeName(v) & ">"
    Case "Empty", "Null"
      HarnessRepr = k
    Case "string"
      HarnessRepr = """" & Replace(v, """", """""") & """"
    Case "boolean"
      If v Then HarnessRepr = "True" Else HarnessRepr = "False"
    Case "date"
      HarnessRepr = "#" & CStr(v) & "#"
    Case "number"
      HarnessRepr = CStr(v) & " (" & TypeName(v) & ")"
    Case Else
      On Error Resume Next
      s = CStr(v)
      If Err.Number <> 0 Then s = "?"
      On Error GoTo 0
      HarnessRepr = s & " (" & HarnessTypeName(v) & ")"
  End Select
End Function

Function HarnessDims(a)
  Dim d, u
  d = 0
  On Error Resume Next
  Do
    u = UBound(a, d + 1)
    If Err.Number <> 0 Then Exit Do
    d = d + 1
  Loop
  Err.Clear
  HarnessDims = d
End Function

' Returns "" when equal, else why not.
Function HarnessDiff(actual, expected)
  Dim ka, ke, i, j, d, r, eq
  ka = HarnessKind(actual)
  ke = HarnessKind(expected)
  HarnessDiff = ""
  If ka <> ke Then
    HarnessDiff = "got " & HarnessRepr(actual) & ", expected " & HarnessRepr(expected)
    Exit Function
  End If
  Select Case ka
    Case "Empty", "Null"
    Case "object"
      If Not (actual Is expected) Then
        HarnessDiff = "got " & HarnessRepr(actual) & ", expected " & HarnessRepr(expected) & " (another object)"
      End If
    Case "array"
      d = HarnessDims(actual)
      If d <> HarnessDims(expected) Then
        HarnessDiff = "got an array of " & d & " dimensions, expected " & HarnessDims(expected)
        Exit Function
      End If
      For i = 1 To d
        If LBound(actual, i) <> LBound(expected, i) Or UBound(actual, i) <> UBound(expected, i) Then
          HarnessDiff = "dimension " & i & ": got bounds " & LBound(actual, i) & " To " & UBound(actual, i) & _
            ", expected " & LBound(expected, i) & " To " & UBound(expected, i)
          Exit Function
        End If
      Next
      If d = 1 Then
        For i = LBound(actual) To UBound(actual)
          r = HarnessDiff(actual(i), expected(i))
          If r <> "" Then HarnessDiff = "element (" & i & "): " & r: Exit Function
        Next
      ElseIf d = 2 Then
        For i = LBound(actual, 1) To UBound(actual, 1)
          For j = LBound(actual, 2) To UBound(actual, 2)
            r = HarnessDiff(actual(i, j), expected(i, j))
            If r <> "" Then HarnessDiff = "element (" & i & ", " & j & "): " & r: Exit Function
          Next
        Next
      ElseIf d > 2 Then
        HarnessDiff = "arrays of " & d & " dimensions are not compared"
      End If
    Case Else
      On Error Resume Next
      eq = (actual = expected)
      If Err.Number <> 0 Then
        HarnessDiff = "cannot compare " & HarnessRepr(actual) & " with " & HarnessRepr(expected) & ": " & Err.Description
        Err.Clear
        Exit Function
      End If
      On Error GoTo 0
      If Not eq Then HarnessDiff = "got " & HarnessRepr(actual) & ", expected " & HarnessRepr(expected)
  End Select
End Function

Sub Check(name, actual, expected)
  Dim r
  HarnessPendingError name
  r = HarnessDiff(actual, expected)
  If r = "" Then Pass name Else Fail name, r
End Sub

Sub CheckNear(name, actual, expected, tolerance)
  HarnessPendingError name
  If HarnessKind(actual) <> "number" Then
    Fail name, "got " & HarnessRepr(actual) & ", expected a number near " & expected
  ElseIf Abs(actual - expected) > tolerance Then
    Fail name, "got " & HarnessRepr(actual) & ", expected " & expected & " +/- " & tolerance
  Else
    Pass name
  End If
End Sub

Sub CheckType(name, value, expectedType)
  Dim t
  HarnessPendingError name
  t = HarnessTypeName(value)
  If t = expectedType Then
    Pass name
  Else
    Fail name, "got a value of type " & t & ", expected " & expectedType
  End If
End Sub

' TypeName, except for Nothing, which crashes this platform's TypeName.
Function HarnessTypeName(v)
  If IsObject(v) Then
    If v Is Nothing Then HarnessTypeName = "Nothing": Exit Function
  End If
  HarnessTypeName = TypeName(v)
End Function

Sub CheckErr(name, number, source, description)
  Dim n, s, d, bad
  n = Err.Number
  s = Err.Source
  d = Err.Description
  Err.Clear
  If n = 0 Then
    Fail name, "no error, expected " & HarnessErrText(number, source, description)
    Exit Sub
  End If
  bad = False
  If Not IsEmpty(number) Then bad = bad Or (n <> number)
  If Not IsEmpty(source) Then bad = bad Or (s <> source)
  If Not IsEmpty(description) Then bad = bad Or (d <> description)
  If bad Then
    Fail name, "got error " & HarnessErrText(n, s, d) & ", expected " & HarnessErrText(number, source, description)
  Else
    Pass name
  End If
End Sub

Sub CheckNoErr(name)
  If Err.Number <> 0 Then
    Fail name, "unexpected error " & HarnessErrText(Err.Number, Err.Source, Err.Description)
    Err.Clear
  Else
    Pass name
  End If
End Sub

Function ScriptDir()
  Dim v, nul
  v = CreateObject("WScript.Shell").ExpandEnvironmentStrings("%KORVEL10_SCRIPT_DIR%")
  nul = InStr(v, Chr(0))
  If nul > 0 Then v = Left(v, nul - 1)
  ScriptDir = v
End Function

Sub Done()
  HarnessPendingError "Done"
  WScript.Echo HarnessPassed & " passed, " & HarnessFailed & " failed"
  If HarnessFailed > 0 Then WScript.Quit 1
  WScript.Quit 0
End Sub
