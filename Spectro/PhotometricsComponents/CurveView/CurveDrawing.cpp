// The control as a window: layout of graph and statistics text, drawing into any device (with
// CurvePainter), the clipboard content, the mouse (CurveInteraction), the context menu and the
// graph's notifications.
#include "Spectro/PhotometricsComponents/CurveView/CalCrvBaseCtrl.h"

#include "Spectro/PhotometricsComponents/CurveView/CurveInteraction.h"
#include "Spectro/PhotometricsComponents/CurveView/CurvePainter.h"
#include "Spectro/PhotometricsComponents/CurveView/CurveViewStrings.h"
#include "Spectro/PhotometricsComponents/CurveView/GraphViewTask.h"
#include "Spectro/PhotometricsComponents/CurveView/Model/CurveTables.h"

#include "Common/TevUtil/IntlNumber.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphTypes.h"
#include "Spectro/PhotometricsComponents/GraphWin/PlotDevice.h"

#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace CurveView {

namespace {

// Smallest graph that LayoutGraphArea gives a shown graph window. It wins over the size of the
// control, so in a very small control the graph reaches past the edge.
constexpr int kMinGraphWidth = 150;
constexpr int kMinGraphHeight = 100;

// Gives right and bottom as the first pixel outside the rectangle. QRect::right() and bottom()
// name the last pixel inside, one less: a QRect at 0, 0 of 200 x 100 becomes 0, 0, 200, 100 here,
// where right() would give 199.
GraphWin::Rect toGraphRect(const QRect& r)
{
    return GraphWin::Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace

// The graph gets the top of the area and the text the strip below it. With text 60 high, 400 x 300
// leaves a graph of 400 x 240, while 120 x 130 first gives 120 x 70 and is then raised to the
// minimum of 150 x 100.
QRect LayoutGraphArea(QRect area, bool hasWindow, bool showGraph, int textHeight)
{
    if (!hasWindow)
        return area;
    if (!showGraph) {
        // With height 0 the bottom lies one above the top, so OnDraw finds room below the area and
        // the text starts at the top of the control.
        area.setHeight(0);
        return area;
    }
    // The difference can be negative when the text is taller than the control; the minimum height
    // below then takes over.
    area.setHeight(area.height() - std::max(0, textHeight));
    if (area.width() < kMinGraphWidth)
        area.setWidth(kMinGraphWidth);
    if (area.height() < kMinGraphHeight)
        area.setHeight(kMinGraphHeight);
    return area;
}

// Measures with the metrics of the given device, since the same font has another pixel height on a
// printer than on the screen. No word wrap is asked for, so the height follows from the line
// breaks in the text itself.
int CCalCrvBaseCtrl::TextHeight(const QString& text, int width, const QPaintDevice* device) const
{
    const QFontMetrics metrics(GetControlFont(), const_cast<QPaintDevice*>(device));
    return metrics.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::AlignLeft | Qt::AlignTop, text)
        .height();
}

// The text height stays 0 when no text statistic is switched on or the text comes out empty, and
// the graph then takes the whole area.
QRect CCalCrvBaseCtrl::LayoutGraph(const QRect& area, const QPaintDevice* device) const
{
    int textHeight = 0;
    QString text;
    if (GetStatsBit(STATS_TEXT_MASK) && BuildStatisticsText(text))
        textHeight = TextHeight(text, area.width(), device);
    return LayoutGraphArea(area, m_graphWindow, GetStatsBit(STATS_GRAPH), textHeight);
}

BOOL CCalCrvBaseCtrl::BuildStatisticsText(QString& text) const
{
    text = CurveStatisticsText(*m_standard);
    return text.isEmpty() ? FALSE : TRUE;
}

void CCalCrvBaseCtrl::LayOutGraphWindow()
{
    if (m_graph && m_graphWindow)
        m_graph->ReSizeGraph(toGraphRect(LayoutGraph(rect())));
    // A graph over the whole control leaves nothing of it to paint: the text is gone.
    DescribeShownText();
}

// Hiding, showing and laying out the graph can lead back into this function; the flag makes such a
// nested call return at once. ShowGraph is called only after a HideGraph from here, as
// m_graphHidden records.
void CCalCrvBaseCtrl::ApplyGraphVisibility(BOOL show)
{
    if (m_applyingVisibility || !m_graph)
        return;
    m_applyingVisibility = true;
    if (!show) {
        m_graph->HideGraph();
        m_graphHidden = true;
    } else if (m_graphHidden) {
        m_graph->ShowGraph();
        m_graphHidden = false;
    }
    LayOutGraphWindow();
    m_applyingVisibility = false;
}

// Brings the lines of the standard and of each reference set up to date first and replots once at
// the end, so the graph is not drawn with a mix of old and new lines.
void CCalCrvBaseCtrl::RefreshLines()
{
    if (!m_graph || !m_graphWindow)
        return;
    m_standard->UpdateGraph();
    for (const auto& entry : m_references)
        entry.set->UpdateGraph();
    m_graph->Replot();
}

void CCalCrvBaseCtrl::resizeEvent(QResizeEvent* event)
{
    CTevOleControl::resizeEvent(event);
    LayOutGraphWindow();
}

void CCalCrvBaseCtrl::mousePressEvent(QMouseEvent* event)
{
    CTevOleControl::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    fire(EVENT_LBUTTONDOWN);
    emit LButtonDown(MouseKeyState(event->buttons(), event->modifiers()), p.x(), p.y());
}

// Serves the control's own window and foreign devices such as a printer. In its own window the
// graph is a child that only needs the right place; elsewhere DrawCurve has to paint it.
void CCalCrvBaseCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    QPainter& p = *dc.painter;
    if (!m_graph || !m_standard) {
        PaintPlaceholder(p, rc);
        return;
    }
    const bool ownWindow = dc.painter->device() == this;
    p.fillRect(rc, palette().color(QPalette::Base));
    const QRect area = LayoutGraph(rc, p.device());
    if (GetStatsBit(STATS_GRAPH)) {
        p.save();
        if (ownWindow) {
            // The graph window paints itself.
            if (m_graph->impl()->geometry() != area)
                m_graph->ReSizeGraph(toGraphRect(area));
        } else {
            DrawCurve(dc, area);
        }
        p.restore();
    }
    QString text;
    // When the graph reaches the bottom of the rectangle, as it can at its minimum height, there
    // is no strip left and the text is dropped.
    if (rc.bottom() > area.bottom() && BuildStatisticsText(text))
        PaintStatisticsText(p, area, QPoint(area.right(), rc.bottom()), GetControlFont(),
                            palette().color(QPalette::Text), text);
    if (ownWindow)
        DescribeShownText();
}

void CCalCrvBaseCtrl::DescribeShownText()
{
    QString text;
    if (rect().bottom() > LayoutGraph(rect()).bottom())
        BuildStatisticsText(text);
    // This runs after each paint of the window, so an unchanged text is not set again and
    // assistive tools are not told of a change that did not happen.
    if (accessibleDescription() != text)
        setAccessibleDescription(text);
}

// Borrows the one live graph: lays it out for the device, plots it there and then gives it back
// its window layout. Leaving out the last step would keep the window's graph at the size of the
// page or image.
void CCalCrvBaseCtrl::DrawCurve(TevOcx::CDC& dc, const QRect& rc)
{
    if (!m_graph)
        return;
    QPainter& p = *dc.painter;
    const QPaintDevice* device = dc.output();
    // The graph is laid out in the device's own pixels, so fonts and lines keep their size there.
    const QRect onDevice = p.worldTransform().mapRect(rc);
    p.save();
    p.resetTransform();
    // The graph holds its pixel positions within kMinPixel .. kMaxPixel, a bound that a page at a
    // printer's resolution passes a few inches from the paper's corner. So it is laid out from the
    // origin, as in its window (further up and left when larger than the bound), and moved onto
    // its place on the device.
    const auto start = [](int side) {
        return std::max(GraphWin::kMinPixel, std::min(0, GraphWin::kMaxPixel - side));
    };
    const QPoint origin(start(onDevice.width()), start(onDevice.height()));
    p.translate(onDevice.topLeft() - origin);
    m_graph->SizeGraph(device, origin.x(), origin.y(), onDevice.width(), onDevice.height(),
                       m_graph->RightAxisDisplayed());
    m_graph->Plot(p, GraphWin::PlotDevice::of(device), FALSE);
    p.restore();
    // The window's own layout again.
    LayOutGraphWindow();
}

// Paints the control into an image for the clipboard, on fixed white with black text and not in
// the palette's colours, and adds the statistics as plain text when there are any. The cast is
// needed because DrawCurve lays out the live graph again for a while.
BOOL CCalCrvBaseCtrl::CacheData(QMimeData* data, int option) const
{
    if (!data)
        return FALSE;
    CTevOleControl::CacheData(data, option);
    auto* self = const_cast<CCalCrvBaseCtrl*>(this);
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in this block so that it has finished with the image before the image
        // is handed to the clipboard data.
        QPainter painter(&image);
        TevOcx::CDC dc;
        dc.painter = &painter;
        dc.attrib = &image;
        const QRect all(QPoint(0, 0), size());
        const QRect area = LayoutGraph(all, &image);
        if (GetStatsBit(STATS_GRAPH))
            self->DrawCurve(dc, area);
        QString text;
        if (BuildStatisticsText(text))
            PaintStatisticsText(painter, area, all.bottomRight(), GetControlFont(), Qt::black, text);
    }
    data->setImageData(image);
    QString text;
    if (BuildStatisticsText(text))
        data->setText(text);
    return TRUE;
}

// ---- Context menu ----------------------------------------------------------------------------------

UINT CCalCrvBaseCtrl::GetContextMenuID(const QPoint& pt) const
{
    // Kept for the label command: OnMenuCommand runs later and is given only the command id, not
    // the place where the menu was opened.
    const_cast<CCalCrvBaseCtrl*>(this)->m_contextPoint = pt;
    return ID_CURVE_MENU;
}

bool CCalCrvBaseCtrl::LoadContextMenu(UINT id, QMenu& menu)
{
    if (id != ID_CURVE_MENU)
        return false;
    CurveMenuState state;
    state.canCopy = IsEnabled(TevOcx::OcxCopy) != FALSE;
    state.crossHairShown = m_graph && m_graph->IsCrossHairVisible() == 1;
    state.crossHairLocked = m_graph && m_graph->IsCrossHairLocked() == 1;
    state.legendShown = m_graph && m_graph->IsLegendVisible() == 1;
    FillCurveContextMenu(menu, state);
    return true;
}

void CCalCrvBaseCtrl::OnMenuCommand(UINT id)
{
    switch (id) {
    case ID_CURVE_COPY:
        if (IsEnabled(TevOcx::OcxCopy))
            DoCopy(FALSE);
        break;
    case ID_CURVE_AUTOSCALE:
        // 3 stands for both axes: bit 0 is X and bit 1 is Y, as RadarGraph reads them.
        m_graphMembers.RadarGraph(3);
        if (m_graph)
            m_graph->Replot();
        break;
    case ID_CURVE_CROSSHAIR:
        if (m_graph)
            m_graph->DisplayCrossHair();
        break;
    case ID_CURVE_CROSSHAIR_LOCK:
        if (m_graph)
            m_graph->LockCrossHair(m_graph->IsCrossHairLocked() != 1);
        break;
    case ID_CURVE_CUSTOMIZE:
        m_graphMembers.GraphProperties(QString());
        break;
    case ID_CURVE_LABEL:
        if (m_graph)
            m_graph->AddFloatingLabel(mapToGlobal(m_contextPoint));
        break;
    case ID_CURVE_LEGEND:
        if (m_graph) {
            m_graph->ShowLegend();
            LayOutGraphWindow();
            repaint();
        }
        break;
    default:
        break;
    }
}

// ---- Graph notifications -----------------------------------------------------------------------------

void CCalCrvBaseCtrl::OnGraphEvent(UINT, UINT code)
{
    const GraphEventReaction* reaction = GraphEventReactionOf(code);
    if (!reaction)
        return;
    if (reaction->copy && IsEnabled(TevOcx::OcxCopy))
        DoCopy(FALSE);
    if (reaction->undoText) {
        RefreshLines();
        m_graphMembers.RecordGraphChange(reaction->undoText);
    }
    if (reaction->readLooks) {
        m_standard->ReadAttributes();
        for (const auto& entry : m_references)
            entry.set->ReadAttributes();
    }
    if (reaction->modified)
        SetModified();
    if (reaction->event)
        FireGraphEvent(reaction->event);
}

void CCalCrvBaseCtrl::FireGraphEvent(LONG event)
{
    // Each event with its own signal after the numbered one.
    static const std::pair<LONG, void (CCalCrvBaseCtrl::*)()> eventSignals[] = {
        {EVENT_LIMITS, &CCalCrvBaseCtrl::Limits},
        {EVENT_RADAR, &CCalCrvBaseCtrl::Radar},
        {EVENT_ZOOM, &CCalCrvBaseCtrl::Zoom},
        {EVENT_LINECOLORSCHANGED, &CCalCrvBaseCtrl::LineColorsChanged},
        {EVENT_APPEARANCECHANGED, &CCalCrvBaseCtrl::AppearanceChanged},
        {EVENT_SETTINGSCHANGED, &CCalCrvBaseCtrl::SettingsChanged},
    };
    // The numbered event goes out for every number; one outside the list above has no signal of
    // its own and ends there.
    fire(event);
    for (const auto& [number, signal] : eventSignals)
        if (number == event)
            (this->*signal)();
}

} // namespace CurveView
