// DebugPrint and the debug outputs through IDispatch, with client objects of our own as
// outputs.
#include <gtest/gtest.h>
#include "frame/errors.h"
#include "frame/library_object.h"
#include "msg/debugprintouts.h"
#include "support/areas/msg_fakes.h"
#include "support/dispatch.h"

using namespace k10;
using namespace k10::frame;
using namespace k10::test;

namespace {

// Drives DebugPrint and its DebugPrintOuts collection through IDispatch, with Target objects of
// the test linked as outputs. AddOut links a target by member name and call type, Print sends one
// text to the linked outputs, and Sent hands over what the fixture's target received and empties
// its record. Linking makes a test call that the target records too, so tests call Sent or clear
// their own records before they compare. Indentation level and line-end state belong to the
// library, not to an output, so TearDown unloads the library after each test.
constexpr int32_t kGetLet = 0, kLet = 1, kMethod = 2;

class DebugPrintTest : public testing::Test {
protected:
    void SetUp() override {
        g = Create(L"Global");
        outs = Obj(Call(g.get(), L"DebugPrintOuts"));
        target = Ptr<Target>::adopt(new Target);
    }
    // The references go before UnloadLibrary, the Global last, so the fixture holds nothing of the
    // library when it unloads. The line-marker test also calls this by hand between its cases, so
    // it must leave the fixture ready for another SetUp.
    void TearDown() override {
        target.reset();
        outs.reset();
        g.reset();
        UnloadLibrary();  // a fresh library (and indentation state) for every test
    }
    // Returns the new output object, not the target. The text, get, put and call records of the
    // target already include the test call when this returns.
    Ptr<IDispatch> AddOut(Target* t, const wchar_t* call, int32_t type) {
        return Obj(Call(outs.get(), L"Add", {Variant(static_cast<IDispatch*>(t)), Variant(call), Variant(type)}));
    }
    // Meant for prints that should succeed. Tests that expect an error use TryCall and look at the
    // returned Outcome.
    void Print(const wchar_t* text, bool omit = false) { Call(g.get(), L"DebugPrint", {Variant(text), Variant(omit)}); }
    // The texts the target received since the last call.
    std::vector<std::wstring> Sent() { return std::exchange(target->printed, {}); }

    Ptr<IDispatch> g, outs;
    Ptr<Target> target;
};

}  // namespace

// A level is worth two spaces. "+ " prints at the current level and then raises it, while "- "
// lowers it first and then prints. "~ ", "++" and "--" print without indentation. "++" raises the
// level from 0 to 1 but leaves level 2 alone, and "--" leaves level 2 alone as well.
TEST_F(DebugPrintTest, MarkersIndentationAndLineEnds) {
    struct Line {
        const wchar_t* text;
        bool omit;
        // The whole text the output must receive, with indentation and line end, so a stray space
        // or a second call fails the comparison.
        const wchar_t* sent;
    };
    struct Case {
        const char* name;
        std::vector<Line> lines;
    };
    // In the second case two "+ " lines bring the level to 2, so x gets four spaces. Because x was
    // sent without a line end, y continues that line and gets no indentation, and z is back at
    // four spaces.
    const Case cases[] = {
        {"plus, plain, minus", {{L"+ A", false, L"+ A\r\n"}, {L"B", false, L"  B\r\n"}, {L"- C", false, L"- C\r\n"}}},
        {"line continued after OmitCrLf", {{L"+ 1", false, L"+ 1\r\n"}, {L"+ 2", false, L"  + 2\r\n"}, {L"x", true, L"    x"},
                                              {L"y", false, L"y\r\n"}, {L"z", false, L"    z\r\n"}}},
        {"tilde at level 3", {{L"+ 1", false, L"+ 1\r\n"}, {L"+ 2", false, L"  + 2\r\n"}, {L"+ 3", false, L"    + 3\r\n"},
                                 {L"~ note", false, L"~ note\r\n"}, {L"p", false, L"      p\r\n"}}},
        {"plus plus at level 0", {{L"++ start", false, L"++ start\r\n"}, {L"p", false, L"  p\r\n"}}},
        {"plus plus at level 2 stays",
            {{L"+ 1", false, L"+ 1\r\n"}, {L"+ 2", false, L"  + 2\r\n"}, {L"++", false, L"++\r\n"}, {L"p", false, L"    p\r\n"}}},
        {"minus minus at level 2",
            {{L"+ 1", false, L"+ 1\r\n"}, {L"+ 2", false, L"  + 2\r\n"}, {L"--", false, L"--\r\n"}, {L"p", false, L"    p\r\n"}}},
        {"minus at level 0", {{L"- x", false, L"- x\r\n"}, {L"p", false, L"p\r\n"}}},
        {"no marker without the space", {{L"+x", false, L"+x\r\n"}, {L"+", false, L"+\r\n"}, {L"p", false, L"p\r\n"}}},
        {"empty text", {{L"+ 1", false, L"+ 1\r\n"}, {L"", false, L"  \r\n"}, {L"", true, L"  "}, {L"", false, L"\r\n"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts from level 0 with no line left open, so the library is unloaded and
        // started again between cases.
        TearDown();
        SetUp();
        AddOut(target.get(), L"Print", kMethod);
        // Drops the empty text of the test call, which would otherwise stand before the first
        // expected line.
        Sent();
        for (const Line& l : c.lines) {
            Print(l.text, l.omit);
            // The comparison with a one-element vector also proves that one print makes exactly
            // one call. The message narrows the text character by character, which works because
            // the table is plain ASCII.
            EXPECT_EQ(Sent(), std::vector<std::wstring>{l.sent}) << std::string(l.text, l.text + wcslen(l.text));
        }
    }
}

// With this call type every print reads Text, appends the line and assigns the sum. The property
// therefore ends up with all three lines, where a plain assignment would leave the last one only.
TEST_F(DebugPrintTest, GetLetAppendsToTheProperty) {
    AddOut(target.get(), L"Text", kGetLet);
    Print(L"+ A");
    Print(L"B");
    Print(L"- C");
    EXPECT_EQ(target->text, L"+ A\r\n  B\r\n- C\r\n");
}

TEST_F(DebugPrintTest, EveryOutputInOrderAndNoneWhenDisabled) {
    auto second = Ptr<Target>::adopt(new Target);
    std::vector<int> order;
    // Both callbacks push to the same vector, so its order is the order in which the outputs were
    // served.
    target->onReceive = [&](const std::wstring&) { order.push_back(1); };
    second->onReceive = [&](const std::wstring&) { order.push_back(2); };
    AddOut(target.get(), L"Print", kMethod);
    AddOut(second.get(), L"Text", kLet);
    // The test calls of the two Adds ran the callbacks as well and left entries here.
    order.clear();
    Print(L"x");
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    // Plain assignment replaces the property, so only the latest line is in it.
    EXPECT_EQ(second->text, L"x\r\n");

    Put(outs.get(), L"Enabled", Variant(false));
    EXPECT_FALSE(Call(outs.get(), L"Enabled").raw().boolVal);
    Sent();
    // Nothing is sent while disabled, yet the marker still counts: the level goes from 0 to 1,
    // which is why p below arrives with two spaces.
    Print(L"+ x");
    EXPECT_TRUE(Sent().empty());
    Put(outs.get(), L"Enabled", Variant(true));
    Print(L"p");
    EXPECT_EQ(Sent(), std::vector<std::wstring>{L"  p\r\n"});
}

// The member is linked as "print" although the target calls it Print; the target compares names
// without regard to case.
TEST_F(DebugPrintTest, CallsAreLateBoundByNameInEnglish) {
    AddOut(target.get(), L"print", kMethod);
    target->locales.clear();
    Print(L"x");
    // One print costs two calls, GetIDsOfNames and then Invoke, so the name is looked up again for
    // each print. Both calls must carry locale 1033, US English, whatever the user's locale is.
    EXPECT_EQ(target->locales, (std::vector<LCID>{1033, 1033}));
    // Text passes through the ANSI code page.
    Sent();
    // The first two characters exist in a code page such as Windows-1252 and survive. The Cyrillic
    // and the Chinese character do not, and each becomes a question mark. The expectation depends
    // on the code page of the machine.
    Print(L"\x00e4\x20ac \x0416\x4e2d");
    EXPECT_EQ(Sent(), std::vector<std::wstring>{L"\x00e4\x20ac ??\r\n"});
}

TEST_F(DebugPrintTest, ObjectsThatNameMembersOnlyThroughIDispatchEx) {
    auto script = Ptr<ScriptTarget>::adopt(new ScriptTarget);
    // ScriptTarget inherits IDispatch along two paths, so the conversion has to name one. Going
    // through Target gives the interface whose GetIDsOfNames returns E_NOTIMPL, and the library
    // must find IDispatchEx by itself.
    IDispatch* d = static_cast<Target*>(script.get());
    Call(outs.get(), L"Add", {Variant(d), Variant(L"Text"), Variant(kGetLet)});
    Print(L"+ a");
    Print(L"b");
    EXPECT_EQ(script->text, L"+ a\r\n  b\r\n");
    // GetDispID does not know this name either, so the lookup fails on both ways and Add refuses
    // the object.
    EXPECT_EQ(TryCall(outs.get(), L"Add", {Variant(d), Variant(L"Missing"), Variant(kMethod)}).number, qelErrBadCall);
}

// The test call sends an empty text in the way the call type prescribes. Reading and writing back
// leaves "old" as it was, with one get and one put. Plain assignment wipes the property, and a
// method receives one empty string.
TEST_F(DebugPrintTest, AddMakesTheTestCall) {
    target->text = L"old";
    AddOut(target.get(), L"Text", kGetLet);
    EXPECT_EQ(target->text, L"old");
    EXPECT_EQ(target->gets, 1);
    EXPECT_EQ(target->puts, 1);
    auto let = Ptr<Target>::adopt(new Target);
    let->text = L"old";
    AddOut(let.get(), L"Text", kLet);
    EXPECT_EQ(let->text, L"");
    auto method = Ptr<Target>::adopt(new Target);
    Ptr<IDispatch> out = AddOut(method.get(), L"Print", kMethod);
    EXPECT_EQ(method->printed, std::vector<std::wstring>{L""});
    EXPECT_TRUE(Call(out.get(), L"Usable").raw().boolVal);
    // One call came from Add and the second from reading Usable, which tries the target again
    // instead of returning a stored result.
    EXPECT_EQ(method->calls, 2);
    EXPECT_EQ(I4(Call(outs.get(), L"Count")), 3);

    // The stored values.
    EXPECT_EQ(Str(Call(out.get(), L"LinkedCall")), L"Print");
    EXPECT_EQ(I4(Call(out.get(), L"LinkedCallType")), kMethod);
    // The default member of an output returns the linked object, checked here by its dispatch id
    // because it has no name to call.
    Outcome lo = TryId(out.get(), DISPID_VALUE, DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(lo.value.raw().pdispVal, static_cast<IDispatch*>(method.get()));
    EXPECT_EQ(Call(out.get(), L"Parent").raw().pdispVal, outs.get());
    // PrintText hands the text to the target as it stands: no line end is added, unlike with
    // DebugPrint.
    Call(out.get(), L"PrintText", {Variant(L"direct")});
    EXPECT_EQ(method->printed.back(), L"direct");
}

// A lookup or test call that fails gives qelErrBadCall, and a call type outside 0 to 2 gives
// qelErrUnexpected. In the last case the name Print is found, but the target answers a property
// assignment to it with DISP_E_MEMBERNOTFOUND.
TEST_F(DebugPrintTest, AddRefusals) {
    struct Case {
        const char* name;
        Variant obj;
        const wchar_t* call;
        int32_t type;
        HRESULT number;
    };
    const Case cases[] = {
        {"member the object lacks", Variant(static_cast<IDispatch*>(target.get())), L"Nope", kMethod, qelErrBadCall},
        {"Nothing", Variant(static_cast<IDispatch*>(nullptr)), L"Print", kMethod, qelErrBadCall},
        {"call type 3", Variant(static_cast<IDispatch*>(target.get())), L"Print", 3, qelErrUnexpected},
        {"call type -1", Variant(static_cast<IDispatch*>(target.get())), L"Print", -1, qelErrUnexpected},
        {"method called as property", Variant(static_cast<IDispatch*>(target.get())), L"Print", kLet, qelErrBadCall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Outcome o = TryCall(outs.get(), L"Add", {c.obj, Variant(c.call), Variant(c.type)});
        EXPECT_EQ(o.number, c.number);
        EXPECT_EQ(o.source, L"Korvel10.DebugPrintOuts");
        // A refused Add must leave no half-made entry behind.
        EXPECT_EQ(I4(Call(outs.get(), L"Count")), 0);
    }
    // Now the name is found and only the call itself fails. Add reports its own qelErrBadCall,
    // whereas DebugPrint passes the target's error number on.
    target->failing = true;
    EXPECT_EQ(
        TryCall(outs.get(), L"Add", {Variant(static_cast<IDispatch*>(target.get())), Variant(L"Print"), Variant(kMethod)}).number,
        qelErrBadCall);
    EXPECT_EQ(I4(Call(outs.get(), L"Count")), 0);
}

TEST_F(DebugPrintTest, ItemRemoveAndDelete) {
    auto other = Ptr<Target>::adopt(new Target), unlinked = Ptr<Target>::adopt(new Target);
    Ptr<IDispatch> first = AddOut(target.get(), L"Print", kMethod);
    Ptr<IDispatch> second = AddOut(other.get(), L"Print", kMethod);
    EXPECT_EQ(Call(outs.get(), L"Item", {Variant(static_cast<IDispatch*>(other.get()))}).raw().pdispVal, second.get());
    // Positions count from 1 and may be Integer or Long; an object as index selects the output
    // linked to it.
    EXPECT_EQ(Call(outs.get(), L"Item", {Variant(int16_t(1))}).raw().pdispVal, first.get());
    EXPECT_EQ(Call(outs.get(), L"Item", {Variant(int32_t(2))}).raw().pdispVal, second.get());
    struct Bad {
        const char* name;
        Variant index;
        HRESULT number;
        const wchar_t* source;
    };
    // The kind of index decides the error. A type that cannot be an index gives qelErrBadParam,
    // even the whole number 1.0 as a Double. An object that is not linked has its own number, and
    // a position outside 1 to 2 is runtime error 9, whose source is the library and not the class.
    const Bad bad[] = {
        {"string", Variant(L"1"), qelErrBadParam, L"Korvel10.DebugPrintOuts"},
        {"double", Variant(1.0), qelErrBadParam, L"Korvel10.DebugPrintOuts"},
        {"Empty", Variant(), qelErrBadParam, L"Korvel10.DebugPrintOuts"},
        {"object not linked", Variant(static_cast<IDispatch*>(unlinked.get())), qelErrItemNotExistant,
            L"Korvel10.DebugPrintOuts"},
        {"position 3", Variant(int32_t(3)), RuntimeErrorNumber(9), L"Korvel10"},
        {"position 0", Variant(int16_t(0)), RuntimeErrorNumber(9), L"Korvel10"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        // Item and Remove must refuse the same indexes in the same way, and the count after the
        // loop shows that no refused Remove took an output away.
        for (const wchar_t* member : {L"Item", L"Remove"}) {
            Outcome o = TryCall(outs.get(), member, {b.index});
            EXPECT_EQ(o.number, b.number);
            EXPECT_EQ(o.source, b.source);
        }
    }
    EXPECT_EQ(I4(Call(outs.get(), L"Count")), 2);

    Call(outs.get(), L"Remove", {Variant(static_cast<IDispatch*>(target.get()))});
    EXPECT_EQ(I4(Call(outs.get(), L"Count")), 1);
    // The test still holds a reference to the removed output, so the object lives on but answers
    // with qelErrAwaitTerm.
    Outcome o = TryCall(first.get(), L"LinkedCall");
    EXPECT_EQ(o.number, qelErrAwaitTerm);
    EXPECT_EQ(o.source, L"Korvel10.DebugPrintOut");
    EXPECT_TRUE(TryCall(first.get(), L"Delete").ok());  // a second Delete does nothing more
    // Deleting an output takes it out of its collection, just as Remove does from the other side.
    Call(second.get(), L"Delete");
    EXPECT_EQ(I4(Call(outs.get(), L"Count")), 0);

    AddOut(target.get(), L"Print", kMethod);
    AddOut(other.get(), L"Print", kMethod);
    Call(outs.get(), L"Clear");
    EXPECT_EQ(I4(Call(outs.get(), L"Count")), 0);
}

TEST_F(DebugPrintTest, FailingOutputMidLine) {
    auto bad = Ptr<Target>::adopt(new Target), last = Ptr<Target>::adopt(new Target);
    AddOut(target.get(), L"Print", kMethod);
    AddOut(bad.get(), L"Print", kMethod);
    AddOut(last.get(), L"Print", kMethod);
    Print(L"+ 1");  // level 1
    // Set only after the three Adds and the first line, since a failing target would not pass its
    // test call.
    bad->failing = true;
    Sent();
    last->printed.clear();
    // The pair tells the two markers apart. Level 1 stays 1 after the failed "+ up", and "- down"
    // then lowers it to 0 before sending. Had the rise counted, "- down" would arrive with two
    // spaces.
    for (auto [text, omit] : {std::pair{L"+ up", true}, std::pair{L"- down", false}}) {
        Outcome o = TryCall(g.get(), L"DebugPrint", {Variant(text), Variant(omit)});
        EXPECT_EQ(o.number, Target::kFailure);  // the output's own error, unchanged
        EXPECT_EQ(o.source, L"Target");
        EXPECT_EQ(o.description, L"output refused");
    }
    // The first output got both lines; the last one nothing; the level rise and the line-end
    // flag did not take effect, the fall of "- " did.
    EXPECT_EQ(Sent(), (std::vector<std::wstring>{L"  + up", L"- down\r\n"}));
    EXPECT_TRUE(last->printed.empty());
    // A failing output stays linked, and it takes part again as soon as its target works.
    EXPECT_EQ(I4(Call(outs.get(), L"Count")), 3);
    bad->failing = false;
    Print(L"p");
    EXPECT_EQ(Sent(), std::vector<std::wstring>{L"p\r\n"});
}

TEST_F(DebugPrintTest, NestedDebugPrintFromAnOutput) {
    AddOut(target.get(), L"Print", kMethod);
    Sent();
    bool inner = false;
    target->onReceive = [&](const std::wstring&) {
        // Stops the recursion after one nested print; without it every inner line would print
        // another.
        if (inner) return;
        inner = true;
        Print(L"inner");
    };
    Print(L"+ outer");
    // The inner line has no indentation because the rise of "+ outer" takes effect only after the
    // outputs were served. The line p below then shows that the rise was not lost.
    EXPECT_EQ(Sent(), (std::vector<std::wstring>{L"+ outer\r\n", L"inner\r\n"}));
    // The callback refers to a local variable of this test, so it is taken off before that
    // variable goes away.
    target->onReceive = nullptr;
    Print(L"p");
    EXPECT_EQ(Sent(), std::vector<std::wstring>{L"  p\r\n"});
}

// An output whose target is DebugPrint itself feeds itself: refused at a fixed depth with runtime
// error 28 instead of running out of stack; the library goes on working afterwards.
TEST_F(DebugPrintTest, OutputThatFeedsItselfEndsInError28) {
    // Runtime error 28 as an HRESULT: hexadecimal 1C is 28, in the low word below 800A.
    constexpr HRESULT kOutOfStack = static_cast<HRESULT>(0x800A001Cu);
    // Its test call already runs into itself: not usable.
    Outcome refused = TryCall(outs.get(), L"Add", {Variant(g.get()), Variant(L"DebugPrint"), Variant(kMethod)});
    EXPECT_EQ(refused.number, qelErrBadCall);
    EXPECT_EQ(I4(Call(outs.get(), L"Count")), 0);
    // Added while disabled, so that the test call prints nothing; then enabled.
    AddOut(target.get(), L"Print", kMethod);
    Put(outs.get(), L"Enabled", Variant(false));
    Ptr<IDispatch> self = Obj(Call(outs.get(), L"Add", {Variant(g.get()), Variant(L"DebugPrint"), Variant(kMethod)}));
    Put(outs.get(), L"Enabled", Variant(true));
    Sent();
    // Two rounds show that the depth count returns to zero after a refusal. If it did not, the
    // second round would deliver fewer than 32 lines.
    for (const wchar_t* text : {L"+ x", L"y"}) {
        Outcome o = TryCall(g.get(), L"DebugPrint", {Variant(text)});
        EXPECT_EQ(o.number, kOutOfStack) << o.description;
        EXPECT_EQ(o.description, L"Out of stack space");
        // Every nested call reached the first output before the second fed it back.
        EXPECT_EQ(Sent().size(), 32u);
    }
    Call(self.get(), L"Delete");
    Print(L"p");
    EXPECT_EQ(Sent(), std::vector<std::wstring>{L"p\r\n"}) << "no level rise took effect";
    // A client target that prints again on every line it gets is held at the same depth.
    HRESULT innermost = S_OK;
    // The callback keeps the error to itself and the target returns S_OK, so only the deepest call
    // sees the refusal and the outermost one succeeds. The line z and 31 nested ones are accepted,
    // which makes 32, and the next is refused.
    target->onReceive = [&](const std::wstring&) {
        Outcome o = TryCall(g.get(), L"DebugPrint", {Variant(L"again")});
        if (!o.ok()) innermost = o.number;
    };
    EXPECT_TRUE(TryCall(g.get(), L"DebugPrint", {Variant(L"z")}).ok());
    target->onReceive = nullptr;
    EXPECT_EQ(innermost, kOutOfStack);
    EXPECT_EQ(Sent().size(), 32u);
}

TEST_F(DebugPrintTest, LibraryFormAndOmittedText) {
    Ptr<IDispatch> lib = Obj(Call(g.get(), L"Qel"));
    AddOut(target.get(), L"Print", kMethod);
    Sent();
    Call(lib.get(), L"DebugPrint", {Variant(L"+ x")});
    // An omitted text counts as an empty one. It still gets the two spaces of the level that the
    // line before raised, through the Global as well, so both forms share one state.
    Call(lib.get(), L"DebugPrint");
    Call(g.get(), L"DebugPrint");
    EXPECT_EQ(Sent(), (std::vector<std::wstring>{L"+ x\r\n", L"  \r\n", L"  \r\n"}));
    EXPECT_EQ(Call(g.get(), L"DebugPrintOuts").raw().pdispVal, outs.get());
    EXPECT_EQ(Call(lib.get(), L"DebugPrintOuts").raw().pdispVal, outs.get());
    EXPECT_EQ(Call(outs.get(), L"Parent").raw().pdispVal, lib.get());
    EXPECT_EQ(Call(g.get(), L"GlobalMessages").raw().pdispVal, Call(lib.get(), L"GlobalMessages").raw().pdispVal);
}

TEST_F(DebugPrintTest, DebugPrintOutsKeepTheLibraryAliveUntilItShutsDown) {
    Ptr<IDispatch> lib = Obj(Call(g.get(), L"Qel"));
    Ptr<IDispatch> out = AddOut(target.get(), L"Print", kMethod);
    g.reset();  // the last Global: the counted DebugPrintOuts keeps the library
    EXPECT_TRUE(TryCall(lib.get(), L"DebugPrint", {Variant(L"still")}).ok());
    UnloadLibrary();
    // The test's references keep these objects alive after the unload. Each must refuse with
    // qelErrAwaitTerm under its own class name.
    for (auto [obj, member, source] : {std::tuple{lib.get(), L"DebugPrint", L"Korvel10.Library"},
             std::tuple{lib.get(), L"LogText", L"Korvel10.Library"}, std::tuple{outs.get(), L"Count", L"Korvel10.DebugPrintOuts"},
             std::tuple{outs.get(), L"Parent", L"Korvel10.DebugPrintOuts"},
             std::tuple{out.get(), L"LinkedCall", L"Korvel10.DebugPrintOut"}}) {
        Outcome o = TryCall(obj, member);
        EXPECT_EQ(o.number, qelErrAwaitTerm);
        EXPECT_EQ(o.source, source);
    }
    // The output dropped the client's object.
    EXPECT_EQ(target->AddRef(), 2u);
    target->Release();
    g = Create(L"Global");
}

TEST_F(DebugPrintTest, ShutDownDeletesTheOutputsOnceAndRefusesASecondTime) {
    Ptr<IDispatch> out = AddOut(target.get(), L"Print", kMethod);
    // A plain pointer to the object behind the interface, never released here; outs keeps the
    // object alive for the rest of the test.
    msg::DebugPrintOuts* shared = com::As<msg::DebugPrintOuts>(outs.get());
    ASSERT_NE(shared, nullptr);
    UnloadLibrary();                                  // shuts the outputs down
    EXPECT_TRUE(TryCall(out.get(), L"Delete").ok());  // callable on a deleted output
    EXPECT_EQ(TryCall(out.get(), L"Usable").number, qelErrAwaitTerm);
    try {
        // Called directly in C++, so the refusal arrives as an exception and not as an Outcome.
        shared->ShutDown();
        ADD_FAILURE() << "a second ShutDown went through";
    } catch (const com::Error& e) {
        EXPECT_EQ(e.number, qelErrUnexpected);
        EXPECT_EQ(e.source, L"Korvel10.DebugPrintOuts");
    }
    EXPECT_EQ(TryCall(outs.get(), L"Clear").number, qelErrAwaitTerm);
}

TEST_F(DebugPrintTest, LevelArithmeticIsChecked) {
    // No output is linked here, so the errors come from the arithmetic alone. The last round
    // prints at level 16383, which needs 32766 spaces and still fits a signed 16-bit number. Level
    // 16384 would need 32768.
    for (int i = 0; i < 16384; ++i) Print(L"+ ");
    // Formatting at level 16384 overflows; continued lines are not indented.
    EXPECT_EQ(TryCall(g.get(), L"DebugPrint", {Variant(L"deep")}).number, RuntimeErrorNumber(6));
    // "~ " needs no indentation and so passes at this level. Leaving out its line end makes the
    // following texts continuations, which lets the level climb without computing an indentation.
    Print(L"~ ", true);
    for (int i = 16384; i < 32767; ++i) Print(L"+ ", true);
    // The loop ended at level 32767, the largest signed 16-bit value, so one more rise overflows
    // the level itself.
    EXPECT_EQ(TryCall(g.get(), L"DebugPrint", {Variant(L"+ "), Variant(true)}).number, RuntimeErrorNumber(6));
    EXPECT_TRUE(TryCall(g.get(), L"DebugPrint", {Variant(L"~ top")}).ok());
}
