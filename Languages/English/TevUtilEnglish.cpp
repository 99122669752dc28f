// English texts of the utility library (its validation messages are Simplified Chinese).
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Resources/Resources.h"

namespace {

using namespace TevUtil;

// Entries are looked up by id, so a pattern belongs to its offset from IDS_TEV_DATASET_FORMAT_0
// and not to its place in this list: offset 2 is "%s - %d" and offset 3 is the reverse.
// Conversions must keep the order of the built-in pattern, because printf-style conversions take
// their arguments by position; the library's test also counts %F and %f as different. Numbered
// inserts such as %1 and %2 may move within a sentence. The vertical bars and the "$$$" name are
// data, not wording to polish.
const OrvexaStringEntry kStrings[] = {
    {IDS_TEV_EMPTY_VALUE, "The value must not be empty."},
    {IDS_TEV_GREATER_THAN_ZERO, "Please enter a value greater than 0."},
    {IDS_TEV_GREATER_THAN_ZERO_REAL, "Please enter a value greater than 0.0."},
    {IDS_TEV_LESS_THAN_ZERO, "Please enter a value less than 0."},
    {IDS_TEV_LESS_THAN_ZERO_REAL, "Please enter a value less than 0.0."},
    {IDS_TEV_NOT_POSITIVE, "Please enter a value less than or equal to 0."},
    {IDS_TEV_NOT_POSITIVE_REAL, "Please enter a value less than or equal to 0.0."},
    {IDS_TEV_NOT_NEGATIVE, "Please enter a value greater than or equal to 0."},
    {IDS_TEV_NOT_NEGATIVE_REAL, "Please enter a value greater than or equal to 0.0."},
    {IDS_TEV_RESERVED_FILE_CHARS,
     "The name \"%1\" contains '?' or '|'. These characters separate the parts of a data set's "
     "name; please choose a name without them."},
    {IDS_TEV_CONFIG_OBJECT_NAME, "$$$tev_config:%08x$$$"},
    {IDS_TEV_DATASET_FORMAT_0 + 0, "|%s - %d - %F|%s - %d - ...|%d ..."},
    {IDS_TEV_DATASET_FORMAT_0 + 1, "|%s - %d - %f|%s - %d ...|%d ..."},
    {IDS_TEV_DATASET_FORMAT_0 + 2, "|%s - %d|%d ..."},
    {IDS_TEV_DATASET_FORMAT_0 + 3, "|%d - %s|%d ..."},
    {IDS_TEV_DATASET_FORMAT_0 + 4, "|%s - %F|%s ..."},
    {IDS_TEV_DATASET_FORMAT_0 + 5, "|%s - %f|%s ..."},
    {IDS_TEV_DATASET_FORMAT_0 + 6, "|%d"},
    {IDS_TEV_DATASET_FORMAT_0 + 7, "|%F - %d|%d ..."},
    {IDS_TEV_DATASET_FORMAT_0 + 8, "|%f - %d|%d ..."},
    {IDS_TEV_DATASET_FORMAT_0 + 9, "|%d - %F|%d - ..."},
    {IDS_TEV_DATASET_FORMAT_0 + 10, "|%d - %f|%d - ..."},
    {IDS_TEV_DATASET_FORMAT_0 + 11, "|%d - %s - %f|%d - %s - ...|%d - ..."},
    {IDS_TEV_DATASET_FORMAT_0 + 12, "|%f - %s|%f - ..."},
    {IDS_TEV_DATASET_FORMAT_0 + 13, "|%s"},
    {IDS_TEV_DATASET_FORMAT_0 + 14, "|%f"},
    {IDS_TEV_PARSE_INT, "Please enter an integer."},
    {IDS_TEV_PARSE_REAL, "Please enter a number."},
    {IDS_TEV_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."},
    {IDS_TEV_PARSE_REAL_RANGE, "Please enter a number between %1 and %2."},
    {IDS_TEV_PARSE_DATETIME, "Please enter a date and/or time."},
};

} // namespace

// The English test loads this table as libtevutil-en.so and wants one entry per built-in id, no
// more and no fewer.
ORVEXA_LANGUAGE_LIBRARY(kStrings)
