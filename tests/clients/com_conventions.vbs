'#include "lib/harness.vbs"
' What a script sees of the automation conventions: a required argument left out is the wrong
' number of arguments (450), one skipped in place is not optional (449), and an object without
' a default member has no value (438). Calling it, l(2), is checked in com_conventions.js: this
' platform's VBScript drops the failure of a call on an object variable with arguments (it
' gets DISP_E_MEMBERNOTFOUND and goes on with Empty).
Option Explicit

Dim l, c, x
Set l = CreateObject("Korvel10.List")
l.AddItem "a"
Set c = CreateObject("Korvel10.Collection")
c.Add 1

On Error Resume Next
Group "a required argument left out"
x = l.Item()
CheckErr "List.Item()", 450, Empty, Empty
l.AddItem
CheckErr "List.AddItem", 450, Empty, Empty
x = c.Item
CheckErr "Collection.Item", 450, Empty, Empty
x = CreateObject("Korvel10.Global").Compute()
CheckErr "Global.Compute()", 450, Empty, Empty

Group "a required argument skipped in place"
l.AddItem , 2
CheckErr "List.AddItem , 2", 449, Empty, Empty
Check "nothing was added", l.Count, 1

Group "an object without a default member"
x = l
CheckErr "x = l", 438, Empty, Empty
Check "what it holds is unchanged", l.Item(1), "a"
On Error GoTo 0

Done
