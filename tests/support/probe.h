// A test class with one member of every argument kind, and an event.
#pragma once
#include <optional>
#include <string>
#include "com/object.h"
#include "com/variant.h"

namespace k10::test {

// The three ids differ only in their last byte, 0x11 to 0x13. Class() puts them into the table in
// this order.
inline constexpr GUID kProbeClsid = {0x1d6f0a52, 0x33b1, 0x4c0e, {0x9d, 0x70, 0x21, 0x5e, 0x4a, 0x0b, 0x8c, 0x11}};
inline constexpr GUID kProbeIid = {0x1d6f0a52, 0x33b1, 0x4c0e, {0x9d, 0x70, 0x21, 0x5e, 0x4a, 0x0b, 0x8c, 0x12}};
inline constexpr GUID kProbeEvents = {0x1d6f0a52, 0x33b1, 0x4c0e, {0x9d, 0x70, 0x21, 0x5e, 0x4a, 0x0b, 0x8c, 0x13}};

// Late-bound callers reach the members through the table that Class returns, so a method added
// here stays invisible to them until it has an entry there.
class Probe : public com::Object {
public:
    static constexpr const wchar_t* kTypeName = L"Probe";
    static const com::ClassInfo& Class();
    Probe();

    int32_t Value() const { return value_; }
    void SetValue(int32_t v) { value_ = v; }
    com::Variant Echo(const VARIANT& v) const { return com::Variant(v); }
    int32_t Sum(int32_t a, int32_t b, int32_t c) const { return a + b + c; }
    // Tells whether x is absent, not what it holds: an empty optional gives true.
    bool Opt(const std::optional<com::Variant>& x) const { return !x; }
    double Twice(double x) const { return 2 * x; }
    // Lends the pointer without adding a reference; other_ keeps its own.
    IDispatch* Other() const { return other_.get(); }
    void SetOther(IDispatch* d) { other_ = com::Ptr<IDispatch>(d); }
    void Fail(int32_t n);
    // Raises Pinged(x, Cancel); true when a sink cancelled.
    bool Ping(int32_t x);
    std::wstring Label(int32_t index) const { return L"#" + std::to_wstring(index); }

private:
    int32_t value_ = 0;
    com::Ptr<IDispatch> other_;
};

}  // namespace k10::test
