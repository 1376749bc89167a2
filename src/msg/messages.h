// Messages: a message queue. Records are kept in posting order and found by posting index
// through an index map, so posting, Exists, Item and Remove by posting index take constant time.
#pragma once
#include <list>
#include <optional>
#include <vector>
#include "com/event.h"
#include "com/typed.h"
#include "frame/libobject.h"
#include "msg/index_map.h"
#include "msg/record.h"

namespace k10::msg {

class Message;

// The criteria of Messages and GetMessages; a null pointer is a criterion not given.
struct Criteria {
    const VARIANT* message = nullptr;
    const VARIANT* source = nullptr;
    const VARIANT* destination = nullptr;
    const VARIANT* params = nullptr;
    std::optional<double> time;
};

class Messages : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"Messages";
    static const com::ClassInfo& Class();
    // Member and event ids.
    enum Id : DISPID {
        idValue = DISPID_VALUE,
        idAdd = 1,
        idCount = 2,
        idExists = 3,
        idFirst = 4,
        idGetMessages = 5,
        idLast = 6,
        idLastIndex = 7,
        idMessages = 8,
        idRemove = 9,
        idNewEnum = DISPID_NEWENUM,
        kNewMessage = 1
    };
    // NewMessage(PostingIndex)
    using NewMessageEvent = com::Event<kNewMessage, int32_t>;
    Messages();
    ~Messages() override;

    // Posts a message (missing source, destination or params as missing Variants) and raises
    // NewMessage with its posting index (LastIndex afterwards).
    void Add(const VARIANT& message, const VARIANT& source, const VARIANT& destination, const VARIANT& params);
    int32_t Count() const { return static_cast<int32_t>(byIndex_.size()); }
    bool Exists(int32_t index) const { return byIndex_.contains(index); }
    int32_t LastIndex() const { return next_ - 1; }
    com::Ptr<Message> Item(int32_t index, bool postingIndex);
    com::Ptr<Message> First();
    com::Ptr<Message> Last();
    void Remove(int32_t index, bool postingIndex);
    // A new queue with the matching records, copied or (move) taken out of this one.
    com::Ptr<Messages> Filter(const Criteria& criteria, bool move);
    // The members over Filter: criteria left out arrive as missing Variants. Matching is the
    // automation property Messages (a member cannot carry its class's name).
    com::Ptr<Messages> GetMessages(const VARIANT& message, const VARIANT& source, const VARIANT& destination,
        const VARIANT& params, std::optional<com::Date> time);
    com::Ptr<Messages> Matching(const VARIANT& message, const VARIANT& source, const VARIANT& destination, const VARIANT& params,
        std::optional<com::Date> time);
    std::vector<com::Variant> Snapshot();
    // An enumerator over the messages as they are now.
    com::Ptr<IEnumVARIANT> NewEnum();

    // The record with a posting index, or null.
    RecordPtr Find(int32_t index) const;
    // Library-internal: the next posting index, for queues that continue another's numbering.
    void ContinueNumbering(int32_t next) { next_ = next; }

private:
    using List = std::list<RecordPtr>;
    List::iterator At(int32_t position);  // 1-based, valid position
    void Append(RecordPtr r);
    com::Ptr<Message> Snap(const RecordPtr& r);

    List records_;
    IndexMap<List::iterator> byIndex_;
    int32_t next_ = 0;
};

}  // namespace k10::msg
