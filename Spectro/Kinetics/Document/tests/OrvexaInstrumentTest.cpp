// The kinetics instrument wrapper on the fake driver: cell moves, the cached cell state, the
// busy test, the wrapper's further driver calls, and the texts of driver errors and prompts.
#include "Spectro/Kinetics/Document/OrvexaInstrument.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

using Kinetics::COrvexaInstrument;

// Runs the instrument wrapper against a fake driver that set-up gives a six-cell changer. A test
// sets the driver's fields or scripts the result of a named driver call, calls the wrapper, and
// then compares the returned code, the wrapper's cached state and the driver's own fields. The
// wrapper() helper connects by default; the error-text test asks for an unconnected one and
// connects it on each pass. Message boxes go to a recorder, so a test can queue the user's answer
// and read back the text and style.
class OrvexaInstrumentTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        driver->initializedFromRegistry = true;
        driver->cellChangerAttached = true;
        // Positions count from 0, so with six cells the last one is position 5.
        driver->cellCount = 6;
        driver->usedCellCount = 6;
    }
    // A wrapper on the driver, connected unless asked otherwise.
    std::unique_ptr<COrvexaInstrument> wrapper(bool connect = true)
    {
        // The wrapper gets a plain driver pointer and the address of info. Both belong to the
        // fixture, which outlives a wrapper that is local to a test.
        auto made =
            std::make_unique<COrvexaInstrument>(static_cast<ISpectroInstrument*>(driver.get()), &info);
        if (connect) {
            // An EXPECT, because the fatal ASSERT macros return without a value and cannot stand
            // in a function that returns one.
            EXPECT_TRUE(made->Connect());
        }
        return made;
    }

    ComPtr<Testing::FakeDriver> driver = Testing::FakeDriver::create();
    Spectrum::CInstrumentUserInfo info;
    TevUtil::ScopedRecordingMessages messages;
};

TEST_F(OrvexaInstrumentTest, CellUpMovesOnAndFromTheLastCellHome)
{
    auto instrument = wrapper();
    // Connecting does not read the cell state: the count and the position stay at -1 until a move
    // or RefreshCellInfo asks the driver.
    EXPECT_EQ(instrument->GetCellCount(), -1);
    EXPECT_EQ(instrument->GetCurrentCell(), -1);
    // The position is changed behind the wrapper's back. CellUp has to ask the driver first to get
    // from 4 to 5, since its cached position is still -1.
    driver->cellPosition = 4;
    ASSERT_TRUE(instrument->CellUp());
    EXPECT_EQ(instrument->GetCurrentCell(), 5);
    EXPECT_EQ(driver->cellPosition, 5);
    EXPECT_TRUE(instrument->IsLastCell());
    // At the last cell: home, and the cell reported is 0.
    ASSERT_TRUE(instrument->CellUp());
    EXPECT_EQ(instrument->GetCurrentCell(), 0);
    EXPECT_EQ(driver->cellPosition, 0);
    EXPECT_EQ(instrument->GetCellCount(), 6);
    EXPECT_EQ(instrument->GetUsedCells(), 6);
    // Here the cached cell is 0 while the driver stands at 3, so CellHome must send the move even
    // though the cache already says home.
    driver->cellPosition = 3;
    ASSERT_TRUE(instrument->CellHome());
    EXPECT_EQ(instrument->GetCurrentCell(), 0);
    EXPECT_EQ(driver->cellPosition, 0);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(OrvexaInstrumentTest, AFailingCellQueryForgetsTheCellState)
{
    auto instrument = wrapper();
    ASSERT_TRUE(instrument->RefreshCellInfo());
    EXPECT_EQ(instrument->GetCellCount(), 6);
    // Just the used-cell query is scripted to fail, yet the cell count and position are dropped as
    // well: the three values are known together or not at all.
    driver->scriptResult(QStringLiteral("GetUsedCellCount"), E_FAIL);
    EXPECT_FALSE(instrument->RefreshCellInfo());
    EXPECT_EQ(instrument->GetCellCount(), -1);
    EXPECT_EQ(instrument->GetUsedCells(), -1);
    EXPECT_EQ(instrument->GetCurrentCell(), -1);
    // Unknown counts as the last cell; a failing query also fails the move.
    EXPECT_TRUE(instrument->IsLastCell());
    driver->scriptResult(QStringLiteral("GetCellPosition"), E_FAIL);
    // The driver staying at 2 shows that the failed CellUp neither stepped to 3 nor went home,
    // although IsLastCell answers true in this state.
    driver->cellPosition = 2;
    EXPECT_FALSE(instrument->CellUp());
    EXPECT_EQ(driver->cellPosition, 2);
}

// A time-out anywhere disconnects the wrapper: the busy test then answers not busy.
TEST_F(OrvexaInstrumentTest, ATimeOutDisconnectsAndEndsTheBusyTest)
{
    auto instrument = wrapper();
    EXPECT_FALSE(instrument->IsAnyBusy());
    ASSERT_EQ(instrument->StartMeasurement(), S_OK);
    EXPECT_TRUE(instrument->IsAnyBusy());
    EXPECT_EQ(instrument->RefreshBusy(), S_OK);
    EXPECT_TRUE(instrument->GetBusy());
    // No call ends the measurement started above, so the later change to not busy comes from the
    // lost connection.
    driver->scriptResult(QStringLiteral("SetTimeInterval"), INSTR_E_TIMEOUT);
    EXPECT_EQ(instrument->SetTimeInterval(2.0), INSTR_E_TIMEOUT);
    EXPECT_FALSE(instrument->IsConnected());
    EXPECT_FALSE(instrument->IsAnyBusy());
    // RefreshBusy still asks the driver after the disconnect, as the scripted E_FAIL comes back.
    // The failure also replaces the stored busy flag, which was true, with false.
    driver->scriptResult(QStringLiteral("IsBusy"), E_FAIL);
    EXPECT_EQ(instrument->RefreshBusy(), E_FAIL);
    EXPECT_FALSE(instrument->GetBusy());
    // The accessories' busy tests reach their own interfaces.
    driver->clearCalls();
    BOOL busy = TRUE;
    instrument->IsCellChangerBusy(&busy);
    instrument->IsSipperBusy(&busy);
    EXPECT_EQ(driver->calls(), (QStringList{QStringLiteral("IsBusy"), QStringLiteral("IsBusy")}));
}

// The timing queries: the wavelength ones are neither kept as the last result nor disconnect;
// the changer's are kept but do not disconnect.
TEST_F(OrvexaInstrumentTest, TimingQueriesKeepOrLeaveTheLastResult)
{
    auto instrument = wrapper();
    double ms = 0;
    // The same code makes SetTimeInterval disconnect, so it is the kind of call, not the code,
    // that decides whether the connection is dropped.
    driver->scriptResult(QStringLiteral("GetWavelengthMoveTime"), INSTR_E_TIMEOUT);
    EXPECT_EQ(instrument->GetWavelengthMoveTime(500, 300, &ms), INSTR_E_TIMEOUT);
    EXPECT_EQ(instrument->GetLastResult(), S_OK);
    EXPECT_TRUE(instrument->IsConnected());
    driver->scriptResult(QStringLiteral("GetCellTravelTime"), INSTR_E_TIMEOUT);
    long travel = 0;
    EXPECT_EQ(instrument->GetCellTravelTime(3, &travel), INSTR_E_TIMEOUT);
    EXPECT_EQ(instrument->GetLastResult(), INSTR_E_TIMEOUT);
    EXPECT_TRUE(instrument->IsConnected());
    EXPECT_EQ(instrument->SetMeasurementTime(0.5), S_OK);
    double lamp = 0, direct = 0;
    // Compared with a direct driver call, so the check does not depend on which wavelength the
    // fake returns.
    EXPECT_EQ(instrument->GetLampChangeWavelength(&lamp), driver->GetLampChangeWavelength(&direct));
    EXPECT_EQ(lamp, direct);
    // Without a driver every call answers that the interface is missing.
    COrvexaInstrument none(nullptr, &info);
    EXPECT_EQ(none.SetTimeInterval(1.0), E_NOINTERFACE);
    EXPECT_EQ(none.GetWavelengthMoveTime(1, 2, &ms), E_NOINTERFACE);
    long moveTime = 0;
    EXPECT_EQ(none.GetCellMoveTime(&moveTime), E_NOINTERFACE);
    // The busy test has no result code to carry the missing interface, so it answers not busy.
    EXPECT_FALSE(none.IsAnyBusy());
}

TEST_F(OrvexaInstrumentTest, DriverErrorTextsAndPrompts)
{
    // Left unconnected because the loop connects before each row.
    auto instrument = wrapper(false);
    const struct {
        HRESULT hr;
        const char* text;
        // True for the time-out and the exceeded retry limit; the other rows, even the hardware
        // error, leave the connection in place.
        bool disconnects;
    } errors[] = {
        {HRESULT(0x80040001), "An invalid command was received by the instrument.", false},
        {HRESULT(0x80040005), "DCB Initialization Failure!", false},
        {HRESULT(0x80040039), "An instrument hardware error has occurred.", false},
        {HRESULT(0x80040042), "Invalid instrument type.", false},
        {HRESULT(0x8004006E), "Failure Opening Communications Port!", false},
        {HRESULT(0x80040072), "Cannot establish communications.", false},
        {HRESULT(0x800400AA), "The instrument is currently busy.", false},
        {HRESULT(0x8004041D), "Communications timeout has occurred.", true},
        {HRESULT(0x800404D5), "Retry limit exceeded.", true},
        {HRESULT(0x800405AA), "An internal timer error has occurred.", false},
        {HRESULT(0x80070006), "An invalid instrument handle was used.", false},
        {HRESULT(0x8007000E), "A memory error occurred with the last instrument operation.", false},
        {HRESULT(0x80070057), "An invalid parameter was received by the instrument.", false},
        {HRESULT(0x80004005), "An undetermined error occurred with the instrument.", false},
    };
    for (const auto& e : errors) {
        SCOPED_TRACE(e.text);
        // A row that disconnects would otherwise spoil the next one: after the retry-limit row the
        // timer-error row must start connected again. Connect also has to succeed when the
        // connection is still there.
        ASSERT_TRUE(instrument->Connect());
        messages.clear();
        EXPECT_EQ(instrument->ReportError(e.hr), IDOK);
        ASSERT_EQ(messages.messages().size(), 1);
        // Just the beginning is compared, so the message may go on after the listed sentence.
        EXPECT_TRUE(messages.messages()[0].text.startsWith(QString::fromLatin1(e.text)));
        // The mask keeps the button bits, so the icon is not part of this check.
        EXPECT_EQ(messages.messages()[0].style & MB_TYPEMASK, MB_OK);
        EXPECT_EQ(instrument->IsConnected() == FALSE, e.disconnects);
    }
    messages.clear();
    // A success code shows nothing and returns 0, which a caller can tell from the IDOK of an
    // acknowledged message.
    EXPECT_EQ(instrument->ReportError(S_OK), 0);
    EXPECT_TRUE(messages.messages().isEmpty());

    // The cell changer's prompt by its cell count: a micro-cell positioner above 6 cells unless 12.
    const struct {
        long cells;
        bool micro;
    } prompts[] = {{6, false}, {8, true}, {12, false}};
    for (const auto& p : prompts) {
        driver->cellCount = p.cells;
        messages.clear();
        // Queued before the call, because the prompt takes its answer while it runs. Cancel shows
        // that the user's choice is passed back.
        messages.queueAnswer(IDCANCEL);
        EXPECT_EQ(instrument->PromptCellChangerInitialization(), IDCANCEL);
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(
            messages.messages()[0].text.startsWith(QStringLiteral("Please place an empty micro cuvette")),
            p.micro)
            << p.cells;
        EXPECT_EQ(messages.messages()[0].text.startsWith(QStringLiteral("Please remove all cuvettes")),
                  !p.micro)
            << p.cells;
        EXPECT_EQ(messages.messages()[0].style, UINT(MB_OKCANCEL | MB_ICONINFORMATION));
    }
    messages.clear();
    // No answer is queued here; the recorder answers IDOK by itself, as in the error loop.
    EXPECT_EQ(instrument->PromptSipperConfirmation(), IDOK);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral("Please confirm installation of the sipper.\nSelect \"OK\" to continue."));
}
