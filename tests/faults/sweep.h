// Sweeps of forced allocation failures over one late-bound member call. For n = 1, 2, ... the
// nth allocation point of the call fails (or, sticky, every one from the nth on) until a call
// reaches fewer than n points. Each forced failure must end in success or in runtime error 7
// with number, source and description in EXCEPINFO and the thread's error object (sticky: or
// E_OUTOFMEMORY, when even the error does not fit), leave the object's observable state as it
// was, and leave the same call working.
#pragma once
#include <windows.h>
#include <oleauto.h>
#include <gtest/gtest.h>
#include <cctype>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "com/error.h"
#include "com/faults.h"
#include "frame/errors.h"
#include "frame/library_object.h"
#include "support/dispatch.h"

namespace k10::test {

struct FaultCase {
    const char* name;
    std::function<Ptr<IDispatch>()> make;  // the object, set up
    const wchar_t* member;
    WORD flags;
    std::function<std::vector<Variant>()> args;     // in declaration order; by-reference ones included
    std::function<std::wstring(IDispatch*)> state;  // what a client sees of the object
    // Beside the state before the call, the state a failure inside the member is defined to
    // leave (nullptr: none).
    const wchar_t* failedState = nullptr;
};

inline std::ostream& operator<<(std::ostream& os, const FaultCase& c) { return os << c.name; }
// A case's name as a test name: its letters and digits.
inline std::string CaseName(const ::testing::TestParamInfo<FaultCase>& info) {
    std::string n;
    for (char ch : std::string(info.param.name))
        if (isalnum(static_cast<unsigned char>(ch))) n += ch;
    return n;
}

// A short text for a long sequence of bytes or pixels: its length and a hash of them.
template <class T>
std::wstring Digest(const std::vector<T>& v) {
    uint64_t h = 1469598103934665603ull;
    for (T x : v) h = (h ^ static_cast<uint64_t>(x)) * 1099511628211ull;
    return std::to_wstring(v.size()) + L"#" + std::to_wstring(h);
}

namespace sweep {

// The allocation sites where the suite forced a failure, with their counts: printed at its end.
inline std::map<std::string, long>& Sites() {
    static std::map<std::string, long> sites;
    return sites;
}
inline void NoteSite() {
    std::string s = com::faults::LastFailedSite();
    if (auto at = s.rfind("src/"); at != std::string::npos) s = s.substr(at);
    ++Sites()[s];
}
class SiteReport : public ::testing::Environment {
public:
    void TearDown() override {
        long total = 0;
        for (const auto& [site, n] : Sites()) {
            std::printf("k10: allocation failures forced at %s: %ld\n", site.c_str(), n);
            total += n;
        }
        std::printf("k10: allocation failures forced: %ld\n", total);
    }
};
inline const auto* const kSiteReport = ::testing::AddGlobalTestEnvironment(new SiteReport);

inline com::Error OutOfMemory() {
    try {
        frame::RaiseRuntime(7);
    } catch (const com::Error& e) {
        return e;
    }
    return {};
}

struct Answer {
    HRESULT hr = S_OK;
    Variant value;
    EXCEPINFO excep{};
    long reached = 0;
    ~Answer() {
        SysFreeString(excep.bstrSource);
        SysFreeString(excep.bstrDescription);
        SysFreeString(excep.bstrHelpFile);
    }
};

// The call, with the nth allocation point failing (0: none).
inline void Invoke(IDispatch* obj, const FaultCase& c, long n, bool sticky, Answer& a) {
    std::vector<Variant> args = c.args ? c.args() : std::vector<Variant>{};
    std::vector<VARIANT> rev;
    for (auto it = args.rbegin(); it != args.rend(); ++it) rev.push_back(it->raw());
    DISPID id = IdOf(obj, c.member), put = DISPID_PROPERTYPUT;
    bool isPut = c.flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    DISPPARAMS dp{rev.data(), isPut ? &put : nullptr, static_cast<UINT>(rev.size()), isPut ? 1u : 0u};
    UINT argErr = 0;
    SetErrorInfo(0, nullptr);
    if (n > 0) com::faults::Arm(n, sticky);
    a.hr = obj->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, c.flags, &dp, a.value.ptr(), &a.excep, &argErr);
    a.reached = n > 0 ? com::faults::Disarm() : 0;
    if (a.reached >= n && n > 0) NoteSite();
}

inline void CheckOutOfMemory(const Answer& a, bool sticky, const std::string& where) {
    if (sticky && a.hr == E_OUTOFMEMORY) return;
    static const com::Error expected = OutOfMemory();
    ASSERT_EQ(a.hr, DISP_E_EXCEPTION) << where << std::hex << " hr " << a.hr;
    EXPECT_EQ(a.excep.scode, static_cast<HRESULT>(0x800A0007)) << where;
    EXPECT_EQ(a.excep.scode, expected.number) << where;
    EXPECT_EQ(std::wstring(a.excep.bstrSource ? a.excep.bstrSource : L""), expected.source) << where;
    EXPECT_EQ(std::wstring(a.excep.bstrDescription ? a.excep.bstrDescription : L""), expected.description) << where;
    Ptr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.put()), S_OK) << where << ": no error object";
    BSTR src = nullptr, desc = nullptr;
    info->GetSource(&src);
    info->GetDescription(&desc);
    EXPECT_EQ(std::wstring(src ? src : L""), expected.source) << where;
    EXPECT_EQ(std::wstring(desc ? desc : L""), expected.description) << where;
    SysFreeString(src);
    SysFreeString(desc);
}

}  // namespace sweep

// Runs the sweep of c and prints how many failures it forced; stops at the first fault found.
inline void Sweep(const FaultCase& c, bool sticky) {
    {
        // A first call unarmed: what it makes once (shared objects of the library) is not a leak.
        Ptr<IDispatch> obj = c.make();
        sweep::Answer a;
        sweep::Invoke(obj.get(), c, 0, false, a);
        ASSERT_EQ(a.hr, S_OK) << c.name << ": the call fails without a forced failure";
    }
    const long live = LiveObjects();
    for (long n = 1;; ++n) {
        std::string where = std::string(c.name) + (sticky ? " sticky" : "") + " n=" + std::to_string(n);
        {
            Ptr<IDispatch> obj = c.make();
            const std::wstring before = c.state ? c.state(obj.get()) : L"";
            sweep::Answer a;
            sweep::Invoke(obj.get(), c, n, sticky, a);
            where += std::string(" (") + com::faults::LastFailedSite() + ")";
            if (a.reached < n) {
                EXPECT_EQ(a.hr, S_OK) << where << ": fails with no failure forced";
                std::printf("k10: %s%s: %ld allocation failures forced\n", c.name, sticky ? " (sticky)" : "", n - 1);
                break;
            }
            if (a.hr != S_OK) {
                sweep::CheckOutOfMemory(a, sticky, where);
                if (c.state) {
                    const std::wstring after = c.state(obj.get());
                    if (!c.failedState || after != c.failedState) {
                        EXPECT_EQ(Narrow(after), Narrow(before)) << where << ": the object changed";
                    }
                }
                sweep::Answer again;
                sweep::Invoke(obj.get(), c, 0, false, again);
                EXPECT_EQ(again.hr, S_OK) << where << ": the object is not usable after the failure";
            }
        }
        EXPECT_EQ(LiveObjects(), live) << where << ": objects left alive";
        if (::testing::Test::HasFailure()) return;
        ASSERT_LT(n, 1000000) << c.name << ": the call never runs out of allocation points";
    }
}

// What a case's object needs beside it while it lives (ranges, event sinks); the next case's
// object replaces it, the end of the test drops it.
inline std::vector<std::shared_ptr<void>>& Kept() {
    static std::vector<std::shared_ptr<void>> kept;
    return kept;
}

// The sweeps of a table of cases: INSTANTIATE_TEST_SUITE_P(Name, OutOfMemory, ValuesIn(table), CaseName).
class OutOfMemory : public ::testing::TestWithParam<FaultCase> {
protected:
    void TearDown() override {
        Kept().clear();
        frame::UnloadLibrary();
    }
};

TEST_P(OutOfMemory, EachFailureIsErrorSevenAndChangesNothing) { Sweep(GetParam(), false); }
TEST_P(OutOfMemory, FailingFromThereOnStillAnswersAndChangesNothing) { Sweep(GetParam(), true); }

}  // namespace k10::test
