/*
 * Patches Boolean True defaults in a saved type library file. The whole file is read into memory,
 * searched for the damaged encoding and rewritten only when the number of matches equals the
 * number the caller expects.
 */
#include "com/typelib_repair.h"
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace k10::com {

namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// An in-place default: 0x80000000 | vt << 26 | value. VT_BOOL True as written, and as it must be.
constexpr uint32_t kInPlace = 0x80000000u | (uint32_t{VT_BOOL} << 26);
// VT_BOOL is 11, so kInPlace is 0xAC000000, the damaged value 0xAC0000FF and the right one
// 0xAC00FFFF.
constexpr uint32_t kDamagedTrue = kInPlace | 0xFFu;
constexpr uint32_t kTrue = kInPlace | 0xFFFFu;

bool ReadAll(const wchar_t* path, std::vector<unsigned char>& out) {
    File f(_wfopen(path, L"rb"));
    if (!f) return false;
    unsigned char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) out.insert(out.end(), buf, buf + n);
    return !std::ferror(f.get());
}

bool WriteAll(const wchar_t* path, const std::vector<unsigned char>& data) {
    File f(_wfopen(path, L"wb"));
    if (!f || std::fwrite(data.data(), 1, data.size(), f.get()) != data.size()) return false;
    // release() keeps FileCloser from closing twice; fclose is checked because buffered data may
    // fail to reach the disk only then.
    return std::fclose(f.release()) == 0;
}

}  // namespace

HRESULT RepairBooleanTrueDefaults(const wchar_t* path, size_t expected) {
    std::vector<unsigned char> data;
    if (!ReadAll(path, data)) return STG_E_READFAULT;
    std::vector<size_t> at;
    for (size_t i = 0; i + 4 <= data.size(); ++i) {
        uint32_t v;
        std::memcpy(&v, &data[i], 4);  // the file is little-endian, as this machine
        if (v == kDamagedTrue) at.push_back(i);
    }
    if (at.empty()) return S_OK;
    // A different count means some match may be unrelated data, so the file is left untouched.
    if (at.size() != expected) return E_UNEXPECTED;
    for (size_t i : at) std::memcpy(&data[i], &kTrue, 4);
    return WriteAll(path, data) ? S_OK : STG_E_WRITEFAULT;
}

}  // namespace k10::com
