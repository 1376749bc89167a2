// The library functions of messages and diagnostics.
#include "com/call.h"
#include "frame/library.h"
#include "msg/msg_functions.h"
#include "msg/debugprint.h"
#include "msg/debugprintouts.h"
#include "msg/messages.h"

namespace k10::msg {

using namespace k10::frame;

namespace {
// Text of DebugPrint and LogText: the Library form declares no default, an omitted Text is "".
std::wstring_view TextArg(com::Call& c) { return c.missing(0) ? std::wstring_view() : c.str(0); }
}  // namespace

std::vector<com::Member> MsgFunctions() {
    using namespace com;
    return {
        {L"DebugPrint", libid::DebugPrint, Kind::Method, tVoid,
         {{L"Text", tStr, pOptional, dStr(L"")}, {L"OmitCrLf", tBool, pOptional, dBool(false)}},
         [](Call& c) { msg::DebugPrint(LibraryOf(c), TextArg(c), c.b(1)); },
         L"Sends an indented line to every debug output", mGlobalOnly},
        {L"DebugPrint", libid::DebugPrint, Kind::Method, tVoid,
         {{L"Text", tStr, pOptional}, {L"OmitCrLf", tBool, pOptional, dBool(false)}},
         [](Call& c) { msg::DebugPrint(LibraryOf(c), TextArg(c), c.b(1)); },
         L"Sends an indented line to every debug output", mLibraryOnly},
        {L"DebugPrintOuts", libid::DebugPrintOuts, Kind::Get, tObj(L"DebugPrintOuts"), {},
         [](Call& c) { c.ret(Variant(msg::DebugPrintOutsOf(LibraryOf(c)).disp())); },
         L"The library's debug outputs"},
        {L"GlobalMessages", libid::GlobalMessages, Kind::Get, tObj(L"Messages"), {},
         [](Call& c) {
             c.ret(Variant(LibraryOf(c).shared<msg::Messages>().disp()));
         },
         L"The library's shared message queue"},
        {L"LogFile", libid::LogFile, Kind::Get, tStr, {},
         [](Call& c) { c.ret(Variant(std::wstring_view(LibraryOf(c).part<msg::LogState>().file))); },
         L"The name of the log file"},
        {L"LogFile", libid::LogFile, Kind::Let, tVoid, {{L"RHS", tStr}},
         [](Call& c) { LibraryOf(c).part<msg::LogState>().file = c.str(0); }},
        {L"LogText", libid::LogText, Kind::Method, tVoid, {{L"Text", tStr, pOptional, dStr(L"")}},
         [](Call& c) { msg::LogText(LibraryOf(c), TextArg(c)); },
         L"Appends a line with the date and time and the text to the log file", mGlobalOnly},
        {L"LogText", libid::LogText, Kind::Method, tVoid, {{L"Text", tStr, pOptional}},
         [](Call& c) { msg::LogText(LibraryOf(c), TextArg(c)); },
         L"Appends a line with the date and time and the text to the log file", mLibraryOnly},
    };
}

}  // namespace k10::msg
