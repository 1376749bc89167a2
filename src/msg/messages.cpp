#include "msg/messages.h"
#include <climits>
#include "com/adapt.h"
#include "com/enumvariant.h"
#include "com/values.h"
#include "frame/errors.h"
#include "frame/guids.h"
#include "msg/message.h"
#include "msg/params_match.h"

namespace k10::msg {

using namespace k10::frame;

using com::Ptr;
using com::Variant;

namespace {

// Local time as an automation date: whole days plus the time of day as a fraction, so noon adds
// 0.5. The result stays 0 if the conversion fails.
double Now() {
    SYSTEMTIME st;
    GetLocalTime(&st);
    double d = 0;
    SystemTimeToVariantTime(&st, &d);
    return d;
}

// A criterion the caller gave, or null.
const VARIANT* GivenCriterion(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND ? nullptr : &v; }

// Keeps pointers to the caller's variants, not copies, so the result must not outlive the
// arguments of the call.
Criteria CriteriaOf(const VARIANT& message, const VARIANT& source, const VARIANT& destination, const VARIANT& params,
    std::optional<com::Date> time) {
    Criteria cr;
    cr.message = GivenCriterion(message);
    cr.source = GivenCriterion(source);
    cr.destination = GivenCriterion(destination);
    cr.params = GivenCriterion(params);
    if (time) cr.time = time->value;
    return cr;
}

}  // namespace

// A record posted without parameters stores Empty; the empty array that callers expect is made
// here on demand.
Variant ParametersOf(const Record& r) { return r.params.isEmpty() ? EmptyVariantArray() : r.params; }

const com::ClassInfo& Messages::Class() {
    using namespace com;
    const ParamSpecs criteria = {{L"Message", pOptional}, {L"Source", pOptional}, {L"Destination", pOptional},
        {L"Params", pOptional}, {L"Time"}};
    static const ClassInfo ci{kTypeName, guids::kClsidMessages, guids::kIidMessages, guids::kEventsMessages, cCreatable,
        {
            Method<&Messages::Add>(L"Add", idAdd,
                {{L"Message"}, {L"Source", pOptional}, {L"Destination", pOptional}, {L"Params", pOptional}},
                L"Posts a message (any value but Empty, Null or \"\") with optional source, destination and parameters and fires "
                L"NewMessage; qelErrBadCall for an empty message"),
            Get<&Messages::Count>(L"Count", idCount, L"Returns the number of messages in the queue"),
            Method<&Messages::Exists>(L"Exists", idExists, {{L"Index"}},
                L"Returns True when a message with this posting index is in the queue"),
            Get<&Messages::First>(L"First", idFirst,
                L"Returns a copy of the oldest message; qelErrBadCallContext when the queue is empty"),
            Method<&Messages::GetMessages>(L"GetMessages", idGetMessages, criteria,
                L"Moves the messages that match every given criterion into a new queue and returns it (criteria as for "
                L"Messages); qelErrBadCall without any criterion"),
            Get<&Messages::Item>(L"Item", idValue, {{L"Index"}, {L"PostingIndex", pOptional, dBool(true)}},
                L"Returns a copy of the message with a posting index, or at a position (from 1) when PostingIndex is False; "
                L"qelErrBadCall when there is none"),
            Get<&Messages::Last>(L"Last", idLast,
                L"Returns a copy of the newest message; qelErrBadCallContext when the queue is empty"),
            Get<&Messages::LastIndex>(L"LastIndex", idLastIndex,
                L"Returns the posting index handed out last; -1 before the first message"),
            Get<&Messages::Matching>(L"Messages", idMessages, criteria,
                L"Returns a new queue with copies of the messages that match every given criterion (equal values of the same "
                L"subtype: 42 does not match CLng(42); objects by identity, parameter arrays element by element, Time exactly); "
                L"qelErrBadCall without any criterion"),
            Method<&Messages::NewEnum>(L"NewEnum", idNewEnum,
                L"Returns an enumerator over copies of the messages, oldest first, for For Each", mHidden | mRestricted),
            Method<&Messages::Remove>(L"Remove", idRemove, {{L"Index"}, {L"PostingIndex", pOptional, dBool(true)}},
                L"Removes the message with a posting index, or at a position when PostingIndex is False; runtime error 5 for an "
                L"unknown posting index"),
        },
        {
            NewMessageEvent::Entry(L"NewMessage", {L"PostingIndex"}, L"Add posted the message with this posting index"),
        },
        L"A message queue: values posted with a posting index, found and filtered later; creatable as Korvel10.Messages",
        [] { return com::New<Messages>().detach()->disp(); }, L"The event of a message queue: NewMessage after every Add"};
    return ci;
}

Messages::Messages() : LibObject(Class()) {}

Messages::~Messages() {
    // Released records may release client objects: keep the queue consistent meanwhile.
    List gone;
    // gone is destroyed at the end of the body, when list and map are both empty.
    gone.swap(records_);
    byIndex_.clear();
}

// The checks come before the record is built, and next_ rises only after Append has succeeded, so
// a refused post uses up no index. The event comes last, when the message can already be found by
// its index.
void Messages::Add(const VARIANT& message, const VARIANT& source, const VARIANT& destination, const VARIANT& params) {
    Variant m(message);
    // Zero and False count as values and pass; Empty, Null, a missing argument and a zero-length
    // string do not.
    if (m.isNull() || m.isEmpty() || m.isMissing() || (m.vt() == VT_BSTR && com::BstrView(m.raw()).empty())) Raise(qelErrBadCall);
    Variant p;  // stays Empty without params: no array is allocated for them
    if (!com::IsMissing(params) && !ToVariantArray(params, p)) Raise(qelErrBadCall);
    // The last index handed out is INT32_MAX - 1; stopping here keeps ++next_ from overflowing.
    if (next_ == INT32_MAX) RaiseRuntime(6);
    auto r = std::make_shared<Record>();
    r->index = next_;
    r->message = std::move(m);
    r->time = Now();
    auto orNull = [](const VARIANT& v) { return com::IsMissing(v) ? Variant::null() : Variant(v); };
    r->source = orNull(source);
    r->destination = orNull(destination);
    r->params = std::move(p);
    // Read now because the move into Append leaves r null.
    const int32_t index = r->index;
    Append(std::move(r));
    // Counted up before the event, so a handler that posts again gets the next index.
    ++next_;
    NewMessageEvent::Raise(*this, index);
}

// Adds to both list and map or to neither: if the map insert throws, the list entry is taken back.
void Messages::Append(RecordPtr r) {
    const int32_t index = r->index;
    records_.push_back(std::move(r));
    try {
        byIndex_.insert(index, std::prev(records_.end()));
    } catch (...) {
        records_.pop_back();
        throw;
    }
}

// Walks from the nearer end; position must lie in 1 to Count. With n = 10, position 3 is two steps
// from the front and position 8 two steps back from the last record.
Messages::List::iterator Messages::At(int32_t position) {
    const int32_t n = Count();
    if (position <= n / 2) {
        auto it = records_.begin();
        for (int32_t i = 1; i < position; ++i) ++it;
        return it;
    }
    auto it = std::prev(records_.end());
    for (int32_t i = n; i > position; --i) --it;
    return it;
}

// Answers an unknown index with null and raises nothing. *it is the stored list iterator, **it the
// shared record.
RecordPtr Messages::Find(int32_t index) const {
    auto it = byIndex_.find(index);
    return it ? **it : nullptr;
}

// The Message holds a reference to this queue, so the queue lives at least until that Message is
// deleted or released.
Ptr<Message> Messages::Snap(const RecordPtr& r) { return com::New<Message>(Ptr<Messages>(this), r); }

Ptr<Message> Messages::Item(int32_t index, bool postingIndex) {
    if (postingIndex) {
        auto it = byIndex_.find(index);
        if (!it) Raise(qelErrBadCall);
        return Snap(**it);
    }
    // At does no range check of its own, so positions outside 1 to Count must stop here.
    if (index < 1 || index > Count()) Raise(qelErrBadCall);
    return Snap(*At(index));
}

Ptr<Message> Messages::First() {
    if (records_.empty()) Raise(qelErrBadCallContext);
    return Snap(records_.front());
}

Ptr<Message> Messages::Last() {
    if (records_.empty()) Raise(qelErrBadCallContext);
    return Snap(records_.back());
}

// The error depends on the case: an empty queue raises qelErrBadCall for either kind of index, an
// unknown posting index runtime error 5, a position past the end qelErrBadCall, and a position
// below 1 runtime error 9.
void Messages::Remove(int32_t index, bool postingIndex) {
    if (records_.empty()) Raise(qelErrBadCall);
    List::iterator it;
    if (postingIndex) {
        auto f = byIndex_.find(index);
        if (!f) RaiseRuntime(5);
        it = *f;
    } else {
        if (index > Count()) Raise(qelErrBadCall);
        if (index < 1) RaiseRuntime(9);
        it = At(index);
    }
    RecordPtr gone = std::move(*it);  // released after the queue is consistent again
    // The index comes from gone because the move has emptied *it; the map entry goes before the
    // list place it refers to.
    byIndex_.erase(gone->index);
    records_.erase(it);
}

Ptr<Messages> Messages::GetMessages(const VARIANT& message, const VARIANT& source, const VARIANT& destination,
    const VARIANT& params, std::optional<com::Date> time) {
    return Filter(CriteriaOf(message, source, destination, params, time), true);
}

Ptr<Messages> Messages::Matching(const VARIANT& message, const VARIANT& source, const VARIANT& destination, const VARIANT& params,
    std::optional<com::Date> time) {
    return Filter(CriteriaOf(message, source, destination, params, time), false);
}

// A record must meet every criterion given. With move set, matching records leave this queue;
// otherwise both queues share them.
Ptr<Messages> Messages::Filter(const Criteria& cr, bool move) {
    if (!cr.message && !cr.source && !cr.destination && !cr.params && !cr.time) Raise(qelErrBadCall);
    Variant params;
    if (cr.params && !ToVariantArray(*cr.params, params)) Raise(qelErrBadCall);
    // Records posted without parameters hold Empty; this empty array is compared in their place,
    // so ArraysMatch gets an array either way.
    const Variant none = cr.params ? EmptyVariantArray() : Variant();
    // The criteria's type names are worked out once here, not again for each record.
    const std::wstring mType = cr.message ? com::TypeName(*cr.message) : std::wstring();
    const std::wstring sType = cr.source ? com::TypeName(*cr.source) : std::wstring();
    const std::wstring dType = cr.destination ? com::TypeName(*cr.destination) : std::wstring();
    auto matches = [&](const Record& r) {
        if (cr.message && !CriterionMatches(*cr.message, mType, r.message.raw())) return false;
        if (cr.source && !CriterionMatches(*cr.source, sType, r.source.raw())) return false;
        if (cr.destination && !CriterionMatches(*cr.destination, dType, r.destination.raw())) return false;
        if (cr.params && !ArraysMatch(params.raw(), (r.params.isEmpty() ? none : r.params).raw())) return false;
        // Times are compared as exact doubles: a value read from a message's Time matches, one
        // that is off by a fraction does not.
        if (cr.time && r.time != *cr.time) return false;
        return true;
    };

    Ptr<Messages> out = com::New<Messages>();
    // The new queue counts on from here, so later posts to it cannot collide with the records
    // taken over: with next_ = 7 those have indexes up to 6, and its first own post gets 7.
    out->next_ = next_;
    // Matching may call into client objects (their type names): walk a snapshot.
    std::vector<RecordPtr> snapshot(records_.begin(), records_.end());
    for (const RecordPtr& r : snapshot) {
        if (!matches(*r)) continue;
        // A client call made during matching may have removed the record meanwhile; it must not
        // turn up in the result, and Remove would raise runtime error 5 for it.
        if (move && !Exists(r->index)) continue;
        // Append and not Add: the record keeps its posting index and time, and no NewMessage event
        // is raised.
        out->Append(r);
        if (move) Remove(r->index, true);
    }
    return out;
}

// The enumerator runs over Message objects made now, so posting or removing during For Each does
// not disturb the loop. A message removed meanwhile still comes up, but counts as deleted.
com::Ptr<IEnumVARIANT> Messages::NewEnum() { return com::NewEnumerator(Snapshot()); }

std::vector<Variant> Messages::Snapshot() {
    std::vector<Variant> items;
    items.reserve(records_.size());
    for (const RecordPtr& r : records_) items.emplace_back(Snap(r)->disp());
    return items;
}

}  // namespace k10::msg
