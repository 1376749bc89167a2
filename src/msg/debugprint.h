// DebugPrint and the log file: library functions that work on one Library object's state.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace k10::frame {
class LibraryObject;
}

namespace k10::msg {

// The indentation state of DebugPrint, kept by each library object.
struct DebugPrintState {
    int16_t level = 0;      // never below 0
    bool prevOmit = false;  // the OmitCrLf of the last call that completed
};

// The log file name, kept by each library object.
struct LogState {
    std::wstring file;
};

// Formats text by its marker and the indentation state and sends it to every output. Calls
// nested through the outputs more than 32 deep (an output whose target is DebugPrint) raise
// runtime error 28, which reaches the outer calls as any failure of an output does.
void DebugPrint(frame::LibraryObject& lib, std::wstring_view text, bool omitCrLf);
// Appends one line (date and time, ": ", text; or an empty line) to the log file.
void LogText(frame::LibraryObject& lib, std::wstring_view text);

}  // namespace k10::msg
