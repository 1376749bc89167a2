// List: the items of one delimited list with its delimiter and quote strings.
#pragma once
#include <string>
#include <vector>
#include "com/typed.h"
#include "frame/libobject.h"

namespace k10::frame {
class Collection;
class LibraryObject;
}  // namespace k10::frame

namespace k10::util {

class List : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"List";
    static const com::ClassInfo& Class();
    // Member ids.
    enum Id : DISPID {
        idAddItem = 1,
        idClear = 2,
        idCount = 3,
        idItem = 4,
        idItems = 5,
        idDelimiter = 6,
        idListString = 7,
        idQuoteBegin = 8,
        idQuoteEnd = 9,
        idRemoveItem = 10,
        idNewEnum = DISPID_NEWENUM
    };
    List() : frame::LibObject(Class()) {}

    int32_t Count() const { return static_cast<int32_t>(items_.size()); }
    void AddItem(std::wstring_view item, int32_t index);
    void RemoveItem(int32_t index);
    const std::wstring& Item(int32_t index) const;
    void SetItem(int32_t index, std::wstring_view value);
    void Clear() { items_.clear(); }
    // A new Collection of the items.
    com::Ptr<frame::Collection> Items() const;
    // Replaces the items with the string items of any collection, a client's too (Nothing: none).
    void SetItems(com::AnyObject<frame::Collection> coll);
    const std::vector<std::wstring>& items() const { return items_; }
    // An enumerator over the items as they are now.
    com::Ptr<IEnumVARIANT> NewEnum() const;

    const std::wstring& Delimiter() const { return delimiter_; }
    const std::wstring& QuoteBegin() const { return quoteBegin_; }
    const std::wstring& QuoteEnd() const { return quoteEnd_; }
    void SetDelimiter(std::wstring_view d);
    void SetQuoteBegin(std::wstring_view q);
    void SetQuoteEnd(std::wstring_view q);

    // The writer over the items.
    std::wstring ListString() const;
    void SetListString(std::wstring_view text);

private:
    std::vector<std::wstring> items_;
    std::wstring delimiter_ = L" ";
    std::wstring quoteBegin_, quoteEnd_;
};

// The library's shared command-line list (quotes '"'), created on first use.
List* CommandLineOf(frame::LibraryObject& lib);

}  // namespace k10::util
