// The wait cursor while a table works through all its rows (restoring, recalculating, clearing).
#pragma once

#include <QGuiApplication>

namespace PhotoTbl {

class CWaitCursor {
public:
    CWaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

} // namespace PhotoTbl
