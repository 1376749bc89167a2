// Lifetimes of variable sets: links broken by Delete, Remove, Clear and the library's shutdown,
// no object left behind, the library kept alive by its VarSets, write-once parents.
#include <gtest/gtest.h>
#include "expr/variable.h"
#include "expr/varset.h"
#include "expr/varsets.h"
#include "frame/library_object.h"
#include "support/areas/expr.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// Drives variable sets through their IDispatch members, then breaks the links in different ways
// and checks what is left. Two kinds of evidence are used: LiveObjects must return to an earlier
// count, and an object still held after its deletion must answer qelErrAwaitTerm under its own
// class as source. LinkedSet supplies the hard case, sets whose variables refer to each other, so
// that dropping references alone is not enough. The last test works below IDispatch, on the C++
// classes themselves, to check the parent links directly.
Ptr<IDispatch> Sets(IDispatch* g) { return Obj(Call(g, L"VarSets")); }

// A set with variables that refer to each other and to the set (reference cycles).
Ptr<IDispatch> LinkedSet(IDispatch* sets) {
    Ptr<IDispatch> s = Obj(Call(sets, L"Add"));
    // Both variables get the same term, so x refers to itself and to y, and y to x and to itself.
    for (const wchar_t* name : {L"x", L"y"}) {
        Ptr<IDispatch> v = Obj(Call(s.get(), L"Add", {Variant(name)}));
        EXPECT_TRUE(SetEString(Obj(Call(v.get(), L"Expression")).get(), L"2x+y").ok());
    }
    return s;
}

TEST(Lifetime, DeleteRemoveAndClearReleaseEverything) {
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> sets = Sets(g.get());
    // Taken once g and the collection exist, so both are part of the count that each later check
    // must return to.
    long before = LiveObjects();
    // The returned pointers are dropped at once; from here the two sets live only through the
    // collection and their own cycles, until Clear.
    LinkedSet(sets.get());
    LinkedSet(sets.get());
    Call(sets.get(), L"Clear");
    EXPECT_EQ(LiveObjects(), before);

    Ptr<IDispatch> s = LinkedSet(sets.get());
    // Clear has emptied the collection, so position 1 is the set just added. s still holds it,
    // which lets the next line see a removed set refuse its members.
    Call(sets.get(), L"Remove", {Variant(int32_t(1))});
    EXPECT_TRUE(Fails(TryCall(s.get(), L"Count"), qelErrAwaitTerm, L"Korvel10.VarSet"));
    s = LinkedSet(sets.get());
    Call(s.get(), L"Remove", {Variant(L"x")});
    Call(s.get(), L"Delete");
    // The set counts as live while s holds it, even after Delete, so s must let go before the
    // count.
    s.reset();
    EXPECT_EQ(LiveObjects(), before);
}

TEST(Lifetime, LibraryShutdownDeletesEverySet) {
    // Declared outside the block so that they outlive every Global and the library pointer, and
    // meet the shutdown as the only references held here.
    Ptr<IDispatch> sets, set, var, expr;
    {
        Ptr<IDispatch> g = Create(L"Global");
        Ptr<IDispatch> lib = Obj(Call(g.get(), L"Qel"));
        sets = Sets(g.get());
        set = LinkedSet(sets.get());
        var = Obj(Call(set.get(), L"Item", {Variant(L"x")}));
        expr = Obj(Call(var.get(), L"Expression"));
        g.reset();
        // The VarSets collection holds the library: a new Global finds the same one.
        Ptr<IDispatch> g2 = Create(L"Global");
        // lib is still held, so an equal address means the same library and not a new one at a
        // reused address.
        EXPECT_EQ(Obj(Call(g2.get(), L"Qel")).get(), lib.get());
        EXPECT_EQ(Obj(Call(g2.get(), L"VarSets")).get(), sets.get());
        EXPECT_EQ(Obj(Call(sets.get(), L"Parent")).get(), lib.get());
    }
    UnloadLibrary();
    EXPECT_TRUE(Fails(TryCall(sets.get(), L"Count"), qelErrAwaitTerm, L"Korvel10.VarSets"));
    EXPECT_TRUE(Fails(TryCall(set.get(), L"Count"), qelErrAwaitTerm, L"Korvel10.VarSet"));
    Outcome o = TryCall(var.get(), L"Value");
    EXPECT_TRUE(Fails(o, qelErrAwaitTerm, L"Korvel10.Variable"));
    EXPECT_EQ(o.description, L"Description for err #-2147220480 not found");
    // A held expression still refers to its deleted set.
    EXPECT_TRUE(Fails(TryCall(expr.get(), L"Value"), qelErrAwaitTerm, L"Korvel10.Expression"));
    // The new term names no variable, so its value no longer depends on the deleted set.
    Put(expr.get(), L"EString", Variant(L"3"));
    EXPECT_EQ(R8(Call(expr.get(), L"Value")), 3);
    sets.reset();
    set.reset();
    var.reset();
    expr.reset();
    // The expected count is 0 and not an earlier baseline, because the library itself has gone
    // too.
    EXPECT_EQ(LiveObjects(), 0);
}

// A deleted variable or set refuses every member before it reads the arguments; an object
// argument is our object of the declared class only.
TEST(Lifetime, DeletedObjectsRefuseEveryMemberFirst) {
    Ptr<IDispatch> g = Create(L"Global");
    Ptr<IDispatch> set = Obj(Call(Sets(g.get()).get(), L"Add"));
    Ptr<IDispatch> var = Obj(Call(set.get(), L"Add", {Variant(L"x")}));
    const Variant foreign(set.get()), nothing(static_cast<IDispatch*>(nullptr)), one(1.0), y(L"y"), first(int32_t(1)), yes(true);
    // While the variable is live, these arguments give their own errors: a set is the wrong class
    // (13), a null object a bad property value. The table below passes the same set after Delete
    // and expects qelErrAwaitTerm instead, which shows that the deleted state is tested first.
    EXPECT_TRUE(
        Fails(Try(var.get(), L"Expression", DISPATCH_PROPERTYPUTREF, {foreign.raw()}), RuntimeErrorNumber(13), L"Korvel10"));
    EXPECT_TRUE(
        Fails(Try(var.get(), L"Expression", DISPATCH_PROPERTYPUTREF, {nothing.raw()}), qelErrBadPropValue, L"Korvel10.Variable"));
    Call(var.get(), L"Delete");
    Call(set.get(), L"Delete");
    struct Case {
        IDispatch* obj;
        const wchar_t* name;
        WORD flags;
        // These are plain VARIANT copies that own nothing; the Variants declared above must
        // outlive the tables.
        std::vector<VARIANT> args;
    };
    const WORD get = DISPATCH_PROPERTYGET, method = DISPATCH_METHOD, let = DISPATCH_PROPERTYPUT;
    const Case variableCases[] = {
        {var.get(), L"Value", get, {}},
        {var.get(), L"Value", let, {one.raw()}},
        {var.get(), L"Name", get, {}},
        {var.get(), L"Name", let, {y.raw()}},
        {var.get(), L"Expression", get, {}},
        {var.get(), L"Expression", DISPATCH_PROPERTYPUTREF, {foreign.raw()}},
        {var.get(), L"Parent", get, {}},
        {var.get(), L"Delete", method, {}},
    };
    for (const Case& c : variableCases)
        EXPECT_TRUE(Fails(Try(c.obj, c.name, c.flags, c.args), qelErrAwaitTerm, L"Korvel10.Variable")) << Narrow(c.name);
    const Case setCases[] = {
        {set.get(), L"Count", get, {}},
        {set.get(), L"Add", method, {y.raw()}},
        {set.get(), L"Item", get, {y.raw()}},
        {set.get(), L"Explicit", let, {yes.raw()}},
        {set.get(), L"Name", get, {}},
        {set.get(), L"Name", let, {y.raw()}},
        {set.get(), L"Parent", get, {}},
        {set.get(), L"Remove", method, {first.raw()}},
        {set.get(), L"Clear", method, {}},
        {set.get(), L"Delete", method, {}},
    };
    for (const Case& c : setCases)
        EXPECT_TRUE(Fails(Try(c.obj, c.name, c.flags, c.args), qelErrAwaitTerm, L"Korvel10.VarSet")) << Narrow(c.name);
}

TEST(Lifetime, ParentsAreWriteOnce) {
    Ptr<IDispatch> g = Create(L"Global");
    // The Ptr that Sets returns ends with this statement, so sets is a bare pointer that relies on
    // g to keep the collection alive.
    auto* sets = static_cast<expr::VarSets*>(com::OurObject(Sets(g.get()).get()));
    ASSERT_NE(sets, nullptr);
    auto set = com::New<expr::VarSet>();
    auto expectUnexpected = [](auto f) {
        try {
            f();
            // ADD_FAILURE only records the failure, so a call that wrongly succeeds is not taken
            // for the expected error.
            ADD_FAILURE() << "no error";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number, qelErrUnexpected);
        }
    };
    // A refused null leaves the parent unset, so the next call still succeeds; after it even the
    // same parent is refused.
    expectUnexpected([&] { set->SetParent(nullptr); });
    set->SetParent(sets);
    expectUnexpected([&] { set->SetParent(sets); });
    auto var = com::New<expr::Variable>();
    expectUnexpected([&] { var->SetParent(nullptr); });
    var->SetParent(set.get());
    expectUnexpected([&] { var->SetParent(set.get()); });
    // Neither object was made through a collection's Add, so the test unlinks them itself, the
    // variable before its set.
    var->Delete();
    set->Delete();
}

}  // namespace
