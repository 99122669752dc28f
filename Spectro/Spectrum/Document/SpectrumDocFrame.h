// The window the spectrum document measures in, as the document knows it: the frame registers
// itself while it exists (and clears itself before it goes); the scan worker's end messages reach
// it through a relay that the worker thread may still post to after the frame has gone (nothing
// is posted then). A part the document CSpectrumDoc holds (SpectrumDoc.h).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/ModuleFramework/ScanController.h"

#include <memory>

namespace Spectrum {

class CScanFrameSite;

class ORVEXA_EXPORT CScanFrameLink {
public:
    CScanFrameLink() = default;
    CScanFrameLink(const CScanFrameLink&) = delete;
    CScanFrameLink& operator=(const CScanFrameLink&) = delete;

    // The window the document measures in; null without one.
    CScanFrameSite* GetSpectrumFrame() const { return m_pFrameSite; }
    void SetSpectrumFrame(CScanFrameSite* frame);
    BOOL IsRepeatTimerRunning() const;
    // The buttons of the window: F9 start (1) or connect (0), F10 stop (1) or disconnect (0).
    void SetButtonModes(int start, int stop) const;
    // Where the scan worker's notifications go (the frame while one is registered).
    CScanDataThreadInfo::Notify ScanNotifier() const;

private:
    struct Relay;
    CScanFrameSite* m_pFrameSite = nullptr; // the frame; it unregisters before it goes
    std::shared_ptr<Relay> m_relay;
};

} // namespace Spectrum
