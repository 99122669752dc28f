// How the suite's controls tell their parent window what happened and hear its answer: the
// command notice (WM_COMMAND: a notification code and the control id) and the record notice
// (WM_NOTIFY: a record that starts with NMHDR), both sent synchronously as events, with the
// parent's answer in the event. Also the standard beep, replaceable so that tests hear it.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QEvent>
#include <QPointer>

#include <cstdint>
#include <functional>

class QWidget;

using LRESULT = std::intptr_t;

// The header of every record notice.
struct NMHDR {
    QWidget* hwndFrom = nullptr; // the control
    UINT idFrom = 0;             // its control id
    UINT code = 0;               // the notification code
};

// WM_COMMAND from a control: wParam = (code << 16) | (control id & 0xFFFF), lParam = the control.
class ORVEXA_EXPORT CCommandEvent : public QEvent {
public:
    CCommandEvent(UINT wParam, QWidget* control) : QEvent(eventType()), wParam(wParam), control(control)
    {
        setAccepted(false);
    }
    static QEvent::Type eventType();
    WORD code() const { return WORD(wParam >> 16); }
    WORD controlId() const { return WORD(wParam & 0xFFFF); }

    UINT wParam;
    QWidget* control;
    LRESULT result = 0; // the parent's answer
};

// WM_NOTIFY from a control: wParam the control id, header the record (owned by the sender).
class ORVEXA_EXPORT CNotifyEvent : public QEvent {
public:
    CNotifyEvent(UINT wParam, NMHDR* header) : QEvent(eventType()), wParam(wParam), header(header)
    {
        setAccepted(false);
    }
    static QEvent::Type eventType();

    UINT wParam;
    NMHDR* header;
    LRESULT result = 0;
};

namespace TevUI {

// Sends a command notice with this code from control to its parent; the parent's answer (0
// without a parent or when nobody answered).
ORVEXA_EXPORT LRESULT SendCommandToParent(QWidget* control, WORD code);
// Sends a record notice to control's parent; the parent's answer.
ORVEXA_EXPORT LRESULT SendNotifyToParent(QWidget* control, NMHDR& header);

// MessageBeep: the type is handed to the beeper (0xFFFFFFFF: the simple beep).
ORVEXA_EXPORT void MessageBeep(UINT type);
using BeepHandler = std::function<void(UINT type)>;
// Installs a beeper for its lifetime (QApplication::beep otherwise); scopes nest.
class ORVEXA_EXPORT ScopedBeepHandler {
public:
    explicit ScopedBeepHandler(BeepHandler handler);
    ~ScopedBeepHandler();
    ScopedBeepHandler(const ScopedBeepHandler&) = delete;
    ScopedBeepHandler& operator=(const ScopedBeepHandler&) = delete;

private:
    BeepHandler m_previous;
};

} // namespace TevUI
