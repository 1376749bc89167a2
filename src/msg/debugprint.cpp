#include "msg/debugprint.h"
#include "frame/errors.h"
#include "frame/library.h"
#include "msg/debugprintout.h"
#include "msg/debugprintouts.h"

namespace k10::msg {

using namespace k10::frame;

namespace {
bool Starts(std::wstring_view text, const wchar_t (&marker)[3]) {
    return text.size() >= 2 && text[0] == marker[0] && text[1] == marker[1];
}
}  // namespace

void DebugPrint(Library& lib, std::wstring_view text, bool omitCrLf) {
    com::Ptr<Library> keep(&lib);  // an output may release the last holder of the library
    DebugPrintState& st = lib.part<DebugPrintState>();
    int16_t format = st.level;  // the level the line is indented at
    int16_t next = st.level;    // the level after the line was sent
    if (Starts(text, L"+ ")) {
        if (st.level == INT16_MAX) RaiseRuntime(6);
        next = static_cast<int16_t>(st.level + 1);
    } else if (Starts(text, L"- ")) {
        if (st.level > 0) --st.level;
        format = next = st.level;
    } else if (Starts(text, L"~ ") || Starts(text, L"--")) {
        format = 0;
    } else if (Starts(text, L"++")) {
        format = 0;
        if (st.level == 0) next = 1;
    }

    std::wstring line;
    if (!st.prevOmit) {
        if (format > INT16_MAX / 2) RaiseRuntime(6);
        line.assign(static_cast<size_t>(format) * 2, L' ');
    }
    line += text;
    if (!omitCrLf) line += L"\r\n";

    DebugPrintOuts& outs = DebugPrintOutsOf(lib);
    com::Ptr<DebugPrintOuts> keepOuts(&outs);
    if (outs.Enabled()) {
        for (auto& o : outs.Outputs())
            if (!o->isDeleted()) o->PrintText(line);
    }
    st.level = next;
    st.prevOmit = omitCrLf;
}

}  // namespace k10::msg
