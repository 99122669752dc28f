// The messages of the minimum-repeat-time search between the repeat settings and the document's
// frame, and the wait dialog's cancel notice, as Qt events:
// - CTimingRequestEvent (0x598): to the frame; wParam the repeat settings window, lParam 1 starts a
//   timing reading, 0 stops it.
// - CTimingResultEvent (0x599): from the frame back to that window; lParam the minimum repeat time
//   in seconds, 0 when it could not be measured.
// - CWaitCancelEvent (0x401): from the wait dialog to its owner when the user cancels.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Events/EventTypes.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace Photometric {

class CTimingRequestEvent : public QEvent {
public:
    static constexpr UINT kMessage = 0x598;
    static inline const QEvent::Type kType =
        Platform::Events::registeredEventType("Photometric:TimingRequest");
    CTimingRequestEvent(QWidget* requester, bool start) : QEvent(kType), requester(requester), start(start) {}
    QPointer<QWidget> requester; // where the result goes
    bool start;
};

class CTimingResultEvent : public QEvent {
public:
    static constexpr UINT kMessage = 0x599;
    static inline const QEvent::Type kType =
        Platform::Events::registeredEventType("Photometric:TimingResult");
    explicit CTimingResultEvent(long seconds) : QEvent(kType), seconds(seconds) {}
    long seconds;
};

class CWaitCancelEvent : public QEvent {
public:
    static constexpr UINT kMessage = 0x401;
    static inline const QEvent::Type kType = Platform::Events::registeredEventType("Photometric:WaitCancel");
    CWaitCancelEvent() : QEvent(kType) {}
};

} // namespace Photometric
