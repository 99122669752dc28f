// CDateTimeToolBar: a small bar of buttons that insert the current date or time into an edit of
// a dialog, put in place of a placeholder control. Each module gives its buttons (command id,
// what it inserts, text and tool tip); the dialog decides which edit receives the text.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QDateTime>
#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QToolBar>

#include <functional>

namespace Spectrum {

struct DateTimeButton {
    UINT command = 0;
    bool date = false; // true: the date, false: the time
    QString text;      // the button's text
    QString tip;       // its tool tip
    QKeySequence key;  // a key that works anywhere in the bar's window (none when empty)
};

class ORVEXA_EXPORT CDateTimeToolBar : public QToolBar {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit CDateTimeToolBar(const QList<DateTimeButton>& buttons, QWidget* parent = nullptr);

    // Takes the place of the dialog's placeholder control (hidden then); FALSE without one.
    BOOL CreateInPlace(QWidget* dialog, int placeholderId);
    // The current date or time of the command's button, in the user's format, replaces the
    // edit's selection; FALSE (nothing inserted) for another command or no edit.
    BOOL OnInsertDateTime(UINT command, QWidget* edit) const;
    // Where the current time comes from (the local time when none is set).
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // The buttons take the focus when clicked: from now on the bar remembers which control of the
    // dialog had it last, outside the bar.
    void TrackFocus(QWidget* dialog);
    // Inserts for the command into the control that has (or, before a button, had) the focus when
    // it is one of edits; FALSE (nothing inserted) otherwise.
    BOOL InsertIntoFocused(UINT command, const QList<QWidget*>& edits) const;

signals:
    // A button was pressed: its command id.
    void command(UINT id);

private:
    QList<DateTimeButton> m_buttons;
    Clock m_clock;
    QPointer<QWidget> m_lastFocus;
};

} // namespace Spectrum
