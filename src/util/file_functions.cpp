// Files, directories and INI entries as library functions.
#include "com/adapt.h"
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
int32_t GetFiles(std::wstring_view path, std::wstring_view fileSpec, com::InOut<com::ArrayArg<VT_BSTR>> files, bool recursive) {
    using namespace util;
    // Files may arrive as a reference, so the check looks at the value behind it. Empty or an
    // array passes; anything else raises 13 before the disk is touched.
    const VARIANT& current = com::Deref(files.get());
    if (current.vt != VT_EMPTY && !(current.vt & VT_ARRAY)) RaiseRuntime(13);
    std::vector<std::wstring> found;
    // -1 means Path itself could not be listed, while a listing with no match goes on and returns
    // 0. Files keeps its old content in both cases.
    if (!ListFiles(path, fileSpec, recursive, found)) return -1;
    if (!found.empty()) {
        // The caller's array must be resizable to take the names.
        SAFEARRAY* own = com::ArrayOf(*files.given());
        // Tested only once there are names to store, so a fixed array is accepted when nothing
        // matches. A null own has nothing to resize and passes.
        if (own && !com::IsResizable(own)) RaiseRuntime(10);
        com::SafeArray sa = com::NewVector(VT_BSTR, 0, static_cast<long long>(found.size()));
        {
            // The inner block ends this access to the data before sa is moved into the result.
            com::ArrayData data(sa.get());
            BSTR* slots = reinterpret_cast<BSTR*>(data.base());
            // detach hands each string to its slot; from then on the array owns it and frees it
            // when destroyed.
            for (size_t i = 0; i < found.size(); ++i) slots[i] = com::Bstr(found[i]).detach();
        }
        files.set(com::ToVariant(std::move(sa), VT_BSTR));
    }
    // The cast cannot overflow: FilesOf raises 6 rather than let the list grow past INT32_MAX
    // names.
    return static_cast<int32_t>(found.size());
}

}  // namespace

std::vector<com::Member> FileFunctions() {
    using namespace com;
    using namespace util;
    return MemberList{
        Method<&GetFiles>(L"GetFiles", libid::GetFiles, {{L"Path"}, {L"FileSpec"}, {L"Files"}, {L"Recursive"}},
            L"Lists the files in Path matching FileSpec (wildcards * and ?) into the string array Files from index 0 and returns "
            L"their number; -1 when Path cannot be listed"),
        Method<&GetSubDir>(L"GetSubDir", libid::GetSubDir, {{L"Path"}, {L"DirInd"}},
            L"Returns the name of the DirInd-th subdirectory of Path (from 0, hidden and system ones skipped), or an empty "
            L"string when there is none"),
        Property<&IniEntry, &SetIniEntry>(L"IniEntry", libid::IniEntry, {{L"FileName"}, {L"Section"}, {L"Key"}},
            L"The value of Key in Section of the INI file FileName (empty: the system's profile); reading raises "
            L"qelErrFileNotFound or qelErrEntryNotExistant. A Section, Key or value of 32767 characters or more is beyond "
            L"the system's profile functions: reading raises qelErrEntryNotExistant, writing qelErrBadParam and writes nothing"),
        Method<&IsValidDir>(L"IsValidDir", libid::IsValidDir, {{L"Path"}}, L"Returns True when Path is an existing directory"),
        Method<&IsValidFile>(L"IsValidFile", libid::IsValidFile, {{L"Path"}},
            L"Returns True when Path is an existing file (not a directory)"),
        Method<&MakeDir>(L"MakeDir", libid::MakeDir, {{L"Path"}},
            L"Creates the directory Path with all missing parents; returns False when one cannot be created"),
    };
}

}  // namespace k10::util
