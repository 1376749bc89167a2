// Script host for scripts/run-client, run by cscript. This platform's cscript reports no
// script errors at all (a runtime or syntax error just ends the script with status 0), so the
// client script runs inside a script control instead, which reports the error with its line,
// column, source and description. WScript is the real host object; WScript.Arguments are the
// client's own arguments. The script and its included files come from the environment:
//   KORVEL10_HOST_LANG   VBScript or JScript
//   KORVEL10_HOST_FILES  UTF-16 copies of the files, included ones first, separated by "|"
//   KORVEL10_HOST_NAMES  the names to report for them, in the same order
// Each file is added as its own block, so error lines count from the top of their file.
// Exit status: the script's own WScript.Quit status, 0 at its end, 1 after a script error.
var shell = WScript.CreateObject("WScript.Shell");
var fso = WScript.CreateObject("Scripting.FileSystemObject");

// The result here carries a trailing NUL character: cut at the first one.
function env(name) {
  var v = shell.ExpandEnvironmentStrings("%" + name + "%");
  var nul = v.indexOf("\0");
  if (nul >= 0) v = v.substring(0, nul);
  return v == "%" + name + "%" ? "" : v;
}

function readUnicode(path) {
  var f = fso.OpenTextFile(path, 1, false, -1);
  var text = f.AtEndOfStream ? "" : f.ReadAll();
  f.Close();
  return text;
}

function hex(n) {
  return "0x" + (n < 0 ? n + 0x100000000 : n).toString(16).toUpperCase();
}

function describe(name, err) {
  var n = err.Number;
  var code = (n < 0 ? n + 0x100000000 : n);
  var num = Math.floor(code / 0x10000) == 0x800A ? "error " + (code & 0xFFFF) : hex(n);
  var desc = err.Description ? err.Description : "(no description)";
  return name + "(" + err.Line + ", " + (err.Column + 1) + ") " + err.Source + ": " + desc +
    " (" + num + ")";
}

var files = env("KORVEL10_HOST_FILES").split("|");
var names = env("KORVEL10_HOST_NAMES").split("|");
var control = new ActiveXObject("MSScriptControl.ScriptControl");
control.Language = env("KORVEL10_HOST_LANG");
control.AllowUI = true;
control.Timeout = -1;
control.AddObject("WScript", WScript, true);

for (var i = 0; i < files.length; i++) {
  var text = readUnicode(files[i]);
  try {
    control.AddCode(text);
  } catch (e) {
    var err = control.Error;
    WScript.Echo(err.Number ? describe(names[i], err)
                            : names[i] + ": " + e.description + " (" + hex(e.number) + ")");
    WScript.Quit(1);
  }
}
WScript.Quit(0);
