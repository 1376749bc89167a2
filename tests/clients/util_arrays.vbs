'#include "lib/harness.vbs"
'#include "lib/korvel10.vbs"
' The array helpers as script clients see them: arrays arrive as by-reference Variants.
Option Explicit

Dim g, lib

Set g = CreateObject("Korvel10.Global")
Set lib = g.Qel

Group "IsArrayEmpty and IsArrayStatic"
Dim fixed(3), dyn, none
ReDim dyn(2)
Check "Array() is empty", g.IsArrayEmpty(Array()), True
Check "an unallocated array is empty", g.IsArrayEmpty(g.ListToStringArray("")), True
Check "one element", g.IsArrayEmpty(Array(1)), False
Check "Library form", lib.IsArrayEmpty(Array()), True
Check "a fixed array is static", g.IsArrayStatic(fixed), True
Check "a ReDim array is not", g.IsArrayStatic(dyn), False
Check "an empty array is not", g.IsArrayStatic(Array()), False
Check "Library form of the fixed array", lib.IsArrayStatic(fixed), True
On Error Resume Next
g.IsArrayEmpty 5
CheckErr "Global: a number", qelErrBadCall, "Korvel10", Text("Bad property or method call", "Falscher Property- oder Methodenaufruf")
lib.IsArrayEmpty 5
CheckErr "Library: a number", qelErrBadCall, "Korvel10.Library", Empty
g.IsArrayStatic none
CheckErr "Global: Empty", qelErrBadCall, "Korvel10", Empty
lib.IsArrayStatic Null
CheckErr "Library: Null", qelErrBadCall, "Korvel10.Library", Empty
g.IsArrayEmpty g
CheckErr "an object", qelErrBadCall, "Korvel10", Empty
On Error GoTo 0

Group "QelLBound and QelUBound"
Dim v
v = 7
Check "UBound of an unallocated array", g.QelUBound(g.ListToStringArray("")), -1
Check "LBound of an unallocated array", g.QelLBound(g.ListToStringArray("")), 0
Check "UBound of Array()", g.QelUBound(Array(), 5), -1
Check "UBound of a string", g.QelUBound("abc", 9), 9
Check "Global never writes IfEmpty", g.QelUBound(none, v) & "," & v, "7,7"
Check "Library takes IfEmpty by value", lib.QelLBound(none, v), 7
Check "bounds of dyn", g.QelLBound(dyn) & ".." & g.QelUBound(dyn), "0..2"

Group "CutArray, TransformArray, MergeArrays"
Dim a, r
a = Array(1, 2, 3, 4, 5)
r = g.CutArray(a, 2, 3)
Check "cut keeps indexes", LBound(r) & ".." & UBound(r), "2..4"
Check "cut elements", r(2) & r(3) & r(4), "345"
Check "length 0 gives an empty array", g.IsArrayEmpty(g.CutArray(a, 1, 0)), True
On Error Resume Next
r = g.CutArray(a, 4, 3)
CheckErr "cut beyond the upper bound", qelErrBadCall, "Korvel10", Empty
r = g.CutArray(a, 0, -1)
CheckErr "negative length", qelErrBadCall, "Korvel10", Empty
r = g.CutArray("abc", 1, 1)
CheckErr "cut of a string", qelErrBadCall, "Korvel10", Empty
r = g.CutArray(a, 2147483647, 2)
CheckErr "last index overflows", 6, Empty, Text("Overflow", "Überlauf")
On Error GoTo 0
r = g.TransformArray(Array("a", "b", "c"), 1)
Check "transform re-bases", r, g.MergeArrays(Array(), Array("a", "b", "c"), 1)
Check "transform bounds", LBound(r) & ".." & UBound(r), "1..3"
r = g.MergeArrays(g.ListToStringArray("a b"), Array("c"), 1)
Check "merge keeps Src1's element type", g.StringArrayToList(r), "a b c"
r = g.MergeArrays(Array(), Array("x"), 1)
Check "merge of an empty Src1: Variants from NewBase", LBound(r) & UBound(r) & r(1), "11x"
r = g.MergeArrays(Array(1, 2), Array(), 5)
Check "merge of an empty Src2 re-bases Src1", LBound(r) & UBound(r), "56"
r = g.MergeArrays(Array(), g.ListToStringArray(""), 5)
Check "both empty: Src1 unchanged", LBound(r) & UBound(r), "0-1"
On Error Resume Next
r = g.MergeArrays(g.StringToByteArray("AB", 1), Array("x"), 1)
CheckErr "a conversion that fails", 13, Empty, Text("Type mismatch", "Typen unverträglich")
r = g.MergeArrays(Array(1), 2, 1)
CheckErr "Src2 no array", qelErrBadCall, "Korvel10", Empty
On Error GoTo 0

Group "TransformPArray"
Dim found
r = g.TransformPArray(Array(1, Array(2, 3), 4), found)
Check "flattened", r, Array(1, 2, 3, 4)
Check "Found", found, True
r = g.TransformPArray(Array(1, 2), found)
Check "nothing nested", found, False
r = g.TransformPArray(Array(Array()))
Check "only empty inner arrays", LBound(r) & UBound(r), "0-1"
On Error Resume Next
r = g.TransformPArray(1)
CheckErr "no array", qelErrUnexpected, "Korvel10", Text("Unexpected internal error", "Unerwarteter interner Fehler")
On Error GoTo 0

Group "Max and Min"
Check "Max over nested arrays", g.Max(3, Array(7), Array(Array(9)), 2), 9
Check "Min keeps the first of equals", TypeName(g.Min(3, CInt(1), CLng(1))), "Integer"
Check "Max of a number and a numeric string: the string", g.Max(100, "5"), "5"
Check "Max of strings compares binary", g.Max("10", "9"), "9"
Check "Min with Empty", IsEmpty(g.Min(5, Empty)), True
Check "Max with booleans", g.Max(True, -5), True
Check "Library form", lib.Min(4, Array(2, 8)), 2
Check "Max over a fixed array", g.Max(fixed, 1), 1
On Error Resume Next
r = g.Max()
CheckErr "no argument", qelErrBadCall, "Korvel10", Empty
r = g.Max(2, "abc")
CheckErr "a non-numeric string", qelErrBadCall, "Korvel10", Empty
r = g.Min(Null, 1)
CheckErr "Null", qelErrBadCall, "Korvel10", Empty
r = g.Min(1, Now)
CheckErr "a date", qelErrBadCall, "Korvel10", Empty
r = g.Max(1, g)
CheckErr "an object", qelErrBadCall, "Korvel10", Empty
r = g.Max(Array(), Array(Array()))
CheckErr "only empty arrays", 9, Empty, Text("Subscript out of range", "Index außerhalb des gültigen Bereichs")
On Error GoTo 0

Group "Incr, Decr, SwapVars"
Dim x, y
x = CInt(32767)
Check "Incr returns the new value", g.Incr(x), 32768
Check "and widens the variable", TypeName(x), "Long"
x = 5
g.Incr x, 2.5
Check "Incr by a Double", x, 7.5
x = "10"
g.Decr x
Check "a numeric string is read as a number", x, 9
x = CByte(0)
g.Decr x
Check "a Byte below 0 widens", x & " " & TypeName(x), "-1 Integer"
x = Now
On Error Resume Next
g.Incr x
CheckErr "a date", qelErrBadParam, "Korvel10", _
  Text("Bad parameter (e. g. a string of wrong length)", "Falscher Wert für einen Parameter (z. B. ein String mit falscher Länge)")
Check "the variable is unchanged", VarType(x), vbDate
x = 1
g.Incr x, "abc"
CheckErr "a non-numeric step", qelErrBadParam, "Korvel10", Empty
Check "unchanged again", x, 1
On Error GoTo 0
x = "a"
y = "b"
g.SwapVars x, y
Check "SwapVars of two strings", x & y, "ba"
Dim o1, o2
Set o1 = CreateObject("Korvel10.List")
Set o2 = CreateObject("Korvel10.List")
o1.AddItem "one"
g.SwapVars o1, o2
Check "objects are exchanged as references", o2.Item(1) & o1.Count, "one0"
x = CInt(1)
y = CLng(1)
On Error Resume Next
g.SwapVars x, y
CheckErr "Integer and Long", qelErrBadParam, "Korvel10", Empty
Check "nothing changed", TypeName(x) & TypeName(y), "IntegerLong"
g.SwapVars o1, g
CheckErr "List and Global", qelErrBadParam, "Korvel10", Empty
On Error GoTo 0

Done
