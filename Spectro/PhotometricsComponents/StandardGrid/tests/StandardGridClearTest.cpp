// Clearing the standards and deleting one for the host.
#include "StandardGridTestSupport.h"

#include <QSignalSpy>

using namespace StandardGrid;
using PhotoTbl::CPhotoTblCtrl;
using StandardGridTest::Table;

namespace StandardGridClearTesting {

using StandardGridTest::number;
using StandardGridTest::readA500;

// Fills a small table, removes rows by clearing, by sample id or by selection, and checks the ids
// shown in column 1 against the positions the model reports, where -1 means that the id is gone.
// ClearAllData() can leave a blank standing in row 1, while DeleteRow() closes the gap it makes.
// Deleting a selection depends on the acquisition mode: a typed repeat row stays, and the same row
// goes in instrument mode.
TEST(StandardGridClear, ClearAllDataKeepsOnlyALeadingBlankWhenAsked)
{
    struct Case {
        BOOL keep;
        const char* first;
    } cases[] = {{TRUE, "Blank1"}, {FALSE, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(QStringLiteral("A500"));
        // Std_2 is never read, so the clearing has to remove a row without a reading as well as
        // one with it.
        for (const char* id : {"Blank1", "Std_1", "Std_2"})
            ASSERT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
        readA500(t, "Blank1", 0.05, "B");
        readA500(t, "Std_1", 0.2, "S");
        QSignalSpy recalibrated(t.control, &CPhotoTblCtrl::RecalibratedTable);
        QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
        t->Automation().ClearAllData(c.keep);
        EXPECT_EQ(recalibrated.count(), 1);
        EXPECT_EQ(t.cellAt(1, 1), QLatin1String(c.first));
        // Row 2 is empty in both cases: when the blank is kept, nothing follows it.
        EXPECT_EQ(t.cellAt(2, 1), QString());
        EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("Std_1")), -1);
        ASSERT_EQ(history.count(), 1);
        // The two spaces before "Row" are part of the text.
        EXPECT_EQ(history.at(0).at(0).toString(), QStringLiteral("Standard - Cleared All  Row Data"));
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(StandardGridClear, DeleteRowTakesOneStandard)
{
    Table t;
    t.addWavelength(QStringLiteral("A500"));
    for (const char* id : {"Std_1", "Std_2", "Std_3"})
        ASSERT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
    EXPECT_EQ(t->Automation().DeleteRow(QStringLiteral("Std_2")), 0);
    EXPECT_EQ(t.cellAt(1, 1), QStringLiteral("Std_1"));
    EXPECT_EQ(t.cellAt(2, 1), QStringLiteral("Std_3"));
    // The model has to renumber with the grid: Std_3 was at 3 and is now at 2.
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("Std_3")), 2);
}

TEST(StandardGridClear, ARepeatRowTypedByTheUserStaysOnlyDeselected)
{
    Table t;
    t.addWavelength(QStringLiteral("A500"));
    t->Automation().SetDataAcquireMode(FALSE);
    // Has to come before AddRow() for the new rows to be repeat rows; the ASSERT below confirms
    // this for row 1.
    t->OwnAutomation().SetRepeatCount(3);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_2")), 0);
    ASSERT_EQ(t->SampleRows().GetSampleIDType(1), PhotoTbl::sampleRepeat);
    TevGrid::CGXRange rows;
    rows.SetRows(1);
    t->Grid()->SelectRange(rows, TRUE);
    // Answers TRUE although the row stays: the request was handled by dropping the selection.
    EXPECT_TRUE(t->RowOperations().DeleteTblRows(0, FALSE, FALSE, 0));
    EXPECT_EQ(t.cellAt(1, 1), QStringLiteral("Std_1"));
    EXPECT_TRUE(t->Grid()->GetSelectedRows().empty());
    // In instrument mode the framework deletes it.
    t->Automation().SetDataAcquireMode(TRUE);
    // The refused deletion cleared the selection, so the row must be selected again.
    t->Grid()->SelectRange(rows, TRUE);
    t->RowOperations().DeleteTblRows(0, FALSE, FALSE, 0);
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("Std_1")), -1);
}

} // namespace StandardGridClearTesting
