/*
 * Shows the progress of a long job inside the status bar. BeginProgress makes the meter, the
 * position and step calls move it, and EndProgress destroys it. The meter sits in a QPointer that
 * turns null on deletion, and the methods that move or place it test that first. Its place depends
 * on the caption and the permanent panes, so it is worked out again on each resize.
 */
#include "Container/App/StatusBar.h"

#include <QProgressBar>
#include <QStyle>

namespace Container {

MCStatusBar::MCStatusBar(QWidget* parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
}

MCStatusBar::~MCStatusBar() = default;

bool MCStatusBar::BeginProgress(int lower, int upper, const QString& caption)
{
    m_caption = caption;
    showMessage(caption);
    repaint();
    delete m_meter.data();
    m_meter = new QProgressBar(this);
    m_meter->setObjectName(QStringLiteral("ProgressMeter"));
    m_meter->setTextVisible(false);
    m_meter->setRange(int(quint16(lower)), int(quint16(upper)));
    // A new QProgressBar stands below its minimum; starting at the minimum makes the first
    // position or step call answer the lower bound.
    m_meter->setValue(m_meter->minimum());
    m_step = 10;
    placeMeter();
    m_meter->show();
    return true;
}

void MCStatusBar::placeMeter()
{
    if (!m_meter)
        return;
    // The first pane: the bar's inside less the permanent panes at its right.
    QRect pane = contentsRect();
    int right = pane.right();
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && w != m_meter && w->isVisible() && w->x() > pane.width() / 2)
            right = std::min(right, w->x() - 1);
    pane.setRight(right);
    const int captionWidth = fontMetrics().horizontalAdvance(m_caption) + style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    // A caption too long for the pane puts the left edge at right + 1, which is a width of zero
    // and not a negative one.
    pane.setLeft(std::min(pane.left() + captionWidth, pane.right() + 1));
    m_meter->setGeometry(pane);
    m_meter->raise();
}

int MCStatusBar::SetProgressPos(int pos)
{
    if (!m_meter)
        return 0;
    const int previous = m_meter->value();
    m_meter->setValue(pos);
    return previous;
}

int MCStatusBar::StepProgress()
{
    if (!m_meter)
        return 0;
    const int previous = m_meter->value();
    // In a range of 0 to 100 with a step of 10, 95 leads to 105 and so to 5; landing on exactly
    // 100 does not wrap.
    int next = previous + m_step;
    // Past the top the meter starts again from the bottom.
    if (next > m_meter->maximum())
        next = m_meter->minimum() + (next - m_meter->maximum());
    m_meter->setValue(next);
    return previous;
}

int MCStatusBar::SetProgressStep(int step)
{
    if (!m_meter)
        return 0;
    return std::exchange(m_step, step);
}

void MCStatusBar::EndProgress()
{
    if (m_meter) {
        m_meter->hide();
        delete m_meter.data();
    }
    m_caption.clear();
    clearMessage();
    repaint();
}

void MCStatusBar::resizeEvent(QResizeEvent* event)
{
    // The base class goes first, since placeMeter reads the positions of the panes it lays out.
    QStatusBar::resizeEvent(event);
    placeMeter();
}

} // namespace Container
