#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"

#include <QHash>

namespace UnknownGrid {

QString unkString(UINT id)
{
    static const QHash<UINT, QString> texts{
        {IDS_UNK_TYPE_NAME, QStringLiteral("Tessarin Sample Table Control")},
        {IDS_UNK_INSTRUMENT, QStringLiteral("Instrument     ")},
        {IDS_UNK_USER_ENTRY, QStringLiteral("User Entry")},
        {IDS_UNK_ID_IN_USE, QStringLiteral("Sample ID name already in use. Please enter different name.")},
        {IDS_UNK_NUMBERS_ONLY, QStringLiteral("Invalid entry. Number values only.")},
        {IDS_UNK_COMPLETE_PREVIOUS, QStringLiteral("Must complete previous row's data entry.")},
        {IDS_UNK_NO_METHOD, QStringLiteral("Must create Photometric method before proceeding.")},
        {IDS_UNK_BLANK_NOT_EXCLUDED, QStringLiteral("Blank row cannot be excluded.")},
        {IDS_UNK_VALUE_WITHOUT_ID,
         QStringLiteral("Type the Sample ID of this row first: a value in a row without a sample belongs to "
                        "nothing and would be lost.")},
        {IDS_UNK_TYPE_UNKNOWN, QStringLiteral("Unknown")},
        {IDS_UNK_TYPE_REPEAT, QStringLiteral("Repeat")},
        {IDS_UNK_TYPE_AVERAGE, QStringLiteral("Average")},
        {IDS_UNK_TYPE_UNK_REPEAT, QStringLiteral("Unk-Repeat")},
        {IDS_UNK_TYPE_BLANK, QStringLiteral("Blank")},
        {IDS_UNK_TYPE_BLANK_REPEAT, QStringLiteral("Blnk-Repeat")},
        {IDS_UNK_TYPE_STD_DEV, QStringLiteral("Std-Dev")},
        {IDS_UNK_TYPE_STD_ERR, QStringLiteral("Std-ErrMean")},
        {IDS_UNK_TYPE_BLANK_AVERAGE, QStringLiteral("Blnk_Avg")},
        {IDS_UNK_ACTIVE, QStringLiteral("- ( Active )")},
        {IDS_UNK_HISTORY_NAMED, QStringLiteral("Sample - %1 %2 %3")},
        {IDS_UNK_ADDED, QStringLiteral("Added")},
        {IDS_UNK_DELETED, QStringLiteral("Deleted")},
        {IDS_UNK_UNDELETED, QStringLiteral("Undeleted")},
        {IDS_UNK_MODIFIED, QStringLiteral("Modified")},
        {IDS_UNK_COLUMN, QStringLiteral("Column")},
        {IDS_UNK_ROW, QStringLiteral("Row")},
        {IDS_UNK_PARAMETERS, QStringLiteral("Parameters")},
        {IDS_UNK_CURVE_PARAMETERS_TO, QStringLiteral("Curve Parameters to ")},
        {IDS_UNK_OLD_NEW, QStringLiteral("[%1]->[%2]")},
        {IDS_UNK_DATA_OLD_NEW, QStringLiteral("data [%1]->[%2]")},
        {IDS_UNK_SAVED, QStringLiteral("Saved")},
        {IDS_UNK_NOT_SAVED, QStringLiteral("Not saved")},
        {IDS_UNK_CLEARED_ALL, QStringLiteral("Cleared All ")},
        {IDS_UNK_K_FACTOR, QStringLiteral("K Factor")},
        {IDS_UNK_RAW_DATA, QStringLiteral("Raw Data")},
        {IDS_UNK_CAPTION, QStringLiteral("Sample Table")},
        {IDS_UNK_HISTORY, QStringLiteral("Sample - %1 %2")},
        {IDS_UNK_COL, QStringLiteral("Col.")},
    };
    return texts.value(id);
}

QString unkMessageText(UINT id)
{
    const QString own = unkString(id);
    return own.isEmpty() ? PhotoTbl::tableString(id) : own;
}

} // namespace UnknownGrid
