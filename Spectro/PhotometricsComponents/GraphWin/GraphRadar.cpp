// Automatic scaling: limits from the extent of the data with a margin.
#include "Common/TevUtil/WaitCursor.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include <QApplication>

#include <cmath>

using namespace GraphWin;

namespace {

struct Extent {
    double lo = 1.7976931348623158e307, hi = -1.7976931348623158e307;
    bool any = false;
    void add(double a, double b)
    {
        lo = std::min(lo, std::min(a, b));
        hi = std::max(hi, std::max(a, b));
        any = true;
    }
};

double marginOf(double range, float span, double percent)
{
    return range < span ? span * 0.5 : range * percent * 0.01;
}

} // namespace

void CGraphPrv::GetRadarValues(CPlotData& series) const
{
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
    series.m_bRadarValid = any;
    if (!any)
        return;
    if (xmin == xmax)
        xmin = 0;
    const int a = series.m_nAxis ? 1 : 0;
    const bool xFlipped = m_s.xLow >= m_s.xHigh, yFlipped = m_s.yLow[a] >= m_s.yHigh[a];
    series.m_fRadarExtents[0] = xFlipped ? xmax : xmin;
    series.m_fRadarExtents[1] = xFlipped ? xmin : xmax;
    series.m_fRadarExtents[2] = yFlipped ? ymax : ymin;
    series.m_fRadarExtents[3] = yFlipped ? ymin : ymax;
}

int CGraphPrv::Radar()
{
    return Radar(m_s.radarType);
}

int CGraphPrv::Radar(WORD axes)
{
    const TevUtil::CWaitCursor wait(HasWindow());
    Extent x, y[2];
    if (!(m_s.style & GS_NO_DATA)) {
        const std::lock_guard lock(m_seriesLock);
        for (auto& [name, series] : m_series) {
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
        const double m = marginOf(x.hi - x.lo, m_s.minimumSpan[AXIS_X], m_s.radarPercent[0]);
        if (m_s.xLow < m_s.xHigh)
            sg_xrange(x.hi + m, x.lo - m);
        else
            sg_xrange(x.lo - m, x.hi + m);
    }
    for (int a = 0; a < 2; ++a) {
        if (!(axes & (a ? 4 : 2)) || !y[a].any)
            continue;
        const double m =
            marginOf(y[a].hi - y[a].lo, m_s.minimumSpan[a ? AXIS_RIGHT : AXIS_LEFT], m_s.radarPercent[1]);
        if (m_s.yLow[a] < m_s.yHigh[a])
            sg_yrange(y[a].hi + m, y[a].lo - m, a);
        else
            sg_yrange(y[a].lo - m, y[a].hi + m, a);
    }
    return GRAPH_OK;
}

int CGraphPrv::RadarPlotData(const QString& name, long axes)
{
    CPlotData* series = FindPlotData(name);
    if (!series)
        return GRAPH_NO_SERIES;
    if (!series->m_bRadarValid)
        return GRAPH_OK;
    const float* e = series->m_fRadarExtents;
    const double xlo = std::min(e[0], e[1]), xhi = std::max(e[0], e[1]);
    const double ylo = std::min(e[2], e[3]), yhi = std::max(e[2], e[3]);
    if (axes & 1) {
        if (m_s.xLow < m_s.xHigh)
            sg_xrange(xhi, xlo);
        else
            sg_xrange(xlo, xhi);
    }
    const double m = marginOf(yhi - ylo, m_s.minimumSpan[AXIS_LEFT], m_s.radarPercent[1]);
    for (int a = 0; a < 2; ++a) {
        if (!(axes & (a ? 4 : 2)))
            continue;
        if (m_s.yLow[a] < m_s.yHigh[a])
            sg_yrange(yhi + m, ylo - m, a);
        else
            sg_yrange(ylo - m, yhi + m, a);
    }
    return GRAPH_OK;
}

int CGraphPrv::SetRadarType(WORD type)
{
    m_s.radarType = type;
    return GRAPH_OK;
}

int CGraphPrv::GetRadarType(WORD* type) const
{
    if (type)
        *type = m_s.radarType;
    return GRAPH_OK;
}

int CGraphPrv::SetRadarPercent(double x, double y)
{
    m_s.radarPercent[0] = x;
    m_s.radarPercent[1] = y;
    return GRAPH_OK;
}

int CGraphPrv::GetRadarPercent(double& x, double& y) const
{
    x = m_s.radarPercent[0];
    y = m_s.radarPercent[1];
    return GRAPH_OK;
}

int CGraphPrv::SetAutoScaleMode(int mode)
{
    m_s.autoScale = mode;
    return GRAPH_OK;
}

int CGraphPrv::EnableRadarDblClick(BOOL enable)
{
    m_s.stateFlags =
        enable ? m_s.stateFlags | GSF_DOUBLE_CLICK_SCALES : m_s.stateFlags & ~DWORD(GSF_DOUBLE_CLICK_SCALES);
    return GRAPH_OK;
}

int CGraphPrv::EnableRadarPercentControls(BOOL enable)
{
    m_s.radarPercentEnabled = enable ? 1 : 0;
    return GRAPH_OK;
}

int CGraphPrv::EnableRadarAxisControls(BOOL enable)
{
    m_s.radarAxisEnabled = enable ? 1 : 0;
    return GRAPH_OK;
}
