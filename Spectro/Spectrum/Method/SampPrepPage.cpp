/*
 * Supplies the framework's sample preparation page with the spectrum module's ids, texts and help
 * ids. The page class adds only control ids and a constructor that hands the constant table to its
 * base.
 */
#include "Spectro/Spectrum/Method/SampPrepPage.h"

#include "Spectro/Spectrum/Controls/DateTimeToolBar.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

namespace Spectrum {

namespace {

// Only the addresses of the two functions are stored, so no text is looked up during
// initialisation.
const SampPrepLayout kLayout = {
    21457,
    "SamplePrepStream",
    IDS_SAMPLE_PREP_TITLE,
    IDS_SAMPLE_PREP_CAPTION,
    IDS_SAMPLE_PREP_HEADING,
    CSampPrepPPG::IDC_TOOLBAR_PLACE,
    {
        {CSampPrepPPG::IDC_WEIGHT, 1053, IDS_SAMPLE_WEIGHT_LABEL, IDS_SAMPLE_WEIGHT, 12035},
        {CSampPrepPPG::IDC_VOLUME, 1055, IDS_SAMPLE_VOLUME_LABEL, IDS_SAMPLE_VOLUME, 12037},
        {CSampPrepPPG::IDC_DILUTION, 1054, IDS_SAMPLE_DILUTION_LABEL, IDS_SAMPLE_DILUTION, 12036},
        {CSampPrepPPG::IDC_PATH_LENGTH, 1056, IDS_SAMPLE_PATH_LABEL, IDS_SAMPLE_PATH_LENGTH, 12038},
        {CSampPrepPPG::IDC_ADDITIONAL_INFO, 1057, IDS_SAMPLE_INFO_LABEL, IDS_SAMPLE_ADDITIONAL_INFO, 12039},
    },
    &spectrumString,
    &SpectrumDateTimeButtons,
};

} // namespace

CSampPrepPPG::CSampPrepPPG() : CSampPrepPageBase(kLayout) {}

} // namespace Spectrum
