' check: plain=1 status=0
' Run straight in this platform's script host (RUN_CLIENT_PLAIN=1), a script that fails stops
' without a word and with exit status 0; scripts/run-client reports the error and exits 1.
Option Explicit
Dim g
Set g = CreateObject("Korvel10.Global")
WScript.Echo "before the error"
WScript.Echo g.Compute("3$")
WScript.Echo "never printed"
