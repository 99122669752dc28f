// What the analysis controls' property pages read from a property's value.
#pragma once

#include "Platform/Com/Automation.h"

namespace SpectroControl {

// A property's value as a number; 0 when it cannot be one.
ORVEXA_EXPORT double PropertyNumber(const Platform::Com::Variant& value);

} // namespace SpectroControl
