/*
 * Judges a typed sample ID and brings one into its automatic form, without keeping any state.
 * CheckSampleIdText returns the first test that fails, so the order of its tests decides which
 * message SampleIdMessage picks. AutoFillForm does no checking of length or range itself.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdRules.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"

#include <cmath>

namespace PhotoTbl {

BOOL IsValidSampleNumber(const QString* text)
{
    if (!text || text->isEmpty())
        return TRUE;
    double v;
    if (!ParseNumber(*text, v))
        return FALSE;
    // 12 and 32767 pass; 12.5 fails on the floor test and 0 on the lower bound.
    return v == std::floor(v) && v >= 1 && v <= kMaxSampleNumber;
}

int CheckSampleIdText(const QString& text, bool autoFill)
{
    if (text.size() > kMaxSampleIdLength)
        return sampleIdTooLong;
    if (text.trimmed().isEmpty())
        return sampleIdEmpty;
    if (text.contains(tableString(IDS_REPEAT_SEPARATOR)))
        return sampleIdHasSeparator;
    const qsizetype underscore = text.indexOf(QLatin1Char('_'));
    // Under automatic fill the part after the first "_" is the running number: "S_40000" is
    // refused, while "S_abc" passes because its tail is no number.
    if (underscore >= 0 && autoFill) {
        double v;
        if (ParseNumber(text.mid(underscore + 1), v) && v > kMaxSampleNumber)
            return sampleIdNumberTooLarge;
    }
    bool digitsOnly = true;
    for (QChar c : text)
        digitsOnly = digitsOnly && c.isDigit();
    // An ID of digits alone counts as a number and must keep the range too, so "40000" is refused
    // with or without automatic fill.
    if (digitsOnly)
        return IsValidSampleNumber(&text) ? sampleIdValid : sampleIdNumberTooLarge;
    return sampleIdValid;
}

UINT SampleIdMessage(const SampleIdMessages& messages, int check, bool autoFill, const QString& text)
{
    switch (check) {
    case sampleIdHasSeparator:
        return messages.separator;
    case sampleIdEmpty:
        return messages.empty;
    case sampleIdNumberTooLarge:
        return autoFill && text.contains(u'_') ? messages.autoFillNumberTooLarge : messages.numberTooLarge;
    case sampleIdTooLong:
        return messages.tooLong;
    default:
        return 0;
    }
}

QString AutoFillForm(const QString& text)
{
    bool numeric = false;
    text.toInt(&numeric);
    if (numeric)
        return text;
    const qsizetype underscore = text.indexOf(u'_');
    if (underscore < 0)
        return text + QStringLiteral("_1");
    bool ok = false;
    const long number = text.mid(underscore + 1).toLong(&ok);
    // A tail that is no number leaves the text as it was: "S_x" and "S_" both come back unchanged.
    return ok ? text.left(underscore + 1) + QString::number(number) : text;
}

} // namespace PhotoTbl
