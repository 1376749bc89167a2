// The member table and events of QelVariant.
#include "com/adapt.h"
#include "data/qelvariant.h"
#include "frame/guids.h"

namespace k10::data {

using namespace k10::frame;

const com::ClassInfo& QelVariant::Class() {
    using namespace com;
    static const Type self = tObj(kTypeName);
    static const ClassInfo ci{kTypeName, guids::kClsidQelVariant, guids::kIidQelVariant, guids::kEventsQelVariant, cCreatable,
        {
            Get<&QelVariant::ByteLength>(L"ByteLength", 1, L"Number of bytes of the content"),
            Let<&QelVariant::SetByteLength>(L"ByteLength", 1),
            {L"ConnectAsRange", 2, Kind::Method, tVoid,
                {{L"Parent", self}, {L"Start", tI4}, {L"Length", tI4}, {L"ByteCoordinates", tBool, pOptional, dBool(false)}},
                [](Call& c) { c.self<QelVariant>().ConnectAsRange(c.obj(0), c.i4(1), c.i4(2), c.b(3)); },
                L"Connects the buffer as a live range of a stretch of Parent (characters of the buffer's StringType, "
                L"or bytes)"},
            Get<&QelVariant::DataByte>(L"DataByte", 3, {{L"Index"}},
                L"The byte at an index from 1; writing beyond the end grows the content"),
            Let<&QelVariant::SetDataByte>(L"DataByte", 3, {{L"Index"}}),
            {L"DataBytes", 4, Kind::Get, tByteArray, {}, [](Call& c) { c.ret(c.self<QelVariant>().DataBytes()); },
                L"A copy of the content as an array of bytes from 1"},
            {L"DataBytes", 4, Kind::Let, tVoid, {{L"RHS", tByteArray, pInOut}},
                [](Call& c) { c.self<QelVariant>().SetDataBytes(c[0].raw()); }},
            Get<&QelVariant::DataString>(L"DataString", DISPID_VALUE, L"The content as text in the buffer's StringType"),
            Let<&QelVariant::SetDataString>(L"DataString", DISPID_VALUE),
            Method<&QelVariant::DisconnectAsRange>(L"DisconnectAsRange", 5,
                L"Disconnects the buffer from its parent; it keeps its content"),
            {L"DisconnectRange", 6, Kind::Method, tVoid, {{L"Range", self}},
                [](Call& c) { c.self<QelVariant>().DisconnectRange(c.obj(0)); }, L"Disconnects one of the buffer's ranges"},
            Method<&QelVariant::DisconnectRanges>(L"DisconnectRanges", 7, L"Disconnects all the buffer's ranges"),
            Get<&QelVariant::IsRange>(L"IsRange", 8, L"Whether the buffer is connected as a range"),
            Get<&QelVariant::Range>(L"Range", 9, {{L"Start"}, {L"Length"}, {L"ByteCoordinates", pOptional, dBool(false)}},
                L"A new buffer connected as a range of this one (Start and Length count bytes)"),
            {L"Range", 9, Kind::Set, tVoid,
                {{L"Start", tI4}, {L"Length", tI4}, {L"ByteCoordinates", tBool, pOptional, dBool(false)}, {L"RHS", self}},
                [](Call& c) { c.self<QelVariant>().SetRange(c.i4(0), c.i4(1), c.b(2), c.obj(3)); }},
            {L"RangeBytes", 10, Kind::Get, tByteArray, {{L"Start", tI4}, {L"Length", tI4}},
                [](Call& c) { c.ret(c.self<QelVariant>().RangeBytes(c.i4(0), c.i4(1))); },
                L"Bytes Start to Start + Length - 1; writing splices in new bytes"},
            {L"RangeBytes", 10, Kind::Let, tVoid, {{L"Start", tI4}, {L"Length", tI4}, {L"RHS", tByteArray, pInOut}},
                [](Call& c) { c.self<QelVariant>().SetRangeBytes(c.i4(0), c.i4(1), c[2].raw()); }},
            Get<&QelVariant::RangeLength>(L"RangeLength", 11, L"Number of bytes of the parent's stretch"),
            Get<&QelVariant::RangeStart>(L"RangeStart", 12, L"First byte of the parent's stretch, from 1"),
            Get<&QelVariant::RangeString>(L"RangeString", 13, {{L"Start"}, {L"Length"}},
                L"Characters Start to Start + Length - 1 as text; writing splices in new text"),
            Let<&QelVariant::SetRangeString>(L"RangeString", 13, {{L"Start"}, {L"Length"}}),
            Get<&QelVariant::ReadOnly>(L"ReadOnly", 14, L"Write lock of the content"),
            Let<&QelVariant::SetReadOnly>(L"ReadOnly", 14),
            Get<&QelVariant::StringLength>(L"StringLength", 15, L"Number of characters of the content; writing lengthens only"),
            Let<&QelVariant::SetStringLength>(L"StringLength", 15),
            Get<&QelVariant::StringType>(L"StringType", 16, L"Encoding of the text view"),
            Let<&QelVariant::SetStringType>(L"StringType", 16),
        },
        {
            {L"BeforeROChange", 1, {{L"NewValue", tBool}, {L"Cancel", tBool, pInOut}}, L"ReadOnly is about to change"},
            {L"Change", 2, {}, L"The content was written"},
            {L"ROChanged", 3, {{L"NewValue", tBool}}, L"ReadOnly has changed"},
        },
        L"A block of bytes with a text view, change events, a write lock and live ranges",
        [] { return com::New<QelVariant>().detach()->disp(); }};
    return ci;
}

}  // namespace k10::data
