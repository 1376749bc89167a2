' check: plain=1 status=0
' Run in this platform's script host (cscript //nologo engine_plain.vbs), a script that fails
' stops without a word and with exit status 0: the second line is never printed.
Option Explicit
Dim g
Set g = CreateObject("Korvel10.Global")
WScript.Echo "before the error"
WScript.Echo g.Compute("3$")
WScript.Echo "never printed"
