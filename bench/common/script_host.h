// The platform's script engines (JScript, VBScript) hosted in this process: runs a script with
// named objects of the host visible to it and hands out its global functions through IDispatch.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "com/ptr.h"
#include "com/variant.h"

namespace bench {

// An object of the host the script sees under a global name.
struct NamedItem {
    std::wstring name;
    IDispatch* object;  // borrowed: the engine takes its own reference
};

class ScriptEngine {
public:
    // Parses and runs code in the engine of a language ("JScript", "VBScript"); throws
    // std::runtime_error when the engine is missing or the script fails.
    ScriptEngine(const wchar_t* language, const std::wstring& code, const std::vector<NamedItem>& items = {});
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // The script's global object (its functions are members).
    IDispatch* global() const { return global_.get(); }
    // Calls a global function of the script (args in declaration order); a script error is thrown
    // as the com::Error it raised.
    k10::com::Variant Call(const wchar_t* function, std::vector<k10::com::Variant> args = {}) const;

    // The description of the last script error the engine reported.
    const std::wstring& lastError() const;
    // Quiet: script errors are kept for lastError() but not printed (for calls that may fail);
    // turning it on forgets the last error.
    void SetQuiet(bool quiet);

private:
    struct Site;
    Site* site_ = nullptr;
    k10::com::Ptr<IUnknown> engine_;
    k10::com::Ptr<IDispatch> global_;
};

}  // namespace bench
