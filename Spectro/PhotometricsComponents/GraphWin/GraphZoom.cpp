// Zooming with a box dragged over the plot.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/GraphMessages.h"

#include <QPainter>

using namespace GraphWin;

int CGraphPrv::EnableZoom(BOOL enable)
{
    m_s.zoomEnabled = enable ? 1 : 0;
    return GRAPH_OK;
}

void CGraphPrv::StartZoom(const QPoint& point)
{
    if (HasWindow())
        grabMouse();
    m_s.zoomBox[0] = m_s.zoomBox[2] = point.x();
    m_s.zoomBox[1] = m_s.zoomBox[3] = point.y();
    NotBox();
}

void CGraphPrv::MoveZoomCorner(const QPoint& point)
{
    const Rect& p = m_s.plotRect;
    NotBox();
    m_s.zoomBox[2] = std::clamp(point.x(), p.left, p.right);
    m_s.zoomBox[3] = std::clamp(point.y(), p.top, p.bottom);
    NotBox();
}

void CGraphPrv::NotBox()
{
    // The box is drawn inverted over the cached plot at every paint while a zoom is in progress.
    if (!HasWindow())
        return;
    const int* b = m_s.zoomBox;
    update(QRect(QPoint(std::min(b[0], b[2]), std::min(b[1], b[3])),
                 QPoint(std::max(b[0], b[2]), std::max(b[1], b[3])))
               .adjusted(-1, -1, 1, 1));
}

void CGraphPrv::PaintZoomBox(QPainter& painter) const
{
    const int* b = m_s.zoomBox;
    const QPoint outline[] = {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}, {b[0], b[1]}};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::white, 0));
    painter.drawPolyline(outline, 5);
    painter.restore();
}

void CGraphPrv::DropZoom()
{
    if (HasWindow())
        releaseMouse();
    NotBox();
}

void CGraphPrv::EndZoom()
{
    DropZoom();
    const int* b = m_s.zoomBox;
    const int lx = std::min(b[0], b[2]), rx = std::max(b[0], b[2]);
    const int ty = std::min(b[1], b[3]), by = std::max(b[1], b[3]);
    const int w = rx - lx, h = by - ty;
    if (w == 0 || h == 0)
        return;
    const Rect& p = m_s.plotRect;
    if (p.height() / h >= 20 && p.width() / w >= 20)
        return;
    // The transforms give flipped values for a flipped axis, so it stays flipped.
    const double top = PixelToDataY(ty, 0), bottom = PixelToDataY(by, 0);
    double rightTop = 0, rightBottom = 0;
    if (m_s.rightAxisDisplayed) {
        rightTop = PixelToDataY(ty, 1);
        rightBottom = PixelToDataY(by, 1);
    }
    const double right = PixelToDataX(rx), left = PixelToDataX(lx);
    sg_yrange(top, bottom, 0);
    if (m_s.rightAxisDisplayed)
        sg_yrange(rightTop, rightBottom, 1);
    sg_xrange(right, left);
    Replot();
    SendGraphEvent(GE_ZOOMED);
}
