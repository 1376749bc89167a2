'#include "lib/harness.vbs"
'#include "lib/korvel10.vbs"
' Keyboard, mouse pointer, message sounds and counter as script clients see them. Every setting
' the script changes is put back: the keyboard delay and preference, the cursor position.
Option Explicit

Dim g, lib, kb, savedDelay, savedPref, mp, mp2, start, c, r

Set g = CreateObject("Korvel10.Global")
Set lib = g.Qel

Group "Keyboard"
Set kb = g.Keyboard
Check "one shared object", lib.Keyboard Is kb, True
Check "Parent is the library", kb.Parent Is lib, True
Check "Notify is True by default", kb.Notify, True
Check "SaveChanges is True by default", kb.SaveChanges, True
Check "key getters are Booleans", TypeName(kb.Shift), "Boolean"
Check "KeyOn of Caps Lock equals CapsLock", kb.KeyOn(20), kb.CapsLock
Check "KeyDown of Shift equals Shift", kb.KeyDown(16), kb.Shift
Check "an unknown code reads as up", kb.KeyDown(1000), False
Check "an unknown code reads as off", kb.KeyOn(-1), False
On Error Resume Next
Dim made
Set made = CreateObject("Korvel10.Keyboard")
CheckErr "Keyboard cannot be created", 429, Empty, Empty
On Error GoTo 0

Group "keyboard settings"
savedDelay = kb.Delay
savedPref = kb.Preference
Check "Delay is a number from 0 to 3", savedDelay >= 0 And savedDelay <= 3, True
Check "Preference is True or False", savedPref = True Or savedPref = False, True
kb.Notify = False
kb.SaveChanges = False
kb.Delay = 2
Check "Delay let 2", kb.Delay, 2
kb.Delay = 0
Check "Delay let 0", kb.Delay, 0
kb.Preference = True
Check "Preference let True", kb.Preference, True
kb.Preference = 5
Check "any true value sets the flag", kb.Preference, True
kb.Preference = False
Check "Preference let False", kb.Preference, False
On Error Resume Next
kb.Delay = 4
CheckErr "Delay 4 is refused", qelErrBadCall, "Korvel10.Keyboard", _
  Text("Bad property or method call", "Falscher Property- oder Methodenaufruf")
kb.Delay = -1
CheckErr "Delay -1 is refused", qelErrBadCall, "Korvel10.Keyboard", Empty
kb.Delay = "x"
CheckErr "Delay that is no number", 13, Empty, Empty
On Error GoTo 0
Check "a refused Delay changes nothing", kb.Delay, 0
' Back to the user's values, stored in the profile as they were.
kb.SaveChanges = True
kb.Delay = savedDelay
kb.Preference = savedPref
kb.Notify = True
Check "Delay restored", kb.Delay, savedDelay
Check "Preference restored", kb.Preference, savedPref

Group "MousePointer"
Set mp = CreateObject("Korvel10.MousePointer")
start = Array(mp.PosX, mp.PosY)
Check "a new pointer has no pending change", mp.Changed, False
Check "PosX is a Long", TypeName(mp.PosX), "Long"
Check "QelMousePointer gives a new object on every call", g.QelMousePointer Is g.QelMousePointer, False
Check "the Library form too", lib.QelMousePointer Is lib.QelMousePointer, False
mp.SetPos 40, 50
Set mp2 = g.QelMousePointer
Check "SetPos moves the cursor", Array(mp2.PosX, mp2.PosY), Array(40, 50)
mp.PosX = 100
Check "PosX let leaves a pending change", mp.Changed, True
mp2.GetPos
Check "the cursor waits for SetPos", mp2.PosX, 40
mp.SetPos
Check "SetPos applies the pending change", mp.Changed, False
mp2.GetPos
Check "moved to the assigned x and the stored y", Array(mp2.PosX, mp2.PosY), Array(100, 50)
mp.SetPos 10.5, 11.5
Check "coordinates are rounded half to even", Array(mp.PosX, mp.PosY), Array(10, 12)
mp.SetPos , 30
Check "an omitted x keeps the stored one", Array(mp.PosX, mp.PosY), Array(10, 30)
mp.SetPos "60"
Check "an omitted y keeps the stored one", Array(mp.PosX, mp.PosY), Array(60, 30)
On Error Resume Next
mp.SetPos "abc", 1
CheckErr "a coordinate that is no number", qelErrBadParam, "Korvel10.MousePointer", _
  Text("Bad parameter (e. g. a string of wrong length)", Empty)
mp.SetPos 1, 1E+20
CheckErr "a coordinate out of range", qelErrBadParam, "Korvel10.MousePointer", Empty
On Error GoTo 0
Check "a refused SetPos changes nothing", Array(mp.PosX, mp.PosY), Array(60, 30)
mp.PosY = 70
Set mp = Nothing
mp2.GetPos
Check "the end of the pointer applies its pending change", Array(mp2.PosX, mp2.PosY), Array(60, 70)
Set mp = g.QelMousePointer
mp.PosX = 5
mp.Changed = False
Set mp = Nothing
mp2.GetPos
Check "Changed = False discards it", Array(mp2.PosX, mp2.PosY), Array(60, 70)
mp2.SetPos start(0), start(1)
mp2.GetPos
Check "cursor restored", Array(mp2.PosX, mp2.PosY), start
Set mp2 = Nothing

Group "MessageBeep"
On Error Resume Next
g.MessageBeep 0
CheckNoErr "the default sound"
lib.MessageBeep -1
CheckNoErr "the speaker beep"
g.MessageBeep 48
CheckNoErr "the exclamation sound"
g.MessageBeep "x"
CheckErr "a type that is no number", 13, Empty, Empty
On Error GoTo 0

Group "Counter"
Set c = CreateObject("Korvel10.Counter")
Check "starts at 0", c.Value, 0
c.Increment
Check "Increment adds 1", c.Value, 1
Check "Value is the default member", c + 0, 1
c.Increment 9
c.Decrement
Check "Increment and Decrement by a given amount", c.Value, 9
c.Decrement 14
Check "below zero", c.Value, -5
c.Value = 2147483647
On Error Resume Next
c.Increment
CheckErr "Increment beyond the range", 6, Empty, Text("Overflow", "Überlauf")
On Error GoTo 0
Check "an overflow changes nothing", c.Value, 2147483647
c.Value = -2147483647
On Error Resume Next
c.Decrement 2
CheckErr "Decrement beyond the range", 6, Empty, Empty
c.Increment "x"
CheckErr "an amount that is no number", 13, Empty, Empty
On Error GoTo 0
Check "Value is a Long", TypeName(c.Value), "Long"

Set kb = Nothing
Set lib = Nothing
Set g = Nothing
Done
