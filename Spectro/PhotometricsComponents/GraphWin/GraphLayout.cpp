// Dividing the graph's area into the graph rectangle and the plot rectangle.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/CrossHair.h"

#include "Platform/Base/CNumeric.h"

using namespace GraphWin;

void CGraphPrv::LayOut(const TextMetrics& m, bool rightAxis)
{
    const Rect& g = m_s.graphRect;
    const int lh = m.lineHeight();
    Rect& p = m_s.plotRect;
    p.left = g.left + m.widestLabel + m.titleWidth() + 3;
    p.right = rightAxis ? g.right - m.widestLabel - m.titleWidth() - 3 : g.right - m.widestLabel / 2;
    p.top = g.top + 3 * lh / 2;
    p.bottom = g.bottom - 5 * lh / 2 - 1;
    m_legendPart.MakeRoomForLegend();
}

int CGraphPrv::SizeGraph(const QPaintDevice* device, int x, int y, int cx, int cy, BOOL rightAxis)
{
    m_s.graphRect = {x, y, x + cx, y + cy};
    LayOut(labelMetrics(device), rightAxis != 0);
    m_s.innerPlotRect = {m_s.plotRect.left + 1, m_s.plotRect.top + 1, m_s.plotRect.right,
                         m_s.plotRect.bottom};
    CalcTicMarkPixels();
    m_s.pointsMustBeTransformed = 1;
    if (m_s.xFormat != m_s.savedXFormat || m_s.yFormat != m_s.savedYFormat) {
        m_s.savedXFormat = m_s.xFormat;
        m_s.savedYFormat = m_s.yFormat;
    }
    return 1;
}

int CGraphPrv::ReSizeGraph(const Rect& rect)
{
    if (m_s.style & GS_NO_WINDOW)
        return 0;
    const TextMetrics m = labelMetrics(this);
    const int v = m.numericCharWidth + m.tmOverhang;
    setGeometry(rect.left, rect.top, rect.width(), rect.height());
    m_s.graphRect = {0, 0, width(), height()};
    LayOut(m, HaveRightAxis() != 0);
    const Rect& g = m_s.graphRect;
    Rect& p = m_s.plotRect;
    const int lh = m.lineHeight();
    // Too small for titles and labels: the plot takes the whole graph in that direction.
    if (p.bottom - p.top < 3 * lh) {
        p.top = g.top;
        p.bottom = g.bottom - 1;
    }
    if (p.right - p.left < 3 * v) {
        p.left = g.left;
        p.right = g.right - 1;
    }
    m_s.innerPlotRect = {p.left + 1, p.top + 1, p.right, p.bottom};
    CalcTicMarkPixels();
    m_s.pointsMustBeTransformed = 1;
    m_floatingLabels.UpdateAllFloatingLabelPositions();
    m_markerLine.UpdateMarkerLinePos();
    m_crossHairPart.crossHair()->Reposition();
    if (m_s.stateFlags & GSF_LIMIT_EDIT)
        setFocus();
    return 1;
}

int CGraphPrv::GetMinimumGraphSize(const QPaintDevice* device, int* cx, int* cy) const
{
    const TextMetrics m = labelMetrics(device);
    const int lh = m.lineHeight();
    const int margin = m.trueType ? m.widestLabel + lh : m.tmOverhang + m.widestLabel + m.tmMaxCharWidth;
    const int right = m_s.rightAxisDisplayed ? margin : m.widestLabel / 2;
    *cx = right + 3 * m.numericCharWidth + margin;
    *cy = 3 * lh + ((5 * lh) / 2 + 1) + (3 * lh) / 2;
    return 1;
}

int CGraphPrv::GetAveWidthOfNumericChar(const QPaintDevice* device) const
{
    return labelMetrics(device).numericCharWidth;
}

QString CGraphPrv::GetMaxLenString() const
{
    return QString::fromUtf8(Platform::cFormat(m_s.fallbackFormat.toUtf8().constData(), -10000.0));
}

int CGraphPrv::GetGraphClientRect(Rect* rect) const
{
    *rect = m_s.graphRect;
    return 1;
}

int CGraphPrv::GetGraphScreenRect(Rect* rect) const
{
    const QPoint origin = (m_s.style & GS_NO_WINDOW) ? QPoint() : mapToGlobal(QPoint(0, 0));
    *rect = {m_s.graphRect.left + origin.x(), m_s.graphRect.top + origin.y(),
             m_s.graphRect.right + origin.x(), m_s.graphRect.bottom + origin.y()};
    return 1;
}

int CGraphPrv::GetPlotRect(Rect& rect) const
{
    rect = m_s.plotRect;
    return 1;
}

int CGraphPrv::GetScrollRect(Rect& rect) const
{
    rect = m_s.innerPlotRect;
    return 1;
}
