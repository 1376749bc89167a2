#include "com/installer_build.h"
#include <windows.h>
#include <oleauto.h>
#include <vector>
#include "com/classinfo.h"
#include "com/registration.h"
#include "com/typelib_keys.h"
#include "com/xml_text.h"

namespace k10::com {

namespace {

constexpr bool kWin64 = sizeof(void*) == 8;

// One RegistryValue; the installed path and folder go in as references, everything else literally.
std::string RegistryElement(const RegistryRow& row, const std::wstring& fileRef, const std::wstring& folderRef) {
    const bool reference = row.value == fileRef || row.value == folderRef;
    std::string e = "    <RegistryValue" + Attr("Root", L"HKCR") + Attr("Key", Unexpanded(FormattedLiteral(row.key)));
    if (!row.name.empty()) e += Attr("Name", Unexpanded(FormattedLiteral(row.name)));
    return e + Attr("Type", L"string") + Attr("Value", Unexpanded(reference ? row.value : ValueLiteral(row.value))) + "/>\n";
}

}  // namespace

std::wstring FormattedLiteral(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) {
        if (c == L'[') out += L"[\\[]";
        else if (c == L']') out += L"[\\]]";
        else out += c;
    }
    return out;
}

std::wstring ValueLiteral(const std::wstring& text) {
    return (!text.empty() && text[0] == L'#' ? L"#" : L"") + FormattedLiteral(text);
}

std::wstring Unexpanded(const std::wstring& text) {
    std::wstring out;
    for (wchar_t c : text) out += c == L'$' ? std::wstring(L"$$") : std::wstring(1, c);
    return out;
}

std::string InstallerComponent() {
    const LibraryInfo& lib = TheLibrary();
    const std::wstring arch = kWin64 ? L"x64" : L"x86";
    const std::wstring dll = std::wstring(lib.name) + L".dll";
    const std::wstring id = std::wstring(lib.name) + L"_" + arch;
    // The installed file, and the folder the component is installed in.
    const std::wstring fileRef = L"[#" + id + L"]", folderRef = L"[$" + id + L"]";

    std::vector<RegistryRow> rows;
    for (const ClassInfo* ci : lib.classes)
        if (ci->flags & cCreatable)
            for (RegistryRow& row : ClassRows(lib, *ci, fileRef)) rows.push_back(std::move(row));
    // The flags as the platform's RegisterTypeLib writes them for a library in a file.
    const std::wstring flags = std::to_wstring(LIBFLAG_FHASDISKIMAGE);
    for (RegistryRow& row : TypeLibRows(lib, fileRef, flags, folderRef, kWin64 ? SYS_WIN64 : SYS_WIN32))
        rows.push_back(std::move(row));

    std::string x = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Include>\n";
    x += "  <Component" + Attr("Id", id) + Attr("Guid", L"*") + (kWin64 ? Attr("Win64", L"yes") : "") + ">\n";
    x += "    <File" + Attr("Id", id) + Attr("Name", dll) + Attr("Source", L"$(var.Stage)/" + arch + L"/" + dll) +
         Attr("KeyPath", L"yes") + "/>\n";
    for (const RegistryRow& row : rows) x += RegistryElement(row, fileRef, folderRef);
    x += "  </Component>\n</Include>\n";
    return x;
}

}  // namespace k10::com
