// CModuleMessage: the one message a measuring module's workers, dialogs and documents send to its
// child frame: a code (WM_USER + n or a command), two values and the answer the frame gives.
// Posting it is safe from any thread; the frame handles it on its own thread. The codes the
// modules share stand in ModuleMessageCode; each module adds its own.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QEvent>

namespace Spectrum {

enum ModuleMessageCode : UINT {
    // The end of a measurement, scan or baseline (WM_USER + 100): wParam its kind, lParam its outcome.
    kMeasurementDoneMessage = 0x464,
    // A command for the frame (WM_COMMAND): wParam its id.
    kCommandMessage = 0x111,
};

class ORVEXA_EXPORT CModuleMessage : public QEvent {
public:
    static const QEvent::Type kType;
    CModuleMessage(UINT message, quintptr wParam, qintptr lParam)
        : QEvent(kType), message(message), wParam(wParam), lParam(lParam)
    {
    }
    UINT message;
    quintptr wParam;
    qintptr lParam;
    qintptr result = 0;
};

} // namespace Spectrum
