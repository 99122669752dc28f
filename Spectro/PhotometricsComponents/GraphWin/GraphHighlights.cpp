// Highlighted index ranges of a series, highlighted points, and a series' kept point highlights.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/Markers.h"

#include <QPainter>

using namespace GraphWin;

// Handles three kinds of highlight: index regions and keyed points, both stored in a series, and
// free points, kept here as pixels. Calls that name a series hold the series lock from the lookup
// to the end of the change and return GRAPH_NO_SERIES if the name is unknown. Changing regions
// also clears the series' m_bPixelsValid, which keyed points do not need because their pixels are
// worked out at each drawing. Both kinds of point are painted by inverting what is already there,
// so they must come after the picture beneath them.
int CGraphHighlights::AddHighlightRegion(const QString& name, short id, long first, long last, DWORD color,
                                         int penStyle)
{
    const std::lock_guard lock(m_graph.seriesLock());
    CPlotData* series = m_graph.FindPlotData(name);
    if (!series)
        return GRAPH_NO_SERIES;
    // The ends may come in either order. With 10 points, 15 to 5 becomes 5 to 15 and is then cut
    // to 5 to 9.
    if (first > last)
        std::swap(first, last);
    // An empty series gives 0 here, not -1, so a region set on it is cut to index 0.
    const int lastPoint = std::max(0, series->m_nNumPoints - 1);
    const int f = int(std::min<long>(first, lastPoint)), l = int(std::min<long>(last, lastPoint));
    auto& regions = series->m_highlightRegions;
    const auto same =
        std::find_if(regions.begin(), regions.end(), [&](const auto& r) { return r.m_nId == id; });
    if (same != regions.end()) {
        // A known id keeps its place in the list; just a new region is placed by its first point.
        same->m_nFirst = f, same->m_nLast = l, same->m_crColor = color, same->m_nPenStyle = penStyle;
    } else {
        CHighlightRegionData r;
        r.m_nId = id, r.m_nFirst = f, r.m_nLast = l, r.m_crColor = color, r.m_nPenStyle = penStyle;
        // Goes before the first region that starts later, and so after those with an equal start:
        // with starts 2, 5 and 9, a new 5 lands between 5 and 9.
        const auto at =
            std::find_if(regions.begin(), regions.end(), [&](const auto& o) { return o.m_nFirst > f; });
        regions.insert(at, r);
    }
    series->m_bPixelsValid = false;
    return GRAPH_OK;
}

int CGraphHighlights::RemoveHighlightRegion(const QString& name, short id)
{
    const std::lock_guard lock(m_graph.seriesLock());
    CPlotData* series = m_graph.FindPlotData(name);
    if (!series)
        return GRAPH_NO_SERIES;
    auto& regions = series->m_highlightRegions;
    const auto it =
        std::find_if(regions.begin(), regions.end(), [&](const auto& r) { return r.m_nId == id; });
    if (it == regions.end())
        return GRAPH_NO_HIGHLIGHT_REGION;
    regions.erase(it);
    series->m_bPixelsValid = false;
    return GRAPH_OK;
}

// A series without regions is not an error here, unlike removing one by an id that is not there.
int CGraphHighlights::RemoveAllHighlightRegions(const QString& name)
{
    const std::lock_guard lock(m_graph.seriesLock());
    CPlotData* series = m_graph.FindPlotData(name);
    if (!series)
        return GRAPH_NO_SERIES;
    series->m_highlightRegions.clear();
    series->m_bPixelsValid = false;
    return GRAPH_OK;
}

// Takes no lock itself, so the caller must keep the series from changing meanwhile.
void CGraphHighlights::ClipHighlightRegions(CPlotData& series)
{
    // New points may be fewer than the regions were given for.
    const int lastPoint = std::max(0, series.m_nNumPoints - 1);
    // Regions are cut but not removed: 50 to 80 on a series now 30 points long becomes 29 to 29,
    // and does not grow back if points are added later.
    for (auto& r : series.m_highlightRegions) {
        r.m_nFirst = std::min(r.m_nFirst, lastPoint);
        r.m_nLast = std::min(r.m_nLast, lastPoint);
    }
}

int CGraphHighlights::HighlightPoint(double x, double y, int axis, int style)
{
    // The place is fixed in pixels at the time of the call, so a later change of the axes does not
    // move it. Axis 1 is the right one; other values mean the left.
    const QPoint at(m_graph.DataToPixelX(x), m_graph.DataToPixelY(y, axis == 1 ? 1 : 0));
    // Inverting twice restores the picture: a second call at the same place takes it away.
    const auto same = std::find_if(m_pointHighlights.begin(), m_pointHighlights.end(),
                                   [&](const PointHighlight& h) { return h.at == at && h.style == style; });
    if (same != m_pointHighlights.end())
        m_pointHighlights.erase(same);
    else
        m_pointHighlights.push_back({at, style});
    // Asks for a repaint and not a Replot, since the change concerns just the marks laid over the
    // picture.
    if (m_graph.HasWindow())
        m_graph.update();
    return GRAPH_OK;
}

void CGraphHighlights::PaintPointHighlights(QPainter& painter) const
{
    if (m_pointHighlights.empty())
        return;
    const Rect& p = m_graph.state().plotRect;
    painter.save();
    // One more each way takes in the pixels on the plot's right and bottom edges.
    painter.setClipRect(QRect(p.left, p.top, p.width() + 1, p.height() + 1));
    // This mode inverts the pixels beneath and ignores the source colour, so white has no effect
    // on the result. Where two marks overlap, the pixels are inverted twice and look unmarked.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::white, 0));
    painter.setBrush(Qt::white);
    const QFontMetrics fm(m_graph.annotations().AnnotationFont(PlotDevice::of(painter.device())),
                          painter.device());
    for (const PointHighlight& h : m_pointHighlights)
        DrawMarker(painter, h.at.x(), h.at.y(), h.style, fm);
    // Without this, whatever the same painter draws next would also be inverted and clipped.
    painter.restore();
}

// Unlike HighlightPoint, this keeps data values under a key, so the mark follows the axes and is
// taken away by its key, not by a second call.
int CGraphHighlights::AddPlotDataHighlight(const QString& name, const QString& key, double x, double y,
                                           int style)
{
    const std::lock_guard lock(m_graph.seriesLock());
    CPlotData* series = m_graph.FindPlotData(name);
    if (!series)
        return GRAPH_NO_SERIES;
    series->AddHighlight(key, x, y, style);
    return GRAPH_OK;
}

int CGraphHighlights::RemovePlotDataHighlight(const QString& name, const QString& key)
{
    const std::lock_guard lock(m_graph.seriesLock());
    CPlotData* series = m_graph.FindPlotData(name);
    if (!series)
        return GRAPH_NO_SERIES;
    // The result below says that the series was found, not that it held this key.
    series->RemoveHighlight(key);
    return GRAPH_OK;
}

int CGraphHighlights::RemoveAllPlotDataHighlights(const QString& name)
{
    const std::lock_guard lock(m_graph.seriesLock());
    CPlotData* series = m_graph.FindPlotData(name);
    if (!series)
        return GRAPH_NO_SERIES;
    series->RemoveAllHighlights();
    return GRAPH_OK;
}

// Sets no clip of its own, unlike PaintPointHighlights, so the one already on the painter applies.
void CGraphHighlights::PlotSeriesHighlights(QPainter& painter, const PlotDevice& device,
                                            const CPlotData& series)
{
    // Highlights are for the screen: a printed graph has none.
    if (device.printing || series.m_strHighlightKeys.isEmpty())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.setPen(QPen(Qt::white, 0));
    painter.setBrush(Qt::white);
    const QFontMetrics fm(m_graph.annotations().AnnotationFont(device), device.device);
    // Keys, positions and flags are parallel lists, so one index must be valid in each of them.
    for (qsizetype i = 0; i < series.m_strHighlightKeys.size(); ++i) {
        const size_t k = size_t(i);
        // Y is converted on the series' own axis, so the mark sits on its curve whichever side the
        // series is scaled to.
        DrawMarker(painter, m_graph.DataToPixelX(series.m_dHighlightX[k]),
                   m_graph.DataToPixelY(series.m_dHighlightY[k], series.m_nAxis), series.m_nHighlightFlags[k],
                   fm);
    }
    painter.restore();
}
