// A shown, active host window with a graph (400 x 300 unless given) at its top left, limits 0..10 on both
// axes and two-decimal numbers, for tests of what the user does on a graph.
#pragma once

#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

// A mouse move straight to w (the window system drops a move to where the cursor already is).
inline void moveMouse(QWidget* w, QPoint at, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}

struct GraphHost {
    QWidget host;
    CGraph graph;

    explicit GraphHost(DWORD flags = 0x71, int width = 400, int height = 300)
    {
        host.resize(width + 20, height + 20);
        graph.CreateGraph(&host, GraphWin::Rect{0, 0, width, height}, flags, 100, 0x3F);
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
