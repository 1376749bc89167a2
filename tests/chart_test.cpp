// Charts, Chart, FncInfos and FncInfo: the object model, names, the Index rule, extents,
// binding to the chart's set, deletion, shutdown and the container form's lifetime.
#include <gtest/gtest.h>
#include "chart/chart.h"
#include "chart/charts.h"
#include "chart/fncinfo.h"
#include "chart/fncinfos.h"
#include "support/areas/chart.h"
#include "com/latebound.h"
#include "com/object.h"
#include "com/safearray.h"
#include "expr/expression.h"
#include "forms/container.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// The low 16 bits hold the runtime error number 9. Positions out of range are compared by this
// number alone, without a source, unlike the library's own errors, which go through Fails.
constexpr HRESULT kRuntime9 = static_cast<HRESULT>(0x800A0009);

TEST_F(ChartTest, NewObjectsStartWithTheirDefaultsAndLinks) {
    ChartEnv env;
    auto chart = env.NewChart(L"c", false);
    EXPECT_EQ(Obj(Call(env.global.get(), L"Charts")).get(), env.charts.get());
    auto lib = Obj(Call(env.global.get(), L"Qel"));
    EXPECT_EQ(Obj(Call(lib.get(), L"Charts")).get(), env.charts.get());
    EXPECT_EQ(Obj(Call(env.charts.get(), L"Parent")).get(), lib.get());
    EXPECT_EQ(Obj(Call(chart.get(), L"Parent")).get(), env.charts.get());
    EXPECT_EQ(Str(Call(chart.get(), L"Name")), L"c");
    EXPECT_EQ(R8(Call(chart.get(), L"CoordMetric")), 0);
    EXPECT_FALSE(Obj(Call(chart.get(), L"VarSet")));
    // The value is read straight from fltVal with no conversion, so the property has to answer as
    // a single; a double in the same Variant would show up as a different number.
    EXPECT_EQ(Call(chart.get(), L"PictureWidth").raw().fltVal, 4680.0f);
    EXPECT_EQ(Call(chart.get(), L"PictureHeight").raw().fltVal, 3195.0f);
    Variant errors = Call(chart.get(), L"Errors");
    ASSERT_EQ(errors.vt(), VT_ARRAY | VT_I4);
    // The array is one-based with 76 elements, so a client loops from 1 to 76 and never sees an
    // element 0.
    auto bounds = com::BoundsOf(errors.raw().parray);
    ASSERT_TRUE(bounds);
    EXPECT_EQ(bounds->lb, 1);
    EXPECT_EQ(bounds->ub, 76);
    auto list = Obj(Call(chart.get(), L"FncInfos"));
    EXPECT_EQ(Obj(Call(list.get(), L"Parent")).get(), chart.get());
    auto entry = Obj(Call(list.get(), L"Add", {Variant(L"f")}));
    EXPECT_EQ(Obj(Call(entry.get(), L"Parent")).get(), list.get());
    // A new entry has zero ranges and a zero Interval until the client sets them, and its
    // expression starts as the term "0" rather than as an empty one.
    for (const wchar_t* p : {L"XLow", L"XHigh", L"YLow", L"YHigh", L"Interval"})
        EXPECT_EQ(R8(Call(entry.get(), p)), 0) << Narrow(p);
    auto expr = Obj(Call(entry.get(), L"Expression"));
    ASSERT_TRUE(expr);
    EXPECT_EQ(Obj(Call(entry.get(), L"Expression")).get(), expr.get()) << "the entry's own expression, not a copy";
    EXPECT_EQ(Str(Call(expr.get(), L"EString")), L"0");
}

TEST_F(ChartTest, NamesAreUniquePerParentAndCompareExactly) {
    ChartEnv env;
    auto a = env.NewChart(L"a");
    auto b = env.NewChart(L"A");  // letter case counts
    EXPECT_TRUE(Fails(TryCall(env.charts.get(), L"Add", {Variant(L"a")}), qelErrItemAlreadyExists, L"Korvel10.Charts"));
    EXPECT_EQ(I4(Call(env.charts.get(), L"Count")), 2);
    EXPECT_TRUE(Fails(TryPut(b.get(), L"Name", Variant(L"a")), qelErrItemAlreadyExists, L"Korvel10.Chart"));
    // The uniqueness check does not leave out the object being renamed, so writing back the
    // current name fails like any other duplicate. The next line confirms that the refused put
    // left the name as it was.
    EXPECT_TRUE(Fails(TryPut(b.get(), L"Name", Variant(L"A")), qelErrItemAlreadyExists, L"Korvel10.Chart")) << "its own name too";
    EXPECT_EQ(Str(Call(b.get(), L"Name")), L"A");
    Put(b.get(), L"Name", Variant(L"b"));
    EXPECT_EQ(Obj(Call(env.charts.get(), L"Item", {Variant(L"b")})).get(), b.get());
    // A rename has to reach the lookup by name as well as the object: "b" finds the chart at once,
    // and position 2 still leads to it.
    EXPECT_EQ(Obj(Call(env.charts.get(), L"Item", {Variant(2)})).get(), b.get()) << "renaming keeps the position";

    auto list = Obj(Call(a.get(), L"FncInfos"));
    auto f = Obj(Call(list.get(), L"Add", {Variant(L"f")}));
    auto g = Obj(Call(list.get(), L"Add", {Variant(L"g")}));
    Obj(Call(Obj(Call(b.get(), L"FncInfos")).get(), L"Add", {Variant(L"f")}));  // another chart: no clash
    EXPECT_TRUE(Fails(TryCall(list.get(), L"Add", {Variant(L"g")}), qelErrItemAlreadyExists, L"Korvel10.FncInfos"));
    EXPECT_EQ(I4(Call(list.get(), L"Count")), 2);
    EXPECT_TRUE(Fails(TryPut(g.get(), L"Name", Variant(L"f")), qelErrItemAlreadyExists, L"Korvel10.FncInfo"));
    EXPECT_TRUE(Fails(TryPut(g.get(), L"Name", Variant(L"g")), qelErrItemAlreadyExists, L"Korvel10.FncInfo"));
    EXPECT_EQ(Str(Call(g.get(), L"Name")), L"g");
}

TEST_F(ChartTest, ItemAndRemoveReadTheIndexByItsType) {
    ChartEnv env;
    auto c1 = env.NewChart(L"one");
    auto c2 = env.NewChart(L"two");
    auto list = Obj(Call(c1.get(), L"FncInfos"));
    auto f1 = Obj(Call(list.get(), L"Add", {Variant(L"one")}));
    auto f2 = Obj(Call(list.get(), L"Add", {Variant(L"two")}));
    // The same checks run over both collections. The pointers are borrowed: the Ptr variables
    // above own the objects and outlive the loop.
    struct Coll {
        IDispatch* coll;
        IDispatch *first, *second;
        const wchar_t* source;
    };
    for (const Coll& c : {Coll{env.charts.get(), c1.get(), c2.get(), L"Korvel10.Charts"},
             Coll{list.get(), f1.get(), f2.get(), L"Korvel10.FncInfos"}}) {
        SCOPED_TRACE(Narrow(c.source));
        EXPECT_EQ(Obj(Call(c.coll, L"Item", {Variant(int32_t{1})})).get(), c.first);
        EXPECT_EQ(Obj(Call(c.coll, L"Item", {Variant(int16_t{2})})).get(), c.second);
        EXPECT_EQ(Obj(TryId(c.coll, DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, {Variant(L"two").raw()}).value).get(),
            c.second)
            << "Item is the default member";
        // Both collections hold two objects here, so 3 is the first position past the end and 0
        // lies just before the start. A position outside 1 to Count gives runtime error 9, while
        // an unknown name gives qelErrItemNotExistant.
        EXPECT_EQ(TryCall(c.coll, L"Item", {Variant(3)}).number, kRuntime9);
        EXPECT_EQ(TryCall(c.coll, L"Item", {Variant(0)}).number, kRuntime9);
        // The type of the Variant decides how the index is read: integers are positions, strings
        // are names, and the double 1.0 is refused although its value is a whole number. A Boolean
        // is refused in the same way two lines below.
        EXPECT_TRUE(Fails(TryCall(c.coll, L"Item", {Variant(1.0)}), qelErrBadParam, c.source));
        EXPECT_TRUE(Fails(TryCall(c.coll, L"Item", {Variant(L"Two")}), qelErrItemNotExistant, c.source));
        EXPECT_TRUE(Fails(TryCall(c.coll, L"Remove", {Variant(true)}), qelErrBadParam, c.source));
        EXPECT_TRUE(Fails(TryCall(c.coll, L"Remove", {Variant(L"three")}), qelErrItemNotExistant, c.source));
        EXPECT_EQ(TryCall(c.coll, L"Remove", {Variant(5)}).number, kRuntime9);
        int seen = 0;
        // The count moves on only when the object is the one expected next. In the order second,
        // first it would stay 0 and then become 1, so the check for 2 catches a wrong order as
        // well as a missing object.
        for (Variant& v : com::ItemsOf(c.coll)) seen += Obj(v).get() == (seen == 0 ? c.first : c.second);
        EXPECT_EQ(seen, 2) << "the enumerator in position order";
    }
    // Removal is tried once by name and once by position. The list belongs to the chart that
    // stays, so its Count can still be read after the other chart has gone.
    Call(list.get(), L"Remove", {Variant(L"one")});
    Call(env.charts.get(), L"Remove", {Variant(2)});
    EXPECT_EQ(I4(Call(list.get(), L"Count")), 1);
    EXPECT_EQ(I4(Call(env.charts.get(), L"Count")), 1);
    // The client's references keep the removed objects in memory, but removing ends them: they
    // answer with qelErrAwaitTerm instead of their old name.
    EXPECT_TRUE(Fails(TryCall(f1.get(), L"Name"), qelErrAwaitTerm, L"Korvel10.FncInfo"));
    EXPECT_TRUE(Fails(TryCall(c2.get(), L"Name"), qelErrAwaitTerm, L"Korvel10.Chart"));
}

TEST_F(ChartTest, ExtentsLookAtEachPropertyInOnePass) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    auto list = Obj(Call(chart.get(), L"FncInfos"));
    // Without entries there is no extent to report, so all four properties raise an error; a 0
    // could not be told from a real bound.
    for (const wchar_t* p : {L"GreatestXHigh", L"GreatestXLow", L"GreatestYHigh", L"GreatestYLow"})
        EXPECT_TRUE(Fails(TryCall(list.get(), p), qelErrBadCallContext, L"Korvel10.FncInfos")) << Narrow(p);
    AddEntry(chart.get(), L"f", L"x", -1, 5, 7, -2, 1);  // a y range in the other order stays as given
    AddEntry(chart.get(), L"g", L"x", -3, 2, -4, 3, 1);
    AddEntry(chart.get(), L"h", L"x", 9, -6, 0, 0, 1);  // XLow above XHigh counts with its values
    // For the two low bounds the result is the smallest value: XLow is -1, -3 and 9, which gives
    // -3. The high bounds take the largest: XHigh is 5, 2 and -6, which gives 5. Sorting each
    // entry's range first would turn "h" into -6 to 9 and change both answers.
    EXPECT_EQ(R8(Call(list.get(), L"GreatestXLow")), -3);
    EXPECT_EQ(R8(Call(list.get(), L"GreatestXHigh")), 5);
    // YLow is 7, -4 and 0, so the result is -4. YHigh is -2, 3 and 0, so the result is 3; the 7 of
    // the first entry counts only among the low values.
    EXPECT_EQ(R8(Call(list.get(), L"GreatestYLow")), -4);
    EXPECT_EQ(R8(Call(list.get(), L"GreatestYHigh")), 3) << "the largest YHigh, though a YLow is 7";
}

TEST_F(ChartTest, EveryEntryEvaluatesThroughTheChartsCurrentSet) {
    ChartEnv env;
    auto chart = env.NewChart(L"c", false);
    auto early = AddEntry(chart.get(), L"early", L"x+k", 0, 1, 0, 1, 1);
    // This reference is taken before the chart has a set and is used to the end of the test, so
    // each later change of the set has to reach an expression that is already in a client's hands.
    auto earlyExpr = Obj(Call(early.get(), L"Expression"));
    EXPECT_TRUE(Fails(TryCall(earlyExpr.get(), L"Value"), qelErrBadCallContext, L"Korvel10.Expression")) << "no set yet";
    // The cast makes the argument an object that is Nothing, which TryPut sends as a property-set
    // call. A chart can start without a set, but it refuses to be given Nothing as one.
    EXPECT_TRUE(
        Fails(TryPut(chart.get(), L"VarSet", Variant(static_cast<IDispatch*>(nullptr))), qelErrBadPropValue, L"Korvel10.Chart"));
    Put(chart.get(), L"VarSet", Variant(env.set.get()));
    EXPECT_EQ(Obj(Call(chart.get(), L"VarSet")).get(), env.set.get()) << "shared, not copied";
    // The values are written after the set was assigned and are seen by the expression at its next
    // Value: x is 2 and k is 10, so x+k gives 12 and, for the entry added later, x*k gives 20.
    Put(Obj(Call(env.set.get(), L"Item", {Variant(L"k")})).get(), L"Value", Variant(10.0));
    Put(Obj(Call(env.set.get(), L"Item", {Variant(L"x")})).get(), L"Value", Variant(2.0));
    EXPECT_EQ(R8(Call(earlyExpr.get(), L"Value")), 12);
    auto late = AddEntry(chart.get(), L"late", L"x*k", 0, 1, 0, 1, 1);
    EXPECT_EQ(R8(Call(Obj(Call(late.get(), L"Expression")).get(), L"Value")), 20);

    // This expression comes from outside the chart and has no entry yet. Assigning it below stores
    // the same object, and the chart's set supplies its names from then on: k-x is 10-2, which is
    // 8.
    auto mine = Create(L"Expression");
    Put(mine.get(), L"EString", Variant(L"k-x"));
    EXPECT_TRUE(Fails(TryPut(late.get(), L"Expression", Variant(static_cast<IDispatch*>(nullptr))), qelErrBadPropValue,
        L"Korvel10.FncInfo"));
    Put(late.get(), L"Expression", Variant(mine.get()));
    EXPECT_EQ(Obj(Call(late.get(), L"Expression")).get(), mine.get());
    EXPECT_EQ(R8(Call(mine.get(), L"Value")), 8) << "a new expression is bound to the chart's set";

    auto other = Obj(Call(Obj(Call(env.global.get(), L"VarSets")).get(), L"Add", {Variant(L"t")}));
    // Nothing adds x or k to the new set beforehand; Item still gives a variable for each. Both
    // values are in place before the chart switches over to this set.
    Put(Obj(Call(other.get(), L"Item", {Variant(L"x")})).get(), L"Value", Variant(100.0));
    Put(Obj(Call(other.get(), L"Item", {Variant(L"k")})).get(), L"Value", Variant(1.0));
    Put(chart.get(), L"VarSet", Variant(other.get()));
    // Switching the set rebinds the entries' expressions, including the one assigned from outside:
    // x+k is now 100+1 and k-x is 1-100.
    EXPECT_EQ(R8(Call(earlyExpr.get(), L"Value")), 101);
    EXPECT_EQ(R8(Call(mine.get(), L"Value")), -99);
}

TEST_F(ChartTest, DeleteBreaksTheLinksAndDeletedObjectsRefuseEveryMember) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    auto list = Obj(Call(chart.get(), L"FncInfos"));
    auto f = AddEntry(chart.get(), L"f", L"x", 0, 1, 0, 1, 1);
    auto g = AddEntry(chart.get(), L"g", L"x", 0, 1, 0, 1, 1);
    Call(f.get(), L"Delete");
    EXPECT_EQ(I4(Call(list.get(), L"Count")), 1);
    // The entry after the deleted one moves up, so "g" is now at position 1.
    EXPECT_EQ(Obj(Call(list.get(), L"Item", {Variant(1)})).get(), g.get());
    EXPECT_TRUE(Fails(TryCall(f.get(), L"Delete"), qelErrAwaitTerm, L"Korvel10.FncInfo"));
    EXPECT_TRUE(Fails(TryPut(f.get(), L"XLow", Variant(1.0)), qelErrAwaitTerm, L"Korvel10.FncInfo"));
    // Clear on the outer collection ends everything below it: the chart, its entry list and the
    // entry still in that list. The loop and the two checks after it go through the three levels.
    Call(env.charts.get(), L"Clear");
    EXPECT_EQ(I4(Call(env.charts.get(), L"Count")), 0);
    for (const wchar_t* m : {L"Name", L"Draw", L"Picture", L"Errors", L"FncInfos", L"AbortDraw", L"PictureWidth", L"Delete"})
        EXPECT_TRUE(Fails(TryCall(chart.get(), m), qelErrAwaitTerm, L"Korvel10.Chart")) << Narrow(m);
    EXPECT_TRUE(Fails(TryCall(list.get(), L"Count"), qelErrAwaitTerm, L"Korvel10.FncInfos"));
    EXPECT_TRUE(Fails(TryCall(g.get(), L"Name"), qelErrAwaitTerm, L"Korvel10.FncInfo"));
    // Every member refuses through IDispatch by now, so the links are read from the C++ objects,
    // whose accessors still answer. They must be null: a link left in a deleted object would lead
    // to a parent or child that may be gone.
    auto* c = com::As<chart::Chart>(chart.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Parent(), nullptr);
    EXPECT_EQ(c->fncInfos(), nullptr);
    EXPECT_EQ(c->varSet(), nullptr);
    EXPECT_EQ(com::As<chart::FncInfos>(list.get())->Parent(), nullptr);
}

TEST_F(ChartTest, ParentsAreSetOnce) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    auto* c = com::As<chart::Chart>(chart.get());
    auto* charts = com::As<chart::Charts>(env.charts.get());
    auto* list = c->fncInfos();
    // The entry is made outside any list, so that SetParent can be called on it directly rather
    // than by way of Add.
    auto entry = com::New<chart::FncInfo>();
    // Runs the call and accepts only a com::Error with qelErrUnexpected. A call that returns
    // normally is reported as a failure too, so a missing check cannot pass unnoticed.
    auto expectUnexpected = [](auto f) {
        try {
            f();
            ADD_FAILURE() << "no error";
        } catch (const com::Error& e) {
            EXPECT_EQ(e.number, qelErrUnexpected);
        }
    };
    // The chart already has exactly this parent, and giving it the same one again is still
    // refused. The list on the next line behaves alike.
    expectUnexpected([&] { c->SetParent(charts); });
    expectUnexpected([&] { list->SetParent(c); });
    // This list never had a parent, so the refusal here comes from the null pointer and not from a
    // second call.
    expectUnexpected([&] { com::New<chart::FncInfos>()->SetParent(nullptr); });
    entry->SetParent(list);
    EXPECT_EQ(entry->expression()->varSet(), c->varSet()) << "joining binds the expression";
    expectUnexpected([&] { entry->SetParent(list); });
    // The entry joined through SetParent alone, so the test ends it by hand before its references
    // go.
    entry->Delete();
}

TEST_F(ChartTest, PictureSizeRefusesValuesNoBitmapCanHold) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    // The sizes are in twips, 1440 to the inch, so the last value stands for 32768 inches, over
    // three million pixels at 96 dpi. Zero and negative sizes are refused as well, and the reads
    // after the loop show that no refused put changed the size.
    for (float bad : {0.0f, -1.0f, 1e9f, 32768.0f * 1440.0f}) {
        EXPECT_TRUE(Fails(TryPut(chart.get(), L"PictureWidth", Variant(bad)), qelErrBadPropValue, L"Korvel10.Chart")) << bad;
        EXPECT_TRUE(Fails(TryPut(chart.get(), L"PictureHeight", Variant(bad)), qelErrBadPropValue, L"Korvel10.Chart")) << bad;
    }
    EXPECT_EQ(Call(chart.get(), L"PictureWidth").raw().fltVal, 4680.0f);
    EXPECT_EQ(Call(chart.get(), L"PictureHeight").raw().fltVal, 3195.0f);
    Put(chart.get(), L"PictureWidth", Variant(1440.0f));
    // A double is accepted too, but the property still reads back as a single.
    Put(chart.get(), L"PictureHeight", Variant(720.0));
    EXPECT_EQ(Call(chart.get(), L"PictureWidth").raw().fltVal, 1440.0f);
    EXPECT_EQ(Call(chart.get(), L"PictureHeight").raw().fltVal, 720.0f);
    auto* c = com::As<chart::Chart>(chart.get());
    // 1440 twips are one inch, so the surface must be as many pixels wide as the screen has dots
    // per inch. This ties the property to the real bitmap size, whatever the scaling of the
    // machine.
    EXPECT_EQ(c->surface().pixelWidth(), forms::ScreenDpi());
}

TEST_F(ChartTest, TheContainerFormLivesFromTheFirstChartObjectToTheLast) {
    ChartEnv env;
    // The Charts collection alone does not load the form; the first chart does. The check also
    // relies on earlier tests having released their charts.
    EXPECT_FALSE(forms::ContainerFormLoaded());
    auto a = env.NewChart(L"a");
    auto b = env.NewChart(L"b");
    ASSERT_TRUE(forms::ContainerFormLoaded());
    // Each chart takes one picture box, with indexes starting at 1 in the order of creation.
    EXPECT_TRUE(forms::GetContainerForm().pictureBoxes().loaded(1));
    EXPECT_TRUE(forms::GetContainerForm().pictureBoxes().loaded(2));
    Call(a.get(), L"Delete");
    EXPECT_TRUE(forms::GetContainerForm().pictureBoxes().loaded(1)) << "Delete keeps the surface";
    // Delete took the chart out of the collection, so this variable held the last reference. Only
    // the end of the object itself gives the picture box back.
    a.reset();
    EXPECT_FALSE(forms::GetContainerForm().pictureBoxes().loaded(1)) << "the chart object ended";
    auto c = env.NewChart(L"c");
    EXPECT_TRUE(forms::GetContainerForm().pictureBoxes().loaded(1)) << "a freed index is taken again";
    EXPECT_FALSE(forms::GetContainerForm().pictureBoxes().loaded(3));
    // The collection has to let go first: while it still holds the charts, resetting the variables
    // would free nothing. After this, b and c each hang on one client reference.
    Call(env.charts.get(), L"Clear");
    b.reset();
    EXPECT_TRUE(forms::ContainerFormLoaded());
    c.reset();
    EXPECT_FALSE(forms::ContainerFormLoaded()) << "unloaded with its last user";
}

TEST_F(ChartTest, LibraryShutdownDeletesTheChartsBeforeTheSets) {
    ChartEnv env;
    auto chart = env.NewChart(L"c");
    auto entry = AddEntry(chart.get(), L"f", L"x", 0, 1, 0, 1, 1);
    // Holding the expression keeps an object that is bound to the set alive through the shutdown,
    // in addition to the chart and its entry.
    auto expr = Obj(Call(entry.get(), L"Expression"));
    // The library is unloaded while the client still holds all its objects. They stay valid to
    // call but answer with qelErrAwaitTerm. TearDown unloads once more, this time the library
    // created further down.
    UnloadLibrary();
    EXPECT_TRUE(Fails(TryCall(env.charts.get(), L"Count"), qelErrAwaitTerm, L"Korvel10.Charts"));
    EXPECT_TRUE(Fails(TryCall(env.charts.get(), L"Add", {Variant(L"n")}), qelErrAwaitTerm, L"Korvel10.Charts"));
    EXPECT_TRUE(Fails(TryCall(chart.get(), L"Draw"), qelErrAwaitTerm, L"Korvel10.Chart"));
    EXPECT_TRUE(Fails(TryCall(entry.get(), L"XLow"), qelErrAwaitTerm, L"Korvel10.FncInfo"));
    EXPECT_TRUE(Fails(TryCall(env.set.get(), L"Count"), qelErrAwaitTerm, L"Korvel10.VarSet"));
    // The Global object survives the unload, and asking it for Charts starts a library again. The
    // collection held from before is not brought back to life.
    auto fresh = Obj(Call(env.global.get(), L"Charts"));
    EXPECT_NE(fresh.get(), env.charts.get()) << "a new library makes new charts";
    EXPECT_EQ(I4(Call(fresh.get(), L"Count")), 0);
}

TEST_F(ChartTest, ReleasingInAnyOrderLeavesNoObjectAlive) {
    // Each round breaks the object graph at another point: 0 removes the chart from its
    // collection, 1 empties its entry list, and 2 drops the client's reference while the
    // collection still owns the chart.
    for (int order = 0; order < 3; ++order) {
        SCOPED_TRACE(order);
        {
            ChartEnv env;
            auto chart = env.NewChart(L"c");
            auto entry = AddEntry(chart.get(), L"f", L"x*x", -1, 1, 0, 1, 0.5);
            auto list = Obj(Call(chart.get(), L"FncInfos"));
            // Drawing and fetching the picture bring the surface and the picture object into play,
            // so their references are covered by the count at the end too.
            Call(chart.get(), L"Draw");
            auto picture = Obj(Call(chart.get(), L"Picture"));
            if (order == 0) Call(env.charts.get(), L"Remove", {Variant(L"c")});
            if (order == 1) Call(list.get(), L"Clear");
            if (order == 2) chart.reset();
            env.global.reset();
            entry.reset();
        }
        // This has to come after the inner scope, whose end releases the remaining client
        // references. Unloading then drops the shared charts. Checking inside the loop shows which
        // round leaked and lets the next one start from zero.
        UnloadLibrary();
        EXPECT_EQ(LiveObjects(), 0);
        EXPECT_FALSE(forms::ContainerFormLoaded());
    }
}

// This uses a suite name of its own because googletest does not allow TEST and TEST_F in one
// suite. In the default order it runs after the ChartTest suite above and so looks at what that
// suite left behind.
TEST(ChartEnd, NoObjectIsLeftAlive) {
    UnloadLibrary();
    EXPECT_EQ(LiveObjects(), 0);
    EXPECT_TRUE(CanUnload());
}

}  // namespace
