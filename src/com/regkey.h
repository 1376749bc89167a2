// Registry keys for registration: an owned key handle, writes and reads of string values, and
// the removal of key trees, all below a root that is HKEY_CLASSES_ROOT or a user's classes key.
#pragma once
#include <windows.h>
#include <optional>
#include <string>
#include <vector>

namespace k10::com {

// The registry text of a GUID: {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
std::wstring GuidText(const GUID& g);

class RegKey {
public:
    RegKey() = default;
    explicit RegKey(HKEY h) : h_(h) {}
    RegKey(RegKey&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    RegKey& operator=(RegKey&& o) noexcept;
    RegKey(const RegKey&) = delete;
    RegKey& operator=(const RegKey&) = delete;
    ~RegKey() { reset(); }

    // Opens (Create: creates) parent\path; an empty key when that fails.
    static RegKey Create(HKEY parent, const std::wstring& path);
    static RegKey Open(HKEY parent, const std::wstring& path, REGSAM access = KEY_READ);

    void reset();
    HKEY get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }
    // Sets a string value (name nullptr: the key's default value).
    bool set(const wchar_t* name, const std::wstring& value);

private:
    HKEY h_ = nullptr;
};

// One string value that registration writes below a classes root: the key's path, the value's
// name (empty: the key's default value) and its text.
struct RegistryRow {
    std::wstring key;
    std::wstring name;
    std::wstring value;
};

// Creates each row's key and sets its value; false as soon as one fails.
bool WriteRows(HKEY root, const std::vector<RegistryRow>& rows);
// A string value of root\path (name nullptr: the default value), nothing when absent.
std::optional<std::wstring> ReadValue(HKEY root, const std::wstring& path, const wchar_t* name = nullptr);
bool KeyExists(HKEY root, const std::wstring& path);
// Whether two registry names or file paths are the same, letter case aside.
bool SameText(const std::wstring& a, const std::wstring& b);
// Removes root\path with everything below it (nothing happens when it does not exist).
void RemoveTree(HKEY root, const std::wstring& path);
// Removes root\path when it has neither subkeys nor values, then each parent up to stop
// (a prefix of path) that became empty by it.
void RemoveIfEmpty(HKEY root, std::wstring path, const std::wstring& stop);

}  // namespace k10::com
