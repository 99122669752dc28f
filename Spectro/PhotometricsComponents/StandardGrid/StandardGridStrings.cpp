#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridStrings.h"

#include <QHash>

namespace StandardGrid {

QString stdString(UINT id)
{
    static const QHash<UINT, QString> texts{
        {IDS_STD_TYPE_NAME, QStringLiteral("Tessarin Standard Table Control")},
        {IDS_STD_INSTRUMENT, QStringLiteral("Instrument     ")},
        {IDS_STD_USER_ENTRY, QStringLiteral("User Entry")},
        {IDS_STD_ID_IN_USE, QStringLiteral("Sample ID name already in use. Please enter different name.")},
        {IDS_STD_NUMBERS_ONLY, QStringLiteral("Invalid entry. Number values only.")},
        {IDS_STD_NO_METHOD, QStringLiteral("Must create Photometric method before proceeding.")},
        {IDS_STD_INVALID_NAME, QStringLiteral("Invalid Sample name.")},
        {IDS_STD_INVALID_NUMBER,
         QStringLiteral("Invalid numeric Sample id.\nPlease enter number from 1 to 32767.")},
        {IDS_STD_ENTER_CONC, QStringLiteral("Please enter concentration value.")},
        {IDS_STD_COMPLETE_PREVIOUS, QStringLiteral("Must complete previous row's data entry.")},
        {IDS_STD_INVALID_AUTOFILL,
         QStringLiteral("Invalid number in Sample id, when Auto Fill selected.\nPlease enter "
                        "number from 1 to 32767 following '_' character.")},
        {IDS_STD_ID_TOO_LONG, QStringLiteral("Sample ID is too long. Please enter it up to 50 characters.")},
        {IDS_STD_ID_SEPARATOR,
         QStringLiteral("Invalid Sample ID. Sample ID cannot contain the character '-'.")},
        {IDS_STD_ACTIVE, QStringLiteral("- ( Active )")},
        {IDS_STD_TYPE_STANDARD, QStringLiteral("Standard")},
        {IDS_STD_TYPE_REPEAT, QStringLiteral("Repeat")},
        {IDS_STD_TYPE_AVERAGE, QStringLiteral("Average")},
        {IDS_STD_TYPE_BLANK, QStringLiteral("Blank")},
        {IDS_STD_TYPE_STD_REPEAT, QStringLiteral("Std-Repeat")},
        {IDS_STD_TYPE_STD_DEV, QStringLiteral("Std-Dev")},
        {IDS_STD_TYPE_STD_ERR, QStringLiteral("Std-ErrMean")},
        {IDS_STD_TYPE_BLANK_AVERAGE, QStringLiteral("Blnk_Avg")},
        {IDS_STD_TYPE_BLANK_REPEAT, QStringLiteral("Blnk_Repeat")},
        {IDS_STD_AVG_OF_PRECEDING, QStringLiteral("Avg of preceding")},
        {IDS_STD_HISTORY, QStringLiteral("Standard - %1 %2")},
        {IDS_STD_HISTORY_NAMED, QStringLiteral("Standard - %1 %2 %3")},
        {IDS_STD_ADDED, QStringLiteral("Added")},
        {IDS_STD_DELETED, QStringLiteral("Deleted")},
        {IDS_STD_UNDELETED, QStringLiteral("Undeleted")},
        {IDS_STD_MODIFIED, QStringLiteral("Modified")},
        {IDS_STD_SAVED, QStringLiteral("Saved")},
        {IDS_STD_NOT_SAVED, QStringLiteral("Not saved")},
        {IDS_STD_CLEARED_ALL, QStringLiteral("Cleared All ")},
        {IDS_STD_ROW, QStringLiteral("Row")},
        {IDS_STD_COLUMN, QStringLiteral("Column")},
        {IDS_STD_COL, QStringLiteral("Col.")},
        {IDS_STD_OLD_NEW, QStringLiteral("[%1]->[%2]")},
        {IDS_STD_DATA_OLD_NEW, QStringLiteral("data [%1]->[%2]")},
        {IDS_STD_CAPTION, QStringLiteral("Standard Table")},
    };
    return texts.value(id);
}

} // namespace StandardGrid
