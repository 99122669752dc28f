// What the curve control's tests share: safe arrays of doubles, and a graph window in a host.
#pragma once

#include "Spectro/PhotometricsComponents/CurveView/Model/tests/ModelTestHelpers.h"
#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"
#include "Spectro/PhotometricsComponents/GraphWin/PlotData.h"

#include <QWidget>

namespace CurveViewTest {

// A graph of 400 x 300 in a hidden host, limits 0..10 on both axes.
struct GraphWindow {
    QWidget host;
    CGraph graph;
    GraphWindow()
    {
        host.resize(420, 320);
        graph.CreateGraph(&host, GraphWin::Rect{0, 0, 400, 300}, 0x71, 100, 0x3F);
        graph.SetXAxisLimits(0, 10);
        graph.SetYAxisLimits(0, 10, 0);
    }
    const CPlotData* series(const QString& name) const { return graph.impl()->FindPlotData(name); }
};

} // namespace CurveViewTest
