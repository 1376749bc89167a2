' check: timeout=8 status=124
' ShowAbout returns only when the user closes the box with OK: the last line comes after that.
' about_blocks.out holds what it prints while the box is open; the check line above ends the
' example after 8 seconds (exit status 124), as nobody clicks OK there.
Option Explicit
Dim g
Set g = CreateObject("Korvel10.Global")
WScript.Echo "showing the about box"
g.ShowAbout "About the guide", Nothing, "Korvel10", "a line", "another line"
WScript.Echo "the about box was closed"
