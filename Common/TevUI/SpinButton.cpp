/*
 * Steps the number in a line edit by one, from two arrow buttons or from the Up and Down keys
 * caught by an event filter on the box. Both ways end in stepBy. The number is kept only as the
 * box's text, so stepBy reads it afresh each time.
 */
#include "Common/TevUI/SpinButton.h"

#include "Common/TevUtil/DataExchange.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The buddy is not owned and must not be null.
CSpinButtonCtrl::CSpinButtonCtrl(QLineEdit* buddy, int controlId, QWidget* parent)
    : QWidget(parent), m_buddy(buddy)
{
    TevUtil::SetControlId(this, controlId);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const auto& [arrow, step] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        button->setFocusPolicy(Qt::NoFocus); // the box keeps the focus; its keys step
        // Holding an arrow down sends repeated clicks, and each one steps.
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
        connect(button, &QToolButton::clicked, this, [this, s = step] { stepBy(s); });
        layout->addWidget(button);
    }
    buddy->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), buddy));
    buddy->installEventFilter(this);
}

void CSpinButtonCtrl::SetRange(int lower, int upper)
{
    m_lower = std::min(lower, upper);
    m_upper = std::max(lower, upper);
}

void CSpinButtonCtrl::stepBy(int step)
{
    bool ok = false;
    const int value = m_buddy->text().toInt(&ok);
    // With the range 0 to 100, a typed 250 becomes 100 on a step either way.
    const int next = std::clamp(ok ? value + step : m_lower, m_lower, m_upper);
    m_buddy->setText(QString::number(next));
    m_buddy->selectAll();
}

bool CSpinButtonCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
            // Keeps the key from the line edit's own handling.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
