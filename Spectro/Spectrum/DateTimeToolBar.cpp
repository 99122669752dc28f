#include "Spectro/Spectrum/DateTimeToolBar.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QAction>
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
QIcon drawnIcon(UINT command, const QColor& ink)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, 1.2));
    if (command == ID_INSERT_TIME) {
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

CDateTimeToolBar::CDateTimeToolBar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("DateTimeToolBar"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(16, 16));
    setFloatable(false);
    setMovable(false);
    TevUtil::SetControlId(this, 59392);
    for (UINT id : {UINT(ID_INSERT_TIME), UINT(ID_INSERT_DATE)}) {
        // The string holds the button's text, then its tool-tip after a line feed.
        const QStringList parts = spectrumString(id).split(u'\n');
        QAction* action = addAction(drawnIcon(id, palette().color(QPalette::ButtonText)), parts.value(0));
        // A key inserts without moving the focus out of the edit (which would drop its selection).
        action->setShortcut(id == ID_INSERT_TIME ? kTimeKey : kDateKey);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setToolTip(QStringLiteral("%1 (%2)").arg(
            parts.value(1, parts.value(0)), action->shortcut().toString(QKeySequence::NativeText)));
        connect(action, &QAction::triggered, this, [this, id] { emit command(id); });
    }
    for (QAction* action : actions())
        if (auto* button = qobject_cast<QToolButton*>(widgetForAction(action))) {
            // Framed like push buttons: flat text in a bar looks like a label.
            button->setAutoRaise(false);
            // Reached with Tab; a click leaves the focus (and the selection) in the edit.
            button->setFocusPolicy(Qt::TabFocus);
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

void CDateTimeToolBar::InsertDateTime(UINT command, QWidget* edit)
{
    const TevUtil::CIntlDateTime now = TevUtil::CIntlDateTime::GetCurrentTime();
    QString text;
    if (command == ID_INSERT_TIME)
        text = now.TimeFormat();
    else if (command == ID_INSERT_DATE)
        text = now.DateFormat();
    else
        return;
    if (auto* line = qobject_cast<QLineEdit*>(edit))
        line->insert(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(edit))
        plain->insertPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(edit))
        rich->insertPlainText(text);
}

} // namespace Spectrum
