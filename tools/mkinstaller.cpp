// Writes the installer package's component of this architecture's DLL, with its registry rows:
// mkinstaller OUT.wxi
#include <windows.h>
#include <cstdio>
#include <string>
#include "com/installer_build.h"
#include "library/start.h"

int wmain(int argc, wchar_t** argv) {
    k10::library::Start();
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkinstaller OUT.wxi\n");
        return 2;
    }
    std::string text;
    try {
        text = k10::com::InstallerComponent();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkinstaller: %s\n", e.what());
        return 1;
    }
    FILE* f = _wfopen(argv[1], L"wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "mkinstaller: cannot write %ls\n", argv[1]);
        return 1;
    }
    return 0;
}
