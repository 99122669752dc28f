/*
 * Binds the framework's generic dialogs to this module by handing over its template ids, strings
 * and resources; the framework classes do the rest.
 */
#include "Spectro/Photometric/Method/ModuleDialogs.h"

#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/PhotometricStrings.h"

namespace Photometric {

Spectrum::ModuleDialogTemplate GotoWLTemplate()
{
    return {IDD_GOTO_WL, IDC_GOTO_WL_LABEL, &photometricString, &moduleResources};
}

namespace {

Spectrum::BaselineDialogTemplate baselineTemplate()
{
    using Dialog = Spectrum::CBaselineRangeDialog;
    // The template returned below names none of these three texts. dialogTextId computes their ids
    // from the dialog and control ids, so a string that is renumbered out of step stops the build
    // here.
    static_assert(IDS_BASELINE_RANGE == Spectrum::dialogTextId(IDD_BASELINE, Dialog::IDC_RANGE_GROUP) &&
                  IDS_BASELINE_START == Spectrum::dialogTextId(IDD_BASELINE, Dialog::IDC_START_LABEL) &&
                  IDS_BASELINE_END == Spectrum::dialogTextId(IDD_BASELINE, Dialog::IDC_END_LABEL));
    return {IDD_BASELINE, IDS_WAVELENGTHS_MUST_DIFFER, &photometricString, &moduleResources};
}

} // namespace

CBaselineParamsDialog::CBaselineParamsDialog(double minimum, double maximum, QWidget* parent)
    : CModuleBaselineDialog(baselineTemplate(), minimum, maximum, parent)
{
}

} // namespace Photometric
