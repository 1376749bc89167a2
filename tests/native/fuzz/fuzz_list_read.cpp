// List read: the reader gives the items of the format as defined (the reference reader).
#include "fuzz_input.h"
#include "util/listformat.h"

using namespace k10;
using namespace k10::test;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Format f = FormatOf(data, size);
    const std::wstring text = Chars(data, size);
    Items items;
    util::ReadList(text, util::ListFormat{f.d, f.qb, f.qe}, [&](std::wstring_view s) { items.emplace_back(s); });
    if (items != ReferenceRead(text, f)) Fault("items other than the format's", text);
    return 0;
}
