// Building and reaching the controls of the graph's dialogs, which are made in code: control ids
// and context help ids.
#pragma once

#include "Common/TevUtil/DataExchange.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphDialogs.h"

#include <QWidget>

namespace GraphWin {

// The control with that id among the descendants of dialog (null when none).
template <class T = QWidget> T* dialogItem(const QWidget* dialog, int id);

// Gives the dialog's item its context help id; FALSE when the dialog has no such item.
ORVEXA_EXPORT BOOL SetItemHelpId(QWidget* dialog, int itemId, DWORD helpId);
// Sets the control id of a widget and returns it (building dialogs in code).
template <class T> T* withId(T* widget, int id);

template <class T> T* dialogItem(const QWidget* dialog, int id)
{
    return qobject_cast<T*>(TevUtil::FindControl(dialog, id));
}

template <class T> T* withId(T* widget, int id)
{
    TevUtil::SetControlId(widget, id);
    return widget;
}

} // namespace GraphWin
