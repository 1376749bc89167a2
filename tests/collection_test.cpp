/*
 * Checks the Collection object through IDispatch: inserting at positions and keys, lookup,
 * removal, enumeration, and the runtime error for each kind of bad argument. Most tests build a
 * fresh collection through a small wrapper that fails the test when an Add is refused, and call
 * TryCall directly where an error is expected. A client object written here serves as an index, so
 * that the collection has to call back into the client to learn the position. Number and
 * description are compared together there, since both travel back through the same error path.
 */
#include <gtest/gtest.h>
#include "support/client_dispatch.h"
#include "support/dispatch.h"

using namespace k10::test;

namespace {

struct Coll {
    Ptr<IDispatch> c = Create(L"Collection");
    void add(const Variant& item, const Variant& key = Variant::missing(), const Variant& before = Variant::missing(),
        const Variant& after = Variant::missing()) {
        // All four arguments are passed each time, and those left out travel as missing Variants,
        // so one helper covers every form of Add.
        Outcome o = TryCall(c.get(), L"Add", {item, key, before, after});
        EXPECT_TRUE(o.ok()) << std::string(o.description.begin(), o.description.end());
    }
    // Joins the items' text by position, so a whole ordering can be compared as one string.
    std::wstring order() {
        std::wstring s;
        for (int32_t i = 1; i <= I4(Call(c.get(), L"Count")); ++i) s += Str(Call(c.get(), L"Item", {Variant(i)}));
        return s;
    }
};

// Takes the runtime error number from the low 16 bits: 0x800A01C9 gives 0x01C9, which is 457. A
// result that is not an exception gives -1, which matches no expected number.
int RuntimeError(const Outcome& o) { return o.hr == DISP_E_EXCEPTION ? static_cast<int>(o.number & 0xFFFF) : -1; }

// A client object whose default value is a number, or that raises an error of its own for it.
class Valued : public ClientDispatch {
public:
    explicit Valued(HRESULT fail = S_OK) : fail_(fail) {}
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO* ei, UINT*) override {
        if (id != DISPID_VALUE) return DISP_E_MEMBERNOTFOUND;
        if (fail_ != S_OK) {
            *ei = {};
            // scode carries the number, and the returned DISP_E_EXCEPTION tells the caller to read
            // this structure. The two strings pass to the caller, who frees them.
            ei->scode = fail_;
            ei->bstrSource = SysAllocString(L"Valued");
            ei->bstrDescription = SysAllocString(L"no value today");
            return DISP_E_EXCEPTION;
        }
        result->vt = VT_I4;
        result->lVal = 1;
        return S_OK;
    }

private:
    HRESULT fail_;
};

}  // namespace

TEST(Collection, AddsInOrderBeforeAndAfterPositionsAndKeys) {
    Coll c;
    c.add(Variant(L"b"), Variant(L"kb"));
    c.add(Variant(L"d"));
    // Position 1 as Before turns "bd" into "abd". The next call finds "kb" by the key "KB" and
    // puts "c" after it, giving "abcd", and After 4 then appends "e".
    c.add(Variant(L"a"), Variant(L"ka"), Variant(1));
    c.add(Variant(L"c"), Variant::missing(), Variant::missing(), Variant(L"KB"));
    c.add(Variant(L"e"), Variant::missing(), Variant::missing(), Variant(4));
    EXPECT_EQ(c.order(), L"abcde");
    EXPECT_EQ(I4(Call(c.c.get(), L"Count")), 5);
}

TEST(Collection, KeysAreUniqueWithoutRegardToCase) {
    Coll c;
    c.add(Variant(1), Variant(L"Key"));
    EXPECT_EQ(I4(Call(c.c.get(), L"Item", {Variant(L"kEY")})), 1);
    Outcome dup = TryCall(c.c.get(), L"Add", {Variant(2), Variant(L"KEY")});
    EXPECT_EQ(RuntimeError(dup), 457);
    EXPECT_EQ(dup.number, static_cast<HRESULT>(0x800A01C9));
    EXPECT_EQ(I4(Call(c.c.get(), L"Count")), 1) << "a refused add changes nothing";
}

TEST(Collection, ItemAndRemoveErrors) {
    Coll c;
    c.add(Variant(L"x"), Variant(L"k"));
    // With one item stored, every number except 1 is out of range and gives error 9. Text is
    // always a key, so "1" is not read as a position and gives error 5, as does an Empty index.
    // The stored item must survive each refused Remove, since the later cases and checks need it.
    struct Case {
        Variant index;
        int error;
    } cases[] = {
        {Variant(0), 9},
        {Variant(2), 9},
        {Variant(-1), 9},
        {Variant(L"nokey"), 5},
        {Variant(), 5},
        {Variant(L"1"), 5},
    };
    for (auto& k : cases) {
        EXPECT_EQ(RuntimeError(TryCall(c.c.get(), L"Item", {k.index})), k.error) << Str(k.index);
        EXPECT_EQ(RuntimeError(TryCall(c.c.get(), L"Remove", {k.index})), k.error) << Str(k.index);
    }
    EXPECT_EQ(Str(Call(c.c.get(), L"Item", {Variant(1.4)})), L"x") << "a number is a position";
    Call(c.c.get(), L"Remove", {Variant(L"K")});
    EXPECT_EQ(I4(Call(c.c.get(), L"Count")), 0);
    c.add(Variant(L"again"), Variant(L"k"));  // the key is free again
    // Position 1 exists, so either argument alone would be accepted; giving Before and After
    // together is what raises error 5.
    EXPECT_EQ(RuntimeError(TryCall(c.c.get(), L"Add", {Variant(1), Variant::missing(), Variant(1), Variant(1)})), 5);
}

// An object as Index stands for its default value. Number and description always belong
// together, also after an earlier failure left its error object on the thread.
TEST(Collection, ObjectIndexesAnswerWithMatchingNumberAndDescription) {
    Coll c;
    c.add(Variant(L"x"), Variant(L"k"));
    Ptr<IDispatch> one = Ptr<IDispatch>::adopt(new Valued), failing = Ptr<IDispatch>::adopt(new Valued(0x80040777));
    struct Case {
        const char* name;
        Variant index;
        HRESULT number;
        std::wstring description;
    } cases[] = {
        {"Nothing", Variant(static_cast<IDispatch*>(nullptr)), static_cast<HRESULT>(0x800A005B),
            L"Object variable or With block variable not set"},
        {"an object without a default member", Variant(Create(L"Global").get()), static_cast<HRESULT>(0x800A000D),
            L"Type mismatch"},
        {"an object whose default member needs an argument", Variant(Create(L"Collection").get()),
            static_cast<HRESULT>(0x800A000D), L"Type mismatch"},
        {"a default value that raises", Variant(failing.get()), static_cast<HRESULT>(0x80040777), L"no value today"},
    };
    // The second round starts right after the client's own "no value today". The first case must
    // then answer with its own description and not with the text left over from that failure.
    for (int round = 0; round < 2; ++round) {
        for (auto& k : cases) {
            for (const wchar_t* member : {L"Item", L"Remove"}) {
                Outcome o = TryCall(c.c.get(), member, {k.index});
                EXPECT_EQ(o.hr, DISP_E_EXCEPTION) << k.name;
                EXPECT_EQ(o.number, k.number) << k.name;
                EXPECT_EQ(o.description, k.description) << k.name;
            }
        }
    }
    EXPECT_EQ(Str(Call(c.c.get(), L"Item", {Variant(one.get())})), L"x") << "the default value 1 is the position";
    Call(c.c.get(), L"Remove", {Variant(one.get())});
    EXPECT_EQ(I4(Call(c.c.get(), L"Count")), 0);
}

TEST(Collection, ItemIsTheDefaultMemberAndEnumerationVisitsInOrder) {
    Coll c;
    for (int i = 1; i <= 3; ++i) c.add(Variant(i * 10));
    EXPECT_EQ(I4(TryId(c.c.get(), DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Variant(2).raw()}).value), 20);
    Outcome e = TryId(c.c.get(), DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {});
    ASSERT_EQ(e.value.vt(), VT_UNKNOWN);
    Ptr<IEnumVARIANT> en;
    e.value.raw().punkVal->QueryInterface(IID_IEnumVARIANT, en.putVoid());
    // Removing the first item before the first Next would shift a live enumerator, which would
    // then give only 20 and 30.
    Call(c.c.get(), L"Remove", {Variant(1)});  // the enumerator works on a snapshot
    std::wstring seen;
    Variant v;
    while (en->Next(1, v.put(), nullptr) == S_OK) seen += Str(v) + L" ";
    EXPECT_EQ(seen, L"10 20 30 ");
}
