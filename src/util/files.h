// Files, directories and INI entries through the platform's file and profile functions.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace k10::util {

bool IsValidDir(std::wstring_view path);
bool IsValidFile(std::wstring_view path);
// The name of the dirInd-th subdirectory (from 0), or "" when there is none.
std::wstring GetSubDir(std::wstring_view path, int16_t dirInd);
// Full names of the ordinary files matching pattern, depth-first through subdirectories when
// recursive; false when the directory cannot be listed.
bool ListFiles(std::wstring_view path, std::wstring_view pattern, bool recursive, std::vector<std::wstring>& out);
bool MakeDir(std::wstring_view path);
// INI entries; an empty file name selects the system's main profile.
std::wstring IniEntry(std::wstring_view file, std::wstring_view section, std::wstring_view key);
void SetIniEntry(std::wstring_view file, std::wstring_view section, std::wstring_view key, std::wstring_view value);

}  // namespace k10::util
