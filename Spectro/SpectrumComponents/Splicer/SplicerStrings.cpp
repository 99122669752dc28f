/*
 * Holds the library's texts in one table keyed by id and finds them by a linear search. The panels
 * and pages fetch their texts through text(), while the server hands the whole table with its
 * count to the library frame.
 */
#include "Spectro/SpectrumComponents/Splicer/SplicerStrings.h"

#include "Spectro/SpectrumComponents/Splicer/SplicerIds.h"

#include <iterator>

namespace Splicer {

// Placeholders come in two kinds that must not be mixed: the history texts use %s and are filled
// in argument order, while %1 and %2 are for QString::arg. An ampersand marks the access key of a
// label or button. The entries 101, 102, 106 and 107 are the runs that begin at
// IDS_OPERATION_FIRST and IDS_TOKEN_FIRST.
const OrvexaStringEntry kSplicerStrings[] = {
    {IDS_TYPE_NAME, "Tessarin Splicer Control"},
    {IDS_PAGE_NAME, "Splicer Property Page"},
    {IDS_PAGE_CAPTION, "General"},
    {IDS_DEBUG_PAGE_NAME, "Debug Property Page"},
    {IDS_DEBUG_PAGE_CAPTION, "Debug"},
    {101, "Trim"},
    {102, "Stitch"},
    {106, "Trim"},
    {107, "Stitch"},
    {IDS_CAPTION, "Splicer"},
    {IDS_NOT_ENOUGH_POINTS, "Not enough points to make a new data set."},
    {IDS_OUTSIDE, "Outside"},
    {IDS_INSIDE, "Inside"},
    {IDS_SELECT_DATA_SET, "Please select a data set."},
    {IDS_MORE_THAN_ONE_POINT, "Please enter more than one point."},
    {117, "Form Control"},
    {IDS_ON, "On"},
    {IDS_OFF, "Off"},
    {IDS_TRIM_HISTORY_SHIFT, "Splicer - Trim %s, Range %s ~ %s, Region - %s, Interpolate - %s, Shift - %s."},
    {IDS_STITCH_HISTORY_SHIFT,
     "Splicer - Stitch %s, Range %s ~ %s, ~ %s, Range %s ~ %s. Shift - %s, Interval %s."},
    {IDS_TRIM_HISTORY, "Splicer - Trim %s, Range %s ~ %s, Region - %s, Interpolate - %s."},
    {IDS_STITCH_HISTORY, "Splicer - Stitch %s, Range %s ~ %s, ~ %s, Range %s ~ %s. Interval %s."},
    {IDS_STITCH_NEEDS_TWO, "Stitching is not available unless 2 or more data sets are loaded."},
    {IDS_INTERVAL_TOO_SMALL,
     "This operation cannot be done because the data interval is less than %1.\nPlease clear Interpolate and "
     "try again."},
    {IDS_CALCULATE, "Calculate..."},
    {IDS_LABEL_OPERATION, "&Operation:"},
    {IDS_LABEL_DATA_SET, "&Data Set:"},
    {IDS_LABEL_START, "&Start:"},
    {IDS_LABEL_END, "&End:"},
    {IDS_LABEL_REGION, "Region:"},
    {IDS_LABEL_INTERPOLATE, "I&nterpolate:"},
    {IDS_LABEL_SHIFT, "Move time to &zero"},
    {IDS_LABEL_DATA_SET1, "Data Set &1:"},
    {IDS_LABEL_DATA_SET2, "Data Set &2:"},
    {IDS_RANGE_MESSAGE, "Please enter a number between %1 and %2."},
    {IDS_LABEL_OPTIMIZER, "Optimal &value:"},
    {IDS_DEBUG_ADD, "&Add Data"},
    {IDS_DEBUG_REMOVE_ALL, "Remove A&ll Data"},
    {IDS_DEBUG_REMOVE, "&Remove Data"},
    {IDS_DEBUG_SET_RANGE, "&Set Range"},
};
// Other sources see the table only as an array of unknown size, so its length is exported from
// here and follows the table by itself.
const size_t kSplicerStringCount = std::size(kSplicerStrings);

// The first entry with the id wins, so a duplicate further down would not be seen. An unknown id
// gives an empty string.
QString text(unsigned id)
{
    for (const OrvexaStringEntry& e : kSplicerStrings) {
        if (e.id == id)
            return QString::fromUtf8(e.text);
    }
    return {};
}

} // namespace Splicer
