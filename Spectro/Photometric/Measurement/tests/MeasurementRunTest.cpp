// The reading's run record and the cell blanks: what the reading thread and the document rely on.
#include "Spectro/Photometric/Measurement/MeasurementRun.h"

#include "Platform/Timer/TickClock.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Photometric::CBlankCellArray;
using Photometric::CMeasurementRun;

// Entries and results are each numbered in the order they were added, and asking for one by the
// wrong type is refused just like asking past the end.
TEST(MeasurementRunTest, EntriesAndResultsAnswerByTypeAndRange)
{
    CMeasurementRun run;
    run.AddFixedEntry(500.0);
    run.AddScanEntry(800.0, 400.0);
    double a = -1, b = -1;
    struct Case {
        int index;
        int type;
        bool fixed, scan;
    } const cases[] = {
        {0, CMeasurementRun::EntryFixed, true, false},
        {1, CMeasurementRun::EntryScan, false, true},
        {2, CMeasurementRun::EntryFixed, false, false}, // past the end: type 0, yet no fixed entry
        {-1, CMeasurementRun::EntryFixed, false, false},
    };
    // The type alone cannot tell a caller that the list has ended, since indexes 2 and -1 answer
    // as fixed too; the getter's return value has to be checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(run.GetEntryType(c.index), c.type);
        EXPECT_EQ(bool(run.GetFixedEntry(c.index, &a)), c.fixed);
        EXPECT_EQ(bool(run.GetScanEntry(c.index, &a, &b)), c.scan);
    }
    // The limits come back in the order given, so a downward range is not sorted.
    ASSERT_TRUE(run.GetScanEntry(1, &a, &b));
    EXPECT_EQ(a, 800.0);
    EXPECT_EQ(b, 400.0);

    const double x[] = {400.0, 401.0}, y[] = {0.5, 0.6};
    run.AddFixedResult(0.25);
    run.AddScanResult(x, y, 2);
    // An empty scan still takes a place in the list, so it is found below at index 2 as an object
    // with no points rather than as a null pointer.
    run.AddScanResult(x, y, 0);
    EXPECT_TRUE(run.GetFixedResult(0, &a));
    EXPECT_EQ(a, 0.25);
    // Result 1 is a scan, so the fixed getter refuses it; in the same way result 0, a fixed value,
    // gives a null scan.
    EXPECT_FALSE(run.GetFixedResult(1, &a));
    EXPECT_EQ(run.GetScanResult(0), nullptr);
    const auto scan = run.GetScanResult(1);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->x, (std::vector<double>{400.0, 401.0}));
    EXPECT_EQ(scan->y, (std::vector<double>{0.5, 0.6}));
    const auto empty = run.GetScanResult(2);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->count(), 0);
    EXPECT_TRUE(empty->y.empty());

    // A result handed out outlives the record's own list.
    run.ClearResults();
    EXPECT_EQ(run.GetResultCount(), 0);
    EXPECT_EQ(scan->count(), 2);
}

// Starting with 2 left of 3, the calls answer 1, 0 and 0 again. The total of 3 is not touched by
// the countdown.
TEST(MeasurementRunTest, RepeatsCountDownToZeroAndStayThere)
{
    CMeasurementRun run;
    run.SetRepeats(2, 3);
    EXPECT_EQ(run.DecrementRepeatsLeft(), 1);
    EXPECT_EQ(run.DecrementRepeatsLeft(), 0);
    EXPECT_EQ(run.DecrementRepeatsLeft(), 0);
    EXPECT_EQ(run.GetRepeatsLeft(), 0);
    EXPECT_EQ(run.GetRepeatCount(), 3);
}

// With three entries, 2400 ms rounds to 2 s and gives 2 + 3 = 5, while 2500 ms rounds up to 3 s
// and gives 6. With no time elapsed the three entries alone give 3.
TEST(MeasurementRunTest, TimingRoundsToTheNearestSecondAndAddsOnePerEntry)
{
    struct Case {
        LONGLONG ms;
        DWORD expected;
    } const cases[] = {{2400, 5}, {2500, 6}, {0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        // The start lies 256 ms before the 32-bit count wraps, so both longer cases cross zero and
        // the elapsed time must come from an unsigned difference.
        Platform::Timer::ManualClock clock(0xFFFFFF00u); // the tick count wraps during the reading
        const Platform::Timer::ScopedTickClock installed(clock);
        CMeasurementRun run;
        for (double nm : {400.0, 500.0, 600.0})
            run.AddFixedEntry(nm);
        run.StartTiming(nullptr);
        EXPECT_TRUE(run.IsTiming());
        clock.advance(c.ms);
        run.FinishTiming();
        EXPECT_EQ(run.GetTimingValue(), c.expected);
    }
}

// Blanks are measured separately from the samples and must survive the start of a new run; only
// ClearCellBlanks removes them.
TEST(MeasurementRunTest, ResetForRunClearsTheRunButKeepsTheCellBlanks)
{
    CMeasurementRun run;
    CBlankCellArray blanks;
    ASSERT_TRUE(blanks.Init(CBlankCellArray::ModeAbsorbance, 2, 1, -1));
    ASSERT_TRUE(blanks.SetBlank(1, 0, 0.125));
    blanks.SetCellChangerUse(TRUE);
    run.SetCellBlanks(blanks);
    blanks.Clear(); // the run holds its own copy

    // Each value set here differs from the one expected after the reset, so a field that the reset
    // forgets shows up.
    run.SetActive(TRUE);
    run.SetTableKind(2);
    run.SetSampleName(QStringLiteral("S1"));
    run.SetPromptBeforeRepeat(FALSE);
    run.SetRepeats(3, 3);
    run.AddWavelengthNames({QStringLiteral("WL500")});
    run.AddFixedEntry(500.0);
    run.AddFixedResult(1.0);
    run.ResetForRun();

    EXPECT_FALSE(run.IsActive());
    EXPECT_EQ(run.GetTableKind(), -1);
    EXPECT_TRUE(run.GetSampleName().isEmpty());
    EXPECT_TRUE(run.IsPromptBeforeRepeat());
    EXPECT_EQ(run.GetRepeatsLeft(), 0);
    EXPECT_EQ(run.GetWavelengthNameCount(), 0);
    EXPECT_EQ(run.GetEntryCount(), 0);
    EXPECT_EQ(run.GetResultCount(), 0);
    double blank = 0;
    int mode = 0, used = 0;
    EXPECT_TRUE(run.GetCellBlank(1, 0, &blank, &mode));
    EXPECT_EQ(blank, 0.125);
    EXPECT_EQ(mode, CBlankCellArray::ModeAbsorbance);
    EXPECT_TRUE(run.GetCellChangerUse(&used));
    EXPECT_EQ(used, 1);

    // Once the blanks are gone the changer query fails and also writes 0 over the 1 read before,
    // so the caller's variable holds no stale answer.
    run.ClearCellBlanks();
    EXPECT_FALSE(run.GetCellBlank(1, 0, &blank, &mode));
    EXPECT_FALSE(run.GetCellChangerUse(&used));
    EXPECT_EQ(used, 0);
}

// Two threads append 2000 results each without any ordering between them. An append that was not
// locked could lose entries, and the total would fall short of 4000.
TEST(MeasurementRunTest, ResultsAppendedByAReadingThreadAreAllThere)
{
    CMeasurementRun run;
    constexpr int kEach = 2000;
    const double x[] = {1.0}, y[] = {2.0};
    std::thread reader([&run, &x, &y] {
        for (int i = 0; i < kEach; ++i)
            run.AddScanResult(x, y, 1);
    });
    for (int i = 0; i < kEach; ++i)
        run.AddFixedResult(double(i));
    // The join comes before the count, and it also keeps the arrays captured by reference alive
    // for as long as the thread uses them.
    reader.join();
    EXPECT_EQ(run.GetResultCount(), 2 * kEach);
}

// Modes 1 to 4 are accepted, and there must be at least one cell and one wavelength.
TEST(BlankCellArrayTest, InitRefusesEmptyOrUnknownShapes)
{
    struct Case {
        int mode, cells, wavelengths;
        bool ok;
    } const cases[] = {
        {1, 1, 1, true},  {4, 6, 3, true},  {0, 1, 1, false},
        {5, 1, 1, false}, {2, 0, 1, false}, {2, 1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.cells << " " << c.wavelengths);
        CBlankCellArray blanks;
        EXPECT_EQ(bool(blanks.Init(c.mode, c.cells, c.wavelengths, 3)), c.ok);
        // The current cell is taken over even when the shape is refused.
        EXPECT_EQ(blanks.GetCurrentCell(), 3);
        // This addresses the last slot of the shape, cell 5 and wavelength 2 for the 6 by 3 case;
        // after a refused Init there is no slot to store into.
        EXPECT_EQ(bool(blanks.SetBlank(c.cells - 1, c.wavelengths - 1, 1.0)), c.ok);
    }
}

TEST(BlankCellArrayTest, BlanksAreKeptPerCellAndWavelengthAndOutsideIsRefused)
{
    CBlankCellArray blanks;
    ASSERT_TRUE(blanks.Init(CBlankCellArray::ModeAbsorbance, 2, 3, -1));
    ASSERT_TRUE(blanks.SetWavelength(2, 660.0));
    double v = -1;
    EXPECT_TRUE(blanks.GetWavelength(2, &v));
    EXPECT_EQ(v, 660.0);
    EXPECT_FALSE(blanks.SetWavelength(3, 1.0));
    // Each slot gets its own number, cell times 10 plus wavelength, so swapped indexes would be
    // noticed: cell 1 with wavelength 2 must give 12.
    for (int cell = 0; cell < 2; ++cell)
        for (int w = 0; w < 3; ++w)
            ASSERT_TRUE(blanks.SetBlank(cell, w, cell * 10 + w));
    EXPECT_TRUE(blanks.GetBlank(1, 2, &v));
    EXPECT_EQ(v, 12.0);
    EXPECT_TRUE(blanks.GetBlank(0, 1, &v));
    EXPECT_EQ(v, 1.0);
    for (auto [cell, w] : {std::pair{2, 0}, {0, 3}, {-1, 0}, {0, -1}}) {
        // The 7 is there to be overwritten: a refused read must put 0 into the output, not leave
        // it alone.
        v = 7;
        EXPECT_FALSE(blanks.GetBlank(cell, w, &v));
        EXPECT_EQ(v, 0.0);
        EXPECT_FALSE(blanks.SetBlank(cell, w, 1.0));
    }
    CBlankCellArray fresh;
    ASSERT_TRUE(fresh.Init(CBlankCellArray::ModeAbsorbance, 1, 1, -1));
    EXPECT_FALSE(fresh.GetBlank(0, 0, &v)); // nothing stored there yet
    blanks.Clear();
    EXPECT_EQ(blanks.GetCurrentCell(), -1);
    EXPECT_FALSE(blanks.GetBlank(0, 0, &v));
}

// Percent blanks become fractions so that a reading can simply be divided by them: 95 becomes
// 0.95. A blank at or very near zero becomes 1, which leaves the reading unchanged, while
// absorbance and energy blanks are subtracted later and keep their values, zero included.
TEST(BlankCellArrayTest, FinalizeTurnsTransmittanceAndReflectanceIntoFractions)
{
    struct Case {
        int mode;
        double stored, expected;
    } const cases[] = {
        {CBlankCellArray::ModeTransmittance, 95.0, 0.95},
        {CBlankCellArray::ModeTransmittance, 0.0, 1.0}, // never divide by zero later
        {CBlankCellArray::ModeReflectance, 50.0, 0.5},
        {CBlankCellArray::ModeReflectance, 1e-15, 1.0},
        {CBlankCellArray::ModeAbsorbance, 95.0, 95.0},
        {CBlankCellArray::ModeEnergy, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.stored);
        CBlankCellArray blanks;
        // Two wavelengths are set up but only the first is stored, so the last check can show that
        // Finalize does not turn an empty slot into a usable blank of 1.
        ASSERT_TRUE(blanks.Init(c.mode, 1, 2, -1));
        ASSERT_TRUE(blanks.SetBlank(0, 0, c.stored));
        blanks.Finalize();
        double v = -1;
        EXPECT_TRUE(blanks.GetBlank(0, 0, &v));
        EXPECT_DOUBLE_EQ(v, c.expected);
        EXPECT_FALSE(blanks.GetBlank(0, 1, &v)); // not stored: still nothing
    }
}

} // namespace
