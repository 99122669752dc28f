/*
 * Keeps one process-wide map from name to Qt event type; the mutex covers lookup and registration
 * together, so racing callers register a name once.
 */
#include "Platform/Events/EventTypes.h"

#include <map>
#include <mutex>
#include <string>

namespace Platform::Events {

QEvent::Type registeredEventType(const char* name)
{
    static std::mutex lock;
    static std::map<std::string, QEvent::Type> types;
    std::lock_guard guard(lock);
    auto [it, added] = types.try_emplace(name, QEvent::None);
    if (added) {
        const int type = QEvent::registerEventType();
        // The None of a failed registration stays in the map, so that name is not tried again.
        it->second = type < 0 ? QEvent::None : QEvent::Type(type);
    }
    return it->second;
}

} // namespace Platform::Events
