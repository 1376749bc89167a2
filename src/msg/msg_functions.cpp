// The library functions of messages and diagnostics.
#include <optional>
#include "com/adapt.h"
#include "frame/library_object.h"
#include "msg/msg_functions.h"
#include "msg/debugprint.h"
#include "msg/debugprintouts.h"
#include "msg/messages.h"

namespace k10::msg {

using namespace k10::frame;

namespace {
// The automation forms, on the library of the call.
namespace automation {

// Text of DebugPrint and LogText: the Library form declares no default, an omitted Text is "".
void DebugPrint(com::Call& c, std::optional<std::wstring_view> text, bool omitCrLf) {
    // An omitted Text arrives as nullopt and is passed on as an empty view, so the debug code sees
    // the same input for an omitted text and for an explicit "".
    msg::DebugPrint(LibraryOf(c), text.value_or(std::wstring_view()), omitCrLf);
}
void LogText(com::Call& c, std::optional<std::wstring_view> text) {
    // LibraryOf(c) picks the library the call came through, so the line goes to that library's log
    // and not to a process-wide one.
    msg::LogText(LibraryOf(c), text.value_or(std::wstring_view()));
}

msg::DebugPrintOuts* DebugPrintOuts(com::Call& c) { return &DebugPrintOutsOf(LibraryOf(c)); }
// Hands out the library's own queue, not a copy: a message added or removed by one client changes
// what the others find.
Messages* GlobalMessages(com::Call& c) { return &LibraryOf(c).shared<Messages>(); }
const std::wstring& LogFile(com::Call& c) { return LibraryOf(c).part<LogState>().file; }
// Writes the same LogState that LogFile reads. The characters are copied into the stored string,
// so the caller's buffer need not outlive the call. The path is not checked here; a bad one shows
// only when LogText is called.
void SetLogFile(com::Call& c, std::wstring_view name) { LibraryOf(c).part<LogState>().file = name; }

}  // namespace automation
}  // namespace

std::vector<com::Member> MsgFunctions() {
    using namespace com;
    return MemberList{
        Twins<&automation::DebugPrint>(L"DebugPrint", libid::DebugPrint,
            {{L"Text", pOptional, dStr(L"")}, {L"OmitCrLf", pOptional, dBool(false)}},
            {{L"Text"}, {L"OmitCrLf", pOptional, dBool(false)}},
            {L"Sends the text, indented two spaces a debug level, to every enabled debug output (OmitCrLf: no line end); "
             L"a leading \"+ \" indents the lines after it one level more, \"- \" this line and those after it one less, "
             L"\"~ \" prints this line unindented",
                L"Sends the text, indented two spaces a debug level, to every enabled debug output (OmitCrLf: no line end); "
                L"a leading \"+ \" indents the lines after it one level more, \"- \" this line and those after it one less, "
                L"\"~ \" prints this line unindented; Text has no declared default (omitted, it is empty)"}),
        Get<&automation::DebugPrintOuts>(L"DebugPrintOuts", libid::DebugPrintOuts,
            L"Returns the library's DebugPrintOuts collection, the receivers of DebugPrint"),
        Get<&automation::GlobalMessages>(L"GlobalMessages", libid::GlobalMessages,
            L"Returns the message queue (Messages) shared by every client of the library"),
        Property<&automation::LogFile, &automation::SetLogFile>(L"LogFile", libid::LogFile,
            L"The path of the file that LogText appends to; empty until set"),
        Twins<&automation::LogText>(L"LogText", libid::LogText, {{L"Text", pOptional, dStr(L"")}}, {{L"Text"}},
            {L"Appends a line with the date, the time, \": \" and the text to LogFile (an empty Text: an empty line); "
             L"qelErrBadCallContext when LogFile is empty or its folder missing (Source Korvel10.Library)",
                L"Appends a line with the date, the time, \": \" and the text to LogFile (an empty Text: an empty line); "
                L"qelErrBadCallContext when LogFile is empty or its folder missing; Text has no declared default"}),
    };
}

}  // namespace k10::msg
