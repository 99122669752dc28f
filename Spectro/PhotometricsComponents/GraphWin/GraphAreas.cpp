// Shaded areas of a series: a run of its points closed along its chord or a base line.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Common/TevUI/HatchStyle.h"
#include "Spectro/PhotometricsComponents/GraphWin/ColorRef.h"

#include <QPainter>
#include <QPolygon>

using namespace GraphWin;

namespace {

// Fills in everything but the id, for both AddAreaData and UpdateAreaData. The ends may come in
// either order: 9 and 3 are kept as 3 to 9. They are not checked against the series here;
// ShadeArea cuts them when drawing.
void setArea(CAreaData& a, long from, long to, int mode, DWORD color, int hatch)
{
    a.m_nFrom = int(std::min(from, to));
    a.m_nTo = int(std::max(from, to));
    a.m_nFillMode = mode;
    a.m_crColor = color;
    // Both brushes are made in advance with the same hatch, so drawing only has to pick one by the
    // device.
    a.m_colorBrush = QBrush(ToQColor(color), TevUI::HatchBrushStyle(hatch));
    a.m_monoBrush = QBrush(Qt::black, TevUI::HatchBrushStyle(hatch));
}

} // namespace

// An id the series already has is overwritten in place, so the area keeps its turn in the drawing
// order. A new id goes to the end and is drawn over the earlier ones.
int CGraphAreas::AddAreaData(const QString& name, short id, long from, long to, int mode, DWORD color,
                             int hatch)
{
    const std::lock_guard lock(m_graph.seriesLock());
    CPlotData* series = m_graph.FindPlotData(name);
    if (!series)
        return GRAPH_NO_SERIES;
    auto& areas = series->m_areaList;
    auto it = std::find_if(areas.begin(), areas.end(), [&](const CAreaData& a) { return a.m_nId == id; });
    if (it == areas.end()) {
        areas.emplace_back();
        // The iterator is taken again because growing the list may have invalidated the old one.
        it = areas.end() - 1;
        it->m_nId = id;
    }
    setArea(*it, from, to, mode, color, hatch);
    return GRAPH_OK;
}

// Changes an existing area only; an unknown id gives GRAPH_NO_AREA and, unlike AddAreaData, adds
// nothing.
int CGraphAreas::UpdateAreaData(const QString& name, short id, long from, long to, int mode, DWORD color,
                                int hatch)
{
    const std::lock_guard lock(m_graph.seriesLock());
    CPlotData* series = m_graph.FindPlotData(name);
    if (!series)
        return GRAPH_NO_SERIES;
    auto& areas = series->m_areaList;
    const auto it =
        std::find_if(areas.begin(), areas.end(), [&](const CAreaData& a) { return a.m_nId == id; });
    if (it == areas.end())
        return GRAPH_NO_AREA;
    setArea(*it, from, to, mode, color, hatch);
    return GRAPH_OK;
}

// The area is found by its id alone; the two run arguments are ignored.
int CGraphAreas::RemoveAreaData(const QString& name, short id, long, long)
{
    const std::lock_guard lock(m_graph.seriesLock());
    CPlotData* series = m_graph.FindPlotData(name);
    if (!series)
        return GRAPH_NO_SERIES;
    auto& areas = series->m_areaList;
    const auto it =
        std::find_if(areas.begin(), areas.end(), [&](const CAreaData& a) { return a.m_nId == id; });
    if (it == areas.end())
        return GRAPH_NO_AREA;
    areas.erase(it);
    return GRAPH_OK;
}

// Succeeds also when the series has no areas; only an unknown series is an error.
int CGraphAreas::RemoveAllAreaData(const QString& name)
{
    const std::lock_guard lock(m_graph.seriesLock());
    CPlotData* series = m_graph.FindPlotData(name);
    if (!series)
        return GRAPH_NO_SERIES;
    series->m_areaList.clear();
    return GRAPH_OK;
}

void CGraphAreas::PlotAreas(QPainter& painter, const PlotDevice& device)
{
    const Rect& p = m_graph.state().plotRect;
    painter.save();
    // Intersecting keeps any clip the caller has set, so areas stay inside both it and the plot
    // rectangle.
    painter.setClipRect(QRect(p.left, p.top, p.width() + 1, p.height() + 1), Qt::IntersectClip);
    for (const auto& [name, series] : m_graph.series())
        if (!series->m_areaList.empty() && series->m_nLineType != 5 && series->m_nNumPoints >= 1)
            for (const CAreaData& area : series->m_areaList)
                ShadeArea(painter, device, area, *series);
    painter.restore();
}

// A fill mode of 0 or less closes the run along the chord from its last point to its first. A
// positive mode closes it along a base line, at 100 for mode 2 and at 0 for the others.
int CGraphAreas::ShadeArea(QPainter& painter, const PlotDevice& device, const CAreaData& area,
                           const CPlotData& series)
{
    // The run is cut to the points the series has now: it may have shrunk since the area was added.
    const int from = std::max(0, area.m_nFrom), to = std::min(area.m_nTo, series.m_nNumPoints - 1);
    // With 6 points a run of 3 to 9 is cut to 3 to 5, while a run of 8 to 12 becomes 8 to 5 and
    // draws nothing, which still counts as success.
    if (from > to)
        return GRAPH_OK;
    const bool base = area.m_nFillMode > 0;
    const double baseY = area.m_nFillMode == 2 ? 100.0 : 0.0;
    // Any nonzero axis counts as 1, and the base line uses the same axis as the points so that
    // both share one scale.
    const int axis = series.m_nAxis ? 1 : 0;
    QPolygon polygon;
    polygon.reserve(to - from + 1 + (base ? 2 : 0));
    // The base corner at the first x must come before the points and the one at the last x after
    // them, or the outline would cross itself. A run of 3 to 5 gives five corners with a base and
    // three without.
    if (base)
        polygon << QPoint(m_graph.DataToPixelX(series.x()[from]), m_graph.DataToPixelY(baseY, axis));
    for (int i = from; i <= to; ++i)
        polygon << QPoint(m_graph.DataToPixelX(series.x()[i]), m_graph.DataToPixelY(series.y()[i], axis));
    if (base)
        polygon << QPoint(m_graph.DataToPixelX(series.x()[to]), m_graph.DataToPixelY(baseY, axis));
    painter.save();
    // The gaps of a hatch stay see-through, so whatever was drawn beneath the area remains
    // visible.
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(QPen(device.color ? ToQColor(area.m_crColor) : QColor(Qt::black),
                        m_graph.state().lineWidth <= 1 ? 0 : m_graph.state().lineWidth));
    painter.setBrush(device.color ? area.m_colorBrush : area.m_monoBrush);
    // The polygon closes itself from last corner to first, and the pen outlines that edge too.
    // Under the odd-even rule, parts the outline encloses twice stay unfilled.
    painter.drawPolygon(polygon, Qt::OddEvenFill);
    painter.restore();
    return GRAPH_OK;
}
