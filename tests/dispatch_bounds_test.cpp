// The edges of IDispatch::Invoke on the library's own objects, as tables: named argument ids,
// argument counts, the put value, and every automation type passed by value and by reference,
// with the in/out arguments written back through the reference.
#include <gtest/gtest.h>
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>
#include "com/safearray.h"
#include "frame/errors.h"
#include "support/dispatch.h"

using namespace k10;
using namespace k10::test;

namespace {

// Checks how automation objects bind the arguments of IDispatch::Invoke, using tables of calls and
// expected answers. One helper turns positional and named arguments into a DISPPARAMS block, and
// the tests' calls under examination go through it. Rows about counts, names and put values run
// against a fresh object each, and a failed call must leave that object's visible state unchanged.
// The later tests pass values directly, by a typed reference and through a Variant reference, and
// look at the caller's variable afterwards as well as at the answer. The argument index of a
// failure refers to the reversed order of the block, which explains most expected indexes.
constexpr WORD kCall = DISPATCH_METHOD | DISPATCH_PROPERTYGET;
constexpr WORD kPut = DISPATCH_PROPERTYPUT;
// Runtime error numbers as HRESULTs: the low word holds the number, so 0x0006 is 6 (overflow) and
// 0x000D is 13 (type mismatch).
constexpr HRESULT kRt6 = static_cast<HRESULT>(0x800A0006);
constexpr HRESULT kRt13 = static_cast<HRESULT>(0x800A000D);

// A by-reference argument to the value that v holds (v keeps the storage).
VARIANT RefTo(Variant& v) {
    // Only the type and the pointer are set, which is all a by-reference VARIANT uses. The result
    // points into v, so v has to stay in place until the call is over.
    VARIANT r;
    r.vt = static_cast<VARTYPE>(VT_BYREF | v.vt());
    r.byref = &v.raw().llVal;  // every member of the value union starts here
    return r;
}

// Unlike a typed reference, this one lets the callee change the type of the caller's variable and
// not only its value.
VARIANT VariantRef(Variant& v) {
    VARIANT r;
    r.vt = VT_BYREF | VT_VARIANT;
    r.pvarVal = v.ptr();
    return r;
}

Variant Array(std::initializer_list<int32_t> items, LONG lb = 1) {
    com::SafeArray sa = com::NewVector(VT_I4, lb, static_cast<long long>(items.size()));
    // SafeArrayPutElement takes the array's own index, so counting starts at the lower bound and
    // not at 0. An empty list skips the loop and gives an allocated array without elements.
    LONG i = lb;
    for (int32_t x : items) {
        SafeArrayPutElement(sa.get(), &i, &x);
        ++i;
    }
    return com::ToVariant(std::move(sa), VT_I4);
}

// One Invoke with positional arguments (declaration order) and named ones (rgvarg's first
// entries, in the order given).
Outcome Invoke(IDispatch* obj, const wchar_t* name, WORD flags, const std::vector<VARIANT>& positional,
    const std::vector<std::pair<DISPID, VARIANT>>& named = {}) {
    // The order of rg matters twice: its first entries must match ids one to one, and its
    // positions are the indexes that argErr reports.
    std::vector<VARIANT> rg;
    std::vector<DISPID> ids;
    for (const auto& [id, v] : named) {
        rg.push_back(v);
        ids.push_back(id);
    }
    // Automation expects positional arguments last first, behind the named ones. For AddItem with
    // "a" by position and Index 1 by name the block is {1, "a"}, so a failure in Index reports 0
    // and one in Item reports 1.
    rg.insert(rg.end(), positional.rbegin(), positional.rend());
    const DISPID member = IdOf(obj, name);
    // An unknown name comes back as a failed Outcome, so a misspelt member shows up as a wrong
    // HRESULT in its row.
    if (member == DISPID_UNKNOWN) {
        Outcome o;
        o.hr = DISP_E_UNKNOWNNAME;
        return o;
    }
    DISPPARAMS dp{rg.data(), ids.empty() ? nullptr : ids.data(), static_cast<UINT>(rg.size()), static_cast<UINT>(ids.size())};
    // Index 0 is a valid answer, so the starting value must be one that no argument can have.
    return TryParams(obj, member, flags, dp, UINT_MAX);  // UINT_MAX: argErr not set
}

// The objects the tables call, in a known state.
Ptr<IDispatch> SeededList() {
    // Two items, so that an insertion in front, between or behind can be told apart in the joined
    // text.
    auto l = Create(L"List");
    Put(l.get(), L"ListString", Variant(L"x y"));
    return l;
}
Ptr<IDispatch> NewCounter() { return Create(L"Counter"); }
Ptr<IDispatch> NewGlobal() { return Create(L"Global"); }
Ptr<IDispatch> NewBuffer() {
    auto b = Create(L"QelVariant");
    Put(b.get(), L"DataString", Variant(L"abcdef"));
    return b;
}

using Make = Ptr<IDispatch> (*)();
using Named = std::vector<std::pair<DISPID, Variant>>;

// An object to call, and the property that shows its state (none for Global).
struct Target {
    // A factory instead of an object, so that each row starts from the same state whatever the row
    // before it did.
    Make make;
    const wchar_t* state;
};
const Target kList{SeededList, L"ListString"}, kCounter{NewCounter, L"Value"}, kBuffer{NewBuffer, L"DataString"},
    kGlobal{NewGlobal, nullptr};

// A call and what it answers. With S_OK, `shows` is the text of the call's result, or, for a
// call without one, of the target's state afterwards; a failed call leaves the state as it was
// and, failing to bind an argument, names its rgvarg index in argErr.
struct Edge {
    const char* what;
    // A reference to one of the constants above, which live as long as the program; a temporary
    // here would dangle once the table is built.
    const Target& target;
    const wchar_t* member;
    WORD flags;
    // The table keeps owning Variants, and the raw VARIANTs handed to the call are taken from them
    // while the row is alive.
    std::vector<Variant> positional;
    Named named;
    HRESULT hr;
    const wchar_t* shows = nullptr;
    // Left empty, the index is not checked at all. That suits errors such as DISP_E_BADPARAMCOUNT,
    // which concern the whole list and no single argument.
    std::optional<UINT> argErr{};
};

std::wstring StateOf(IDispatch* obj, const Target& t) { return t.state ? Str(Call(obj, t.state)) : L""; }

// Runs each row on a new object: it reads the state, makes the call, and compares the HRESULT and,
// where one is given, the argument index. Depending on the outcome it then requires the old state
// or the text the row promises.
void RunEdges(const std::vector<Edge>& edges) {
    for (const Edge& e : edges) {
        SCOPED_TRACE(e.what);
        auto obj = e.target.make();
        std::vector<VARIANT> pos;
        for (const Variant& v : e.positional) pos.push_back(v.raw());
        std::vector<std::pair<DISPID, VARIANT>> named;
        for (const auto& [id, v] : e.named) named.emplace_back(id, v.raw());
        // Read before the call, because the comparison after a failure needs the state from this
        // moment and not a fixed text.
        const std::wstring before = StateOf(obj.get(), e.target);
        Outcome o = Invoke(obj.get(), e.member, e.flags, pos, named);
        EXPECT_EQ(o.hr, e.hr) << std::hex << o.hr << " " << Narrow(o.description);
        if (e.argErr) {
            EXPECT_EQ(o.argErr, *e.argErr);
        }
        if (o.hr != S_OK) {
            // A failure has to leave the result empty too, so a caller that ignores the HRESULT
            // does not pick up a partial value.
            EXPECT_EQ(o.value.vt(), VT_EMPTY) << "a failed call returns no value";
            EXPECT_EQ(Narrow(StateOf(obj.get(), e.target)), Narrow(before)) << "nor changes anything";
        } else if (e.shows) {
            // A call that returns something is judged by its result and one without a result by
            // the state it left. AddItem returns nothing, so its rows show the whole list.
            EXPECT_EQ(Narrow(o.value.vt() == VT_EMPTY ? StateOf(obj.get(), e.target) : Str(o.value)), Narrow(e.shows));
        }
    }
}

const Variant kA(L"a");
// Stands for an argument left out in its place. An optional parameter then takes its default, so
// Increment adds 1, while a required one answers DISP_E_PARAMNOTOPTIONAL.
const Variant kMissing = Variant::missing();

}  // namespace

// List.AddItem(Item, [Index = -1]) has two parameters, Counter.Increment([By]) one, Global.Max a
// parameter array only and Global.FinalizeString two required ones: named ids from -1 to past
// the count, twice, and where no parameter has that id.
TEST(DispatchBounds, NamedArgumentIds) {
    const Variant one(1), two(2), dot(L".");
    // Where two entries clash, the later one in the block is blamed: {0, 0} and {1, 1} both report
    // index 1. A name that repeats a positional argument reports the name, at index 0. Leaving out
    // a required parameter is a matter of count and has no index.
    RunEdges({
        {"Item by name (id 0)", kList, L"AddItem", kCall, {}, {{0, kA}}, S_OK, L"x y a"},
        {"Index by name (id 1) after Item by position", kList, L"AddItem", kCall, {kA}, {{1, one}}, S_OK, L"a x y"},
        {"both by name, last first", kList, L"AddItem", kCall, {}, {{1, two}, {0, kA}}, S_OK, L"x a y"},
        {"id -1", kList, L"AddItem", kCall, {kA}, {{-1, one}}, DISP_E_PARAMNOTFOUND, nullptr, 0u},
        {"id -1 alone", kList, L"AddItem", kCall, {}, {{-1, kA}}, DISP_E_PARAMNOTFOUND, nullptr, 0u},
        {"id equal to the parameter count", kList, L"AddItem", kCall, {kA}, {{2, one}}, DISP_E_PARAMNOTFOUND, nullptr, 0u},
        {"id one beyond the count", kList, L"AddItem", kCall, {kA}, {{3, one}}, DISP_E_PARAMNOTFOUND, nullptr, 0u},
        {"id INT_MAX", kList, L"AddItem", kCall, {kA}, {{INT_MAX, one}}, DISP_E_PARAMNOTFOUND, nullptr, 0u},
        {"id INT_MIN", kList, L"AddItem", kCall, {kA}, {{INT_MIN, one}}, DISP_E_PARAMNOTFOUND, nullptr, 0u},
        {"the same id twice", kList, L"AddItem", kCall, {}, {{0, kA}, {0, kA}}, DISP_E_PARAMNOTFOUND, nullptr, 1u},
        {"Index twice", kList, L"AddItem", kCall, {kA}, {{1, one}, {1, two}}, DISP_E_PARAMNOTFOUND, nullptr, 1u},
        {"a good name, then one past the count", kList, L"AddItem", kCall, {kA}, {{1, one}, {2, two}}, DISP_E_PARAMNOTFOUND,
            nullptr, 1u},
        {"Item by position and by name", kList, L"AddItem", kCall, {kA}, {{0, kA}}, DISP_E_PARAMNOTFOUND, nullptr, 0u},
        {"only the optional one named: Item left out", kList, L"AddItem", kCall, {}, {{1, one}}, DISP_E_BADPARAMCOUNT},
        {"DISPID_PROPERTYPUT on a method call", kList, L"AddItem", kCall, {kA}, {{DISPID_PROPERTYPUT, one}}, DISP_E_PARAMNOTFOUND,
            nullptr, 0u},
        {"one parameter: id 0", kCounter, L"Increment", kCall, {}, {{0, two}}, S_OK, L"2"},
        {"one parameter: id equal to the count", kCounter, L"Increment", kCall, {}, {{1, two}}, DISP_E_PARAMNOTFOUND, nullptr,
            0u},
        {"one parameter: id beyond the count", kCounter, L"Increment", kCall, {}, {{2, two}}, DISP_E_PARAMNOTFOUND, nullptr, 0u},
        {"two required: both named", kGlobal, L"FinalizeString", kCall, {}, {{1, dot}, {0, kA}}, S_OK, L"a."},
        {"two required: id equal to the count", kGlobal, L"FinalizeString", kCall, {kA, dot}, {{2, dot}}, DISP_E_PARAMNOTFOUND,
            nullptr, 0u},
        {"two required: one named, one left out", kGlobal, L"FinalizeString", kCall, {}, {{1, dot}}, DISP_E_BADPARAMCOUNT},
        // The parameter array cannot be named: its id is the count of the other parameters.
        {"parameter array: its own id", kGlobal, L"Max", kCall, {one}, {{0, two}}, DISP_E_PARAMNOTFOUND, nullptr, 0u},
        {"parameter array: its own id alone", kGlobal, L"Max", kCall, {}, {{0, two}}, DISP_E_PARAMNOTFOUND, nullptr, 0u},
        {"parameter array: id beyond", kGlobal, L"Max", kCall, {one}, {{1, two}}, DISP_E_PARAMNOTFOUND, nullptr, 0u},
        {"parameter array: id -1", kGlobal, L"Max", kCall, {one}, {{-1, two}}, DISP_E_PARAMNOTFOUND, nullptr, 0u},
    });
}

// The new value of a put: named DISPID_PROPERTYPUT, or tolerated as the last positional argument
// when nothing is named; index parameters before it.
TEST(DispatchBounds, PropertyPutValue) {
    const Variant one(1), two(2), five(5), z(L"z"), xy(L"XY");
    // The value of a put comes first in the block when it is named, so an index given by name
    // beside it is entry 1, and that is the one reported. Indexes of a put can be passed by
    // position only; a name for them is refused even if the id would fit.
    RunEdges({
        {"named put value", kCounter, L"Value", kPut, {}, {{DISPID_PROPERTYPUT, five}}, S_OK, L"5"},
        {"put value without DISPID_PROPERTYPUT", kCounter, L"Value", kPut, {five}, {}, S_OK, L"5"},
        {"put value by reference kind", kCounter, L"Value", DISPATCH_PROPERTYPUTREF, {}, {{DISPID_PROPERTYPUT, five}}, S_OK,
            L"5"},
        {"put without any argument", kCounter, L"Value", kPut, {}, {}, DISP_E_BADPARAMCOUNT},
        {"put value named with another id", kCounter, L"Value", kPut, {}, {{0, five}}, DISP_E_PARAMNOTFOUND, nullptr, 0u},
        {"put value named twice", kCounter, L"Value", kPut, {}, {{DISPID_PROPERTYPUT, five}, {DISPID_PROPERTYPUT, five}},
            DISP_E_PARAMNOTFOUND, nullptr, 1u},
        {"a second argument without a name", kCounter, L"Value", kPut, {one, five}, {}, DISP_E_BADPARAMCOUNT},
        {"a second argument beside the named value", kCounter, L"Value", kPut, {one}, {{DISPID_PROPERTYPUT, five}},
            DISP_E_BADPARAMCOUNT},
        {"DISPID_PROPERTYPUT without a put flag", kCounter, L"Value", kCall, {}, {{DISPID_PROPERTYPUT, five}},
            DISP_E_PARAMNOTFOUND, nullptr, 0u},
        {"put of a read-only property", kList, L"Count", kPut, {}, {{DISPID_PROPERTYPUT, five}}, DISP_E_MEMBERNOTFOUND},
        {"indexed put, value named", kList, L"Item", kPut, {two}, {{DISPID_PROPERTYPUT, z}}, S_OK, L"x z"},
        {"indexed put, value last by position", kList, L"Item", kPut, {one, z}, {}, S_OK, L"z y"},
        {"indexed put, index left out", kList, L"Item", kPut, {}, {{DISPID_PROPERTYPUT, z}}, DISP_E_BADPARAMCOUNT},
        {"indexed put, one index too many", kList, L"Item", kPut, {one, two}, {{DISPID_PROPERTYPUT, z}}, DISP_E_BADPARAMCOUNT},
        {"indexed put, index by name", kList, L"Item", kPut, {}, {{DISPID_PROPERTYPUT, z}, {0, one}}, DISP_E_PARAMNOTFOUND,
            nullptr, 1u},
        {"indexed put, index missing in place", kList, L"Item", kPut, {kMissing}, {{DISPID_PROPERTYPUT, z}},
            DISP_E_PARAMNOTOPTIONAL},
        {"indexed put read as a get", kList, L"Item", kCall, {two}, {{DISPID_PROPERTYPUT, z}}, DISP_E_PARAMNOTFOUND, nullptr, 0u},
        {"two indexes", kBuffer, L"RangeString", kPut, {two, two}, {{DISPID_PROPERTYPUT, xy}}, S_OK, L"aXYdef"},
        {"two indexes, one left out", kBuffer, L"RangeString", kPut, {two}, {{DISPID_PROPERTYPUT, xy}}, DISP_E_BADPARAMCOUNT},
    });
}

// 0, one fewer than required, the most, one more: for required, optional and parameter-array
// members, and for members that pass extra arguments to what they return.
TEST(DispatchBounds, ArgumentCounts) {
    const Variant one(1), two(2), three(3), dot(L".");
    // Forty arguments are far more than any fixed parameter list here has, to show that a
    // parameter array takes them all. The highest value comes last in the call and thus first in
    // the reversed block.
    std::vector<Variant> many;
    for (int32_t i = 1; i <= 40; ++i) many.emplace_back(i);
    // A surplus argument is normally an error, but a member that returns an object passes it on to
    // that object's default member: Items with 2 gives the second item, "y". This works for one
    // positional argument; two are too many for that default member, and a named one is refused
    // before it gets there.
    RunEdges({
        {"optional only: 0", kCounter, L"Increment", kCall, {}, {}, S_OK, L"1"},
        {"optional only: 1", kCounter, L"Increment", kCall, {three}, {}, S_OK, L"3"},
        {"optional only: 1, missing", kCounter, L"Increment", kCall, {kMissing}, {}, S_OK, L"1"},
        {"optional only: 2", kCounter, L"Increment", kCall, {one, two}, {}, DISP_E_BADPARAMCOUNT},
        {"required and optional: 0", kList, L"AddItem", kCall, {}, {}, DISP_E_BADPARAMCOUNT},
        {"required and optional: 1", kList, L"AddItem", kCall, {kA}, {}, S_OK, L"x y a"},
        {"required and optional: 2", kList, L"AddItem", kCall, {kA, one}, {}, S_OK, L"a x y"},
        {"required and optional: 3", kList, L"AddItem", kCall, {kA, one, two}, {}, DISP_E_BADPARAMCOUNT},
        {"required missing in place", kList, L"AddItem", kCall, {kMissing, one}, {}, DISP_E_PARAMNOTOPTIONAL},
        {"two required: 0", kGlobal, L"FinalizeString", kCall, {}, {}, DISP_E_BADPARAMCOUNT},
        {"two required: 1", kGlobal, L"FinalizeString", kCall, {kA}, {}, DISP_E_BADPARAMCOUNT},
        {"two required: 2", kGlobal, L"FinalizeString", kCall, {kA, dot}, {}, S_OK, L"a."},
        {"two required: 3", kGlobal, L"FinalizeString", kCall, {kA, dot, dot}, {}, DISP_E_BADPARAMCOUNT},
        {"parameter array: 1", kGlobal, L"Max", kCall, {two}, {}, S_OK, L"2"},
        {"parameter array: 3", kGlobal, L"Max", kCall, {two, three, one}, {}, S_OK, L"3"},
        {"parameter array: 40", kGlobal, L"Max", kCall, many, {}, S_OK, L"40"},
        {"no parameters: 0", kList, L"Count", kCall, {}, {}, S_OK, L"2"},
        {"no parameters, text result: 1", kList, L"Delimiter", kCall, {one}, {}, DISP_E_BADPARAMCOUNT},
        {"no parameters, no result: 1", kList, L"Clear", kCall, {one}, {}, DISP_E_BADPARAMCOUNT},
        {"no parameters, number result: 1", kList, L"Count", kCall, {one}, {}, DISP_E_BADPARAMCOUNT},
        {"object result: 1 goes to its default member", kList, L"Items", kCall, {two}, {}, S_OK, L"y"},
        {"object result: 2 are too many for its default member", kList, L"Items", kCall, {one, two}, {}, DISP_E_BADPARAMCOUNT},
        {"object result: named arguments are not passed on", kList, L"Items", kCall, {}, {{0, one}}, DISP_E_PARAMNOTFOUND,
            nullptr, 0u},
    });
}

// Binding failures name the argument by its rgvarg index, named arguments included.
TEST(DispatchBounds, BindingFailuresNameTheArgument) {
    // An object as an argument for a text parameter, so the conversion has to fail on the object
    // itself.
    auto other = Create(L"List");
    // 3e10 lies above 2147483647 and so overflows a 32-bit parameter, while "zz" cannot become a
    // number at all. The two have to answer with different codes.
    const Variant one(1), word(L"zz"), big(3e10), list(other.get());
    // The expected index depends on where the caller put the argument and not on the parameter's
    // position in the declaration. The same bad Index is entry 0 when it is named first and entry
    // 1 when it is named second.
    RunEdges({
        {"last positional", kList, L"AddItem", kCall, {kA, word}, {}, DISP_E_TYPEMISMATCH, nullptr, 0u},
        {"first positional", kList, L"AddItem", kCall, {list, one}, {}, DISP_E_TYPEMISMATCH, nullptr, 1u},
        {"named, first in rgvarg", kList, L"AddItem", kCall, {}, {{1, word}, {0, kA}}, DISP_E_TYPEMISMATCH, nullptr, 0u},
        {"named, second in rgvarg", kList, L"AddItem", kCall, {}, {{0, kA}, {1, word}}, DISP_E_TYPEMISMATCH, nullptr, 1u},
        {"named after a positional one", kList, L"AddItem", kCall, {kA}, {{1, word}}, DISP_E_TYPEMISMATCH, nullptr, 0u},
        {"overflow", kCounter, L"Increment", kCall, {big}, {}, DISP_E_OVERFLOW, nullptr, 0u},
        {"put value", kCounter, L"Value", kPut, {}, {{DISPID_PROPERTYPUT, word}}, DISP_E_TYPEMISMATCH, nullptr, 0u},
        {"index of a put", kList, L"Item", kPut, {word}, {{DISPID_PROPERTYPUT, kA}}, DISP_E_TYPEMISMATCH, nullptr, 1u},
        {"16-bit overflow", kGlobal, L"GetSubDir", kCall, {kA, Variant(40000)}, {}, DISP_E_OVERFLOW, nullptr, 0u},
    });
}

namespace {

// An argument value of one automation type, and what a parameter of each declared type makes of
// it (its text read back, or the failure's HRESULT as text).
struct TypeRow {
    const char* what;
    // A function and not a value, because every combination needs a fresh one: the call gets
    // references into it, and the test then checks that it is unchanged.
    std::function<Variant()> make;
    // The expected read-back for each declared parameter type, or one of the two words below for a
    // failure. Holding both as text keeps a row to a single line.
    const wchar_t *asLong, *asText, *asBool, *asByte, *asDouble;
};

const wchar_t* const kMismatch = L"mismatch";
const wchar_t* const kOverflow = L"overflow";

// Reduces an outcome to one text. The two conversion failures get their words, other errors their
// number, and after a success the property is read back, so the text shows what was stored and not
// what was sent.
std::wstring Answer(const Outcome& o, IDispatch* obj, const wchar_t* readBack, const std::vector<VARIANT>& index) {
    if (o.hr == DISP_E_TYPEMISMATCH) return kMismatch;
    if (o.hr == DISP_E_OVERFLOW) return kOverflow;
    if (o.hr != S_OK) return L"hr " + std::to_wstring(o.hr);
    // The read uses the same index as the put, which DataByte needs to return the byte just
    // written.
    Outcome now = Invoke(obj, readBack, kCall, index);
    // A separate word, so that a put that worked followed by a get that failed is not mistaken for
    // either kind of refusal.
    return now.ok() ? Str(now.value) : L"unreadable";
}

// The put of a value to a property of each declared type, read back.
struct Column {
    const char* type;
    Make make;
    // Used for the put and for reading back, so it must name a property that allows both.
    const wchar_t* member;
    std::vector<Variant> index;
    // Selects the field of a row that belongs to this column, so the loop needs no branch on the
    // parameter type.
    const wchar_t* TypeRow::*expect;
};

}  // namespace

// Combines each value with each declared type in three ways of passing. All three share one
// expected text: a reference must convert exactly as the value it points to.
TEST(DispatchBounds, EveryArgumentTypeByValueAndByReference) {
    // An object whose default member gives 7. Passed where a plain value is wanted, it has to
    // convert through that member and store 7 like a number would.
    auto seven = [] {
        auto c = NewCounter();
        Put(c.get(), L"Value", Variant(7));
        return c;
    };
    auto expression = [] { return Create(L"Expression"); };
    // Booleans convert to the locale's words as text ("True") and to -1 as numbers; True to a byte
    // is 255, by the platform's rules.
    const std::vector<TypeRow> rows = {
        {"I2", [] { return Variant(int16_t{7}); }, L"7", L"7", L"-1", L"7", L"7"},
        {"I4", [] { return Variant(int32_t{7}); }, L"7", L"7", L"-1", L"7", L"7"},
        {"I4 out of a byte", [] { return Variant(int32_t{300}); }, L"300", L"300", L"-1", kOverflow, L"300"},
        {"R4", [] { return Variant(2.5f); }, L"2", L"2.5", L"-1", L"2", L"2.5"},
        {"R8", [] { return Variant(3.5); }, L"4", L"3.5", L"-1", L"4", L"3.5"},
        {"R8 beyond 32 bits", [] { return Variant(3e10); }, kOverflow, L"30000000000", L"-1", kOverflow, L"30000000000"},
        {"CY", [] { return Variant::currency(75000); }, L"8", L"7.5", L"-1", L"8", L"7.5"},
        {"DATE", [] { return Variant::date(2.0); }, L"2", L"1/1/1900", L"-1", L"2", L"2"},
        {"BSTR number", [] { return Variant(L"7"); }, L"7", L"7", L"-1", L"7", L"7"},
        {"BSTR word", [] { return Variant(L"seven"); }, kMismatch, L"seven", kMismatch, kMismatch, kMismatch},
        {"BSTR True", [] { return Variant(L"True"); }, kMismatch, L"True", L"-1", kMismatch, kMismatch},
        {"BOOL", [] { return Variant(true); }, L"-1", L"True", L"-1", L"255", L"-1"},
        {"UI1", [] { return Variant(uint8_t{7}); }, L"7", L"7", L"-1", L"7", L"7"},
        {"ERROR", [] { return Variant::error(7); }, kMismatch, kMismatch, kMismatch, kMismatch, kMismatch},
        {"EMPTY", [] { return Variant(); }, L"0", L"", L"0", L"0", L"0"},
        {"NULL", [] { return Variant::null(); }, kMismatch, kMismatch, kMismatch, kMismatch, kMismatch},
        {"DISPATCH with a default member", [seven] { return Variant(seven().get()); }, L"7", L"7", L"-1", L"7", L"7"},
        {"DISPATCH Nothing", [] { return Variant(static_cast<IDispatch*>(nullptr)); }, kMismatch, kMismatch, kMismatch, kMismatch,
            kMismatch},
        {"UNKNOWN", [expression] { return Variant(static_cast<IUnknown*>(expression().get())); }, kMismatch, kMismatch, kMismatch,
            kMismatch, kMismatch},
        {"array",
            [] {
                return Array({1, 2});
            },
            kMismatch, kMismatch, kMismatch, kMismatch, kMismatch},
    };
    // Halves round to the even neighbour in the whole-number columns: 2.5 is stored as 2 and 3.5
    // as 4. The currency row holds 75000 ten-thousandths, which is 7.5, and gives 8. Only the byte
    // column has an index, since DataByte addresses one position.
    const std::vector<Column> columns = {
        {"long", NewCounter, L"Value", {}, &TypeRow::asLong},
        {"string", NewBuffer, L"DataString", {}, &TypeRow::asText},
        {"boolean", NewBuffer, L"ReadOnly", {}, &TypeRow::asBool},
        {"byte", NewBuffer, L"DataByte", {Variant(1)}, &TypeRow::asByte},
        {"double", expression, L"Value", {}, &TypeRow::asDouble},
    };
    for (const TypeRow& r : rows) {
        for (const Column& c : columns) {
            // by value, by a reference of the value's own type, by a reference to a Variant
            for (int how = 0; how < 3; ++how) {
                Variant arg = r.make();
                // Automation has no by-reference form of Empty or Null on their own; they can be
                // passed by reference only inside a Variant, which the third way does.
                if (how == 1 && (arg.vt() == VT_EMPTY || arg.vt() == VT_NULL)) continue;  // no such reference
                SCOPED_TRACE(std::string(r.what) + " to a " + c.type + " parameter " +
                             (how == 0      ? "by value"
                                 : how == 1 ? "by reference"
                                            : "by a Variant reference"));
                auto obj = c.make();
                // A copy taken before the call, since the reference gives the callee access to arg
                // itself.
                const Variant before = arg;
                std::vector<VARIANT> pos;
                for (const Variant& i : c.index) pos.push_back(i.raw());
                // Both reference forms point into arg, which therefore has to live until the
                // checks below are done.
                const VARIANT value = how == 0 ? arg.raw() : how == 1 ? RefTo(arg) : VariantRef(arg);
                Outcome o = Invoke(obj.get(), c.member, kPut, pos, {{DISPID_PROPERTYPUT, value}});
                // One comparison serves successes and failures alike, because Answer puts both
                // into the form the table uses.
                EXPECT_EQ(Narrow(Answer(o, obj.get(), c.member, pos)), Narrow(r.*c.expect));
                // The index counts only for binding failures. The named value is first in the
                // block, so it is 0 even for DataByte, where the position argument follows as
                // entry 1.
                if (o.hr != S_OK && o.hr != DISP_E_EXCEPTION) {
                    EXPECT_EQ(o.argErr, 0u);
                }
                EXPECT_EQ(arg.vt(), before.vt()) << "an argument by value is not written back";
                EXPECT_EQ(Narrow(Str(arg)), Narrow(Str(before)));
            }
        }
    }
}

namespace {

// What the caller's variable holds after the call, and what the call answered.
struct After {
    VARTYPE vt;
    // Compared on failure as well: a call that could not store its result has to leave the
    // caller's old value readable.
    const wchar_t* text;
    HRESULT hr = S_OK;
    HRESULT number = S_OK;  // with DISP_E_EXCEPTION
};

// An in/out argument: the caller's variable, passed by a reference of its own type (the value
// is stored back converted to it) or through a Variant (which takes the value's type).
struct InOutRow {
    const char* what;
    const wchar_t* member;
    // Makes a new variable for each of the two passes, because the call writes into it.
    std::function<Variant()> variable;
    std::vector<Variant> more;  // the arguments after it
    After typed;
    // Filled in only where the two kinds of reference end differently. Incr on a byte 7 leaves a
    // byte behind a typed reference, but an I2 in a Variant.
    std::optional<After> throughVariant{};  // when it differs
};

}  // namespace

// Passes the same variable once by a typed reference and once through a Variant. The typed one has
// to take the result in its own type or refuse it, while the Variant simply takes on the type of
// the result.
TEST(DispatchBounds, InOutArgumentsAreWrittenBackInTheCallersType) {
    // An allocated array without elements makes QelLBound answer from its second argument. That
    // argument must still come back untouched, and must still convert to a number.
    const Variant two(2), empty = Array({}, 0);
    // Type and text are placeholders here; each failing row fills in its own through the helper
    // below.
    const After badParam{0, nullptr, DISP_E_EXCEPTION, frame::qelErrBadParam};
    // Takes its template by value, so one template can serve many rows, and sets what the variable
    // must still hold after the failure.
    auto failed = [](After a, VARTYPE vt, const wchar_t* text) {
        a.vt = vt;
        a.text = text;
        return a;
    };
    const After overflow{0, nullptr, DISP_E_EXCEPTION, kRt6}, mismatch{0, nullptr, DISP_E_EXCEPTION, kRt13};
    // A result that does not fit shows the difference best. 255 + 1 = 256 cannot go back into a
    // byte, so the typed call raises 6 and the variable stays 255; through a Variant it becomes an
    // I2 of 256. True counts as -1, so Incr gives 0, and True stored into a byte gives 255.
    const std::vector<InOutRow> rows = {
        {"Incr I2", L"Incr", [] { return Variant(int16_t{7}); }, {}, {VT_I2, L"8"}},
        {"Incr I4", L"Incr", [] { return Variant(int32_t{7}); }, {}, {VT_I4, L"8"}},
        {"Incr R4", L"Incr", [] { return Variant(2.5f); }, {}, {VT_R4, L"3.5"}},
        {"Incr R8 by 2", L"Incr", [] { return Variant(2.5); }, {two}, {VT_R8, L"4.5"}},
        {"Incr CY", L"Incr", [] { return Variant::currency(75000); }, {}, {VT_CY, L"8.5"}},
        {"Incr UI1", L"Incr", [] { return Variant(uint8_t{7}); }, {}, {VT_UI1, L"8"}, After{VT_I2, L"8"}},
        {"Incr BOOL", L"Incr", [] { return Variant(true); }, {}, {VT_BOOL, L"0"}, After{VT_I2, L"0"}},
        {"Incr DATE, not numeric", L"Incr", [] { return Variant::date(2.0); }, {}, failed(badParam, VT_DATE, L"1/1/1900")},
        {"Incr BSTR word", L"Incr", [] { return Variant(L"seven"); }, {}, failed(badParam, VT_BSTR, L"seven")},
        {"Incr UI1 past 255", L"Incr", [] { return Variant(uint8_t{255}); }, {}, failed(overflow, VT_UI1, L"255"),
            After{VT_I2, L"256"}},
        {"Incr I2 past 32767", L"Incr", [] { return Variant(int16_t{32767}); }, {}, failed(overflow, VT_I2, L"32767"),
            After{VT_I4, L"32768"}},
        {"Decr I2 below -32768", L"Decr", [] { return Variant(int16_t{-32768}); }, {}, failed(overflow, VT_I2, L"-32768"),
            After{VT_I4, L"-32769"}},
        {"Decr UI1 below 0", L"Decr", [] { return Variant(uint8_t{0}); }, {}, failed(overflow, VT_UI1, L"0"),
            After{VT_I2, L"-1"}},
        {"Decr I4 below its range", L"Decr", [] { return Variant(int32_t{INT_MIN}); }, {},
            failed(overflow, VT_I4, L"-2147483648"), After{VT_R8, L"-2147483649"}},
        {"TransformPArray Found BOOL", L"TransformPArray", [] { return Variant(false); }, {}, {VT_BOOL, L"-1"}},
        {"TransformPArray Found I4", L"TransformPArray", [] { return Variant(int32_t{0}); }, {}, {VT_I4, L"-1"},
            After{VT_BOOL, L"-1"}},
        {"TransformPArray Found I2", L"TransformPArray", [] { return Variant(int16_t{0}); }, {}, {VT_I2, L"-1"},
            After{VT_BOOL, L"-1"}},
        {"TransformPArray Found R8", L"TransformPArray", [] { return Variant(0.0); }, {}, {VT_R8, L"-1"}, After{VT_BOOL, L"-1"}},
        {"TransformPArray Found UI1", L"TransformPArray", [] { return Variant(uint8_t{0}); }, {}, {VT_UI1, L"255"},
            After{VT_BOOL, L"-1"}},
        {"TransformPArray Found DISPATCH, True is no object", L"TransformPArray",
            [] {
                // The value 7 identifies the object afterwards: a text of "7" read through its
                // default member shows that the failed store did not release or replace the
                // caller's object.
                auto c = NewCounter();
                Put(c.get(), L"Value", Variant(7));
                return Variant(c.get());
            },
            {}, failed(mismatch, VT_DISPATCH, L"7"), After{VT_BOOL, L"-1"}},
        {"TransformPArray Found BSTR word", L"TransformPArray", [] { return Variant(L"no"); }, {},
            {VT_BSTR, L"no", DISP_E_TYPEMISMATCH}},
        {"QelLBound IfEmpty I2, never written", L"QelLBound", [] { return Variant(int16_t{5}); }, {}, {VT_I2, L"5"}},
        {"QelLBound IfEmpty BSTR, never written", L"QelLBound", [] { return Variant(L"5"); }, {}, {VT_BSTR, L"5"}},
        {"QelLBound IfEmpty BSTR word", L"QelLBound", [] { return Variant(L"five"); }, {},
            {VT_BSTR, L"five", DISP_E_TYPEMISMATCH}},
    };
    // Found's array: one nested array, so that TransformPArray finds one.
    const Variant nested = [] {
        Variant inner = Array({1, 2});
        com::SafeArray outer = com::NewVector(VT_VARIANT, 0, 1);
        LONG i = 0;
        // Stores a copy of the Variant with its array, so inner may go out of scope when the
        // lambda returns.
        SafeArrayPutElement(outer.get(), &i, inner.ptr());
        return com::ToVariant(std::move(outer), VT_VARIANT);
    }();
    // One object serves all rows, since what these members change is the caller's variable.
    auto g = NewGlobal();
    for (const InOutRow& r : rows) {
        for (bool throughVariant : {false, true}) {
            SCOPED_TRACE(std::string(r.what) + (throughVariant ? " through a Variant" : " by reference"));
            // Falls back to the typed expectation when the row names no separate one, so the rows
            // without a second After demand the same end state from both passes.
            const After& want = throughVariant && r.throughVariant ? *r.throughVariant : r.typed;
            Variant var = r.variable();
            // Both forms refer to var, so its type and text after the call are exactly what the
            // callee stored.
            const VARIANT ref = throughVariant ? VariantRef(var) : RefTo(var);
            const std::wstring_view member(r.member);
            std::vector<VARIANT> args;
            // Places the variable where the member declares it: second, behind an array, for
            // TransformPArray and QelLBound, and first for Incr and Decr, where further arguments
            // may follow.
            if (member == L"TransformPArray") args = {nested.raw(), ref};
            else if (member == L"QelLBound") args = {empty.raw(), ref};
            else args = {ref};
            for (const Variant& m : r.more) args.push_back(m.raw());
            Outcome o = Invoke(g.get(), r.member, kCall, args);
            EXPECT_EQ(o.hr, want.hr) << std::hex << o.hr << " " << Narrow(o.description);
            if (want.hr == DISP_E_EXCEPTION) {
                EXPECT_EQ(o.number, want.number) << std::hex << o.number;
            }
            // Here the variable's old content could not be converted on the way in, so the call
            // never ran. That is a binding failure with an index and not an exception with a
            // number.
            if (want.hr == DISP_E_TYPEMISMATCH) {
                EXPECT_EQ(o.argErr, 0u) << "the in/out argument is last in rgvarg";
            }
            // Incr and Decr return the very value they store. The other two members return
            // something else than the variable, so their result is not compared here.
            if (want.hr == S_OK && member != L"QelLBound" && member != L"TransformPArray") {
                EXPECT_EQ(Narrow(Str(o.value)), Narrow(want.text)) << "the result is what the variable received";
            }
            // Checked for every outcome. A store that failed may change neither the type nor the
            // value.
            EXPECT_EQ(var.vt(), want.vt);
            EXPECT_EQ(Narrow(Str(var)), Narrow(want.text));
        }
    }
}

// Two in/out Variants exchanged, each reference kind; a failure leaves both as they were.
TEST(DispatchBounds, InOutPairsThroughBothReferenceKinds) {
    auto g = NewGlobal();
    struct Row {
        const char* what;
        Variant a, b;
        HRESULT hr;
    };
    // The last row mixes a number with a text and has to fail for every way of passing, also when
    // both sides are Variants that could hold either type.
    const Row rows[] = {
        {"I4 and I4", Variant(1), Variant(2), S_OK},
        {"BSTR and BSTR", Variant(L"p"), Variant(L"q"), S_OK},
        {"R8 and R8", Variant(1.5), Variant(2.5), S_OK},
        {"arrays", Array({1}), Array({2, 3}), S_OK},
        {"I4 and BSTR", Variant(1), Variant(L"q"), DISP_E_EXCEPTION},
    };
    for (const Row& r : rows) {
        // 0 passes both variables by typed references, 1 passes both through Variants, and 2 mixes
        // them, with a typed and b through a Variant.
        for (int how = 0; how < 3; ++how) {
            SCOPED_TRACE(std::string(r.what) + " " + std::to_string(how));
            // Works on copies, so the row keeps its original values for the comparison and for the
            // next way of passing.
            Variant a = r.a, b = r.b;
            const VARIANT ra = how == 1 ? VariantRef(a) : RefTo(a);
            const VARIANT rb = how == 0 ? RefTo(b) : VariantRef(b);
            Outcome o = Invoke(g.get(), L"SwapVars", kCall, {ra, rb});
            EXPECT_EQ(o.hr, r.hr);
            // After a success each side must equal what the other one started with; after a
            // failure each must equal its own start, so an exchange that stopped halfway is
            // noticed.
            const Variant& wantA = r.hr == S_OK ? r.b : r.a;
            const Variant& wantB = r.hr == S_OK ? r.a : r.b;
            EXPECT_EQ(a.vt(), wantA.vt());
            EXPECT_EQ(b.vt(), wantB.vt());
            // Arrays are compared by their element count instead of as text. The pair has one and
            // two elements, so the counts are enough to show whether the exchange took place.
            if (!(a.vt() & VT_ARRAY)) {
                EXPECT_EQ(Narrow(Str(a)), Narrow(Str(wantA)));
                EXPECT_EQ(Narrow(Str(b)), Narrow(Str(wantB)));
            } else {
                EXPECT_EQ(com::ElementCount(a.raw().parray), com::ElementCount(wantA.raw().parray));
                EXPECT_EQ(com::ElementCount(b.raw().parray), com::ElementCount(wantB.raw().parray));
            }
        }
    }
}
