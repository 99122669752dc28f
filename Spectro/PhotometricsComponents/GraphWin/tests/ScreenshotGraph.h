// What the screenshot programs share: offscreen drawing and a host window holding a calibration
// graph (concentration against absorbance) with its title and axis labels, before any data.
#pragma once

#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"

#include <QSize>
#include <QString>
#include <QWidget>

namespace GraphScreenshots {

// Draws offscreen unless a platform is named; call before the application starts.
inline void drawOffscreenByDefault()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The graph library must be initialised first. An empty right-axis label leaves that axis unnamed.
struct CalibrationGraph {
    CalibrationGraph(QSize hostSize, const GraphWin::Rect& at, DWORD flags, const QString& title,
                     const QString& rightAxisLabel = {})
    {
        host.resize(hostSize);
        graph.CreateGraph(&host, at, flags, 100, 0x3F);
        graph.SetGraphTitle(title);
        graph.SetXAxisLabel(QStringLiteral("Concentration (mg/L)"));
        graph.SetYAxisLabel(0, QStringLiteral("Absorbance"));
        if (!rightAxisLabel.isEmpty())
            graph.SetYAxisLabel(1, rightAxisLabel);
    }

    QWidget host;
    CGraph graph;
};

} // namespace GraphScreenshots
