#include "util/list_conversions.h"
#include <cstring>
#include "com/bstr.h"
#include "com/latebound.h"
#include "frame/collection.h"
#include "frame/errors.h"
#include "com/safearray.h"
#include "com/values.h"

namespace k10::util {

using namespace k10::frame;

namespace {
void CheckReadable(const ListFormat& f) {
    if (f.delimiter.empty()) RaiseError(qelErrBadParam);
}
}  // namespace

std::vector<std::wstring> ReadListItems(std::wstring_view text, const ListFormat& f) {
    CheckReadable(f);
    std::vector<std::wstring> items;
    ReadList(text, f, [&](std::wstring_view s) { items.emplace_back(s); });
    return items;
}

Variant ListToStringArray(std::wstring_view text, const ListFormat& f) {
    CheckReadable(f);
    std::vector<com::Bstr> items;
    items.reserve(text.size() / 16);
    ReadList(text, f, [&](std::wstring_view s) { items.emplace_back(s); });
    if (items.empty()) return com::UnallocatedArray(VT_BSTR);
    com::SafeArray sa = com::NewVector(VT_BSTR, 1, static_cast<long long>(items.size()));
    com::ArrayData data(sa.get());
    BSTR* slots = reinterpret_cast<BSTR*>(data.base());
    // detach gives each string to its slot, so the array frees it and the vector no longer does.
    for (size_t i = 0; i < items.size(); ++i) slots[i] = items[i].detach();
    return com::ToVariant(std::move(sa), VT_BSTR);
}

com::Ptr<Collection> CollectionOf(const std::vector<std::wstring>& items) {
    auto c = com::New<Collection>();
    for (const auto& s : items) c->Add(Variant(std::wstring_view(s)), L"");
    return c;
}

com::Ptr<Collection> ListToCollection(std::wstring_view text, const ListFormat& f) {
    CheckReadable(f);
    auto c = com::New<Collection>();
    ReadList(text, f, [&](std::wstring_view s) { c->Add(Variant(s), L""); });
    return c;
}

std::wstring StringArrayToList(const VARIANT& arr, const ListFormat& f) {
    const VARIANT& v = com::Deref(arr);
    if ((v.vt & ~VT_BYREF) != (VT_ARRAY | VT_BSTR)) RaiseError(qelErrBadCall);
    SAFEARRAY* sa = com::ArrayOf(v);
    auto b = com::BoundsOf(sa);
    if (!b || b->ub < b->lb) return {};
    if (sa->cDims != 1) RaiseError(qelErrBadCall);
    if (b->lb > 1) RaiseRuntime(9);
    if (b->ub < 1) return {};
    com::ArrayData data(sa);
    const BSTR* first = reinterpret_cast<const BSTR*>(data.base()) + (1 - b->lb);
    return WriteList(
        static_cast<size_t>(b->ub), [&](size_t i) { return com::BstrView(first[i]); }, f);
}

std::wstring CollectionToList(IDispatch* coll, const ListFormat& f) {
    if (!coll) return {};
    std::vector<Variant> items = com::ItemsOf(coll);
    for (const Variant& v : items)
        if (v.vt() != VT_BSTR) RaiseError(qelErrBadCall);
    return WriteList(
        items.size(), [&](size_t i) { return com::BstrView(items[i].raw().bstrVal); }, f);
}

}  // namespace k10::util
