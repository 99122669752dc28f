/*
 * Fetches window texts from the module's string table and can fill a text into their first
 * placeholder.
 */
#include "Spectro/Spectrum/Window/WindowStrings.h"

#include "Common/TevUtil/FillText.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

namespace Spectrum {

QString windowString(UINT id)
{
    return spectrumString(id);
}

QString windowString(UINT id, const QString& fill)
{
    return TevUtil::FillFirst(windowString(id), fill);
}

} // namespace Spectrum
