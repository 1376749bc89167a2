'#include "lib/harness.vbs"
'#include "lib/korvel10.vbs"
' Debug output routed to objects of the script's own classes, by all three call types.
Option Explicit

Const qelDPOCallTypeGetLet = 0, qelDPOCallTypeLet = 1, qelDPOCallTypeMethod = 2

' An output with a property to append to, a property to assign and a method to call.
Class Pane
  Public Log
  Private mLast
  Public Lines
  Public Fails
  Public Property Get Last()
    Last = mLast
  End Property
  Public Property Let Last(v)
    mLast = v
  End Property
  Public Sub Print(t)
    If Fails Then Err.Raise 1234, "Pane", "pane is closed"
    Lines = Lines & "[" & t & "]"
  End Sub
  Private Sub Class_Initialize()
    Log = ""
    Lines = ""
    Fails = False
  End Sub
End Class

' Prints again from inside its own output call.
Class Echoer
  Public Lines
  Public Sub Print(t)
    Lines = Lines & "[" & t & "]"
    If Left(t, 5) = "outer" Then g.DebugPrint "inner"
  End Sub
End Class

Function Show(s)
  Show = Replace(s, vbCrLf, "|")
End Function

Dim g, outs, a, b, o, oa, ob, e

Set g = CreateObject("Korvel10.Global")
Set outs = g.DebugPrintOuts
Check "DebugPrintOuts is the same object", outs Is g.Qel.DebugPrintOuts, True
Check "its Parent is the library", outs.Parent Is g.Qel, True
Check "Enabled at first", outs.Enabled, True

Group "get/let output"
Set a = New Pane
Set oa = outs.Add(a, "Log", qelDPOCallTypeGetLet)
g.DebugPrint "+ A"
g.DebugPrint "B"
g.DebugPrint "- C"
Check "markers and indentation", Show(a.Log), "+ A|  B|- C|"
Check "LinkedObject is the default member", oa Is outs(1), True
Check "LinkedObject", outs(1).LinkedObject Is a, True
Check "LinkedCall", oa.LinkedCall, "Log"
Check "LinkedCallType", oa.LinkedCallType, qelDPOCallTypeGetLet
Check "Parent", oa.Parent Is outs, True

Group "let output"
Set b = New Pane
b.Last = "old"
Set ob = outs.Add(b, "Last", qelDPOCallTypeLet)
Check "Add empties the property", b.Last, ""
g.DebugPrint "+ x", True
Check "the line without its end", b.Last, "+ x"
g.DebugPrint "y"
Check "the continued line", Show(b.Last), "y|"
g.DebugPrint "z"
Check "the level rose", Show(b.Last), "  z|"
g.DebugPrint "~ note"
Check "tilde", Show(b.Last), "~ note|"
g.DebugPrint "--"
Check "minus minus", Show(b.Last), "--|"
g.DebugPrint "- "
g.DebugPrint "- "
Check "not below 0", Show(b.Last), "- |"
g.DebugPrint "++ start"
g.DebugPrint "w"
Check "plus plus raises 0 to 1", Show(b.Last), "  w|"
g.Qel.DebugPrint
Check "the Library form with no text", Show(b.Last), "  |"
outs.Remove b
Check "Remove by object", outs.Count, 1

Group "method output"
Set o = New Pane
outs.Add o, "Print", qelDPOCallTypeMethod
Check "the test call happened once", o.Lines, "[]"
outs.Enabled = False
g.DebugPrint "+ hidden"
Check "nothing while disabled", o.Lines, "[]"
outs.Enabled = True
g.DebugPrint "shown"
Check "the level rose while disabled", o.Lines, "[][    shown" & vbCrLf & "]"
g.DebugPrint "- "
g.DebugPrint "- "
o.Lines = ""
g.DebugPrint "ä€Ж"
Check "through the ANSI code page", o.Lines, "[ä€?" & vbCrLf & "]"

Group "failing output"
o.Fails = True
Dim c
Set c = New Pane
outs.Add c, "Print", qelDPOCallTypeMethod
c.Lines = ""
a.Log = ""
On Error Resume Next
g.DebugPrint "+ up", True
e = Err.Number
' This platform's script engine hands an external caller only the number of an error raised
' in a class method, not its source and description.
CheckErr "the output's own error reaches the caller", 1234, Empty, Empty
On Error GoTo 0
Check "the outputs before it got the line", a.Log, "+ up"
Check "the output after it got nothing", c.Lines, ""
o.Fails = False
a.Log = ""
g.DebugPrint "same level"
Check "no level rise and no line-end flag", Show(a.Log), "same level|"
Check "the failing output stays", outs.Count, 3
outs.Clear
Check "Clear", outs.Count, 0

Group "nested"
Dim ec
Set ec = New Echoer
ec.Lines = ""
outs.Add ec, "Print", qelDPOCallTypeMethod
ec.Lines = ""
g.DebugPrint "outer +"
Check "the nested call is sent inside the outer one", Show(ec.Lines), "[outer +|][inner|]"
outs.Clear

Group "refusals"
On Error Resume Next
outs.Add a, "NoSuchMember", qelDPOCallTypeMethod
CheckErr "a member the object lacks", qelErrBadCall, "Korvel10.DebugPrintOuts", Text("Bad property or method call", "Falscher Property- oder Methodenaufruf")
outs.Add a, "Print", 3
CheckErr "call type 3", qelErrUnexpected, "Korvel10.DebugPrintOuts", Text("Unexpected internal error", "Unerwarteter interner Fehler")
outs.Add Nothing, "Print", qelDPOCallTypeMethod
CheckErr "Nothing", qelErrBadCall, "Korvel10.DebugPrintOuts", Empty
Check "nothing was added", outs.Count, 0
Set oa = outs.Add(a, "Log", qelDPOCallTypeGetLet)
Set o = outs.Item("1")
CheckErr "Item with a string", qelErrBadParam, "Korvel10.DebugPrintOuts", Empty
Set o = outs.Item(1.5)
CheckErr "Item with a double", qelErrBadParam, "Korvel10.DebugPrintOuts", Empty
Set o = outs.Item(b)
CheckErr "Item with an object no output is linked to", qelErrItemNotExistant, "Korvel10.DebugPrintOuts", Empty
Set o = outs.Item(2)
CheckErr "Item position 2", 9, Empty, Empty
Check "Item with the linked object", outs.Item(a) Is oa, True
oa.Delete
Check "Delete", outs.Count, 0
e = oa.LinkedCall
CheckErr "LinkedCall after Delete", qelErrAwaitTerm, "Korvel10.DebugPrintOut", Empty
oa.Delete
CheckNoErr "a second Delete"
On Error GoTo 0

Done
