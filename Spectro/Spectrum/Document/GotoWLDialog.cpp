/*
 * Supplies the spectrum module's go-to-wavelength template and checks at compile time that its
 * string ids match the dialog and label numbers handed out.
 */
#include "Spectro/Spectrum/Document/GotoWLDialog.h"

#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

namespace Spectrum {

ModuleDialogTemplate GotoWLTemplate()
{
    constexpr int kWavelengthLabel = 1058;
    static_assert(IDS_GOTO_TITLE == dialogTextId(21444, 0) &&
                  IDS_GOTO_WAVELENGTH == dialogTextId(21444, kWavelengthLabel));
    return {21444, kWavelengthLabel, &spectrumString, &moduleResources};
}

} // namespace Spectrum
