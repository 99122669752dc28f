// The table's naming rules on their own: blank-row names, typed and automatic sample IDs,
// renaming a column inside formulas.
#include "Spectro/PhotometricsComponents/UnknownGrid/SampleNaming.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace UnknownGrid;

namespace SampleNamingTesting {

NameInUse usedOf(QStringList names)
{
    // The list is captured by value because the predicate outlives this call. Ignoring case makes
    // "s1" occupy "S1".
    return [names](const QString& id) { return names.contains(id, Qt::CaseInsensitive); };
}

TEST(SampleNaming, BlankRowNames)
{
    // The name itself is tried first, then "(B)", then numbers from 2. With "s1" and "S1(b)" in
    // use, "S1" therefore becomes "S1(B2)".
    struct Case {
        const char* name;
        QStringList used;
        const char* expected;
    } cases[] = {
        {"S1", {}, "S1"},
        {"S1", {"S1"}, "S1(B)"},
        {"S1", {"s1", "S1(b)"}, "S1(B2)"},
        {"S1", {"S1", "S1(B)", "S1(B2)"}, "S1(B3)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UniqueBlankRowName(QString::fromLatin1(c.name), usedOf(c.used)),
                  QString::fromLatin1(c.expected))
            << c.name << " with " << c.used.join(u',').toStdString();
    // Only an average ending, in either case, loses its hyphen, and its letters stay as typed.
    // "B-1" is left whole.
    EXPECT_EQ(BlankNameFromAverage(QStringLiteral("B-Avg")), QStringLiteral("BAvg"));
    EXPECT_EQ(BlankNameFromAverage(QStringLiteral("B-avg")), QStringLiteral("Bavg"));
    EXPECT_EQ(BlankNameFromAverage(QStringLiteral("B-1")), QStringLiteral("B-1"));
}

TEST(SampleNaming, TypedIdsWithAutomaticIds)
{
    // A bare stem gains "_1" and a numeric suffix loses its leading zeros. A suffix that is no
    // number, a plain number and an empty text stay unchanged.
    const char* cases[][2] = {
        {"abc", "abc_1"}, {"abc_007", "abc_7"}, {"abc_x", "abc_x"}, {"12", "12"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseTypedSampleId(QString::fromLatin1(c[0])), QString::fromLatin1(c[1])) << c[0];
}

TEST(SampleNaming, AutomaticIds)
{
    // Taken candidates are passed over by whole steps: from "s_3" by 2, with 5 and 7 in use, the
    // result is "s_9". Past 32767 the count restarts at the step, so step 5 tries 5, then 10.
    // Steps of 0, -3 and 101 yield no ID, while 100 still works.
    struct Case {
        const char* stem;
        int step;
        QStringList used;
        const char* expected; // null: none
    } cases[] = {
        {"s_3", 2, {}, "s_5"},     {"s_3", 2, {"s_5", "S_7"}, "s_9"},
        {"abc", 1, {}, "abc_1"},   {"abc", 1, {"abc_1"}, "abc_2"},
        {"7", 1, {}, "8"},         {"32767", 1, {}, "1"},
        {"32767", 5, {"5"}, "10"}, {"s_1", 0, {}, nullptr},
        {"s_1", -3, {}, nullptr},  {"s_1", 101, {}, nullptr},
        {"1", 100, {}, "101"},
    };
    for (const Case& c : cases) {
        const auto id = NextAutomaticSampleId(QString::fromLatin1(c.stem), c.step, usedOf(c.used));
        if (c.expected) {
            ASSERT_TRUE(id.has_value()) << c.stem << " step " << c.step;
            EXPECT_EQ(*id, QString::fromLatin1(c.expected)) << c.stem << " step " << c.step;
        } else {
            EXPECT_FALSE(id.has_value()) << c.stem << " step " << c.step;
        }
    }
}

TEST(SampleNaming, AutomaticIdsGiveUpWhenEveryCandidateIsTaken)
{
    // Counting the calls shows that the search stops at its limit and asks once per try, for a
    // stem with a suffix and for a plain number alike.
    int asked = 0;
    const auto all = [&asked](const QString&) {
        ++asked;
        return true;
    };
    EXPECT_FALSE(NextAutomaticSampleId(QStringLiteral("s_1"), 1, all).has_value());
    EXPECT_EQ(asked, kMaxAutoIdTries);
    asked = 0;
    EXPECT_FALSE(NextAutomaticSampleId(QStringLiteral("1"), 1, all).has_value());
    EXPECT_EQ(asked, kMaxAutoIdTries);
}

TEST(SampleNaming, RenameOperandRenamesWholeOperandsOnly)
{
    // Operands match regardless of case, so "a" is renamed too. "AB", "AA" and "A_1" are operands
    // of their own and must survive, or a rename would corrupt formulas reading other columns.
    const char* cases[][2] = {
        {"(AB/A)", "(AB/X)"}, {"A+a*2", "X+X*2"},   {"BA-A", "BA-X"},       {"A", "X"},
        {"AA", "AA"},         {"log(A)", "log(X)"}, {"A_1 + A", "A_1 + X"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RenameOperand(QString::fromLatin1(c[0]), QStringLiteral("A"), QStringLiteral("X")),
                  QString::fromLatin1(c[1]))
            << c[0];
}

} // namespace SampleNamingTesting
