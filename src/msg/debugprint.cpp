#include "msg/debugprint.h"
#include "frame/errors.h"
#include "frame/library_object.h"
#include "frame/stackguard.h"
#include "frame/state.h"
#include "msg/debugprintout.h"
#include "msg/debugprintouts.h"

namespace k10::msg {

using namespace k10::frame;

namespace {
bool Starts(std::wstring_view text, const wchar_t (&marker)[3]) {
    return text.size() >= 2 && text[0] == marker[0] && text[1] == marker[1];
}

// DebugPrint calls nested on this thread: an output whose target calls DebugPrint again nests
// them, without end when the target is DebugPrint itself.
struct DebugPrintNesting {
    int depth = 0;
};
constexpr int kMaxNesting = 32;

// One level of nesting for the life of a DebugPrint call; runtime error 28 past kMaxNesting.
class NestedPrint {
public:
    NestedPrint() : depth_(State().slot<DebugPrintNesting>().depth) {
        if (depth_ >= kMaxNesting) RaiseRuntime(28);
        CheckStack();
        ++depth_;
    }
    ~NestedPrint() { --depth_; }
    NestedPrint(const NestedPrint&) = delete;
    NestedPrint& operator=(const NestedPrint&) = delete;

private:
    int& depth_;
};
}  // namespace

void DebugPrint(LibraryObject& lib, std::wstring_view text, bool omitCrLf) {
    NestedPrint nesting;
    com::Ptr<LibraryObject> keep(&lib);  // an output may release the last holder of the library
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
