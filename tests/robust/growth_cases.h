// The cases of the growth suite: every parameter of every member that takes a text or an array,
// fed a big one of two sizes; the time of the larger must grow about as the size does.
#pragma once
#include <string>
#include <vector>
#include "robust/args.h"
#include "robust/type_walk.h"

namespace k10::robust {

// list: "1 + 1 + ... + 1" (many items for the default delimiter); term: "1+1+...+1".
enum class Input { list, term, array };

struct GrowthCase {
    const ClassDesc* cls;
    size_t member;  // index into cls->members
    size_t param;
    Input input;
    std::wstring text() const;
};

// In type library order. A library function that Global and Library both offer is measured once
// (members of the same name, kind, parameters and help string).
std::vector<GrowthCase> GrowthCases(const TypeWalk& walk);

// The sizes measured: characters of a text, elements of an array.
inline constexpr size_t kSmallText = 512u << 10, kLargeText = 4u << 20;
inline constexpr long kSmallArray = 256 << 10, kLargeArray = 2 << 20;

// The big argument of a case at a size: one of the texts, or an array of the parameter's
// element type.
std::unique_ptr<Arg> BigArg(const GrowthCase& c, bool large);

// Growth cases whose fault is known and being fixed elsewhere (remove an entry when it lands),
// and members not measured (with why).
struct GrowthKnown {
    const wchar_t* className;
    const wchar_t* member;  // MemberDesc::label()
    bool skip;              // true: not measured; false: measured, superlinear growth tolerated
    const wchar_t* why;
};
const GrowthKnown* FindGrowthKnown(const GrowthCase& c);

}  // namespace k10::robust
