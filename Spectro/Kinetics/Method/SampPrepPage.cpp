/*
 * Describes the kinetics sample preparation page as a constant layout table, which the page's
 * constructor hands to the framework base class.
 */
#include "Spectro/Kinetics/Method/SampPrepPage.h"

#include "Spectro/Kinetics/Document/DialogHelpers.h"
#include "Spectro/Kinetics/Method/KineMethodStrings.h"

namespace Kinetics {

namespace {

constexpr UINT label(int control)
{
    return Spectrum::dialogTextId(IDD_KINE_SAMPLE_PREP, control);
}

// In each row the second number and the one given to label() must agree. The stream name keeps its
// spelling, because data saved under it would not be found under another.
const Spectrum::SampPrepLayout kLayout = {
    IDD_KINE_SAMPLE_PREP,
    "SmplePrepStream",
    IDS_SAMPLE_PREP_TITLE,
    label(0),
    label(1000),
    CSampPrepPPG::IDC_TOOLBAR_PLACE,
    {
        {CSampPrepPPG::IDC_WEIGHT, 1189, label(1189), IDS_SAMPLE_WEIGHT, 14028},
        {CSampPrepPPG::IDC_VOLUME, 1191, label(1191), IDS_SAMPLE_VOLUME, 14030},
        {CSampPrepPPG::IDC_DILUTION, 1190, label(1190), IDS_SAMPLE_DILUTION, 14029},
        {CSampPrepPPG::IDC_PATH_LENGTH, 1192, label(1192), IDS_SAMPLE_PATH_LENGTH, 14031},
        {CSampPrepPPG::IDC_ADDITIONAL_INFO, 1193, label(1193), IDS_SAMPLE_ADDITIONAL_INFO, 14032},
    },
    &KineticsMethodText,
    &KineticsDateTimeButtons,
};

} // namespace

CSampPrepPPG::CSampPrepPPG() : CSampPrepPageBase(kLayout) {}

} // namespace Kinetics
