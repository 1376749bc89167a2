' Delimited lists: how the writer writes items and what reading its text gives back.
Option Explicit
Dim g, l

Set g = CreateObject("Korvel10.Global")

' The items of a list text, each in brackets.
Function Shown(text, d, qb, qe)
    Dim item, s
    For Each item In g.ListToCollection(text, d, qb, qe)
        s = s & "[" & item & "]"
    Next
    Shown = s
End Function

' Writes the items ("|"-separated) and reads the text back with the same strings.
Sub Trip(items, d, qb, qe)
    Dim text
    text = g.StringArrayToList(g.ListToStringArray(items, "|"), d, qb, qe)
    WScript.Echo "<" & text & "> reads " & Shown(text, d, qb, qe)
End Sub

Trip "a b|c", " ", "'", "'"      ' an item holding the delimiter is quoted
Trip "a b|c", " ", "", ""        ' without quote strings: a join
Trip "a||b", ";", """", """"     ' an empty item between two is quoted
Trip "a|", ";", """", """"       ' an empty last item is bare
Trip "|", ";", """", """"
Trip "it's|x", " ", "'", "'"     ' a quote string inside an item: written as it is
Trip "xa|y", "aa", "'", "'"      ' "xa" and the delimiter would read "x", "a..."
Trip "xa|y", "aa", "", ""        ' nothing to enclose it in
Trip "a b|c", " ", "(", ""       ' one quote string: the quoted stretch never closes

Set l = CreateObject("Korvel10.List")
l.QuoteBegin = """"
l.QuoteEnd = """"
l.AddItem ""                     ' the only item empty: no text gives it back
WScript.Echo "<" & l.ListString & "> reads " & Shown(l.ListString, " ", """", """") & "(no item)"
l.ListString = "one ""two three"" "
WScript.Echo l.Count & " items; ListString <" & l.ListString & ">"
l.ListString = l.ListString
WScript.Echo l.Count & " items after setting ListString to itself"
