// The crosshair of a graph: shown or not, locked or following the mouse, and whether a value or
// a pixel lies in the plot. A part the graph CGraphPrv holds (GraphPrv.h), which it reaches through the graph
// it is given.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <memory>

class CCrossHair;
class CGraphPrv;

namespace GraphWin {

class ORVEXA_EXPORT CGraphCrossHair {
public:
    explicit CGraphCrossHair(CGraphPrv& graph);
    ~CGraphCrossHair();
    CGraphCrossHair(const CGraphCrossHair&) = delete;
    CGraphCrossHair& operator=(const CGraphCrossHair&) = delete;

    // The crosshair.
    int DisplayCrossHair();
    int DisplayCrossHair(BOOL show);
    int IsCrossHairVisible() const;
    int IsCrossHairLocked() const;
    int LockCrossHair();
    int LockCrossHair(BOOL lock);
    CCrossHair* crossHair() const { return m_crossHair.get(); }
    void destroyCrossHair();
    // Whether a value of an axis (kind 0 left, 1 right, 2 X) or a pixel lies in the plot.
    BOOL IsPointInPlotRect(double& value, int kind);
    BOOL IsPointInPlotRect(int& pixel, int kind);

private:
    CGraphPrv& m_graph;
    std::unique_ptr<CCrossHair> m_crossHair;
};

} // namespace GraphWin
