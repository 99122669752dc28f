// CWaitCursor: the wait cursor for as long as the guard lives, put back however the scope is left.
// Guards nest: each restores what it set. A guard that is told off, or made where no graphical
// application runs (a tool, a test without one), sets nothing.
#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace TevUtil {

class CWaitCursor {
public:
    explicit CWaitCursor(bool on = true)
        : m_on(on && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    {
        if (m_on)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~CWaitCursor()
    {
        if (m_on)
            QGuiApplication::restoreOverrideCursor();
    }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;

private:
    bool m_on;
};

} // namespace TevUtil
