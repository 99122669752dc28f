// Floating labels on a graph: adding, selecting, dragging, following the axes, and what their
// editors ask of the graph.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/FloatingLabel.h"
#include "Spectro/PhotometricsComponents/GraphWin/LabelTracker.h"

#include <QCursor>
#include <QPainter>

using namespace GraphWin;

// Holds a graph's labels by id, with at most one selected: m_selectedLabel is its id and m_tracker
// the frame used to drag it. Each label has a pixel rectangle and a data anchor; adding, editing
// and dragging turn pixels into data, and UpdateAllFloatingLabelPositions turns the anchors back
// into pixels for the current axes. A drag runs from FloatingLabelHitTest through
// TrackFloatingLabel to EndFloatingLabelTrack, and the label itself takes its new place at the
// end. Editors report through queued signals that carry the label's id, which is looked up again
// on arrival.
CFloatingLabels::CFloatingLabels(CGraphPrv& graph) : m_graph(graph) {}

// Defined here because the header merely declares CFloatingLabel and LabelTracker, and destroying
// their unique_ptr needs the complete types.
CFloatingLabels::~CFloatingLabels() = default;

CFloatingLabel* CFloatingLabels::FindFloatingLabel(int id) const
{
    const auto it = m_labels.find(id);
    return it == m_labels.end() ? nullptr : it->second.get();
}

// Gives null when nothing is selected, since id 0 belongs to no label, and also when the selected
// id is no longer in the map.
CFloatingLabel* CFloatingLabels::SelectedFloatingLabel() const
{
    return FindFloatingLabel(m_selectedLabel);
}

int CFloatingLabels::AddFloatingLabel()
{
    return AddFloatingLabel(QCursor::pos());
}

// The id must not be in use: emplace keeps an entry that is already there, and the reference
// returned would then not be to a label in the map.
CFloatingLabel& CFloatingLabels::MakeFloatingLabel(int id, const QPoint& at, double dataX, double dataY,
                                                   bool visible)
{
    auto label = std::make_unique<CFloatingLabel>(&m_graph, id, at.x(), at.y(), dataX, dataY, visible);
    CFloatingEditWnd* editor = label->editor();
    // Queued, so that a label deleted meanwhile is simply not found; the font travels by value.
    QObject::connect(
        editor, &CFloatingEditWnd::deleteRequested, &m_graph, [this](int i) { OnDeleteLabel(i); },
        Qt::QueuedConnection);
    QObject::connect(
        editor, &CFloatingEditWnd::finishedEditing, &m_graph,
        [this](int i, int deselect) { OnFinishedEditingLabel(i, deselect); }, Qt::QueuedConnection);
    QObject::connect(
        editor, &CFloatingEditWnd::colorChosen, &m_graph, [this](int i, uint c) { OnSetLabelColor(i, c); },
        Qt::QueuedConnection);
    QObject::connect(
        editor, &CFloatingEditWnd::pointSizeChosen, &m_graph,
        [this](int i, int size) { OnSetLabelPointSize(i, size); }, Qt::QueuedConnection);
    QObject::connect(
        editor, &CFloatingEditWnd::fontChosen, &m_graph,
        [this](int i, const LogFont& lf) { OnSetLabelFont(i, lf); }, Qt::QueuedConnection);
    // Taken before the move below, which leaves the local pointer null.
    CFloatingLabel& made = *label;
    m_labels.emplace(id, std::move(label));
    return made;
}

int CFloatingLabels::AddFloatingLabel(const QPoint& screenPoint)
{
    // Without a window there is nothing to map from, so the point is taken as one in the graph
    // already.
    const QPoint at = m_graph.HasWindow() ? m_graph.mapFromGlobal(screenPoint) : screenPoint;
    const double dataX = m_graph.PixelToDataX(at.x()), dataY = m_graph.PixelToDataY(at.y(), 0);
    // Counted up before use and not lowered when labels are removed, so an old id still waiting in
    // a queued signal cannot hit a newer label.
    const int id = ++m_graph.state().lastLabelId;
    CFloatingLabel* added = &MakeFloatingLabel(id, at, dataX, dataY, m_graph.HasWindow());
    QRect rect = added->rect();
    KeepRectInArea(rect, 1);
    added->moveTo(rect.topLeft());
    // No replot here, because the one below shows both the old label's release and the new
    // selection.
    if (m_tracker)
        DeselectFloatingLabel(false);
    Select(*added);
    m_graph.Replot();
    return GRAPH_OK;
}

// Replaces the tracker and the id but does not hide the previous label's editor, so callers
// deselect first. Without a window the editor is left alone.
void CFloatingLabels::Select(CFloatingLabel& label)
{
    m_tracker = std::make_unique<LabelTracker>(label.rect());
    m_selectedLabel = label.id();
    if (!m_graph.HasWindow())
        return;
    label.editor()->show();
    label.editor()->raise();
    label.editor()->setFocus(Qt::OtherFocusReason);
    label.editor()->selectAll();
}

void CFloatingLabels::DeselectFloatingLabel(bool replot)
{
    // Goes first so that, if hiding the editor passes the focus to the graph, focusInEvent finds
    // no tracker and does not deselect a second time.
    m_tracker.reset();
    if (CFloatingLabel* selected = SelectedFloatingLabel())
        selected->editor()->hide();
    // Cleared after the editor is hidden, since SelectedFloatingLabel finds the label by this id.
    m_selectedLabel = 0;
    if (replot)
        m_graph.Replot();
}

// Does not replot, so the caller must do so for the labels to leave the picture.
void CFloatingLabels::RemoveAllFloatingLabels()
{
    m_tracker.reset();
    m_selectedLabel = 0;
    m_labels.clear();
}

void CFloatingLabels::KeepRectInArea(QRect& rect, int area) const
{
    const Rect& a = area == 1 ? m_graph.state().plotRect : m_graph.state().graphRect;
    const int w = a.width(), h = a.height();
    // QRect's right and bottom are inclusive; the area's edges are one past.
    const int right = rect.left() + rect.width(), bottom = rect.top() + rect.height();
    // In an area 200 wide, a rectangle at 180 with width 50 ends at 230 and moves left by 30 to
    // 150. The right edge is tested first, so a rectangle wider than the area is lined up on the
    // right and runs over on the left.
    if (right > w)
        rect.translate(w - right, 0);
    else if (rect.left() < 0)
        rect.translate(-rect.left(), 0);
    if (bottom > h)
        rect.translate(0, h - bottom);
    else if (rect.top() < 0)
        rect.translate(0, -rect.top());
}

// To be called once the axes have their new limits, as it converts with the current scale. It does
// not replot.
void CFloatingLabels::UpdateAllFloatingLabelPositions()
{
    for (auto& [id, label] : m_labels)
        label->moveTo(QPoint(m_graph.DataToPixelX(label->dataX()), m_graph.DataToPixelY(label->dataY(), 0)));
    // The tracker keeps a rectangle of its own and would otherwise stay at the label's old place.
    if (m_tracker)
        if (const CFloatingLabel* selected = SelectedFloatingLabel())
            m_tracker->setRect(selected->rect());
}

// Labels are drawn in ascending id, so a newer one covers an older one. The tracker comes last,
// and is left out of print.
void CFloatingLabels::DrawFloatingLabel(QPainter& painter, const PlotDevice& device)
{
    for (const auto& [id, label] : m_labels)
        label->Draw(painter, device);
    if (m_tracker && !device.printing)
        m_tracker->draw(painter);
}

bool CFloatingLabels::SelectFloatingLabelAt(const QPoint& point)
{
    // Where labels overlap, the lowest id under the point is selected.
    for (auto& [id, label] : m_labels) {
        if (!label->rect().contains(point))
            continue;
        if (m_tracker)
            DeselectFloatingLabel(false);
        Select(*label);
        m_graph.Replot();
        return true;
    }
    if (m_tracker)
        DeselectFloatingLabel(true);
    return false;
}

// Needs a selected label, as the tracker exists for that one alone. The drag is bounded by the
// whole graph, not by the plot.
bool CFloatingLabels::FloatingLabelHitTest(UINT, const QPoint& point)
{
    if (m_labels.empty() || !m_tracker)
        return false;
    const LabelTracker::Hit hit = m_tracker->hitTest(point);
    if (hit == LabelTracker::None)
        return false;
    const Rect& g = m_graph.state().graphRect;
    m_tracker->begin(hit, point, QRect(0, 0, g.width(), g.height()));
    // Kept for the release, which converts the new place to data if the drag began inside the
    // plot, edges included.
    m_trackFromPlot =
        m_graph.state().plotRect.left <= point.x() && point.x() <= m_graph.state().plotRect.right &&
        m_graph.state().plotRect.top <= point.y() && point.y() <= m_graph.state().plotRect.bottom;
    if (m_graph.HasWindow())
        m_graph.grabMouse();
    return true;
}

void CFloatingLabels::TrackFloatingLabel(const QPoint& point)
{
    if (!m_tracker || !m_tracker->tracking())
        return;
    // Moves the tracker alone; the label keeps its rectangle until EndFloatingLabelTrack.
    m_tracker->moveTo(point);
    m_graph.Replot();
}

void CFloatingLabels::EndFloatingLabelTrack()
{
    if (!m_tracker || !m_tracker->tracking())
        return;
    // Done before the early return below, so that a press without a move also gives the mouse
    // back.
    if (m_graph.HasWindow())
        m_graph.releaseMouse();
    const bool changed = m_tracker->end();
    CFloatingLabel* selected = SelectedFloatingLabel();
    if (!changed || !selected)
        return;
    const QRect r = m_tracker->rect();
    const double x = m_trackFromPlot ? m_graph.PixelToDataX(r.left()) : 0.0;
    const double y = m_trackFromPlot ? m_graph.PixelToDataY(r.top(), 0) : 0.0;
    selected->setRect(r);
    selected->setAnchor(x, y);
    // Read back from the label, so that tracker and label agree on the rectangle.
    m_tracker->setRect(selected->rect());
    m_graph.Replot();
}

// An unknown id is not an error: a queued request may arrive after the label has been removed.
int CFloatingLabels::OnDeleteLabel(int id)
{
    if (!FindFloatingLabel(id))
        return GRAPH_OK;
    if (m_selectedLabel == id)
        m_selectedLabel = 0;
    m_tracker.reset();
    m_labels.erase(id);
    m_graph.Replot();
    return GRAPH_OK;
}

int CFloatingLabels::OnFinishedEditingLabel(int id, int deselect)
{
    CFloatingLabel* label = FindFloatingLabel(id);
    if (!label)
        return GRAPH_OK;
    // Edited text may need another size, so the size is settled before the anchor is taken from
    // the top left corner.
    label->RecalcSize();
    label->setAnchor(m_graph.PixelToDataX(label->rect().left()),
                     m_graph.PixelToDataY(label->rect().top(), 0));
    // Queued: by now another label may be selected, and that one stays so.
    if (deselect && m_tracker && m_selectedLabel == id)
        DeselectFloatingLabel(true);
    else
        m_graph.Replot();
    return GRAPH_OK;
}

int CFloatingLabels::OnSetLabelColor(int id, COLORREF color)
{
    if (CFloatingLabel* label = FindFloatingLabel(id))
        label->setColor(color);
    return GRAPH_OK;
}

int CFloatingLabels::OnSetLabelPointSize(int id, int pointSize)
{
    if (CFloatingLabel* label = FindFloatingLabel(id))
        label->setPointSize(pointSize);
    return GRAPH_OK;
}

int CFloatingLabels::OnSetLabelFont(int id, const LogFont& logFont)
{
    CFloatingLabel* label = FindFloatingLabel(id);
    if (!label)
        return GRAPH_OK;
    label->setLogFont(logFont);
    // The size depends on the font, so this follows setLogFont and comes before the tracker takes
    // over the rectangle.
    label->RecalcSize();
    if (m_tracker && m_selectedLabel == id)
        m_tracker->setRect(label->rect());
    m_graph.Replot();
    return GRAPH_OK;
}

// Focus coming back to the graph ends the selection. Without a tracker nothing is selected and no
// replot is needed.
void CGraphPrv::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_floatingLabels.tracker())
        m_floatingLabels.DeselectFloatingLabel(true);
}
