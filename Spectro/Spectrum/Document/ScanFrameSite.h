// CScanFrameSite: what a spectrum document asks of the window it measures in (the spectrum child
// frame implements it): the start and stop buttons' modes, the one-shot repeat timer, the
// accessory buttons, and the object that receives the scan worker's end message.
//
// CInstrumentNotifyEvent (the module framework's): that end message, posted from the worker thread
// to the frame, which hands it to its document on the user-interface thread.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/ScanEndEvent.h"

class QObject;

namespace Spectrum {

class CScanFrameSite {
public:
    // The repeat timer's id on the frame.
    static constexpr UINT kRepeatTimerId = 702;

    virtual ~CScanFrameSite() = default;
    // F9: 0 connect (21087), 1 start (21046). F10: 0 disconnect (21088), 1 stop (21047).
    virtual void SetStartButtonMode(int mode) = 0;
    virtual void SetStopButtonMode(int mode) = 0;
    // One shot; FALSE when a timer is set already.
    virtual BOOL StartRepeatTimer(UINT milliseconds) = 0;
    virtual BOOL StopRepeatTimer() = 0;
    virtual BOOL IsRepeatTimerSet() const = 0;
    // 0 none, 1 cell changer, 2 sipper.
    virtual void SetAccessoryButtons(int accessory) = 0;
    // The tool bar's buttons and the instrument menu from the current states.
    virtual void RefreshToolBar() = 0;
    // The graph tab that draws the new curve over the others (command 21066).
    virtual void ShowOverlayGraph() = 0;
    // Receives CInstrumentNotifyEvent; lives as long as the site.
    virtual QObject* NotifyTarget() = 0;
};

} // namespace Spectrum
