// Blanks among the standards: standards read after a blank are corrected by it, an excluded or
// deleted blank no longer corrects them, and a blank included again does.
#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "StandardGridTestSupport.h"

#include <QCoreApplication>

using namespace StandardGrid;
using StandardGridTest::Table;

namespace StandardGridBlanksTesting {

using StandardGridTest::number;
using StandardGridTest::readA500;

// Each test builds a fresh table with fill(), changes the state of Blank1 and compares the A500
// texts that reading() takes from the grid. The values make a correction visible: 0.050 taken off
// 0.250 and 0.450 gives 0.200 and 0.400, while Std_1, read before the blank, stays at 0.300. Rows
// count from 1 in the order fill() adds them, so the corrected standards are rows 3 and 4 until a
// deletion moves them up.
QString reading(const Table& t, int row)
{
    return t.cellAt(row, t->Model().GetColumnTblPos(QStringLiteral("A500")));
}

// Std_1, Blank1, Std_2, Std_3 read with blanks measured.
void fill(Table& t)
{
    t.addCurveWavelength(QStringLiteral("A500"));
    t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
    t->Automation().DoBlanks(1);
    // An ASSERT macro returns from the function it stands in, so a helper that uses one has to
    // return void.
    for (const char* id : {"Std_1", "Blank1", "Std_2", "Std_3"})
        ASSERT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
    readA500(t, "Std_1", 0.300, "S");
    readA500(t, "Blank1", 0.050, "B");
    readA500(t, "Std_2", 0.250, "S");
    readA500(t, "Std_3", 0.450, "S");
}

TEST(StandardGridBlanks, StandardsAfterABlankFollowItsExclusion)
{
    struct Case {
        const char* name;
        // Passed on one after the other; the empty list checks the readings as they were first
        // stored.
        std::vector<BOOL> exclusions;
        const char* std2;
        const char* std3;
    } cases[] = {
        {"read", {}, "0.200", "0.400"},
        {"excluded", {TRUE}, "0.250", "0.450"},
        {"excluded and included again", {TRUE, FALSE}, "0.200", "0.400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the table and so destroyed after it: the recorder is still in place
        // while the table goes.
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        fill(t);
        for (BOOL excluded : c.exclusions)
            t->BlankCorrections().RecomputeSampleReadings(QStringLiteral("Blank1"), excluded, TRUE);
        EXPECT_EQ(reading(t, 1), QStringLiteral("0.300")) << "a standard before the blank";
        EXPECT_EQ(reading(t, 2), QStringLiteral("0.050")) << "the blank itself";
        EXPECT_EQ(reading(t, 3), QLatin1String(c.std2));
        EXPECT_EQ(reading(t, 4), QLatin1String(c.std3));
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(StandardGridBlanks, ADeletedBlankCorrectsNothingAnyMore)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    fill(t);
    // Row 2 is Blank1. Std_2 and Std_3 move up to rows 2 and 3, which is why the rows checked here
    // differ from those in the other tests.
    ASSERT_TRUE(t->RowOperations().DeleteTblRowsWithUndo(2, FALSE));
    EXPECT_EQ(reading(t, 2), QStringLiteral("0.250"));
    EXPECT_EQ(reading(t, 3), QStringLiteral("0.450"));
}

TEST(StandardGridBlanks, AnExcludedLatestBlankIsAppliedByAQueuedCallAfterADigitChange)
{
    struct Case {
        const char* name;
        short mark;
        const char* std2;
    } cases[] = {{"blank excluded", 1, "0.250"}, {"blank kept", 0, "0.200"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        fill(t);
        auto* exclude = t->Model().FindColumnByType(PhotoTbl::colExclude);
        ASSERT_NE(exclude, nullptr);
        auto* cell = dynamic_cast<PhotoTbl::CExcludeData*>(exclude->FindCell(QStringLiteral("Blank1")));
        ASSERT_NE(cell, nullptr);
        // The mark is set on the cell directly, without RecomputeSampleReadings(), so the readings
        // still carry the correction when the digit change starts.
        cell->m_nMark = c.mark;
        t->Placement().UpdateColumnsToDigitFormat(3);
        // Not inside the change itself: only once the queued call has run.
        EXPECT_EQ(reading(t, 3), QStringLiteral("0.200"));
        // No event loop runs in the test. A null receiver with the MetaCall type delivers the
        // queued calls of all objects at once.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        EXPECT_EQ(reading(t, 3), QLatin1String(c.std2));
        EXPECT_EQ(reading(t, 1), QStringLiteral("0.300"));
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

} // namespace StandardGridBlanksTesting
