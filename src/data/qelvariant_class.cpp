// The member table and events of QelVariant.
#include "com/adapt.h"
#include "data/qelvariant.h"
#include "frame/guids.h"

namespace k10::data {

using namespace k10::frame;

// Describes QelVariant to automation clients, with its properties and methods in one list and its
// events in a second. The content members are views of the same bytes: DataBytes, DataByte and
// RangeBytes count bytes, while DataString, StringLength and RangeString count characters under
// StringType, so changing StringType changes what the latter return without touching the content.
// Connections can be made from either end, by ConnectAsRange on the range or Range on the parent,
// and ended likewise by DisconnectAsRange or DisconnectRange. Writes through these members are
// announced by Change, and the ReadOnly setter raises the other two events.
const com::ClassInfo& QelVariant::Class() {
    using namespace com;
    // DataString is registered under idValue, which is DISPID_VALUE, and that makes it the default
    // member. Event ids have a numbering of their own: kBeforeROChange and idByteLength are both 1
    // but stand in separate lists. Event entries come from the same com::Event types the setters
    // raise, so the id and argument types agree with the calls, and only the argument names are
    // given here. ByteCoordinates defaults to False, so Range(3, 4) counts characters: in a
    // Unicode buffer that is bytes 5 to 12, with True bytes 3 to 6.
    static const ClassInfo ci{kTypeName, guids::kClsidQelVariant, guids::kIidQelVariant, guids::kEventsQelVariant, cCreatable,
        {
            Property<&QelVariant::ByteLength, &QelVariant::SetByteLength>(L"ByteLength", idByteLength,
                L"The number of bytes of the content; assigning cuts or pads with zeros, qelErrBadPropValue below 0, "
                L"qelErrReadOnly when locked"),
            Method<&QelVariant::ConnectAsRange>(L"ConnectAsRange", idConnectAsRange,
                {{L"Parent"}, {L"Start"}, {L"Length"}, {L"ByteCoordinates", pOptional, dBool(false)}},
                L"Connects the buffer as a live range of a stretch of Parent (characters of the buffer's StringType, or "
                L"bytes); qelErrBadCall for a stretch outside Parent"),
            Property<&QelVariant::DataByte, &QelVariant::SetDataByte>(L"DataByte", idDataByte, {{L"Index"}},
                L"The byte at an index from 1; reading outside the content raises qelErrBadCall, writing beyond the end grows "
                L"it"),
            Property<&QelVariant::DataBytes, &QelVariant::SetDataBytes>(L"DataBytes", idDataBytes,
                L"A copy of the content as an array of bytes from 1; assigning an array replaces the content"),
            Property<&QelVariant::DataString, &QelVariant::SetDataString>(L"DataString", idValue,
                L"The content as text in the buffer's StringType (default member); assigning replaces the content"),
            Method<&QelVariant::DisconnectAsRange>(L"DisconnectAsRange", idDisconnectAsRange,
                L"Disconnects the buffer from its parent; it keeps its content; qelErrBadCallContext when it is no range"),
            Method<&QelVariant::DisconnectRange>(L"DisconnectRange", idDisconnectRange, {{L"Range"}},
                L"Disconnects one of the buffer's ranges; qelErrBadCall for a buffer that is not its range"),
            Method<&QelVariant::DisconnectRanges>(L"DisconnectRanges", idDisconnectRanges,
                L"Disconnects all the buffer's ranges"),
            Get<&QelVariant::IsRange>(L"IsRange", idIsRange, L"Returns True while the buffer is connected as a range of another"),
            Property<&QelVariant::Range, &QelVariant::SetRange, Kind::Set>(L"Range", idRange,
                {{L"Start"}, {L"Length"}, {L"ByteCoordinates", pOptional, dBool(false)}},
                L"Returns a new buffer connected as a range of this one; setting it connects the given buffer; qelErrBadCall for "
                L"a stretch outside the content"),
            Property<&QelVariant::RangeBytes, &QelVariant::SetRangeBytes>(L"RangeBytes", idRangeBytes, {{L"Start"}, {L"Length"}},
                L"The bytes Start to Start + Length - 1 as an array; writing splices in new bytes; qelErrBadCall for a stretch "
                L"outside the content"),
            Get<&QelVariant::RangeLength>(L"RangeLength", idRangeLength,
                L"Returns the number of bytes of the parent's stretch; qelErrBadCallContext when it is no range"),
            Get<&QelVariant::RangeStart>(L"RangeStart", idRangeStart,
                L"Returns the first byte of the parent's stretch, from 1; qelErrBadCallContext when it is no range"),
            Property<&QelVariant::RangeString, &QelVariant::SetRangeString>(L"RangeString", idRangeString,
                {{L"Start"}, {L"Length"}},
                L"The characters Start to Start + Length - 1 as text; writing splices in new text; qelErrBadCall for a stretch "
                L"outside the content"),
            Property<&QelVariant::ReadOnly, &QelVariant::SetReadOnly>(L"ReadOnly", idReadOnly,
                L"The write lock: while True every write raises qelErrReadOnly; changing it fires BeforeROChange and ROChanged"),
            Property<&QelVariant::StringLength, &QelVariant::SetStringLength>(L"StringLength", idStringLength,
                L"The number of characters of the content in StringType; assigning lengthens only (qelErrBadPropValue below 0)"),
            Property<&QelVariant::StringType, &QelVariant::SetStringType>(L"StringType", idStringType,
                L"The encoding of the text view (QelStringType); qelErrBadPropValue for another value"),
        },
        {
            BeforeROChangeEvent::Entry(L"BeforeROChange", {L"NewValue", L"Cancel"},
                L"ReadOnly is about to change to NewValue; set Cancel to True to refuse (the writer gets qelErrCallRefused)"),
            ChangeEvent::Entry(L"Change", L"The content was written, through this buffer or a connected range"),
            ROChangedEvent::Entry(L"ROChanged", {L"NewValue"}, L"ReadOnly has changed to NewValue"),
        },
        L"A block of bytes with a text view, change events, a write lock and live ranges; creatable as Korvel10.QelVariant",
        [] { return com::New<QelVariant>().detach()->disp(); },
        L"The events of a buffer: Change after every write, BeforeROChange and ROChanged around a change of ReadOnly"};
    // The QelVariant constructor passes Class() to its base, so the table is complete before the
    // first buffer is. That is also why the creating lambda must only be stored while the table is
    // built: run at that point, it would enter this function again during the initialization of
    // ci, which the language does not allow.
    return ci;
}

}  // namespace k10::data
