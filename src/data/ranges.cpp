// The range members of QelVariant: connecting, disconnecting, the stretches read and spliced.
#include <climits>
#include "com/object.h"
#include "data/qelvariant.h"
#include "data/buffer_registry.h"
#include "util/text_codec.h"
#include "frame/errors.h"

namespace k10::data {

using namespace k10::frame;

namespace {

// A stretch's 32-bit start, length or end: runtime error 6 outside the range.
int32_t Long(int64_t value) {
    if (value < INT32_MIN || value > INT32_MAX) RaiseRuntime(6);
    return static_cast<int32_t>(value);
}

// The last index of a stretch, start + length - 1, with each step kept to 32 bits.
int32_t StretchEnd(int32_t start, int32_t length) { return Long(int64_t{Long(int64_t{start} + length)} - 1); }

}  // namespace

// Climbs from candidate through parentKey_ and the registry until it meets this buffer. The
// candidate itself counts, so a buffer is its own ancestor here. The climb ends at a buffer that
// is no range or at a key that Find does not know.
bool QelVariant::IsAncestorOf(const QelVariant* candidate) const {
    for (const QelVariant* p = candidate; p; p = p->isRange_ ? registry_.Find(p->parentKey_) : nullptr)
        if (p == this) return true;
    return false;
}

void QelVariant::ConnectAsRange(com::AnyObject<QelVariant> parent, int32_t start, int32_t length, bool byteCoordinates) {
    if (isRange_) Raise(qelErrBadCallContext);
    CheckWritable();
    QelVariant* p = com::As<QelVariant>(parent);
    // Refusing the buffer itself and its descendants as parent keeps the links free of cycles, in
    // which the climb of IsAncestorOf could go round without end.
    if (!p || IsAncestorOf(p)) Raise(qelErrBadCall);
    // The link fields are set after AttachRange has returned, so a stretch that it refuses leaves
    // this buffer unconnected.
    p->AttachRange(*this, start, length, byteCoordinates);
    parentKey_ = p->key_;
    isRange_ = true;
}

void QelVariant::AttachRange(QelVariant& range, int32_t start, int32_t length, bool byteCoordinates) {
    if (start < 1 || length < 0) Raise(qelErrBadCall);
    int32_t s = start, l = length;
    // Text positions become byte positions at two bytes a character, by the range's own type_ and
    // not the parent's: start 3, length 2 turns into byte 5, length 4.
    if (!byteCoordinates && range.type_ == util::qelSTUnicode)
        s = Long(int64_t{Long(2 * int64_t{s})} - 1), l = Long(2 * int64_t{l});
    // An empty stretch may begin just past the end: in 10 bytes, start 11 with length 0 ends at 10
    // and passes, start 10 with length 2 ends at 11 and fails.
    if (StretchEnd(s, l) > ByteLength()) Raise(qelErrBadCall);
    const uint8_t* from = data_.data() + (s - 1);
    Bytes copy = WithMemory([&] { return Bytes(from, from + l); });
    WithMemory([&] {
        // Reserved before the key goes in, so that a failure here leaves ranges_ without the new
        // entry.
        notified_.reserve(ranges_.size() + 1);
        ranges_.push_back(range.key_);
    });
    ++rangesVersion_;
    range.rangeStart_ = static_cast<int32_t>(s);
    range.rangeLength_ = static_cast<int32_t>(l);
    range.Assign(std::move(copy));
    range.NotifyChange();
}

void QelVariant::DisconnectAsRange() {
    if (!isRange_) Raise(qelErrBadCallContext);
    Post(Msg::DisconnectMe, parentKey_);
    // parentKey_ keeps its old value; IsAncestorOf tests isRange_ before it follows the key.
    isRange_ = false;
}

void QelVariant::DisconnectRange(com::AnyObject<QelVariant> range) {
    QelVariant* r = com::As<QelVariant>(range);
    if (!r || !r->IsRangeOf(*this)) Raise(qelErrBadCall);
    r->DisconnectAsRange();
}

void QelVariant::DisconnectRanges() {
    // The loop runs over a copy, so a change to ranges_ while a message is handled cannot upset
    // it.
    const std::vector<int64_t> targets = ranges_;
    for (int64_t k : targets) Post(Msg::DisconnectYou, k);
    ranges_.clear();
    ++rangesVersion_;
}

int32_t QelVariant::RangeStart() const {
    if (!isRange_) Raise(qelErrBadCallContext);
    return rangeStart_;
}

int32_t QelVariant::RangeLength() const {
    if (!isRange_) Raise(qelErrBadCallContext);
    return rangeLength_;
}

com::Ptr<QelVariant> QelVariant::Range(int32_t start, int32_t length, bool byteCoordinates) {
    com::Ptr<QelVariant> r = com::New<QelVariant>();
    try {
        r->ConnectAsRange(disp(), start, length, byteCoordinates);
    } catch (const com::Error& e) {
        if (r->isRange_) r->DisconnectAsRange();
        // Error 7, out of memory, passes unchanged. Other errors, such as the overflow (6) of byte
        // start 2147483647 with length 1, become qelErrBadCall.
        if (e.number == frame::RuntimeErrorNumber(7)) throw;
        Raise(qelErrBadCall);
    }
    return r;
}

void QelVariant::SetRange(int32_t start, int32_t length, bool byteCoordinates, com::AnyObject<QelVariant> newRange) {
    CheckWritable();
    QelVariant* r = com::As<QelVariant>(newRange);
    if (!r) Raise(qelErrBadCall);
    com::Ptr<QelVariant> keep(r);
    // ConnectAsRange overwrites the new range with the parent's stretch, so its own bytes are set
    // aside here and put back once it is connected.
    Bytes saved = r->data_;
    r->ConnectAsRange(disp(), start, length, byteCoordinates);
    r->Assign(std::move(saved));
    r->NotifyChange();
}

void QelVariant::CheckByteStretch(int32_t start, int32_t length) const {
    if (start < 1 || length < 0 || StretchEnd(start, length) > ByteLength()) Raise(qelErrBadCall);
}

// Turns a 1-based text stretch into a 0-based byte offset and a byte count: start 3, length 2
// gives {4, 4} for Unicode and {2, 2} otherwise.
std::pair<size_t, size_t> QelVariant::TextStretch(int32_t start, int32_t length) const {
    if (start < 1 || length < 0 || StretchEnd(start, length) > StringLength()) Raise(qelErrBadCall);
    if (type_ == util::qelSTUnicode) return {2 * static_cast<size_t>(start - 1), 2 * static_cast<size_t>(length)};
    return {static_cast<size_t>(start - 1), static_cast<size_t>(length)};
}

com::TypedArray<VT_UI1> QelVariant::RangeBytes(int32_t start, int32_t length) const {
    CheckByteStretch(start, length);
    return ByteArray(data_.data() + (start - 1), static_cast<size_t>(length));
}

void QelVariant::SetRangeBytes(int32_t start, int32_t length, com::ArrayArg<VT_UI1> value) {
    CheckWritable();
    CheckByteStretch(start, length);
    const Bytes b = BytesOf(value);
    Splice(static_cast<size_t>(start - 1), static_cast<size_t>(length), b.data(), b.size());
    NotifyChange();
}

std::wstring QelVariant::RangeString(int32_t start, int32_t length) const {
    auto [s0, n] = TextStretch(start, length);
    return util::DecodeText(data_.data() + s0, n, type_);
}

void QelVariant::SetRangeString(int32_t start, int32_t length, std::wstring_view value) {
    CheckWritable();
    auto [s0, n] = TextStretch(start, length);
    // Encoded before the splice, so a failure here leaves the buffer unchanged. The new byte count
    // need not equal n.
    const Bytes b = WithMemory([&] { return Encoded(value); });
    Splice(s0, n, b.data(), b.size());
    NotifyChange();
}

}  // namespace k10::data
