/*
 * Sets up the framework's baseline range dialog with this module's template number, error text and
 * string lookup.
 */
#include "Spectro/Spectrum/Method/BaselineParamsDialog.h"

#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

namespace Spectrum {

namespace {

BaselineDialogTemplate spectrumBaselineTemplate()
{
    // The framework derives a text id from the template number and a control id. If either changes
    // without the matching IDS_ constant, the build stops here instead of the dialog showing a
    // wrong text.
    static_assert(IDS_BASELINE_TITLE == dialogTextId(21447, 0) &&
                  IDS_BASELINE_RANGE == dialogTextId(21447, CBaselineRangeDialog::IDC_RANGE_GROUP) &&
                  IDS_BASELINE_START == dialogTextId(21447, CBaselineRangeDialog::IDC_START_LABEL) &&
                  IDS_BASELINE_END == dialogTextId(21447, CBaselineRangeDialog::IDC_END_LABEL));
    return {21447, IDS_WAVELENGTHS_MUST_DIFFER, &spectrumString, &moduleResources};
}

} // namespace

CBaselineParamsDialog::CBaselineParamsDialog(double minimum, double maximum, QWidget* parent)
    : CModuleBaselineDialog(spectrumBaselineTemplate(), minimum, maximum, parent)
{
}

} // namespace Spectrum
