// What the documentation generators share: the member tables read as text (type names for
// readers and for C, parameters, defaults, GUIDs) and UTF-8 output to a file.
#pragma once
#include <windows.h>
#include <string>
#include <string_view>
#include <vector>
#include "com/classinfo.h"

namespace k10::tools {

// UTF-8 text of a wide string.
std::string Utf8(std::wstring_view s);
std::string Utf8(const wchar_t* s);  // "" for nullptr

// "{XXXXXXXX-...}" in upper case, and the same without braces.
std::string GuidText(const GUID& g);
std::string GuidBare(const GUID& g);
// The GUID as the initializer list of DEFINE_GUID: "0x12345678, 0x1234, ..., 0x12".
std::string GuidInitializer(const GUID& g);

// A type as a script or VB-style client reads it: Long, String, Variant, Chart, Byte(), ...
std::string ClientTypeName(const com::Type& t);
// A base type (no array, enumeration or class) in C: long, BSTR, VARIANT, IDispatch*; "?" for none.
const char* CBaseTypeName(VARTYPE vt);
// A type as the dispinterface's C declaration shows it: long, BSTR, VARIANT, IDispatch*, ...
std::string CTypeName(const com::Type& t);
// A default value as source text: 1, " ", True, 1.5.
std::string DefaultText(const com::Default& d);

// The parameters a reader passes: for a let or set the value parameter is left out.
std::vector<com::Param> CallerParams(const com::Member& m);

// The library version from the one place that defines it (the type library version).
std::string VersionText(const com::LibraryInfo& lib);

// Writes text to a file given by its Windows path; false on failure.
bool WriteFileUtf8(const wchar_t* path, const std::string& text);

}  // namespace k10::tools
