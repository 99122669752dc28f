// The marker line: adding, placing, snapping to the series, dragging and its value window.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorRef.h"
#include "Spectro/PhotometricsComponents/GraphWin/MarkerLine.h"
#include "Spectro/PhotometricsComponents/GraphWin/NumberFormat.h"

#include "Platform/Base/CNumeric.h"

#include <QLabel>
#include <QPainter>

#include <cmath>

using namespace GraphWin;

CGraphMarkerLine::CGraphMarkerLine(CGraphPrv& graph) : m_graph(graph) {}

void CGraphMarkerLine::destroyMarker()
{
    m_marker.reset();
}

CGraphMarkerLine::~CGraphMarkerLine() = default;

namespace {

constexpr int kHoldDistance = 5;
constexpr int kValueWindowId = 15000;

// The series' X extent as the marker snaps to it; false when it cannot (fewer than two points,
// or the first two equal).
struct Grid {
    const float* x = nullptr;
    int count = 0;
    float minimum = 0, maximum = 0, step = 0;
    bool rising = true;
};

bool gridOf(const CPlotData* series, Grid* g)
{
    if (!series || series->m_nNumPoints < 2)
        return false;
    const float* x = series->x();
    const int last = series->m_nNumPoints - 1;
    g->x = x;
    g->count = series->m_nNumPoints;
    g->rising = x[0] < x[last];
    g->maximum = g->rising ? x[last] : x[0];
    g->minimum = g->rising ? x[0] : x[last];
    g->step = g->rising ? x[1] - x[0] : x[0] - x[1];
    return std::isfinite(g->step) && g->step > 0;
}

} // namespace

bool CGraphMarkerLine::MarkerSeriesUsable(const QString& name) const
{
    Grid g;
    return gridOf(m_graph.FindPlotData(name), &g);
}

double CGraphMarkerLine::FindNearestPoint(double x) const
{
    // The series is looked up at each use: its points may have been replaced since.
    Grid g;
    if (!m_marker || !gridOf(m_graph.FindPlotData(m_marker->seriesName), &g))
        return x;
    const double d = 0.4 * g.step;
    if (x > g.maximum - d)
        return g.maximum;
    if (x < g.minimum + d)
        return g.minimum;
    const double i = g.rising ? std::trunc((x - g.minimum + 0.5 * g.step) / g.step)
                              : std::trunc((g.maximum - x + 0.5 * g.step) / g.step);
    return g.x[std::clamp(int(i), 0, g.count - 1)];
}

int CGraphMarkerLine::MarkerPixel(double value)
{
    return m_marker->vertical() ? m_graph.DataToPixelX(value) : m_graph.DataToPixelY(value, m_marker->axis);
}

int CGraphMarkerLine::AddMarkerLine(QObject* owner, long style, const QString& series, double* first,
                                    double* second, BOOL notify)
{
    if (m_graph.state().style & GS_NO_DATA)
        return GRAPH_NOT_IN_STYLE;
    if (m_marker)
        return GRAPH_MARKER_EXISTS;
    if (!(style & (ML_SINGLE | ML_PAIR)) || !first || ((style & ML_PAIR) && !second))
        return GRAPH_INVALID_ARG;
    auto marker = std::make_unique<CMarkerLine>();
    marker->owner = owner;
    marker->style = style;
    marker->notify = notify ? 1 : 0;
    if (!(style & ML_HORIZONTAL)) {
        marker->axis = 2;
        if (!m_graph.FindPlotData(series))
            return GRAPH_NO_SERIES;
        // Snapping needs a step: two points at least, and different X values.
        if (!MarkerSeriesUsable(series))
            return GRAPH_INVALID_ARG;
        marker->seriesName = series;
    } else {
        marker->axis = (style & ML_RIGHT_AXIS) ? 1 : 0;
    }
    m_marker = std::move(marker);
    if (m_marker->pair() && *first > *second)
        std::swap(*first, *second);
    const auto place = [&](double* target, double& value, int& pixel) {
        if (m_marker->vertical())
            *target = FindNearestPoint(*target);
        value = *target;
        pixel = MarkerPixel(value);
    };
    m_marker->firstTarget = first;
    place(first, m_marker->firstValue, m_marker->firstPixel);
    if (m_marker->pair()) {
        m_marker->secondTarget = second;
        place(second, m_marker->secondValue, m_marker->secondPixel);
        m_marker->coincide = m_marker->firstPixel == m_marker->secondPixel;
    }
    m_graph.update();
    return GRAPH_OK;
}

int CGraphMarkerLine::SetMarkerLinePos(long which, double* value)
{
    if (!m_marker)
        return GRAPH_NO_MARKER;
    if (!value || (which != 1 && which != 2) || (which == 2 && !m_marker->pair()))
        return GRAPH_INVALID_ARG;
    const double v = m_marker->vertical() ? FindNearestPoint(*value) : double(float(*value));
    const int pixel = MarkerPixel(v);
    int& mine = which == 1 ? m_marker->firstPixel : m_marker->secondPixel;
    const int other = which == 1 ? m_marker->secondPixel : m_marker->firstPixel;
    if (pixel != mine) {
        mine = pixel;
        m_marker->coincide = m_marker->pair() && pixel == other;
        m_graph.update();
    }
    (which == 1 ? m_marker->firstValue : m_marker->secondValue) = v;
    *value = v;
    return GRAPH_OK;
}

int CGraphMarkerLine::GetMarkerLinePos(double& first, double& second) const
{
    if (!m_marker)
        return GRAPH_NO_MARKER;
    if (m_marker->firstTarget)
        first = *m_marker->firstTarget;
    if (m_marker->pair() && m_marker->secondTarget)
        second = *m_marker->secondTarget;
    return GRAPH_OK;
}

int CGraphMarkerLine::GetMarkerLineStyle(long& style, QString& series) const
{
    if (!m_marker)
        return GRAPH_NO_MARKER;
    style = m_marker->style;
    series = m_marker->seriesName;
    return GRAPH_OK;
}

int CGraphMarkerLine::RemoveMarkerLine()
{
    if (!m_marker)
        return GRAPH_NO_MARKER;
    delete m_markerValue.data();
    m_marker.reset();
    m_graph.state().stateFlags &= ~DWORD(GSF_MARKER_HELD);
    m_graph.update();
    return GRAPH_OK;
}

BOOL CGraphMarkerLine::IsMarkerLineEnabled() const
{
    return m_marker ? TRUE : FALSE;
}

int CGraphMarkerLine::UpdateMarkerLinePos()
{
    if (!m_marker)
        return GRAPH_OK;
    m_marker->firstPixel = MarkerPixel(m_marker->firstValue);
    if (m_marker->pair()) {
        m_marker->secondPixel = MarkerPixel(m_marker->secondValue);
        m_marker->coincide = m_marker->firstPixel == m_marker->secondPixel;
    }
    m_graph.update();
    return GRAPH_OK;
}

void CGraphMarkerLine::PaintMarkerLine(QPainter& painter) const
{
    if (!m_marker)
        return;
    const Rect& p = m_graph.state().plotRect;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::white, 0));
    const auto line = [&](int pixel) {
        if (m_marker->vertical() && pixel >= p.left && pixel <= p.right)
            painter.drawLine(pixel, p.top + 1, pixel, p.bottom);
        else if (!m_marker->vertical() && pixel >= p.top && pixel <= p.bottom)
            painter.drawLine(p.left + 1, pixel, p.right, pixel);
    };
    line(m_marker->firstPixel);
    if (m_marker->pair() && !m_marker->coincide)
        line(m_marker->secondPixel);
    painter.restore();
}

void CGraphMarkerLine::MoveMarkerLine(UINT keyFlags, const QPoint& point)
{
    const bool leftDown = keyFlags & 1; // MK_LBUTTON
    const Rect& in = m_graph.state().innerPlotRect;
    if (point.x() < in.left || point.x() >= in.right || point.y() < in.top || point.y() >= in.bottom) {
        m_graph.state().stateFlags &= ~DWORD(GSF_MARKER_HELD);
        if (m_markerGrab) {
            m_graph.releaseMouse();
            m_markerGrab = false;
        }
        return;
    }
    if (!m_marker)
        return;
    CMarkerLine& m = *m_marker;
    int p = m.vertical() ? point.x() : point.y();
    const Qt::CursorShape sizing = m.vertical() ? Qt::SizeHorCursor : Qt::SizeVerCursor;
    if (!(m_graph.state().stateFlags & GSF_MARKER_HELD)) {
        if (std::abs(p - m.firstPixel) <= kHoldDistance) {
            m.firstGrabbed = 1, m.secondGrabbed = 0;
            m_graph.state().stateFlags |= GSF_MARKER_HELD;
        }
        if (m.pair() && std::abs(p - m.secondPixel) <= kHoldDistance) {
            m.firstGrabbed = 0, m.secondGrabbed = 1;
            m_graph.state().stateFlags |= GSF_MARKER_HELD;
        }
        if (m_graph.state().stateFlags & GSF_MARKER_HELD)
            m_graph.setCursor(sizing);
    }
    if (!(m_graph.state().stateFlags & GSF_MARKER_HELD))
        return;
    if (!leftDown) {
        if (m_markerGrab) {
            m_graph.releaseMouse();
            m_markerGrab = false;
        }
        if (std::abs(p - m.firstPixel) <= kHoldDistance) {
            m_graph.setCursor(sizing);
        } else if (!(m.pair() && std::abs(p - m.secondPixel) <= kHoldDistance)) {
            m_graph.state().stateFlags &= ~DWORD(GSF_MARKER_HELD);
            m.firstGrabbed = m.secondGrabbed = 0;
        }
        return;
    }
    // A drag: the mouse stays with the graph inside the plot.
    if (!m_markerGrab) {
        m_graph.grabMouse();
        m_markerGrab = true;
    }
    double value = 0;
    if (m.vertical()) {
        value = FindNearestPoint(m_graph.PixelToDataX(p));
        p = m_graph.DataToPixelX(value); // from point to point
    } else {
        value = m_graph.PixelToDataY(p, m.axis);
    }
    const bool first = m.firstGrabbed != 0;
    int& pixel = first ? m.firstPixel : m.secondPixel;
    const bool moved = pixel != p;
    pixel = p;
    (first ? m.firstValue : m.secondValue) = value;
    if (double* target = first ? m.firstTarget : m.secondTarget)
        *target = value;
    DisplayMLValue(m.vertical() ? 2 : m.axis, p, value);
    if (moved && m.notify)
        Q_EMIT m_graph.markerLineMoved(first ? 1 : 2);
    if (m.pair() && m.firstPixel > m.secondPixel) {
        // The first line is always the one with the smaller pixel: the two swap roles.
        std::swap(m.firstPixel, m.secondPixel);
        std::swap(m.firstValue, m.secondValue);
        std::swap(m.firstGrabbed, m.secondGrabbed);
    }
    m.coincide = m.pair() && m.firstPixel == m.secondPixel;
    m_graph.update();
}

void CGraphMarkerLine::DisplayMLValue(int kind, int pixel, double value)
{
    QString text = QString::fromUtf8(Platform::cFormat("%8.3f", value));
    CIntlString().Convert(text);
    const TextMetrics m = m_graph.labelMetrics(&m_graph);
    const int cw = m.tmAveCharWidth, lh = m.lineHeight();
    const Rect& p = m_graph.state().plotRect;
    QRect r;
    if (kind == 2)
        r = QRect(pixel - 5 * cw, p.bottom + lh / 2 + 1, 10 * cw, lh);
    else if (kind == 0)
        r = QRect(2 * cw - 2, pixel - lh / 2, p.left - 2 * cw + 1, lh);
    else
        r = QRect(p.right + 2, pixel - lh / 2, p.left - 2 * cw + 1, lh);
    if (!m_markerValue) {
        auto* label = new QLabel(&m_graph);
        label->setObjectName(QString::number(kValueWindowId));
        label->setFont(m_graph.labelFont());
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Base));
        palette.setColor(QPalette::WindowText, ToQColor(m_graph.state().labelColor));
        label->setPalette(palette);
        m_markerValue = label;
        label->setGeometry(r);
        label->show();
    }
    m_markerValue->move(r.topLeft());
    m_markerValue->setText(text);
}

void CGraphMarkerLine::EndDisplayingMLValue()
{
    if (!m_marker || !m_markerValue)
        return;
    delete m_markerValue.data();
    if (m_markerGrab) {
        m_graph.releaseMouse();
        m_markerGrab = false;
    }
    if (m_marker->firstTarget)
        *m_marker->firstTarget = m_marker->firstValue;
    if (m_marker->pair() && m_marker->secondTarget)
        *m_marker->secondTarget = m_marker->secondValue;
    Q_EMIT m_graph.markerLineMoved(1);
    if (m_marker && m_marker->pair())
        Q_EMIT m_graph.markerLineMoved(2);
}

void CGraphMarkerLine::MarkerSeriesRemoved(const QString& name)
{
    if (m_marker && m_marker->vertical() && (name.isNull() || name == m_marker->seriesName))
        RemoveMarkerLine();
}
