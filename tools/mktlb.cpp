// Writes the library's type library: mktlb OUT.tlb
#include <windows.h>
#include <cstdio>
#include "com/typelib_build.h"
#include "root/start.h"

int wmain(int argc, wchar_t** argv) {
    k10::root::Start();
    if (argc != 2) {
        std::fprintf(stderr, "usage: mktlb OUT.tlb\n");
        return 2;
    }
    CoInitialize(nullptr);
    HRESULT hr = k10::com::BuildTypeLib(argv[1]);
    CoUninitialize();
    if (FAILED(hr)) {
        std::fprintf(stderr, "mktlb: failed with 0x%08lx\n", static_cast<unsigned long>(hr));
        return 1;
    }
    return 0;
}
