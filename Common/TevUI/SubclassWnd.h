// Hooks in front of a widget's own event handling. The hooks of one widget form a chain, the
// newest first: each sees an event before the next hook and the widget, and may keep it from going
// further. A hook can leave the chain from any place; when the widget goes, its whole chain is
// taken down. Built on Qt's event filters, which already run newest first. UI thread only.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class ORVEXA_EXPORT CSubclassWnd : public QObject {
    Q_OBJECT
public:
    CSubclassWnd();
    ~CSubclassWnd() override;

    // With a widget: puts this hook first in the widget's chain (leaving any chain it was in).
    // With null: takes it out of its chain. Always TRUE.
    BOOL HookWindow(QWidget* window);
    QWidget* hookedWindow() const { return m_window; }
    bool IsHooked() const { return m_window != nullptr; }

    // The widget's hooks, first (newest) first; empty when it has none.
    static QList<CSubclassWnd*> Chain(const QWidget* window);

protected:
    // An event for the hooked widget; true when it is handled and goes no further. The base passes
    // it on.
    virtual bool WindowProc(QEvent* event);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void windowGone();
    QPointer<QWidget> m_window;
    QMetaObject::Connection m_gone;
};
