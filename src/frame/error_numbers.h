// The library's error numbers and the raising of runtime errors: what code that needs no
// automation value uses (the term parser, the list format).
#pragma once
#include <windows.h>
#include <cstdint>

namespace k10::frame {

constexpr HRESULT QelErr(uint32_t offset) { return static_cast<HRESULT>(0x80040400u + offset); }

// The library's error numbers: name, offset from QelErr(0) and help, in the order of the
// published QelErrors enumeration, which is built from this list (frame/error_enums.cpp).
#define K10_QEL_ERRORS(X)                                                                                                        \
    X(qelError, 0, "The base of the library's error numbers; an error's number minus qelError is its offset")                    \
    X(qelErrAwaitTerm, 0, "The object was deleted or the library has shut down: the object refuses every member")                \
    X(qelErrBadParam, 1, "An argument has a type or value the member does not accept, such as a double as an index")             \
    X(qelErrBadPropValue, 2, "A value assigned to a property is refused, such as a variable name longer than one character")     \
    X(qelErrUnexpected, 3, "An internal state the library does not expect; please report it with what led to it")                \
    X(qelErrItemNotExistant, 4, "No item of the collection has that name or key")                                                \
    X(qelErrItemAlreadyExists, 5, "An item with that name already exists in the collection")                                     \
    X(qelErrBadCharInTerm, 6, "Compute could not evaluate the term: a variable, a division by zero or another arithmetic error") \
    X(qelErrBadBrackets, 7, "The brackets inside a value-dash group |...| do not pair up")                                       \
    X(qelErrBadValueDashes, 8, "A value-dash group |... has no closing dash")                                                    \
    X(qelErrExtractTerm, 9, "The term has no operator to split it at, such as a letter right after a bracket group")             \
    X(qelErrBadCallContext, 10, "The call needs something not there yet, such as a variable with no variable set")               \
    X(qelErrNotInitDone, 11, "The object is not yet initialized")                                                                \
    X(qelErrFileNotFound, 12, "The file does not exist")                                                                         \
    X(qelErrEntryNotExistant, 13, "The INI file has no such entry")                                                              \
    X(qelErrBadCall, 14, "The call is refused in this state or with these arguments, such as a space inside a term")             \
    X(qelErrReadOnly, 15, "The buffer or file is read-only: writing is refused")                                                 \
    X(qelErrOpenFile, 16, "A file could not be opened")                                                                          \
    X(qelErrCdlCancel, 17, "The user cancelled the file dialog (raised only when the dialog is asked to)")                       \
    X(qelErrCallRefused, 18, "An event handler refused the change by setting its Cancel argument to True")                       \
    X(qelErrIndexOutOfRange, 19, "A 1-based position lies outside the items, such as List.Item(0)")

#define K10_QEL_ERROR_CONSTANT(name, offset, help) inline constexpr HRESULT name = QelErr(offset);
K10_QEL_ERRORS(K10_QEL_ERROR_CONSTANT)
#undef K10_QEL_ERROR_CONSTANT

// Runtime error numbers as they cross the boundary (0x800A0000 + n).
constexpr HRESULT RuntimeErrorNumber(int n) { return static_cast<HRESULT>(0x800A0000u + static_cast<uint32_t>(n)); }
// The runtime error n behind an HRESULT of that form, else 0.
constexpr int RuntimeErrorOf(HRESULT hr) {
    const uint32_t u = static_cast<uint32_t>(hr);
    return (u & 0xFFFF0000u) == 0x800A0000u ? static_cast<int>(u & 0xFFFFu) : 0;
}

// Raises runtime error n with its standard description in the UI language.
[[noreturn]] void RaiseRuntime(int n);

}  // namespace k10::frame
