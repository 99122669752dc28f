/*
 * Turns calibration item codes and their values into the text of the tables' history entries.
 * CalibrationChangeDetails walks the changed items, looks up the earlier value of each and picks
 * the wording by table kind. Standards tables go through CalibrationValueLabel, which treats most
 * values as item codes in their own right; other tables mostly show the raw values.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/CalibrationHistory.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"

#include <QHash>

namespace PhotoTbl {

namespace {

bool isKFactor(int item)
{
    return item >= itemKFactor0 && item <= itemKFactor3;
}

QString oldNew(const QString& before, const QString& after)
{
    // Both values go in with one arg call, so a "%2" inside the earlier value is not mistaken for
    // a placeholder.
    return QStringLiteral("[%1]->[%2]").arg(before, after);
}

} // namespace

QString CalibrationItemLabel(int item, const QString& text)
{
    static const QHash<int, QString> fixed{
        {4, QStringLiteral("Multi Point")},
        {5, QStringLiteral("Single Point")},
        {6, QStringLiteral("K Factor")},
        {7, QStringLiteral("Raw Data")},
        {9, QStringLiteral("Fixed Wavelength")},
        {10, QStringLiteral("Ratio")},
        {11, QStringLiteral("Difference")},
        {12, QStringLiteral("Area")},
        {13, QStringLiteral("Std Dev")},
        {14, QStringLiteral("3 Wavelength")},
        {16, QStringLiteral("1st Order")},
        {17, QStringLiteral("2nd Order")},
        {18, QStringLiteral("3rd Order")},
        {20, QStringLiteral("Conc")},
        {21, QStringLiteral("Abs")},
        {22, QStringLiteral("Chi Squared")},
        {23, QStringLiteral("R Squared")},
        {25, QStringLiteral("Std Dev")},
        {30, QStringLiteral("Est Solution ")},
    };
    // Items whose label includes their own text are handled first; the rest come from the fixed
    // table, and an unknown code gives an empty string. Item 27 with "0.5" becomes "K Factor1
    // 0.5".
    switch (item) {
    case itemName:
    case itemUnits:
        return text;
    case itemZeroIntercept:
        // The record lists the flag as a whole number ("%d").
        return QStringLiteral("Zero Intercept ") +
               (text.toInt() != 0 ? QStringLiteral("On") : QStringLiteral("Off"));
    case itemSinglePointConc:
        return QStringLiteral("Single point conc value") + text;
    default:
        if (isKFactor(item))
            return QStringLiteral("K Factor%1 ").arg(item - itemKFactor0) + text;
        return fixed.value(item);
    }
}

QString CalibrationValueLabel(int item, const QString& value)
{
    switch (item) {
    case itemExpression:
        return value;
    case itemName:
    case itemUnits:
    case itemZeroIntercept:
    case itemSinglePointConc:
        return CalibrationItemLabel(item, value);
    default:
        // The value is itself a code: item 3 with value "6" reads "K Factor". Text that is not a
        // number converts to 0, the name item, and gives an empty label because no text is passed.
        return CalibrationItemLabel(value.toInt(), QString());
    }
}

QString CalibrationParameterWhat()
{
    return QStringLiteral("Calib. Param.");
}

QStringList CalibrationChangeDetails(short tableKind, const CHistoryItemList& earlier,
                                     const CHistoryItemList& changes)
{
    QStringList details;
    for (const auto& [item, now] : changes.Items()) {
        // Starts empty for each item, so an earlier value cannot carry over from the previous one.
        QString before;
        earlier.Lookup(item, before);
        if (tableKind == tableStandards) {
            // For a standards table, item 15 going from "16" to "17" gives "[1st Order]->[2nd
            // Order]". Another table kind shows the same change as "[16]->[17]".
            if (isKFactor(item) || before == now)
                continue;
            const QString oldLabel = CalibrationValueLabel(item, before);
            const QString newLabel = CalibrationValueLabel(item, now);
            if (!oldLabel.isEmpty() || !newLabel.isEmpty())
                details << oldNew(oldLabel, newLabel);
        } else if (isKFactor(item)) {
            // The label names the factor; its values stand in the brackets.
            details << CalibrationItemLabel(item, QString()) + oldNew(before, now);
        } else if (item == itemKFactorOrder) {
            // Here the values are codes in other tables too: "16" to "18" reads "[1st Order]->[3rd
            // Order]".
            details << oldNew(CalibrationItemLabel(before.toInt(), QString()),
                              CalibrationItemLabel(now.toInt(), QString()));
        } else if (!before.isEmpty() || !now.isEmpty()) {
            // There is no equality test on this path, so an item listed with the same value twice
            // still produces an entry.
            details << oldNew(before, now);
        }
    }
    return details;
}

} // namespace PhotoTbl
