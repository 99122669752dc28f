// English texts of peakfinder (its built-in texts are Chinese).
#include "Platform/Resources/Resources.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"

namespace {

using namespace PeakFinder;

// Carries the English texts of the peak finder, from column headings and menu commands to undo
// names and history lines, and gives them to ORVEXA_LANGUAGE_LIBRARY as one table. Only some of
// the history lines are formats; the remaining entries are finished texts. T% and R% belong to the
// latter: their bare percent sign would be an incomplete placeholder if they were ever used as a
// format.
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
    {IDS_PROPERTIES_TITLE, "Peak Finder Properties"},
    {IDS_KIND_PEAK, "Peak"},
    {IDS_KIND_VALLEY, "Valley"},
    {IDS_RIGHT_CLIPBOARD, "Clipboard Operations"},
    {IDS_RIGHT_EDIT, "Edit"},
    {IDS_UNDO_THRESHOLD, "Set Threshold"},
    {IDS_UNDO_POINTS, "Set Points"},
    {IDS_UNDO_INTERPOLATE, "Set Interpolation"},
    {IDS_UNDO_INTERVAL, "Set Interval"},
    {IDS_UNDO_AVERAGE, "Set Averaging"},
    {IDS_UNDO_VLY_LABEL, "Set Valley Labels"},
    {IDS_UNDO_VLY_MARK, "Set Valley Marks"},
    {IDS_UNDO_PK_LABEL, "Set Peak Labels"},
    {IDS_UNDO_PK_MARK, "Set Peak Marks"},
    {IDS_UNDO_DESCRIPTION, "Change Description"},
    {ID_COPY, "&Copy"},
    {ID_SELECT_ALL, "&Select All"},
    {ID_MARK_PEAKS, "Mar&k Peaks"},
    {ID_MARK_VALLEYS, "Mark &Valleys"},
    {ID_LIST_PEAKS, "S&how Peaks"},
    {ID_LIST_VALLEYS, "Sho&w Valleys"},
};

} // namespace

// The six menu commands use the separate letters C, S, K, V, H and W, which is why some are marked
// inside the word.
ORVEXA_LANGUAGE_LIBRARY(kStrings)
