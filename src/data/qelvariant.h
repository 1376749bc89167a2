// QelVariant: a block of bytes read and written as bytes or as text in a selectable encoding,
// every content write announced by Change, writes locked by ReadOnly (vetoable beforehand),
// and live ranges: a buffer connected to a stretch of another one, kept in step both ways.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include "com/event.h"
#include "com/ptr.h"
#include "com/typed.h"
#include "data/bytes.h"
#include "frame/libobject.h"
#include "util/strings.h"

namespace k10::data {

class BufferRegistry;

class QelVariant : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"QelVariant";
    static const com::ClassInfo& Class();
    // Member and event ids.
    enum Id : DISPID {
        idValue = DISPID_VALUE,
        idByteLength = 1,
        idConnectAsRange = 2,
        idDataByte = 3,
        idDataBytes = 4,
        idDisconnectAsRange = 5,
        idDisconnectRange = 6,
        idDisconnectRanges = 7,
        idIsRange = 8,
        idRange = 9,
        idRangeBytes = 10,
        idRangeLength = 11,
        idRangeStart = 12,
        idRangeString = 13,
        idReadOnly = 14,
        idStringLength = 15,
        idStringType = 16,
        kBeforeROChange = 1,
        kChange = 2,
        kROChanged = 3
    };
    // BeforeROChange(NewValue, Cancel): a sink that sets Cancel refuses the change.
    using BeforeROChangeEvent = com::Event<kBeforeROChange, bool, bool&>;
    using ChangeEvent = com::Event<kChange>;
    // ROChanged(NewValue)
    using ROChangedEvent = com::Event<kROChanged, bool>;
    QelVariant();
    ~QelVariant() override;

    // Content views
    int32_t ByteLength() const { return static_cast<int32_t>(data_.size()); }
    void SetByteLength(int32_t n);
    uint8_t DataByte(int32_t index) const;
    void SetDataByte(int32_t index, uint8_t value);
    com::TypedArray<VT_UI1> DataBytes() const { return ByteArray(data_.data(), data_.size()); }
    // Any one-dimensional array whose elements convert to bytes.
    void SetDataBytes(com::ArrayArg<VT_UI1> value);
    // The same write from bytes in hand (taken over, not copied).
    void SetBytes(Bytes&& bytes);
    std::wstring DataString() const;
    void SetDataString(std::wstring_view value);
    int32_t StringLength() const;
    void SetStringLength(int32_t n);
    util::StringType StringType() const { return type_; }
    void SetStringType(util::StringType type);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool value);

    // Ranges
    void ConnectAsRange(com::AnyObject<QelVariant> parent, int32_t start, int32_t length, bool byteCoordinates);
    void DisconnectAsRange();
    void DisconnectRange(com::AnyObject<QelVariant> range);
    void DisconnectRanges();
    bool IsRange() const { return isRange_; }
    int32_t RangeStart() const;
    int32_t RangeLength() const;
    com::Ptr<QelVariant> Range(int32_t start, int32_t length, bool byteCoordinates);
    void SetRange(int32_t start, int32_t length, bool byteCoordinates, com::AnyObject<QelVariant> newRange);
    com::TypedArray<VT_UI1> RangeBytes(int32_t start, int32_t length) const;
    void SetRangeBytes(int32_t start, int32_t length, com::ArrayArg<VT_UI1> value);
    std::wstring RangeString(int32_t start, int32_t length) const;
    void SetRangeString(int32_t start, int32_t length, std::wstring_view value);

    const Bytes& bytes() const { return data_; }
    int64_t key() const { return key_; }

private:
    enum class Msg { Change, DisconnectMe, DisconnectYou };
    static constexpr int64_t kNoKey = -1;

    void CheckWritable() const;
    // text as bytes of the buffer's string type; runtime error 6 beyond an array's length.
    Bytes Encoded(std::wstring_view text) const;
    // Replaces the content (no notification).
    void Assign(Bytes&& bytes) { data_ = std::move(bytes); }
    // Grows the content to at least n bytes, added bytes 0.
    void EnsureByteLength(int64_t n);
    // Bytes s0..s0+len-1 (0-based) replaced by p[0..n).
    void Splice(size_t s0, size_t len, const uint8_t* p, size_t n);
    // Byte stretch of a character stretch under the buffer's string type; bounds checked.
    std::pair<size_t, size_t> TextStretch(int32_t start, int32_t length) const;
    void CheckByteStretch(int32_t start, int32_t length) const;

    // The change notification: messages to the ranges (all but exceptKey) and to the parent
    // (unless toParent is false), then Change.
    void NotifyChange(int64_t exceptKey = kNoKey, bool toParent = true);
    void Post(Msg msg, int64_t destination);
    void Receive(Msg msg, QelVariant& sender);
    void RefreshFrom(const QelVariant& parent);
    void TakeOver(QelVariant& range);
    bool HasRange(int64_t key) const;
    // Connected to parent: then its tag is in the parent's range list (connection and
    // disconnection keep the two in step), found without searching the list.
    bool IsRangeOf(const QelVariant& parent) const { return isRange_ && parentKey_ == parent.key_; }
    void RemoveRange(int64_t key);
    // Whether candidate is this buffer or lies below it (one of its ranges, their ranges...).
    bool IsAncestorOf(const QelVariant* candidate) const;
    // The connection of a range, run on the parent.
    void AttachRange(QelVariant& range, int32_t start, int32_t length, bool byteCoordinates);

    Bytes data_;
    util::StringType type_ = util::qelSTAnsi;
    bool readOnly_ = false;
    bool guard_ = false;
    bool dying_ = false;
    bool isRange_ = false;
    int64_t key_;
    int64_t parentKey_ = kNoKey;
    int32_t rangeStart_ = 0;
    int32_t rangeLength_ = 0;
    std::vector<int64_t> ranges_;  // in connection order
    // Room for the ranges told of a change, reserved as ranges connect: a change whose bytes are
    // in place is told without an allocation that could fail.
    std::vector<int64_t> notified_;
    uint32_t rangesVersion_ = 0;  // counts the changes of ranges_
    BufferRegistry& registry_;
};

}  // namespace k10::data
