#include "Spectro/Kinetics/Measurement/MultiCellScan.h"
#include "Spectro/Kinetics/Measurement/tests/TimeCourseTestSupport.h"

#include "Platform/Timer/TickClock.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Measurement/DelayWizard.h"
#include "Spectro/Kinetics/Measurement/MeasureStrings.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace KineMeasureTests {
namespace {

constexpr ULONGLONG kStart = 5'000'000'000ULL; // beyond 32 bits: the schedule is on the 64-bit clock
constexpr int kCycleMs = 10000;
constexpr int kCellMs = 2000;

// One reading as the instrument saw it: when, in which cell, at which wavelength.
struct Reading {
    ULONGLONG at;
    long cell;
    double wavelength;
};

// The multi-cell run on the fake driver with a changer of three used cells, on a clock that only
// the run's own waits (and the test) move: the test never sleeps and the schedule is exact.
class MultiCellScanTest : public TimeCourseTest {
protected:
    void SetUp() override
    {
        TimeCourseTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        previousFolder = QDir::currentPath();
        QDir::setCurrent(folder.path());
        driver->cellChangerAttached = true;
        driver->usedCellCount = 3;
        driver->cellPosition = 1;
        setMethod(11, kCycleMs / 1000.0);
        measure().m_settings.timing.minCycleMs = kCellMs;
        // Absorbance: cell c reads 0.1 (c + 1) at WL1 and wl2Reading at WL2.
        driver->whileInside = [this](const QString& call) {
            if (call != QLatin1String("GetCurrentData"))
                return;
            readings.push_back({clock.milliseconds(), driver->cellPosition, driver->wavelength});
            driver->reading =
                driver->wavelength == 340.0 ? 0.1 * double(driver->cellPosition + 1) : wl2Reading;
            if (onReading)
                onReading(int(readings.size()) - 1);
        };
    }
    void TearDown() override
    {
        scan.reset();
        QDir::setCurrent(previousFolder);
        TimeCourseTest::TearDown();
    }
    CMultiCellScan& make(const CBlankCellArray* blanks = nullptr)
    {
        scan = std::make_unique<CMultiCellScan>(&frame, instrument.get(), status.get(), sheet.get());
        scan->SetSleeper([this](DWORD ms) { clock.advance(LONGLONG(ms)); });
        EXPECT_TRUE(scan->Initialize(graph.get(), blanks, FALSE));
        return *scan;
    }
    // How far reading i came after its place in the schedule (cycle, cell) began at origin.
    LONGLONG lateness(size_t i, ULONGLONG origin, int cells = 3) const
    {
        const ULONGLONG target =
            origin + ULONGLONG(i / size_t(cells)) * kCycleMs + ULONGLONG(i % size_t(cells)) * kCellMs;
        return LONGLONG(readings[i].at) - LONGLONG(target);
    }

    Platform::Timer::ManualClock clock{kStart};
    Platform::Timer::ScopedTickClock installed{clock};
    QTemporaryDir folder;
    QString previousFolder;
    std::vector<Reading> readings;
    double wl2Reading = 0.2;
    std::function<void(int reading)> onReading;
    std::unique_ptr<CMultiCellScan> scan;
};

TEST_F(MultiCellScanTest, ReadingsComeOnScheduleWithNominalTimesAndTheChangerEndsAtHome)
{
    CMultiCellScan& run = make();
    EXPECT_EQ(runToEnd(run),
              std::make_pair(quintptr(CBaseMeasurement::KindMultiCell), qintptr(CBaseMeasurement::Complete)));
    EXPECT_EQ(run.GetCycleTimeMs(), kCycleMs);
    EXPECT_EQ(run.GetCellIntervalMs(), kCellMs);
    ASSERT_EQ(readings.size(), 33u);
    for (size_t i = 0; i < readings.size(); ++i) {
        EXPECT_EQ(readings[i].cell, long(i % 3)) << i;
        const LONGLONG late = lateness(i, kStart);
        EXPECT_GE(late, 0) << i;
        EXPECT_LE(late, 150) << i;
    }
    for (int cell = 0; cell < 3; ++cell) {
        const auto drawn = series(QStringLiteral("Cell%1::RawData").arg(cell + 1));
        ASSERT_EQ(drawn.size(), 11u) << cell;
        for (int k = 0; k < 11; ++k) {
            EXPECT_DOUBLE_EQ(drawn[size_t(k)].first, k * 10.0 + cell * 2.0) << cell << k;
            EXPECT_DOUBLE_EQ(drawn[size_t(k)].second, 0.1 * (cell + 1)) << cell << k;
        }
    }
    // Home before the first cycle, on to cells 1 and 2 and home (-3) after each cycle, home at the end.
    std::vector<quintptr> moves{0};
    for (int k = 0; k < 11; ++k)
        moves.insert(moves.end(), {1, 2, 0});
    moves.push_back(0);
    EXPECT_EQ(frame.of(CKineWorkerEvent::CellMoved), moves);
    EXPECT_EQ(driver->cellPosition, 0);
    EXPECT_FALSE(QFile::exists(QStringLiteral("result")));
}

TEST_F(MultiCellScanTest, ACycleOverrunningAFifthOfItsPeriodStopsTheRunAndLeavesAReport)
{
    struct Case {
        const char* name;
        int cycle;     // the cycle whose first reading takes longer
        double factor; // of the cycle time
        int outcome;
        UINT message;
    };
    const Case cases[] = {
        {"1.21 x T in cycle 4", 3, 1.21, CBaseMeasurement::Failed, IDS_SAMPLING_INTERVAL_EXCEEDED},
        {"1.21 x T in the last cycle", 10, 1.21, CBaseMeasurement::Failed, IDS_SAMPLING_INTERVAL_EXCEEDED},
        {"1.19 x T is tolerated", 3, 1.19, CBaseMeasurement::Complete, 0},
    };
    for (const Case& c : cases) {
        frame.messages.clear();
        readings.clear();
        QFile::remove(QStringLiteral("result"));
        onReading = [&](int reading) {
            if (reading == c.cycle * 3)
                clock.advance(LONGLONG(c.factor * kCycleMs));
        };
        CMultiCellScan& run = make();
        const ULONGLONG origin = clock.milliseconds();
        EXPECT_EQ(runToEnd(run).second, c.outcome) << c.name;
        EXPECT_EQ(run.GetMessageId(), c.message) << c.name;
        EXPECT_EQ(readings.size(), size_t(c.outcome == CBaseMeasurement::Complete ? 33 : 3 * (c.cycle + 1)))
            << c.name;
        QFile report(QStringLiteral("result"));
        EXPECT_EQ(report.open(QIODevice::ReadOnly), c.message != 0) << c.name;
        if (c.message) {
            const QString text = QString::fromLatin1(report.readAll());
            EXPECT_TRUE(
                text.startsWith(QStringLiteral("Period = 10000 \r\nInterrunp Count = %1 \r\n").arg(c.cycle)))
                << c.name << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("Target with Tol= %1 \r\n")
                                          .arg(origin + ULONGLONG(c.cycle + 1) * kCycleMs + 2000)))
                << c.name << text.toStdString();
        }
        onReading = nullptr;
        scan.reset();
    }
}

TEST_F(MultiCellScanTest, APauseShiftsTheScheduleByItsLengthButNotTheReadingTimes)
{
    constexpr LONGLONG kPauseMs = 60000;
    CMultiCellScan& run = make();
    // Asked during the fifth cycle: the worker pauses before the sixth.
    onReading = [&](int reading) {
        if (reading == 12)
            run.Pause();
    };
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.of(CKineWorkerEvent::AcquisitionPaused).empty(); }));
    EXPECT_TRUE(run.IsPaused());
    ASSERT_EQ(readings.size(), 15u);
    clock.advance(kPauseMs);
    run.Resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame.done().has_value(); }));
    EXPECT_EQ(frame.done()->second, CBaseMeasurement::Complete);
    ASSERT_EQ(readings.size(), 33u);
    // The fifth cycle waited out its period (+1 ms), then the pause: every later reading moves by both.
    for (size_t i = 0; i < readings.size(); ++i) {
        const LONGLONG late = lateness(i, kStart);
        const LONGLONG shift = i < 15 ? 0 : kPauseMs + 1;
        EXPECT_GE(late, shift) << i;
        EXPECT_LE(late, shift + 150) << i;
    }
    const auto drawn = series(QStringLiteral("Cell1::RawData"));
    ASSERT_EQ(drawn.size(), 11u);
    for (int k = 0; k < 11; ++k)
        EXPECT_DOUBLE_EQ(drawn[size_t(k)].first, k * 10.0) << k;
}

TEST_F(MultiCellScanTest, APausedRunEndsOnStopAndWhenItIsDeleted)
{
    for (const bool deleteIt : {false, true}) {
        frame.messages.clear();
        readings.clear();
        CMultiCellScan& run = make();
        onReading = [&](int reading) {
            if (reading == 0)
                run.Pause();
        };
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.of(CKineWorkerEvent::AcquisitionPaused).empty(); }));
        if (deleteIt) {
            // The destructor waits for the worker, which must not wait for a resume for good.
            scan.reset();
        } else {
            EXPECT_TRUE(run.Stop());
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame.done().has_value(); })) << deleteIt;
        // One cycle begun is too few to keep.
        EXPECT_EQ(frame.done()->second, CBaseMeasurement::Failed) << deleteIt;
        EXPECT_EQ(readings.size(), 3u) << deleteIt;
        onReading = nullptr;
        scan.reset();
    }
}

TEST_F(MultiCellScanTest, TwoWavelengthsGiveThreeSeriesPerCellWithTheirBlanks)
{
    struct Case {
        const char* name;
        int type; // 1 WL1 - WL2, 2 WL1 / WL2
        double wl2Reading;
        bool blanks;
        double value1, value2, value3; // of cell 1
    };
    const Case cases[] = {
        {"difference", 1, 0.2, false, 0.1, 0.2, -0.1},
        {"ratio", 2, 0.2, false, 0.1, 0.2, 0.5},
        {"ratio over zero is zero", 2, 0.0, false, 0.1, 0.0, 0.0},
        {"difference of blanked readings", 1, 0.2, true, 0.1 - 0.01, 0.2 - 0.05, 0.09 - 0.15},
    };
    for (const Case& c : cases) {
        frame.messages.clear();
        readings.clear();
        setMethod(11, kCycleMs / 1000.0, c.type);
        wl2Reading = c.wl2Reading;
        CBlankCellArray table;
        table.m_nPhotometricMode = 2;
        table.m_nWavelengthMode = c.type;
        table.m_dWavelength1 = 340.0;
        table.m_dWavelength2 = 500.0;
        for (int i = 0; i < 3; ++i) {
            CBlankCell cell;
            cell.SetValue1(0.01);
            cell.SetValue2(0.05);
            table.Add(cell);
        }
        CMultiCellScan& run = make(c.blanks ? &table : nullptr);
        EXPECT_EQ(runToEnd(run).second, CBaseMeasurement::Complete) << c.name;
        QStringList names;
        ASSERT_TRUE(graph->GetDataNames(&names));
        EXPECT_EQ(names.size(), 9) << c.name;
        const double expected[3] = {c.value1, c.value2, c.value3};
        const char* const kinds[3] = {"RawDataWl1", "RawDataWl2", "Manipulated"};
        for (int s = 0; s < 3; ++s) {
            const auto drawn = series(QStringLiteral("Cell1::%1").arg(QLatin1String(kinds[s])));
            ASSERT_EQ(drawn.size(), 11u) << c.name << s;
            EXPECT_NEAR(drawn[3].second, expected[s], 1e-12) << c.name << s;
        }
        // Each cell is read at WL1 and WL2, and the monochromator goes back to WL1.
        ASSERT_EQ(readings.size(), 66u) << c.name;
        EXPECT_EQ(readings[0].wavelength, 340.0) << c.name;
        EXPECT_EQ(readings[1].wavelength, 500.0) << c.name;
        EXPECT_EQ(driver->wavelength, 340.0) << c.name;
        scan.reset();
    }
}

TEST_F(MultiCellScanTest, FewReadingsAFailingMoveOrACancelledDelayWizardEndTheRun)
{
    // Too few cycles to keep.
    setMethod(10, kCycleMs / 1000.0);
    EXPECT_EQ(runToEnd(make()).second, CBaseMeasurement::Failed);
    EXPECT_EQ(scan->GetMessageId(), UINT(IDS_DATA_SET_INCOMPLETE));
    EXPECT_EQ(readings.size(), 30u);
    scan.reset();

    // The changer refuses its second move (the first, home, leaves it at the first cell).
    frame.messages.clear();
    setMethod(11, kCycleMs / 1000.0);
    driver->cellPosition = 0;
    driver->scriptResult(QStringLiteral("MoveToCell"), S_OK);
    driver->scriptResult(QStringLiteral("MoveToCell"), INSTR_E_NO_ACCESSORY);
    EXPECT_EQ(runToEnd(make()).second, CBaseMeasurement::Failed);
    EXPECT_EQ(scan->GetLastResult(), INSTR_E_NO_ACCESSORY);
    scan.reset();

    // The delay wizard: cancelled, nothing starts and nothing is said; finished, each cell's
    // readings count from its own start.
    frame.messages.clear();
    readings.clear();
    measure().m_settings.timing.enableDelay = true;
    CMultiCellScan& cancelled = make();
    cancelled.SetDialogRunner([](QDialog&) { return int(IDCANCEL); });
    EXPECT_FALSE(cancelled.Start());
    EXPECT_TRUE(cancelled.IsMessageShown());
    EXPECT_FALSE(cancelled.HasWorker());
    EXPECT_TRUE(readings.empty());
    // Each press five seconds after the last.
    auto runner = [&](QDialog& dialog) {
        auto& wizard = static_cast<CDelayWizard&>(dialog);
        wizard.InitDialog();
        int second = 0;
        wizard.SetClock([&] { return TevUtil::CIntlDateTime(2026, 12, 16, 10, 0, second += 5); });
        wizard.nextButton()->click();
        wizard.nextButton()->click();
        wizard.finishButton()->click();
        return wizard.result();
    };
    scan.reset();
    CMultiCellScan& delayed = make();
    delayed.SetDialogRunner(runner);
    EXPECT_EQ(runToEnd(delayed).second, CBaseMeasurement::Complete);
    // Started at :05, :10 and :15: delays of 10, 5 and 0 s.
    for (int cell = 0; cell < 3; ++cell) {
        EXPECT_DOUBLE_EQ(delayed.GetCellInfo(cell)->m_dDelay, 10.0 - 5.0 * cell) << cell;
        EXPECT_DOUBLE_EQ(series(QStringLiteral("Cell%1::RawData").arg(cell + 1)).front().first,
                         10.0 - 3.0 * cell)
            << cell;
    }
}

} // namespace
} // namespace KineMeasureTests
