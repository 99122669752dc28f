// Markers and point labels on a graph: marks stamped on the window until the next Replot, labels
// drawn into a painter, and the labels a series keeps and shows at every plot. A part the graph CGraphPrv
// holds (GraphPrv.h), which it reaches through the graph it is given.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/PhotometricsComponents/GraphWin/PlotDevice.h"

#include <QFont>
#include <QString>

class CPlotData;
class QPainter;
class CGraphPrv;

namespace GraphWin {

class ORVEXA_EXPORT CGraphAnnotations {
public:
    explicit CGraphAnnotations(CGraphPrv& graph) : m_graph(graph) {}
    ~CGraphAnnotations() = default;
    CGraphAnnotations(const CGraphAnnotations&) = delete;
    CGraphAnnotations& operator=(const CGraphAnnotations&) = delete;

    // Markers: stamped on the window until the next Replot (AnnotateLine marks every step-th point).
    int AnnotatePoint(double x, double y, int axis, DWORD color, int style);
    int AnnotateLine(const QString& name, int style, int step);

    // Point labels: a marker with its text running upward. With a painter they are drawn there (for
    // device, or the painter's own); without one they lie on the window until the next Replot.
    int LabelPoint(double x, double y, int style, DWORD color, int axis, const QString& text,
                   QPainter* painter = nullptr, const PlotDevice* device = nullptr);
    // Labels kept by a series and drawn at every plot; a key added again replaces its label.
    int AddPlotDataLabel(const QString& name, const QString& key, double x, double y, int style,
                         const QString& text);
    int RemovePlotDataLabel(const QString& name, const QString& key);
    int RemoveAllPlotDataLabels(const QString& name);

    // The font of point labels and annotations on the device.
    QFont AnnotationFont(const PlotDevice& device) const;

public:
    void AnnotatePlotData(QPainter& painter, const PlotDevice& device, const CPlotData& series);
    void DrawPointLabel(QPainter& painter, const PlotDevice& device, int px, int py, int style, DWORD color,
                        const QString& text);
    void PlotSeriesLabels(QPainter& painter, const PlotDevice& device, const CPlotData& series);

private:
    CGraphPrv& m_graph;
};

} // namespace GraphWin
