#include "Spectro/ModuleFramework/ScanEndEvent.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>

#include <mutex>

namespace Spectrum {

// The window under a lock: the worker posts while holding it, and a window that goes clears it
// under the same lock before its posted events are dropped.
struct CScanEndPoster::Relay {
    std::mutex mutex;
    QObject* window = nullptr;
    QMetaObject::Connection destroyed;
};

CScanEndPoster::CScanEndPoster() : m_relay(std::make_shared<Relay>()) {}

CScanEndPoster::~CScanEndPoster()
{
    SetWindow(nullptr);
}

void CScanEndPoster::SetWindow(QObject* window)
{
    std::lock_guard lock(m_relay->mutex);
    QObject::disconnect(m_relay->destroyed);
    m_relay->window = window;
    if (window) {
        std::weak_ptr<Relay> weak = m_relay;
        m_relay->destroyed = QObject::connect(window, &QObject::destroyed, [weak] {
            if (const std::shared_ptr<Relay> relay = weak.lock()) {
                std::lock_guard lock(relay->mutex);
                relay->window = nullptr;
            }
        });
    }
}

QObject* CScanEndPoster::Window() const
{
    std::lock_guard lock(m_relay->mutex);
    return m_relay->window;
}

CScanDataThreadInfo::Notify CScanEndPoster::Notifier() const
{
    return [relay = m_relay](int kind, DWORD lParam) {
        std::lock_guard lock(relay->mutex);
        if (relay->window)
            QCoreApplication::postEvent(relay->window,
                                        new CInstrumentNotifyEvent(quintptr(kind), qintptr(lParam)));
    };
}

} // namespace Spectrum
