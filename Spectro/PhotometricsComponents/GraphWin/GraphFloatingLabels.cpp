// Floating labels on a graph: adding, selecting, dragging, following the axes, and what their
// editors ask of the graph.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/FloatingLabel.h"
#include "Spectro/PhotometricsComponents/GraphWin/LabelTracker.h"

#include <QCursor>
#include <QPainter>

using namespace GraphWin;

CFloatingLabel* CGraphPrv::FindFloatingLabel(int id) const
{
    const auto it = m_labels.find(id);
    return it == m_labels.end() ? nullptr : it->second.get();
}

CFloatingLabel* CGraphPrv::SelectedFloatingLabel() const
{
    return FindFloatingLabel(m_selectedLabel);
}

int CGraphPrv::AddFloatingLabel()
{
    return AddFloatingLabel(QCursor::pos());
}

CFloatingLabel& CGraphPrv::MakeFloatingLabel(int id, const QPoint& at, double dataX, double dataY,
                                             bool visible)
{
    auto label = std::make_unique<CFloatingLabel>(this, id, at.x(), at.y(), dataX, dataY, visible);
    CFloatingEditWnd* editor = label->editor();
    // Queued, so that a label deleted meanwhile is simply not found; the font travels by value.
    connect(
        editor, &CFloatingEditWnd::deleteRequested, this, [this](int i) { OnDeleteLabel(i); },
        Qt::QueuedConnection);
    connect(
        editor, &CFloatingEditWnd::finishedEditing, this,
        [this](int i, int deselect) { OnFinishedEditingLabel(i, deselect); }, Qt::QueuedConnection);
    connect(
        editor, &CFloatingEditWnd::colorChosen, this, [this](int i, uint c) { OnSetLabelColor(i, c); },
        Qt::QueuedConnection);
    connect(
        editor, &CFloatingEditWnd::pointSizeChosen, this,
        [this](int i, int size) { OnSetLabelPointSize(i, size); }, Qt::QueuedConnection);
    connect(
        editor, &CFloatingEditWnd::fontChosen, this,
        [this](int i, const LogFont& lf) { OnSetLabelFont(i, lf); }, Qt::QueuedConnection);
    CFloatingLabel& made = *label;
    m_labels.emplace(id, std::move(label));
    return made;
}

int CGraphPrv::AddFloatingLabel(const QPoint& screenPoint)
{
    const QPoint at = HasWindow() ? mapFromGlobal(screenPoint) : screenPoint;
    const double dataX = PixelToDataX(at.x()), dataY = PixelToDataY(at.y(), 0);
    const int id = ++m_s.lastLabelId;
    CFloatingLabel* added = &MakeFloatingLabel(id, at, dataX, dataY, HasWindow());
    QRect rect = added->rect();
    KeepRectInArea(rect, 1);
    added->moveTo(rect.topLeft());
    if (m_tracker)
        DeselectFloatingLabel(false);
    Select(*added);
    Replot();
    return GRAPH_OK;
}

void CGraphPrv::Select(CFloatingLabel& label)
{
    m_tracker = std::make_unique<LabelTracker>(label.rect());
    m_selectedLabel = label.id();
    if (!HasWindow())
        return;
    label.editor()->show();
    label.editor()->raise();
    label.editor()->setFocus(Qt::OtherFocusReason);
    label.editor()->selectAll();
}

void CGraphPrv::DeselectFloatingLabel(bool replot)
{
    m_tracker.reset();
    if (CFloatingLabel* selected = SelectedFloatingLabel())
        selected->editor()->hide();
    m_selectedLabel = 0;
    if (replot)
        Replot();
}

void CGraphPrv::RemoveAllFloatingLabels()
{
    m_tracker.reset();
    m_selectedLabel = 0;
    m_labels.clear();
}

void CGraphPrv::KeepRectInArea(QRect& rect, int area) const
{
    const Rect& a = area == 1 ? m_s.plotRect : m_s.graphRect;
    const int w = a.width(), h = a.height();
    // QRect's right and bottom are inclusive; the area's edges are one past.
    const int right = rect.left() + rect.width(), bottom = rect.top() + rect.height();
    if (right > w)
        rect.translate(w - right, 0);
    else if (rect.left() < 0)
        rect.translate(-rect.left(), 0);
    if (bottom > h)
        rect.translate(0, h - bottom);
    else if (rect.top() < 0)
        rect.translate(0, -rect.top());
}

void CGraphPrv::UpdateAllFloatingLabelPositions()
{
    for (auto& [id, label] : m_labels)
        label->moveTo(QPoint(DataToPixelX(label->dataX()), DataToPixelY(label->dataY(), 0)));
    if (m_tracker)
        if (const CFloatingLabel* selected = SelectedFloatingLabel())
            m_tracker->setRect(selected->rect());
}

void CGraphPrv::DrawFloatingLabel(QPainter& painter, const PlotDevice& device)
{
    for (const auto& [id, label] : m_labels)
        label->Draw(painter, device);
    if (m_tracker && !device.printing)
        m_tracker->draw(painter);
}

bool CGraphPrv::SelectFloatingLabelAt(const QPoint& point)
{
    for (auto& [id, label] : m_labels) {
        if (!label->rect().contains(point))
            continue;
        if (m_tracker)
            DeselectFloatingLabel(false);
        Select(*label);
        Replot();
        return true;
    }
    if (m_tracker)
        DeselectFloatingLabel(true);
    return false;
}

bool CGraphPrv::FloatingLabelHitTest(UINT, const QPoint& point)
{
    if (m_labels.empty() || !m_tracker)
        return false;
    const LabelTracker::Hit hit = m_tracker->hitTest(point);
    if (hit == LabelTracker::None)
        return false;
    const Rect& g = m_s.graphRect;
    m_tracker->begin(hit, point, QRect(0, 0, g.width(), g.height()));
    m_trackFromPlot = m_s.plotRect.left <= point.x() && point.x() <= m_s.plotRect.right &&
                      m_s.plotRect.top <= point.y() && point.y() <= m_s.plotRect.bottom;
    if (HasWindow())
        grabMouse();
    return true;
}

void CGraphPrv::TrackFloatingLabel(const QPoint& point)
{
    if (!m_tracker || !m_tracker->tracking())
        return;
    m_tracker->moveTo(point);
    Replot();
}

void CGraphPrv::EndFloatingLabelTrack()
{
    if (!m_tracker || !m_tracker->tracking())
        return;
    if (HasWindow())
        releaseMouse();
    const bool changed = m_tracker->end();
    CFloatingLabel* selected = SelectedFloatingLabel();
    if (!changed || !selected)
        return;
    const QRect r = m_tracker->rect();
    const double x = m_trackFromPlot ? PixelToDataX(r.left()) : 0.0;
    const double y = m_trackFromPlot ? PixelToDataY(r.top(), 0) : 0.0;
    selected->setRect(r);
    selected->setAnchor(x, y);
    m_tracker->setRect(selected->rect());
    Replot();
}

int CGraphPrv::OnDeleteLabel(int id)
{
    if (!FindFloatingLabel(id))
        return GRAPH_OK;
    if (m_selectedLabel == id)
        m_selectedLabel = 0;
    m_tracker.reset();
    m_labels.erase(id);
    Replot();
    return GRAPH_OK;
}

int CGraphPrv::OnFinishedEditingLabel(int id, int deselect)
{
    CFloatingLabel* label = FindFloatingLabel(id);
    if (!label)
        return GRAPH_OK;
    label->RecalcSize();
    label->setAnchor(PixelToDataX(label->rect().left()), PixelToDataY(label->rect().top(), 0));
    // Queued: by now another label may be selected, and that one stays so.
    if (deselect && m_tracker && m_selectedLabel == id)
        DeselectFloatingLabel(true);
    else
        Replot();
    return GRAPH_OK;
}

int CGraphPrv::OnSetLabelColor(int id, COLORREF color)
{
    if (CFloatingLabel* label = FindFloatingLabel(id))
        label->setColor(color);
    return GRAPH_OK;
}

int CGraphPrv::OnSetLabelPointSize(int id, int pointSize)
{
    if (CFloatingLabel* label = FindFloatingLabel(id))
        label->setPointSize(pointSize);
    return GRAPH_OK;
}

int CGraphPrv::OnSetLabelFont(int id, const LogFont& logFont)
{
    CFloatingLabel* label = FindFloatingLabel(id);
    if (!label)
        return GRAPH_OK;
    label->setLogFont(logFont);
    label->RecalcSize();
    if (m_tracker && m_selectedLabel == id)
        m_tracker->setRect(label->rect());
    Replot();
    return GRAPH_OK;
}

void CGraphPrv::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_tracker)
        DeselectFloatingLabel(true);
}
