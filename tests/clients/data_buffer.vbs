'#include "lib/harness.vbs"
'#include "lib/korvel10.vbs"
' Data buffers and their ranges as script clients see them: text under the three string types
' (OEM code page 437 in English, 850 in German; ANSI 1252 in both), lengths, bytes written from
' script arrays, booleans as the language's words, the errors of refused writes (overflowing
' stretches among them), and range contents in both directions. Byte arrays are read through
' MergeArrays(Array(), bytes, 1): script engines cannot index them.
Option Explicit

Dim g, b, p, r, r2, q
Const qelSTAscii = 0, qelSTAnsi = 1, qelSTUnicode = 2
Const src = "Korvel10.QelVariant"

Set g = CreateObject("Korvel10.Global")

Function Bytes(buf)
  Bytes = g.MergeArrays(Array(), buf.DataBytes, 1)
End Function
Function Expected(list)
  Expected = g.TransformArray(list, 1)
End Function

Group "a new buffer"
Set b = CreateObject("Korvel10.QelVariant")
Check "ByteLength", b.ByteLength, 0
Check "StringLength", b.StringLength, 0
Check "DataString", b.DataString, ""
Check "DataBytes unallocated", g.IsArrayEmpty(b.DataBytes), True
Check "its upper bound", g.QelUBound(b.DataBytes), -1
Check "StringType", b.StringType, qelSTAnsi
Check "ReadOnly", b.ReadOnly, False
Check "IsRange", b.IsRange, False

Group "text and bytes"
b.DataString = "Grüße"
Check "the default member", "" & b, "Grüße"
Check "ANSI bytes", Bytes(b), Expected(Array(71, 114, 252, 223, 101))
b.StringType = qelSTAscii
q = b.DataString
Check "OEM view: the library's conversion", q, g.ByteArrayToString(b.DataBytes, qelSTAscii)
Check "OEM view of byte 252 (437: n, 850: ³)", Mid(q, 3, 1), Text("n", "³")
b.DataString = "ä"
Check "ä in OEM", Bytes(b), Expected(Array(132))
b.StringType = qelSTUnicode
b.DataString = "abc"
Check "Unicode: ByteLength", b.ByteLength, 6
Check "Unicode: StringLength", b.StringLength, 3
Check "DataByte(1)", b.DataByte(1), 97
Check "DataByte(2)", b.DataByte(2), 0
b.StringType = qelSTAnsi
Check "ANSI view of the same bytes", b.StringLength, 6
b.DataBytes = Array(72, "105", 33.2)
Check "DataBytes from a script array", b.DataString, "Hi!"
Check "lower bound 1", g.QelLBound(b.DataBytes), 1
b.DataByte(6) = 63
Check "DataByte beyond the end grows", Bytes(b), Expected(Array(72, 105, 33, 0, 0, 63))
b.ByteLength = 2
Check "ByteLength shortens", b.DataString, "Hi"
b.StringLength = 1
Check "StringLength lengthens only", b.DataString, "Hi"
b.StringLength = 3
Check "StringLength lengthens", b.ByteLength, 3
b.StringLength = 0
Check "StringLength 0 empties", g.IsArrayEmpty(b.DataBytes), True

Group "booleans as text"
b.DataString = True
Check "True as text", b.DataString, Text("True", "Wahr")
b.DataString = False
Check "False as text", b.DataString, Text("False", "Falsch")
b.ReadOnly = Text("True", "Wahr")
Check "the word as a boolean", b.ReadOnly, True
b.ReadOnly = "False"
Check "the English word in every language", b.ReadOnly, False

Group "refused writes"
b.DataString = "abcd"
On Error Resume Next
b.DataBytes = Array(1, "x")
CheckErr "a non-numeric element", 13, Empty, Text("Type mismatch", "Typen unverträglich")
b.DataBytes = Array(1, 256)
CheckErr "an element above 255", 6, Empty, Text("Overflow", "Überlauf")
b.ByteLength = -1
CheckErr "negative ByteLength", qelErrBadPropValue, src, Empty
b.DataByte(0) = 1
CheckErr "DataByte(0) let", qelErrUnexpected, src, Empty
q = b.DataByte(5)
CheckErr "DataByte get beyond the end", qelErrBadCall, src, Empty
b.StringType = 3
CheckErr "StringType 3", qelErrBadPropValue, src, Empty
b.StringType = qelSTUnicode
b.StringLength = 1073741824
CheckErr "Unicode StringLength beyond 32 bits", 6, Empty, Empty
b.StringType = qelSTAnsi
b.ReadOnly = True
b.DataString = "x"
CheckErr "read-only DataString", qelErrReadOnly, src, Empty
b.RangeString(1, 1) = "x"
CheckErr "read-only RangeString", qelErrReadOnly, src, Empty
b.StringType = qelSTUnicode
CheckNoErr "StringType on a read-only buffer"
b.StringType = qelSTAnsi
b.ReadOnly = False
On Error GoTo 0
Check "nothing changed", b.DataString, "abcd"

Group "stretches"
b.RangeString(2, 2) = "XYZ"
Check "RangeString let splices", b.DataString, "aXYZd"
Check "RangeString get", b.RangeString(2, 3), "XYZ"
b.RangeBytes(b.ByteLength + 1, 0) = Array(33)
Check "RangeBytes let appends", b.DataString, "aXYZd!"
Check "RangeBytes get", g.MergeArrays(Array(), b.RangeBytes(1, 2), 1), Expected(Array(97, 88))
On Error Resume Next
q = b.RangeBytes(6, 2)
CheckErr "RangeBytes beyond the end", qelErrBadCall, src, Empty
q = b.RangeBytes(2147483647, 1)
CheckErr "RangeBytes whose end overflows", 6, Empty, Text("Overflow", "Überlauf")
b.RangeString(2, 2147483647) = "x"
CheckErr "RangeString let whose end overflows", 6, Empty, Empty
On Error GoTo 0
Check "nothing changed", b.DataString, "aXYZd!"

Group "ranges"
Set p = CreateObject("Korvel10.QelVariant")
p.DataString = "ABCDEFGHIJ"
Set r = CreateObject("Korvel10.QelVariant")
r.ConnectAsRange p, 3, 2
Check "connected: content", r.DataString, "CD"
Check "RangeStart", r.RangeStart, 3
Check "RangeLength", r.RangeLength, 2
Check "IsRange", r.IsRange, True
r.DataString = "xyz"
Check "a range write reaches the parent", p.DataString, "ABxyzEFGHIJ"
Check "its new length", r.RangeLength, 3
Set r2 = p.Range(7, 2)
Check "Range get", r2.DataString, "FG"
p.DataString = "abc"
Check "clipped by the parent", r.DataString, "c"
Check "clipped length", r.RangeLength, 1
Check "the other range clipped to the last byte", r2.DataString, "c"
Check "and moved to the end", r2.RangeStart, 3
p.DataString = "äöüß"
Check "parent text in a range", r.DataString, "ü"
Set q = CreateObject("Korvel10.QelVariant")
q.DataString = "xy"
Set p.Range(1, 2) = q
Check "Range set replaces the stretch", p.DataString, "xyüß"
Check "and connects", q.RangeLength, 2
r.StringType = qelSTUnicode
On Error Resume Next
r.ConnectAsRange p, 1, 1
CheckErr "ConnectAsRange twice", qelErrBadCallContext, src, Empty
Set b = CreateObject("Korvel10.QelVariant")
b.ConnectAsRange Nothing, 1, 1
CheckErr "ConnectAsRange with Nothing", qelErrBadCall, src, Empty
b.ConnectAsRange g, 1, 1
CheckErr "ConnectAsRange with another object", qelErrBadCall, src, Empty
p.ConnectAsRange r, 1, 1
CheckErr "a cycle of parents", qelErrBadCall, src, Empty
Set q = p.Range(5, 10)
CheckErr "Range beyond the end", qelErrBadCall, src, Empty
p.DisconnectRange b
CheckErr "DisconnectRange of a stranger", qelErrBadCall, src, Empty
b.DisconnectAsRange
CheckErr "DisconnectAsRange of a free buffer", qelErrBadCallContext, src, Empty
b.StringType = qelSTUnicode
b.ConnectAsRange p, 1, 1500000000
CheckErr "Unicode ConnectAsRange of twice a length beyond 32 bits", 6, Empty, Empty
Check "and no range made", b.IsRange, False
On Error GoTo 0
Check "the parent unchanged", p.DataString, "xyüß"
p.DisconnectRange r
Check "disconnected", r.IsRange, False
r.DataString = "free"
Check "a free buffer leaves the parent alone", p.DataString, "xyüß"
Set p = Nothing
Check "a destroyed parent leaves its ranges free", r2.IsRange, False
Check "with their last content", r2.DataString, "ü"

Done
