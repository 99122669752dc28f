// The arithmetic of a sample's repeat readings and the names and labels of the rows that show it:
// the average row, and the SD or SEM row below it. The invalid value marks a statistic that
// cannot be computed (any invalid reading, too few readings).
#pragma once

#include "Platform/Base/Export.h"

#include <QString>

#include <vector>

namespace PhotoTbl {

// Which statistics row follows an average row.
enum StatisticsRow : int { statsNone = -1, statsStdDev = 0, statsStdErr = 1 };

// mean = sum of the valid readings / repetition count (the invalid value without a count).
ORVEXA_EXPORT double RepeatMean(const std::vector<double>& values, int repetitionCount);
// sd = sqrt(sum (x - mean)^2 / (n - 1)) around the mean handed in; invalid when any reading is,
// or when n - 1 is not between 1 and 32767.
ORVEXA_EXPORT double StandardDeviation(double mean, const std::vector<double>& values);
// sem = sd / sqrt(n - 1): the divisor is sqrt(n - 1), not sqrt(n), as the tables have always
// shown it.
ORVEXA_EXPORT double StandardErrorOfMean(double mean, const std::vector<double>& values);

// Row names of a stem: "S1-Avg", "S1-SD", "S1-SEM".
ORVEXA_EXPORT QString AverageName(const QString& stem);
ORVEXA_EXPORT QString StatisticsName(const QString& stem, bool sd);
// The type texts of the statistics rows ("Std-Dev", "Std-ErrMean").
ORVEXA_EXPORT QString StatisticsTypeText(bool sd);
// The comments of the rows: "Avg of preceding  3 Samples" (the prefix ends in a blank),
// "SD of preceding 3 Samples", "SEM of preceding 3 Samples".
ORVEXA_EXPORT QString AverageComment(int repetitionCount);
// The same with a table's own words before and after the count.
ORVEXA_EXPORT QString AverageComment(const QString& prefix, int repetitionCount, const QString& samples);
ORVEXA_EXPORT QString StatisticsComment(bool sd, int repetitionCount);

} // namespace PhotoTbl
