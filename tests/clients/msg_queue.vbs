'#include "lib/harness.vbs"
'#include "lib/korvel10.vbs"
' Message queues as script clients see them: posting indexes, lookups, removal, snapshots,
' filters with their type-name rules, and the errors.
Option Explicit

Function Indexes(q)
  Dim s, m
  s = ""
  For Each m In q
    If s <> "" Then s = s & " "
    s = s & m.Index
  Next
  Indexes = s
End Function

Dim q, g, m, m2, obj, r, p, i

Group "posting"
Set q = CreateObject("Korvel10.Messages")
Check "a new queue's LastIndex", q.LastIndex, -1
Check "a new queue's Count", q.Count, 0
q.Add "first"
Check "first posting index", q.LastIndex, 0
Check "Count after one", q.Count, 1
q.Add "second"
q.Add "third"
q.Remove 1
Check "Count after removing the second", q.Count, 2
Check "positions hold 0 and 2", Indexes(q), "0 2"
Check "position 2", q.Item(2, False).Index, 2
Check "LastIndex stays", q.LastIndex, 2
q.Add "fourth"
Check "next posting index", q.LastIndex, 3
Check "Item by posting index (default member)", q(0).Message, "first"
Check "Exists", q.Exists(2), True
Check "Exists of a removed one", q.Exists(1), False
Check "First", q.First.Index, 0
Check "Last", q.Last.Message, "fourth"

Group "errors"
On Error Resume Next
Set m = q.Item(0, False)
CheckErr "Item position 0", qelErrBadCall, "Korvel10.Messages", Text("Bad property or method call", "Falscher Property- oder Methodenaufruf")
Set m = q.Item(1)
CheckErr "Item of a removed posting index", qelErrBadCall, "Korvel10.Messages", Empty
q.Remove 1
CheckErr "Remove of a removed posting index", 5, Empty, Text("Invalid procedure call or argument", "Unzulässiger Prozeduraufruf oder ungültiges Argument")
q.Remove 0, False
CheckErr "Remove position 0", 9, Empty, Text("Subscript out of range", "Index außerhalb des gültigen Bereichs")
q.Remove 4, False
CheckErr "Remove a position above Count", qelErrBadCall, "Korvel10.Messages", Empty
q.Add ""
CheckErr "Add of the empty string", qelErrBadCall, "Korvel10.Messages", Empty
q.Add Null
CheckErr "Add of Null", qelErrBadCall, "Korvel10.Messages", Empty
q.Add Empty
CheckErr "Add of Empty", qelErrBadCall, "Korvel10.Messages", Empty
q.Add "x", , , 5
CheckErr "Add with non-array Params", qelErrBadCall, "Korvel10.Messages", Empty
Set r = q.GetMessages()
CheckErr "GetMessages without criterion", qelErrBadCall, "Korvel10.Messages", Empty
Set r = CreateObject("Korvel10.Messages")
Set m = r.First
CheckErr "First of an empty queue", qelErrBadCallContext, "Korvel10.Messages", Text("Procedural call in bad context", "Funktionsaufruf in falschem Kontext")
r.Remove 0
CheckErr "Remove on an empty queue", qelErrBadCall, "Korvel10.Messages", Empty
On Error GoTo 0
Check "refused calls leave the queue", Indexes(q), "0 2 3"
Check "refused posts take no index", q.LastIndex, 3

Group "records"
Set obj = CreateObject("Korvel10.Collection")
q.Add "change", obj, "7", Array(1, "a")
Set m = q.Last
Check "Message", m.Message, "change"
Check "Source is the same object", m.Source Is obj, True
Check "Destination", m.Destination, "7"
Check "Parameters", m.Parameters, Array(1, "a")
Check "Parent", m.Parent Is q, True
CheckNear "Time is now", CDbl(m.Time), CDbl(Now), 2 / 86400
Check "Source not given is Null", IsNull(q(0).Source), True
Check "Destination not given is Null", IsNull(q(0).Destination), True
p = q(0).Parameters
Check "Parameters not given: bounds 0 To -1", LBound(p) & " " & UBound(p), "0 -1"
Check "its type", TypeName(p), "Variant()"

Group "snapshots"
Set m = q(2)
Set m2 = q(2)
Check "not deleted", m.Deleted, False
q.Remove 2
Check "deleted after Remove", m.Deleted, True
Check "Index stays", m.Index, 2
On Error Resume Next
i = m.Message
CheckErr "Message of a deleted message", qelErrAwaitTerm, "Korvel10.Message", "Description for err #-2147220480 not found"
i = m.Time
CheckErr "Time of a deleted message", qelErrAwaitTerm, "Korvel10.Message", Empty
m.Delete
CheckErr "Delete of a deleted message", qelErrAwaitTerm, "Korvel10.Message", Empty
On Error GoTo 0
Set m = q(3)
m.Delete
Check "Delete removes the record", q.Exists(3), False
Check "Deleted afterwards", m.Deleted, True
On Error Resume Next
m.Delete
CheckErr "a message is deleted once", qelErrAwaitTerm, "Korvel10.Message", Empty
On Error GoTo 0

Group "filters"
Set q = CreateObject("Korvel10.Messages")
q.Add "change", obj, "7"          ' 0
q.Add "change", obj, "8"          ' 1
q.Add 1                           ' 2 (Integer)
q.Add CLng(1)                     ' 3 (Long)
q.Add "change", , "7", Array(1, "a")  ' 4
q.Add "other", Nothing
Check "Message string", Indexes(q.Messages("change")), "0 1 4"
Check "Long 1 does not match Integer 1", Indexes(q.Messages(CLng(1))), "3"
Check "Integer 1", Indexes(q.Messages(1)), "2"
Check "the string ""1"" matches no number", Indexes(q.Messages("1")), ""
Check "Source Null matches a message posted without source", Indexes(q.Messages(, Null)), "2 3 4"
Check "Source object", Indexes(q.Messages(, obj)), "0 1"
Check "Source Nothing", Indexes(q.Messages(, Nothing)), "5"
Check "Destination and message", Indexes(q.Messages("change", , "7")), "0 4"
Check "Params", Indexes(q.Messages(, , , Array(CLng(1), "a"))), "4"
Check "Params empty array", Indexes(q.Messages(, , , Array())), "0 1 2 3 5"
Check "Time", q.Messages(, , , , q(3).Time).Exists(3), True
Check "Messages leaves the queue", q.Count, 6
Set r = q.GetMessages(, , "7")
Check "GetMessages moves the matches", Indexes(r), "0 4"
Check "Count drops by their number", q.Count, 4
Check "both report the same LastIndex", r.LastIndex & " " & q.LastIndex, "5 5"
r.Add "continued"
Check "the new queue continues the numbering", r.LastIndex, 6
Check "moved messages keep their source", r(0).Source Is obj, True

Group "shared queue"
Set g = CreateObject("Korvel10.Global")
Check "GlobalMessages is the same object", g.GlobalMessages Is g.Qel.GlobalMessages, True
g.GlobalMessages.Add "hello"
Check "it is a queue", g.GlobalMessages.Count, 1

Done
