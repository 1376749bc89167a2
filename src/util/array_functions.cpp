// The array helpers as library functions.
#include "com/adapt.h"
#include "com/call.h"
#include "com/values.h"
#include "frame/errors.h"
#include "frame/library.h"
#include "util/util_functions.h"
#include "util/arrays.h"

namespace k10::util {

using namespace k10::frame;

std::vector<com::Member> ArrayFunctions() {
    using namespace com;
    using namespace util;
    const Param arrayToTest{L"ArrayToTest", tVar, pReadInPlace};
    return {
        Method<&CutArray>(L"CutArray", libid::CutArray, {{L"Src", pReadInPlace}, {L"FirstItem"}, {L"Length"}},
            L"Returns a new array of the elements FirstItem to FirstItem + Length - 1, keeping their indexes; qelErrBadCall when "
            L"they lie outside the array"),
        {L"Decr", libid::Decr, Kind::Method, tVar, {{L"What", tVar, pInOut}, {L"ByWhat", tVar, pOptional, dShort(1)}},
            [](Call& c) {
                Variant r = AddVariants(c[0].raw(), c[1].raw(), false);
                c.out(0) = r;
                c.ret(std::move(r));
            },
            L"Subtracts ByWhat (default 1) from the numeric variable What and returns the new value; qelErrBadParam for a value "
            L"that is not numeric"},
        {L"Incr", libid::Incr, Kind::Method, tVar, {{L"What", tVar, pInOut}, {L"ByWhat", tVar, pOptional, dShort(1)}},
            [](Call& c) {
                Variant r = AddVariants(c[0].raw(), c[1].raw(), true);
                c.out(0) = r;
                c.ret(std::move(r));
            },
            L"Adds ByWhat (default 1) to the numeric variable What and returns the new value; qelErrBadParam for a value that is "
            L"not numeric"},
        {L"IsArrayEmpty", libid::IsArrayEmpty, Kind::Method, tBool, {arrayToTest},
            [](Call& c) { c.ret(IsArrayEmpty(c[0].raw())); },
            L"Returns True when the array has no elements (unallocated); qelErrBadCall when ArrayToTest is no array",
            mGlobalOnly},
        {L"IsArrayEmpty", libid::IsArrayEmpty, Kind::Method, tBool, {arrayToTest},
            [](Call& c) { c.ret(IsArrayEmpty(c[0].raw(), &frame::LibraryClass())); },
            L"Returns True when the array has no elements (unallocated); qelErrBadCall when ArrayToTest is no array",
            mLibraryOnly},
        {L"IsArrayStatic", libid::IsArrayStatic, Kind::Method, tBool, {arrayToTest},
            [](Call& c) { c.ret(IsArrayStatic(*c.given(0))); },
            L"Returns True when the array has a fixed size (cannot be resized); qelErrBadCall when ArrayToTest is no array",
            mGlobalOnly},
        {L"IsArrayStatic", libid::IsArrayStatic, Kind::Method, tBool, {arrayToTest},
            [](Call& c) { c.ret(IsArrayStatic(*c.given(0), &frame::LibraryClass())); },
            L"Returns True when the array has a fixed size (cannot be resized); qelErrBadCall when ArrayToTest is no array",
            mLibraryOnly},
        {L"Max", libid::Max, Kind::Method, tVar, {{L"Params", tVarArray, pParamArray | pReadInPlace}},
            [](Call& c) { c.ret(Extreme(c[0].raw(), true)); },
            L"Returns the largest of the numeric arguments, elements of array arguments included; qelErrBadCall for a value that "
            L"is not numeric"},
        Method<&MergeArrays>(L"MergeArrays", libid::MergeArrays, {{L"Src1", pReadInPlace}, {L"Src2", pReadInPlace}, {L"NewBase"}},
            L"Returns a new array of the elements of Src1 followed by those of Src2, starting at index NewBase; qelErrBadCall "
            L"when either is no array"),
        {L"Min", libid::Min, Kind::Method, tVar, {{L"Params", tVarArray, pParamArray | pReadInPlace}},
            [](Call& c) { c.ret(Extreme(c[0].raw(), false)); },
            L"Returns the smallest of the numeric arguments, elements of array arguments included; qelErrBadCall for a value "
            L"that is not numeric"},
        {L"SwapVars", libid::SwapVars, Kind::Method, tVoid, {{L"Var1", tVar, pInOut}, {L"Var2", tVar, pInOut}},
            [](Call& c) {
                if (com::TypeName(c[0].raw()) != com::TypeName(c[1].raw())) RaiseError(qelErrBadParam);
                Variant a = c[0], b = c[1];
                c.out(0) = std::move(b);
                c.out(1) = std::move(a);
            },
            L"Exchanges the contents of two variables; qelErrBadParam when their types differ"},
        Method<&TransformArray>(L"TransformArray", libid::TransformArray, {{L"SrcArray", pReadInPlace}, {L"NewBase"}},
            L"Returns a copy of the array whose first index is NewBase; qelErrBadCall when SrcArray is no array"),
        {L"TransformPArray", libid::TransformPArray, Kind::Method, tVar,
            {{L"PArray", tVar, pReadInPlace}, {L"Found", tBool, pInOut | pOptional}},
            [](Call& c) {
                bool found = false;
                Variant r = TransformPArray(c[0].raw(), found);
                c.out(1) = Variant(found);
                c.ret(std::move(r));
            },
            L"Returns the array with each nested array replaced by its elements (one level) and sets Found to True when there "
            L"was one; runtime error 9 for an empty array"},
        // Global declares IfEmpty by reference (never written), Library by value.
        Method<&QelLBound>(L"QelLBound", libid::QelLBound, {{L"Arr", pReadInPlace}, {L"IfEmpty", pInOut | pOptional, dInt(0)}},
            L"Returns the lower bound of an array, or IfEmpty (default 0) when it is empty or no array; works on typed arrays "
            L"too",
            mGlobalOnly),
        Method<&QelLBound>(L"QelLBound", libid::QelLBound, {{L"Arr", pReadInPlace}, {L"IfEmpty", pOptional, dInt(0)}},
            L"Returns the lower bound of an array, or IfEmpty (default 0) when it is empty or no array; works on typed arrays "
            L"too",
            mLibraryOnly),
        Method<&QelUBound>(L"QelUBound", libid::QelUBound, {{L"Arr", pReadInPlace}, {L"IfEmpty", pInOut | pOptional, dInt(-1)}},
            L"Returns the upper bound of an array, or IfEmpty (default -1) when it is empty or no array; works on typed arrays "
            L"too",
            mGlobalOnly),
        Method<&QelUBound>(L"QelUBound", libid::QelUBound, {{L"Arr", pReadInPlace}, {L"IfEmpty", pOptional, dInt(-1)}},
            L"Returns the upper bound of an array, or IfEmpty (default -1) when it is empty or no array; works on typed arrays "
            L"too",
            mLibraryOnly),
    };
}

}  // namespace k10::util
