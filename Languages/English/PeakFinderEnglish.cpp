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
};

} // namespace

ORVEXA_LANGUAGE_LIBRARY(kStrings)
