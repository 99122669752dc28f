// The marker line of a graph (at most one line or a pair) that the user drags over the plot, the
// window that shows its value while it moves, and the snapping to its series' X values. A part
// the graph CGraphPrv (GraphPrv.h) holds, which it reaches through the graph it is given.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QPointer>
#include <QString>
#include <memory>

class QLabel;
class QObject;
class QPainter;
class QPoint;
class CGraphPrv;
struct CMarkerLine;

namespace GraphWin {

class ORVEXA_EXPORT CGraphMarkerLine {
public:
    explicit CGraphMarkerLine(CGraphPrv& graph);
    ~CGraphMarkerLine();
    CGraphMarkerLine(const CGraphMarkerLine&) = delete;
    CGraphMarkerLine& operator=(const CGraphMarkerLine&) = delete;

    // The marker line (at most one line or pair): style 1 single, 2 pair, 8 horizontal, 16 on the
    // right axis. A vertical line snaps to the X values of its series, looked up at each use; it
    // needs two points with different X values (else -3) and goes when its series goes. first and
    // second are the caller's variables, kept up to date. markerLineMoved tells the owner.
    int AddMarkerLine(QObject* owner, long style, const QString& series, double* first, double* second,
                      BOOL notify);
    int SetMarkerLinePos(long which, double* value);
    int GetMarkerLinePos(double& first, double& second) const;
    int GetMarkerLineStyle(long& style, QString& series) const;
    int RemoveMarkerLine();
    BOOL IsMarkerLineEnabled() const;
    int UpdateMarkerLinePos();
    const CMarkerLine* markerLine() const { return m_marker.get(); }
    void destroyMarker();
    double FindNearestPoint(double x) const;
    void MoveMarkerLine(UINT keyFlags, const QPoint& point);
    void EndDisplayingMLValue();
    QLabel* markerValueWindow() const { return m_markerValue.data(); }

public:
    bool MarkerSeriesUsable(const QString& name) const;
    int MarkerPixel(double value);
    void PaintMarkerLine(QPainter& painter) const;
    void DisplayMLValue(int kind, int pixel, double value);
    void MarkerSeriesRemoved(const QString& name); // a null name: all

private:
    CGraphPrv& m_graph;
    std::unique_ptr<CMarkerLine> m_marker;
    QPointer<QLabel> m_markerValue;
    bool m_markerGrab = false;
};

} // namespace GraphWin
