/*
 * Registers one Qt event type for CModuleMessage during static initialisation.
 */
#include "Spectro/ModuleFramework/ModuleMessage.h"

namespace Spectrum {

const QEvent::Type CModuleMessage::kType = QEvent::Type(QEvent::registerEventType());

} // namespace Spectrum
