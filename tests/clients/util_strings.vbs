'#include "lib/harness.vbs"
'#include "lib/korvel10.vbs"
' String conversions, FinalizeString and NewTag as script clients see them, in both languages
' (OEM code page 437 in English, 850 in German; ANSI 1252 in both). Byte arrays are read
' through MergeArrays(Array(), bytes, 1): this platform's script engines cannot index them.
Option Explicit

Dim g, lib
Const qelSTAscii = 0, qelSTAnsi = 1, qelSTUnicode = 2

Set g = CreateObject("Korvel10.Global")
Set lib = g.Qel

Function Bytes(s, t)
  Bytes = g.MergeArrays(Array(), g.StringToByteArray(s, t), 1)
End Function
Function FromBytes(list)   ' an array of bytes 1..n from a list of numbers
  FromBytes = g.MergeArrays(g.StringToByteArray("", 0), g.ListToStringArray(list), 1)
End Function

Group "StringToByteArray"
Check "Unicode, low byte first", Bytes("AB", qelSTUnicode), g.TransformArray(Array(65, 0, 66, 0), 1)
Check "ANSI", Bytes("AB", qelSTAnsi), g.TransformArray(Array(65, 66), 1)
Check "ä in ANSI", Bytes("ä", qelSTAnsi), g.TransformArray(Array(228), 1)
Check "ä in OEM (437 and 850)", Bytes("ä", qelSTAscii), g.TransformArray(Array(132), 1)
If german Then
  Check "ø in OEM 850", Bytes("ø", qelSTAscii), g.TransformArray(Array(155), 1)
  Check "É in OEM 850", Bytes("É", qelSTAscii), g.TransformArray(Array(144), 1)
Else
  Check "É in OEM 437", Bytes("É", qelSTAscii), g.TransformArray(Array(144), 1)
End If
Check "lower bound 1", g.QelLBound(g.StringToByteArray("xyz", qelSTAnsi)), 1
Check "the empty string: unallocated", g.IsArrayEmpty(g.StringToByteArray("", 7)), True
Check "its upper bound", g.QelUBound(g.StringToByteArray("", qelSTUnicode)), -1
Check "Library form", g.QelUBound(lib.StringToByteArray("abc", qelSTUnicode)), 6
On Error Resume Next
g.StringToByteArray "x", 7
CheckErr "an unknown StringType", qelErrBadCall, "Korvel10", Text("Bad property or method call", "Falscher Property- oder Methodenaufruf")
g.StringToByteArray "x", "abc"
CheckErr "a StringType that is no number", 13, Empty, Empty
On Error GoTo 0

Group "ByteArrayToString"
Dim b, t, s
Check "odd last byte ignored", g.ByteArrayToString(FromBytes("65 0 66"), qelSTUnicode), "A"
s = g.ByteArrayToString(FromBytes("0 172"), qelSTUnicode)
Check "U+AC00: one character", Len(s), 1
Check "U+AC00: its code unit", Bytes(s, qelSTUnicode), g.TransformArray(Array(0, 172), 1)
Check "OEM byte 132", g.ByteArrayToString(FromBytes("132"), qelSTAscii), "ä"
Check "ANSI byte 228", g.ByteArrayToString(FromBytes("228"), qelSTAnsi), "ä"
Check "an array of Variants from a script", g.ByteArrayToString(g.TransformArray(Array(72, "105"), 1), qelSTAnsi), "Hi"
Check "elements below 1 are not read", g.ByteArrayToString(Array(66, 65), qelSTAnsi), "A"
Check "an empty array, any StringType", g.ByteArrayToString(Array(), 9), ""
s = "Grüße, Ärger & Öl"
For Each t In Array(qelSTAscii, qelSTAnsi, qelSTUnicode)
  b = g.StringToByteArray(s, t)
  Check "round trip " & t, g.ByteArrayToString(b, t), s
  Check "ByteArray is not changed " & t, g.QelUBound(b), Len(s) * (1 - (t = qelSTUnicode))
Next
On Error Resume Next
s = g.ByteArrayToString(g.TransformArray(Array(65), 2), qelSTAnsi)
CheckErr "lower bound above 1", 9, Empty, Text("Subscript out of range", "Index außerhalb des gültigen Bereichs")
s = g.ByteArrayToString(FromBytes("65"), 3)
CheckErr "an unknown StringType", qelErrBadCall, "Korvel10", Empty
s = g.ByteArrayToString("AB", qelSTAnsi)
CheckErr "a string", 13, Empty, Empty
s = g.ByteArrayToString(Null, qelSTAnsi)
CheckErr "Null", 13, Empty, Empty
s = g.ByteArrayToString(Array(1, Array(2)), qelSTAnsi)
CheckErr "a nested array", 13, Empty, Empty
s = g.ByteArrayToString(Array(0, 300), qelSTAnsi)
CheckErr "a number beyond a byte", 6, Empty, Text("Overflow", "Überlauf")
On Error GoTo 0

Group "FinalizeString"
Check "appends", g.FinalizeString("C:\Temp", "\"), "C:\Temp\"
Check "already there", g.FinalizeString("C:\Temp\", "\"), "C:\Temp\"
Check "case-sensitive", g.FinalizeString("ABC", "c"), "ABCc"
Check "empty suffix", g.FinalizeString("abc", ""), "abc"
Check "Library form", lib.FinalizeString("a", "b"), "ab"

Group "NewTag"
Dim t1, t2
t1 = g.NewTag
t2 = lib.NewTag
Check "the decimal successor", CLng(t2), CLng(t1) + 1
Check "a string", TypeName(t1), "String"

Done
