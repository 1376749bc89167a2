// Chart: a named drawing of function entries into its own off-screen picture, evaluated
// through a variable set.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include "chart/surface.h"
#include "com/event.h"
#include "com/ptr.h"
#include "com/typed.h"
#include "com/variant.h"
#include "frame/libobject.h"

namespace k10::expr {
class VarSet;
class Variable;
}  // namespace k10::expr

namespace k10::chart {

class Charts;
class FncInfo;
class FncInfos;
class NearestRounding;

class Chart : public frame::LibObject {
public:
    static constexpr const wchar_t* kTypeName = L"Chart";
    static const com::ClassInfo& Class();
    // Member and event ids.
    enum Id : DISPID {
        idAbortDraw = 1,
        idCoordMetric = 2,
        idDelete = 3,
        idDraw = 4,
        idErrors = 5,
        idFncInfos = 6,
        idName = 7,
        idParent = 8,
        idPicture = 9,
        idPictureHeight = 10,
        idPictureWidth = 11,
        idVarSet = 12,
        kNewFnc = 1,
        kNewPoint = 2
    };
    // NewFnc(EString, XHigh, XLow, YHigh, YLow, Interval)
    using NewFncEvent = com::Event<kNewFnc, std::wstring_view, double, double, double, double, double>;
    // NewPoint(x, y)
    using NewPointEvent = com::Event<kNewPoint, double, double>;
    static constexpr int kErrorCounts = 76;
    Chart();
    ~Chart() override;

    void AbortDraw() { abort_ = true; }
    double CoordMetric() const { return coordMetric_; }
    void SetCoordMetric(double d) { coordMetric_ = d; }
    void Delete();
    void Draw();
    // A copy of the error counts, bounds 1 to 76.
    com::TypedArray<VT_I4> Errors() const;
    FncInfos* fncInfos() const { return fncInfos_.get(); }
    const std::wstring& Name() const { return name_; }
    void SetName(std::wstring_view name);
    Charts* Parent() const { return parent_.get(); }
    // The surface's image as it is now (picture type bitmap).
    com::Ptr<IPictureDisp> Picture() const;
    float PictureHeight() const { return surface_.box().height(); }
    void SetPictureHeight(float twips);
    float PictureWidth() const { return surface_.box().width(); }
    void SetPictureWidth(float twips);
    expr::VarSet* varSet() const { return varSet_.get(); }
    // set is our VarSet (null for Nothing, which is refused); every entry is bound to it.
    void SetVarSet(expr::VarSet* set);

    void SetParent(Charts* parent);
    forms::PictureBox& surface() const { return surface_.box(); }

private:
    void Resize(float widthTw, float heightTw);
    void DrawAxes();
    void Sweep(FncInfo& entry, expr::Variable& x, expr::Variable& y, COLORREF colour, NearestRounding& rounding);
    void Count(int runtimeError);

    std::wstring name_;
    com::Ptr<Charts> parent_;
    com::Ptr<FncInfos> fncInfos_;
    com::Ptr<expr::VarSet> varSet_;
    double coordMetric_ = 0;
    Surface surface_;
    bool abort_ = false;
    bool drawing_ = false;
    std::array<int32_t, kErrorCounts> errors_{};
};

}  // namespace k10::chart
