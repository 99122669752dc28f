// The end of a scan or baseline run as a window receives it: the module message WM_USER + 100
// (0x464), wParam ScanRun (1) with lParam ScanEndParam(code, tag), or BaselineRun (2) with the
// code, posted from the scan worker's thread and handled on the window's thread.
//
// CScanEndPoster: a controller's notifier that posts that event to a window which its owner sets,
// changes or clears on the user-interface thread at any time; a window that is destroyed is
// cleared by itself, so a run that ends after it posts nothing.
#pragma once

#include "Platform/Base/Export.h"
#include "Spectro/ModuleFramework/ModuleMessage.h"
#include "Spectro/ModuleFramework/ScanDataThreadInfo.h"

#include <memory>

class QObject;

namespace Spectrum {

class CInstrumentNotifyEvent : public CModuleMessage {
public:
    static constexpr UINT kMessage = kMeasurementDoneMessage;
    CInstrumentNotifyEvent(quintptr wParam, qintptr lParam) : CModuleMessage(kMessage, wParam, lParam) {}
};

class ORVEXA_EXPORT CScanEndPoster {
public:
    CScanEndPoster();
    ~CScanEndPoster();
    CScanEndPoster(const CScanEndPoster&) = delete;
    CScanEndPoster& operator=(const CScanEndPoster&) = delete;

    // The window that receives the next ends (null: none).
    void SetWindow(QObject* window);
    QObject* Window() const;
    // Posts each end to the window set at that moment; valid after the poster is gone (then it
    // posts nothing).
    CScanDataThreadInfo::Notify Notifier() const;

private:
    struct Relay;
    std::shared_ptr<Relay> m_relay;
};

} // namespace Spectrum
