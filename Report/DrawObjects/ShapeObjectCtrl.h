// The line, rectangle, round rectangle and circle of report pages: one control class that draws
// its kind of shape with a pen (width in points, colour, style) and, but for the line, an optional
// fill. The four classes differ only by their row in the kinds table.
#pragma once

#include "Common/TevOcx/DispatchTable.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Report/DrawObjects/DrawPainter.h"

namespace DrawObjects {

using OLE_COLOR = TevOcx::OLE_COLOR;

// What tells the four kinds apart.
struct ShapeClass {
    ShapeKind kind;
    CLSID clsid;
    const char* progId;
    UINT name; // the type name's string id
};
const ShapeClass& shapeClass(ShapeKind kind);

class ORVEXA_EXPORT CShapeObjectCtrl : public TevOcx::CTevOleControl {
    Q_OBJECT
public:
    // One record for the whole library: its help file.
    TevOcx::CTevControlModule* GetControlModule() const override
    {
        static TevOcx::CTevControlModule module;
        return &module;
    }
    // Limits of the values (larger ones are taken as the largest).
    static constexpr SHORT kMaxLineWidth = 72;     // points
    static constexpr SHORT kMaxCornerRadius = 720; // points

    explicit CShapeObjectCtrl(ShapeKind kind);

    // Registers the four classes and the page for creation by class id in this process (once).
    static void registerClasses();

    HRESULT Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result) override;
    HRESULT GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids);
    using DispatchTable = TevOcx::DispatchTable<CShapeObjectCtrl>;
    static const DispatchTable& dispatchTable();

    ShapeKind kind() const { return m_look.kind; }
    const ShapeLook& look() const { return m_look; }

    // Automation members.
    SHORT GetLineWidth() { return m_look.lineWidth; }
    void SetLineWidth(SHORT points);
    LONG GetLineColor() { return LONG(m_lineColor); }
    void SetLineColor(LONG color);
    SHORT GetLineStyle() { return m_look.lineStyle; }
    void SetLineStyle(SHORT style);
    LONG GetFillColor() { return LONG(m_fillColor); }
    void SetFillColor(LONG color);
    BOOL GetFilled() { return m_look.filled ? TRUE : FALSE; }
    void SetFilled(BOOL filled);
    SHORT GetDirection() { return m_look.direction; }
    void SetDirection(SHORT direction);
    SHORT GetCornerRadius() { return m_look.cornerRadius; }
    void SetCornerRadius(SHORT points);

    CLSID GetControlClassID() const override { return shapeClass(m_look.kind).clsid; }
    void GetSecureObjectName(QString& name) const override;
    QList<ColorProperty> GetColorProperties() const override;

protected:
    void DoPropExchange(TevOcx::CPropExchange* px) override;
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect& invalid) override;
    const GUID* const* GetRawPropPageIDs() const override;

private:
    void changed();

    ShapeLook m_look;
    OLE_COLOR m_lineColor = 0x000000;
    OLE_COLOR m_fillColor = 0xFFFFFF;
};

class ORVEXA_EXPORT CLineObjectCtrl final : public CShapeObjectCtrl {
public:
    CLineObjectCtrl() : CShapeObjectCtrl(ShapeKind::Line) {}
};
class ORVEXA_EXPORT CRectObjectCtrl final : public CShapeObjectCtrl {
public:
    CRectObjectCtrl() : CShapeObjectCtrl(ShapeKind::Rect) {}
};
class ORVEXA_EXPORT CRoundRectObjectCtrl final : public CShapeObjectCtrl {
public:
    CRoundRectObjectCtrl() : CShapeObjectCtrl(ShapeKind::RoundRect) {}
};
class ORVEXA_EXPORT CCircleObjectCtrl final : public CShapeObjectCtrl {
public:
    CCircleObjectCtrl() : CShapeObjectCtrl(ShapeKind::Circle) {}
};

// Whether a drawing is for a printer set to grey scale.
bool PrintsInGrey(const TevOcx::CDC& dc);

} // namespace DrawObjects
