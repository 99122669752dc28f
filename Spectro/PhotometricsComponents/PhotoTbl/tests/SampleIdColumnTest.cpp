// The sample-ID column's next-sample state and its marks in the row headers.
#include "TableTestSupport.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Testing/TestEnvironment.h"

using namespace PhotoTbl;
using namespace PhotoTblTest;

namespace SampleIdColumnTesting {

// The column stands at grid column 1 with the IDs A, B, C and C-1 in rows 1 to 4; column 0 of the
// recording grid is the row header.
class SampleIdColumnTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        Testing::TempEnvTest::SetUp();
        ids.m_nTablePos = 1;
        for (const char* id : {"A", "B", "C", "C-1"})
            ids.AddCell(QString::fromLatin1(id), 0, short(ids.CellArraySize() + 1), FALSE, 0);
    }
    // The row is passed on as given and need not be the row of the ID.
    void setNext(const char* id, int row)
    {
        const QString text = QString::fromLatin1(id);
        ids.SetCurrentSample(&text, row);
    }
    TevUtil::ScopedRecordingMessages messages;
    CSampleIDColNode ids{colSampleId, VT_BSTR, 0, kAlignVCenter, kAlignLeft, FALSE};
    RecordingColumnGrid grid;
};

TEST_F(SampleIdColumnTest, MarkNextSampleWritesTheRowHeader)
{
    // The mark follows the ID and not the row that was passed: C is in row 3 and gets the star
    // there, although row 0 was given.
    setNext("C", 0);
    ids.MarkNextSample(grid);
    EXPECT_EQ(grid.text(3, 0), QStringLiteral("3 *"));
    EXPECT_EQ(ids.m_nNextSampleRow, 1);

    setNext("C-1", 4); // a repeat row's ID: no mark
    ids.MarkNextSample(grid);
    EXPECT_EQ(grid.text(4, 0), QString());
    // The previous next sample gets its number back.
    setNext("A", 1);
    // Setting A made C-1 the previous next sample, and it is that sample's row 4 whose plain
    // number is written.
    ids.ShowRowNumber(grid);
    EXPECT_EQ(grid.text(4, 0), QStringLiteral("4"));
}

TEST_F(SampleIdColumnTest, FillGridWritesTheRowNamesAndMarksTheNextSample)
{
    setNext("B", 2);
    EXPECT_TRUE(ids.FillGrid(grid, 0));
    EXPECT_EQ(grid.text(1, 1), QStringLiteral("A"));
    EXPECT_EQ(grid.text(4, 1), QStringLiteral("C-1"));
    EXPECT_EQ(grid.text(2, 0), QStringLiteral("2 *"));
    // Filling writes only the header of the marked row; the others stay untouched.
    EXPECT_EQ(grid.text(1, 0), QString());
}

TEST_F(SampleIdColumnTest, CurrentSampleMovesThroughNextAndPrevious)
{
    setNext("A", 1);
    ids.SetCurrentSampleByRow(2);
    EXPECT_EQ(ids.m_strPrevNextSample, QStringLiteral("A"));
    EXPECT_EQ(ids.m_strNextSample, QStringLiteral("B"));
    EXPECT_EQ(ids.m_nNextSampleRow, 2);
    // A null ID clears the next sample but leaves the previous one as it was, so it is still A and
    // does not become B.
    ids.SetCurrentSample(nullptr, 5);
    EXPECT_TRUE(ids.m_strNextSample.isEmpty());
    EXPECT_EQ(ids.m_strPrevNextSample, QStringLiteral("A"));
    // With A marked as read, the default moves on to B, the first row not yet read.
    ids.SetCellReadStatus(QStringLiteral("A"), TRUE);
    ids.SetDefaultCurrentSample();
    EXPECT_EQ(ids.m_strNextSample, QStringLiteral("B"));
}

// Every setting first gets a value other than its default, so that the reset shows. Only the
// repeat count of 4 survives it.
TEST_F(SampleIdColumnTest, ResetSettingsKeepsTheRepeatCount)
{
    ids.m_nRepeatCount = 4;
    ids.m_nStepValue = 5;
    ids.m_bAutoFill = TRUE;
    ids.m_bShowRepeats = FALSE;
    ids.m_strDefaultName = QStringLiteral("Stem");
    setNext("A", 1);
    ids.ResetSettings();
    EXPECT_EQ(ids.m_nRepeatCount, 4);
    EXPECT_EQ(ids.m_nStepValue, 1);
    EXPECT_FALSE(ids.m_bAutoFill);
    EXPECT_TRUE(ids.m_bShowRepeats);
    EXPECT_EQ(ids.m_strDefaultName, QStringLiteral("1"));
    EXPECT_TRUE(ids.m_strNextSample.isEmpty());
    EXPECT_TRUE(ids.m_strPrevNextSample.isEmpty());
    EXPECT_EQ(ids.m_nNextSampleRow, 0);
}

// Deleting B does not renumber the rows: C is still found in row 3. A missing ID answers 0, which
// no sample row uses.
TEST_F(SampleIdColumnTest, CaseInsensitiveLookUpsSkipDeletedRows)
{
    ids.DeleteCell(QStringLiteral("B"));
    EXPECT_EQ(ids.GetSampleRowPos(QStringLiteral("b")), 0);
    EXPECT_EQ(ids.GetSampleRowPos(QStringLiteral("c")), 3);
    EXPECT_TRUE(ids.GetDeleteStatusBySavedName(QStringLiteral("b")));
    // The ID column gives nothing for a deleted row, unlike the concentration column, whose
    // FindCellAtRow still returns the deleted cell.
    EXPECT_EQ(ids.FindCellAtRow(2), nullptr);
    // GetRowNameAt takes an array index from 0 and GetRowNameAtRow a grid row from 1, so index 1
    // is the deleted B and row 3 is C.
    EXPECT_EQ(ids.GetRowNameAt(1), QString());
    EXPECT_EQ(ids.GetRowNameAtRow(3), QStringLiteral("C"));
    ids.SetShowByName(QStringLiteral("a"), FALSE);
    EXPECT_FALSE(ids.GetShowByName(QStringLiteral("A")));
}

} // namespace SampleIdColumnTesting
