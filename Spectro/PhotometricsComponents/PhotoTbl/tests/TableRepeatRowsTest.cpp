// A sample's repeat readings in the table: the average row after them, the SD or SEM row after
// that, their events, and the repeat state between samples.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "StoringTable.h"

#include <QSignalSpy>

#include <cfloat>
#include <gtest/gtest.h>

using namespace PhotoTbl;
using TevGrid::ROWCOL;

namespace TableRepeatRowsTesting {

using RepeatTable = PhotoTblTest::StoringTable;

// Fixture that gives each test a fresh table with wavelength column A and a repetition count of 3,
// so the three readings of readRepeats make up one full sample. The tests then drive the same
// sequence: readRepeats brings the table to the point where the average is due, AddAvgRow writes
// the average row, and WriteStatisticsRow closes the cycle with the SD or SEM row where one is
// set.
class RepeatRows : public testing::Test {
protected:
    // Also called by hand, after TearDown, by tests that loop over cases. It overwrites t, so the
    // previous table must have been released first.
    void SetUp() override
    {
        // The table is reference counted: the reference taken here is the one TearDown gives back,
        // so tests use t without counting.
        t = new RepeatTable;
        t->AddRef();
        ASSERT_EQ(t->OnCreate(), 0);
        ASSERT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("A"), QString()), 1);
        t->Automation().SetSampleRepetitionsCnt(3);
    }
    void TearDown() override { t->Release(); }

    // Three repeats of S1 read as the instrument would: rows S1, S1-2, S1-3, the first two
    // recorded as repeats, every reading counted; the average is then due.
    // With a blank name the readings are stored against that blank.
    void readRepeats(const std::vector<double>& values, const QString& blank = QString())
    {
        // The first repeat carries the bare stem; only the later ones have a number as suffix.
        const QStringList names{QStringLiteral("S1"), QStringLiteral("S1-2"), QStringLiteral("S1-3")};
        t->RepeatState().SetCurrentStem(QStringLiteral("S1"));
        auto* w = t->Equations().GetWavelengthColumn(QStringLiteral("A"));
        for (int i = 0; i < 3; ++i) {
            // Only S1 is added as an ordinary sample. The rows after it are typed as repeats.
            t->AddSample(names[i], i == 0 ? sampleUnknown : sampleRepeat);
            const short row = t->Model().GetRowPosBySampleIdName(names[i]);
            double v = values[size_t(i)];
            if (!blank.isEmpty()) {
                // An ASSERT in a void helper leaves the helper only, not the test that called it.
                ASSERT_TRUE(t->Blanks().StoreWavelengthReading(*w, row, w->m_nTablePos, v, names[i], blank));
            } else {
                setReading(names[i], v);
            }
            // The repeat number stays with the reading, as the instrument path keeps it.
            static_cast<CWaveLengthData*>(w->FindCell(names[i]))->m_nRepeatPos = short(i + 1);
            // The reading is counted before the repeat is recorded, because RecordRepeat refuses a
            // row that has no reading yet.
            t->RepeatRows().AddRepeatReading(QStringLiteral("A"), names[i]);
            // The third repeat is left unrecorded on purpose: AddAvgRow gets its name and takes it
            // into the list itself.
            if (i < 2) {
                ASSERT_TRUE(t->RepeatRows().RecordRepeat(names[i]));
            }
        }
        // The position is that of the repeat being read, one more than the number recorded: S1 and
        // S1-2 are recorded, so it is 3.
        ASSERT_EQ(t->Automation().GetCurrentSampleRepeatPos(QString()), 3);
        t->RepeatState().SetAverageDue(TRUE);
    }
    // Writes text and number together, as a value entered for the column. DBL_MAX is the mark of
    // an invalid reading and is shown as five asterisks; other values are shown as their number.
    void setReading(const QString& sample, double v)
    {
        t->Grid()->SetValueToGridUpdateCol(ROWCOL(t->Model().GetRowPosBySampleIdName(sample)),
                                           ROWCOL(t->Model().GetColumnTblPos(QStringLiteral("A"))),
                                           v == DBL_MAX ? QStringLiteral("*****") : QString::number(v), v);
    }
    // Finds the cell by sample ID and column name, so a check holds wherever the row and the
    // column stand in the table.
    QString cell(const QString& row, const QString& column)
    {
        return t->Grid()->GetValueRowCol(ROWCOL(t->Model().GetRowPosBySampleIdName(row)),
                                         ROWCOL(t->Model().GetColumnTblPos(column)));
    }

    // Being a member, it is in place before SetUp and lasts beyond TearDown, so messages raised
    // while the table is created or released are caught as well.
    TevUtil::ScopedRecordingMessages messages;
    RepeatTable* t = nullptr;
};

// For the readings 1, 2 and 3 the mean is 2.000. The squared deviations 1, 0 and 1 add up to 2,
// and divided by 3 - 1 they give an SD of 1.000.
TEST_F(RepeatRows, AverageThenStatisticsRow)
{
    struct Case {
        // 0 asks for an SD row and 1 for an SEM row; other tests here use -1 for no statistics
        // row.
        int setting;
        const char* statsName;
        const char* statsText;
        const char* statsComment;
    } cases[] = {{0, "S1-SD", "1.000", "SD of preceding 3 Samples"},
                 {1, "S1-SEM", "0.707", "SEM of preceding 3 Samples"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // The framework has already run SetUp once, so that table is released before each case
        // builds its own. No repeat state carries over from one case to the next.
        TearDown();
        SetUp();
        t->RepeatState().SetStatisticsRowSetting(c.setting);
        readRepeats({1.0, 2.0, 3.0});
        // The spy starts after the repeats are in, so the one event it counts is that of the
        // average row.
        QSignalSpy added(t, &CPhotoTblCtrl::AddedInstrumentData);
        // The argument is the last repeat, and the result is the name of the new row, which lands
        // directly below the three repeats at row 4.
        const QString average = t->RepeatRows().AddAvgRow(QStringLiteral("S1-3"));
        EXPECT_EQ(average, QStringLiteral("S1-Avg"));
        EXPECT_EQ(t->Model().GetRowPosBySampleIdName(average), 4);
        EXPECT_EQ(cell(average, QStringLiteral("A")), QStringLiteral("2.000"));
        EXPECT_EQ(cell(average, t->Automation().GetTypeColName()), QStringLiteral("Average"));
        // The text is compared exactly: the average's comment has two spaces before the number,
        // the statistics comment below has one.
        EXPECT_EQ(cell(average, t->Automation().GetCommentsColName()),
                  QStringLiteral("Avg of preceding  3 Samples"));
        EXPECT_EQ(t->Automation().GetSampleType(average), sampleAverage);
        ASSERT_EQ(added.count(), 1);
        // The event carries the table row, the wavelength column's name and the value, in that
        // order.
        EXPECT_EQ(added[0][0].toInt(), 4);
        EXPECT_EQ(added[0][1].toString(), QStringLiteral("A"));
        EXPECT_DOUBLE_EQ(added[0][2].toDouble(), 2.0);
        // The statistics row is still to come, so the repeats are kept.
        EXPECT_TRUE(t->RepeatState().IsStatisticsRowPending());
        t->RepeatRows().ClearRepeatData(FALSE);
        // Three names although readRepeats recorded two: S1-3 came in with AddAvgRow.
        // ClearRepeatData(FALSE) must leave them alone while a statistics row is pending.
        EXPECT_EQ(t->RepeatState().RepeatNames().size(), 3);
        EXPECT_EQ(t->Automation().GetCurrentSampleRepeatName(), QStringLiteral("S1"));

        // Takes the average's name, so it can only follow AddAvgRow. Besides writing row 5 it ends
        // the cycle, which the checks on the repeat state below rely on.
        t->RepeatRows().WriteStatisticsRow(average);
        const QString stats = QString::fromLatin1(c.statsName);
        EXPECT_EQ(t->Model().GetRowPosBySampleIdName(stats), 5);
        EXPECT_EQ(cell(stats, QStringLiteral("A")), QString::fromLatin1(c.statsText));
        EXPECT_EQ(cell(stats, t->Automation().GetCommentsColName()), QString::fromLatin1(c.statsComment));
        // The sample's cycle is over.
        EXPECT_FALSE(t->RepeatState().IsStatisticsRowPending());
        EXPECT_TRUE(t->RepeatState().RepeatNames().isEmpty());
        EXPECT_EQ(t->Automation().GetCurrentSampleRepeatName(), QString());
        EXPECT_EQ(added.count(), 1); // statistics rows send no reading
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// The middle reading is the invalid one. Leaving it out would still give a mean of 2.000 from 1
// and 3, so the asterisks show that a single invalid repeat spoils the whole average instead of
// being skipped.
TEST_F(RepeatRows, AnInvalidRepeatMakesTheAverageAndTheStatisticInvalid)
{
    t->RepeatState().SetStatisticsRowSetting(0);
    readRepeats({1.0, DBL_MAX, 3.0});
    QSignalSpy added(t, &CPhotoTblCtrl::AddedInstrumentData);
    const QString average = t->RepeatRows().AddAvgRow(QStringLiteral("S1-3"));
    EXPECT_EQ(cell(average, QStringLiteral("A")), QStringLiteral("*****"));
    ASSERT_EQ(added.count(), 1);
    // The event is sent all the same, with DBL_MAX as its value. The comparison is exact because
    // this is a mark and not a computed number.
    EXPECT_EQ(added[0][2].toDouble(), DBL_MAX);
    t->RepeatRows().WriteStatisticsRow(average);
    EXPECT_EQ(cell(QStringLiteral("S1-SD"), QStringLiteral("A")), QStringLiteral("*****"));
}

// With setting -1 nothing follows the average row, so AddAvgRow itself must empty the repeat state
// that WriteStatisticsRow would otherwise clear.
TEST_F(RepeatRows, WithoutAStatisticsRowTheStateIsResetAtOnce)
{
    t->RepeatState().SetStatisticsRowSetting(-1);
    readRepeats({1.0, 2.0, 3.0});
    const QString average = t->RepeatRows().AddAvgRow(QStringLiteral("S1-3"));
    EXPECT_EQ(average, QStringLiteral("S1-Avg"));
    EXPECT_FALSE(t->RepeatState().IsStatisticsRowPending());
    EXPECT_TRUE(t->RepeatState().RepeatNames().isEmpty());
    EXPECT_EQ(t->Automation().GetCurrentSampleRepeatName(), QString());
    // With no repeat recorded the position is back at 1, ready for the next sample's first
    // reading.
    EXPECT_EQ(t->Automation().GetCurrentSampleRepeatPos(QString()), 1);
    // With no statistics row pending this call must add nothing. Row 5, where the SD row would
    // stand, is checked for an empty sample ID.
    t->RepeatRows().WriteStatisticsRow(average);
    // Nothing after the average row but the entry row.
    EXPECT_EQ(t->Grid()->GetValueRowCol(5, 1), QString());
}

// The flag silences the event only: the average row is still written with its value.
TEST_F(RepeatRows, EventFlagOffKeepsTheAverageQuiet)
{
    t->RepeatState().SetStatisticsRowSetting(-1);
    readRepeats({1.0, 2.0, 3.0});
    QSignalSpy added(t, &CPhotoTblCtrl::AddedInstrumentData);
    // Switched off after the readings and before the average, so that the average alone is under
    // test.
    t->EntryState().SetEventFlag(FALSE);
    const QString average = t->RepeatRows().AddAvgRow(QStringLiteral("S1-3"));
    EXPECT_EQ(cell(average, QStringLiteral("A")), QStringLiteral("2.000"));
    EXPECT_EQ(added.count(), 0);
}

// Before the second reading the list holds S1 and S1-2. Recording S1 again cuts the list back to
// S1, so S1-2 is dropped and the position goes from 3 to 2.
TEST_F(RepeatRows, ARepeatReadAgainTakesItsPlaceBack)
{
    readRepeats({1.0, 2.0, 3.0});
    // S1 read again: the repeats after it start over.
    ASSERT_TRUE(t->RepeatRows().RecordRepeat(QStringLiteral("S1")));
    EXPECT_EQ(t->RepeatState().RepeatNames(), QStringList{QStringLiteral("S1")});
    EXPECT_EQ(t->Automation().GetCurrentSampleRepeatPos(QString()), 2);
    // A row without its reading is no repeat yet.
    t->AddSample(QStringLiteral("S2"), sampleUnknown);
    // S2 has a row but nothing in column A, so RecordRepeat must refuse it.
    EXPECT_FALSE(t->RepeatRows().RecordRepeat(QStringLiteral("S2")));
}

// Changing S1-2 from 2 to 5 gives the readings 1, 5 and 3 with mean 3. The squared deviations 4, 4
// and 0 add up to 8, and divided by 2 they give 4, so the SD is 2.000.
TEST_F(RepeatRows, AStatisticsCellIsRecomputedFromTheRepeats)
{
    struct Case {
        const char* what;
        int writtenWith; // the statistics row written
        int recomputedWith;
        // With DBL_MAX here the recalculation leaves the old 1.000 standing, unlike the first
        // writing of the row, which shows asterisks for an invalid repeat.
        double secondRepeat; // S1-2's value changed to this
        const char* shown;
    } cases[] = {
        {"SD", 0, 0, 5.0, "2.000"},
        {"SEM", 1, 1, 5.0, "1.414"},
        {"invalid repeat keeps the old text", 0, 0, DBL_MAX, "1.000"},
        {"no statistics setting keeps the old text", 0, -1, 5.0, "1.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        t->RepeatState().SetStatisticsRowSetting(c.writtenWith);
        readRepeats({1.0, 2.0, 3.0});
        // The inner call runs first and hands over the average's name. Once the statistics row is
        // written the list of repeat names is empty, so the recalculation below has to work
        // without it.
        t->RepeatRows().WriteStatisticsRow(t->RepeatRows().AddAvgRow(QStringLiteral("S1-3")));
        const QString stats = QLatin1String(c.writtenWith == 0 ? "S1-SD" : "S1-SEM");
        const short statsRow = t->Model().GetRowPosBySampleIdName(stats);
        ASSERT_EQ(statsRow, 5);
        setReading(QStringLiteral("S1-2"), c.secondRepeat);
        // Set only after the row exists, so that a row written as SD can be recalculated under
        // setting -1, which must change nothing.
        t->RepeatState().SetStatisticsRowSetting(c.recomputedWith);
        t->RepeatRows().RecalculateRawStatistics(QStringLiteral("A"), stats,
                                                 t->Model().GetColumnTblPos(QStringLiteral("A")), statsRow);
        EXPECT_EQ(cell(stats, QStringLiteral("A")), QString::fromLatin1(c.shown));
        EXPECT_EQ(cell(QStringLiteral("S1-Avg"), QStringLiteral("A")), QStringLiteral("2.000")); // untouched
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The raw mean is 2.0 and the blank 0.25, so the average shows 1.750 where the blank is applied
// and the plain 2.000 where it is excluded.
TEST_F(RepeatRows, RepeatsReadAgainstABlankAverageWithTheBlankApplied)
{
    struct Case {
        const char* what;
        bool blankExcluded;
        const char* average;
    } cases[] = {{"blank applied", false, "1.750"}, {"blank excluded", true, "2.000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        t->UseMeasuringMode(modeAbsorbance);
        t->RepeatState().SetStatisticsRowSetting(0);
        // Fetched anew in each case: the column belongs to the table that SetUp has just created,
        // and a pointer kept from the last case would refer to a released table.
        auto* w = t->Equations().GetWavelengthColumn(QStringLiteral("A"));
        // A blank read once (with repeats the blank would be its average row).
        t->Automation().SetSampleRepetitionsCnt(1);
        t->AddSample(QStringLiteral("B1"), sampleBlank);
        ASSERT_TRUE(t->Blanks().StoreBlankSample(QStringLiteral("B1"), 1));
        double blank = 0.25;
        // The blank's reading goes to row 1, since B1 is the first row added. The sample's repeats
        // therefore start at row 2.
        ASSERT_TRUE(t->Blanks().StoreWavelengthReading(*w, 1, w->m_nTablePos, blank, QStringLiteral("B1"),
                                                       QString()));
        ASSERT_TRUE(w->SetBlankCellValue(w->FindCell(QStringLiteral("B1"))->m_nArrayPos, QString(), blank));
        // Back to three repeats before the sample is read, or readRepeats would not find the
        // position it checks for.
        t->Automation().SetSampleRepetitionsCnt(3);
        t->Blanks().SetDoingBlanks(1);
        if (c.blankExcluded)
            t->Blanks().ExcludeBlank(QStringLiteral("B1"), TRUE);
        readRepeats({1.0, 2.0, 3.0}, QStringLiteral("B1"));
        const QString average = t->RepeatRows().AddAvgRow(QStringLiteral("S1-3"));
        EXPECT_EQ(cell(average, QStringLiteral("A")), QString::fromLatin1(c.average));
        // The average's cell keeps the raw mean and its blank where the blank was applied.
        EXPECT_DOUBLE_EQ(w->GetCellValue(average, nullptr), 2.0);
        // An excluded blank leaves no name on the average's cell, so the cell does not claim a
        // correction that was not made.
        EXPECT_EQ(w->GetCellBlankName(average), c.blankExcluded ? QString() : QStringLiteral("B1"));
        t->RepeatRows().WriteStatisticsRow(average);
        // The blank shifts every repeat alike: the spread stays.
        EXPECT_EQ(cell(QStringLiteral("S1-SD"), QStringLiteral("A")), QStringLiteral("1.000"));
    }
}

} // namespace TableRepeatRowsTesting
