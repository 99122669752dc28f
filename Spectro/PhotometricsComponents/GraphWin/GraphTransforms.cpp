// Ticks of the three axes and the transforms between data values and pixels.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

using namespace GraphWin;

// Sets one tick style for all three axes, then recomputes values and pixels. Style 0 also resets
// the interval count to kFixedIntervals.
int CGraphPrv::SetTicMarkType(int style, int minorMode, const QPaintDevice* device)
{
    for (auto& axis : m_s.ticks) {
        axis.style = style;
        if (style == 0)
            axis.count = kFixedIntervals;
    }
    // For a style other than 0 these calls already compute pixels, still with the former minor
    // mode and resolution; the final CalcTicMarkPixels replaces those results, so it has to stay
    // last.
    CalcXTicValues();
    CalcYTicValues(0);
    CalcYTicValues(1);
    m_s.minorTicks = minorMode;
    if (minorMode == 1) {
        // Minor ticks depend on the resolution of the device drawn on; without a device the
        // graph's own widget supplies it.
        const QPaintDevice* d = device ? device : this;
        m_s.dpiX = d->logicalDpiX();
        m_s.dpiY = d->logicalDpiY();
    } else {
        m_s.dpiX = m_s.dpiY = 0;
    }
    CalcTicMarkPixels();
    return 1;
}

int CGraphPrv::GetTicMarkType(int* style, int* minorMode) const
{
    *style = m_s.ticks[AXIS_X].style;
    *minorMode = m_s.minorTicks;
    return 1;
}

void CGraphPrv::CalcXTicValues()
{
    // With style 0 the pixels are left as they were, so a caller that needs them current has to
    // run CalcTicMarkPixels itself.
    CalcTicValues(m_s.ticks[AXIS_X], m_s.xHigh, m_s.xLow);
    if (m_s.ticks[AXIS_X].style)
        CalcTicMarkPixels();
}

void CGraphPrv::CalcYTicValues(int axis)
{
    const int a = axis ? 1 : 0;
    CalcTicValues(m_s.ticks[AXIS_LEFT + a], m_s.yHigh[a], m_s.yLow[a]);
    if (m_s.ticks[AXIS_LEFT + a].style)
        CalcTicMarkPixels();
}

void CGraphPrv::CalcTicMarkPixels()
{
    const Rect& p = m_s.plotRect;
    CalcXTicPixels(m_s.ticks[AXIS_X], p, m_s.xHigh, m_s.xLow, m_s.minorTicks, m_s.dpiX);
    CalcYTicPixels(m_s.ticks[AXIS_LEFT], p, m_s.yHigh[0], m_s.yLow[0], m_s.minorTicks, m_s.dpiY);
    AxisTicks& right = m_s.ticks[AXIS_RIGHT];
    if (m_s.rightAxisDisplayed) {
        CalcYTicPixels(right, p, m_s.yHigh[1], m_s.yLow[1], m_s.minorTicks, m_s.dpiY);
        return;
    }
    // A hidden right axis takes over the left one's tick positions, so both sides of the frame
    // carry the same marks. The right axis keeps its own tick values, which are not copied.
    const AxisTicks& left = m_s.ticks[AXIS_LEFT];
    right.count = left.count;
    std::copy(std::begin(left.pixels), std::end(left.pixels), std::begin(right.pixels));
    right.majorSpacing = left.majorSpacing;
    if (m_s.minorTicks) {
        right.minorCount = left.minorCount;
        std::copy(std::begin(left.minorOffsets), std::end(left.minorOffsets), std::begin(right.minorOffsets));
    }
}

void CGraphPrv::PlotTics(DrawSink& sink, const TextMetrics& metrics) const
{
    GraphWin::PlotTics(sink, m_s.plotRect, m_s.ticks[AXIS_X], m_s.ticks[AXIS_LEFT], m_s.ticks[AXIS_RIGHT],
                       m_s.minorTicks, metrics.tmHeight);
}

Xform CGraphPrv::HorzXform()
{
    // Equal limits would leave no range to scale by, so they are widened in the stored state
    // itself. That is why this is not const, and why the tick values must follow.
    if (WidenEqualLimits(m_s.xHigh, m_s.xLow))
        CalcXTicValues();
    return GraphWin::HorzXform(m_s.plotRect, m_s.xHigh, m_s.xLow);
}

Xform CGraphPrv::VertXform(int axis)
{
    const int a = axis ? 1 : 0;
    if (WidenEqualLimits(m_s.yHigh[a], m_s.yLow[a]))
        CalcYTicValues(a);
    return GraphWin::VertXform(m_s.plotRect, m_s.yHigh[a], m_s.yLow[a]);
}

int CGraphPrv::DataToPixelX(double x)
{
    const Xform t = HorzXform();
    return ClampPixel(t.scale * x + t.offset);
}

int CGraphPrv::DataToPixelY(double y, int axis)
{
    const Xform t = VertXform(axis);
    // Pixels grow downwards while values grow upwards, hence the subtraction: with scale 100 and
    // offset 300, the value 1 lands on pixel 200.
    return ClampPixel(t.offset - t.scale * y);
}

double CGraphPrv::PixelToDataX(int px)
{
    // The transform is kept so that PixelToDataXRpt can convert further pixels without computing
    // it again.
    m_s.xXform = HorzXform();
    return PixelToDataXRpt(px);
}

double CGraphPrv::PixelToDataY(int py, int axis)
{
    const int a = axis ? 1 : 0;
    m_s.yXform[a] = VertXform(a);
    return PixelToDataYRpt(py, a);
}

// Uses the transform stored by the last PixelToDataX, so that has to run first, and again after
// the limits or the plot rectangle change.
double CGraphPrv::PixelToDataXRpt(int px) const
{
    const AxisTicks& t = m_s.ticks[AXIS_X];
    // A pixel exactly on a tick answers the tick's own value, not the nearby one that the rounded
    // pixel would give. Tick pixels rise from the first, so the search stops once the next tick
    // lies beyond px.
    if (t.count > 0 && px >= t.pixels[0]) {
        for (int i = 0; i < std::min(t.count, kMaxTicks); ++i) {
            if (px == t.pixels[i])
                return t.values[i];
            if (i + 1 < kMaxTicks && px < t.pixels[i + 1])
                break;
        }
    }
    return (px - m_s.xXform.offset) / m_s.xXform.scale;
}

double CGraphPrv::PixelToDataYRpt(int py, int axis) const
{
    const int a = axis ? 1 : 0;
    const AxisTicks& t = m_s.ticks[AXIS_LEFT + a];
    // The same search with the comparisons turned round, since the first tick is the lowest on
    // screen and has the largest pixel.
    if (t.count > 0 && py <= t.pixels[0]) {
        for (int i = 0; i < std::min(t.count, kMaxTicks); ++i) {
            if (py == t.pixels[i])
                return t.values[i];
            if (i + 1 < kMaxTicks && py > t.pixels[i + 1])
                break;
        }
    }
    // Inverse of DataToPixelY: with offset 300 and scale 100, pixel 200 gives back 1.
    return (m_s.yXform[a].offset - py) / m_s.yXform[a].scale;
}
