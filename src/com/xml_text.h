// Text for the XML files written from the class list (the assembly manifest, the installer's
// registry rows): UTF-8, escaped for an attribute value or an element's content.
#pragma once
#include <string>

namespace k10::com {

std::string Utf8(const std::wstring& s);
std::string Xml(const std::wstring& s);
// name="value" with a leading space, the value escaped.
std::string Attr(const char* name, const std::wstring& value);

}  // namespace k10::com
