// What the user does with a spectrum graph by mouse and keyboard: zoom by a dragged rectangle
// (Escape steps back, + and - zoom around the cursor), a cursor on the nearest point of the
// selected data set (arrow keys, Home, End), a point or a range picked in the selection modes
// (click or drag; Space fixes one end, Enter picks). No widget here: each handler changes the
// view state and answers what the control has to repaint and announce.
#pragma once

#include "Spectro/SpectrumGraph/GraphSettings.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <utility>
#include <vector>

namespace SpectrumGraph {

// What the user points at and has done to the view.
struct GraphViewState {
    QString selected;       // the selected data set, empty for none
    LONG selectionMode = 0; // 0, SelectPoint or SelectRange
    LONG cursor = -1;       // index into the selected data set, -1 for none
    std::optional<std::pair<double, double>> region;
    std::vector<AxisRanges> zoomStack;
    std::optional<QPointF> dragStart;
    QPointF dragNow;
    std::optional<double> keyAnchor; // the fixed end of a range picked by keyboard
};

// What a handler asks of the control.
struct InteractionOutcome {
    bool handled = true; // false: the event goes on to the base class
    bool repaint = false;
    bool rangesChanged = false;                      // the axes changed (zoom)
    std::optional<std::pair<double, double>> picked; // a point (from = to) or range picked
};

class GraphInteraction {
public:
    GraphInteraction(const GraphModel& model, GraphLook& look, GraphViewState& view)
        : m_model(model), m_look(look), m_view(view)
    {
    }

    // plot is the plot area the positions refer to.
    InteractionOutcome press(const QPointF& pos, const QRectF& plot);
    InteractionOutcome move(const QPointF& pos);
    InteractionOutcome release(const QPointF& pos, const QRectF& plot);
    InteractionOutcome key(int key, Qt::KeyboardModifiers modifiers);

    InteractionOutcome zoomBack();
    bool canZoomBack() const { return !m_view.zoomStack.empty(); }
    // The selected data set, or null.
    const DataSet* selectedSet() const;
    // The cursor on the selected data set's point nearest to x.
    void setCursorNear(double x);

private:
    InteractionOutcome zoomByKey(bool in);
    InteractionOutcome moveCursor(int delta);
    InteractionOutcome pickByKey();
    bool zoomTo(const AxisRanges& ranges);

    const GraphModel& m_model;
    GraphLook& m_look;
    GraphViewState& m_view;
};

} // namespace SpectrumGraph
