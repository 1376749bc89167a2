// Script host for scripts/run-client, run by cscript. This platform's cscript reports no
// script errors at all (a runtime or syntax error just ends the script with status 0), so the
// client script runs inside a script control instead, which reports the error with its line,
// column, source and description. WScript is the real host object; WScript.Arguments are the
// client's own arguments. The script and its included files come from the environment:
//   KORVEL10_HOST_LANG   VBScript or JScript
//   KORVEL10_HOST_FILES  UTF-16 copies of the files, included ones first, separated by "|"
//   KORVEL10_HOST_NAMES  the names to report for them, in the same order
// The files run as one block; error lines are mapped back to the file they fall in.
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

var files = env("KORVEL10_HOST_FILES").split("|");
var names = env("KORVEL10_HOST_NAMES").split("|");
var lang = env("KORVEL10_HOST_LANG");

// One block of all files, each starting on a fresh line; starts[i] is the block line where
// file i begins. Option Explicit lines become comments and the block starts with one
// (it must be the first statement).
var starts = [], code = "", explicit = false, next = 1;
for (var i = 0; i < files.length; i++) {
  var lines = readUnicode(files[i]).replace(/\r\n|\r|\n/g, "\n").split("\n");
  if (lines.length > 1 && lines[lines.length - 1] == "") lines.pop();
  if (lang == "VBScript") {
    for (var j = 0; j < lines.length; j++) {
      if (/^\s*option\s+explicit\s*$/i.test(lines[j])) { lines[j] = "'" + lines[j]; explicit = true; }
    }
  }
  starts.push(next);
  next += lines.length;
  code += lines.join("\r\n") + "\r\n";
}
var shift = 0;
if (explicit) { code = "Option Explicit\r\n" + code; shift = 1; }

// FILE(LINE, COL) of a line of the block.
function where(line, column) {
  var l = line - shift, k = 0;
  while (k + 1 < starts.length && starts[k + 1] <= l) k++;
  return names[k] + "(" + (l - starts[k] + 1) + ", " + (column + 1) + ")";
}

function describe(err) {
  var n = err.Number;
  var code = (n < 0 ? n + 0x100000000 : n);
  var num = Math.floor(code / 0x10000) == 0x800A ? "error " + (code & 0xFFFF) : hex(n);
  var desc = err.Description ? err.Description : "(no description)";
  return where(err.Line, err.Column) + " " + err.Source + ": " + desc + " (" + num + ")";
}

var control = new ActiveXObject("MSScriptControl.ScriptControl");
control.Language = lang;
control.AllowUI = true;
control.Timeout = -1;
control.AddObject("WScript", WScript, true);
try {
  control.AddCode(code);
} catch (e) {
  var err = control.Error;
  WScript.Echo(err.Number ? describe(err) : names[names.length - 1] + ": " + e.description + " (" + hex(e.number) + ")");
  WScript.Quit(1);
}
WScript.Quit(0);
