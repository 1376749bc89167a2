/*
 * Stores the bytes of a buffer and carries each change on to the buffers connected with it. A
 * write checks the lock, alters data_ and then calls NotifyChange, which posts to the ranges, next
 * to the parent, and raises Change last. Connected buffers know each other by key only; Post looks
 * the key up in the registry, and Receive copies bytes down from a parent or up from a range
 * before notifying further. guard_ keeps a buffer from being notified again while its own
 * notification runs.
 */
#include "data/qelvariant.h"
#include <climits>
#include <cstdlib>
#include <cstring>
#include "data/buffer_registry.h"
#include "frame/errors.h"
#include "frame/flag_scope.h"
#include "util/text_codec.h"

namespace k10::data {

using namespace k10::frame;

QelVariant::QelVariant()
    : LibObject(Class()), key_(std::wcstoll(tag().c_str(), nullptr, 10)), registry_(BufferRegistry::Current()) {
    // Post can reach this buffer only after this entry exists; the destructor takes it out of the
    // same registry, held by reference.
    registry_.Add(key_, this);
}

QelVariant::~QelVariant() {
    // Posts with this buffer as the sender follow; no reference to it may be taken meanwhile.
    dying_ = true;
    if (isRange_) DisconnectAsRange();
    DisconnectRanges();
    // Removal comes last because Post can still find this buffer by key while the connections are
    // undone, and dying_ then keeps it from taking a reference.
    registry_.Remove(key_);
}

void QelVariant::CheckWritable() const {
    if (readOnly_) Raise(qelErrReadOnly);
}

void QelVariant::EnsureByteLength(int64_t n) {
    if (n < 1) Raise(qelErrUnexpected);
    if (n > INT32_MAX) RaiseRuntime(7);
    // Only ever grows: a smaller n leaves the content as it is, and resize fills the added bytes
    // with 0.
    if (static_cast<size_t>(n) > data_.size()) WithMemory([&] { data_.resize(static_cast<size_t>(n)); });
}

// Requires s0 + len within the content, and p outside data_, since an insertion may move the
// block. Replacing 2 bytes at offset 1 of 5 bytes with 4 first inserts p[2] and p[3] at offset 3,
// then copies p[0] and p[1] to offset 1, giving 7 bytes.
void QelVariant::Splice(size_t s0, size_t len, const uint8_t* p, size_t n) {
    if (n == len) {
        if (n) std::memmove(data_.data() + s0, p, n);
        return;
    }
    if (n > len) {
        if (data_.size() - len + n > static_cast<size_t>(INT32_MAX)) RaiseRuntime(7);
        // The insertion is the step that may fail: before it nothing has changed.
        WithMemory([&] { data_.insert(data_.begin() + static_cast<ptrdiff_t>(s0 + len), p + len, p + n); });
        std::memmove(data_.data() + s0, p, len);
        return;
    }
    if (n) std::memmove(data_.data() + s0, p, n);
    data_.erase(data_.begin() + static_cast<ptrdiff_t>(s0 + n), data_.begin() + static_cast<ptrdiff_t>(s0 + len));
}

void QelVariant::SetByteLength(int32_t n) {
    CheckWritable();
    if (n < 0) Raise(qelErrBadPropValue);
    if (n == 0) {
        // Swapping with an empty temporary gives the memory back; resize(0) would keep the
        // capacity.
        Bytes().swap(data_);
    } else if (static_cast<size_t>(n) > data_.size()) {
        EnsureByteLength(n);
    } else {
        data_.resize(static_cast<size_t>(n));
    }
    NotifyChange();
}

uint8_t QelVariant::DataByte(int32_t index) const {
    if (index < 1 || static_cast<size_t>(index) > data_.size()) Raise(qelErrBadCall);
    return data_[static_cast<size_t>(index) - 1];
}

void QelVariant::SetDataByte(int32_t index, uint8_t value) {
    CheckWritable();
    if (index < 1) Raise(qelErrUnexpected);
    // Writing index 10 into 4 bytes grows the content to 10, with bytes 5 to 9 left at 0.
    EnsureByteLength(index);
    data_[static_cast<size_t>(index) - 1] = value;
    NotifyChange();
}

void QelVariant::SetDataBytes(com::ArrayArg<VT_UI1> value) {
    CheckWritable();
    Assign(BytesOf(value));
    NotifyChange();
}

void QelVariant::SetBytes(Bytes&& bytes) {
    CheckWritable();
    Assign(std::move(bytes));
    NotifyChange();
}

std::wstring QelVariant::DataString() const { return util::DecodeText(data_.data(), data_.size(), type_); }

void QelVariant::SetDataString(std::wstring_view value) {
    CheckWritable();
    // Encoding finishes before Assign runs, so an error raised in it leaves the old content whole.
    Assign(Encoded(value));
    NotifyChange();
}

Bytes QelVariant::Encoded(std::wstring_view text) const {
    if (util::EncodedLength(text, type_) > static_cast<size_t>(LONG_MAX)) RaiseRuntime(6);
    return util::EncodeText(text, type_);
}

int32_t QelVariant::StringLength() const {
    // An odd last byte is not counted: 7 bytes are 3 Unicode characters.
    return type_ == util::qelSTUnicode ? static_cast<int32_t>(data_.size() / 2) : static_cast<int32_t>(data_.size());
}

void QelVariant::SetStringLength(int32_t n) {
    CheckWritable();
    if (n < 0) Raise(qelErrBadPropValue);
    if (n == 0) {
        Bytes().swap(data_);
    } else {
        // Computed in 64 bits: 1,500,000,000 Unicode characters give 3,000,000,000 bytes, which
        // the next check turns into error 6 instead of a wrapped negative number.
        const int64_t bytes = type_ == util::qelSTUnicode ? 2LL * n : n;
        if (bytes > INT32_MAX) RaiseRuntime(6);
        EnsureByteLength(bytes);
    }
    NotifyChange();
}

void QelVariant::SetStringType(util::StringType type) {
    if (type != util::qelSTAscii && type != util::qelSTAnsi && type != util::qelSTUnicode) Raise(qelErrBadPropValue);
    // Only the text view changes; the bytes stay as they are, so no Change follows.
    type_ = type;
}

void QelVariant::SetReadOnly(bool value) {
    if (value == readOnly_) return;
    bool cancel = false;
    // Raised while readOnly_ still has its old value, so a refusal needs nothing undone.
    BeforeROChangeEvent::Raise(*this, value, cancel);
    if (cancel) Raise(qelErrCallRefused);
    readOnly_ = value;
    ROChangedEvent::Raise(*this, value);
}

void QelVariant::NotifyChange(int64_t exceptKey, bool toParent) {
    if (guard_) return;
    // A handler may drop the last client reference meanwhile.
    com::Ptr<QelVariant> keep(this);
    FlagScope guard(guard_);
    if (!ranges_.empty()) {
        // The loop walks this copy because a handler may connect or disconnect ranges, which
        // alters ranges_ itself.
        notified_.assign(ranges_.begin(), ranges_.end());  // within the room reserved
        const uint32_t version = rangesVersion_;
        // Only to ranges still connected (a handler may have disconnected some meanwhile; one
        // that connects a range moves notified_, by index it stays valid).
        for (size_t i = 0, n = notified_.size(); i < n; ++i)
            if (const int64_t k = notified_[i]; k != exceptKey && (version == rangesVersion_ || HasRange(k)))
                Post(Msg::Change, k);
    }
    if (isRange_ && toParent) Post(Msg::Change, parentKey_);
    ChangeEvent::Raise(*this);
}

void QelVariant::Post(Msg msg, int64_t destination) {
    QelVariant* d = registry_.Find(destination);
    if (!d) return;  // no longer alive: the message goes nowhere
    // A reference to a buffer already in its destructor would, on release, bring the count to zero
    // a second time.
    com::Ptr<QelVariant> keep(d->dying_ ? nullptr : d);
    d->Receive(msg, *this);
}

void QelVariant::Receive(Msg msg, QelVariant& sender) {
    switch (msg) {
    case Msg::Change:
        if (isRange_ && sender.key_ == parentKey_) {
            RefreshFrom(sender);
            // The answer to the parent would bring back the bytes just copied, into a parent
            // whose notification runs: without ranges of its own nothing can write to this
            // buffer in between, so the answer is left out.
            NotifyChange(sender.key_, !ranges_.empty());
            break;
        }
        if (!sender.IsRangeOf(*this)) return;  // neither parent nor range (any more)
        TakeOver(sender);
        NotifyChange(sender.key_);
        break;
    case Msg::DisconnectMe: RemoveRange(sender.key_); break;
    case Msg::DisconnectYou:
        if (isRange_ && parentKey_ == sender.key_) DisconnectAsRange();
        break;
    }
}

bool QelVariant::HasRange(int64_t key) const {
    for (int64_t k : ranges_)
        if (k == key) return true;
    return false;
}

void QelVariant::RemoveRange(int64_t key) {
    for (auto it = ranges_.begin(); it != ranges_.end(); ++it)
        if (*it == key) {
            ranges_.erase(it);
            // Tells a running NotifyChange that its copy may be stale, so it checks each remaining
            // key with HasRange.
            ++rangesVersion_;
            return;
        }
}

void QelVariant::RefreshFrom(const QelVariant& parent) {
    const int32_t plen = parent.ByteLength();
    // The stretch is cut to what the parent still has: start 8, length 5 in a parent of 10 bytes
    // becomes length 3. An empty parent gives start 1, length 0.
    rangeStart_ = std::max(std::min(rangeStart_, plen), 1);
    rangeLength_ = std::max(std::min(rangeLength_, plen - rangeStart_ + 1), 0);
    const uint8_t* from = parent.data_.data() + (rangeStart_ - 1);
    const size_t n = static_cast<size_t>(rangeLength_);
    if (n == data_.size() && SameBytes(data_.data(), from, n)) return;
    if (n == 0) {
        Bytes().swap(data_);
        return;
    }
    if (n <= data_.capacity()) data_.assign(from, from + n);  // in place: allocates nothing
    else WithMemory([&] { data_.assign(from, from + n); });
}

void QelVariant::TakeOver(QelVariant& range) {
    const size_t size = data_.size();
    // rangeLength_ still holds the stretch's old length, while the range's data may have a new
    // one. For start 4, length 3 and 5 new bytes in a parent of 10, bytes 4 to 6 are replaced, the
    // parent grows to 12 and the length becomes 5.
    const size_t s0 = std::min(static_cast<size_t>(std::max(range.rangeStart_, 1)) - 1, size);
    const size_t len = std::min(static_cast<size_t>(std::max(range.rangeLength_, 0)), size - s0);
    const Bytes& r = range.data_;
    // The echo of a refresh finds its bytes already in place.
    if (!(r.size() == len && SameBytes(data_.data() + s0, r.data(), len))) Splice(s0, len, r.data(), r.size());
    range.rangeStart_ = std::max(std::min(static_cast<int32_t>(s0 + 1), ByteLength()), 1);
    range.rangeLength_ = range.ByteLength();
}

}  // namespace k10::data
