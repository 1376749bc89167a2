// The plausible value of a declared parameter: what the matrix passes in every position but the
// one under test, and what reaching a class passes to the members it harvests.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include "robust/args.h"
#include "robust/type_walk.h"

namespace k10::robust {

struct SampleContext {
    const TypeWalk& walk;
    ITypeInfo* owner;            // the interface that declares the parameter
    std::wstring scratchFolder;  // where a parameter that names a file or folder points
    // An object of a library class, or nullptr when none is at hand.
    std::function<IDispatch*(const std::wstring& className)> object;
    IDispatch* willing;  // a client object that answers every call
};

std::unique_ptr<Arg> SampleArg(const SampleContext& c, const ParamDesc& p);

}  // namespace k10::robust
