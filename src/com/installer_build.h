// The installer package's component of this architecture's DLL, from TheLibrary(): the DLL's
// file with what machine-wide registration writes for it (every creatable class's keys and
// the type library's), as the package's registry rows in place of self-registration. The
// module's path is the installed file's, HELPDIR the installed folder.
#pragma once
#include <string>

namespace k10::com {

// A Windows Installer XML include holding one Component (64-bit in the x64 build); the DLL is
// taken from $(var.Stage)/<arch>/<library>.dll.
std::string InstallerComponent();

// Text that stands for itself in a formatted column of the package (a registry key or value
// name): brackets escaped.
std::wstring FormattedLiteral(const std::wstring& text);
// A registry value that stands for itself: also a leading '#' doubled, which would otherwise
// make it a number.
std::wstring ValueLiteral(const std::wstring& text);
// Text past the package's preprocessor, which reads "$(...)" as a variable: "$$" is a '$'.
std::wstring Unexpanded(const std::wstring& text);

}  // namespace k10::com
