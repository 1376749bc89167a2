// Files, directories and INI entries as library functions.
#include "com/call.h"
#include "frame/errors.h"
#include "util/util_functions.h"
#include "util/files.h"
#include "com/safearray.h"
#include "com/values.h"

namespace k10::util {

using namespace k10::frame;

namespace {

// GetFiles: the found names go to Files as strings 0..n-1; nothing found leaves it alone.
void GetFilesCall(com::Call& c) {
    using namespace util;
    const VARIANT& files = com::Deref(c[2].raw());
    if (files.vt != VT_EMPTY && !(files.vt & VT_ARRAY)) RaiseRuntime(13);
    std::vector<std::wstring> found;
    if (!ListFiles(c.str(0), c.str(1), c.b(3), found)) {
        c.ret(int32_t{-1});
        return;
    }
    if (!found.empty()) {
        // The caller's array must be resizable to take the names.
        SAFEARRAY* own = com::ArrayOf(*c.given(2));
        if (own && !com::IsResizable(own)) RaiseRuntime(10);
        com::SafeArray sa = com::NewVector(VT_BSTR, 0, static_cast<long long>(found.size()));
        {
            com::ArrayData data(sa.get());
            BSTR* slots = reinterpret_cast<BSTR*>(data.base());
            for (size_t i = 0; i < found.size(); ++i) slots[i] = com::Bstr(found[i]).detach();
        }
        c.out(2) = com::ToVariant(std::move(sa), VT_BSTR);
    }
    c.ret(static_cast<int32_t>(found.size()));
}

}  // namespace

std::vector<com::Member> FileFunctions() {
    using namespace com;
    using namespace util;
    const std::vector<Param> entry{{L"FileName", tStr}, {L"Section", tStr}, {L"Key", tStr}};
    return {
        {L"GetFiles", libid::GetFiles, Kind::Method, tI4,
         {{L"Path", tStr}, {L"FileSpec", tStr}, {L"Files", tStrArray, pInOut}, {L"Recursive", tBool}},
         GetFilesCall, L"Lists the files matching FileSpec into Files (from 0); -1 when Path cannot be listed"},
        {L"GetSubDir", libid::GetSubDir, Kind::Method, tStr, {{L"Path", tStr}, {L"DirInd", tI2}},
         [](Call& c) { c.ret(Variant(std::wstring_view(GetSubDir(c.str(0), c.i2(1))))); },
         L"The name of the DirInd-th subdirectory (from 0), or an empty string"},
        {L"IniEntry", libid::IniEntry, Kind::Get, tStr, entry,
         [](Call& c) { c.ret(Variant(std::wstring_view(GetIniEntry(c.str(0), c.str(1), c.str(2))))); },
         L"An entry of an INI file (an empty FileName: the system's profile)"},
        {L"IniEntry", libid::IniEntry, Kind::Let, tVoid, {entry[0], entry[1], entry[2], {L"RHS", tStr}},
         [](Call& c) { SetIniEntry(c.str(0), c.str(1), c.str(2), c.str(3)); }},
        {L"IsValidDir", libid::IsValidDir, Kind::Method, tBool, {{L"Path", tStr}},
         [](Call& c) { c.ret(IsValidDir(c.str(0))); }, L"Whether Path is an existing directory"},
        {L"IsValidFile", libid::IsValidFile, Kind::Method, tBool, {{L"Path", tStr}},
         [](Call& c) { c.ret(IsValidFile(c.str(0))); }, L"Whether Path is an existing file"},
        {L"MakeDir", libid::MakeDir, Kind::Method, tBool, {{L"Path", tStr}},
         [](Call& c) { c.ret(MakeDir(c.str(0))); }, L"Creates a directory with all missing parents"},
    };
}

}  // namespace k10::util
