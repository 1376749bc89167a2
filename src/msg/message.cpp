/*
 * Presents one queued record to clients, holding the shared record and a reference to its queue.
 * Whether the message is deleted is not stored but asked of the queue by posting index, so a
 * removal made through the queue or through another Message shows here at once. Such a removal
 * leaves the values in place; only Delete on this object replaces them.
 */
#include "msg/message.h"
#include "com/adapt.h"
#include "frame/errors.h"
#include "frame/guids.h"
#include "msg/messages.h"

namespace k10::msg {

using namespace k10::frame;

using com::Variant;

const com::ClassInfo& Message::Class() {
    using namespace com;
    static const ClassInfo ci{kTypeName, guids::kClsidMessage, guids::kIidMessage, GUID_NULL, 0,
        {
            Method<&Message::Delete>(L"Delete", idDelete,
                L"Removes the message from its queue; qelErrAwaitTerm when it is no longer there"),
            Get<&Message::Deleted>(L"Deleted", idDeleted,
                L"Returns True when the message is no longer in its queue (then only Deleted and Index answer)", mNoDeletedCheck),
            Get<&Message::Destination>(L"Destination", idDestination, L"Returns the destination given at posting, or Null"),
            Get<&Message::Index>(L"Index", idIndex, L"Returns the message's posting index, unique within its queue",
                mNoDeletedCheck),
            Get<&Message::Value>(L"Message", idMessage, L"Returns the posted value"),
            Get<&Message::Parameters>(L"Parameters", idParameters,
                L"Returns the parameter array given at posting (an empty array without parameters)"),
            Get<&Message::Parent>(L"Parent", idParent, L"Returns the Messages queue the message came from"),
            Get<&Message::Source>(L"Source", idSource, L"Returns the source given at posting, or Null"),
            Get<&Message::Time>(L"Time", idTime, L"Returns the local date and time of posting"),
        },
        {}, L"One message of a queue, as it was when the queue handed it out (Messages.Item, First, Last)", nullptr};
    return ci;
}

com::TypedArray<VT_VARIANT> Message::Parameters() const { return ParametersOf(*record_); }

// index_ and time_ must be read before record is moved into record_; the declaration order of the
// fields ensures that, so keep both ahead of record_.
Message::Message(com::Ptr<Messages> parent, RecordPtr record)
    : LibObject(Class()), index_(record->index), time_(record->time), record_(std::move(record)), parent_(std::move(parent)) {}

Message::~Message() = default;

bool Message::Deleted() const { return !parent_ || !parent_->Exists(index_); }

void Message::Delete() {
    // parent_ may be the queue's last holder, so a local reference keeps the queue alive through
    // the method. If Remove raises, parent and values stay as they were.
    com::Ptr<Messages> parent = parent_;
    parent->Remove(index_, true);
    parent_.reset();
    // The old record may be shared with other Message objects or queues, so it is swapped for a
    // cleared one and not changed itself; index and time carry over.
    auto cleared = std::make_shared<Record>();
    cleared->index = index_;
    cleared->time = time_;
    cleared->message = Variant::null();
    cleared->source = Variant::null();
    cleared->destination = Variant::null();
    record_ = std::move(cleared);
}

void Message::BeforeCall(const com::Member& m) {
    if (!(m.flags & com::mNoDeletedCheck) && Deleted()) Raise(qelErrAwaitTerm);
}

}  // namespace k10::msg
