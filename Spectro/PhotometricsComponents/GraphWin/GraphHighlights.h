// Highlights on a graph: index ranges of a series drawn with their own pen, points inverted on
// the window until the next Replot, and a series' kept point highlights. A part the graph CGraphPrv holds
// (GraphPrv.h), which it reaches through the graph it is given.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/PhotometricsComponents/GraphWin/PlotDevice.h"

#include <QPoint>
#include <QString>
#include <vector>

class CPlotData;
class QPainter;
class CGraphPrv;

namespace GraphWin {

class ORVEXA_EXPORT CGraphHighlights {
public:
    explicit CGraphHighlights(CGraphPrv& graph) : m_graph(graph) {}
    ~CGraphHighlights() = default;
    CGraphHighlights(const CGraphHighlights&) = delete;
    CGraphHighlights& operator=(const CGraphHighlights&) = delete;

    // Highlights: index ranges of a series drawn with their own pen (ordered by first index, cut to
    // the series' points), points inverted on the window until the next Replot (a second call at
    // the same place takes one away), and a series' kept point highlights (screen only).
    int AddHighlightRegion(const QString& name, short id, long first, long last, DWORD color, int penStyle);
    int RemoveHighlightRegion(const QString& name, short id);
    int RemoveAllHighlightRegions(const QString& name);
    int HighlightPoint(double x, double y, int axis, int style);
    int AddPlotDataHighlight(const QString& name, const QString& key, double x, double y, int style);
    int RemovePlotDataHighlight(const QString& name, const QString& key);
    int RemoveAllPlotDataHighlights(const QString& name);

public:
    void ClipHighlightRegions(CPlotData& series);
    void PaintPointHighlights(QPainter& painter) const;
    void PlotSeriesHighlights(QPainter& painter, const PlotDevice& device, const CPlotData& series);
    struct PointHighlight {
        QPoint at;
        int style = 0;
    };
    void clearPointHighlights() { m_pointHighlights.clear(); }

private:
    CGraphPrv& m_graph;
    std::vector<PointHighlight> m_pointHighlights;
};

} // namespace GraphWin
