// The arguments of the robustness matrix: bad values (each by value and by reference) and the
// plausible sample value of a declared parameter, each owning what it points to.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <memory>
#include <string>
#include <vector>
#include "com/variant.h"

namespace k10::robust {

// One argument as passed in DISPPARAMS: `passed`, and for a by-reference argument the variable
// it points into (`target`), kept alive and cleared with it.
class Arg {
public:
    Arg() = default;
    Arg(const Arg&) = delete;
    Arg& operator=(const Arg&) = delete;
    static std::unique_ptr<Arg> byValue(com::Variant v);
    // VT_BYREF|v.vt() pointing into the variable (VT_BYREF|VT_VARIANT for Empty, Null, missing
    // and for forceVariant).
    static std::unique_ptr<Arg> byRef(com::Variant v, bool forceVariant = false);
    const VARIANT& passed() const { return passed_; }

private:
    VARIANT passed_{};
    com::Variant target_;
};

using Args = std::vector<std::unique_ptr<Arg>>;

// The bad values: kBadValues by value, then the same again by reference.
inline constexpr int kBadValues = 20;
inline constexpr int kMatrixSize = 2 * kBadValues;
std::unique_ptr<Arg> MatrixArg(int index);
std::wstring MatrixName(int index);
// Characters of the long string of the matrix.
inline constexpr size_t kLongString = 4u << 20;

// Arrays for the matrix and the samples.
com::Variant VariantVector(LONG lowerBound, std::initializer_list<com::Variant> items);
com::Variant TwoDimensional();
com::Variant TypedVector(VARTYPE elem, LONG count);

}  // namespace k10::robust
