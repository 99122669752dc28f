// A shown, active host window with a graph of 400 x 300 at its top left, limits 0..10 on both
// axes and two-decimal numbers, for tests of what the user does on a graph.
#pragma once

#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

struct GraphHost {
    QWidget host;
    CGraph graph;

    explicit GraphHost(DWORD flags = 0x71)
    {
        host.resize(420, 320);
        graph.CreateGraph(&host, GraphWin::Rect{0, 0, 400, 300}, flags, 100, 0x3F);
        graph.SetXAxisNumFmt(QStringLiteral("%.2f"));
        graph.SetYAxisNumFmt(0, QStringLiteral("%.2f"));
        graph.SetXAxisLimits(0, 10);
        graph.SetYAxisLimits(0, 10, 0);
        host.show();
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        graph.ShowGraph();
    }
    CGraphPrv& g() { return *graph.impl(); }
    QPoint global(QPoint p) { return g().mapToGlobal(p); }
};
