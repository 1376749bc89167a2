'#include "lib/harness.vbs"
'#include "lib/korvel10.vbs"
' Variable sets and variables through a real client: names, positions, Item and Remove by
' index type, Explicit, Delete, For Each, the library's VarSets collection. Failing Items are
' called by name: this platform's script engine loses the error of a failing default member
' in a Set statement (Collection does the same).
Option Explicit

Dim g, sets, s, s2, s3, v, w, x, e, item, seen, n, name5

Const errAwaitTerm = -2147220480, errBadParam = -2147220479, errBadPropValue = -2147220478
Const errItemNotExistant = -2147220476, errItemAlreadyExists = -2147220475
Const errBadCallContext = -2147220470, errBadCall = -2147220466

Set g = CreateObject("Korvel10.Global")
Set sets = g.VarSets

Group "VarSets"
Check "the same collection on every call", g.VarSets Is sets, True
Check "Global.VarSets is Qel.VarSets", g.Qel.VarSets Is sets, True
Check "its parent is the library", sets.Parent Is g.Qel, True
n = sets.Count
Set s = sets.Add
Set s2 = sets.Add
Check "unnamed sets may coexist", sets.Count, n + 2
On Error Resume Next
name5 = s.Name
CheckErr "an unnamed set has no name", errBadCallContext, "Korvel10.VarSet", _
  Text("Procedural call in bad context", "Funktionsaufruf in falschem Kontext")
Set x = sets.Item("")
CheckErr "and is not found by name", errItemNotExistant, "Korvel10.VarSets", _
  Text("Item doesn't exist in collection", "Item ist in der collection nicht vorhanden")
On Error GoTo 0
Check "it is found by position", sets(n + 1) Is s, True
name5 = 5
Set s3 = sets.Add(name5)
Check "a number names the set by its text", s3.Name, "5"
Check "the caller's argument is not written", VarType(name5), vbInteger
Check "found by that name", sets("5") Is s3, True
On Error Resume Next
Set x = sets.Add("5")
CheckErr "a second set of that name", errItemAlreadyExists, "Korvel10.VarSets", _
  Text("Item already exists in collection", "Item ist in der collection bereits vorhanden")
Check "leaves no set behind", sets.Count, n + 3
Set x = sets.Add(Null)
CheckErr "Null is no name", errBadParam, "Korvel10.VarSets", Empty
Check "and adds nothing", sets.Count, n + 3
s3.Name = "5"
CheckErr "a set's own current name", errItemAlreadyExists, "Korvel10.VarSet", Empty
Set x = sets.Item(CDbl(1))
CheckErr "Item with a double", errBadParam, "Korvel10.VarSets", Empty
Set x = sets.Item(CByte(1))
CheckErr "Item with a byte", errBadParam, "Korvel10.VarSets", Empty
Set x = sets.Item(0)
CheckErr "Item with position 0", 9, Empty, Empty
sets.Remove "nope"
CheckErr "Remove of a missing name", errItemNotExistant, "Korvel10.VarSets", Empty
On Error GoTo 0
s.Name = "Aa"
Check "names are case-sensitive", sets("Aa") Is s, True
s2.Name = "aa"
Check "a name differing in case only is another name", sets("aa") Is s2, True
s.Name = "renamed"
Check "renaming keeps the position", sets(n + 1) Is s, True
seen = 0
For Each item In sets
  If item Is s Or item Is s2 Or item Is s3 Then seen = seen + 1
Next
Check "For Each visits the sets", seen, 3

Group "VarSet"
Set v = s.Add("x")
Check "a new variable is 0", v.Value, 0
Check "its parent is the set", v.Parent Is s, True
Check "the set's parent is the collection", s.Parent Is sets, True
Set w = s.Add("X")
Check "upper and lower case are two variables", s.Count, 2
On Error Resume Next
Set x = s.Add("x")
CheckErr "a second variable of that name", errItemAlreadyExists, "Korvel10.VarSet", Empty
Set x = s.Add("xy")
CheckErr "a two-character name", errBadCall, "Korvel10.VarSet", _
  Text("Bad property or method call", "Falscher Property- oder Methodenaufruf")
Set x = s.Add("")
CheckErr "the empty name", errBadCall, "Korvel10.VarSet", Empty
Check "leave no variable behind", s.Count, 2
v.Name = "ab"
CheckErr "Variable.Name of two characters", errBadPropValue, "Korvel10.Variable", Empty
Check "keeps the old name", v.Name, "x"
v.Name = "x"
CheckErr "a variable's own current name", errItemAlreadyExists, "Korvel10.Variable", Empty
Set v.Expression = Nothing
CheckErr "Expression set to Nothing", errBadPropValue, "Korvel10.Variable", Empty
Set x = s.Item(2.0)
CheckErr "Item with a double", errBadParam, "Korvel10.VarSet", Empty
Set x = s.Item(0)
CheckErr "Item with position 0", 9, Empty, Empty
On Error GoTo 0
Check "Item with the integer 2", s(2) Is w, True
Check "Item by name", s("x") Is v, True
Set x = s.Item("q")
Check "a set that is not explicit adds a missing name", s.Count, 3
Check "with the value 0", x.Value, 0
Check "Explicit is false at first", s.Explicit, False
s.Explicit = True
On Error Resume Next
Set x = s.Item("r")
CheckErr "an explicit set refuses a missing name", errItemNotExistant, "Korvel10.VarSet", Empty
Check "and adds nothing", s.Count, 3
s.Explicit = False
Set x = s.Item("rr")
CheckErr "a missing name of two characters follows the rules of Add", errBadCall, "Korvel10.VarSet", Empty
Check "and adds nothing either", s.Count, 3
s.Explicit = True
s.Remove "r"
CheckErr "Remove of a missing name", errItemNotExistant, "Korvel10.VarSet", Empty
s.Explicit = False
s.Remove "r"
CheckErr "whatever Explicit is", errItemNotExistant, "Korvel10.VarSet", Empty
On Error GoTo 0
v.Name = "y"
Check "renaming a variable keeps its position", s(1) Is v, True
v.Name = "x"
seen = ""
For Each item In s
  seen = seen & item.Name
Next
Check "For Each visits the variables in position order", seen, "xXq"

Group "values"
v.Value = 3
w.Expression.EString = "2x"
Check "a term over another variable", w.Value, 6
v.Value = 4
Check "follows it", w.Value, 8
v.Value = 2.5
Check "Value let and get", v.Value, 2.5
Check "the default member is Value", v + 0, 2.5
Set e = CreateObject("Korvel10.Expression")
e.EString = "x+1"
Set w.Expression = e
Check "Expression set shares the object", w.Expression Is e, True
Check "and binds it to the set", e.VarSet Is s, True
Check "the value follows", w.Value, 3.5
e.EString = "t*2"
Check "a term that names a new variable", w.Value, 0
Check "adds it to the set", s("t").Value, 0

Group "Delete and Remove"
n = s.Count
s.Remove 1
Check "Remove by position", s.Count, n - 1
Check "the items behind move up", s(1) Is w, True
On Error Resume Next
x = v.Value
CheckErr "a removed variable refuses every member", errAwaitTerm, "Korvel10.Variable", _
  "Description for err #-2147220480 not found"
v.Name = "k"
CheckErr "Name let too", errAwaitTerm, "Korvel10.Variable", Empty
On Error GoTo 0
w.Delete
Check "Delete removes the variable", s.Count, n - 2
s.Clear
Check "Clear deletes every variable", s.Count, 0
n = sets.Count
s2.Delete
Check "a deleted set leaves the collection", sets.Count, n - 1
On Error Resume Next
x = s2.Count
CheckErr "and refuses every member", errAwaitTerm, "Korvel10.VarSet", Empty
s2.Delete
CheckErr "Delete included", errAwaitTerm, "Korvel10.VarSet", Empty
On Error GoTo 0
sets.Remove "5"
Check "Remove by name deletes the set", sets.Count, n - 2
sets.Clear
Check "Clear deletes every set", sets.Count, 0
On Error Resume Next
x = s.Count
CheckErr "a cleared set refuses every member", errAwaitTerm, "Korvel10.VarSet", Empty
On Error GoTo 0

Group "library"
Set s = sets.Add("kept")
Set g = Nothing
Set g = CreateObject("Korvel10.Global")
Check "the library with its sets survives its last Global", g.VarSets("kept") Is s, True
s.Delete
Done
