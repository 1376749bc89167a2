// Writes the DLL's side-by-side assembly manifest: mkmanifest OUT.manifest
#include <windows.h>
#include <cstdio>
#include <string>
#include "com/manifest_build.h"
#include "k10_version.h"
#include "root/start.h"

int wmain(int argc, wchar_t** argv) {
    k10::root::Start();
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkmanifest OUT.manifest\n");
        return 2;
    }
    std::string text;
    try {
        text = k10::com::AssemblyManifest(TEXT(K10_VERSION_QUAD));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "mkmanifest: %s\n", e.what());
        return 1;
    }
    FILE* f = _wfopen(argv[1], L"wb");
    if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "mkmanifest: cannot write %ls\n", argv[1]);
        return 1;
    }
    return 0;
}
