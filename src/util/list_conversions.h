// Conversions between list texts, string arrays and collections.
#pragma once
#include <string>
#include <string_view>
#include <vector>
#include "com/ptr.h"
#include "com/variant.h"
#include "util/listformat.h"

namespace k10::frame {
class Collection;
}

namespace k10::util {

// The reader as a string array 1..n (the unallocated array without items). An empty
// delimiter raises qelErrBadParam.
com::Variant ListToStringArray(std::wstring_view text, const ListFormat& f);
com::Ptr<frame::Collection> ListToCollection(std::wstring_view text, const ListFormat& f);
// The writer over a string array's elements 1..upper bound (qelErrBadCall for anything but an
// array of strings; runtime error 9 when the lower bound is above 1).
std::wstring StringArrayToList(const VARIANT& arr, const ListFormat& f);
// The writer over a collection's items (any collection object; Nothing gives ""; errors as
// above).
std::wstring CollectionToList(IDispatch* coll, const ListFormat& f);
// A new collection holding the strings, without keys.
com::Ptr<frame::Collection> CollectionOf(const std::vector<std::wstring>& items);

}  // namespace k10::util
