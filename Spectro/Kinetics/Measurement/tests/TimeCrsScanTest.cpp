/*
 * Tests a time-course run from its start to its end message, against a scripted driver and the
 * real graph control. The driver hands out prepared points; the scan converts their times, applies
 * the blank, draws them into the graph and reports its outcome to the frame. Cases share one
 * frame, driver and status bar within a test, so messages and calls are cleared and counts taken
 * as differences between them. A scan must be initialized with the graph before it is started.
 */
#include "Spectro/Kinetics/Measurement/MeasureStrings.h"
#include "Spectro/Kinetics/Measurement/tests/TimeCourseTestSupport.h"

#include "Spectro/Kinetics/Document/KineticsDocStrings.h"

#include <memory>

namespace KineMeasureTests {
namespace {

// Adds the scripted points and a ready-made scan to the shared fixture. The scan gets raw pointers
// to the fixture's objects, so a test must let go of it before the fixture is torn down.
class TimeCrsScanTest : public TimeCourseTest {
protected:
    // count points x = i tenths of a second, y = 0.5 + i / 100; the run reports idle once they are in.
    void points(int count)
    {
        // Points of the case before would otherwise be delivered again.
        driver->points.clear();
        for (int i = 0; i < count; ++i)
            driver->points.emplace_back(double(i), 0.5 + i / 100.0);
        driver->runLength = 0;
    }
    // Null blanks mean a run without a blank table.
    std::unique_ptr<CTimeCrsScan> make(const CBlankCellArray* blanks = nullptr)
    {
        auto scan = std::make_unique<CTimeCrsScan>(&frame, instrument.get(), status.get(), sheet.get());
        EXPECT_TRUE(scan->Initialize(graph.get(), blanks, FALSE));
        return scan;
    }
};

// A table with one cell and one value. Its photometric mode counts from 1, while the driver's
// counts from 0: driver mode 0 goes with table mode 1, and 1 with 2.
CBlankCellArray blankTable(int photometricMode, double wavelength, double value)
{
    CBlankCellArray table;
    table.m_nPhotometricMode = photometricMode;
    table.m_dWavelength1 = wavelength;
    CBlankCell cell;
    cell.SetValue1(value);
    table.Add(cell);
    return table;
}

// Transmittance is divided by the blank and absorbance has it subtracted. The last of the twelve
// points has y = 0.5 + 11 / 100 = 0.61, which becomes 0.61 / 0.5 = 1.22 or 0.61 - 0.125 = 0.485. A
// table applies when its wavelength matches the method's 340.0; one for 340.1 changes nothing.
TEST_F(TimeCrsScanTest, EveryPointReachesTheGraphInOrderWithItsBlankApplied)
{
    struct Case {
        const char* name;
        int driverMode; // 0-based: 0 T%, 1 absorbance
        std::optional<CBlankCellArray> blanks;
        double (*expected)(double y);
    };
    const Case cases[] = {
        {"absorbance without a table: unchanged", 1, std::nullopt, [](double y) { return y; }},
        {"transmittance without a table: divided by 1", 0, std::nullopt, [](double y) { return y; }},
        {"transmittance divided by the fraction", 0, blankTable(1, 340.0, 0.5),
         [](double y) { return y / 0.5; }},
        {"absorbance reduced", 1, blankTable(2, 340.0, 0.125), [](double y) { return y - 0.125; }},
        {"a table of another wavelength is ignored", 1, blankTable(2, 340.1, 0.125),
         [](double y) { return y; }},
    };
    for (const Case& c : cases) {
        // An end message left from the case before would satisfy the next wait at once.
        frame.messages.clear();
        driver->photometricMode = c.driverMode;
        setMethod(12, 0.1);
        points(12);
        // The status bar lives through all cases and its count keeps growing, so the check below
        // uses the difference.
        const auto before = status->dataCount();
        std::unique_ptr<CTimeCrsScan> scan = make(c.blanks ? &*c.blanks : nullptr);
        EXPECT_EQ(scan->GetSeriesName(0, 0), QStringLiteral("Cell1::RawData")) << c.name;
        EXPECT_EQ(runToEnd(*scan), std::make_pair(quintptr(CBaseMeasurement::KindTimeCourse),
                                                  qintptr(CBaseMeasurement::Complete)))
            << c.name;
        const auto drawn = series(QStringLiteral("Cell1::RawData"));
        ASSERT_EQ(drawn.size(), 12u) << c.name;
        for (int i = 0; i < 12; ++i) {
            // Tenths of a second become seconds.
            EXPECT_DOUBLE_EQ(drawn[size_t(i)].first, i * 0.1) << c.name << i;
            EXPECT_DOUBLE_EQ(drawn[size_t(i)].second, c.expected(0.5 + i / 100.0)) << c.name << i;
        }
        EXPECT_EQ(status->dataCount() - before, 12) << c.name;
        scan.reset();
        // The run's series leave the graph with the run.
        EXPECT_TRUE(series(QStringLiteral("Cell1::RawData")).empty()) << c.name;
    }
}

// Ten points are the limit, whatever number of readings the method asks for: 10 of 30 still end as
// Complete, 9 as Failed. A stop follows the same limit and gives Stopped from ten points on,
// Failed below. The points that did arrive stay in the graph either way.
TEST_F(TimeCrsScanTest, FewerThanTenPointsNeverCountAsAComplete)
{
    struct Case {
        const char* name;
        int points;
        bool stop; // stopped once the points are in, the instrument still running
        int outcome;
        UINT message;
    };
    const Case cases[] = {
        {"nine points", 9, false, CBaseMeasurement::Failed, IDS_DATA_SET_INCOMPLETE},
        {"ten points, then the end", 10, false, CBaseMeasurement::Complete, 0},
        {"stopped after five points", 5, true, CBaseMeasurement::Failed, IDS_DATA_SET_INCOMPLETE},
        {"stopped after ten points", 10, true, CBaseMeasurement::Stopped, 0},
    };
    for (const Case& c : cases) {
        frame.messages.clear();
        setMethod(30, 0.1);
        points(c.points);
        // With -1 the instrument keeps running after its last point, so the run can end through
        // Stop() alone.
        driver->runLength = c.stop ? -1 : 0;
        std::unique_ptr<CTimeCrsScan> scan = make();
        ASSERT_TRUE(scan->Start()) << c.name;
        if (c.stop) {
            // Once the worker has asked for the point after the last.
            ASSERT_TRUE(QTest::qWaitFor([&] {
                return driver->calls().count(QStringLiteral("GetDataPoint")) > c.points;
            })) << c.name;
            EXPECT_TRUE(scan->Stop());
            EXPECT_TRUE(scan->IsStopRequested());
        }
        // Stop() is a request; the outcome arrives later through the frame.
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame.done().has_value(); })) << c.name;
        EXPECT_EQ(frame.done()->second, c.outcome) << c.name;
        EXPECT_EQ(scan->GetMessageId(), c.message) << c.name;
        EXPECT_EQ(series(QStringLiteral("Cell1::RawData")).size(), size_t(c.points)) << c.name;
        scan.reset();
        // The wait above counts GetDataPoint calls, and those of earlier cases would let it pass
        // before the points are in.
        driver->clearCalls();
    }
}

// Wavelength type 2 gives each cell three series: one for each wavelength and the manipulated one.
// Three cells therefore put 3 * 3 = 9 names into the graph.
TEST_F(TimeCrsScanTest, TheStartSendsTheSettingsAndNamesEveryCellsSeries)
{
    setMethod(30, 2.0, 2, 340.0, 500.0);
    // Set after setMethod(), which puts the unit back to 0.
    measure().m_settings.timing.timeUnit = 1; // minutes
    // The changer has to be in place before Initialize(), after which the cell count is checked.
    // Position 2 is off home, so the later check for 0 proves a move.
    driver->cellChangerAttached = true;
    driver->usedCellCount = 3;
    driver->cellPosition = 2;
    auto owned = std::make_unique<CTimeCrsScan>(&frame, instrument.get(), status.get(), sheet.get());
    CBaseTimeCrsScan& scan = *owned;
    ASSERT_TRUE(scan.Initialize(graph.get(), nullptr, FALSE));
    EXPECT_EQ(scan.GetCellCount(), 3);
    EXPECT_TRUE(scan.IsMultiCell());
    EXPECT_EQ(scan.GetSeriesName(0, 0), QStringLiteral("Cell1::RawDataWl1"));
    EXPECT_EQ(scan.GetSeriesName(1, 1), QStringLiteral("Cell2::RawDataWl2"));
    EXPECT_EQ(scan.GetSeriesName(2, 2), QStringLiteral("Cell3::Manipulated"));
    // Cells and series count from 0, so index 3 is one past the end and gives an empty name.
    EXPECT_TRUE(scan.GetSeriesName(3, 0).isEmpty());
    EXPECT_TRUE(scan.GetSeriesName(0, 3).isEmpty());
    // Each name is a cell's graph-series record.
    const CCellInfo* second = scan.GetCellInfo(1);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->GetCount(), 3);
    const CSingleCellGraphData* record = second->GetData(2);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_strName, QStringLiteral("Cell2::Manipulated"));
    EXPECT_STREQ(record->GetRuntimeClass()->m_lpszClassName, "CSingleCellGraphData");
    EXPECT_EQ(second->GetData(3), nullptr);
    ASSERT_NE(scan.GetMethodControl(), nullptr);
    // Leaves just the calls made by the start in the list searched below.
    driver->clearCalls();
    // The instrument is busy for good: the start only has to happen.
    ASSERT_TRUE(scan.Start());
    const QStringList calls = driver->calls();
    const QStringList settings{QStringLiteral("GoToWavelength"), QStringLiteral("SetMeasurementMode"),
                               QStringLiteral("SetMeasurementTime"), QStringLiteral("SetTimeInterval"),
                               QStringLiteral("ApplySettings")};
    qsizetype at = 0;
    for (const QString& call : settings) {
        // Each search begins where the last call was found, which checks the order but allows
        // other calls in between. ApplySettings has to come after the values it applies.
        at = calls.indexOf(call, at);
        EXPECT_GE(at, 0) << call.toStdString();
    }
    // The changer went home before the worker began; every series of every cell is in the graph.
    EXPECT_EQ(driver->cellPosition, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame.of(CKineWorkerEvent::CellMoved).empty(); }));
    QStringList names;
    ASSERT_TRUE(graph->GetDataNames(&names));
    EXPECT_EQ(names.size(), 9);
    // The frame is told to show the overlay graph.
    EXPECT_EQ(frame.of(CKineWorkerEvent::Command),
              (std::vector<quintptr>{CBaseTimeCrsScan::kShowOverlayCommand}));
    EXPECT_TRUE(scan.Stop());
}

} // namespace
} // namespace KineMeasureTests
