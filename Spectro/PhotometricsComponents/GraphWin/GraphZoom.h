// Zooming a graph with a box dragged over the plot: the box while it is dragged and the limits it
// sets. A part the graph CGraphPrv holds (GraphPrv.h), which it reaches through the graph it is given.
#pragma once

#include "Platform/Base/WinTypes.h"

class QPainter;
class QPoint;
class CGraphPrv;

namespace GraphWin {

class ORVEXA_EXPORT CGraphZoom {
public:
    explicit CGraphZoom(CGraphPrv& graph) : m_graph(graph) {}
    ~CGraphZoom() = default;
    CGraphZoom(const CGraphZoom&) = delete;
    CGraphZoom& operator=(const CGraphZoom&) = delete;

    // Zoom with a box dragged over the plot.
    int EnableZoom(BOOL enable);
    void StartZoom(const QPoint& point);
    void MoveZoomCorner(const QPoint& point);
    void EndZoom();

public:
    void NotBox();
    void DropZoom();
    void PaintZoomBox(QPainter& painter) const;

private:
    CGraphPrv& m_graph;
};

} // namespace GraphWin
