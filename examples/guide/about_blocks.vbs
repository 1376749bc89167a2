' check: timeout=8 status=124
' ShowAbout returns only when the user closes the box. Nobody closes it here: scripts/run-client
' runs clients on a display of their own, and RUN_CLIENT_TIMEOUT ends the client (status 124).
Option Explicit
Dim g
Set g = CreateObject("Korvel10.Global")
WScript.Echo "showing the about box"
g.ShowAbout "About the guide", Nothing, "Korvel10", "a line", "another line"
WScript.Echo "never printed: nobody clicked OK"
