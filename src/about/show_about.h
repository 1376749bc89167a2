// ShowAbout: the modal about box.
#pragma once
#include <oaidl.h>
#include <string>
#include <string_view>
#include <vector>

namespace k10::about {

// The further lines flattened through nested arrays at any depth, each as a string;
// qelErrBadCall (source frmAbout) for a line that is no string.
std::vector<std::wstring> CollectLines(const VARIANT& additionalLines);

// Shows the about box modally and returns when it is closed. icon: an icon picture or nullptr
// for the library's icon; anything else raises qelErrBadCall (source frmAbout) before any window.
void ShowAbout(std::wstring_view caption, IDispatch* icon, std::wstring_view firstLine, const VARIANT& additionalLines);

}  // namespace k10::about
