/*
 * Carries the scan worker's messages to the frame: ScanNotifier hands out a callback that posts to
 * the relay's target, and SetSpectrumFrame changes that target. Both hold the relay's mutex while
 * they do so. Once SetSpectrumFrame has returned for a null frame, the callback therefore posts
 * nothing more to the old one.
 */
#include "Spectro/Spectrum/Document/SpectrumDocFrame.h"

#include "Spectro/Spectrum/Document/ScanFrameSite.h"

#include <QCoreApplication>

#include <mutex>

namespace Spectrum {

// The worker thread posts through the relay; the frame's going clears its target first.
struct CScanFrameLink::Relay {
    std::mutex mutex;
    QObject* target = nullptr;
};

void CScanFrameLink::SetSpectrumFrame(CScanFrameSite* frame)
{
    m_pFrameSite = frame;
    if (!m_relay)
        m_relay = std::make_shared<Relay>();
    std::lock_guard lock(m_relay->mutex);
    m_relay->target = frame ? frame->NotifyTarget() : nullptr;
}

BOOL CScanFrameLink::IsRepeatTimerRunning() const
{
    return m_pFrameSite && m_pFrameSite->IsRepeatTimerSet() ? TRUE : FALSE;
}

void CScanFrameLink::SetButtonModes(int start, int stop) const
{
    if (m_pFrameSite) {
        m_pFrameSite->SetStartButtonMode(start);
        m_pFrameSite->SetStopButtonMode(stop);
    }
}

CScanDataThreadInfo::Notify CScanFrameLink::ScanNotifier() const
{
    // The callback shares ownership of the relay and stays usable after the link is gone. One made
    // before the first SetSpectrumFrame call holds no relay and drops its messages, so the frame
    // must register first.
    std::shared_ptr<Relay> relay = m_relay;
    return [relay](int kind, DWORD lParam) {
        if (!relay)
            return;
        std::lock_guard lock(relay->mutex);
        if (relay->target)
            QCoreApplication::postEvent(relay->target,
                                        new CInstrumentNotifyEvent(quintptr(kind), qintptr(lParam)));
    };
}

} // namespace Spectrum
