// Qt event types for the program's own events, taken from Qt's registry so that no two kinds share
// a number. One name gives one type for the whole process, whichever library asks first; a header
// can therefore hold its type in an inline constant that every library sees alike.
#pragma once

#include "Platform/Base/Export.h"

#include <QEvent>

namespace Platform::Events {

// The type registered for name (a name such as "Photometric:TimingRequest"); the same type for
// the same name on every call. QEvent::None when Qt has no numbers left.
ORVEXA_EXPORT QEvent::Type registeredEventType(const char* name);

} // namespace Platform::Events
