// English texts of peakfinder (its built-in texts are Chinese).
#include "Platform/Resources/Resources.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"

namespace {

using namespace PeakFinder;

const OrvexaStringEntry kStrings[] = {
    {IDS_TYPE_NAME, "Tessarin Peak Finder Control"},
    {IDS_CAPTION, "Peak Finder"},
    {IDS_DEBUG_PAGE, "Debug"},
    {IDS_DEBUG_PAGE_NAME, "Peak Finder Property Page - Debug"},
    {IDS_HEADING_ABS, "Abs"},
    {IDS_HEADING_T, "T%"},
    {IDS_HEADING_R, "R%"},
    {IDS_HEADING_ENERGY, "Energy"},
    {IDS_HEADING_INTENSITY, "Intensity"},
    {IDS_HEADING_NONE, "..."},
    {IDS_X_COLUMN, "Wavelength (nm)"},
    {IDS_NUMBER_HEADING, "No."},
    {IDS_KIND_HEADING, "P/V"},
    {IDS_DESCRIPTION_HEADING, "Description"},
    {IDS_HISTORY_THRESHOLD, "Peak Finder - threshold changed to %.3f"},
    {IDS_HISTORY_INTERPOLATED, "Peak Finder - data interpolated to %.2f %s"},
    {IDS_HISTORY_AVERAGED, "Peak Finder - running average used to find peaks and valleys"},
    {IDS_HISTORY_POINTS, "Peak Finder - points used to find peaks and valleys changed to %d"},
    {IDS_HISTORY_PEAK_DESCRIPTION, "Peak Finder - peak description changed"},
    {IDS_HISTORY_VALLEY_DESCRIPTION, "Peak Finder - valley description changed"},
    {IDS_HISTORY_AVERAGING_OFF, "Peak Finder - running average stopped"},
    {IDS_HISTORY_INTERPOLATION_OFF, "Peak Finder - interpolation stopped"},
};

} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
