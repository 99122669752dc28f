// The messages of the minimum-repeat-time search between the repeat settings and the document's
// frame, and the wait dialog's cancel notice, as Qt events:
// - CTimingRequestEvent (0x598): to the frame; wParam the repeat settings window, lParam 1 starts a
//   timing reading, 0 stops it.
// - CTimingResultEvent (0x599): from the frame back to that window; lParam the minimum repeat time
//   in seconds, 0 when it could not be measured.
// - CWaitCancelEvent (WM_USER + 1): from the wait dialog to its owner when the user cancels.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace Photometric {

class CTimingRequestEvent : public QEvent {
public:
    static constexpr UINT kMessage = 0x598;
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 0x198);
    CTimingRequestEvent(QWidget* requester, bool start) : QEvent(kType), requester(requester), start(start) {}
    QPointer<QWidget> requester; // where the result goes
    bool start;
};

class CTimingResultEvent : public QEvent {
public:
    static constexpr UINT kMessage = 0x599;
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 0x199);
    explicit CTimingResultEvent(long seconds) : QEvent(kType), seconds(seconds) {}
    long seconds;
};

class CWaitCancelEvent : public QEvent {
public:
    static constexpr UINT kMessage = 0x401;
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 1);
    CWaitCancelEvent() : QEvent(kType) {}
};

} // namespace Photometric
