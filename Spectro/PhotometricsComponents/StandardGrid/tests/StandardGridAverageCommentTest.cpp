// A standard's average row carries the same comment whether its repeats were read or typed.
#include "StandardGridTestSupport.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"

using namespace StandardGrid;
using StandardGridTest::Table;
using TevGrid::ROWCOL;

namespace StandardGridAverageCommentTesting {

using StandardGridTest::number;

// Enters the same repeats by instrument or by typing and compares the average row's comment with
// the one built by the shared function, first in the grid and then in the column.
TEST(StandardGridAverageComment, ReadAndTypedRepeatsGiveTheTablesComment)
{
    struct Case {
        const char* name;
        BOOL instrument;
        SHORT repeats;
    } cases[] = {
        {"read, 3 repeats", TRUE, 3},
        {"typed, 3 repeats", FALSE, 3},
        {"typed, 2 repeats", FALSE, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(QStringLiteral("A500"));
        // The mode decides which way the readings may come in, so it is set before the row is
        // added.
        ASSERT_EQ(t->Automation().SetDataAcquireMode(c.instrument), 0);
        t->OwnAutomation().SetRepeatCount(c.repeats);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        const int a500 = t->Model().GetColumnTblPos(QStringLiteral("A500"));
        const int conc = t->Model().GetConcColumnTblPos();
        const short first = t->Model().GetRowPosBySampleIdName(QStringLiteral("Std_1"));
        ASSERT_GE(first, 1);
        // The concentration is put into the cell and then passed on as a user's edit, so that the
        // table handles it as an entry and not just as displayed text.
        t->Grid()->SetCellText(ROWCOL(first), ROWCOL(conc), QStringLiteral("1"));
        t->UserEntry().GetUserEdit(first, short(conc), QStringLiteral("1"), PhotoTbl::kInvalidValue);
        // Both ways enter 0.10, 0.11 and, with three repeats, 0.12. Instrument readings all name
        // "Std_1" and the table finds the repeat row; typed ones go straight to row first + r.
        for (short r = 0; r < c.repeats; ++r) {
            const double value = 0.1 + 0.01 * r;
            if (c.instrument)
                EXPECT_EQ(t->Automation().AddInstrumentData(QStringLiteral("A500"), QStringLiteral("Std_1"),
                                                            QStringLiteral("S"), number(500.0), number(value),
                                                            QStringLiteral("10:00:00"),
                                                            QStringLiteral("2026-12-14")),
                          0);
            else
                ASSERT_TRUE(t->Grid()->EditCell(ROWCOL(first + r), ROWCOL(a500), QString::number(value)));
        }
        // The test never adds this row: the table makes it once the repeats are complete, so it is
        // looked up only after the loop.
        const short average = t->Model().GetRowPosBySampleIdName(QStringLiteral("Std_1-Avg"));
        ASSERT_GE(average, 1);
        // The repeat count is part of the comment, which is why the cases include two repeats as
        // well as three.
        const QString expected = PhotoTbl::AverageComment(QStringLiteral("Avg of preceding"), c.repeats,
                                                          QStringLiteral("Samples"));
        EXPECT_EQ(t.cellAt(average, t->Model().GetColumnTblPos(QStringLiteral("Comments"))), expected);
        // The column holds it too, so that a saved table reads back with it.
        PhotoTbl::CColumnNode* comments = t->Model().FindColumnByType(PhotoTbl::colComments);
        ASSERT_NE(comments, nullptr);
        QString kept;
        comments->GetCellText(average, kept);
        EXPECT_EQ(kept, expected);
        // One blank between the words and the count, as in every text of the table.
        EXPECT_FALSE(expected.contains(QStringLiteral("  ")));
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

} // namespace StandardGridAverageCommentTesting
