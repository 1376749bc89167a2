// The platform's JScript engine hosted in this process: runs a script and hands out its
// global functions through IDispatch.
#pragma once
#include "script_host.h"

namespace bench {

class JScript : public ScriptEngine {
public:
    // Parses and runs code; throws std::runtime_error when the engine is missing or fails.
    explicit JScript(const std::wstring& code, const std::vector<NamedItem>& items = {})
        : ScriptEngine(L"JScript", code, items) {}
};

}  // namespace bench
