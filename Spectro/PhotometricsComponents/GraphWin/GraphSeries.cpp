// The graph's named series: adding, refilling, changing and removing them, and their pixels.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include <new>

using namespace GraphWin;

// Keeps the graph's series in a map by name, each owned by its entry, and turns their values into
// pixel points. A new series is built outside the map: its data is set, FillPlotData gives it axis
// and style, its extent is computed, the legend is told, and only then does it enter the map under
// m_seriesLock. Updating and removing hold that lock throughout; FindPlotData takes none itself,
// and its pointer, nullptr for an unknown name, is good only until that series is removed.
// OptimizePoints caches the pixel points in the series and rebuilds them when their basis changes.
CPlotData* CGraphPrv::FindPlotData(const QString& name) const
{
    const auto it = m_series.find(name);
    return it == m_series.end() ? nullptr : it->second.get();
}

int CGraphPrv::FillPlotData(CPlotData& series, DWORD flags, long count, DWORD color, int lineType,
                            int pointStyle)
{
    series.m_nStartIndex = 0;
    // Bit 1 wins if both are set, so flags of 3 give the left axis. A call with neither bit fails
    // before the color rotation moves.
    if (flags & 1)
        series.m_nAxis = 0;
    else if (flags & 2)
        series.m_nAxis = 1;
    else
        return GRAPH_INVALID_ARG;
    switch (m_s.colorMode) {
    case COLORS_ROTATING: {
        // The graph's own table, whose count the index wraps at.
        const CLineColor& entry = m_s.colorTable[std::clamp(m_s.rotatingIndex, 0, m_s.colorTableCount - 1)];
        series.m_crColor = entry.m_crColor;
        series.m_nLineType = entry.m_nLineType;
        series.m_nPointStyle = entry.m_nPointStyle;
        series.m_nLineWidth = entry.m_nLineWidth;
        // The step wraps: in a table of 8, index 7 is followed by 0. With stopIncrement set, the
        // next series takes the same entry.
        if (!m_s.stopIncrement)
            m_s.rotatingIndex = m_s.rotatingIndex >= m_s.colorTableCount - 1 ? 0 : m_s.rotatingIndex + 1;
        break;
    }
    // Needs m_strName set before this call; the first entry with that name wins, and without one
    // AddPlotData returns the error and the series is not added.
    case COLORS_MATCHING: {
        const CLineColor* match = nullptr;
        for (int i = 0; i < m_s.colorTableCount && !match; ++i)
            if (m_s.colorTable[i].m_strName == series.m_strName)
                match = &m_s.colorTable[i];
        if (!match)
            return GRAPH_NO_MATCHING_COLOR;
        series.m_crColor = match->m_crColor;
        series.m_nLineType = match->m_nLineType;
        series.m_nPointStyle = match->m_nPointStyle;
        series.m_nLineWidth = match->m_nLineWidth;
        break;
    }
    // Only here do the caller's color, line type and point style count; both table modes ignore
    // them.
    default:
        series.m_crColor = color;
        series.m_nLineType = lineType;
        series.m_nPointStyle = pointStyle;
        series.m_nLineWidth = 1;
        break;
    }
    series.m_crLabelColor = series.m_crColor;
    series.m_nNumPoints = int(std::max(0L, count));
    return GRAPH_OK;
}

int CGraphPrv::AddPlotData(const QString& name, DWORD flags, const float* x, const float* y, long count,
                           DWORD color, int lineType, int pointStyle)
{
    if (m_series.count(name))
        return GRAPH_SERIES_EXISTS;
    auto series = std::make_unique<CPlotData>();
    series->m_strName = name;
    // Done before FillPlotData, so that a failure here does not use up an entry of the color
    // rotation.
    if (!series->SetFloatData(x, y, count))
        return GRAPH_NO_MEMORY;
    if (const int r = FillPlotData(*series, flags, count, color, lineType, pointStyle); r != GRAPH_OK)
        return r;
    // Needs the axis and point count that FillPlotData has just set.
    m_autoScale.GetRadarValues(*series);
    m_legendPart.LegendSeriesAdded(*series);
    const std::lock_guard lock(m_seriesLock);
    m_series.emplace(name, std::move(series));
    return GRAPH_OK;
}

int CGraphPrv::AddPlotData(const QString& name, DWORD flags, const double* x, const double* y, long count,
                           DWORD color, int lineType, int pointStyle)
{
    if (m_series.count(name))
        return GRAPH_SERIES_EXISTS;
    auto series = std::make_unique<CPlotData>();
    series->m_strName = name;
    if (!series->SetDoubleData(x, y, count))
        return GRAPH_SERIES_EXISTS;
    if (const int r = FillPlotData(*series, flags, count, color, lineType, pointStyle); r != GRAPH_OK)
        return r;
    m_autoScale.GetRadarValues(*series);
    m_legendPart.LegendSeriesAdded(*series);
    const std::lock_guard lock(m_seriesLock);
    m_series.emplace(name, std::move(series));
    return GRAPH_OK;
}

// The graph keeps its own copy of the values from start on, so the start index is always 0.
int CGraphPrv::UpdatePlotData(const QString& name, const float* x, const float* y, long start, long count)
{
    const std::lock_guard lock(m_seriesLock);
    CPlotData* series = FindPlotData(name);
    if (!series)
        return GRAPH_NO_SERIES;
    const long from = std::max(0L, start);
    // The offset is applied only when there are values to copy, so null arrays with a count of 0
    // are not moved. A start of 100 with a count of 50 takes elements 100 to 149.
    if (!series->SetFloatData(count > 0 ? x + from : x, count > 0 ? y + from : y, count))
        return GRAPH_NO_MEMORY;
    m_highlights.ClipHighlightRegions(*series);
    m_autoScale.GetRadarValues(*series);
    return GRAPH_OK;
}

int CGraphPrv::UpdatePlotData(const QString& name, const double* x, const double* y, long start, long count)
{
    const std::lock_guard lock(m_seriesLock);
    // An iterator instead of FindPlotData, because a failed refill erases the entry here, and
    // pointers to the series end with it. The float overload leaves its entry in the map.
    const auto it = m_series.find(name);
    if (it == m_series.end())
        return GRAPH_NO_SERIES;
    const long from = std::max(0L, start);
    if (!it->second->SetDoubleData(count > 0 ? x + from : x, count > 0 ? y + from : y, count)) {
        m_series.erase(it);
        return GRAPH_NO_MEMORY;
    }
    m_highlights.ClipHighlightRegions(*it->second);
    m_autoScale.GetRadarValues(*it->second);
    return GRAPH_OK;
}

int CGraphPrv::RemovePlotData(const QString& name)
{
    const std::lock_guard lock(m_seriesLock);
    // Destroys the series, so the legend and the marker line are given the name instead of the
    // object.
    if (!m_series.erase(name))
        return GRAPH_NO_SERIES;
    m_legendPart.LegendSeriesRemoved(name);
    m_markerLine.MarkerSeriesRemoved(name);
    return GRAPH_OK;
}

int CGraphPrv::RemoveAllPlotData()
{
    const std::lock_guard lock(m_seriesLock);
    m_series.clear();
    m_legendPart.LegendSeriesRemoved(QString());
    m_markerLine.MarkerSeriesRemoved(QString());
    return GRAPH_OK;
}

int CGraphPrv::GetPlotDataAttributes(const QString& name, DWORD& color, int& lineType, int& lineWidth,
                                     int& pointStyle, DWORD& labelColor) const
{
    const CPlotData* series = FindPlotData(name);
    if (!series)
        return GRAPH_NO_SERIES;
    color = series->m_crColor;
    lineType = series->m_nLineType;
    lineWidth = series->m_nLineWidth;
    pointStyle = series->m_nPointStyle;
    labelColor = series->m_crLabelColor;
    return GRAPH_OK;
}

int CGraphPrv::SetPlotDataAttributes(const QString& name, DWORD color, int lineType, int lineWidth,
                                     int pointStyle, DWORD labelColor)
{
    CPlotData* series = FindPlotData(name);
    if (!series)
        return GRAPH_NO_SERIES;
    series->m_crColor = color;
    series->m_nLineType = lineType;
    series->m_nLineWidth = lineWidth;
    series->m_nPointStyle = pointStyle;
    series->m_crLabelColor = labelColor;
    // The cached basis records only byColumn of the style, so other style changes have to drop the
    // pixels here.
    series->m_bPixelsValid = false;
    m_legendPart.LegendSeriesChanged(*series);
    return GRAPH_OK;
}

const std::vector<Point>& CGraphPrv::OptimizePoints(CPlotData& series)
{
    const int a = series.m_nAxis ? 1 : 0;
    const Xform hx = HorzXform();
    const Xform vy = VertXform(a);
    // Whole columns reduce to four points only where a one-pixel solid line without markers
    // draws the same pixels either way.
    const bool byColumn = series.m_nLineType == 0 && series.m_nLineWidth <= 1 && series.m_nPointStyle == 0;
    // Uses the limits of the series' own Y axis, so a change to the right axis does not make a
    // left series rebuild its points.
    const CPlotData::PixelBasis basis{m_s.plotRect, m_s.xHigh, m_s.xLow, m_s.yHigh[a], m_s.yLow[a], byColumn};
    if (series.m_bPixelsValid && series.m_pixelBasis == basis)
        return series.m_pointArray;
    ReducePoints(series.x(), series.y(), series.m_nNumPoints, hx, vy, byColumn, series.m_pointArray,
                 &series.m_highlightRegions);
    series.m_nNumPixels = int(series.m_pointArray.size());
    series.m_pixelBasis = basis;
    series.m_bPixelsValid = true;
    // A reference to the series' own array: the next rebuild overwrites it, and removing the
    // series ends it.
    return series.m_pointArray;
}

void CGraphPrv::OptimizePlotData()
{
    m_s.pointsMustBeTransformed = 0;
    const std::lock_guard lock(m_seriesLock);
    // Cheap for a series whose basis is unchanged, which returns its cached points; empty ones are
    // skipped.
    for (auto& [name, series] : m_series)
        if (series->m_nNumPoints > 0)
            OptimizePoints(*series);
}
