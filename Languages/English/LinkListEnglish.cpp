// English texts of the link list (its built-in texts are Japanese).
#include "Platform/Resources/Resources.h"
#include "Report/LinkList/ILinkList.h"

namespace {

using namespace LinkList;

// Provides the English page names, labels and refusals for the link list and its position and size
// settings, as a table keyed by text id that the closing macro takes over. The link limit is
// filled in through the second %d, after the number selected, whereas the limit of 1000 is written
// into its message.
const OrvexaStringEntry kStrings[] = {
    {IDS_LINKLIST, "LinkList Control"},
    {IDS_LINKS_PAGE, "Data Settings"},
    {IDS_LINKS_PAGE_NAME, "Data Links Property Page"},
    {IDS_REPORT_GENERATOR, "Report Generator"},
    {IDS_TOO_MANY_LINKS, "%d links are selected. Select %d or fewer."},
    {IDS_SECURE_NAME, "Link List"},
    {IDS_PRINT_OPTIONS_NAME, "NoLink Property Page"},
    {IDS_PRINT_OPTIONS, "Print Options"},
    {IDS_NEGATIVE_POSITION, "The position cannot be negative."},
    {IDS_NOT_POSITIVE, "Position and size values must be positive."},
    {IDS_OUTSIDE_PAGE, "The object cannot be placed outside the page."},
    {IDS_OVER_1000, "Position and size values must be 1000 or less."},
    {IDS_LOAD_FROM_FILE, "&Load from File"},
    {IDS_LINK_STATE, "&View Link State"},
    {IDS_INCLUDE_SETTINGS, "&Include Settings"},
    {IDS_PRINT_EVERY, "&Print on Every Page"},
    {IDS_POSITION_SIZE, "Position and Size"},
    {IDS_TOP, "&Top:"},
    {IDS_HEIGHT, "&Height:"},
    {IDS_LEFT, "&Left:"},
    {IDS_WIDTH, "&Width:"},
};

} // namespace

// A changed size limit therefore needs a new text here, a changed link limit does not.
ORVEXA_LANGUAGE_LIBRARY(kStrings)
