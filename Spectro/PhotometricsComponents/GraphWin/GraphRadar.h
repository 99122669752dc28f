// Automatic scaling of a graph: limits from the extent of its data with a margin, on request, at
// every plot (the automatic mode) or by double click, and the switches of its property page. A
// part the graph CGraphPrv holds (GraphPrv.h), which it reaches through the graph it is given.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

class CGraphPrv;
class CPlotData;

namespace GraphWin {

class ORVEXA_EXPORT CGraphAutoScale {
public:
    explicit CGraphAutoScale(CGraphPrv& graph) : m_graph(graph) {}
    ~CGraphAutoScale() = default;
    CGraphAutoScale(const CGraphAutoScale&) = delete;
    CGraphAutoScale& operator=(const CGraphAutoScale&) = delete;

    // Fits the axes of the radar type (or those given: 1 X, 2 left Y, 4 right Y) to every series.
    int Radar();
    int Radar(WORD axes);
    // Fits the axes given to one series' extent; GRAPH_NO_SERIES for an unknown name.
    int RadarPlotData(const QString& name, long axes);
    // The series' finite extent, oriented like the axes (not valid without a finite point).
    void GetRadarValues(CPlotData& series) const;
    int SetRadarType(WORD type);
    int GetRadarType(WORD* type) const;
    int SetRadarPercent(double x, double y);
    int GetRadarPercent(double& x, double& y) const;
    int SetAutoScaleMode(int mode);
    int EnableRadarDblClick(BOOL enable);
    int EnableRadarPercentControls(BOOL enable);
    int IsRadarPercentControlsEnabled() const;
    int EnableRadarAxisControls(BOOL enable);
    int IsRadarAxisControlsEnabled() const;

private:
    CGraphPrv& m_graph;
};

} // namespace GraphWin
