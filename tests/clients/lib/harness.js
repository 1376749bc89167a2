// Test harness for JScript clients. A test includes it with the line
//   //#include "lib/harness.js"
// (scripts/run-client adds it ahead of the test, so the test's line numbers stay its own).
//
//   check(name, actual, expected)       same type and equal (===); arrays (JScript arrays or
//                                       SAFEARRAYs) element by element, dates by time
//   checkNear(name, actual, expected, tolerance)
//   checkThrows(name, fn, number, description)
//                                       fn() throws an error with this number (runtime errors
//                                       as in VBScript: 13, not 0x800A000D) and description;
//                                       null or undefined skips a field
//   checkNoThrow(name, fn)
//   pass(name) / fail(name, message) / group(title)
//   toArray(v)                          a SAFEARRAY as a JScript array (1 dimension)
//   done()                              prints "N passed, N failed", quits with 1 on failures

var harness = { passed: 0, failed: 0, group: "", quiet: false, lastMessage: "" };

function group(title) { harness.group = title; }

function pass(name) { harness.passed++; }

function fail(name, message) {
  harness.failed++;
  harness.lastMessage = "FAIL " + (harness.group ? harness.group + ": " : "") + name + ": " + message;
  if (!harness.quiet) WScript.Echo(harness.lastMessage);
}

// typeof fails on a SAFEARRAY here (E_NOTIMPL); VBArray accepts nothing else.
function isSafeArray(v) {
  if (v === null || v === undefined) return false;
  try { new VBArray(v); return true; } catch (e) { return false; }
}

function toArray(v) { return isSafeArray(v) ? new VBArray(v).toArray() : v; }

function repr(v) {
  if (v === null) return "null";
  if (v === undefined) return "undefined";
  if (isSafeArray(v)) return "SAFEARRAY[" + reprList(toArray(v)) + "]";
  if (typeof v == "string") return "\"" + v.replace(/"/g, "\\\"") + "\"";
  if (v instanceof Array) return "[" + reprList(v) + "]";
  if (v instanceof Date) return "Date(" + v.toUTCString() + ")";
  if (typeof v == "object") return "<object>";
  return String(v) + " (" + typeof v + ")";
}

function reprList(a) {
  var parts = [];
  for (var i = 0; i < a.length; i++) parts.push(repr(a[i]));
  return parts.join(", ");
}

// Returns "" when equal, else why not.
function harnessDiff(actual, expected) {
  var a = toArray(actual), e = toArray(expected);
  if (a instanceof Array && e instanceof Array) {
    if (a.length != e.length)
      return "got " + a.length + " elements, expected " + e.length + ": " + repr(actual);
    for (var i = 0; i < a.length; i++) {
      var d = harnessDiff(a[i], e[i]);
      if (d) return "element [" + i + "]: " + d;
    }
    return "";
  }
  if (a instanceof Date && e instanceof Date)
    return a.getTime() == e.getTime() ? "" : "got " + repr(a) + ", expected " + repr(e);
  if (typeof a == "date" && typeof e == "date")    // a VT_DATE from a COM call
    return new Date(a).getTime() == new Date(e).getTime() ? "" : "got " + new Date(a) + ", expected " + new Date(e);
  if (a !== e) return "got " + repr(actual) + ", expected " + repr(expected);
  return "";
}

function check(name, actual, expected) {
  var d = harnessDiff(actual, expected);
  if (d) fail(name, d); else pass(name);
}

function checkNear(name, actual, expected, tolerance) {
  if (isSafeArray(actual) || typeof actual != "number") fail(name, "got " + repr(actual) + ", expected a number near " + expected);
  else if (Math.abs(actual - expected) > tolerance) fail(name, "got " + actual + ", expected " + expected + " +/- " + tolerance);
  else pass(name);
}

// A runtime error number as VBScript shows it: 0x800A000D is 13; others stay HRESULTs.
function errNumber(n) {
  var u = n < 0 ? n + 0x100000000 : n;
  return Math.floor(u / 0x10000) == 0x800A ? (u & 0xFFFF) : n;
}

function errText(number, description) {
  var s = number == null ? "any number" : String(number);
  if (number != null && number < 0) s += " (0x" + (number + 0x100000000).toString(16).toUpperCase() + ")";
  return s + " " + (description == null ? "any description" : repr(description));
}

function checkThrows(name, fn, number, description) {
  try {
    fn();
  } catch (e) {
    var n = errNumber(e.number), d = e.description;
    if ((number != null && n != number) || (description != null && d !== description))
      fail(name, "got error " + errText(n, d) + ", expected " + errText(number, description));
    else
      pass(name);
    return;
  }
  fail(name, "no error, expected " + errText(number, description));
}

function checkNoThrow(name, fn) {
  try {
    fn();
  } catch (e) {
    fail(name, "unexpected error " + errText(errNumber(e.number), e.description));
    return;
  }
  pass(name);
}

function done() {
  WScript.Echo(harness.passed + " passed, " + harness.failed + " failed");
  WScript.Quit(harness.failed > 0 ? 1 : 0);
}
