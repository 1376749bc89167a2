//#include "lib/harness.js"
// The automation conventions as JScript sees them: calling an object that has no default
// member fails (DISP_E_MEMBERNOTFOUND), and a required argument left out is the wrong number
// of arguments (DISP_E_BADPARAMCOUNT).
var DISP_E_MEMBERNOTFOUND = -2147352573, DISP_E_BADPARAMCOUNT = -2147352562;

var l = new ActiveXObject("Korvel10.List");
l.AddItem("a");
l.AddItem("b");

group("an object without a default member");
checkThrows("l(2)", function () { return l(2); }, DISP_E_MEMBERNOTFOUND, null);
checkThrows("l()", function () { return l(); }, DISP_E_MEMBERNOTFOUND, null);
check("the item is there by name", l.Item(2), "b");

group("a required argument left out");
checkThrows("List.Item()", function () { return l.Item(); }, DISP_E_BADPARAMCOUNT, null);
checkThrows("List.AddItem()", function () { l.AddItem(); }, DISP_E_BADPARAMCOUNT, null);
check("nothing was added", l.Count, 2);
var g = new ActiveXObject("Korvel10.Global");
checkThrows("Global.FinalizeString(\"a\")", function () { return g.FinalizeString("a"); }, DISP_E_BADPARAMCOUNT, null);

done();
