// Automatic sample IDs: the numbering of text and numeric stems, IDs in use skipped, and the rows
// that take an ID while repeats are read.
#include "Spectro/PhotometricsComponents/StandardGrid/StdSampleIds.h"
#include "StandardGridTestSupport.h"

#include <QSet>

using namespace StandardGrid;
using StandardGridTest::Table;

namespace StandardGridAutoIdTesting {

// The stem as the general page stores it (the property renames only IDs already shown).
void setStem(const Table& t, const char* stem)
{
    // The default name is a member of the sample ID column's own class, so the column found by
    // type has to be cast first. A wrong or absent column gives null and ends the helper.
    auto* column =
        dynamic_cast<PhotoTbl::CSampleIDColNode*>(t->Model().FindColumnByType(PhotoTbl::colSampleId));
    ASSERT_NE(column, nullptr);
    column->m_strDefaultName = QLatin1String(stem);
}

// Rows without an ID are left out, so the result does not depend on how many empty rows the grid
// shows. List positions are therefore not row numbers.
QStringList ids(const Table& t)
{
    QStringList out;
    for (int r = 1; r <= int(t->Grid()->GetRowCount()); ++r)
        if (!t.cellAt(r, 1).isEmpty())
            out << t.cellAt(r, 1);
    return out;
}

// Covers the numbering without a table. A stem without a number starts at 1, a negative number is
// not counted on ("Std_-4" with step 3 gives "Std_3", not "Std_-1"), and step 0 works as 1. Beyond
// 32767 a numeric ID starts again at the step: 32760 + 10 is too large, so "10" follows.
TEST(StandardGridAutoId, NextIdFromItsSource)
{
    struct Case {
        const char* source;
        int step;
        bool renaming;
        QStringList used;
        const char* next;
    } cases[] = {
        {"Std_1", 1, false, {}, "Std_2"},
        {"Std_1", 5, false, {}, "Std_6"},
        {"Std_1", 1, false, {"Std_2"}, "Std_3"},
        {"Std", 1, false, {}, "Std_1"},
        {"Std_-4", 3, false, {}, "Std_3"},
        {"10", 10, false, {}, "20"},
        {"20", 10, false, {}, "30"},
        {"10", 10, true, {}, "10"},
        {"32760", 10, false, {}, "10"},
        {"32767", 10, false, {"10", "20"}, "30"},
        {"Std_1", 0, false, {}, "Std_2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const QSet<QString> used(c.used.begin(), c.used.end());
        const auto next = NextAutomaticId(QLatin1String(c.source), c.step, c.renaming,
                                          [&](const QString& id) { return used.contains(id); });
        ASSERT_TRUE(next.has_value());
        EXPECT_EQ(*next, QLatin1String(c.next));
    }
}

TEST(StandardGridAutoId, EveryIdInUseGivesUpAfterItsTries)
{
    int asked = 0;
    for (const char* source : {"5", "Std_1"}) {
        asked = 0;
        // The callback calls every ID taken, so only the limit on tries can end the search.
        // Counting its calls shows that text and numeric stems both stop at exactly that limit.
        const auto next = NextAutomaticId(QLatin1String(source), 1, false, [&](const QString&) {
            ++asked;
            return true;
        });
        EXPECT_FALSE(next.has_value()) << source;
        EXPECT_EQ(asked, kMaxIdTries) << source;
    }
}

TEST(StandardGridAutoId, FirstIdAndTheRowsOfAStandard)
{
    EXPECT_EQ(FirstAutomaticId(QStringLiteral("Std")), QStringLiteral("Std_1"));
    EXPECT_EQ(FirstAutomaticId(QStringLiteral("10")), QStringLiteral("10"));
    // 3 repeats, their average and a statistics row: 5 rows a standard; IDs on rows 1, 6, 11.
    std::vector<int> rows;
    // The index m starts at 0 while rows start at 1, so the hits at 0, 5 and 10 are noted as rows
    // 1, 6 and 11.
    for (int m = 0; m <= 12; ++m)
        if (StartsStandard(m, 40, 5))
            rows.push_back(m + 1);
    EXPECT_EQ(rows, (std::vector<int>{1, 6, 11}));
}

TEST(StandardGridAutoId, TheTableFillsItsRows)
{
    struct Case {
        const char* stem;
        SHORT step;
        QStringList ids;
    } cases[] = {
        {"Std", 1, {"Std_1", "Std_2", "Std_3"}},
        {"Std", 5, {"Std_1", "Std_6", "Std_11"}},
        {"10", 10, {"10", "20", "30"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        // Step and stem must be set before automatic IDs are switched on, because that fills row 1
        // at once.
        t->Automation().SetStepValue(c.step);
        setStem(t, c.stem);
        t->Automation().SetAutoFillSelected(TRUE);
        // The rows are filled from the top down, as each ID carries on from the previous one: with
        // step 5, "Std_1" leads to "Std_6" and then "Std_11".
        t->RowSequence().AutoFillSampleIds(2, FALSE);
        t->RowSequence().AutoFillSampleIds(3, FALSE);
        EXPECT_EQ(ids(t), c.ids);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(StandardGridAutoId, AnIdInUseIsSkipped)
{
    Table t;
    setStem(t, "Std");
    t->Automation().SetAutoFillSelected(TRUE);
    ASSERT_EQ(ids(t), QStringList{QStringLiteral("Std_1")});
    // The ID in use is placed below the row to be filled, so looking only at the rows above would
    // miss it and give "Std_2" twice.
    t->Grid()->SetCellText(4, 1, QStringLiteral("Std_2"));
    t->UserEntry().GetUserEdit(4, 1, QStringLiteral("Std_2"), 0.0);
    t->RowSequence().AutoFillSampleIds(2, FALSE);
    EXPECT_EQ(t.cellAt(2, 1), QStringLiteral("Std_3"));
}

TEST(StandardGridAutoId, TheStemPropertyRenamesOnlyShownIds)
{
    Table t;
    setStem(t, "Std");
    // With no ID shown yet the property has no effect, and the stem set directly on the column
    // stays.
    t->OwnAutomation().SetDefaultSampleIDName(QStringLiteral("Other"));
    EXPECT_EQ(t->OwnAutomation().GetDefaultSampleIDName(), QStringLiteral("Std")) << "no sample IDs yet";
    t->Automation().SetAutoFillSelected(TRUE);
    ASSERT_EQ(t.cellAt(1, 1), QStringLiteral("Std_1"));
    t->OwnAutomation().SetDefaultSampleIDName(QStringLiteral("Other"));
    EXPECT_EQ(t.cellAt(1, 1), QStringLiteral("Std_1")) << "the stem's own row is renamed, not its IDs";
}

} // namespace StandardGridAutoIdTesting
