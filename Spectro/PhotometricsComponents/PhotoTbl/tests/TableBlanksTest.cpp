// The table's side of the blanks: blank rows, storing and deleting blanks, blank mode, and a
// reading corrected by its blank.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "TestTable.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace PhotoTbl;
using PhotoTblTest::TestTable;
using TevGrid::ROWCOL;

namespace TableBlanksTesting {

// Puts a real table control through the life of a blank: storing it, correcting readings by it,
// excluding it and deleting it. BlankTable swaps in an equation part that counts recalculations,
// and Held keeps the table alive for one test. Tests act through Blanks() and read the outcome
// from the blank manager, the wavelength cells, the entry state and the grid. A sample row becomes
// a blank row only after StoreBlankSample, so adding a sample of the blank type is not enough by
// itself.
class BlankTable : public TestTable {
public:
    BlankTable()
    {
        // The counting part goes in before OnCreate, so the control is created with it in place.
        // The reference taken next is the one that Held gives back.
        Parts().equations = std::make_unique<CountingEquations>(*this);
        AddRef();
        EXPECT_EQ(OnCreate(), 0);
        EntryState().m_nMeasuringMode = modeAbsorbance;
    }
    int recalculations = 0;

private:
    class CountingEquations : public PhotoTblTest::TestEquations {
    public:
        explicit CountingEquations(BlankTable& table) : TestEquations(table, table.calls), m_blanks(table) {}
        // The base version is not called, so nothing is computed and the counter shows only how
        // often a recalculation was asked for.
        void Recalculate() override { ++m_blanks.recalculations; }

    private:
        BlankTable& m_blanks;
    };
};

struct Held {
    // Takes no reference of its own, because the BlankTable constructor has already called AddRef.
    // A Held must not be copied: both copies would release that single reference.
    Held() : t(new BlankTable) {}
    ~Held() { t->Release(); }
    BlankTable* operator->() const { return t; }
    BlankTable* t;
};

CWavelengthColNode& wavelengthColumn(TestTable& t)
{
    // EXPECT instead of ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a reference.
    EXPECT_EQ(t.Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("A260"), QString()), 1);
    return *t.Equations().GetWavelengthColumn(QStringLiteral("A260"));
}

TEST(TableBlanks, BlankRowsAreThePendingBlanks)
{
    // Declared before the table so that it is destroyed after it and still records while the table
    // is released.
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    t->AddSample(QStringLiteral("B1"), sampleBlank);
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    EXPECT_FALSE(t->Equations().IsBlankRow(1)); // not stored as a blank yet
    ASSERT_TRUE(t->Blanks().StoreBlankSample(QStringLiteral("B1"), 1));
    EXPECT_TRUE(t->Equations().IsBlankRow(1));
    EXPECT_FALSE(t->Equations().IsBlankRow(2));
    EXPECT_TRUE(t->Equations().IsBlankActive());
    // With repeats the blank is the sample's average row.
    t->RepeatState().SetRepetitionCount(3);
    // Three repeats turn the ID B2-1 into B2-Avg. No sample has been added at row 3, so storing
    // works from the ID and position given.
    ASSERT_TRUE(t->Blanks().StoreBlankSample(QStringLiteral("B2-1"), 3));
    EXPECT_EQ(t->Blanks().BlankManager().GetCurrentBlank(), QStringLiteral("B2-Avg"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(TableBlanks, StoringABlankNeedsAnIdAndARow)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    // An empty ID with a valid row, then a valid ID with rows 0 and -2: rows count from 1, and
    // each fault alone is enough for a refusal.
    struct Case {
        const char* id;
        short position;
    } cases[] = {{"", 1}, {"B1", 0}, {"B1", -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Cleared for each case, so the count of one below belongs to this call alone.
        messages.clear();
        EXPECT_FALSE(t->Blanks().StoreBlankSample(QString::fromLatin1(c.id), c.position));
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0].text, QStringLiteral("BlankSupport: StoreBlankSample()."));
    }
    EXPECT_FALSE(t->Blanks().BlankManager().HasPendingBlanks());
}

TEST(TableBlanks, DeletingTheLastBlankEndsSubtraction)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    CWavelengthColNode& wave = wavelengthColumn(*t.t);
    QSignalSpy deleted(t.t, &CPhotoTblCtrl::DeletedBlank);
    t->AddSample(QStringLiteral("B1"), sampleBlank);
    t->AddSample(QStringLiteral("B2"), sampleBlank);
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    t->Blanks().StoreBlankSample(QStringLiteral("B1"), 1);
    t->Blanks().StoreBlankSample(QStringLiteral("B2"), 2);
    // The flag and the marker on S1 are set by hand, so that the deletions below have something to
    // undo.
    t->EntryState().SetBlankSubtractionApplied(TRUE);
    const QString s1 = QStringLiteral("S1");
    wave.SetCellMarker(1, &s1);

    // B2 was stored last and is the current blank. Deleting it makes B1 current again and leaves
    // the subtraction flag and the marker alone.
    t->Blanks().DeleteBlank(QStringLiteral("B2"));
    EXPECT_EQ(t->Blanks().BlankManager().GetCurrentBlank(), QStringLiteral("B1"));
    EXPECT_TRUE(t->EntryState().IsBlankSubtractionApplied()); // B1 still applies
    EXPECT_EQ(static_cast<CWaveLengthData*>(wave.FindCell(s1))->m_nMarker, 1);
    // With no blank left, the flag is cleared and the marker on S1 falls from 1 to 0.
    t->Blanks().DeleteBlank(QStringLiteral("B1"));
    EXPECT_FALSE(t->Equations().IsBlankActive());
    EXPECT_FALSE(t->EntryState().IsBlankSubtractionApplied());
    EXPECT_EQ(static_cast<CWaveLengthData*>(wave.FindCell(s1))->m_nMarker, 0);
    ASSERT_EQ(deleted.count(), 2);
    EXPECT_EQ(deleted[1][0].toString(), QStringLiteral("B1"));
    // Nothing pending: nothing happens, no event.
    t->Blanks().DeleteBlank(QStringLiteral("B1"));
    EXPECT_EQ(deleted.count(), 2);
}

TEST(TableBlanks, OnlyOneSwitchesBlankModeOn)
{
    Held t;
    struct Case {
        long value;
        bool on;
    } cases[] = {{1, true}, {2, false}, {0, false}, {-1, false}};
    for (const Case& c : cases) {
        // Each case starts with the mode on, so 2, 0 and -1 must switch it off and not merely fail
        // to switch it on.
        t->Blanks().SetDoingBlanks(1);
        t->Blanks().SetDoingBlanks(c.value);
        EXPECT_EQ(bool(t->Automation().IsDoingBlanks()), c.on) << c.value;
    }
}

TEST(TableBlanks, ReadingIsCorrectedByItsBlankUnlessTheBlankIsExcluded)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    CWavelengthColNode& wave = wavelengthColumn(*t.t);
    t->AddSample(QStringLiteral("B1"), sampleBlank);
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    t->AddSample(QStringLiteral("S2"), sampleUnknown);
    t->Blanks().StoreBlankSample(QStringLiteral("B1"), 1);
    const short col = t->Model().GetColumnTblPos(QStringLiteral("A260"));
    double blank = 0.25;
    // The value is passed as a variable because the call may change it. The empty last argument
    // means that no blank applies to this reading.
    ASSERT_TRUE(t->Blanks().StoreWavelengthReading(wave, 1, col, blank, QStringLiteral("B1"), QString()));
    // The reading table marks a blank's own cell as the blank value.
    ASSERT_TRUE(wave.SetBlankCellValue(wave.FindCell(QStringLiteral("B1"))->m_nArrayPos, QString(), blank));
    double v = 1.0;
    ASSERT_TRUE(
        t->Blanks().StoreWavelengthReading(wave, 2, col, v, QStringLiteral("S1"), QStringLiteral("B1")));
    // 1.0 less the blank's 0.25 gives 0.75, which is written back to v as well as shown in the
    // grid.
    EXPECT_DOUBLE_EQ(v, 0.75);
    EXPECT_EQ(t->Grid()->GetValueRowCol(2, ROWCOL(col)), FormatNumber(0.75, 3));
    EXPECT_EQ(wave.GetCellBlankName(QStringLiteral("S1")), QStringLiteral("B1"));

    // An excluded blank row leaves the reading as measured.
    auto* ex = dynamic_cast<CExcludeColNode*>(t->Model().FindColumnByType(colExclude));
    ASSERT_NE(ex, nullptr);
    // Exclusion goes by the cell's array position, not by the grid row, so the cell is looked up
    // by sample ID first.
    ex->SetRowExcluded(ex->FindCell(QStringLiteral("B1"))->m_nArrayPos);
    ASSERT_EQ(t->Model().IsSampleIdExcludeBitOn(QStringLiteral("B1")), 1);
    double w = 2.0;
    ASSERT_TRUE(
        t->Blanks().StoreWavelengthReading(wave, 3, col, w, QStringLiteral("S2"), QStringLiteral("B1")));
    EXPECT_DOUBLE_EQ(w, 2.0);
    EXPECT_EQ(t->Grid()->GetValueRowCol(3, ROWCOL(col)), FormatNumber(2.0, 3));
}

TEST(TableBlanks, BlankInfluenceFollowsTheExcludedBlanks)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    CWavelengthColNode& wave = wavelengthColumn(*t.t);
    t->AddSample(QStringLiteral("B1"), sampleBlank);
    t->AddSample(QStringLiteral("S1"), sampleUnknown);
    t->Blanks().StoreBlankSample(QStringLiteral("B1"), 1);
    t->Blanks().SetDoingBlanks(1);
    const short col = t->Model().GetColumnTblPos(QStringLiteral("A260"));
    double b = 0.1, v = 0.5;
    t->Blanks().StoreWavelengthReading(wave, 1, col, b, QStringLiteral("B1"), QString());
    t->Blanks().StoreWavelengthReading(wave, 2, col, v, QStringLiteral("S1"), QStringLiteral("B1"));
    const QString s1 = QStringLiteral("S1");
    // Looks the cell up at each call, so every check sees the current marker.
    auto marker = [&] { return static_cast<CWaveLengthData*>(wave.FindCell(s1))->m_nMarker; };

    t->Blanks().ExcludeBlank(QStringLiteral("B1"), TRUE);
    t->Blanks().UpdateBlankInfluenceOnEquationCols(2);
    EXPECT_EQ(marker(), 0);
    EXPECT_TRUE(t->Blanks().IsBlankExcluded(QStringLiteral("B1")));
    // One recalculation for the exclusion and its update together; storing the two readings before
    // them caused none.
    EXPECT_EQ(t->recalculations, 1);
    t->Blanks().ExcludeBlank(QStringLiteral("B1"), FALSE);
    t->Blanks().UpdateBlankInfluenceOnEquationCols(2);
    // Taking the blank back in restores the marker without storing the reading again.
    EXPECT_EQ(marker(), 1);
    EXPECT_FALSE(t->Blanks().IsBlankExcluded(QStringLiteral("B1")));
    QStringList excluded;
    t->Blanks().GetBlankSampleIds(excluded);
    EXPECT_TRUE(excluded.isEmpty());
}

} // namespace TableBlanksTesting
