/*
 * Words changed calibration settings as lines of text with the earlier and the new value.
 * ParameterHistoryLines goes through the changes, looks each item up in the earlier list and picks
 * one of three wordings. CalibrationItemLabel turns item codes into words, both for an item's own
 * name and for values that are codes themselves.
 */
#include "Spectro/PhotometricsComponents/UnknownGrid/ParameterHistory.h"

#include <QHash>

namespace UnknownGrid {

namespace {

constexpr int kKFactorItem0 = 26;
constexpr int kKFactorItem3 = 29;
constexpr int kCurveOrderItem = 33; // its values are item codes

QString oldNew(const QString& before, const QString& after)
{
    // Both values go into one arg call, so a "%2" inside the earlier value is not taken for a
    // placeholder.
    return QStringLiteral("[%1]->[%2]").arg(before, after);
}

const QString& paramText()
{
    static const QString text = QStringLiteral("Calib. Param.");
    return text;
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
    // Items whose label depends on the text are handled here, the rest by the table; a code in
    // neither gives an empty string. For item 24, text that is not a number counts as 0 and reads
    // "Off".
    switch (item) {
    case 0:
    case 2:
        return text;
    case 24:
        return QStringLiteral("Zero Intercept ") +
               (text.toInt() != 0 ? QStringLiteral("On") : QStringLiteral("Off"));
    case 26:
    case 27:
    case 28:
    case 29:
        return QStringLiteral("K Factor%1 ").arg(item - kKFactorItem0) + text;
    case 31:
        return QStringLiteral("Single point conc value") + text;
    default:
        return fixed.value(item);
    }
}

QStringList ParameterHistoryLines(const PhotoTbl::CHistoryItemList& earlier,
                                  const PhotoTbl::CHistoryItemList& changes)
{
    QStringList lines;
    for (const auto& [item, now] : changes.Items()) {
        // Declared inside the loop so that no value carries over from the previous item.
        QString before;
        earlier.Lookup(item, before);
        // The label already ends in a space, hence no gap between %2 and %3: item 27 going from
        // 1.5 to 2 gives "Calib. Param. K Factor1 [1.5]->[2]".
        if (item >= kKFactorItem0 && item <= kKFactorItem3) {
            // The label names the factor; its values stand in the brackets.
            lines << QStringLiteral("%1 %2%3").arg(paramText(), CalibrationItemLabel(item, QString()),
                                                   oldNew(before, now));
        } else if (item == kCurveOrderItem) {
            // Values "16" and "17" read "[1st Order]->[2nd Order]". An empty value converts to 0,
            // whose label is the empty text passed in, so it shows as "[]".
            lines << QStringLiteral("%1 %2").arg(paramText(),
                                                 oldNew(CalibrationItemLabel(before.toInt(), QString()),
                                                        CalibrationItemLabel(now.toInt(), QString())));
        } else if (!before.isEmpty() || !now.isEmpty()) {
            lines << QStringLiteral("%1 %2").arg(paramText(), oldNew(before, now));
        }
    }
    return lines;
}

} // namespace UnknownGrid
