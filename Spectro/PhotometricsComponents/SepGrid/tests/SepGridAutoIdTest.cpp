// Automatic sample IDs: the generator's cases and the rows they fill.
#include "SepGridTestSupport.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepSampleIds.h"

using namespace SepGrid;
using SepGridTest::RecordedTable;

namespace SepGridAutoIdTesting {

// With no ID in use, the cases test the numbering alone.
const auto kNoneInUse = [](const QString&) { return false; };

TEST(SepGridAutoId, NextIdCases)
{
    struct Case {
        const char* reference;
        int step;
        bool fromReference;
        const char* expected; // nullptr: none
    };
    // "S_9" with step 5 gives 9 + 5 = 14. "32765" with step 5 would reach 32770, beyond 32767, so
    // it restarts at 5. With fromReference "7" is its own answer, while "0" and "-4" lie below 1
    // and give the step.
    const Case cases[] = {
        {"S", 1, false, "S_1"},   {"S_1", 1, false, "S_2"},     {"S_9", 5, false, "S_14"},
        {"7", 5, false, "12"},    {"12", 5, false, "17"},       {"7", 5, true, "7"},
        {"32765", 5, false, "5"}, {"32767", 1, false, "1"},     {"0", 5, true, "5"},
        {"-4", 3, true, "3"},     {"S_32767", 1, false, "S_1"}, {"S", 0, false, nullptr},
        {"7", 0, false, nullptr}, {"S_1", -2, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reference);
        const std::optional<QString> id =
            NextSampleId(QString::fromLatin1(c.reference), c.step, c.fromReference, kNoneInUse);
        if (!c.expected) {
            EXPECT_FALSE(id.has_value());
            continue;
        }
        // Ends the test here if there is no ID, since the next line dereferences it.
        ASSERT_TRUE(id.has_value());
        EXPECT_EQ(*id, QString::fromLatin1(c.expected));
    }
}

// From "S_1" the used "S_2" is passed and "S_3" returned; from "7" with step 5 the used "12" leads
// to "17".
TEST(SepGridAutoId, UsedIdsAreSteppedOverAndTheSearchEnds)
{
    const auto used = [](const QString& id) {
        return id == QLatin1String("S_2") || id == QLatin1String("12");
    };
    EXPECT_EQ(NextSampleId(QStringLiteral("S_1"), 1, false, used), QStringLiteral("S_3"));
    EXPECT_EQ(NextSampleId(QStringLiteral("7"), 5, false, used), QStringLiteral("17"));
    int tries = 0;
    // Reports each ID as used and counts the calls, which shows that the search ends after exactly
    // the set number of tries, for plain numbers and for stems.
    const auto everything = [&](const QString&) {
        ++tries;
        return true;
    };
    EXPECT_FALSE(NextSampleId(QStringLiteral("7"), 1, false, everything).has_value());
    EXPECT_EQ(tries, kMaxIdTries);
    tries = 0;
    EXPECT_FALSE(NextSampleId(QStringLiteral("S_1"), 1, false, everything).has_value());
    EXPECT_EQ(tries, kMaxIdTries);
}

TEST(SepGridAutoId, RowsOfTheSetFillFromTheStem)
{
    struct Case {
        const char* stem;
        SHORT step;
        QStringList expected;
    };
    // A stem that is a number is itself the first ID, while a name starts at "_1".
    const Case cases[] = {
        {"S", 1, {QStringLiteral("S_1"), QStringLiteral("S_2"), QStringLiteral("S_3")}},
        {"7", 5, {QStringLiteral("7"), QStringLiteral("12"), QStringLiteral("17")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        RecordedTable r;
        auto& t = r.t;
        t->SetSepSamplesCnt(3);
        t->Automation().SetStepValue(c.step);
        t->SepAutomation().SetDefaultSampleIDName(QString::fromLatin1(c.stem));
        t->Automation().SetAutoFillSelected(TRUE);
        // Row 1 is not asked for, yet it is expected to hold the first ID. Row 4 is asked for
        // although the set has 3 samples.
        for (short row = 2; row <= 4; ++row)
            t->RowSequence().AutoFillSampleIds(row, FALSE);
        QStringList shown;
        for (short row = 1; row <= 4; ++row)
            shown << t->View().SampleIdAtRow(row);
        EXPECT_EQ(shown, c.expected + QStringList{QString()}) << "the fourth row is beyond the set";
        // Reaching the set's size during automatic fill brings up no message.
        EXPECT_TRUE(r.messages.messages().isEmpty());
    }
}

} // namespace SepGridAutoIdTesting
