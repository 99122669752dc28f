/*
 * Converts a property's variant to a double in a local copy, leaving the caller's value unchanged.
 */
#include "Spectro/SpectrumComponents/SpectroControl/PageValues.h"

namespace SpectroControl {

double PropertyNumber(const Platform::Com::Variant& value)
{
    Platform::Com::Variant d;
    return SUCCEEDED(VariantChangeType(&d, &value, 0, VT_R8)) ? d.dblVal : 0.0;
}

} // namespace SpectroControl
