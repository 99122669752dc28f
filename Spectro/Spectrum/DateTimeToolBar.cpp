#include "Spectro/Spectrum/DateTimeToolBar.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QAction>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace Spectrum {

CDateTimeToolBar::CDateTimeToolBar(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("DateTimeToolBar"));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setFloatable(false);
    setMovable(false);
    TevUtil::SetControlId(this, 59392);
    for (UINT id : {UINT(ID_INSERT_TIME), UINT(ID_INSERT_DATE)}) {
        // The string holds the button's text, then its tool-tip after a line feed.
        const QStringList parts = spectrumString(id).split(u'\n');
        QAction* action = addAction(parts.value(0));
        action->setToolTip(parts.value(1, parts.value(0)));
        connect(action, &QAction::triggered, this, [this, id] { emit command(id); });
    }
    // The buttons are reached with Tab like any other control.
    for (QAction* action : actions())
        if (QWidget* button = widgetForAction(action))
            button->setFocusPolicy(Qt::StrongFocus);
}

BOOL CDateTimeToolBar::CreateInPlace(QWidget* dialog, int placeholderId)
{
    QWidget* placeholder = dialog ? TevUtil::FindControl(dialog, placeholderId) : nullptr;
    if (!placeholder)
        return FALSE;
    QWidget* parent = placeholder->parentWidget();
    setParent(parent);
    if (QLayout* layout = parent->layout(); layout && layout->indexOf(placeholder) >= 0)
        delete layout->replaceWidget(placeholder, this);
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
