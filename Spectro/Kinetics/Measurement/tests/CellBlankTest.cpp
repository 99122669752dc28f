/*
 * Runs CCellBlank against the fake driver and checks the blank table, the messages and the driver
 * calls it leaves. script() hooks the driver so that it hands out prepared readings and notes the
 * changer's position at wavelength moves; run() then builds and starts the measurement, waits for
 * its end and leaves it in blank for inspection. The script has to be in place before run().
 * frame.messages has to be emptied before a second run in the same test, since the end message of
 * the first would satisfy the wait at once.
 */
#include "Spectro/Kinetics/Measurement/CellBlank.h"
#include "Spectro/Kinetics/Measurement/tests/MeasureTestSupport.h"

#include "Spectro/Kinetics/Document/KineticsDocStrings.h"

#include <memory>

namespace KineMeasureTests {
namespace {

class CellBlankTest : public MeasureTest {
protected:
    // Readings answered in turn (the last one repeats); the changer's position at every
    // wavelength move.
    void script(std::vector<double> values)
    {
        // values must hold at least one reading: the index is capped at size() - 1, which would
        // wrap around for an empty vector. next is not reset here, so a test that runs several
        // scripts with differing readings sets it to 0 itself.
        readings = std::move(values);
        driver->whileInside = [this](const QString& call) {
            if (call == QLatin1String("GetCurrentData")) {
                driver->reading = readings[std::min(next, readings.size() - 1)];
                ++next;
            } else if (call == QLatin1String("GoToWavelength")) {
                visited.push_back(driver->cellPosition);
                // Counts moves from 1, so 2 stops during the second wavelength move; 0 leaves the
                // run alone.
                if (stopAtMove && int(visited.size()) == stopAtMove)
                    blank->Stop();
            }
        };
    }
    void useCells(long used, long position)
    {
        driver->cellChangerAttached = true;
        driver->usedCellCount = used;
        driver->cellPosition = position;
    }
    // Set up, started, and run to its end message: the (kind, outcome).
    std::pair<quintptr, qintptr> run()
    {
        blank = std::make_unique<CCellBlank>(&frame, instrument.get(), nullptr, sheet.get());
        EXPECT_TRUE(blank->Setup());
        EXPECT_TRUE(blank->Start());
        // qWaitFor keeps the event loop going, so that the worker's messages can reach frame. On a
        // timeout the pair (0, 0) is returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.done().has_value(); }));
        return frame.done().value_or(std::make_pair(quintptr(0), qintptr(0)));
    }
    std::vector<quintptr> cellMoves() const { return frame.of(CKineWorkerEvent::CellMoved); }

    std::vector<double> readings;
    size_t next = 0;
    std::vector<long> visited;
    int stopAtMove = 0;
    std::unique_ptr<CCellBlank> blank;
};

std::vector<double> repeated(double value, int times)
{
    return std::vector<double>(size_t(times), value);
}

TEST_F(CellBlankTest, EachBlankIsTheMeanOfTheLastTenReadingsHeldAsAFractionInThePercentModes)
{
    struct Case {
        const char* name;
        int photometricMode; // the driver's, 0-based
        int wavelengthType;
        std::vector<double> readings;
        double value1;
        std::optional<double> value2;
    };
    // The 13 readings at the first wavelength come before the 13 at the second, so the means are
    // 0.5 and 0.25.
    std::vector<double> twoWavelengths = repeated(0.5, 13);
    for (double v : repeated(0.25, 13))
        twoWavelengths.push_back(v);
    // Of 13 readings the first three are dropped: in the first row the leading 9s go and the mean
    // of 1 to 10, 55 / 10 = 5.5, remains. Mode 0 is percent, so 98.7 is held as 98.7 / 100 =
    // 0.987.
    const Case cases[] = {
        {"absorbance, readings 4-13 kept", 1, 0, {9, 9, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 5.5, {}},
        {"98.7 %", 0, 0, repeated(98.7, 13), 0.987, {}},
        {"0 % counts as 100 %", 0, 0, repeated(0.0, 13), 1.0, {}},
        {"two wavelengths", 1, 1, twoWavelengths, 0.5, 0.25},
    };
    for (const Case& c : cases) {
        frame.messages.clear();
        driver->clearCalls();
        next = 0;
        driver->photometricMode = c.photometricMode;
        measure().m_settings.timing.wavelengthType = c.wavelengthType;
        measure().m_settings.wavelength1 = 340.0;
        measure().m_settings.wavelength2 = 500.0;
        script(c.readings);
        EXPECT_EQ(run(), std::make_pair(quintptr(CBaseMeasurement::KindCellBlank),
                                        qintptr(CBaseMeasurement::Complete)))
            << c.name;
        ASSERT_EQ(blank->m_blankTable.GetSize(), 1) << c.name;
        double value = -1;
        EXPECT_TRUE(blank->m_blankTable[0].GetValue1(value)) << c.name;
        EXPECT_NEAR(value, c.value1, 1e-12) << c.name;
        EXPECT_EQ(blank->m_blankTable[0].GetValue2(value), c.value2.has_value()) << c.name;
        if (c.value2) {
            EXPECT_NEAR(value, *c.value2, 1e-12) << c.name;
        }
        // The table's mode is one above the driver's: 0 there is 1 here, and 1 is 2.
        EXPECT_EQ(blank->m_blankTable.m_nPhotometricMode, c.photometricMode + 1) << c.name;
        EXPECT_EQ(blank->m_blankTable.m_dWavelength1, 340.0) << c.name;
        // Single readings for each blank, and back: the driver's refusals change nothing.
        EXPECT_EQ(driver->calls().count(QStringLiteral("SetMeasurementMode")), 2 * (c.wavelengthType ? 2 : 1))
            << c.name;
        EXPECT_TRUE(cellMoves().empty()) << c.name;
        blank.reset();
    }
}

TEST_F(CellBlankTest, TheChangerVisitsEveryUsedCellFromHomeAndReturnsHome)
{
    // The changer starts at cell 4, outside the used cells 0 to 2, so going to cell 0 first takes
    // a real move.
    useCells(3, 4);
    driver->photometricMode = 1;
    script(repeated(0.125, 13));
    EXPECT_EQ(run().second, CBaseMeasurement::Complete);
    EXPECT_EQ(visited, (std::vector<long>{0, 1, 2}));
    EXPECT_EQ(cellMoves(), (std::vector<quintptr>{0, 1, 2, 0}));
    EXPECT_EQ(driver->cellPosition, 0);
    ASSERT_EQ(blank->m_blankTable.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        double value = 0;
        EXPECT_EQ(blank->m_blankTable[i].m_nCell, i);
        EXPECT_TRUE(blank->m_blankTable[i].GetValue1(value));
        EXPECT_DOUBLE_EQ(value, 0.125);
    }
    const std::vector<quintptr> texts = frame.of(CKineWorkerEvent::ShowText);
    // Four changer moves (cells 0, 1, 2 and home) against three wavelength moves, one for each
    // cell.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), quintptr(IDS_MOVING_CELLS)), 4);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), quintptr(IDS_SLEWING)), 3);
}

TEST_F(CellBlankTest, WithoutUsedCellsTheBlankIsTakenWhereTheChangerStands)
{
    useCells(0, 4);
    script(repeated(0.125, 13));
    EXPECT_EQ(run().second, CBaseMeasurement::Complete);
    ASSERT_EQ(blank->m_blankTable.GetSize(), 1);
    // The blank carries the changer's position as its cell number, not 0.
    EXPECT_EQ(blank->m_blankTable[0].m_nCell, 4);
    EXPECT_FALSE(driver->calls().contains(QStringLiteral("MoveToCell")));
    EXPECT_TRUE(cellMoves().empty());
    EXPECT_EQ(visited, (std::vector<long>{4}));

    blank.reset();
    driver->scriptResult(QStringLiteral("IsCellChangerAttached"), E_FAIL);
    CCellBlank refused(&frame, instrument.get(), nullptr, sheet.get());
    EXPECT_FALSE(refused.Setup());
}

TEST_F(CellBlankTest, AStopKeepsWhatWasMeasuredConvertsItAndMovesHome)
{
    useCells(3, 0);
    driver->photometricMode = 0; // T%
    // The second wavelength move happens at cell 1: cell 0 is finished by then, with 50 % held as
    // 0.5, and cell 2 is not reached.
    stopAtMove = 2;
    script(repeated(50.0, 13));
    EXPECT_EQ(run().second, CBaseMeasurement::Stopped);
    double value = 0;
    EXPECT_TRUE(blank->m_blankTable[0].GetValue1(value));
    EXPECT_DOUBLE_EQ(value, 0.5);
    EXPECT_FALSE(blank->m_blankTable[2].GetValue1(value));
    EXPECT_EQ(cellMoves().back(), 0u);
    EXPECT_EQ(driver->cellPosition, 0);
    EXPECT_FALSE(blank->IsStopRequested()); // the instrument had nothing to stop
    EXPECT_EQ(driver->stops, 0);
}

TEST_F(CellBlankTest, FailuresEndTheRunWithTheirMessageOrDriverResult)
{
    struct Case {
        const char* name;
        const char* failingCall;
        UINT message;
        HRESULT result;
        std::vector<quintptr> moves;
    };
    // A failed changer move is reported by message id, with the last result left at S_OK; the
    // other two carry the driver's result and no message. moves is {0} where the changer had
    // reached cell 0 before the failure.
    const Case cases[] = {
        {"changer move", "MoveToCell", IDS_CELL_MOVE_ERROR, S_OK, {}},
        {"wavelength move", "GoToWavelength", 0, E_INVALIDARG, {0}},
        {"reading", "GetCurrentData", 0, E_FAIL, {0}},
    };
    for (const Case& c : cases) {
        frame.messages.clear();
        visited.clear();
        useCells(3, 2);
        // S_OK in the table means that the last result is expected to stay S_OK, so the driver is
        // given E_FAIL to make the call fail.
        driver->scriptResult(QString::fromLatin1(c.failingCall), c.result == S_OK ? E_FAIL : c.result);
        script(repeated(0.125, 13));
        EXPECT_EQ(run().second, CBaseMeasurement::Failed) << c.name;
        EXPECT_EQ(blank->GetMessageId(), c.message) << c.name;
        EXPECT_EQ(blank->GetLastResult(), c.result) << c.name;
        // Nothing measured, nothing converted, no move home.
        double value = 0;
        EXPECT_FALSE(blank->m_blankTable[0].GetValue1(value)) << c.name;
        EXPECT_EQ(cellMoves(), c.moves) << c.name;
        blank.reset();
    }
}

} // namespace
} // namespace KineMeasureTests
