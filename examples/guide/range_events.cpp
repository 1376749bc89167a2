// The Change events of a parent buffer and its two ranges: their order for a write to the
// parent (outside both windows) and for a write through a range.
#include <windows.h>
// clang-format off
#include <initguid.h>  // defines the GUIDs of korvel10.h in this file
// clang-format on
#include <cstdio>
#include "com_client.h"
#include "korvel10.h"

using namespace k10example;

namespace {

// Prints "Change of NAME" for every Change of the buffer it is advised on.
class ChangeSink : public Sink {
public:
    explicit ChangeSink(const char* name) : Sink(DIID_Korvel10_QelVariantEvents), name_(name) {}

protected:
    void OnEvent(DISPID id, const std::vector<VARIANT*>&) override {
        if (id == K10_DISPID_QelVariantEvents_Change) std::printf("  Change of %s\n", name_);
    }

private:
    const char* name_;
};

std::wstring Text(IDispatch* buffer) {
    Var v;
    Call(buffer, K10_DISPID_QelVariant_DataString, DISPATCH_PROPERTYGET, {}, &v.v);
    return v.v.bstrVal ? v.v.bstrVal : L"";
}

void Show(IDispatch* p, IDispatch* r1, IDispatch* r2) {
    std::printf("  P = %ls, R1 = %ls, R2 = %ls\n", Text(p).c_str(), Text(r1).c_str(), Text(r2).c_str());
}

void Run() {
    Ref<IDispatch> p = Create(CLSID_Korvel10_QelVariant, DIID_Korvel10_QelVariant);
    Var text(L"ABCDEFGHIJ");
    Call(p.get(), K10_DISPID_QelVariant_DataString, DISPATCH_PROPERTYPUT, {&text.v});
    Var r1, r2, s1(1L), l1(3L), s2(6L), l2(2L);
    Call(p.get(), K10_DISPID_QelVariant_Range, DISPATCH_PROPERTYGET, {&s1.v, &l1.v}, &r1.v);
    Call(p.get(), K10_DISPID_QelVariant_Range, DISPATCH_PROPERTYGET, {&s2.v, &l2.v}, &r2.v);
    std::printf("P with the ranges R1 (bytes 1 to 3) and R2 (bytes 6 and 7):\n");
    Show(p.get(), r1.object(), r2.object());

    ChangeSink sp("P"), s1Sink("R1"), s2Sink("R2");
    Connection cp(p.get(), DIID_Korvel10_QelVariantEvents, sp);
    Connection c1(r1.object(), DIID_Korvel10_QelVariantEvents, s1Sink);
    Connection c2(r2.object(), DIID_Korvel10_QelVariantEvents, s2Sink);

    std::printf("P.RangeString(9, 2) = \"zz\", outside both windows:\n");
    Var at(9L), len(2L), zz(L"zz");
    Call(p.get(), K10_DISPID_QelVariant_RangeString, DISPATCH_PROPERTYPUT, {&at.v, &len.v, &zz.v});
    Show(p.get(), r1.object(), r2.object());

    std::printf("R1.DataString = \"abcd\", through a range:\n");
    Var abcd(L"abcd");
    Call(r1.object(), K10_DISPID_QelVariant_DataString, DISPATCH_PROPERTYPUT, {&abcd.v});
    Show(p.get(), r1.object(), r2.object());
}

}  // namespace

int main() { return RunExample("range_events", Run); }
