// The repeat arithmetic and the labels of the average and statistics rows.
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnNode.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"

#include <gtest/gtest.h>

using namespace PhotoTbl;

namespace RepeatStatisticsTesting {

// The deviations from 2.0 are -1, 0 and 1, their squares add up to 2, and 2 / (3 - 1) gives a
// standard deviation of 1.0. The expected error of the mean divides that by the root of 2, one
// less than the count, which is about 0.707.
TEST(RepeatStatistics, MeanSdAndSemOfThreeRepeats)
{
    const std::vector<double> v = {1.0, 2.0, 3.0};
    const double mean = RepeatMean(v, 3);
    EXPECT_DOUBLE_EQ(mean, 2.0);
    EXPECT_DOUBLE_EQ(StandardDeviation(mean, v), 1.0);
    EXPECT_DOUBLE_EQ(StandardErrorOfMean(mean, v), 1.0 / std::sqrt(2.0));
    EXPECT_EQ(FormatNumber(mean, 3), FormatNumber(2.0, 3));
    EXPECT_EQ(FormatNumber(StandardErrorOfMean(mean, v), 3), FormatNumber(0.707, 3));
}

TEST(RepeatStatistics, InvalidReadingsAndTooFewMakeNoStatistic)
{
    struct Case {
        std::vector<double> values;
    } cases[] = {{{1.0, kInvalidValue, 3.0}}, {{5.0}}, {{}}};
    for (const Case& c : cases) {
        const double mean = RepeatMean(c.values, 3);
        // A plausible mean is handed in, so the invalid result has to come from the readings
        // themselves.
        EXPECT_EQ(StandardDeviation(c.values.empty() ? 0.0 : 2.0, c.values), kInvalidValue)
            << c.values.size();
        EXPECT_EQ(StandardErrorOfMean(2.0, c.values), kInvalidValue) << c.values.size();
        if (c.values.size() == 3) {
            EXPECT_EQ(mean, kInvalidValue); // one invalid repeat: no average
        }
    }
    // The mean divides by the repetition count, not by the readings present.
    EXPECT_DOUBLE_EQ(RepeatMean({2.0, 4.0}, 3), 2.0);
    // A repetition count of zero gives the invalid value instead of a division by zero.
    EXPECT_EQ(RepeatMean({1.0}, 0), kInvalidValue);
}

// The suffixes are set off with "-", which CheckSampleIdText refuses in a typed ID. The average's
// comment has two spaces before the count and the statistics' comments have one; the comparison is
// exact.
TEST(RepeatStatistics, NamesAndComments)
{
    EXPECT_EQ(AverageName(QStringLiteral("S1")), QStringLiteral("S1-Avg"));
    EXPECT_EQ(StatisticsName(QStringLiteral("S1"), true), QStringLiteral("S1-SD"));
    EXPECT_EQ(StatisticsName(QStringLiteral("S1"), false), QStringLiteral("S1-SEM"));
    EXPECT_EQ(StatisticsTypeText(true), QStringLiteral("Std-Dev"));
    EXPECT_EQ(StatisticsTypeText(false), QStringLiteral("Std-ErrMean"));
    EXPECT_EQ(AverageComment(3), QStringLiteral("Avg of preceding  3 Samples"));
    EXPECT_EQ(StatisticsComment(true, 3), QStringLiteral("SD of preceding 3 Samples"));
    EXPECT_EQ(StatisticsComment(false, 2), QStringLiteral("SEM of preceding 2 Samples"));
}

} // namespace RepeatStatisticsTesting
