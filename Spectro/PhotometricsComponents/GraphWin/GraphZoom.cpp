// Zooming with a box dragged over the plot.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/GraphMessages.h"

#include <QPainter>

using namespace GraphWin;

int CGraphZoom::EnableZoom(BOOL enable)
{
    m_graph.state().zoomEnabled = enable ? 1 : 0;
    return GRAPH_OK;
}

// zoomBox[0] and [1] stay at this point as the anchor, while MoveZoomCorner moves [2] and [3].
void CGraphZoom::StartZoom(const QPoint& point)
{
    if (m_graph.HasWindow())
        m_graph.grabMouse();
    m_graph.state().zoomBox[0] = m_graph.state().zoomBox[2] = point.x();
    m_graph.state().zoomBox[1] = m_graph.state().zoomBox[3] = point.y();
    NotBox();
}

void CGraphZoom::MoveZoomCorner(const QPoint& point)
{
    const Rect& p = m_graph.state().plotRect;
    // The first call invalidates the box at its old corner and the last one at its new corner;
    // without the first, parts of the old outline could stay on screen.
    NotBox();
    m_graph.state().zoomBox[2] = std::clamp(point.x(), p.left, p.right);
    m_graph.state().zoomBox[3] = std::clamp(point.y(), p.top, p.bottom);
    NotBox();
}

void CGraphZoom::NotBox()
{
    // The box is drawn inverted over the cached plot at every paint while a zoom is in progress.
    if (!m_graph.HasWindow())
        return;
    const int* b = m_graph.state().zoomBox;
    // The corners are sorted because the drag may go in any direction, and the extra pixel on each
    // side covers the outline.
    m_graph.update(QRect(QPoint(std::min(b[0], b[2]), std::min(b[1], b[3])),
                         QPoint(std::max(b[0], b[2]), std::max(b[1], b[3])))
                       .adjusted(-1, -1, 1, 1));
}

void CGraphZoom::PaintZoomBox(QPainter& painter) const
{
    const int* b = m_graph.state().zoomBox;
    const QPoint outline[] = {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}, {b[0], b[1]}};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Inverting what lies below keeps the outline visible on light and dark plots alike, whatever
    // the pen's colour.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::white, 0));
    painter.drawPolyline(outline, 5);
    painter.restore();
}

void CGraphZoom::DropZoom()
{
    if (m_graph.HasWindow())
        m_graph.releaseMouse();
    NotBox();
}

void CGraphZoom::EndZoom()
{
    DropZoom();
    const int* b = m_graph.state().zoomBox;
    const int lx = std::min(b[0], b[2]), rx = std::max(b[0], b[2]);
    const int ty = std::min(b[1], b[3]), by = std::max(b[1], b[3]);
    const int w = rx - lx, h = by - ty;
    // The divisions below need w and h above zero.
    if (w == 0 || h == 0)
        return;
    const Rect& p = m_graph.state().plotRect;
    // A box is ignored only when both sides are this small. In a 600 by 400 plot, 30 by 20 gives
    // 20 and 20 and is dropped, while 30 by 21 gives 400 / 21 = 19 and zooms.
    if (p.height() / h >= 20 && p.width() / w >= 20)
        return;
    // The transforms give flipped values for a flipped axis, so it stays flipped.
    const double top = m_graph.PixelToDataY(ty, 0), bottom = m_graph.PixelToDataY(by, 0);
    double rightTop = 0, rightBottom = 0;
    if (m_graph.state().rightAxisDisplayed) {
        rightTop = m_graph.PixelToDataY(ty, 1);
        rightBottom = m_graph.PixelToDataY(by, 1);
    }
    // All edges are converted before the first range is set, so they all refer to the limits the
    // box was drawn against.
    const double right = m_graph.PixelToDataX(rx), left = m_graph.PixelToDataX(lx);
    m_graph.sg_yrange(top, bottom, 0);
    if (m_graph.state().rightAxisDisplayed)
        m_graph.sg_yrange(rightTop, rightBottom, 1);
    m_graph.sg_xrange(right, left);
    m_graph.Replot();
    m_graph.SendGraphEvent(GE_ZOOMED);
}
