/*
 * Gives the English wording for the text IDs of the result columns, from one fixed table.
 */
#include "Spectro/PhotometricsComponents/UnknownGrid/ResultColumnTexts.h"

#include <QHash>

namespace UnknownGrid {

QString resultString(UINT id)
{
    // Built on the first call and shared by later ones. The external data-set text and "from " end
    // in a space, so that a name put after them does not run into the words.
    static const QHash<UINT, QString> texts{
        {IDS_RES_ARITHMETIC,
         QStringLiteral("Performs scalar operations on the selected ordinate axis of the data.")},
        {IDS_RES_TRANSFORMS,
         QStringLiteral("Performs function operations on the ordinate axis of the data.")},
        {IDS_RES_DATASET,
         QStringLiteral("Performs vector operations on the selected ordinate axis of the data.")},
        {IDS_RES_PASSFAIL, QStringLiteral("Performs logical operation to determine if a sample is within a "
                                          "specified range or above or below a specified value.")},
        {IDS_RES_STATISTICS,
         QStringLiteral("Determines the means and/or standard deviation of a group of samples")},
        {IDS_RES_EXTERNAL,
         QStringLiteral("External file data set to perform vector operations on the selected "
                        "ordinate axis of the data.\nFileName: ")},
        {IDS_RES_FROM, QStringLiteral("from ")},
        {IDS_RES_DATASET_FAILED, QStringLiteral("Unable to complete Data Set Calculation process.")},
    };
    // An ID that is not in the table gives an empty string, and the lookup adds no entry for it.
    return texts.value(id);
}

} // namespace UnknownGrid
