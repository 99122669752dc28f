// Rows by sample ID: deleted rows are found only by their saved name, purged rows by nothing, and
// the look-ups stay right through renames.
#include "TableTestSupport.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Testing/TestEnvironment.h"

using namespace PhotoTbl;
using namespace PhotoTblTest;

namespace RowIdentityTesting {

// Each test starts with S1, S2 and S3 at array places 0 to 2 and grid rows 1 to 3. Their values
// 1.0 to 3.0 equal their rows, so a value tells which cell answered a look-up.
class RowIdentityTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        Testing::TempEnvTest::SetUp();
        for (int i = 1; i <= 3; ++i)
            conc.AddCell(QStringLiteral("S%1").arg(i), short(i), QString(), i * 1.0, FALSE, 3);
        // S2 gets a type of its own, so that a type read after its deletion can be recognized as
        // the one it had.
        conc.SetCellType(QStringLiteral("S2"), sampleBlank);
    }
    // Declared before the column, so it is constructed first and destroyed after it.
    TevUtil::ScopedRecordingMessages messages;
    CConcColNode conc{colConcentration, VT_R8, 0, kAlignVCenter, kAlignRight, TRUE};
    const QString s2 = QStringLiteral("S2");
};

// Deleting takes the cell out of reach of its live name and keeps that name as the saved one. The
// last argument of GetCellType chooses between them: FALSE answers -1 for the deleted row, TRUE
// still finds its blank type.
TEST_F(RowIdentityTest, ADeletedRowIsFoundOnlyByItsSavedName)
{
    conc.DeleteCell(s2);
    EXPECT_EQ(conc.FindCell(s2), nullptr);
    EXPECT_EQ(conc.GetCurrentCellPos(s2), -1);
    EXPECT_FALSE(conc.HasActiveCell(s2));
    EXPECT_EQ(conc.GetCellType(s2, FALSE), -1);
    EXPECT_TRUE(conc.GetCellDeleteStatus(s2));
    EXPECT_EQ(conc.GetCellType(s2, TRUE), sampleBlank);
    EXPECT_EQ(conc.GetUndeletedCellCount(), 2);

    conc.UnDeleteCell(s2);
    CCellData* back = conc.FindCell(s2);
    ASSERT_NE(back, nullptr);
    // An emptied saved name is what makes the cell live again for the look-ups; its grid row 2 was
    // kept all along.
    EXPECT_TRUE(back->SavedRowName().isEmpty());
    EXPECT_EQ(conc.GetCurrentCellPos(s2), 2);
}

TEST_F(RowIdentityTest, APurgedRowIsFoundByNothingAndNotWritten)
{
    conc.DeleteCell(s2);
    EXPECT_TRUE(conc.PurgeDeletedSample(s2));
    // The second purge finds no deleted cell of that name any more and answers FALSE.
    EXPECT_FALSE(conc.PurgeDeletedSample(s2));
    EXPECT_EQ(conc.FindCell(s2), nullptr);
    EXPECT_EQ(conc.FindDeletedCell(s2), nullptr);
    EXPECT_FALSE(conc.GetCellDeleteStatus(s2));
    // The purged cell keeps its place in the array, so the indexes of the others do not shift. It
    // is left out only when the column is written.
    EXPECT_EQ(conc.CellArraySize(), 3);

    auto storage = memoryStorage();
    // The name is needed before writing, because the column is read back from the storage under
    // it.
    conc.m_strName = QStringLiteral("Conc");
    ASSERT_EQ(conc.WriteColToStg(storage.get(), FALSE), S_OK);
    CConcColNode back;
    ASSERT_EQ(back.ReadColFromStg(storage.get(), QStringLiteral("Conc")), S_OK);
    ASSERT_EQ(back.CellArraySize(), 2);
    EXPECT_EQ(back.CellAt(0)->RowName(), QStringLiteral("S1"));
    EXPECT_EQ(back.CellAt(1)->RowName(), QStringLiteral("S3"));
    // Array positions are counted anew on reading: S3 was at index 2 and comes back at index 1.
    EXPECT_EQ(back.CellAt(1)->m_nArrayPos, 1);
}

TEST_F(RowIdentityTest, LookUpsFollowRenamesAndKeepTheFirstMatch)
{
    conc.SetCellRowName(QStringLiteral("S3"), QStringLiteral("X"));
    EXPECT_EQ(conc.FindCell(QStringLiteral("S3")), nullptr);
    EXPECT_EQ(conc.GetCurrentCellPos(QStringLiteral("X")), 3);
    // Two rows of one name: the first in array order wins, exactly and case-sensitively.
    conc.SetCellRowName(QStringLiteral("S1"), QStringLiteral("X"));
    // Both the cell of row 1 and that of row 3 are now called X. Once the first is deleted below,
    // the same name leads to row 3.
    EXPECT_EQ(conc.GetCurrentCellPos(QStringLiteral("X")), 1);
    EXPECT_EQ(conc.FindCell(QStringLiteral("x")), nullptr);
    EXPECT_EQ(conc.FindCellNoCase(QStringLiteral("x"))->m_nCurPos, 1);
    conc.DeleteCell(QStringLiteral("X"));
    EXPECT_EQ(conc.GetCurrentCellPos(QStringLiteral("X")), 3);
    // A cell renamed directly still reaches the index.
    conc.CellAt(1)->SetRowName(QStringLiteral("Y"));
    EXPECT_EQ(conc.GetCurrentCellPos(QStringLiteral("Y")), 2);
}

// The column has three cells when it is written as a template, yet the stream's size leaves no
// room for them. The flag is stored as 1 but must not come back set.
TEST_F(RowIdentityTest, ATemplateReadsBackWithoutCellsAndWithItsFlagClear)
{
    conc.m_strName = QStringLiteral("Conc");
    auto storage = memoryStorage();
    ASSERT_EQ(conc.WriteColToStg(storage.get(), TRUE), S_OK);
    const QByteArray bytes = streamBytes(storage.get(), QStringLiteral("Conc"));
    EXPECT_EQ(bytes.size(), 62 + 1 + 4 + 1 + conc.m_strDescription.size()); // the record alone, its flag set
    EXPECT_EQ(bytes.right(4), Bytes().i32(1).get());
    CConcColNode back;
    ASSERT_EQ(back.ReadColFromStg(storage.get(), QStringLiteral("Conc")), S_OK);
    EXPECT_EQ(back.CellArraySize(), 0);
    EXPECT_FALSE(back.m_bConfigOnly);
}

// Adds, renames, deletes and looks up 10,000 rows by name. Searching the whole array for each name
// would take about 50 million comparisons per pass.
TEST_F(RowIdentityTest, CellPassesOverTenThousandRowsUseTheIndex)
{
    CSampleIDColNode ids(colSampleId, VT_BSTR, 0, kAlignVCenter, kAlignLeft, FALSE);
    constexpr int n = 10000;
    for (int i = 0; i < n; ++i)
        ASSERT_EQ(ids.AddCell(QStringLiteral("R%1").arg(i), 0, short(i + 1), FALSE, 0), i);
    for (int i = 0; i < n; ++i)
        ids.SetCellRowName(QStringLiteral("R%1").arg(i), QStringLiteral("r%1").arg(i));
    for (int i = 0; i < n; i += 2)
        ids.DeleteCell(QStringLiteral("r%1").arg(i));
    int found = 0;
    // The names were changed to a small "r" but are looked up with a capital one, so the ID column
    // has to ignore case. Even rows were deleted and answer no position, which leaves 5,000 hits.
    for (int i = 0; i < n; ++i)
        found += ids.GetSampleRowPos(QStringLiteral("R%1").arg(i)) == i + 1;
    EXPECT_EQ(found, n / 2);
    EXPECT_TRUE(ids.GetDeleteStatusBySavedName(QStringLiteral("R0")));
}

// Rows by grid position: the look-ups see every move, deletion and new cell at once.
TEST_F(RowIdentityTest, RowLookUpsFollowMovesDeletionsAndNewCells)
{
    const QString s3 = QStringLiteral("S3");
    // The start value 0.0 is none of the expected ones, so a call that wrote nothing would show
    // up.
    auto valueAt = [&](short row) {
        double v = 0.0;
        conc.GetValue(row, v);
        return v;
    };
    EXPECT_EQ(conc.FindCellAtRow(2), conc.FindCell(s2));
    EXPECT_EQ(valueAt(3), 3.0);

    // Between this line and the next, S3 and S2 both claim row 2; the second assignment completes
    // the swap.
    conc.SetCurrentCellPos(s3, 2);
    conc.FindCell(s2)->m_nCurPos = 3; // a position written directly counts as well
    EXPECT_EQ(conc.FindCellAtRow(2), conc.FindCell(s3));
    EXPECT_EQ(conc.FindCellAtRow(3), conc.FindCell(s2));
    EXPECT_EQ(valueAt(2), 3.0);
    EXPECT_EQ(valueAt(3), 2.0);

    // A deleted cell keeps its row for FindCellAtRow, while values come from the live one.
    CCellData* deleted = conc.FindCell(s3);
    conc.DeleteCell(s3);
    EXPECT_EQ(conc.FindCellAtRow(2), deleted);
    EXPECT_EQ(valueAt(2), kInvalidValue);
    // S4 takes the grid row that the deleted S3 still holds. FindCellAtRow goes on giving the
    // deleted cell, while GetValue reads the 4.0 of the live one.
    conc.AddCell(QStringLiteral("S4"), 2, QString(), 4.0, FALSE, 3);
    EXPECT_EQ(conc.FindCellAtRow(2), deleted);
    EXPECT_EQ(valueAt(2), 4.0);

    // Grid rows of cells start at 1, so zero, a negative row and one past the last cell all give
    // null.
    EXPECT_EQ(conc.FindCellAtRow(0), nullptr);
    EXPECT_EQ(conc.FindCellAtRow(-1), nullptr);
    EXPECT_EQ(conc.FindCellAtRow(9), nullptr);
}

} // namespace RowIdentityTesting
