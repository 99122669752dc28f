// A measurement worker's message to the kinetics child frame: WM_USER+100 .. +104 or a command,
// with its two values, posted as a Qt event (posting is safe from any thread).
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QEvent>

namespace Kinetics {

class CKineWorkerEvent : public QEvent {
public:
    enum : UINT {
        MeasurementDone = 0x464,
        CellMoved = 0x465,
        ShowText = 0x466,
        AcquisitionPaused = 0x467,
        NotConnected = 0x468,
        // WM_COMMAND: a command for the frame (wParam its id).
        Command = 0x111,
    };
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 1100);
    CKineWorkerEvent(UINT message, quintptr wParam, qintptr lParam)
        : QEvent(kType), message(message), wParam(wParam), lParam(lParam)
    {
    }
    UINT message;
    quintptr wParam;
    qintptr lParam;
};

} // namespace Kinetics
