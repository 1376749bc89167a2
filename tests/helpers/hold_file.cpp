// Another program reading a file, as a viewer or a backup tool reads it:
//   hold_file FILE FLAG
// opens FILE for reading, sharing reading and writing with others, creates FLAG and holds the
// file while FLAG exists (two minutes at most). Then it closes the file and creates FLAG.free.
// Exit status 0, or 2 when FILE cannot be opened (FLAG is then not created).
#include <windows.h>
#include <string>

namespace {

bool Exists(const std::wstring& name) { return GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES; }

void Touch(const std::wstring& name) {
    HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 1;
    const std::wstring flag = argv[2];
    HANDLE file = CreateFileW(argv[1], GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 2;
    Touch(flag);
    for (int waited = 0; waited < 120000 && Exists(flag); waited += 10) Sleep(10);
    CloseHandle(file);
    Touch(flag + L".free");
    return 0;
}
