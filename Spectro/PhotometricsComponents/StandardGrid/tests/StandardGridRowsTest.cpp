// Adding standards by ID: where the ID goes, which IDs are refused, and the row's type.
#include "StandardGridTestSupport.h"

#include <QSignalSpy>

using namespace StandardGrid;
using PhotoTbl::CPhotoTblCtrl;
using StandardGridTest::Table;

namespace StandardGridRowsTesting {

// Adds standards by ID through the host's AddRow and checks the answer, the order of the rows and
// their type. The helper lists the ID column from the first row to the last and keeps empty texts,
// so a comparison also covers the empty row at the end. Each test starts from a new table.
QStringList ids(const Table& t)
{
    QStringList out;
    for (int r = 1; r <= int(t->Grid()->GetRowCount()); ++r)
        out << t.cellAt(r, 1);
    return out;
}

TEST(StandardGridRows, AddRowRefusesEmptyAndShownIds)
{
    // An ID already shown is refused whatever its case, so std_1 collides with Std_1. The answer
    // is 1 for refused and 0 for added.
    struct Case {
        const char* id;
        LONG answer;
    } cases[] = {{"Std_1", 1}, {"std_1", 1}, {"", 1}, {"Std_9", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Table t;
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        const QStringList before = ids(t);
        QSignalSpy modified(t.control, &CPhotoTblCtrl::ModifiedTable);
        EXPECT_EQ(t->Automation().AddRow(QLatin1String(c.id)), c.answer);
        if (c.answer != 0) {
            EXPECT_EQ(ids(t), before);
            // A refused ID must not report the table as modified either.
            EXPECT_EQ(modified.count(), 0);
        } else {
            EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QLatin1String(c.id)), 2);
        }
    }
}

TEST(StandardGridRows, NewRowsAreStandardsInOrderWithAnEmptyRowAfterThem)
{
    Table t;
    for (const char* id : {"A", "B", "C"})
        ASSERT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
    EXPECT_EQ(ids(t), (QStringList{"A", "B", "C", ""}));
    for (short row = 1; row <= 3; ++row) {
        EXPECT_EQ(t->SampleRows().GetSampleIDType(row), sampleStandard) << row;
        EXPECT_EQ(t.cellAt(row, t->Model().GetTypeColumnTblPos()), QStringLiteral("Standard"));
    }
}

TEST(StandardGridRows, AGridWithoutAnEmptyRowGetsOneForTheNewId)
{
    Table t;
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("A")), 0);
    // Every row holds an ID: the last (entry) row takes one by hand.
    const int rows = int(t->Grid()->GetRowCount());
    t->Grid()->SetCellText(TevGrid::ROWCOL(rows), 1, QStringLiteral("typed"));
    // Makes sure of the starting point: with an empty row left, AddRow would have no need to make
    // one.
    ASSERT_EQ(t->Grid()->FindFirstEmptyRow(), -1);
    EXPECT_EQ(t->Automation().AddRow(QStringLiteral("B")), 0);
    // B goes directly below A, ahead of the ID typed by hand, which moves down.
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("B")), 2);
}

} // namespace StandardGridRowsTesting
