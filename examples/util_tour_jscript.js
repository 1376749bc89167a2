// Lists, arrays and text as bytes from JScript. JScript reads a library array through
// VBArray(...).toArray(), but this platform's engine refuses typed arrays (of strings, bytes):
// TransformPArray hands out a Variant copy that VBArray reads, QelLBound and QelUBound give the
// bounds. A JScript array goes to the library as an object, so arrays for the library are made
// by the library itself (ListToStringArray, StringToByteArray).
var g = new ActiveXObject("Korvel10.Global");

// A List with quotes: a delimiter inside quotes does not split.
var list = new ActiveXObject("Korvel10.List");
list.QuoteBegin = "\"";
list.QuoteEnd = "\"";
list.ListString = "red \"light blue\" green";
WScript.Echo("List items: " + list.Count);
for (var en = new Enumerator(list); !en.atEnd(); en.moveNext()) WScript.Echo("  [" + en.item() + "]");
list.AddItem("yellow", 2);
WScript.Echo("After AddItem(\"yellow\", 2): " + list.ListString);

// A list text as an array of strings from 1, read in JScript through VBArray.
function items(a) { return new VBArray(g.TransformPArray(a)).toArray(); }
var arr = g.ListToStringArray("a;b;c", ";");
WScript.Echo("ListToStringArray: bounds " + g.QelLBound(arr) + " to " + g.QelUBound(arr) + ", items " + items(arr).join("|"));
WScript.Echo("Back to a list: " + g.StringArrayToList(arr, ", "));

// Text as bytes: two bytes a character in UTF-16, one in the ANSI code page.
var qelSTAnsi = 1, qelSTUnicode = 2;
var bytes = g.StringToByteArray("Hi!", qelSTUnicode);
WScript.Echo("\"Hi!\" as UTF-16 bytes: " + items(bytes).join(" "));
WScript.Echo("and back: " + g.ByteArrayToString(bytes, qelSTUnicode));
WScript.Echo("As ANSI: " + items(g.StringToByteArray("Hi!", qelSTAnsi)).join(" "));

// Max and Min take any number of arguments, arrays among them.
WScript.Echo("Max(3, 9.5, -2) = " + g.Max(3, 9.5, -2) + ", Min(3, 9.5, -2) = " + g.Min(3, 9.5, -2));

// Errors carry the library's number: List.Item outside 1 to Count.
try {
  WScript.Echo(list.Item(0));
} catch (e) {
  WScript.Echo("list.Item(0): &H" + (e.number + 0x100000000).toString(16).toUpperCase() + " " + e.description);
}
