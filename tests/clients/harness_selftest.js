//#include "lib/harness.js"
// The JScript harness: each kind of check, in both outcomes, through the real counters.

var p0, f0;

function quietly() {
  p0 = harness.passed;
  f0 = harness.failed;
  harness.quiet = true;
  harness.lastMessage = "";
}

function expect(name, passes, fails, messagePart) {
  var passed = harness.passed - p0, failed = harness.failed - f0, msg = harness.lastMessage;
  harness.passed = p0;
  harness.failed = f0;
  harness.quiet = false;
  check(name + ": counts", [passed, failed], [passes, fails]);
  if (messagePart && msg.indexOf(messagePart) < 0)
    fail(name + ": message", "message " + repr(msg) + " lacks " + repr(messagePart));
}

var dict = new ActiveXObject("Scripting.Dictionary");
dict.Add("a", 1);
dict.Add("b", "x");
var keys = dict.Keys();   // a SAFEARRAY

group("check");
quietly(); check("n", 1, 1);                        expect("equal numbers", 1, 0);
quietly(); check("n", 1, 2);                        expect("different numbers", 0, 1, "got 1 (number), expected 2 (number)");
quietly(); check("s", "1", 1);                      expect("string and number", 0, 1, "got \"1\"");
quietly(); check("u", undefined, null);             expect("undefined and null", 0, 1, "got undefined, expected null");
quietly(); check("a", [1, "x"], [1, "x"]);          expect("equal arrays", 1, 0);
quietly(); check("a", [1, 2], [1, 3]);              expect("array element", 0, 1, "element [1]: got 2");
quietly(); check("a", [1], [1, 2]);                 expect("array length", 0, 1, "got 1 elements, expected 2");
quietly(); check("sa", keys, ["a", "b"]);           expect("SAFEARRAY and array", 1, 0);
quietly(); check("sa", keys, ["a", "c"]);           expect("SAFEARRAY element", 0, 1, "element [1]: got \"b\"");
quietly(); check("o", dict, dict);                  expect("same object", 1, 0);
quietly(); check("d", new Date(2020, 2, 4), new Date(2020, 2, 4)); expect("equal dates", 1, 0);

group("checkNear");
quietly(); checkNear("x", 0.1 + 0.2, 0.3, 1e-9);    expect("within tolerance", 1, 0);
quietly(); checkNear("x", 1, 3, 1);                 expect("outside tolerance", 0, 1, "expected 3 +/- 1");

group("checkThrows");
function raise(n, d) { var e = new Error(n, d); throw e; }
quietly(); checkThrows("t", function () { raise(0x800A0005 - 0x100000000, "bad"); }, 5, "bad");
expect("runtime error as its VBScript number", 1, 0);
quietly(); checkThrows("t", function () { raise(0x80040401 - 0x100000000, "lib"); }, 0x80040401 - 0x100000000, null);
expect("HRESULT number", 1, 0);
quietly(); checkThrows("t", function () { raise(0x800A0006 - 0x100000000, "bad"); }, 5, null);
expect("other number", 0, 1, "got error 6 \"bad\", expected 5 any description");
quietly(); checkThrows("t", function () { raise(0x800A0005 - 0x100000000, "bad"); }, null, "good");
expect("other description", 0, 1, "expected any number \"good\"");
quietly(); checkThrows("t", function () { }, 5, null);
expect("no error", 0, 1, "no error, expected 5");
quietly(); checkThrows("t", function () { dict.Add("a", 2); }, 457, null);
expect("error from a COM call", 1, 0);
quietly(); checkNoThrow("t", function () { });      expect("checkNoThrow without error", 1, 0);
quietly(); checkNoThrow("t", function () { raise(0x800A0009 - 0x100000000, "sub"); });
expect("checkNoThrow with error", 0, 1, "unexpected error 9 \"sub\"");

done();
