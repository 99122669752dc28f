// CDateTimeToolBar: two buttons, "时间" (time, command 21050) and "日期" (date, command 21051),
// that a dialog puts in place of a placeholder control; the dialog decides which edit receives
// the text (InsertDateTime).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QKeySequence>
#include <QToolBar>

class QLineEdit;
class QPlainTextEdit;

namespace Spectrum {

enum : UINT { ID_INSERT_TIME = 21050, ID_INSERT_DATE = 21051 };

// The buttons' keys, which work anywhere in the bar's window.
inline const QKeySequence kTimeKey(Qt::CTRL | Qt::SHIFT | Qt::Key_T);
inline const QKeySequence kDateKey(Qt::CTRL | Qt::SHIFT | Qt::Key_D);

class CDateTimeToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit CDateTimeToolBar(QWidget* parent = nullptr);

    // Takes the place of the dialog's placeholder control (hidden then); FALSE without one.
    BOOL CreateInPlace(QWidget* dialog, int placeholderId);
    // The current time (21050) or date (21051) in the user's format replaces the edit's selection.
    static void InsertDateTime(UINT command, QWidget* edit);

signals:
    // A button was pressed: 21050 or 21051.
    void command(UINT id);
};

} // namespace Spectrum
