// The platform's JScript engine hosted in this process: runs a script and hands out its
// global functions through IDispatch.
#pragma once
#include <windows.h>
#include <string>
#include "com/ptr.h"

namespace bench {

class JScript {
public:
    // Parses and runs code; throws std::runtime_error when the engine is missing or fails.
    explicit JScript(const std::wstring& code);
    ~JScript();
    // The script's global object (its functions are members).
    IDispatch* global() const { return global_.get(); }

private:
    struct Site;
    Site* site_ = nullptr;
    k10::com::Ptr<IUnknown> engine_;
    k10::com::Ptr<IDispatch> global_;
};

}  // namespace bench
