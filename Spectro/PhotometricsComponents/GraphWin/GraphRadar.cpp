// Automatic scaling: limits from the extent of the data with a margin.
#include "Spectro/PhotometricsComponents/GraphWin/GraphRadar.h"

#include "Common/TevUtil/WaitCursor.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include <QApplication>

#include <cmath>

using namespace GraphWin;

namespace {

// Turns the finite extent of the plotted series into axis limits. GetRadarValues stores one
// series' extent in that series; Radar refreshes the extents of the series that have points,
// merges them per axis in an Extent, widens the result by marginOf and hands it to sg_xrange and
// sg_yrange. RadarPlotData works from the extent stored earlier, so GetRadarValues must have run
// on that series first. The setters only store values in the graph's shared state: no limits move
// until a scaling method is called.
struct Extent {
    // Starts inverted, so the first add replaces both ends; the start values lie beyond any finite
    // float, and floats are what the extents hold.
    double lo = 1.7976931348623158e307, hi = -1.7976931348623158e307;
    bool any = false;
    // Takes the pair in either order, because the extent of a flipped axis arrives with its larger
    // value first.
    void add(double a, double b)
    {
        lo = std::min(lo, std::min(a, b));
        hi = std::max(hi, std::max(a, b));
        any = true;
    }
};

// Margin for each end, not for both together: a range of 200 at 5 percent gives 10, so the axis
// spans 220. A range below the minimum span gets half that span instead, so a flat line at 3 with
// a span of 1 ends up between 2.5 and 3.5.
double marginOf(double range, float span, double percent)
{
    return range < span ? span * 0.5 : range * percent * 0.01;
}

} // namespace

void CGraphAutoScale::GetRadarValues(CPlotData& series) const
{
    const GraphState& state = m_graph.state();
    // Only finite points count: one infinite value would make every limit infinite.
    float xmin = 3.4028235e38f, xmax = -3.4028235e38f, ymin = 3.4028235e38f, ymax = -3.4028235e38f;
    bool any = false;
    for (int i = 0; i < series.m_nNumPoints; ++i) {
        // The series keeps values beyond the float range (infinities) as its two stand-ins.
        const float x = series.x()[i], y = series.y()[i];
        if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) >= kSeriesLargeX ||
            std::fabs(y) >= kSeriesLargeY)
            continue;
        xmin = std::min(xmin, x), xmax = std::max(xmax, x);
        ymin = std::min(ymin, y), ymax = std::max(ymax, y);
        any = true;
    }
    // Written even when no point counted, so an extent left from earlier data is marked unusable;
    // the four stored values themselves stay as they were.
    series.m_bRadarValid = any;
    if (!any)
        return;
    // A single X value has no width, so the extent reaches from it to zero: points all at 5 give 0
    // to 5.
    if (xmin == xmax)
        xmin = 0;
    const int a = series.m_nAxis ? 1 : 0;
    const bool xFlipped = state.xLow >= state.xHigh, yFlipped = state.yLow[a] >= state.yHigh[a];
    series.m_fRadarExtents[0] = xFlipped ? xmax : xmin;
    series.m_fRadarExtents[1] = xFlipped ? xmin : xmax;
    series.m_fRadarExtents[2] = yFlipped ? ymax : ymin;
    series.m_fRadarExtents[3] = yFlipped ? ymin : ymax;
}

int CGraphAutoScale::Radar()
{
    GraphState& state = m_graph.state();
    return Radar(state.radarType);
}

int CGraphAutoScale::Radar(WORD axes)
{
    GraphState& state = m_graph.state();
    const TevUtil::CWaitCursor wait(m_graph.HasWindow());
    Extent x, y[2];
    if (!(state.style & GS_NO_DATA)) {
        const std::lock_guard lock(m_graph.seriesLock());
        for (auto& [name, series] : m_graph.series()) {
            if (series->m_nNumPoints < 1)
                continue;
            GetRadarValues(*series);
            if (!series->m_bRadarValid)
                continue;
            const float* e = series->m_fRadarExtents;
            x.add(e[0], e[1]);
            y[series->m_nAxis ? 1 : 0].add(e[2], e[3]);
        }
    }
    // A flipped axis stays flipped: its high end (at the right or the top) takes the low value.
    if ((axes & 1) && x.any) {
        const double m = marginOf(x.hi - x.lo, state.minimumSpan[AXIS_X], state.radarPercent[0]);
        if (state.xLow < state.xHigh)
            m_graph.sg_xrange(x.hi + m, x.lo - m);
        else
            m_graph.sg_xrange(x.lo - m, x.hi + m);
    }
    // Index 0 is the left axis with mask bit 2, index 1 the right one with bit 4; an axis without
    // a valid series keeps its limits.
    for (int a = 0; a < 2; ++a) {
        if (!(axes & (a ? 4 : 2)) || !y[a].any)
            continue;
        const double m =
            marginOf(y[a].hi - y[a].lo, state.minimumSpan[a ? AXIS_RIGHT : AXIS_LEFT], state.radarPercent[1]);
        if (state.yLow[a] < state.yHigh[a])
            m_graph.sg_yrange(y[a].hi + m, y[a].lo - m, a);
        else
            m_graph.sg_yrange(y[a].lo - m, y[a].hi + m, a);
    }
    return GRAPH_OK;
}

int CGraphAutoScale::RadarPlotData(const QString& name, long axes)
{
    GraphState& state = m_graph.state();
    CPlotData* series = m_graph.FindPlotData(name);
    if (!series)
        return GRAPH_NO_SERIES;
    // A series without a finite point leaves the limits alone and is no error.
    if (!series->m_bRadarValid)
        return GRAPH_OK;
    const float* e = series->m_fRadarExtents;
    // Sorted again, since the stored pair follows the axis direction at the time it was computed,
    // which may have changed.
    const double xlo = std::min(e[0], e[1]), xhi = std::max(e[0], e[1]);
    const double ylo = std::min(e[2], e[3]), yhi = std::max(e[2], e[3]);
    // X fits the data exactly, without the margin that Radar adds; only Y gets one below.
    if (axes & 1) {
        if (state.xLow < state.xHigh)
            m_graph.sg_xrange(xhi, xlo);
        else
            m_graph.sg_xrange(xlo, xhi);
    }
    const double m = marginOf(yhi - ylo, state.minimumSpan[AXIS_LEFT], state.radarPercent[1]);
    for (int a = 0; a < 2; ++a) {
        if (!(axes & (a ? 4 : 2)))
            continue;
        if (state.yLow[a] < state.yHigh[a])
            m_graph.sg_yrange(yhi + m, ylo - m, a);
        else
            m_graph.sg_yrange(ylo - m, yhi + m, a);
    }
    return GRAPH_OK;
}

int CGraphAutoScale::SetRadarType(WORD type)
{
    GraphState& state = m_graph.state();
    state.radarType = type;
    return GRAPH_OK;
}

int CGraphAutoScale::GetRadarType(WORD* type) const
{
    const GraphState& state = m_graph.state();
    if (type)
        *type = state.radarType;
    return GRAPH_OK;
}

int CGraphAutoScale::SetRadarPercent(double x, double y)
{
    GraphState& state = m_graph.state();
    state.radarPercent[0] = x;
    state.radarPercent[1] = y;
    return GRAPH_OK;
}

int CGraphAutoScale::GetRadarPercent(double& x, double& y) const
{
    const GraphState& state = m_graph.state();
    x = state.radarPercent[0];
    y = state.radarPercent[1];
    return GRAPH_OK;
}

int CGraphAutoScale::SetAutoScaleMode(int mode)
{
    GraphState& state = m_graph.state();
    state.autoScale = mode;
    return GRAPH_OK;
}

int CGraphAutoScale::EnableRadarDblClick(BOOL enable)
{
    GraphState& state = m_graph.state();
    // Touches one bit, so the other state flags survive.
    state.stateFlags = enable ? state.stateFlags | GSF_DOUBLE_CLICK_SCALES
                              : state.stateFlags & ~DWORD(GSF_DOUBLE_CLICK_SCALES);
    return GRAPH_OK;
}

int CGraphAutoScale::EnableRadarPercentControls(BOOL enable)
{
    GraphState& state = m_graph.state();
    state.radarPercentEnabled = enable ? 1 : 0;
    return GRAPH_OK;
}

int CGraphAutoScale::EnableRadarAxisControls(BOOL enable)
{
    GraphState& state = m_graph.state();
    state.radarAxisEnabled = enable ? 1 : 0;
    return GRAPH_OK;
}

int CGraphAutoScale::IsRadarPercentControlsEnabled() const
{
    return m_graph.state().radarPercentEnabled;
}

int CGraphAutoScale::IsRadarAxisControlsEnabled() const
{
    return m_graph.state().radarAxisEnabled;
}
