// Shaded areas of a graph's series by id: a run of a series' points closed along its chord or
// down to a level, filled solid or hatched, drawn after the series. A part the graph CGraphPrv holds
// (GraphPrv.h), which it reaches through the graph it is given.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/PhotometricsComponents/GraphWin/PlotDevice.h"

#include <QString>

struct CAreaData;
class CPlotData;
class QPainter;
class CGraphPrv;

namespace GraphWin {

class ORVEXA_EXPORT CGraphAreas {
public:
    explicit CGraphAreas(CGraphPrv& graph) : m_graph(graph) {}
    ~CGraphAreas() = default;
    CGraphAreas(const CGraphAreas&) = delete;
    CGraphAreas& operator=(const CGraphAreas&) = delete;

    // Shaded areas of a series by id (per series): a run of points from..to (either order) closed
    // along its chord (mode 0 or below), y = 100 (mode 2) or y = 0 (other modes), filled solid
    // (hatch 10) or with a hatch 0..5; drawn after the series, cut to the points it has then.
    int AddAreaData(const QString& name, short id, long from, long to, int mode, DWORD color, int hatch);
    int UpdateAreaData(const QString& name, short id, long from, long to, int mode, DWORD color, int hatch);
    int RemoveAreaData(const QString& name, short id, long from, long to);
    int RemoveAllAreaData(const QString& name);

public:
    void PlotAreas(QPainter& painter, const PlotDevice& device);
    int ShadeArea(QPainter& painter, const PlotDevice& device, const CAreaData& area,
                  const CPlotData& series);

private:
    CGraphPrv& m_graph;
};

} // namespace GraphWin
