// The legend of a graph: a list of its series docked at a side of the graph, kept in step with
// the series, and the room the graph leaves for it. A part the graph CGraphPrv holds (GraphPrv.h), which it
// reaches through the graph it is given.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>
#include <memory>

class CLegend;
class CPlotData;
class CGraphPrv;

namespace GraphWin {

class ORVEXA_EXPORT CGraphLegend {
public:
    explicit CGraphLegend(CGraphPrv& graph);
    ~CGraphLegend();
    CGraphLegend(const CGraphLegend&) = delete;
    CGraphLegend& operator=(const CGraphLegend&) = delete;

    // The legend: a list of the series docked at a side of the graph.
    int ShowLegend();
    int ShowLegend(BOOL show);
    int IsLegendVisible() const;
    int OnLegendPosChange();
    CLegend* legend() const { return m_legend.get(); }
    // The legend window the graph made (null: none).
    void setLegend(std::unique_ptr<CLegend> legend);

public:
    void LegendSeriesAdded(const CPlotData& series);
    void LegendSeriesChanged(const CPlotData& series);
    void LegendSeriesRemoved(const QString& name); // a null name: all
    void MakeRoomForLegend();

private:
    CGraphPrv& m_graph;
    std::unique_ptr<CLegend> m_legend;
};

} // namespace GraphWin
