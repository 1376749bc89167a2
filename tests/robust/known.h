// Cases of the matrix whose fault is known and being fixed elsewhere. Remove an entry when its
// fix lands: the case then runs (and must pass) like every other.
#pragma once
#include <string_view>
#include <vector>

namespace k10::robust {

struct KnownCase {
    const wchar_t* className;
    const wchar_t* member;  // MemberDesc::label()
    const wchar_t* value;   // the start of MatrixName() (covers its by-reference form), or L"*" for every case
    bool skip;              // true: not called at all (it hangs or crashes); false: called, its fault tolerated
    const wchar_t* fault;
};

inline const std::vector<KnownCase> kKnownCases = {};

inline const KnownCase* FindKnown(std::wstring_view cls, std::wstring_view member, std::wstring_view value) {
    for (const KnownCase& k : kKnownCases)
        if (cls == k.className && member == k.member && (std::wstring_view(k.value) == L"*" || value.starts_with(k.value)))
            return &k;
    return nullptr;
}

}  // namespace k10::robust
