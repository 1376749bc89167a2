/*
 * Builds the arguments of the robustness matrix as VARIANTs ready to be passed. MatrixArg makes a
 * new bad value for an index and wraps it in an Arg, by value for the first kBadValues indexes and
 * by reference for the rest; MatrixName gives the matching name. The Arg owns the value in
 * target_, while passed_ only borrows from it or points into it, so the Arg must outlive the call
 * it is used in. The array helpers below fill SAFEARRAYs and hand them over to a Variant.
 */
#include "robust/args.h"
#include <cmath>
#include <limits>
#include "com/safearray.h"
#include "robust/foreign.h"

namespace k10::robust {

std::unique_ptr<Arg> Arg::byValue(com::Variant v) {
    auto a = std::make_unique<Arg>();
    a->target_ = std::move(v);
    a->passed_ = a->target_.raw();  // borrowed: the target owns it
    return a;
}

// passed_ points into target_ of the same object, so the Arg must stay at one address; that is why
// it lives on the heap and cannot be copied.
std::unique_ptr<Arg> Arg::byRef(com::Variant v, bool forceVariant) {
    auto a = std::make_unique<Arg>();
    a->target_ = std::move(v);
    VARIANT& t = a->target_.raw();
    const VARTYPE vt = t.vt;
    // Empty and Null have no data member to point at, so the reference goes to the whole variant,
    // whose own vt then tells the type.
    if (forceVariant || vt == VT_EMPTY || vt == VT_NULL || vt == VT_ERROR) {
        a->passed_.vt = VT_BYREF | VT_VARIANT;
        a->passed_.pvarVal = &t;
        return a;
    }
    a->passed_.vt = VT_BYREF | vt;
    // VT_ARRAY is a flag beside the element type, so it is tested before the switch:
    // VT_ARRAY|VT_VARIANT becomes VT_BYREF|VT_ARRAY|VT_VARIANT and points at the array pointer.
    if (vt & VT_ARRAY) a->passed_.pparray = &t.parray;
    else switch (vt) {
        case VT_BSTR: a->passed_.pbstrVal = &t.bstrVal; break;
        case VT_DISPATCH: a->passed_.ppdispVal = &t.pdispVal; break;
        case VT_UNKNOWN: a->passed_.ppunkVal = &t.punkVal; break;
        case VT_I2: a->passed_.piVal = &t.iVal; break;
        case VT_I4: a->passed_.plVal = &t.lVal; break;
        case VT_UI1: a->passed_.pbVal = &t.bVal; break;
        case VT_R4: a->passed_.pfltVal = &t.fltVal; break;
        case VT_R8: a->passed_.pdblVal = &t.dblVal; break;
        case VT_DATE: a->passed_.pdate = &t.date; break;
        case VT_CY: a->passed_.pcyVal = &t.cyVal; break;
        case VT_BOOL: a->passed_.pboolVal = &t.boolVal; break;
        // Replaces the vt set above, so a type without a case of its own still goes out as a valid
        // reference to a variant.
        default: a->passed_.vt = VT_BYREF | VT_VARIANT; a->passed_.pvarVal = &t;
        }
    return a;
}

// Indexes start at lowerBound: three items from -5 land at -5, -4 and -3. An empty list gives an
// array of no elements.
com::Variant VariantVector(LONG lowerBound, std::initializer_list<com::Variant> items) {
    SAFEARRAYBOUND b{static_cast<ULONG>(items.size()), lowerBound};
    com::SafeArray sa(SafeArrayCreate(VT_VARIANT, 1, &b));
    LONG i = lowerBound;
    for (const com::Variant& v : items) {
        // The array stores its own copy of the element, so items stays the owner of what it holds;
        // the cast is there only because the call takes a pointer to non-const.
        SafeArrayPutElement(sa.get(), &i, const_cast<VARIANT*>(v.ptr()));
        ++i;
    }
    return com::Variant::array(sa.release(), VT_VARIANT);
}

com::Variant TwoDimensional() {
    // Each bound is a count, then a lower bound: two rows from 0 and three columns from 1, holding
    // 1, 2, 3 and 11, 12, 13.
    SAFEARRAYBOUND b[2] = {{2, 0}, {3, 1}};
    com::SafeArray sa(SafeArrayCreate(VT_VARIANT, 2, b));
    for (LONG r = 0; r < 2; ++r)
        for (LONG c = 1; c <= 3; ++c) {
            LONG idx[2] = {r, c};
            com::Variant v(static_cast<int32_t>(r * 10 + c));
            SafeArrayPutElement(sa.get(), idx, v.ptr());
        }
    return com::Variant::array(sa.release(), VT_VARIANT);
}

com::Variant TypedVector(VARTYPE elem, LONG count) {
    com::SafeArray sa(SafeArrayCreateVector(elem, 0, static_cast<ULONG>(count)));
    for (LONG i = 0; i < count; ++i) {
        com::Variant one(static_cast<int32_t>(1)), v;
        if (elem == VT_VARIANT) {
            SafeArrayPutElement(sa.get(), &i, one.ptr());
            continue;
        }
        // When 1 does not convert to the element type, the element keeps the zero or null that the
        // array was created with.
        if (FAILED(VariantChangeType(v.ptr(), one.ptr(), 0, elem))) continue;
        // SafeArrayPutElement takes a BSTR or interface pointer itself, but the address of other
        // data. The members of the union share one address, so that of lVal serves a VT_R8 as
        // well.
        void* p = elem == VT_BSTR || elem == VT_DISPATCH || elem == VT_UNKNOWN ? static_cast<void*>(v.raw().bstrVal)
                                                                               : static_cast<void*>(&v.raw().lVal);
        SafeArrayPutElement(sa.get(), &i, p);
    }
    return com::Variant::array(sa.release(), elem);
}

namespace {

com::Variant BadValue(int i) {
    switch (i) {
    case 0: return com::Variant();
    case 1: return com::Variant::null();
    case 2: return com::Variant(static_cast<IDispatch*>(nullptr));
    case 3: return com::Variant(NewForeign(Foreign::mute).get());
    case 4: return com::Variant::missing();
    case 5: return com::Variant(L"");
    case 6: {
        std::wstring s;
        s.reserve(kLongString);
        while (s.size() < kLongString) s += L"1+a ";
        return com::Variant(s);
    }
    case 7: return com::Variant(std::wstring_view(L"a\0b\0", 4));
    // The explicit length keeps both NULs; without it the string would end after the first letter.
    case 8: return com::Variant(static_cast<int32_t>(-1));
    case 9: return com::Variant(static_cast<int32_t>(0x7FFFFFFF));
    case 10: return com::Variant(std::numeric_limits<int32_t>::min());
    case 11: return com::Variant(1e308);
    case 12: return com::Variant(std::numeric_limits<double>::quiet_NaN());
    case 13: return com::Variant(true);
    case 14: return com::Variant(false);
    case 15: return com::Variant::date(36526.5);  // 2000-01-01 12:00
    case 16: return VariantVector(0, {});
    case 17: return TwoDimensional();
    case 18: return VariantVector(-5, {com::Variant(static_cast<int32_t>(1)), com::Variant(L"b"), com::Variant(2.5)});
    // Index 19: an array in an array in an array, the innermost starting at 1.
    default:
        return VariantVector(0, {com::Variant(static_cast<int32_t>(1)),
                                    VariantVector(0, {com::Variant(L"x"), VariantVector(1, {com::Variant(2.0)})})});
    }
}

// Matched to the cases of BadValue by position alone, so a new value needs its name at the same
// place and a larger kBadValues.
const wchar_t* const kBadNames[kBadValues] = {L"Empty", L"Null", L"Nothing", L"a foreign object", L"a missing argument",
    L"an empty string", L"a 4 MB string", L"a NUL-holding string", L"-1", L"&H7FFFFFFF", L"&H80000000", L"1E308", L"NaN", L"True",
    L"False", L"a date", L"an empty array", L"a two-dimensional array", L"an array from -5", L"a nested array"};

}  // namespace

// The index runs from 0 to kMatrixSize - 1: 3 is the foreign object by value, 23 the same by
// reference.
std::unique_ptr<Arg> MatrixArg(int index) {
    if (index < kBadValues) return Arg::byValue(BadValue(index));
    return Arg::byRef(BadValue(index - kBadValues));
}

std::wstring MatrixName(int index) {
    if (index < kBadValues) return kBadNames[index];
    return std::wstring(kBadNames[index - kBadValues]) + L" by reference";
}

}  // namespace k10::robust
