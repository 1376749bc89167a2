'#include "lib/harness.vbs"
'#include "lib/korvel10.vbs"
' Delimited lists, the List class and the shared command line as script clients see them.
' This platform's script engines cannot index arrays of strings or bytes; the checks read
' them through MergeArrays(Array(), a, 1), which hands out an array of Variants from 1.
Option Explicit

Dim g, lib

Set g = CreateObject("Korvel10.Global")
Set lib = g.Qel

Function Items(a)
  Items = g.MergeArrays(Array(), a, 1)
End Function
Function A1(list)   ' an expected item array from 1, items separated by "|"
  A1 = g.MergeArrays(Array(), g.ListToStringArray(list, "|"), 1)
End Function
Function Strs(list)  ' a string array from 1, items separated by "|"
  Strs = g.ListToStringArray(list, "|")
End Function
Function NoItems()
  NoItems = Array()
End Function

Group "reader and writer"
Dim rows, r, got, items0
' text, delimiter, quote begin, quote end, items ("|"-separated; "-" none), written ("=": the text)
rows = Array( _
  Array("a b", " ", "", "", "a|b", "="), _
  Array("a  b", " ", "", "", "a||b", "="), _
  Array(" ", " ", "", "", "|", "="), _
  Array(" a", " ", "", "", "|a", "="), _
  Array("'a b' c", " ", "'", "'", "a b|c", "="), _
  Array("x'y z'", " ", "'", "'", "xy z", "'xy z'"), _
  Array("'a b", " ", "'", "'", "a b", "'a b'"), _
  Array("(a (b) c) d", " ", "(", ")", "a b c|d", "(a b c) d"), _
  Array(")a b", " ", "(", ")", "a|b", "a b"), _
  Array("<<a b>> c", " ", "<<", ">>", "a b|c", "="), _
  Array("a '' b", " ", "'", "'", "a||b", "="), _
  Array("a ''", " ", "'", "'", "a", "a"), _
  Array("C:\dir" & Chr(0) & "a.txt" & Chr(0) & "b.txt", Chr(0), "", "", "C:\dir|a.txt|b.txt", "="))
For Each r In rows
  got = g.ListToStringArray(r(0), r(1), r(2), r(3))
  Check "read " & r(0), Items(got), A1(r(4))
  Check "lower bound 1 for " & r(0), g.QelLBound(got), 1
  If r(5) = "=" Then
    Check "write " & r(0), g.StringArrayToList(got, r(1), r(2), r(3)), r(0)
  Else
    Check "write " & r(0), g.StringArrayToList(got, r(1), r(2), r(3)), r(5)
  End If
  Check "round trip " & r(0), Items(g.ListToStringArray(g.StringArrayToList(got, r(1), r(2), r(3)), r(1), r(2), r(3))), A1(r(4))
Next
got = g.ListToStringArray("")
Check "the empty text: an unallocated array", g.IsArrayEmpty(got), True
Check "its upper bound through QelUBound", g.QelUBound(got), -1
Check "written back: the empty string", g.StringArrayToList(got), ""
Check "defaults: one space, no quotes", Items(g.ListToStringArray("'a b'")), A1("'a|b'")
Check "Library form", Items(lib.ListToStringArray("p,q", ",")), A1("p|q")

Group "collections"
Dim c, c2
Set c = g.ListToCollection("a,,b", ",")
Check "ListToCollection count", c.Count, 3
Check "ListToCollection item 2", c(2), ""
Check "CollectionToList quotes the empty item", g.CollectionToList(c, ";", "[", "]"), "a;[];b"
Check "CollectionToList of Nothing", g.CollectionToList(Nothing), ""
Check "empty text gives an empty collection", g.ListToCollection("").Count, 0
Set c2 = g.ListToCollection("")
c2.Add "s"
c2.Add 1
On Error Resume Next
g.CollectionToList c2
CheckErr "a non-string item", qelErrBadCall, "Korvel10", Text("Bad property or method call", "Falscher Property- oder Methodenaufruf")
g.CollectionToList "a b"
CheckErr "a string instead of a collection", 13, Empty, Empty
g.StringArrayToList Array("a", "b")
CheckErr "an array of Variants", qelErrBadCall, "Korvel10", Empty
g.StringArrayToList "a b"
CheckErr "a string", qelErrBadCall, "Korvel10", Empty
g.StringArrayToList Null
CheckErr "Null", qelErrBadCall, "Korvel10", Empty
g.StringArrayToList g.CutArray(g.ListToStringArray("a b c"), 2, 2)
CheckErr "lower bound above 1", 9, Empty, Text("Subscript out of range", "Index außerhalb des gültigen Bereichs")
g.ListToStringArray "a b", ""
CheckErr "an empty delimiter for the reader", qelErrBadParam, "Korvel10", _
  Text("Bad parameter (e. g. a string of wrong length)", "Falscher Wert für einen Parameter (z. B. ein String mit falscher Länge)")
g.ListToCollection "a b", ""
CheckErr "an empty delimiter for ListToCollection", qelErrBadParam, "Korvel10", Empty
lib.ListToStringArray "a", ""
CheckErr "Library form of the same", qelErrBadParam, "Korvel10", Empty
On Error GoTo 0
Check "an empty delimiter for the writer joins and quotes", _
  g.StringArrayToList(g.ListToStringArray("a b"), "", "<", ">"), "<a><b>"
Check "elements below index 1 are not written", _
  g.StringArrayToList(g.TransformArray(g.ListToStringArray("x a b"), 0)), "a b"

Group "the writer's forms"
Dim lq, w
' Script arrays (Array, Split) hold Variants, which the writer refuses: Strs makes a string array.
Check "a join: items holding the delimiter unquoted", g.StringArrayToList(Strs("a b|c")), "a b c"
Check "a join with one quote string", g.StringArrayToList(Strs("a b|c"), " ", "("), "(a b c"
Check "a delimiter that overlaps itself", g.StringArrayToList(Strs("xa|y"), "aa"), "xaaay"
Check "the same, quoted so that it reads back", g.StringArrayToList(Strs("xa|y"), "aa", "'", "'"), "'xa'aay"
Check "quote strings that hold the delimiter", g.StringArrayToList(Strs("a b|c"), " ", "< ", " >"), "< a b > c"
Check "an empty last item after quote strings is bare", g.CollectionToList(g.ListToCollection("a;", ";"), ";", "[", "]"), "a;"
Check "a quote string inside an item is written as it is", g.StringArrayToList(Strs("it's|x"), " ", "'", "'"), "it's x"
Check "and read back changed", Items(g.ListToStringArray("it's x", " ", "'", "'")), A1("its x")
Set lq = CreateObject("Korvel10.List")
lq.QuoteBegin = """"
lq.QuoteEnd = """"
lq.AddItem "a"
lq.AddItem ""
w = lq.ListString
Check "a List with quotes writes a, empty", w, "a "
lq.ListString = w
Check "and reads it back: Count", lq.Count, 2
Check "and reads it back: the items", lq.Item(1) & "|" & lq.Item(2), "a|"

Group "List"
Dim l, it, s
Set l = CreateObject("Korvel10.List")
Check "new: Count", l.Count, 0
Check "new: Delimiter", l.Delimiter, " "
Check "new: QuoteBegin", l.QuoteBegin, ""
Check "new: QuoteEnd", l.QuoteEnd, ""
Check "new: ListString", l.ListString, ""
l.AddItem "a"
l.AddItem "b"
l.AddItem "first", 1
l.AddItem "last", 4
Check "AddItem positions", l.ListString, "first a b last"
On Error Resume Next
l.AddItem "x", 6
CheckErr "AddItem above Count + 1", qelErrBadCall, "Korvel10.List", Text("Bad property or method call", "Falscher Property- oder Methodenaufruf")
l.AddItem "x", 0
CheckErr "AddItem 0", qelErrBadCall, "Korvel10.List", Empty
l.AddItem "x", "abc"
CheckErr "AddItem with a non-numeric index", 13, Empty, Empty
l.RemoveItem 5
CheckErr "RemoveItem above Count", qelErrBadCall, "Korvel10.List", Empty
it = l.Item(0)
CheckErr "Item 0", qelErrIndexOutOfRange, "Korvel10.List", Text("Index out of range", "Index außerhalb des gültigen Bereichs")
l.Item(-1) = "x"
CheckErr "Item let below 1", qelErrIndexOutOfRange, "Korvel10.List", Empty
On Error GoTo 0
Check "unchanged by refused calls", l.ListString, "first a b last"
l.RemoveItem 1
l.RemoveItem
Check "RemoveItem 1 and the last", l.ListString, "a b"
l.Item(5) = "e"
Check "Item let above Count lengthens", l.Count, 5
Check "the new positions are empty", l.Item(3) & "|" & l.Item(4) & "|" & l.Item(5), "||e"
Check "ListString quotes nothing without quote strings", l.ListString, "a b   e"
l.QuoteBegin = """"
l.QuoteEnd = """"
Check "ListString with quotes", l.ListString, "a b """" """" e"
s = ""
For Each it In l
  s = s & "[" & it & "]"
Next
Check "For Each yields the items", s, "[a][b][][][e]"
l.ListString = """C:\Program Files\x.exe"" /q"
Check "ListString let", l.Count, 2
Check "ListString let item 1", l.Item(1), "C:\Program Files\x.exe"
On Error Resume Next
l.Delimiter = """"
CheckErr "Delimiter equal to a quote", qelErrBadPropValue, "Korvel10.List", _
  Text("Bad Value assigned to property (e. g. a string of wrong length)", "Versuch, einem Property einen falschen Wert zuzuweisen (z. B. einen String mit falscher Länge)")
l.Delimiter = ""
CheckErr "empty Delimiter", qelErrBadPropValue, "Korvel10.List", Empty
l.QuoteBegin = " "
CheckErr "QuoteBegin equal to the delimiter", qelErrBadPropValue, "Korvel10.List", Empty
On Error GoTo 0
Check "Delimiter kept", l.Delimiter, " "
l.QuoteBegin = ""
Check "an empty QuoteBegin is accepted", l.QuoteBegin, ""

Dim copy1, copy2
Set copy1 = l.Items
Set copy2 = l.Items
Check "Items is a new collection each time", copy1 Is copy2, False
copy1.Add "more"
Check "changing the copy leaves the list", l.Count, 2
Set l.Items = copy1
Check "Items set copies the collection", l.Count, 3
Check "Items set item 3", l.Item(3), "more"
copy1.Add 42
On Error Resume Next
Set l.Items = copy1
CheckErr "Items set with a number item", qelErrBadPropValue, "Korvel10.List", Empty
On Error GoTo 0
Check "list unchanged after the refused set", l.Count, 3
Set l.Items = Nothing
Check "Items set Nothing empties", l.Count, 0
On Error Resume Next
l.RemoveItem
CheckErr "RemoveItem on an empty list", 9, Empty, Text("Subscript out of range", "Index außerhalb des gültigen Bereichs")
On Error GoTo 0
l.ListString = "x y z"
l.Clear
Check "Clear keeps the format", l.Count & l.Delimiter & l.QuoteEnd, "0 """

Group "CommandLine"
Dim cl
Set cl = g.CommandLine
Check "same object every time", cl Is g.CommandLine, True
Check "same object on the library", cl Is lib.CommandLine, True
Check "starts empty", cl.Count, 0
Check "quotes", cl.QuoteBegin & cl.QuoteEnd, """"""
Check "delimiter", cl.Delimiter, " "
cl.ListString = "prog ""a b"""
Check "seen by every client", CreateObject("Korvel10.Global").CommandLine.Item(2), "a b"
cl.Clear

Done
