#include "Spectro/ModuleFramework/DateTimeToolBar.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/IntlDateTime.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

namespace Spectrum {

namespace {

// A clock face (time) or a calendar leaf (date) in the palette's text colour, so that each button
// shows what it inserts and does not read as a caption waiting for a value.
QIcon dateTimeIcon(bool date, const QColor& ink)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1.2));
    if (!date) {
        painter.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        painter.drawLine(QPointF(8, 8), QPointF(8, 4));
        painter.drawLine(QPointF(8, 8), QPointF(11, 9.5));
    } else {
        painter.drawRect(QRectF(1.5, 3.5, 13, 11));
        painter.fillRect(QRectF(1.5, 3.5, 13, 3), ink);
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                painter.fillRect(QRectF(3.5 + column * 3.5, 8.5 + row * 3, 2, 1.5), ink);
    }
    return QIcon(pixmap);
}

} // namespace

CDateTimeToolBar::CDateTimeToolBar(const QList<DateTimeButton>& buttons, QWidget* parent)
    : QToolBar(parent), m_buttons(buttons)
{
    setObjectName(QStringLiteral("DateTimeToolBar"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(16, 16));
    setFloatable(false);
    setMovable(false);
    TevUtil::SetControlId(this, 59392); // the standard tool-bar id
    for (const DateTimeButton& button : m_buttons) {
        QAction* action =
            addAction(dateTimeIcon(button.date, palette().color(QPalette::ButtonText)), button.text);
        const QString tip = button.tip.isEmpty() ? button.text : button.tip;
        if (!button.key.isEmpty()) {
            // A key inserts without moving the focus out of the edit (which would drop its selection).
            action->setShortcut(button.key);
            action->setShortcutContext(Qt::WindowShortcut);
            action->setToolTip(
                QStringLiteral("%1 (%2)").arg(tip, button.key.toString(QKeySequence::NativeText)));
        } else {
            action->setToolTip(tip);
        }
        const UINT id = button.command;
        connect(action, &QAction::triggered, this, [this, id] { emit command(id); });
    }
    for (QAction* action : actions())
        if (auto* tool = qobject_cast<QToolButton*>(widgetForAction(action))) {
            // Framed like push buttons: flat text in a bar looks like a label.
            tool->setAutoRaise(false);
            // Reached with Tab; a click leaves the focus (and the selection) in the edit.
            tool->setFocusPolicy(Qt::TabFocus);
        }
}

BOOL CDateTimeToolBar::CreateInPlace(QWidget* dialog, int placeholderId)
{
    QWidget* placeholder = dialog ? TevUtil::FindControl(dialog, placeholderId) : nullptr;
    if (!placeholder)
        return FALSE;
    QWidget* parent = placeholder->parentWidget();
    setParent(parent);
    // The placeholder's place in the dialog's layout (at any depth), else its rectangle.
    QLayoutItem* replaced = parent->layout() ? parent->layout()->replaceWidget(placeholder, this) : nullptr;
    if (replaced)
        delete replaced;
    else
        setGeometry(placeholder->geometry());
    placeholder->hide();
    show();
    return TRUE;
}

BOOL CDateTimeToolBar::OnInsertDateTime(UINT command, QWidget* edit) const
{
    const auto button = std::find_if(m_buttons.begin(), m_buttons.end(),
                                     [command](const DateTimeButton& b) { return b.command == command; });
    if (button == m_buttons.end() || !edit)
        return FALSE;
    const TevUtil::CIntlDateTime now =
        m_clock ? TevUtil::CIntlDateTime(m_clock()) : TevUtil::CIntlDateTime::GetCurrentTime();
    const QString text = button->date ? now.DateFormat() : now.TimeFormat();
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->insert(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        plain->insertPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(edit))
        rich->insertPlainText(text);
    else
        return FALSE;
    return TRUE;
}

void CDateTimeToolBar::TrackFocus(QWidget* dialog)
{
    connect(qApp, &QApplication::focusChanged, this, [this, dialog](QWidget*, QWidget* now) {
        if (now && dialog->isAncestorOf(now) && !isAncestorOf(now))
            m_lastFocus = now;
    });
}

BOOL CDateTimeToolBar::InsertIntoFocused(UINT command, const QList<QWidget*>& edits) const
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus))
        focus = m_lastFocus;
    if (!focus || !edits.contains(focus))
        return FALSE;
    return OnInsertDateTime(command, focus);
}

} // namespace Spectrum
