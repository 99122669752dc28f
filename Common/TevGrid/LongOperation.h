// The grid's display of a long operation: once the operation has run for the wait time, a
// progress dialog with Cancel stands open until it ends. The operation reports its progress and
// learns there whether the user cancelled.
#pragma once

#include "Platform/Base/Export.h"

#include <QElapsedTimer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace TevGrid {

class ORVEXA_EXPORT CGXLongOperation {
public:
    CGXLongOperation(QWidget* parent, const QString& text);
    ~CGXLongOperation();
    CGXLongOperation(const CGXLongOperation&) = delete;
    CGXLongOperation& operator=(const CGXLongOperation&) = delete;

    // Progress in percent (0-100); false once the user has cancelled.
    bool SetPercentDone(int percent);
    bool cancelled() const { return m_cancelled; }

    // How long an operation runs before the dialog shows (500 ms unless set).
    static void SetWaitTime(int milliseconds);
    static int WaitTime();

private:
    QWidget* m_parent;
    QString m_text;
    QElapsedTimer m_started;
    std::unique_ptr<QProgressDialog> m_dialog;
    int m_lastPercent = -1;
    bool m_cancelled = false;
};

} // namespace TevGrid
