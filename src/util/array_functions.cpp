// The array helpers as library functions.
#include "com/call.h"
#include "frame/errors.h"
#include "com/values.h"
#include "util/util_functions.h"
#include "util/arrays.h"

namespace k10::util {

using namespace k10::frame;

std::vector<com::Member> ArrayFunctions() {
    using namespace com;
    using namespace util;
    const Param arrayToTest{L"ArrayToTest", tVar};
    return {
        {L"CutArray", libid::CutArray, Kind::Method, tVar, {{L"Src", tVar, pReadInPlace}, {L"FirstItem", tI4}, {L"Length", tI4}},
         [](Call& c) { c.ret(CutArray(c[0].raw(), c.i4(1), c.i4(2))); },
         L"The elements FirstItem to FirstItem + Length - 1, keeping their indexes"},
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
         [](Call& c) { c.ret(IsArrayEmpty(c[0].raw(), L"Library")); }, L"Whether an array has no elements", mLibraryOnly},
        {L"IsArrayStatic", libid::IsArrayStatic, Kind::Method, tBool, {arrayToTest},
         [](Call& c) { c.ret(IsArrayStatic(*c.given(0))); }, L"Whether an array has a fixed size", mGlobalOnly},
        {L"IsArrayStatic", libid::IsArrayStatic, Kind::Method, tBool, {arrayToTest},
         [](Call& c) { c.ret(IsArrayStatic(*c.given(0), L"Library")); }, L"Whether an array has a fixed size", mLibraryOnly},
        {L"Max", libid::Max, Kind::Method, tVar, {{L"Params", tVarArray, pParamArray}},
         [](Call& c) { c.ret(Extreme(c[0].raw(), true)); }, L"The largest of the values, nested arrays included"},
        {L"MergeArrays", libid::MergeArrays, Kind::Method, tVar, {{L"Src1", tVar, pReadInPlace}, {L"Src2", tVar, pReadInPlace}, {L"NewBase", tI4}},
         [](Call& c) { c.ret(MergeArrays(c[0].raw(), c[1].raw(), c.i4(2))); },
         L"Src1 followed by Src2, re-based to NewBase"},
        {L"Min", libid::Min, Kind::Method, tVar, {{L"Params", tVarArray, pParamArray}},
         [](Call& c) { c.ret(Extreme(c[0].raw(), false)); }, L"The smallest of the values, nested arrays included"},
        {L"SwapVars", libid::SwapVars, Kind::Method, tVoid, {{L"Var1", tVar, pInOut}, {L"Var2", tVar, pInOut}},
         [](Call& c) {
             if (com::TypeName(c[0].raw()) != com::TypeName(c[1].raw())) RaiseError(qelErrBadParam);
             Variant a = c[0], b = c[1];
             c.out(0) = std::move(b);
             c.out(1) = std::move(a);
         },
         L"Exchanges the contents of two variables of the same type"},
        {L"TransformArray", libid::TransformArray, Kind::Method, tVar, {{L"SrcArray", tVar, pReadInPlace}, {L"NewBase", tI4}},
         [](Call& c) { c.ret(TransformArray(c[0].raw(), c.i4(1))); }, L"The array re-based to NewBase"},
        {L"TransformPArray", libid::TransformPArray, Kind::Method, tVar, {{L"PArray", tVar, pReadInPlace}, {L"Found", tBool, pInOut | pOptional}},
         [](Call& c) {
             bool found = false;
             Variant r = TransformPArray(c[0].raw(), found);
             c.out(1) = Variant(found);
             c.ret(std::move(r));
         },
         L"The elements with nested arrays flattened by one level"},
        {L"QelLBound", libid::QelLBound, Kind::Method, tI4, {{L"Arr", tVar}, {L"IfEmpty", tI4, pInOut | pOptional, dInt(0)}},
         [](Call& c) { c.ret(QelLBound(c[0].raw(), c.i4(1))); }, L"The lower bound, or IfEmpty", mGlobalOnly},
        {L"QelLBound", libid::QelLBound, Kind::Method, tI4, {{L"Arr", tVar}, {L"IfEmpty", tI4, pOptional, dInt(0)}},
         [](Call& c) { c.ret(QelLBound(c[0].raw(), c.i4(1))); }, L"The lower bound, or IfEmpty", mLibraryOnly},
        {L"QelUBound", libid::QelUBound, Kind::Method, tI4, {{L"Arr", tVar}, {L"IfEmpty", tI4, pInOut | pOptional, dInt(-1)}},
         [](Call& c) { c.ret(QelUBound(c[0].raw(), c.i4(1))); }, L"The upper bound, or IfEmpty", mGlobalOnly},
        {L"QelUBound", libid::QelUBound, Kind::Method, tI4, {{L"Arr", tVar}, {L"IfEmpty", tI4, pOptional, dInt(-1)}},
         [](Call& c) { c.ret(QelUBound(c[0].raw(), c.i4(1))); }, L"The upper bound, or IfEmpty", mLibraryOnly},
    };
}

}  // namespace k10::util
