#include "msg/message.h"
#include "com/call.h"
#include "frame/errors.h"
#include "frame/guids.h"
#include "msg/messages.h"

namespace k10::msg {

using namespace k10::frame;

using com::Variant;

namespace {
constexpr const wchar_t* kClass = L"Message";
enum : DISPID {
    idDelete = 1, idDeleted = 2, idDestination = 3, idIndex = 4, idMessage = 5, idParameters = 6, idParent = 7, idSource = 8,
    idTime = 9,
};

const Record& Rec(com::Call& c) { return c.self<Message>().record(); }
}  // namespace

const com::ClassInfo& Message::Class() {
    using namespace com;
    static const ClassInfo ci{
        kClass, guids::kClsidMessage, guids::kIidMessage, GUID_NULL, 0,
        {
            {L"Delete", idDelete, Kind::Method, tVoid, {}, [](Call& c) { c.self<Message>().Delete(); },
             L"Removes the message from its queue; a message can be deleted once"},
            {L"Deleted", idDeleted, Kind::Get, tBool, {}, [](Call& c) { c.ret(c.self<Message>().Deleted()); },
             L"True when the message is no longer in its queue"},
            {L"Destination", idDestination, Kind::Get, tVar, {}, [](Call& c) { c.ret(Rec(c).destination); },
             L"The destination given at posting, or Null"},
            {L"Index", idIndex, Kind::Get, tI4, {}, [](Call& c) { c.ret(c.self<Message>().Index()); },
             L"The posting index"},
            {L"Message", idMessage, Kind::Get, tVar, {}, [](Call& c) { c.ret(Rec(c).message); },
             L"The posted value"},
            {L"Parameters", idParameters, Kind::Get, tVarArray, {}, [](Call& c) { c.ret(ParametersOf(Rec(c))); },
             L"The parameter array given at posting"},
            {L"Parent", idParent, Kind::Get, tObj(L"Messages"), {},
             [](Call& c) { c.ret(Variant(c.self<Message>().parent()->disp())); }, L"The queue the message came from"},
            {L"Source", idSource, Kind::Get, tVar, {}, [](Call& c) { c.ret(Rec(c).source); },
             L"The source given at posting, or Null"},
            {L"Time", idTime, Kind::Get, tDate, {}, [](Call& c) { c.ret(Variant::date(Rec(c).time)); },
             L"The local date and time of posting"},
        },
        {}, L"One message of a queue, as it was when the queue handed it out", nullptr};
    return ci;
}

Message::Message(com::Ptr<Messages> parent, RecordPtr record)
    : LibObject(Class()), index_(record->index), time_(record->time), record_(std::move(record)), parent_(std::move(parent)) {}

Message::~Message() = default;

bool Message::Deleted() const { return !parent_ || !parent_->Exists(index_); }

void Message::Delete() {
    com::Ptr<Messages> parent = parent_;
    parent->Remove(index_, true);
    parent_.reset();
    auto cleared = std::make_shared<Record>();
    cleared->index = index_;
    cleared->time = time_;
    cleared->message = Variant::null();
    cleared->source = Variant::null();
    cleared->destination = Variant::null();
    record_ = std::move(cleared);
}

void Message::BeforeCall(const com::Member& m) {
    if (m.id != idIndex && m.id != idDeleted && Deleted()) RaiseError(qelErrAwaitTerm, kClass);
}

}  // namespace k10::msg
