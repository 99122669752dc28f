/*
 * Scrolls and zooms a content area, either at a set percentage or fitted to the viewport. Zoom
 * changes go through setFactor, which updates the scroll bars, asks for a repaint and reports a
 * real change. In fit mode a new content size or a resize works out the factor again; otherwise
 * only the scroll bars are adjusted.
 */
#include "Report/ReportMaker/ZoomScrollView.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace ReportMaker {

CZoomScrollView::CZoomScrollView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void CZoomScrollView::SetScrollSizes(QSize total, QSize page, QSize line)
{
    // ZoomFit divides by these sizes, so neither may be 0.
    m_total = total.expandedTo(QSize(1, 1));
    m_page = page;
    m_line = line;
    if (m_mode == ModeFit)
        ZoomFit();
    else
        updateScrollBars();
}

void CZoomScrollView::SetZoomMode(ZoomMode mode)
{
    m_mode = mode;
    if (mode == ModeFit)
        ZoomFit();
}

void CZoomScrollView::SetZoomMinMaxPercent(int minimum, int maximum)
{
    // Keeps the limits positive and in order, as std::clamp needs. The current factor is not
    // changed until the next zoom.
    m_minPercent = std::max(1, minimum);
    m_maxPercent = std::max(m_minPercent, maximum);
}

void CZoomScrollView::ZoomPercent(int percent)
{
    // Fit mode must end here, or the next resize would replace the chosen percentage.
    if (m_mode == ModeFit)
        m_mode = ModeNormal;
    percent = std::clamp(percent, m_minPercent, m_maxPercent);
    setFactor(float(percent) / 100.0f);
}

void CZoomScrollView::ZoomFit()
{
    m_mode = ModeFit;
    const QSize area = viewport()->size();
    const double fx = double(area.width()) / m_total.width();
    const double fy = double(area.height()) / m_total.height();
    // The smaller ratio lets both directions fit: content of 1600 x 2400 in a viewport of 800 x
    // 600 gives 0.5 and 0.25, so 0.25. When the lower limit raises it, the content overflows and
    // can be scrolled.
    const double fit = std::clamp(std::min(fx, fy), m_minPercent / 100.0, m_maxPercent / 100.0);
    setFactor(float(fit));
}

void CZoomScrollView::setFactor(float factor)
{
    const bool changed = factor != m_zoom;
    m_zoom = factor;
    // Done even for an unchanged factor, since the content or viewport size may differ, and before
    // the notifications, so that receivers find the new scroll ranges.
    updateScrollBars();
    viewport()->update();
    if (changed) {
        ZoomLevelChanged();
        emit zoomChanged(m_zoom);
    }
}

void CZoomScrollView::updateScrollBars()
{
    const QSize area = viewport()->size();
    const int width = int(std::lround(m_total.width() * double(m_zoom)));
    const int height = int(std::lround(m_total.height() * double(m_zoom)));
    // The range is the part that does not fit: 1000 wide at zoom 1.5 in a viewport of 600 gives 0
    // to 900, and content that fits gives 0.
    horizontalScrollBar()->setRange(0, std::max(0, width - area.width()));
    verticalScrollBar()->setRange(0, std::max(0, height - area.height()));
    horizontalScrollBar()->setPageStep(std::max(1, area.width()));
    verticalScrollBar()->setPageStep(std::max(1, area.height()));
    // Without a line size one step is a tenth of the viewport, at least 1.
    const int lineX = m_line.width() > 0 ? m_line.width() : std::max(1, area.width() / 10);
    const int lineY = m_line.height() > 0 ? m_line.height() : std::max(1, area.height() / 10);
    horizontalScrollBar()->setSingleStep(lineX);
    verticalScrollBar()->setSingleStep(lineY);
}

QPoint CZoomScrollView::GetDeviceScrollPosition() const
{
    return {horizontalScrollBar()->value(), verticalScrollBar()->value()};
}

void CZoomScrollView::ScrollToDevicePosition(QPoint position)
{
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
}

void CZoomScrollView::PrepareZoomPainter(QPainter& painter) const
{
    const QPoint scroll = GetDeviceScrollPosition();
    // The shift comes before the scale because the scroll position is in device pixels. At zoom 2
    // and scroll 100, content x 80 lands at 160 - 100 = 60.
    painter.translate(-scroll.x(), -scroll.y());
    painter.scale(double(m_zoom), double(m_zoom));
}

void CZoomScrollView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_mode == ModeFit)
        ZoomFit();
    else
        updateScrollBars();
}

void CZoomScrollView::scrollContentsBy(int, int)
{
    // The distances are not needed, as the whole viewport is repainted from the current scroll
    // position.
    viewport()->update();
}

} // namespace ReportMaker
