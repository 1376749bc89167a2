// Forced allocation failures in the members that build lists, arrays, buffers and terms: each
// ends in success or runtime error 7 and leaves the object as it was.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "com/safearray.h"
#include "support/areas/data.h"
#include "faults/sweep.h"

namespace k10::test {
namespace {

// Lists calls that have to allocate and passes them to the OutOfMemory suite, which forces the
// failures. A row of the table joins a function that makes the object, a member with its
// arguments, and a function that turns what a client can see of the object into a string, so that
// states can be compared as text. The builders at the top make inputs with fixed contents and
// sizes. The by-reference cases share one static variable, and ranges are kept alive in Kept(), so
// both are set up again whenever the object is made. The last test makes a single call with all
// allocations failing.
constexpr WORD kGet = DISPATCH_METHOD | DISPATCH_PROPERTYGET;

// The space goes before every word but the first, so Words(3) is "w0 w1 w2" and Words(0) is empty.
// A stray space at an end could count as one more item of a list.
std::wstring Words(int n) {
    std::wstring s;
    for (int i = 0; i < n; ++i) s += (i ? L" w" : L"w") + std::to_wstring(i);
    return s;
}

Variant StringArray(int n) {
    com::SafeArray sa = com::NewVector(VT_BSTR, 0, n);
    {
        // The inner block ends the access to the data before the array is moved into the variant.
        com::ArrayData d(sa.get());
        // The array owns these strings and frees them when it is destroyed, so nothing here may
        // free them.
        for (int i = 0; i < n; ++i) d.as<BSTR>()[i] = SysAllocString((L"item" + std::to_wstring(i)).c_str());
    }
    return com::ToVariant(std::move(sa), VT_BSTR);
}

// A long term of n sums and products.
std::wstring LongTerm(int n) {
    std::wstring t = L"1";
    // Every third part, from the first on, is a bracket: LongTerm(3) is "1-(4/2)+2*3+2*3", which
    // is 11. The term grows in length while its brackets stay one level deep; 2000 parts give 9335
    // characters.
    for (int i = 0; i < n; ++i) t += i % 3 ? L"+2*3" : L"-(4/2)";
    return t;
}

Variant Mixed(int n) {
    std::vector<Variant> items;
    // Doubles at even places and strings at odd ones: copying a string element needs memory of its
    // own, copying a double does not, so failures can fall between elements.
    for (int i = 0; i < n; ++i) items.push_back(i % 2 ? Variant(L"text" + std::to_wstring(i)) : Variant(static_cast<double>(i)));
    return VariantArrayOf(items, 1);
}

std::vector<Variant> Numbers(int n) {
    std::vector<Variant> v;
    // Integers and doubles alternate: 0, 1/3, -2, 1.0 and so on. Of 40 numbers the largest is the
    // double 13 (39/3); of 30 the smallest is the integer -28.
    for (int i = 0; i < n; ++i) v.push_back(i % 2 ? Variant(static_cast<double>(i) / 3) : Variant(-i));
    return v;
}

std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> b(n);
    // The value wraps at 256: place 36 holds 255 and place 37 holds 6. As 7 and 256 have no common
    // factor, the pattern repeats only after 256 bytes, so bytes shifted by less than that change
    // the content.
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
    return b;
}

Ptr<IDispatch> NewGlobal() { return Create(L"Global"); }

Ptr<IDispatch> NewList() {
    Ptr<IDispatch> l = Create(L"List");
    Put(l.get(), L"ListString", Variant(Words(40)));
    return l;
}
// The count stands beside the text, so a count that changed alone is seen too.
std::wstring ListState(IDispatch* l) { return Str(Call(l, L"ListString")) + L"#" + std::to_wstring(I4(Call(l, L"Count"))); }

Ptr<IDispatch> NewBufferOf(size_t n) {
    Ptr<IDispatch> b = Create(L"QelVariant");
    Put(b.get(), L"DataBytes", ByteArrayOf(Pattern(n)));
    return b;
}
// A buffer with two ranges (a range lives only while a client holds it).
Ptr<IDispatch> NewBufferWithRanges() {
    Ptr<IDispatch> b = NewBufferOf(1000);
    // Lets go of what the previous call kept; otherwise ranges of earlier buffers would pile up
    // from one forced failure to the next.
    Kept().clear();
    for (int start : {1, 20})
        Kept().push_back(std::make_shared<Ptr<IDispatch>>(Obj(Call(b.get(), L"Range", {Variant(start), Variant(10)}))));
    return b;
}
std::wstring BufferState(IDispatch* b) {
    return std::to_wstring(I4(Call(b, L"ByteLength"))) + L":" + Digest(BytesOf(b)) + L" ranges " + Str(Call(b, L"IsRange"));
}

// The variable that the by-reference cases pass, set again for every call.
Variant& Target() {
    // Static, because ByRef stores the address of this variable in an argument that is used after
    // the function making it has returned.
    static Variant v;
    return v;
}
Variant ByRef() {
    Variant r;
    // Written to the raw VARIANT, since the result must point at Target() and not hold its value.
    // A by-reference variant does not own what it points at, so clearing it leaves the variable
    // alone.
    r.raw().vt = VT_BYREF | VT_VARIANT;
    r.raw().pvarVal = Target().ptr();
    return r;
}
// The arguments: a reference to the variable first, then the others (moved in: a copy of a
// reference is a copy of the value).
std::vector<Variant> ByRefAnd(std::vector<const wchar_t*> others) {
    std::vector<Variant> args;
    // Added one by one, because a braced list would copy its elements into the vector. Growth
    // moves them only if the move constructor of Variant is noexcept, and the reference depends on
    // that as well.
    args.push_back(ByRef());
    for (const wchar_t* o : others) args.emplace_back(o);
    return args;
}
// Setting the variable belongs to making the object, so a call that succeeded does not pass its
// result on: Incr starts from 41 again and not from 42.
Ptr<IDispatch> GlobalWithTarget(Variant value) {
    Target() = std::move(value);
    return NewGlobal();
}
// The object is ignored, as these members change the caller's variable. The type is part of the
// state, so a number 41 that became the text "41" counts as a change.
std::wstring TargetState(IDispatch*) { return std::to_wstring(Target().vt()) + L":" + Str(Target()); }

Ptr<IDispatch> NewMessages() {
    Ptr<IDispatch> m = Create(L"Messages");
    // These three strings are the ones that the GetMessages case searches for. The second message
    // has no parameters, which the case "Message.Parameters of none" needs from Last.
    Call(m.get(), L"Add", {Variant(L"first"), Variant(1), Variant(2), StringArray(3)});
    Call(m.get(), L"Add", {Variant(L"second")});
    return m;
}
std::wstring MessagesState(IDispatch* m) { return std::to_wstring(I4(Call(m, L"Count"))) + L"/" + Str(Call(m, L"LastIndex")); }

Ptr<IDispatch> NewExpression() {
    Ptr<IDispatch> e = Create(L"Expression");
    // The value is 13, so a node that a failure emptied, with value 0, cannot be mistaken for the
    // original.
    Put(e.get(), L"EString", Variant(L"2*(3+4)-1"));
    return e;
}
std::wstring ExpressionState(IDispatch* e) { return Str(Call(e, L"EString")) + L"=" + Str(Call(e, L"Value")); }

const FaultCase kCases[] = {
    // lists
    {"ListToStringArray", NewGlobal, L"ListToStringArray", kGet, [] { return std::vector<Variant>{Variant(Words(200))}; }, {}},
    {"ListToStringArray quoted", NewGlobal, L"ListToStringArray", kGet,
        [] {
            return std::vector<Variant>{Variant(L"a,<b,c>,d"), Variant(L","), Variant(L"<"), Variant(L">")};
        },
        {}},
    {"ListToCollection", NewGlobal, L"ListToCollection", kGet, [] { return std::vector<Variant>{Variant(Words(50))}; }, {}},
    {"StringArrayToList", NewGlobal, L"StringArrayToList", kGet, [] { return std::vector<Variant>{StringArray(200)}; }, {}},
    // Items that the plain text would misread: the writer searches other forms.
    {"StringArrayToList in other forms", NewGlobal, L"StringArrayToList", kGet,
        [] {
            return std::vector<Variant>{Call(NewGlobal().get(), L"ListToStringArray", {Variant(L"xa ya za xa ya za  xa ya")}),
                Variant(L"aa"), Variant(L"'"), Variant(L"'")};
        },
        {}},
    {"CollectionToList", NewGlobal, L"CollectionToList", kGet,
        [] { return std::vector<Variant>{Call(NewGlobal().get(), L"ListToCollection", {Variant(Words(30))})}; }, {}},
    {"List.AddItem", NewList, L"AddItem", kGet,
        [] {
            return std::vector<Variant>{Variant(L"new"), Variant(3)};
        },
        ListState},
    {"List.Item beyond Count", NewList, L"Item", DISPATCH_PROPERTYPUT,
        [] {
            return std::vector<Variant>{Variant(100), Variant(L"far")};
        },
        ListState},
    {"List.Item", NewList, L"Item", DISPATCH_PROPERTYPUT,
        [] {
            return std::vector<Variant>{Variant(2), Variant(L"x")};
        },
        ListState},
    {"List.ListString put", NewList, L"ListString", DISPATCH_PROPERTYPUT,
        [] { return std::vector<Variant>{Variant(Words(300))}; }, ListState},
    {"List.ListString get", NewList, L"ListString", kGet, {}, ListState},
    {"List.Items get", NewList, L"Items", kGet, {}, ListState},
    {"List.Items set", NewList, L"Items", DISPATCH_PROPERTYPUTREF,
        [] { return std::vector<Variant>{Call(NewGlobal().get(), L"ListToCollection", {Variant(Words(30))})}; }, ListState},
    {"List.AddItem of a number", NewList, L"AddItem", kGet, [] { return std::vector<Variant>{Variant(12345.5)}; }, ListState},
    {"List.RemoveItem", NewList, L"RemoveItem", kGet, [] { return std::vector<Variant>{Variant(5)}; }, ListState},
    // arrays
    {"MergeArrays", NewGlobal, L"MergeArrays", kGet,
        [] {
            return std::vector<Variant>{Mixed(100), Mixed(50), Variant(1)};
        },
        {}},
    {"MergeArrays of strings", NewGlobal, L"MergeArrays", kGet,
        [] {
            return std::vector<Variant>{StringArray(60), StringArray(40), Variant(0)};
        },
        {}},
    {"CutArray", NewGlobal, L"CutArray", kGet,
        [] {
            return std::vector<Variant>{Mixed(100), Variant(10), Variant(50)};
        },
        {}},
    {"CutArray of nothing", NewGlobal, L"CutArray", kGet,
        [] {
            return std::vector<Variant>{Mixed(10), Variant(3), Variant(0)};
        },
        {}},
    {"TransformArray", NewGlobal, L"TransformArray", kGet,
        [] {
            return std::vector<Variant>{StringArray(100), Variant(5)};
        },
        {}},
    {"TransformPArray", NewGlobal, L"TransformPArray", kGet, [] { return std::vector<Variant>{VariantArrayOf({Mixed(20)}, 0)}; },
        {}},
    {"TransformPArray of empty arrays", NewGlobal, L"TransformPArray", kGet,
        [] {
            return std::vector<Variant>{VariantArrayOf({com::UnallocatedArray(VT_VARIANT), com::UnallocatedArray(VT_BSTR)})};
        },
        {}},
    {"Max", NewGlobal, L"Max", kGet, [] { return Numbers(40); }, {}},
    {"Min", NewGlobal, L"Min", kGet, [] { return Numbers(30); }, {}},
    {"QelUBound", NewGlobal, L"QelUBound", kGet, [] { return std::vector<Variant>{Mixed(30)}; }, {}},
    {"Incr", [] { return GlobalWithTarget(Variant(41)); }, L"Incr", kGet, [] { return ByRefAnd({}); }, TargetState},
    {"SwapVars", [] { return GlobalWithTarget(Variant(L"left")); }, L"SwapVars", kGet, [] { return ByRefAnd({L"right"}); },
        TargetState},
    {"StringToByteArray", NewGlobal, L"StringToByteArray", kGet,
        [] {
            return std::vector<Variant>{Variant(Words(500)), Variant(1)};
        },
        {}},
    {"ByteArrayToString", NewGlobal, L"ByteArrayToString", kGet,
        [] {
            return std::vector<Variant>{ByteArrayOf(Pattern(5000)), Variant(1)};
        },
        {}},
    // buffers and their ranges
    {"QelVariant.DataBytes put", [] { return NewBufferOf(100); }, L"DataBytes", DISPATCH_PROPERTYPUT,
        [] { return std::vector<Variant>{ByteArrayOf(Pattern(70000))}; }, BufferState},
    {"QelVariant.DataBytes get", [] { return NewBufferOf(70000); }, L"DataBytes", kGet, {}, BufferState},
    {"QelVariant.DataString put", [] { return NewBufferOf(100); }, L"DataString", DISPATCH_PROPERTYPUT,
        [] { return std::vector<Variant>{Variant(Words(3000))}; }, BufferState},
    {"QelVariant.DataString get", [] { return NewBufferOf(20000); }, L"DataString", kGet, {}, BufferState},
    {"QelVariant.ByteLength grows", [] { return NewBufferOf(100); }, L"ByteLength", DISPATCH_PROPERTYPUT,
        [] { return std::vector<Variant>{Variant(100000)}; }, BufferState},
    {"QelVariant.StringLength grows", [] { return NewBufferOf(100); }, L"StringLength", DISPATCH_PROPERTYPUT,
        [] { return std::vector<Variant>{Variant(50000)}; }, BufferState},
    {"QelVariant.DataByte put", [] { return NewBufferOf(100); }, L"DataByte", DISPATCH_PROPERTYPUT,
        [] {
            return std::vector<Variant>{Variant(3), Variant(static_cast<uint8_t>(200))};
        },
        BufferState},
    {"QelVariant.DataString put with ranges", NewBufferWithRanges, L"DataString", DISPATCH_PROPERTYPUT,
        [] { return std::vector<Variant>{Variant(Words(300))}; }, BufferState},
    {"QelVariant.Range", [] { return NewBufferOf(1000); }, L"Range", kGet,
        [] {
            return std::vector<Variant>{Variant(10), Variant(500)};
        },
        BufferState},
    {"QelVariant.RangeBytes get", [] { return NewBufferOf(10000); }, L"RangeBytes", kGet,
        [] {
            return std::vector<Variant>{Variant(10), Variant(5000)};
        },
        BufferState},
    {"QelVariant.RangeBytes put longer", [] { return NewBufferOf(1000); }, L"RangeBytes", DISPATCH_PROPERTYPUT,
        [] {
            return std::vector<Variant>{Variant(10), Variant(5), ByteArrayOf(Pattern(5000))};
        },
        BufferState},
    {"QelVariant.RangeString put", [] { return NewBufferOf(1000); }, L"RangeString", DISPATCH_PROPERTYPUT,
        [] {
            return std::vector<Variant>{Variant(3), Variant(2), Variant(Words(400))};
        },
        BufferState},
    {"QelVariant.RangeString get", [] { return NewBufferOf(10000); }, L"RangeString", kGet,
        [] {
            return std::vector<Variant>{Variant(3), Variant(2000)};
        },
        BufferState},
    // message queues and their parameters
    {"Messages.Add with parameters", NewMessages, L"Add", kGet,
        [] {
            return std::vector<Variant>{Variant(L"m"), Variant(L"s"), Variant(L"d"), Mixed(30)};
        },
        MessagesState},
    {"Messages.Add with typed parameters", NewMessages, L"Add", kGet,
        [] {
            return std::vector<Variant>{Variant(L"m"), Variant(L"s"), Variant(L"d"), StringArray(30)};
        },
        MessagesState},
    {"Messages.GetMessages by parameters", NewMessages, L"GetMessages", kGet,
        [] {
            return std::vector<Variant>{Variant::missing(), Variant::missing(), Variant::missing(), StringArray(3)};
        },
        MessagesState},
    {"Message.Parameters of none", [] { return Obj(Call(NewMessages().get(), L"Last")); }, L"Parameters", kGet, {}, {}},
    // terms
    {"Compute on a long term", NewGlobal, L"Compute", kGet, [] { return std::vector<Variant>{Variant(LongTerm(2000))}; }, {}},
    {"Expression.EString", NewExpression, L"EString", DISPATCH_PROPERTYPUT,
        [] { return std::vector<Variant>{Variant(LongTerm(1000))}; }, ExpressionState,
        L"0=0"},  // a failed assignment leaves the node empty
    {"Expression.Value", NewExpression, L"Value", kGet, {}, ExpressionState},
};

// The prefix keeps these tests apart from the Objects instantiation of the same suite.
INSTANTIATE_TEST_SUITE_P(Values, OutOfMemory, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
}  // namespace k10::test

namespace k10::test {
namespace {

// With every allocation failing, even the error's strings do not fit: the call answers a bare
// E_OUTOFMEMORY with an empty EXCEPINFO, and the object is as it was.
TEST(OutOfMemoryBoundary, AnErrorThatDoesNotFitIsPlainOutOfMemory) {
    Ptr<IDispatch> list = NewList();
    const std::wstring before = ListState(list.get());
    // A number to convert to the text the member takes: the conversion needs memory (a text
    // given as text goes to the member as it is).
    const FaultCase c{"List.ListString put", [&] { return list; }, L"ListString", DISPATCH_PROPERTYPUT,
        [] { return std::vector<Variant>{Variant(12345.5)}; }, ListState};
    sweep::Answer a;
    sweep::Invoke(list.get(), c, 1, true, a);
    EXPECT_EQ(a.hr, E_OUTOFMEMORY);
    EXPECT_EQ(a.excep.scode, 0);
    EXPECT_EQ(a.excep.bstrSource, nullptr);
    EXPECT_EQ(a.excep.bstrDescription, nullptr);
    EXPECT_EQ(ListState(list.get()), before);
}

}  // namespace
}  // namespace k10::test
