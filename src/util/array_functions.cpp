// The array helpers as library functions.
#include "com/adapt.h"
#include "com/call.h"
#include "com/values.h"
#include "frame/errors.h"
#include "frame/library_object.h"
#include "util/util_functions.h"
#include "util/arrays.h"

namespace k10::util {

using namespace k10::frame;

namespace {
// The automation forms of the helpers whose C++ form takes other arguments.
namespace automation {

using com::InOut;
using com::Variant;

// Subtracts through AddVariants, whose last argument selects adding or subtracting. The variable
// is written only after the result exists, so an error leaves What as it was.
Variant Decr(InOut<Variant> what, const VARIANT& byWhat) {
    Variant r = AddVariants(what.get().raw(), byWhat, false);
    what.set(r);
    return r;
}

Variant Incr(InOut<Variant> what, const VARIANT& byWhat) {
    // With What = 5 and ByWhat omitted, the default 1 gives 6, which is both stored in What and
    // returned.
    Variant r = AddVariants(what.get().raw(), byWhat, true);
    what.set(r);
    return r;
}

// On the library object the errors carry the library's source.
template <bool OnLibrary>
bool IsArrayEmpty(const VARIANT& arrayToTest) {
    return util::IsArrayEmpty(arrayToTest, OnLibrary ? &frame::LibraryObject::Class() : nullptr);
}

template <bool OnLibrary>
bool IsArrayStatic(com::Given arrayToTest) {
    return util::IsArrayStatic(arrayToTest, OnLibrary ? &frame::LibraryObject::Class() : nullptr);
}

// Global declares IfEmpty by reference (never written).
int32_t QelLBoundByRef(const VARIANT& a, InOut<int32_t> ifEmpty) { return QelLBound(a, ifEmpty.get()); }
int32_t QelUBoundByRef(const VARIANT& a, InOut<int32_t> ifEmpty) { return QelUBound(a, ifEmpty.get()); }

// Max and Min share Extreme, and the flag alone chooses the largest or the smallest value. A
// change to how arguments or nested arrays are walked belongs there, so that both stay alike.
Variant Max(com::ParamArray params) { return Extreme(params, true); }
Variant Min(com::ParamArray params) { return Extreme(params, false); }

void SwapVars(InOut<Variant> var1, InOut<Variant> var2) {
    // The types are compared before anything is written, so a mismatch, such as a string and a
    // number, leaves both variables untouched.
    if (com::TypeName(var1.get().raw()) != com::TypeName(var2.get().raw())) RaiseError(qelErrBadParam);
    // Both values are copied before the first write; otherwise setting var1 would lose the value
    // that var2 has to receive. It also makes passing the same variable twice harmless, since both
    // copies are then equal.
    Variant a = var1.get(), b = var2.get();
    var1.set(std::move(b));
    var2.set(std::move(a));
}

// Adapts the C++ form, which reports through a plain bool reference, to the by-reference argument
// Found. Found is set only after the helper returns, so when the helper raises an error the
// caller's variable keeps its old value.
Variant TransformPArray(const VARIANT& pArray, InOut<bool> found) {
    bool any = false;
    Variant r = util::TransformPArray(pArray, any);
    found.set(any);
    return r;
}

}  // namespace automation
}  // namespace

std::vector<com::Member> ArrayFunctions() {
    using namespace com;
    using namespace util;
    const ParamSpec arrayToTest{L"ArrayToTest", pReadInPlace};
    return MemberList{
        Method<&CutArray>(L"CutArray", libid::CutArray, {{L"Src", pReadInPlace}, {L"FirstItem"}, {L"Length"}},
            L"Returns a new array of the elements FirstItem to FirstItem + Length - 1, keeping their indexes; qelErrBadCall when "
            L"they lie outside the array"),
        Method<&automation::Decr>(L"Decr", libid::Decr, {{L"What"}, {L"ByWhat", pOptional, dShort(1)}},
            L"Subtracts ByWhat (default 1) from the numeric variable What and returns the new value; qelErrBadParam for a value "
            L"that is not numeric"),
        Method<&automation::Incr>(L"Incr", libid::Incr, {{L"What"}, {L"ByWhat", pOptional, dShort(1)}},
            L"Adds ByWhat (default 1) to the numeric variable What and returns the new value; qelErrBadParam for a value that is "
            L"not numeric"),
        Twins<&automation::IsArrayEmpty<false>, &automation::IsArrayEmpty<true>>(L"IsArrayEmpty", libid::IsArrayEmpty,
            {arrayToTest},
            L"Returns True when the array has no elements (unallocated); qelErrBadCall when ArrayToTest is no array"),
        Twins<&automation::IsArrayStatic<false>, &automation::IsArrayStatic<true>>(L"IsArrayStatic", libid::IsArrayStatic,
            {arrayToTest},
            L"Returns True when the array has a fixed size (cannot be resized); qelErrBadCall when ArrayToTest is no array"),
        Method<&automation::Max>(L"Max", libid::Max, {{L"Params", pReadInPlace}},
            L"Returns the largest of the numeric arguments, elements of array arguments included; qelErrBadCall for a value that "
            L"is not numeric"),
        Method<&MergeArrays>(L"MergeArrays", libid::MergeArrays, {{L"Src1", pReadInPlace}, {L"Src2", pReadInPlace}, {L"NewBase"}},
            L"Returns a new array of the elements of Src1 followed by those of Src2, starting at index NewBase; qelErrBadCall "
            L"when either is no array"),
        Method<&automation::Min>(L"Min", libid::Min, {{L"Params", pReadInPlace}},
            L"Returns the smallest of the numeric arguments, elements of array arguments included; qelErrBadCall for a value "
            L"that is not numeric"),
        Method<&automation::SwapVars>(L"SwapVars", libid::SwapVars, {{L"Var1"}, {L"Var2"}},
            L"Exchanges the contents of two variables; qelErrBadParam when their types differ"),
        Method<&TransformArray>(L"TransformArray", libid::TransformArray, {{L"SrcArray", pReadInPlace}, {L"NewBase"}},
            L"Returns a copy of the array whose first index is NewBase; qelErrBadCall when SrcArray is no array"),
        Method<&automation::TransformPArray>(L"TransformPArray", libid::TransformPArray,
            {{L"PArray", pReadInPlace}, {L"Found", pOptional}},
            L"Returns the array with each nested array replaced by its elements (one level) and sets Found to True when there "
            L"was one; runtime error 9 for an empty array, qelErrUnexpected when PArray is no array"),
        // Global declares IfEmpty by reference (never written), Library by value.
        Twins<&automation::QelLBoundByRef, &QelLBound>(L"QelLBound", libid::QelLBound,
            {{L"Arr", pReadInPlace}, {L"IfEmpty", pInOut | pOptional, dInt(0)}},
            {{L"Arr", pReadInPlace}, {L"IfEmpty", pOptional, dInt(0)}},
            {L"Returns the lower bound of an array, or IfEmpty (default 0) when it is empty or no array; works on typed "
             L"arrays too; IfEmpty is passed by reference but never changed",
                L"Returns the lower bound of an array, or IfEmpty (default 0) when it is empty or no array; works on typed "
                L"arrays too"}),
        Twins<&automation::QelUBoundByRef, &QelUBound>(L"QelUBound", libid::QelUBound,
            {{L"Arr", pReadInPlace}, {L"IfEmpty", pInOut | pOptional, dInt(-1)}},
            {{L"Arr", pReadInPlace}, {L"IfEmpty", pOptional, dInt(-1)}},
            {L"Returns the upper bound of an array, or IfEmpty (default -1) when it is empty or no array; works on typed "
             L"arrays too; IfEmpty is passed by reference but never changed",
                L"Returns the upper bound of an array, or IfEmpty (default -1) when it is empty or no array; works on typed "
                L"arrays too"}),
    };
}

}  // namespace k10::util
