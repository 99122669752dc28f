// Floating labels of a graph: free texts anchored to a data position, the one selected with its
// tracker, dragging it, following the axes, and what a label's editor asks of the graph. A part
// the graph CGraphPrv (GraphPrv.h) holds, which it reaches through the graph it is given.
#pragma once

#include "Spectro/PhotometricsComponents/GraphWin/GraphTypes.h"
#include "Spectro/PhotometricsComponents/GraphWin/PlotDevice.h"

#include <QPoint>
#include <QRect>
#include <map>
#include <memory>

class QPainter;
class CGraphPrv;

namespace GraphWin {

class CFloatingLabel;
class LabelTracker;

class ORVEXA_EXPORT CFloatingLabels {
public:
    explicit CFloatingLabels(CGraphPrv& graph);
    ~CFloatingLabels();
    CFloatingLabels(const CFloatingLabels&) = delete;
    CFloatingLabels& operator=(const CFloatingLabels&) = delete;

    // Floating labels: free texts anchored to a data position (ids from 2002, never reused).
    int AddFloatingLabel();                          // at the cursor
    int AddFloatingLabel(const QPoint& screenPoint); // a point of the window, in screen coordinates
    void RemoveAllFloatingLabels();
    const std::map<int, std::unique_ptr<CFloatingLabel>>& floatingLabels() const { return m_labels; }
    CFloatingLabel* FindFloatingLabel(int id) const;
    CFloatingLabel* SelectedFloatingLabel() const;
    const LabelTracker* tracker() const { return m_tracker.get(); }
    // A left press: selects the label under point (true), or ends the selection.
    bool SelectFloatingLabelAt(const QPoint& point);
    void DeselectFloatingLabel(bool replot);
    // A press on the selected label's tracker starts dragging it (true); moves and the release follow.
    bool FloatingLabelHitTest(UINT keyFlags, const QPoint& point);
    void TrackFloatingLabel(const QPoint& point);
    void EndFloatingLabelTrack();
    void UpdateAllFloatingLabelPositions();
    // Shifts rect (never resizes it) into the plot (area 1) or the graph (any other area).
    void KeepRectInArea(QRect& rect, int area) const;
    // What a label's editor asks; an id that is not a label changes nothing.
    int OnDeleteLabel(int id);
    int OnFinishedEditingLabel(int id, int deselect);
    int OnSetLabelColor(int id, COLORREF color);
    int OnSetLabelPointSize(int id, int pointSize);
    int OnSetLabelFont(int id, const LogFont& logFont);

    // A new label under a fresh id (as the archive restores them); its editor reaches the graph.
    CFloatingLabel& MakeFloatingLabel(int id, const QPoint& at, double dataX, double dataY, bool visible);

public:
    void Select(CFloatingLabel& label);
    void DrawFloatingLabel(QPainter& painter, const PlotDevice& device);
    // The mouse is held by the graph while over the label tracker.
    bool trackerGrabbed() const { return m_trackerGrab; }
    void setTrackerGrabbed(bool grabbed) { m_trackerGrab = grabbed; }

private:
    CGraphPrv& m_graph;
    std::map<int, std::unique_ptr<CFloatingLabel>> m_labels;
    std::unique_ptr<LabelTracker> m_tracker;
    int m_selectedLabel = 0; // id, 0: none
    bool m_trackFromPlot = false;
    bool m_trackerGrab = false; // the mouse is held while over the label tracker
};

} // namespace GraphWin
