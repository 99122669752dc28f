// Painting a graph into any painter: the frame, tick marks and grid, the titles and axis numbers,
// the series with their marks, and the floating labels. The painter reads the graph's model and
// writes back only what painting finds (where the limit numbers landed, a grid that cannot be
// drawn, the pixels now current). A part the graph CGraphPrv holds (GraphPrv.h),
// which it reaches through the graph it is given.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

class QPainter;
class CGraphPrv;
class CPlotData;

namespace GraphWin {

struct PlotDevice;

class ORVEXA_EXPORT CGraphPainter {
public:
    explicit CGraphPainter(CGraphPrv& graph) : m_graph(graph) {}
    ~CGraphPainter() = default;
    CGraphPainter(const CGraphPainter&) = delete;
    CGraphPainter& operator=(const CGraphPainter&) = delete;

    // The whole graph, or its series alone (dataOnly); device names the device whose metrics and
    // colours count.
    int Plot(QPainter& painter, const PlotDevice& device, BOOL dataOnly = FALSE);
    // Titles and axis numbers.
    void PutLabels(QPainter& painter, const PlotDevice& device);
    void PlotPoints(QPainter& painter, const PlotDevice& device);
    int PlotPixels(QPainter& painter, const PlotDevice& device, CPlotData& series);
    void PlaceStringHorizontal(QPainter& painter, const PlotDevice& device, int x, int y, const QString& text,
                               long flags);
    void PlaceStringVertical(QPainter& painter, const PlotDevice& device, int x, int y, const QString& text,
                             long flags);
    void PlotGrid(QPainter& painter, const PlotDevice& device);

private:
    CGraphPrv& m_graph;
};

} // namespace GraphWin
