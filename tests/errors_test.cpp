// Error numbers, the two-language message table and the raising procedure. The suite runs once
// in each UI language; the expectations follow the language the platform picked.
#include <gtest/gtest.h>
#include "frame/error_enums.h"
#include "frame/errors.h"
#include "support/dispatch.h"

using namespace k10;
using namespace k10::frame;

namespace {

// Compares the primary language alone, so Austrian or Swiss German counts as German too; every
// other UI language expects the English texts.
bool German() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_GERMAN; }

// Runs f at once and hands back a copy of the Error it raised, so a test can check the fields one
// by one. Exceptions of other types pass through to the test framework.
template <class F>
Error Caught(F f) {
    try {
        f();
    } catch (const Error& e) {
        return e;
    }
    // Does not end the test: the caller goes on with an empty Error, and its own comparisons may
    // then fail as well.
    ADD_FAILURE() << "nothing raised";
    return {};
}

}  // namespace

TEST(Errors, MessageTableHasBothTextsOfEveryNumber) {
    struct Row {
        HRESULT number;
        const wchar_t* en;
        const wchar_t* de;
    } rows[] = {
        {qelErrBadParam, L"Bad parameter (e. g. a string of wrong length)",
            L"Falscher Wert f\u00fcr einen Parameter (z. B. ein String mit falscher L\u00e4nge)"},
        {qelErrUnexpected, L"Unexpected internal error", L"Unerwarteter interner Fehler"},
        {qelErrFileNotFound, L"File not found", L"Datei nicht gefunden (= Fehler 53)"},
        {qelErrEntryNotExistant, L"Initialization-file entry not existant", L"Eintrag in INI existiert nicht"},
        {qelErrBadCall, L"Bad property or method call", L"Falscher Property- oder Methodenaufruf"},
        {qelErrReadOnly, L"File or property is read only",
            L"Nur-lese-Eigenschaft oder Datei nur f\u00fcr Lesezugriff ge\u00f6ffnet"},
        {qelErrCallRefused, L"Call refused (e. g. 'Cancel' argument of 'Before...' event set to 'True')",
            L"Aufruf zur\u00fcckgewiesen (z. B. 'Cancel'-Argument eines 'Before...'-Events auf 'True' gesetzt)"},
        {qelErrIndexOutOfRange, L"Index out of range", L"Index au\u00dferhalb des g\u00fcltigen Bereichs"},
    };
    // Literal texts for a selection of numbers; the loop below covers the whole enumeration but
    // asks only whether a text exists.
    for (const auto& r : rows) EXPECT_EQ(GetErrDescription(r.number), German() ? r.de : r.en);
    // every published number but the first has a text
    for (const auto& c : QelErrorsEnum().constants) {
        std::wstring d = GetErrDescription(c.value);
        bool fallback = d.rfind(L"Description for err #", 0) == 0;
        // Checks both directions: qelErrAwaitTerm must get the fallback, and no other constant
        // may. A number added to the enumeration without a text fails here.
        EXPECT_EQ(fallback, c.value == qelErrAwaitTerm) << std::wstring(c.name).c_str();
    }
}

TEST(Errors, DescriptionFallbackForUnknownNumbers) {
    // Small, zero and both extremes of the range, then two in the library's own style of
    // numbering, one of them published but without a text.
    for (int32_t n : {5, 0, INT32_MAX, INT32_MIN, static_cast<int32_t>(qelErrAwaitTerm), static_cast<int32_t>(QelErr(20))}) {
        EXPECT_EQ(GetErrDescription(n), L"Description for err #" + std::to_wstring(n) + L" not found");
    }
    // Spelled out to pin the value itself: -2147220480 is 0x80040400, one below qelErrBadParam.
    // The loop above would pass with any value, since it builds its expectation from the same
    // constant.
    EXPECT_EQ(GetErrDescription(qelErrAwaitTerm), L"Description for err #-2147220480 not found");
}

TEST(Errors, RaiseErrorBuildsTheSource) {
    Error e = Caught([] { RaiseError(qelErrBadParam, L"Chart"); });
    EXPECT_EQ(e.number, static_cast<HRESULT>(0x80040401));
    EXPECT_EQ(e.source, L"Korvel10.Chart");
    EXPECT_EQ(e.description, GetErrDescription(qelErrBadParam));
    EXPECT_TRUE(e.helpFile.empty());
    EXPECT_EQ(e.helpContext, 0u);
    // Without a source the library name stands alone, with no trailing dot. A missing Variant must
    // behave the same, and a number is converted to text, so 12 gives "Korvel10.12".
    EXPECT_EQ(Caught([] { RaiseError(qelErrBadCall); }).source, L"Korvel10");
    EXPECT_EQ(Caught([] { RaiseError(qelErrBadCall, Variant::missing().raw()); }).source, L"Korvel10");
    EXPECT_EQ(Caught([] { RaiseError(qelErrBadCall, Variant(12).raw()); }).source, L"Korvel10.12");
    // a source passed by reference is read through, a missing one as well
    for (auto [value, source] : {std::pair{Variant::missing(), L"Korvel10"}, std::pair{Variant(L"Lists"), L"Korvel10.Lists"}}) {
        // Points at the VARIANT inside value, which lives until the end of this round. The
        // reference owns nothing, so it is not cleared.
        VARIANT ref{};
        ref.vt = VT_BYREF | VT_VARIANT;
        ref.pvarVal = &value.raw();
        EXPECT_EQ(Caught([&] { RaiseError(qelErrBadCall, ref); }).source, source);
    }
    // a source that cannot be converted to a string is dropped, the number stays
    Error odd = Caught([] {
        // An object stands for a value with no string form. It is released while the exception
        // unwinds the lambda, before the fields are checked.
        auto obj = k10::test::Create(L"Collection");
        RaiseError(qelErrItemNotExistant, Variant(obj.get()).raw());
    });
    EXPECT_EQ(odd.number, qelErrItemNotExistant);
    EXPECT_EQ(odd.source, L"Korvel10");
}

TEST(Errors, RaiseErrorLeavesNoTraceOfAnEarlierHandledFailure) {
    // Plants an error object on the thread, as a failure that was handled earlier would leave
    // behind. Neither its text nor the object itself may show up after the next raise.
    com::SetThreadError(Error(E_FAIL, L"old", L"old failure"), GUID_NULL);
    Error e = Caught([] { RaiseError(qelErrUnexpected, L"Library"); });
    EXPECT_EQ(e.description, GetErrDescription(qelErrUnexpected));
    com::Ptr<IErrorInfo> info;
    // GetErrorInfo answers S_OK only when the thread has an error object, and it takes that object
    // away, so the question can be asked just once.
    EXPECT_NE(GetErrorInfo(0, info.put()), S_OK) << "the error object was cleared";
}

// The German text of 9 equals that of qelErrIndexOutOfRange while the English ones differ
// ("Subscript" against "Index"), so the two tables cannot be merged by text.
TEST(Errors, RuntimeErrorsCarryTheStandardDescription) {
    struct Row {
        int n;
        const wchar_t* en;
        const wchar_t* de;
    } rows[] = {
        {5, L"Invalid procedure call or argument", L"Unzul\u00e4ssiger Prozeduraufruf oder ung\u00fcltiges Argument"},
        {6, L"Overflow", L"\u00dcberlauf"},
        {9, L"Subscript out of range", L"Index au\u00dferhalb des g\u00fcltigen Bereichs"},
        {11, L"Division by zero", L"Division durch Null"},
        {13, L"Type mismatch", L"Typen unvertr\u00e4glich"},
        {28, L"Out of stack space", L"Nicht gen\u00fcgend Stapelspeicher"},
        {457, L"This key is already associated with an element of this collection",
            L"Dieser Schl\u00fcssel ist bereits einem Element dieser Auflistung zugeordnet"},
    };
    for (const auto& r : rows) {
        try {
            RaiseRuntime(r.n);
        } catch (const Error& e) {
            // The runtime number sits in the low word above 0x800A0000: 13 gives 0x800A000D and
            // 457 gives 0x800A01C9. RuntimeErrorOf must lead back to the plain number.
            EXPECT_EQ(e.number, static_cast<HRESULT>(0x800A0000 + r.n));
            EXPECT_EQ(RuntimeErrorOf(e.number), r.n);
            EXPECT_EQ(e.description, German() ? r.de : r.en);
        }
    }
}
