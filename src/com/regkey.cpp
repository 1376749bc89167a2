#include "com/regkey.h"
#include <objbase.h>
#include <cwctype>
#include <utility>

namespace k10::com {

std::wstring GuidText(const GUID& g) {
    // The braced text takes 38 characters plus the terminator, so 40 is enough.
    wchar_t buf[40];
    StringFromGUID2(g, buf, 40);
    return buf;
}

RegKey& RegKey::operator=(RegKey&& o) noexcept {
    // Without this test a self-move would close the handle and then lose it.
    if (this != &o) {
        reset();
        h_ = std::exchange(o.h_, nullptr);
    }
    return *this;
}

RegKey RegKey::Create(HKEY parent, const std::wstring& path) {
    HKEY h = nullptr;
    if (RegCreateKeyExW(parent, path.c_str(), 0, nullptr, 0, KEY_WRITE | KEY_READ, nullptr, &h, nullptr) != ERROR_SUCCESS)
        h = nullptr;
    return RegKey(h);
}

RegKey RegKey::Open(HKEY parent, const std::wstring& path, REGSAM access) {
    HKEY h = nullptr;
    if (RegOpenKeyExW(parent, path.c_str(), 0, access, &h) != ERROR_SUCCESS) h = nullptr;
    return RegKey(h);
}

void RegKey::reset() {
    if (h_) RegCloseKey(h_);
    h_ = nullptr;
}

bool RegKey::set(const wchar_t* name, const std::wstring& value) {
    // The size is in bytes and includes the terminator: "1.0" is stored as (3 + 1) * 2 = 8 bytes.
    return h_ && RegSetValueExW(h_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool WriteRows(HKEY root, const std::vector<RegistryRow>& rows) {
    for (const RegistryRow& row : rows)
        if (!RegKey::Create(root, row.key).set(row.name.empty() ? nullptr : row.name.c_str(), row.value)) return false;
    return true;
}

std::optional<std::wstring> ReadValue(HKEY root, const std::wstring& path, const wchar_t* name) {
    RegKey k = RegKey::Open(root, path);
    if (!k) return std::nullopt;
    DWORD type = 0, size = 0;
    // The first query fetches only type and size; a value of another type counts as absent.
    if (RegQueryValueExW(k.get(), name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
    // One spare character keeps the text terminated even if the stored value is not. For "1.0" in
    // 8 bytes the buffer has 5 characters; the read shrinks it to 4 and the loop below drops the
    // terminator, leaving 3.
    std::wstring out(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(out.size() * sizeof(wchar_t));
    if (RegQueryValueExW(k.get(), name, nullptr, &type, reinterpret_cast<BYTE*>(out.data()), &size) != ERROR_SUCCESS)
        return std::nullopt;
    out.resize(size / sizeof(wchar_t));
    while (!out.empty() && out.back() == L'\0') out.pop_back();
    return out;
}

bool KeyExists(HKEY root, const std::wstring& path) { return static_cast<bool>(RegKey::Open(root, path)); }

bool SameText(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i])) return false;
    return true;
}

void RemoveTree(HKEY root, const std::wstring& path) { RegDeleteTreeW(root, path.c_str()); }

// Deletes path and then its parents while they are empty. Only lengths are compared, so stop must
// be an ancestor of path or empty: "A\B\C" with stop "A" can lose "A\B\C" and "A\B", but not "A".
void RemoveIfEmpty(HKEY root, std::wstring path, const std::wstring& stop) {
    while (path.size() > stop.size()) {
        {
            // The inner block closes this handle before the key is deleted.
            RegKey k = RegKey::Open(root, path);
            if (!k) return;
            DWORD subkeys = 0, values = 0;
            if (RegQueryInfoKeyW(k.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr, nullptr,
                    nullptr, nullptr) != ERROR_SUCCESS ||
                subkeys || values)
                return;
        }
        if (RegDeleteKeyW(root, path.c_str()) != ERROR_SUCCESS) return;
        size_t cut = path.rfind(L'\\');
        if (cut == std::wstring::npos) return;
        path.resize(cut);
    }
}

}  // namespace k10::com
