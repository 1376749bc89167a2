// List write and read back: items (the rest of the input split at the byte 0xFF) written in a
// format. A list whose plain text reads back is written exactly so; any other text written reads
// back; the plain text that does not is kept only where no choice of quoted items reads back.
#include "fuzz_input.h"
#include "util/listformat.h"

using namespace k10;
using namespace k10::test;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Format f = FormatOf(data, size);
    Items items;
    if (size > 0) {
        items.emplace_back();
        for (size_t i = 0; i < size; ++i) {
            if (data[i] == 0xFF) items.emplace_back();
            else items.back() += static_cast<wchar_t>(data[i]);
        }
    }
    const std::wstring all = Chars(data, size);
    const std::wstring written = util::WriteList(
        items.size(), [&](size_t i) { return std::wstring_view(items[i]); }, util::ListFormat{f.d, f.qb, f.qe});
    const std::wstring plain = ReferenceWrite(items, f);
    const bool shortList = items.size() <= 8;
    if (ReferenceRead(plain, f) == items) {
        if (written != plain) Fault("a text that reads back was changed", all);
    } else if (written != plain) {
        if (ReferenceRead(written, f) != items) Fault("the written text reads back as other items", all);
    } else if (shortList && SomeFormReadsBack(items, f)) {
        Fault("the plain text was kept, though a choice of quoted items reads back", all);
    }
    if (shortList && !RoundTripDefined(items, f) && SomeFormReadsBack(items, f))
        Fault("a list taken for one no text gives back reads back", all);
    return 0;
}
