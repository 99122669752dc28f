// Axis limits and the limit-flip bits.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/CrossHair.h"

#include <cmath>

using namespace GraphWin;

int CGraphPrv::ApplyLimits(double low, double high, int axis)
{
    // Limits that are not finite would reach the ticks and transforms: refuse them whole.
    if (!std::isfinite(low) || !std::isfinite(high))
        return GRAPH_INVALID_ARG;
    const int a = axis < 0 ? AXIS_X : axis == 1 ? AXIS_RIGHT : AXIS_LEFT;
    double& storedHigh = a == AXIS_X ? m_s.xHigh : m_s.yHigh[a - AXIS_LEFT];
    double& storedLow = a == AXIS_X ? m_s.xLow : m_s.yLow[a - AXIS_LEFT];
    m_s.pointsMustBeTransformed = 1;
    const double span = m_s.minimumSpan[a];
    if (std::fabs(high - low) < span) {
        const bool rising = low < high || (low == high && storedHigh > storedLow);
        low = rising ? high - span : high + span;
        if (std::fabs(high) < kFloatEpsilon)
            high = 0;
        if (std::fabs(low) < kFloatEpsilon)
            low = 0;
    }
    storedHigh = high;
    storedLow = low;
    if (a == AXIS_X)
        CalcXTicValues();
    else
        CalcYTicValues(a - AXIS_LEFT);
    CalcTicMarkPixels();
    if (m_s.stateFlags & GSF_CROSSHAIR) {
        m_crossHairPart.crossHair()->Reposition(); // its values from its pixels under the new limits
        m_s.stateFlags &= ~DWORD(GSF_CROSSHAIR_LOCKED);
    }
    m_markerLine.UpdateMarkerLinePos();
    m_floatingLabels.UpdateAllFloatingLabelPositions();
    return GRAPH_OK;
}

int CGraphPrv::SetXAxisLimits(double low, double high)
{
    return ApplyLimits(low, high, -1);
}

int CGraphPrv::GetXAxisLimits(double* low, double* high) const
{
    if (low)
        *low = m_s.xLow;
    if (high)
        *high = m_s.xHigh;
    return GRAPH_OK;
}

int CGraphPrv::SetYAxisLimits(double low, double high, int axis)
{
    return ApplyLimits(low, high, axis == 1 ? 1 : 0);
}

int CGraphPrv::GetYAxisLimits(double* low, double* high, int axis) const
{
    if (axis != 0 && axis != 1)
        return GRAPH_INVALID_ARG;
    if (low)
        *low = m_s.yLow[axis];
    if (high)
        *high = m_s.yHigh[axis];
    return GRAPH_OK;
}

int CGraphPrv::sg_xrange(double high, double low)
{
    return ApplyLimits(low, high, -1);
}

int CGraphPrv::sg_yrange(double high, double low, int axis)
{
    return ApplyLimits(low, high, axis == 1 ? 1 : 0);
}

int CGraphPrv::SetLimitFlip(DWORD bits)
{
    m_s.style = (m_s.style & ~DWORD(GS_FLIP_MASK)) | (bits & GS_FLIP_MASK);
    return GRAPH_OK;
}

int CGraphPrv::GetLimitFlip(DWORD* bits) const
{
    if (bits)
        *bits = m_s.style;
    return GRAPH_OK;
}
