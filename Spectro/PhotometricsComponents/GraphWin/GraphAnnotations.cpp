// Markers at the points of a series and markers stamped on the window.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorRef.h"
#include "Spectro/PhotometricsComponents/GraphWin/Markers.h"

#include <QPainter>

using namespace GraphWin;

// Copies the graph's label font and clears its escapement, so annotation text metrics come from
// unrotated text even when the label font itself is turned. With a device the font is resolved for
// that device; without one it is returned as built.
QFont CGraphAnnotations::AnnotationFont(const PlotDevice& device) const
{
    LogFont lf = m_graph.state().labelLogFont;
    lf.lfEscapement = 0;
    const QFont font = FontFromLogFont(lf, m_graph.state().labelPointSize);
    return device.device ? QFont(font, device.device) : font;
}

// Draws straight into the caller's painter and leaves its pen and brush as they were. Pixel
// positions are worked out anew on each call, so these markers follow the current scaling, unlike
// the overlays below.
void CGraphAnnotations::AnnotatePlotData(QPainter& painter, const PlotDevice& device, const CPlotData& series)
{
    const QColor color = device.color ? ToQColor(series.m_crColor) : QColor(Qt::black);
    painter.save();
    // Width 0 gives a cosmetic pen, one pixel wide whatever the painter's transform.
    painter.setPen(QPen(color, 0));
    painter.setBrush(color);
    const QFontMetrics fm(AnnotationFont(device), device.device);
    for (int i = 0; i < series.m_nNumPoints; ++i)
        DrawMarker(painter, m_graph.DataToPixelX(series.x()[i]),
                   m_graph.DataToPixelY(series.y()[i], series.m_nAxis), series.m_nPointStyle, fm);
    painter.restore();
}

// The data point becomes a pixel here, once, and the overlay keeps only that pixel. A later change
// of scale therefore does not move the mark. A point outside the plot is still accepted, and the
// clip hides it.
int CGraphAnnotations::AnnotatePoint(double x, double y, int axis, DWORD color, int style)
{
    const int px = m_graph.DataToPixelX(x), py = m_graph.DataToPixelY(y, axis);
    const Rect p = m_graph.state().plotRect;
    const int width = m_graph.state().lineWidth;
    const QFont font = AnnotationFont(PlotDevice::of(&m_graph));
    m_graph.AddOverlay(
        [=](QPainter& painter) {
            // The colour is settled when the overlay is drawn, because only then is the painter's
            // device known.
            const QColor c = IsColorDevice(painter.device()) ? ToQColor(color) : QColor(Qt::black);
            painter.setClipRect(QRect(p.left, p.top, p.width() + 1, p.height() + 1));
            painter.setPen(QPen(c, width <= 1 ? 0 : width));
            painter.setBrush(c);
            DrawMarker(painter, px, py, style, QFontMetrics(font, painter.device()));
        },
        false, true);
    return GRAPH_OK;
}

// Marks points 0, step, 2 * step and so on: 10 points with a step of 4 give marks at 0, 4 and 8.
int CGraphAnnotations::AnnotateLine(const QString& name, int style, int step)
{
    // A step below 1 would never leave the series.
    if (step < 1)
        return GRAPH_INVALID_ARG;
    // Pixels and colour are copied out under the lock, since the overlay runs later without it and
    // must not hold the series pointer.
    std::vector<QPoint> at;
    COLORREF color = 0;
    {
        const std::lock_guard lock(m_graph.seriesLock());
        const CPlotData* series = m_graph.FindPlotData(name);
        // An empty series gets the same answer as an unknown name, and no overlay is added.
        if (!series || series->m_nNumPoints < 1)
            return GRAPH_NO_SERIES;
        color = series->m_crColor;
        for (int i = 0; i < series->m_nNumPoints; i += step)
            at.emplace_back(m_graph.DataToPixelX(series->x()[i]),
                            m_graph.DataToPixelY(series->y()[i], series->m_nAxis));
    }
    const Rect p = m_graph.state().plotRect;
    const QFont font = AnnotationFont(PlotDevice::of(&m_graph));
    m_graph.AddOverlay(
        [=](QPainter& painter) {
            const QColor c = IsColorDevice(painter.device()) ? ToQColor(color) : QColor(Qt::black);
            painter.setClipRect(QRect(p.left, p.top, p.width() + 1, p.height() + 1));
            painter.setBrush(c);
            painter.setPen(QPen(c, 0));
            const QFontMetrics fm(font, painter.device());
            for (const QPoint& q : at)
                DrawMarker(painter, q.x(), q.y(), style, fm);
        },
        false, true);
    return GRAPH_OK;
}
