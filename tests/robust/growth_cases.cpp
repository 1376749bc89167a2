/*
 * Turns the members of the type library into growth cases and builds the big argument for each. A
 * case holds a pointer to its class and indexes into it, so the TypeWalk it came from must outlive
 * it; text, BigArg and FindGrowthKnown look the member up again through them. The order of the
 * list follows the walk, which lets a position in the list name a case.
 */
#include "robust/growth_cases.h"

namespace k10::robust {

namespace {

const std::vector<GrowthKnown> kGrowthKnown = {
    // A window per line, each of which the window system takes seconds to close: not measured.
    {L"Global", L"ShowAbout", true, L"shows a window with a row per line"},
};

bool SameFunction(const MemberDesc& a, const MemberDesc& b) {
    if (a.name != b.name || a.kind != b.kind || a.help != b.help || a.params.size() != b.params.size()) return false;
    for (size_t i = 0; i < a.params.size(); ++i)
        if (a.params[i].name != b.params[i].name) return false;
    return true;
}

bool Seen(const std::vector<GrowthCase>& cases, const MemberDesc& m) {
    for (const GrowthCase& c : cases)
        if (SameFunction(c.cls->members[c.member], m)) return true;
    return false;
}

}  // namespace

std::wstring GrowthCase::text() const {
    const MemberDesc& m = cls->members[member];
    const ParamDesc& p = m.params[param];
    // A parameter without a name is reported as the value being assigned to a property.
    return cls->name + L"." + m.label() + L", " + (p.name.empty() ? std::wstring(L"the new value") : p.name) +
           (input == Input::list      ? L" as a list text"
               : input == Input::term ? L" as a term"
                                      : L" as an array");
}

std::vector<GrowthCase> GrowthCases(const TypeWalk& walk) {
    std::vector<GrowthCase> out;
    for (const ClassDesc& c : walk.classes())
        for (size_t mi = 0; mi < c.members.size(); ++mi) {
            const MemberDesc& m = c.members[mi];
            if (Seen(out, m)) continue;
            std::vector<GrowthCase> mine;
            for (size_t pi = 0; pi < m.params.size(); ++pi) {
                const TYPEDESC& t = BaseType(m.params[pi].type, true);
                const bool paramArray = m.paramArray && pi + 1 == m.params.size();
                // The declared type decides the inputs: a BSTR gets the two texts, a SAFEARRAY the
                // array, and a VARIANT all three, as it can carry either.
                if (t.vt == VT_BSTR || t.vt == VT_VARIANT) {
                    mine.push_back({&c, mi, pi, Input::list});
                    mine.push_back({&c, mi, pi, Input::term});
                }
                if (t.vt == VT_SAFEARRAY || t.vt == VT_VARIANT || paramArray) mine.push_back({&c, mi, pi, Input::array});
            }
            out.insert(out.end(), mine.begin(), mine.end());
        }
    return out;
}

std::unique_ptr<Arg> BigArg(const GrowthCase& c, bool large) {
    const MemberDesc& m = c.cls->members[c.member];
    const ParamDesc& p = m.params[c.param];
    const bool paramArray = m.paramArray && c.param + 1 == m.params.size();
    // A parameter array is passed by value even when its type is a pointer.
    const bool byRef = p.type.vt == VT_PTR && !paramArray;
    com::Variant v;
    if (c.input != Input::array) {
        const size_t n = large ? kLargeText : kSmallText;
        // Units are added while they stay below n, then a closing 1 ends the sum, so the text
        // never ends in an operator. At the small size, n is 524288: the list stops at 524284
        // characters and ends up with 524285, the term at 524286 and 524287.
        const std::wstring_view unit = c.input == Input::list ? L"1 + " : L"1+";
        std::wstring s;
        s.reserve(n + 1);
        while (s.size() + unit.size() < n) s += unit;
        s += L"1";
        v = com::Variant(s);
    } else {
        const TYPEDESC& t = BaseType(p.type, true);
        // Only a plain SAFEARRAY parameter states a usable element type; a VARIANT, a parameter
        // array and an array of a user-defined type get VARIANT elements.
        const VARTYPE elem =
            t.vt == VT_SAFEARRAY && !paramArray && t.lptdesc->vt != VT_USERDEFINED ? t.lptdesc->vt : VARTYPE{VT_VARIANT};
        v = TypedVector(elem, large ? kLargeArray : kSmallArray);
    }
    return byRef ? Arg::byRef(std::move(v)) : Arg::byValue(std::move(v));
}

const GrowthKnown* FindGrowthKnown(const GrowthCase& c) {
    const MemberDesc& m = c.cls->members[c.member];
    for (const GrowthKnown& k : kGrowthKnown)
        if (c.cls->name == k.className && m.label() == k.member) return &k;
    return nullptr;
}

}  // namespace k10::robust
