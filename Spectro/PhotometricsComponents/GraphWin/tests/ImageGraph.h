// A windowless graph laid out on a 400 x 300 image (colour or one-bit) with limits 0..10 on X and
// the left axis, plotted for pixel probes.
#pragma once

#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"

#include <QPainter>

inline const QColor kRed(255, 0, 0), kBlack(0, 0, 0);

struct ImageGraph {
    CGraph graph;
    QImage image;

    explicit ImageGraph(QImage::Format format = QImage::Format_RGB32) : image(400, 300, format)
    {
        if (format == QImage::Format_MonoLSB)
            image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        graph.CreateGraph(nullptr, GraphWin::Rect{0, 0, 400, 300}, 0x75, 100, 0x3F);
        graph.SizeGraph(&image, 0, 0, 400, 300, FALSE);
        graph.SetXAxisLimits(0, 10);
        graph.SetYAxisLimits(0, 10, 0);
    }
    CGraphPrv& g() { return *graph.impl(); }
    const GraphWin::Rect& plot() { return g().state().plotRect; }
    QImage plotted(bool printing = false)
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        GraphWin::PlotDevice device = GraphWin::PlotDevice::of(&image);
        device.printing = printing;
        graph.Plot(painter, device);
        painter.end();
        return image.convertToFormat(QImage::Format_RGB32);
    }
    int midY() { return (plot().top + plot().bottom) / 2 + 3; }
    int midX() { return (plot().left + plot().right) / 2 + 3; }
};
