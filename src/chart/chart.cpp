#include "chart/chart.h"
#include <cmath>
#include "chart/charts.h"
#include "chart/fncinfo.h"
#include "chart/fncinfos.h"
#include "com/adapt.h"
#include "com/safearray.h"
#include "expr/expression.h"
#include "expr/varset.h"
#include "forms/picturebox.h"
#include "frame/guids.h"

namespace k10::chart {

using namespace k10::frame;

const com::ClassInfo& Chart::Class() {
    using namespace com;
    static const ClassInfo ci{kTypeName, guids::kClsidChart, guids::kIidChart, guids::kEventsChart, 0,
        {
            Method<&Chart::AbortDraw>(L"AbortDraw", idAbortDraw,
                L"Ends the sampling of a running Draw, e.g. from a NewPoint handler; Draw then returns normally"),
            Property<&Chart::CoordMetric, &Chart::SetCoordMetric>(L"CoordMetric", idCoordMetric,
                L"The spacing of the axis tick marks in user units",
                L"Sets the spacing of the axis tick marks; used by the next Draw"),
            Method<&Chart::Delete>(L"Delete", idDelete,
                L"Deletes the chart and its entries; afterwards every member raises qelErrAwaitTerm"),
            Method<&Chart::Draw>(L"Draw", idDraw,
                L"Draws the axes and every entry into the picture, one point per sample (the points are not joined), firing "
                L"NewFnc and NewPoint; qelErrBadCallContext without a VarSet or with an empty range"),
            Get<&Chart::Errors>(L"Errors", idErrors,
                L"Returns an array (1 to 76) whose element n counts the samples of the last Draw that failed with runtime error "
                L"n"),
            Get<&Chart::fncInfos>(L"FncInfos", idFncInfos, L"Returns the chart's FncInfos, the functions it draws"),
            Property<&Chart::Name, &Chart::SetName>(L"Name", idName, L"The chart's name, unique among the charts",
                L"Renames the chart; qelErrItemAlreadyExists for a name in use"),
            Get<&Chart::Parent>(L"Parent", idParent, L"Returns the Charts collection that holds the chart"),
            Get<&Chart::Picture>(L"Picture", idPicture,
                L"Returns a copy of the chart's image as drawn so far, as a bitmap Picture"),
            Property<&Chart::PictureHeight, &Chart::SetPictureHeight>(L"PictureHeight", idPictureHeight,
                L"The height of the chart's picture in twips (1440 to the inch)",
                L"Resizes the picture; qelErrBadPropValue for 0 or less or more than 32767 pixels"),
            Property<&Chart::PictureWidth, &Chart::SetPictureWidth>(L"PictureWidth", idPictureWidth,
                L"The width of the chart's picture in twips (1440 to the inch)",
                L"Resizes the picture; qelErrBadPropValue for 0 or less or more than 32767 pixels"),
            Property<&Chart::varSet, &Chart::SetVarSet, Kind::Set>(L"VarSet", idVarSet,
                L"The VarSet whose variables x and y Draw uses to evaluate the entries; Nothing at first",
                L"Sets the VarSet for Draw; qelErrBadPropValue for Nothing"),
        },
        {
            NewFncEvent::Entry(L"NewFnc", {L"EString", L"XHigh", L"XLow", L"YHigh", L"YLow", L"Interval"},
                L"Draw starts an entry with this term and ranges; the handler may still change XLow, XHigh and Interval"),
            NewPointEvent::Entry(L"NewPoint", {L"x", L"y"},
                L"Draw plotted the sample (x, y) of the current entry; the handler may call AbortDraw"),
        },
        L"A chart: function entries drawn into a picture; made by Charts.Add", nullptr,
        L"The events of a chart while it draws: NewFnc per entry, NewPoint per sample"};
    return ci;
}

Chart::Chart() : LibObject(Class()), fncInfos_(com::New<FncInfos>()) { fncInfos_->SetParent(this); }

Chart::~Chart() {
    // An exception leaving a destructor would end the process, so it is swallowed. After Delete
    // fncInfos_ is already null, hence the test.
    try {
        if (fncInfos_) fncInfos_->ShutDown();
    } catch (...) {}
}

void Chart::SetParent(Charts* parent) {
    if (parent_) Raise(qelErrUnexpected);
    parent_ = com::Ptr<Charts>(parent);
}

void Chart::Delete() {
    CheckNotDeleted();
    // Leaving the collection may drop the last other reference to the chart; keep holds it until
    // the resets below are done.
    com::Ptr<Chart> keep(this);
    // Marked before anything is undone, so code that runs during the remaining steps finds the
    // chart deleted, and a Draw in progress stops at its next CheckNotDeleted.
    MarkDeleted();
    LeaveParent(parent_);
    // A failure here must not skip the resets. Draw holds its own references to the list and the
    // set, so resetting them does not free them under it.
    try {
        if (fncInfos_) fncInfos_->ShutDown();
    } catch (...) {}
    fncInfos_.reset();
    varSet_.reset();
}

void Chart::SetName(std::wstring_view name) {
    if (parent_ && parent_->FindByName(name)) Raise(qelErrItemAlreadyExists);
    name_.assign(name);
}

void Chart::SetVarSet(expr::VarSet* set) {
    if (!set) Raise(qelErrBadPropValue);
    varSet_ = com::Ptr<expr::VarSet>(set);
    // The loop runs over a copy of the list, whose pointers hold the entries, so a change to the
    // collection meanwhile cannot invalidate the iteration.
    for (const com::Ptr<FncInfo>& f : std::vector<com::Ptr<FncInfo>>(fncInfos_->items())) f->expression()->SetVarSet(set);
}

com::TypedArray<VT_I4> Chart::Errors() const {
    // Lower bound 1 makes the index the error number: Count keeps error 11 in errors_[10], and the
    // caller reads it as element 11.
    com::SafeArray sa = com::NewVector(VT_I4, 1, kErrorCounts);
    {
        com::ArrayData data(sa.get());
        std::copy(errors_.begin(), errors_.end(), data.as<int32_t>());
    }
    return com::ToVariant(std::move(sa), VT_I4);
}

com::Ptr<IPictureDisp> Chart::Picture() const { return surface_.box().picture(); }

void Chart::Resize(float widthTw, float heightTw) {
    // Bitmaps of more than 32,767 pixels a side are beyond the platform.
    auto fits = [](float tw, bool vertical) {
        // The test tw > 0 also turns away NaN before lround sees it. At 96 dpi a pixel is 15
        // twips: 491512 twips give 32767.47, rounded to 32767 and accepted, while 491513 round to
        // 32768 and are refused.
        return tw > 0 && std::lround(static_cast<double>(tw) * forms::ScreenDpi(vertical) / 1440.0) <= 32767;
    };
    if (!fits(widthTw, false) || !fits(heightTw, true)) Raise(qelErrBadPropValue);
    surface_.box().setSize(widthTw, heightTw);  // keeps size and picture when it fails
}

void Chart::SetPictureHeight(float twips) { Resize(PictureWidth(), twips); }
void Chart::SetPictureWidth(float twips) { Resize(twips, PictureHeight()); }

}  // namespace k10::chart
