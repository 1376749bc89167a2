' Buffers and ranges: a range is a fixed window of its parent; writing through it resizes the
' range and the parent; the two ways of connecting; ReadOnly; characters and bytes under Unicode.
Option Explicit
Const qelSTUnicode = 2
Dim p, r, b, u

Function YesNo(v)
    If v Then YesNo = "yes" Else YesNo = "no"
End Function

Set p = CreateObject("Korvel10.QelVariant")
p.DataString = "ABCDEFGHIJ"
Set r = p.Range(3, 2)                    ' bytes 3 and 4 of p
WScript.Echo "r = " & r.DataString & " (start " & r.RangeStart & ", length " & r.RangeLength & ")"

' An edit of the parent elsewhere does not move or widen the window.
p.RangeString(1, 0) = "__"               ' insert two characters in front of the window
WScript.Echo "after inserting in front: p = " & p.DataString & ", r = " & r.DataString & _
    " (start " & r.RangeStart & ")"

' Writing through the range replaces its stretch of the parent; both change length.
r.DataString = "xyz"
WScript.Echo "after r = ""xyz"": p = " & p.DataString & ", r length " & r.RangeLength

' A shorter parent clips the window; a longer one does not widen it again.
p.DataString = "abc"
WScript.Echo "p shortened to abc: r = " & r.DataString & " (start " & r.RangeStart & ", length " & r.RangeLength & ")"
p.DataString = "abcdefgh"
WScript.Echo "p lengthened again: r = " & r.DataString & " (length " & r.RangeLength & ")"

' ConnectAsRange copies the parent's stretch into the buffer ...
Set p = CreateObject("Korvel10.QelVariant")
p.DataString = "Hello, world"
Set b = CreateObject("Korvel10.QelVariant")
b.DataString = "lost"
b.ConnectAsRange p, 8, 5
WScript.Echo "ConnectAsRange: b = " & b.DataString & ", p = " & p.DataString

' ... while setting p.Range puts the buffer's content into the parent.
Set b = CreateObject("Korvel10.QelVariant")
b.DataString = "there"
Set p.Range(8, 5) = b
WScript.Echo "Set p.Range(8, 5) = b: p = " & p.DataString & ", b = " & b.DataString & ", b is a range: " & YesNo(b.IsRange)

' ReadOnly guards the buffer's own writes; content arriving through a range is applied anyway.
p.ReadOnly = True
On Error Resume Next
p.DataString = "refused"
WScript.Echo "write to the read-only p: error &H" & Hex(Err.Number)
On Error GoTo 0
b.DataString = "range"
WScript.Echo "write through its range: p = " & p.DataString

' Under Unicode, Range counts bytes and RangeString counts characters.
Set u = CreateObject("Korvel10.QelVariant")
u.StringType = qelSTUnicode
u.DataString = "abcdef"
Set r = u.Range(3, 2)
WScript.Echo "Unicode ""abcdef"": RangeString(2, 3) = " & u.RangeString(2, 3) & _
    "; Range(3, 2) holds " & r.ByteLength & " bytes, " & r.DataByte(1) & " and " & r.DataByte(2) & _
    ": the character " & u.RangeString(2, 1)
