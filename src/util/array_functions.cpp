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
            L"The elements FirstItem to FirstItem + Length - 1, keeping their indexes"),
        {L"Decr", libid::Decr, Kind::Method, tVar, {{L"What", tVar, pInOut}, {L"ByWhat", tVar, pOptional, dShort(1)}},
            [](Call& c) {
                Variant r = AddVariants(c[0].raw(), c[1].raw(), false);
                c.out(0) = r;
                c.ret(std::move(r));
            },
            L"Subtracts ByWhat from the variable and returns the new value"},
        {L"Incr", libid::Incr, Kind::Method, tVar, {{L"What", tVar, pInOut}, {L"ByWhat", tVar, pOptional, dShort(1)}},
            [](Call& c) {
                Variant r = AddVariants(c[0].raw(), c[1].raw(), true);
                c.out(0) = r;
                c.ret(std::move(r));
            },
            L"Adds ByWhat to the variable and returns the new value"},
        {L"IsArrayEmpty", libid::IsArrayEmpty, Kind::Method, tBool, {arrayToTest},
            [](Call& c) { c.ret(IsArrayEmpty(c[0].raw())); }, L"Whether an array has no elements", mGlobalOnly},
        {L"IsArrayEmpty", libid::IsArrayEmpty, Kind::Method, tBool, {arrayToTest},
            [](Call& c) { c.ret(IsArrayEmpty(c[0].raw(), &frame::LibraryClass())); }, L"Whether an array has no elements",
            mLibraryOnly},
        {L"IsArrayStatic", libid::IsArrayStatic, Kind::Method, tBool, {arrayToTest},
            [](Call& c) { c.ret(IsArrayStatic(*c.given(0))); }, L"Whether an array has a fixed size", mGlobalOnly},
        {L"IsArrayStatic", libid::IsArrayStatic, Kind::Method, tBool, {arrayToTest},
            [](Call& c) { c.ret(IsArrayStatic(*c.given(0), &frame::LibraryClass())); }, L"Whether an array has a fixed size",
            mLibraryOnly},
        {L"Max", libid::Max, Kind::Method, tVar, {{L"Params", tVarArray, pParamArray | pReadInPlace}},
            [](Call& c) { c.ret(Extreme(c[0].raw(), true)); }, L"The largest of the values, nested arrays included"},
        Method<&MergeArrays>(L"MergeArrays", libid::MergeArrays, {{L"Src1", pReadInPlace}, {L"Src2", pReadInPlace}, {L"NewBase"}},
            L"Src1 followed by Src2, re-based to NewBase"),
        {L"Min", libid::Min, Kind::Method, tVar, {{L"Params", tVarArray, pParamArray | pReadInPlace}},
            [](Call& c) { c.ret(Extreme(c[0].raw(), false)); }, L"The smallest of the values, nested arrays included"},
        {L"SwapVars", libid::SwapVars, Kind::Method, tVoid, {{L"Var1", tVar, pInOut}, {L"Var2", tVar, pInOut}},
            [](Call& c) {
                if (com::TypeName(c[0].raw()) != com::TypeName(c[1].raw())) RaiseError(qelErrBadParam);
                Variant a = c[0], b = c[1];
                c.out(0) = std::move(b);
                c.out(1) = std::move(a);
            },
            L"Exchanges the contents of two variables of the same type"},
        Method<&TransformArray>(L"TransformArray", libid::TransformArray, {{L"SrcArray", pReadInPlace}, {L"NewBase"}},
            L"The array re-based to NewBase"),
        {L"TransformPArray", libid::TransformPArray, Kind::Method, tVar,
            {{L"PArray", tVar, pReadInPlace}, {L"Found", tBool, pInOut | pOptional}},
            [](Call& c) {
                bool found = false;
                Variant r = TransformPArray(c[0].raw(), found);
                c.out(1) = Variant(found);
                c.ret(std::move(r));
            },
            L"The elements with nested arrays flattened by one level"},
        // Global declares IfEmpty by reference (never written), Library by value.
        Method<&QelLBound>(L"QelLBound", libid::QelLBound, {{L"Arr", pReadInPlace}, {L"IfEmpty", pInOut | pOptional, dInt(0)}},
            L"The lower bound, or IfEmpty", mGlobalOnly),
        Method<&QelLBound>(L"QelLBound", libid::QelLBound, {{L"Arr", pReadInPlace}, {L"IfEmpty", pOptional, dInt(0)}},
            L"The lower bound, or IfEmpty", mLibraryOnly),
        Method<&QelUBound>(L"QelUBound", libid::QelUBound, {{L"Arr", pReadInPlace}, {L"IfEmpty", pInOut | pOptional, dInt(-1)}},
            L"The upper bound, or IfEmpty", mGlobalOnly),
        Method<&QelUBound>(L"QelUBound", libid::QelUBound, {{L"Arr", pReadInPlace}, {L"IfEmpty", pOptional, dInt(-1)}},
            L"The upper bound, or IfEmpty", mLibraryOnly),
    };
}

}  // namespace k10::util
