// The shape of the generators that the build runs under Wine: "NAME OUT", OUT getting the text
// that make() returns. A wrong call exits 2, a failure 1, each with a line on stderr.
#pragma once
#include <windows.h>
#include <cstdio>
#include <exception>
#include <string>
#include "root/start.h"

namespace k10::tools {

template <class Make>
int RunGenerator(int argc, wchar_t** argv, const char* name, const char* outName, Make make) {
    k10::root::Start();
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s %s\n", name, outName);
        return 2;
    }
    std::string text;
    try {
        text = make();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", name, e.what());
        return 1;
    }
    FILE* f = _wfopen(argv[1], L"wb");
    bool written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f && std::fclose(f) != 0) written = false;
    if (!written) {
        std::fprintf(stderr, "%s: cannot write %ls\n", name, argv[1]);
        return 1;
    }
    return 0;
}

}  // namespace k10::tools
