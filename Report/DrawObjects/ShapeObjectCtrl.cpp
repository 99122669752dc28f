/*
 * One control serves lines, rectangles, round rectangles and circles, with the kind fixed at
 * construction. Property setters bound each value, keep it in a ShapeLook and ask for a repaint;
 * OnDraw hands that look to PaintShape. Colours are held twice, as the OLE value that is stored
 * and as the translated colour that is painted, and the two must be updated together. Loading
 * writes the fields directly and then repeats the bounding and translating.
 */
#include "Report/DrawObjects/ShapeObjectCtrl.h"

#include "Common/TevOcx/PropExchange.h"
#include "Platform/Com/PropertyPage.h"
#include "Report/DrawObjects/DrawObjectPages.h"

#include <QPrinter>

#include <algorithm>

namespace DrawObjects {

namespace {

// The rectangle has to stay second, because shapeClass falls back on index 1.
const ShapeClass kShapeClasses[] = {
    {ShapeKind::Line, CLSID_LineObject, "Tessarin.LineObject.1", IDS_LINE_OBJECT},
    {ShapeKind::Rect, CLSID_RectObject, "Tessarin.RectObject.1", IDS_RECT_OBJECT},
    {ShapeKind::RoundRect, CLSID_RoundRectObject, "Tessarin.RoundRectObject.1", IDS_ROUNDRECT_OBJECT},
    {ShapeKind::Circle, CLSID_CircleObject, "Tessarin.CircleObject.1", IDS_CIRCLE_OBJECT},
};

const GUID* const kShapePages[] = {&CLSID_LineFillPage, nullptr};

// Pulls a value to the nearest limit instead of rejecting it: a line style of 7 becomes PenDot
// (2), a width of -3 becomes 0. The low limit must not exceed the high one.
SHORT bounded(SHORT value, SHORT low, SHORT high)
{
    return std::clamp(value, low, high);
}

} // namespace

const ShapeClass& shapeClass(ShapeKind kind)
{
    for (const ShapeClass& c : kShapeClasses)
        if (c.kind == kind)
            return c;
    // A kind without a row is treated as a rectangle, so callers get a valid reference in every
    // case.
    return kShapeClasses[1];
}

bool PrintsInGrey(const TevOcx::CDC& dc)
{
    // The cast gives null for an output that is not a QPrinter or is missing, and drawing then
    // stays in colour.
    const auto* printer = dynamic_cast<const QPrinter*>(dc.output());
    return printer && printer->colorMode() == QPrinter::GrayScale;
}

CShapeObjectCtrl::CShapeObjectCtrl(ShapeKind kind)
{
    m_look.kind = kind;
    // No setter has run yet, so the painted colours are derived here from the initial OLE ones.
    m_look.lineColour = TevOcx::TranslateColor(m_lineColor);
    m_look.fillColour = TevOcx::TranslateColor(m_fillColor);
    // Takes the middle part of the program id: "Tessarin.LineObject.1" gives "LineObject".
    setObjectName(QString::fromLatin1(shapeClass(kind).progId).section(QLatin1Char('.'), 1, 1));
    setFocusPolicy(Qt::StrongFocus);
}

void CShapeObjectCtrl::registerClasses()
{
    // One call registers all four shapes and the page they share; further calls do nothing.
    static bool done = false;
    if (done)
        return;
    DWORD cookie = 0;
    TevOcx::RegisterControlClass<CLineObjectCtrl>(CLSID_LineObject, &cookie);
    TevOcx::RegisterControlClass<CRectObjectCtrl>(CLSID_RectObject, &cookie);
    TevOcx::RegisterControlClass<CRoundRectObjectCtrl>(CLSID_RoundRectObject, &cookie);
    TevOcx::RegisterControlClass<CCircleObjectCtrl>(CLSID_CircleObject, &cookie);
    CoRegisterClassObject(CLSID_LineFillPage, new Platform::Com::ClassFactory<CLineFillPage>, &cookie);
    done = true;
}

const CShapeObjectCtrl::DispatchTable& CShapeObjectCtrl::dispatchTable()
{
    using C = CShapeObjectCtrl;
    using T = DispatchTable;
    // All four kinds share this table, so Direction can be set on a circle too. It is kept and
    // stored there, but PaintShape uses it for lines alone, as it uses CornerRadius for round
    // rectangles alone.
    static const T table{
        T::property<&C::GetLineWidth, &C::SetLineWidth>(DISPID_LINEWIDTH, "LineWidth"),
        T::property<&C::GetLineColor, &C::SetLineColor>(DISPID_LINECOLOR, "LineColor"),
        T::property<&C::GetLineStyle, &C::SetLineStyle>(DISPID_LINESTYLE, "LineStyle"),
        T::property<&C::GetFillColor, &C::SetFillColor>(DISPID_FILLCOLOR, "FillColor"),
        T::property<&C::GetFilled, &C::SetFilled>(DISPID_FILLED, "Filled"),
        T::property<&C::GetDirection, &C::SetDirection>(DISPID_DIRECTION, "Direction"),
        T::property<&C::GetCornerRadius, &C::SetCornerRadius>(DISPID_CORNERRADIUS, "CornerRadius"),
    };
    return table;
}

HRESULT CShapeObjectCtrl::Invoke(DISPID member, WORD flags, DISPPARAMS* params, VARIANT* result)
{
    // Members from the table are handled here; other ids, such as stock ones, go to the base
    // class.
    if (dispatchTable().contains(member))
        return dispatchTable().Invoke(*this, member, flags, params, result);
    return CTevOleControl::Invoke(member, flags, params, result);
}

HRESULT CShapeObjectCtrl::GetIDsOfNames(const OLECHAR* const* names, UINT count, DISPID* ids)
{
    return dispatchTable().GetIDsOfNames(names, count, ids);
}

void CShapeObjectCtrl::GetSecureObjectName(QString& name) const
{
    name = drawObjectsString(shapeClass(m_look.kind).name);
}

QList<TevOcx::CTevOleControl::ColorProperty> CShapeObjectCtrl::GetColorProperties() const
{
    return {{DISPID_LINECOLOR, QStringLiteral("LineColor"), QStringLiteral("Line")},
            {DISPID_FILLCOLOR, QStringLiteral("FillColor"), QStringLiteral("Fill")}};
}

// The common end of the setters, run even when the value is the same as before. update() only
// schedules a repaint, so several properties set in a row can be painted once.
void CShapeObjectCtrl::changed()
{
    SetModifiedFlag();
    update();
}

void CShapeObjectCtrl::SetLineWidth(SHORT points)
{
    // A width of 0 is allowed and still draws: it selects the one-pixel pen, not an invisible
    // outline.
    m_look.lineWidth = bounded(points, 0, kMaxLineWidth);
    changed();
}

void CShapeObjectCtrl::SetLineColor(LONG color)
{
    // The OLE value is kept because it can name a system colour, which the translated colour no
    // longer shows.
    m_lineColor = OLE_COLOR(color);
    m_look.lineColour = TevOcx::TranslateColor(m_lineColor);
    changed();
}

void CShapeObjectCtrl::SetLineStyle(SHORT style)
{
    m_look.lineStyle = bounded(style, PenSolid, PenDot);
    changed();
}

void CShapeObjectCtrl::SetFillColor(LONG color)
{
    // Kept while Filled is off as well, so switching the fill on later brings this colour up.
    m_fillColor = OLE_COLOR(color);
    m_look.fillColour = TevOcx::TranslateColor(m_fillColor);
    changed();
}

void CShapeObjectCtrl::SetFilled(BOOL filled)
{
    m_look.filled = filled != FALSE;
    changed();
}

void CShapeObjectCtrl::SetDirection(SHORT direction)
{
    // Values past the end become Vertical (3) and negative ones TopLeftToBottomRight (0).
    m_look.direction = bounded(direction, TopLeftToBottomRight, Vertical);
    changed();
}

void CShapeObjectCtrl::SetCornerRadius(SHORT points)
{
    m_look.cornerRadius = bounded(points, 0, kMaxCornerRadius);
    changed();
}

void CShapeObjectCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    DWORD version = 0x10000;
    // The version is exchanged ahead of the base class's properties and these; loading and saving
    // run through the same sequence.
    px->ExchangeVersion(version, 0x10000);
    CTevOleControl::DoPropExchange(px);
    // PX_Bool works on a BOOL while the look holds a bool, so the value travels through this local
    // and is written back only when loading.
    BOOL filled = m_look.filled ? TRUE : FALSE;
    // The defaults here repeat the initial values in ShapeLook. Changing one without the other
    // would make a new object differ from one loaded without that property.
    TevOcx::PX_Short(px, QStringLiteral("LineWidth"), m_look.lineWidth, 1);
    TevOcx::PX_Color(px, QStringLiteral("LineColor"), m_lineColor, 0x000000);
    TevOcx::PX_Short(px, QStringLiteral("LineStyle"), m_look.lineStyle, PenSolid);
    TevOcx::PX_Color(px, QStringLiteral("FillColor"), m_fillColor, 0xFFFFFF);
    TevOcx::PX_Bool(px, QStringLiteral("Filled"), filled, FALSE);
    TevOcx::PX_Short(px, QStringLiteral("Direction"), m_look.direction, TopLeftToBottomRight);
    TevOcx::PX_Short(px, QStringLiteral("CornerRadius"), m_look.cornerRadius, 9);
    if (px->IsLoading()) {
        // Stored values pass the same bounds as set ones.
        m_look.filled = filled != FALSE;
        // Needed because the exchange wrote straight into m_look, past the setters. The setters
        // are not called, as they would mark a freshly loaded object as modified.
        m_look.lineWidth = bounded(m_look.lineWidth, 0, kMaxLineWidth);
        m_look.lineStyle = bounded(m_look.lineStyle, PenSolid, PenDot);
        m_look.direction = bounded(m_look.direction, TopLeftToBottomRight, Vertical);
        m_look.cornerRadius = bounded(m_look.cornerRadius, 0, kMaxCornerRadius);
        // Only the OLE colours are stored, so without this step the object would be painted in its
        // earlier colours.
        m_look.lineColour = TevOcx::TranslateColor(m_lineColor);
        m_look.fillColour = TevOcx::TranslateColor(m_fillColor);
        update();
    }
}

void CShapeObjectCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    if (!dc.painter)
        return;
    // Grey is decided anew at each drawing from the output device, so one object can show in
    // colour on screen and print in grey.
    PaintShape(*dc.painter, rc, m_look, PrintsInGrey(dc));
}

const GUID* const* CShapeObjectCtrl::GetRawPropPageIDs() const
{
    return kShapePages;
}

} // namespace DrawObjects
