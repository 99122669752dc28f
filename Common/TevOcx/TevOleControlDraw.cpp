/*
 * Draws the control through one sequence of replaceable steps, both for its own paint event and
 * for a host's painter. paintEvent and DrawTo each build a CDC and pass it to OnDrawContent, which
 * draws borders, prepares the device, clips and calls OnDraw. The steps share one rc, which
 * borders shrink and scaling converts, so their order matters. The printing flag decides between
 * them: borders belong to the screen, scaling to printing and preview. The print range methods
 * pass their work to the installed CPrintHelper and answer E_NOTIMPL without one.
 */
#include "Common/TevOcx/TevOleControl.h"

#include "Common/TevUI/SysColors.h"

#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace TevOcx {

// ---- Drawing ----------------------------------------------------------------------------------

QSize CTevOleControl::GetLogPixels(const QPaintDevice* device)
{
    if (device)
        return QSize(device->logicalDpiX(), device->logicalDpiY());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return QSize(qRound(screen->logicalDotsPerInchX()), qRound(screen->logicalDotsPerInchY()));
    // Without a screen the answer is still nonzero, which scaleToScreenUnits needs because it
    // divides by it.
    return QSize(96, 96);
}

static bool isPrinterDevice(const QPaintDevice* device)
{
    // Printers and PDF writers are paged devices.
    return dynamic_cast<const QPagedPaintDevice*>(device) != nullptr;
}

HRESULT CTevOleControl::DrawTo(QPainter* painter, const QRect& bounds, QPaintDevice* target)
{
    if (!painter || !painter->isActive())
        return E_INVALIDARG;
    CDC dc;
    dc.painter = painter;
    dc.attrib = target ? target : painter->device();
    // A given target device, or a printer as the output, marks the drawing as printing.
    dc.printing = target != nullptr || isPrinterDevice(painter->device());
    // The drawing steps change their rectangle, so they get a copy of the caller's bounds.
    QRect rc = bounds;
    OnDrawContent(dc, rc);
    return S_OK;
}

void CTevOleControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CDC dc;
    dc.painter = &painter;
    // The widget is its own metrics device and printing stays false, so this path draws borders
    // and skips the scaling.
    dc.attrib = this;
    QRect rc = rect();
    OnDrawContent(dc, rc);
}

void CTevOleControl::OnDrawContent(CDC& dc, QRect& rc)
{
    dc.painter->save();
    QRegion rgn;
    try {
        // Borders come before the clip region and shrink rc, so the content is clipped to the area
        // inside them.
        ODC_DrawBorders(dc, rc);
        ODC_PrepDC(dc, rc);
        // Must follow ODC_PrepDC, which compares attrib with the output to tell printing from
        // preview; after this exchange the two are the same.
        QPaintDevice* previous = ODC_SetAttribDC(dc, rc);
        if (ODC_SetupClipRgn(rgn, dc, rc))
            dc.painter->setClipRegion(rgn, Qt::IntersectClip);
        ODC_OnDraw(dc, rc);
        ODC_ResetAttribDC(previous, dc, rc);
    } catch (...) {
        // Keeps save and restore paired when an overridden step throws, so the caller's painter
        // gets its state back before the exception goes on.
        dc.painter->restore();
        throw;
    }
    dc.painter->restore();
}

void CTevOleControl::ODC_DrawBorders(CDC& dc, QRect& rc)
{
    if (!dc.printing)
        DrawBorders(dc, rc);
}

void CTevOleControl::ODC_PrepDC(CDC& dc, QRect& rc)
{
    if (!dc.printing)
        return;
    // Metrics from the output itself mean a real print; a different target device means its page
    // is shown on another output.
    if (dc.attrib == dc.output())
        PrepareToPrint(dc, rc);
    else
        PrepareToPreview(dc, rc);
}

QPaintDevice* CTevOleControl::ODC_SetAttribDC(CDC& dc, QRect&)
{
    // Returns the former metrics device, which OnDrawContent hands to ODC_ResetAttribDC after
    // drawing.
    return std::exchange(dc.attrib, dc.output());
}

void CTevOleControl::ODC_ResetAttribDC(QPaintDevice* previous, CDC& dc, QRect&)
{
    dc.attrib = previous;
}

bool CTevOleControl::ODC_SetupClipRgn(QRegion& rgn, CDC&, QRect& rc)
{
    rgn = QRegion(rc);
    // True makes OnDrawContent intersect the clip with rgn; an override returning false draws
    // under the painter's existing clip.
    return true;
}

void CTevOleControl::ODC_OnDraw(CDC& dc, QRect& rc)
{
    OnDraw(dc, rc, rc);
}

void CTevOleControl::OnDraw(CDC& dc, const QRect& rc, const QRect&)
{
    Erase(dc, rc, false);
}

// Scales the painter so that a logical unit is a screen pixel on the device, keeping rc on the
// same device area.
static void scaleToScreenUnits(CDC& dc, QRect& rc, const QSize& devicePpi)
{
    const QSize screen = CTevOleControl::GetLogPixels(nullptr);
    // Taken before scaling, while rc is still in the old units. Example: at 600 pixels per inch
    // against a 96 screen the factor is 6.25, so an untransformed rc of 1250 by 625 becomes 200 by
    // 100 units over the same area.
    const QRectF device = dc.painter->worldTransform().mapRect(QRectF(rc));
    dc.painter->scale(double(devicePpi.width()) / screen.width(),
                      double(devicePpi.height()) / screen.height());
    // toAlignedRect rounds outward, so the whole rc still covers the device area when the division
    // leaves fractions.
    rc = dc.painter->worldTransform().inverted().mapRect(device).toAlignedRect();
}

void CTevOleControl::PrepareToPrint(CDC& dc, QRect& rc)
{
    scaleToScreenUnits(dc, rc, GetLogPixels(dc.attrib));
}

void CTevOleControl::PrepareToPreview(CDC& dc, QRect& rc)
{
    // The output shows the printer's page at its own resolution.
    scaleToScreenUnits(dc, rc, GetLogPixels(dc.output()));
}

void CTevOleControl::DrawBorders(CDC& dc, QRect& rc)
{
    // Only style 1 has a border; for other values rc stays whole for the content.
    if (m_borderStyle != 1)
        return;
    QPainter& p = *dc.painter;
    const bool threeD = m_appearance == 1;
    if (threeD) {
        // A sunken edge: dark above and left, light below and right, two pixels deep.
        const QColor dark = GetSysColor(COLOR_3DSHADOW), darker = GetSysColor(COLOR_3DDKSHADOW);
        const QColor light = GetSysColor(COLOR_3DHIGHLIGHT), face = GetSysColor(COLOR_3DLIGHT);
        const QColor outer[2] = {dark, light}, inner[2] = {darker, face};
        // Each pass draws one ring and moves rc in by a pixel per side, so a 100 by 50 rectangle
        // leaves 96 by 46 for the content. The second colour is drawn last and takes the
        // bottom-left and top-right corners.
        for (const QColor* c : {outer, inner}) {
            p.setPen(c[0]);
            p.drawLine(rc.topLeft(), rc.topRight());
            p.drawLine(rc.topLeft(), rc.bottomLeft());
            p.setPen(c[1]);
            p.drawLine(rc.bottomLeft(), rc.bottomRight());
            p.drawLine(rc.topRight(), rc.bottomRight());
            rc.adjust(1, 1, -1, -1);
        }
    } else {
        p.setPen(GetSysColor(COLOR_WINDOWFRAME));
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one pixel more than the rectangle's width and height, so 99
        // by 49 is passed to fill 100 by 50.
        p.drawRect(rc.adjusted(0, 0, -1, -1));
        rc.adjust(1, 1, -1, -1);
    }
}

void CTevOleControl::Erase(CDC& dc, const QRect& rc, bool outline)
{
    QPainter& p = *dc.painter;
    p.save();
    p.setPen(outline ? QPen(Qt::black) : QPen(Qt::NoPen));
    p.setBrush(TranslateColor(m_backColor));
    // Without a pen the fill covers exactly rc; with one, the rectangle is a pixel smaller so that
    // the outline stays inside.
    p.drawRect(outline ? rc.adjusted(0, 0, -1, -1) : rc);
    p.restore();
}

void CTevOleControl::OnSuperclassPaint(CDC& dc, const QRect& rc)
{
    // The empty region stands for the whole widget, so the children appear at the widget's current
    // size, not rc's; DoSuperclassPaintEx resizes first for that.
    render(dc.painter, rc.topLeft(), QRegion(), QWidget::DrawChildren);
}

void CTevOleControl::DoSuperclassPaintEx(CDC& dc, const QRect& rc)
{
    const QFont previousFont = dc.painter->font();
    dc.painter->setFont(m_font);
    // The widgets lay themselves out for rc's size while they are drawn; the extent stays.
    const QSize previous = size();
    // Raised around both resizes, so that neither the temporary size nor the return to the old one
    // is taken as a new extent.
    m_applyingExtent = true;
    resize(rc.size());
    m_applyingExtent = false;
    dc.painter->save();
    OnSuperclassPaint(dc, rc);
    dc.painter->restore();
    m_applyingExtent = true;
    resize(previous);
    m_applyingExtent = false;
    dc.painter->setFont(previousFont);
}

void CTevOleControl::SetPrintHelper(std::unique_ptr<CPrintHelper> helper)
{
    // Destroys the helper installed before, so a pointer got from printHelper() must not be kept
    // across this call.
    m_pPrintHelper = std::move(helper);
}

LONG CTevOleControl::SetCtrlStartRow(CDC& dc, LONG row)
{
    return m_pPrintHelper ? m_pPrintHelper->SetStartRow(dc, row) : E_NOTIMPL;
}

LONG CTevOleControl::GetCtrlRemainingLength(CDC& dc, LONG* remaining)
{
    if (!m_pPrintHelper)
        return E_NOTIMPL;
    QRect rect;
    GetPrintRect(dc, rect);
    // The helper gets the rectangle as GetPrintRect filled it, without the unit conversion of
    // SetCtrlPrintRange.
    return m_pPrintHelper->GetCtrlRemainingLength(dc, rect, remaining);
}

LONG CTevOleControl::SetCtrlPrintRange(CDC& dc)
{
    if (!m_pPrintHelper)
        return E_NOTIMPL;
    QRect rect;
    GetPrintRect(dc, rect);
    // Device units of the painter to its logical units, each edge truncated toward zero.
    if (dc.painter) {
        const QTransform t = dc.painter->worldTransform();
        // A zero factor, as under a quarter turn, cannot be inverted; the rectangle then goes to
        // the helper unconverted.
        if (t.m11() != 0 && t.m22() != 0) {
            const double sx = 1.0 / t.m11(), sy = 1.0 / t.m22();
            // QRect's right() is the last pixel inside, so one is added before scaling and taken
            // off again afterwards. Example: at a scale of 6.25, left 0 and right 1002 give 1003 /
            // 6.25 = 160.48, cut to 160, so the new right is 159.
            const int l = int(std::trunc(rect.left() * sx)), r = int(std::trunc((rect.right() + 1) * sx));
            const int tp = int(std::trunc(rect.top() * sy)), b = int(std::trunc((rect.bottom() + 1) * sy));
            rect = QRect(QPoint(l, tp), QPoint(r - 1, b - 1));
        }
    }
    return m_pPrintHelper->SetCtrlPrintRange(dc, rect);
}

LONG CTevOleControl::GetCtrlPrintRange(LONG& first, LONG& last)
{
    return m_pPrintHelper ? m_pPrintHelper->GetCtrlPrintRange(first, last) : E_NOTIMPL;
}

BOOL CTevOleControl::GetPrintRect(CDC&, QRect& rect)
{
    // By default the print area is the whole widget in its own pixels; a control printing another
    // area overrides this.
    rect = this->rect();
    return TRUE;
}

} // namespace TevOcx
