// Readings typed into the grid in user entry mode: repeat rows made one after another, the
// average and SD rows once a sample's repeats are in, and later edits of an averaged sample.
#include "Common/TevUtil/RecordingMessageService.h"
#include "StoringTable.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace PhotoTbl;
using PhotoTblTest::StoringTable;
using TevGrid::ROWCOL;

namespace TableUserEntryTesting {

// Readings are typed into the grid one row at a time, and the tests read back the rows the table
// adds by itself. The fixture gives each test a table with wavelength column A, three repetitions
// and sample S1 in row 1, so rows 1 to 3 take the repeats and rows 4 and 5 the average and SD.
// type() prepares the edit and updates the column's cells before it enters the text, and that
// order must be kept. Later edits are followed through the rewritten rows and the signals sent.
class UserEntry : public testing::Test {
protected:
    void SetUp() override
    {
        t = new StoringTable;
        t->AddRef();
        ASSERT_EQ(t->OnCreate(), 0);
        t->EntryState().SetAcquisitionMode(0);
        ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("A"), QString()), 1);
        // Looked up once and kept for the whole test, so a test that inserts a column before A
        // would have to read it again.
        a = t->Model().GetColumnTblPos(QStringLiteral("A"));
        t->Automation().SetSampleRepetitionsCnt(3);
        t->RepeatState().SetStatisticsRowSetting(0);
        t->EntryState().SetCurveColumnName(QStringLiteral("A"));
        // Typing an ID into the first row creates the sample that the readings belong to; it must
        // be there before a reading is entered.
        ASSERT_TRUE(t->Grid()->EditCell(1, 1, QStringLiteral("S1")));
        t->Placement().UpdateColumnCellsForEdit(colWavelength);
    }
    void TearDown() override { t->Release(); }

    // Types a reading as the user does (the table prepares the edit of a cell that has one).
    void type(int row, const char* text)
    {
        t->UserEntry().PrepareRepeatEdit(short(row), a);
        t->Placement().UpdateColumnCellsForEdit(colWavelength);
        // A refused edit ends only this helper, not the test that called it.
        ASSERT_TRUE(t->Grid()->EditCell(ROWCOL(row), ROWCOL(a), QString::fromLatin1(text)));
    }
    // Column 1 holds the sample IDs; a row that has not been created reads as an empty string,
    // which the tests use to show that no row was added.
    QString id(int row) const { return t->Grid()->GetValueRowCol(ROWCOL(row), 1); }
    QString reading(int row) const { return t->Grid()->GetValueRowCol(ROWCOL(row), ROWCOL(a)); }

    TevUtil::ScopedRecordingMessages messages;
    StoringTable* t = nullptr;
    short a = 0;
};

TEST_F(UserEntry, RepeatRowsThenTheAverageAndSDRows)
{
    // S1 itself is the first repeat, so the first added row is S1-2. Only one row is added per
    // reading, and row 4 stays empty until the third.
    type(1, "1");
    EXPECT_EQ(id(2), QStringLiteral("S1-2"));
    EXPECT_EQ(id(3), QString());
    type(2, "2");
    EXPECT_EQ(id(3), QStringLiteral("S1-3"));
    EXPECT_EQ(id(4), QString());
    // The average is (1 + 2 + 3) / 3 = 2. The squared deviations 1, 0 and 1 add up to 2, and
    // divided by n - 1 = 2 they give an SD of 1.
    type(3, "3");
    EXPECT_EQ(id(4), QStringLiteral("S1-Avg"));
    EXPECT_EQ(reading(4), QStringLiteral("2.000"));
    EXPECT_EQ(id(5), QStringLiteral("S1-SD"));
    EXPECT_EQ(reading(5), QStringLiteral("1.000"));
    EXPECT_TRUE(t->Automation().HaveMeasuredData());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(UserEntry, EditingAnAveragedRepeatRewritesItsAverageAndSD)
{
    // The row number doubles as the reading, so the rows hold 1, 2 and 3.
    for (int row = 1; row <= 3; ++row)
        type(row, std::to_string(row).c_str());
    ASSERT_EQ(id(4), QStringLiteral("S1-Avg"));
    QSignalSpy curve(t, &CPhotoTblCtrl::CalCurveData);
    // The average becomes 9 / 3 = 3. The deviations -2, 2 and 0 give squares adding up to 8, and
    // the SD is the root of 8 / 2, which is 2.
    type(2, "5"); // repeats 1, 5, 3
    EXPECT_EQ(reading(4), QStringLiteral("3.000"));
    EXPECT_EQ(reading(5), QStringLiteral("2.000"));
    // No row is added by an edit.
    EXPECT_EQ(id(6), QString());
    // The average's curve value goes out again.
    ASSERT_EQ(curve.count(), 1);
    EXPECT_EQ(curve[0][1].toString(), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(curve[0][2].toDouble(), 3.0);
}

TEST_F(UserEntry, ATypedConcentrationGoesToTheSamplesOtherRows)
{
    for (int row = 1; row <= 3; ++row)
        type(row, std::to_string(row).c_str());
    const QString conc = t->Automation().GetConcColName();
    const short c = t->Model().GetColumnTblPos(conc);
    // S1-3's concentration was read already: it stays.
    t->Model().FindColumnByName(conc, FALSE)->SetCellReadStatus(QStringLiteral("S1-3"), TRUE);
    // Prepares the edit for the whole row and notes that S1-2 is already part of an average; that
    // state is what lets the entry below spread to the other rows.
    ASSERT_TRUE(t->UserEntry().PrepareRowEdit(2));
    ASSERT_TRUE(t->RepeatState().IsEditOfAveraged());
    // The text is put in the cell directly and then reported through OnCellEntry, so both steps
    // are needed here in place of EditCell.
    t->Grid()->SetCellText(2, ROWCOL(c), QStringLiteral("7.5"));
    t->UserEntry().OnCellEntry(2, c, QStringLiteral("7.5"), colConcentration);
    // Rows 1 and 4 take over the value typed in row 2. Row 3 stays empty because it is marked as
    // read, and the SD row gets no concentration.
    struct Row {
        int row;
        const char* shown;
    } rows[] = {{1, "7.5"}, {2, "7.5"}, {3, ""}, {4, "7.5"}, {5, ""}};
    for (const Row& r : rows)
        EXPECT_EQ(t->Grid()->GetValueRowCol(ROWCOL(r.row), ROWCOL(c)), QString::fromLatin1(r.shown)) << r.row;
    EXPECT_FALSE(t->EntryState().IsEditInProgress());
}

TEST_F(UserEntry, WithoutRepeatsEachReadingIsSentAsItArrives)
{
    // Overrides the three repetitions of the fixture. With one there is no average to wait for, so
    // the reading goes out at once with its column name and value.
    t->Automation().SetSampleRepetitionsCnt(1);
    QSignalSpy added(t, &CPhotoTblCtrl::AddedInstrumentData);
    type(1, "0.25");
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added[0][1].toString(), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(added[0][2].toDouble(), 0.25);
    EXPECT_EQ(id(2), QString()); // no repeat row
}

TEST_F(UserEntry, WithRepeatsHiddenARecordedRepeatHides)
{
    // Set before typing: row 1 hides once its reading is recorded, while row 2 stays visible
    // because it still waits for one.
    t->RepeatRows().SetShowRepeats(FALSE);
    type(1, "1");
    EXPECT_TRUE(t->Grid()->IsRowHidden(1));
    EXPECT_EQ(id(2), QStringLiteral("S1-2"));
    EXPECT_FALSE(t->Grid()->IsRowHidden(2));
}

TEST(UserEntryNames, BaseNamesAndAverageNames)
{
    // A repeat number, an average ending and an SD ending are all cut from the base name, but only
    // the average ending, in either case, marks an average row.
    struct Case {
        const char* name;
        const char* base;
        bool average;
    } cases[] = {{"S1", "S1", false},
                 {"S1-2", "S1", false},
                 {"S1-Avg", "S1", true},
                 {"S1-avg", "S1", true},
                 {"S1-SD", "S1", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(PhotoTbl::CTableRepeatState::BaseSampleName(QString::fromLatin1(c.name)),
                  QString::fromLatin1(c.base));
        EXPECT_EQ(bool(PhotoTbl::CTableRepeatState::IsAverageRowName(QString::fromLatin1(c.name))), c.average)
            << c.name;
    }
}

} // namespace TableUserEntryTesting
