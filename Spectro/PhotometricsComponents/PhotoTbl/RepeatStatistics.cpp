/*
 * Computes the mean, standard deviation and standard error of repeat readings, and builds the
 * texts of the rows that show them. Failure travels as kInvalidValue rather than as an exception:
 * the spread functions take the mean from outside, and an invalid mean makes their result invalid
 * too. The text functions put their parts together from the table's string resources.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"

#include <cmath>

namespace PhotoTbl {

namespace {

bool anyInvalid(const std::vector<double>& values)
{
    // An empty list has nothing invalid in it and passes; the spread functions reject it through
    // countUsable.
    for (double v : values)
        if (v == kInvalidValue || !std::isfinite(v))
            return true;
    return false;
}

bool countUsable(size_t n)
{
    // A single reading must fail here, since n - 1 is a divisor later; 2 to 32768 readings pass.
    return n >= 2 && n - 1 <= 32767;
}

} // namespace

double RepeatMean(const std::vector<double>& values, int repetitionCount)
{
    if (repetitionCount <= 0 || anyInvalid(values))
        return kInvalidValue;
    double sum = 0.0;
    for (double v : values)
        sum += v;
    // The divisor is the count handed in, not values.size(): 1, 2 and 3 with a count of 3 give 2.
    return sum / repetitionCount;
}

double StandardDeviation(double mean, const std::vector<double>& values)
{
    if (anyInvalid(values) || !countUsable(values.size()) || !isValidValue(mean))
        return kInvalidValue;
    double s = 0.0;
    for (double v : values)
        s += (v - mean) * (v - mean);
    // Readings 1, 2 and 3 around a mean of 2 give s = 2, a variance of 2 / 2 = 1 and an sd of 1.
    const double variance = s / double(values.size() - 1);
    // Finite readings can still overflow when squared, so the result is tested again.
    if (!std::isfinite(variance) || variance < 0)
        return kInvalidValue;
    return std::sqrt(variance);
}

double StandardErrorOfMean(double mean, const std::vector<double>& values)
{
    if (anyInvalid(values) || !countUsable(values.size()))
        return kInvalidValue;
    const double sd = StandardDeviation(mean, values);
    if (sd == kInvalidValue)
        return kInvalidValue;
    // Three readings with an sd of 1 give 1 / sqrt(2), about 0.707.
    return sd / std::sqrt(double(values.size() - 1));
}

QString AverageName(const QString& stem)
{
    return stem + tableString(IDS_REPEAT_SEPARATOR) + tableString(IDS_AVERAGE_SUFFIX);
}

QString StatisticsName(const QString& stem, bool sd)
{
    return stem + tableString(IDS_REPEAT_SEPARATOR) + tableString(sd ? IDS_SD_SUFFIX : IDS_SEM_SUFFIX);
}

QString StatisticsTypeText(bool sd)
{
    return tableString(sd ? IDS_TYPE_STD_DEV : IDS_TYPE_STD_ERR_MEAN);
}

QString AverageComment(int repetitionCount)
{
    return AverageComment(tableString(IDS_AVG_OF_PRECEDING), repetitionCount, tableString(IDS_SAMPLES));
}

QString AverageComment(const QString& prefix, int repetitionCount, const QString& samples)
{
    return QStringLiteral("%1 %2 %3").arg(prefix).arg(repetitionCount).arg(samples);
}

QString StatisticsComment(bool sd, int repetitionCount)
{
    return QStringLiteral("%1 %2 %3")
        .arg(tableString(sd ? IDS_SD_OF_PRECEDING : IDS_SEM_OF_PRECEDING))
        .arg(repetitionCount)
        .arg(tableString(IDS_SAMPLES));
}

} // namespace PhotoTbl
