// cmdlink3 against the simulator's newer-generation instrument: state kept per command group, long
// operations, an acquisition that delivers its points progressively.
#include "Spectro/Instruments/CmdLink3/tests/SimFixture.h"

#include "Spectro/Instruments/CmdLink3/Protocol.h"
#include "Testing/InstrumentSim/NewerInstrument.h"

using namespace CmdLink3Test;
using Testing::InstrumentSim::NewerInstrumentModel;
using Testing::InstrumentSim::NewerModelOptions;
namespace P = CmdLink3::Protocol;

namespace NewerInstrumentTesting {

// Drives the link's calls against a simulated instrument and compares what they report with what
// the model holds. Each test first calls start(), which builds the model from its options, puts it
// on the port and opens the handle; until then model and handle are null. Settings are written and
// read back through the handle, while long operations are started and then polled through
// waitEnd(). Because the test shares the model with the simulator, it can also look behind the
// line, at the lamps and the acquired points.
class CmdLink3Instrument : public CmdLink3Link {
protected:
    void start(NewerModelOptions options = {})
    {
        model = std::make_shared<NewerInstrumentModel>(options);
        BinaryOptions line;
        line.waitMs = 2000;
        // The instrument has to be on the port before openOk() opens it, waits for sim to fall
        // idle and clears its record.
        Testing::InstrumentSim::startOnPort(sim, Port, line, model);
        openOk();
    }
    // Checks until the operation ends: the checks that answered "running", and the end word.
    template <class Check>
    std::pair<int, WORD> waitEnd(Check check)
    {
        int running = 0;
        // The limit keeps an operation that never ends from hanging the test: after 100 checks the
        // caller gets the running word as its end word. A check that fails without writing word
        // leaves 0, which also ends the loop.
        for (int i = 0; i < 100; ++i) {
            WORD word = 0;
            int error = -1;
            EXPECT_TRUE(check(&error, &word));
            EXPECT_EQ(error, 0);
            if (word != P::ProgressRunning)
                return {running, word};
            ++running;
        }
        return {running, P::ProgressRunning};
    }
    std::shared_ptr<NewerInstrumentModel> model;
};

TEST_F(CmdLink3Instrument, LampsAndWavelengthMoves)
{
    start();
    int error = -1, value = -1;
    EXPECT_TRUE(Uv3SetLampStatusMode(handle, &error, 0, 1));
    EXPECT_EQ(error, 0);
    // Selector 0 of the call is lamp 2 of the model; lamp 1 must stay off.
    EXPECT_TRUE(model->lampOn(2));
    EXPECT_FALSE(model->lampOn(1));
    EXPECT_TRUE(Uv3GetLampStatus(handle, &error, 0, &value));
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(Uv3GetLampStatus(handle, &error, 1, &value));
    EXPECT_EQ(value, 0);

    EXPECT_TRUE(Uv3SetWavelength(handle, &error, 65600));
    const auto [running, end] =
        waitEnd([&](int* e, WORD* w) { return Uv3CheckSetWavelength(handle, e, w); });
    // Three checks answer running and the fourth brings the end word 0, so waitEnd() returns {3,
    // 0}.
    EXPECT_EQ(running, 3);
    EXPECT_EQ(end, 0);
    EXPECT_TRUE(Uv3GetWavelength(handle, &error, &value));
    EXPECT_EQ(value, 65600);
    float reading = 0;
    EXPECT_TRUE(Uv3GetCurrentData(handle, &error, &reading));
    EXPECT_GT(reading, 0.0f);
}

TEST_F(CmdLink3Instrument, SettingsAreKeptPerGroupAndSelector)
{
    start();
    int error = -1, value = -1;
    EXPECT_TRUE(Uv3SetSlitWidthMode(handle, &error, 3));
    EXPECT_TRUE(Uv3GetSlitWidthMode(handle, &error, &value));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(Uv3SetDetectorMode(handle, &error, 1, 2));
    EXPECT_TRUE(Uv3GetDetectorMode(handle, &error, 1, &value));
    EXPECT_EQ(value, 2);
    // value still holds 2 from unit 1, so reading -1 shows that the call wrote an answer for unit
    // 0, which was not set here.
    EXPECT_TRUE(Uv3GetDetectorMode(handle, &error, 0, &value));
    EXPECT_EQ(value, -1) << "another unit keeps its own";
    EXPECT_TRUE(Uv3SetDetectorGainMode(handle, &error, 0, 2, 73));
    EXPECT_TRUE(Uv3GetDetectorGainMode(handle, &error, 0, 2, &value));
    EXPECT_EQ(value, 73);
    EXPECT_TRUE(Uv3SetTimeConstant(handle, &error, 4, 32));
    int index = -1;
    EXPECT_TRUE(Uv3GetTimeConstant(handle, &error, &index, &value));
    EXPECT_EQ(index, 4);
    EXPECT_EQ(value, 32);

    WavelengthEntry lamps[] = {{34000, 1}, {10000, 0}};
    EXPECT_TRUE(Uv3SetLampChangeWL(handle, &error, lamps, 2));
    WavelengthEntry back[4] = {};
    // Goes in as the room in back, 4 entries, and comes out as the number filled in, 2.
    int count = 4;
    EXPECT_TRUE(Uv3GetLampChangeWL(handle, &error, back, &count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(back[0].wavelength, 34000);
    EXPECT_EQ(back[0].code, 1);
    EXPECT_EQ(back[1].code, 0);

    char text[32] = {};
    EXPECT_TRUE(Uv3GetInstrumentType(handle, &error, text, 32));
    EXPECT_STREQ(text, "RX-620");
}

TEST_F(CmdLink3Instrument, AcquisitionDeliversItsPointsProgressivelyAndObeysACancel)
{
    start();
    int error = -1;
    EXPECT_TRUE(Uv3SetWLScanParam(handle, &error, 70000, 40000, 100));
    EXPECT_TRUE(Uv3StartDataAcquisition(handle, &error, 0, FALSE));
    std::vector<float> got;
    int rounds = 0;
    // Only the first call passes continuation 0. The break skips the increment, so rounds counts
    // the calls before the last one.
    for (int continuation = 0; rounds < 100; continuation = 1, ++rounds) {
        float chunk[64];
        int count = 64, state = -1;
        ASSERT_TRUE(Uv3GetScanData(handle, &error, TRUE, continuation, &count, &state, nullptr, nullptr, chunk));
        // Points are added before the state is tested, since the call that reports the end may
        // still carry some.
        got.insert(got.end(), chunk, chunk + count);
        if (P::scanStateOf(state) == 1)
            break;
    }
    const auto expected = model->acquisitionPoints();
    // From 70000 down to 40000 in steps of 100 is 300 steps, so 301 points with both ends. At 64 a
    // call that takes at least five calls.
    ASSERT_EQ(expected.size(), 301u);
    EXPECT_EQ(got, expected);
    EXPECT_GT(rounds, 1);

    EXPECT_TRUE(Uv3StartDataAcquisition(handle, &error, 0, FALSE));
    EXPECT_TRUE(Uv3CancelDataAcquisition(handle, &error));
    EXPECT_EQ(error, 0);
}

TEST_F(CmdLink3Instrument, BaselineEndWordLampTimeAndUnknownCommands)
{
    NewerModelOptions options;
    // Options must be set before start(), which hands them to the model's constructor.
    options.baselineEndWord = true;
    options.lampTimeKnown = false;
    options.model = "RX-630";
    start(options);
    int error = -1;
    EXPECT_TRUE(Uv3ExecuteBaseline(handle, &error));
    const auto [running, end] = waitEnd([&](int* e, WORD* w) { return Uv3CheckBaseline(handle, e, w); });
    // waitEnd() stops at the first word other than running, so this end word is returned as it
    // came.
    EXPECT_EQ(end, P::ProgressBaselineEnd);

    int time = -1;
    // The call returns true although the time is unknown; the refusal shows only in error and in
    // the handle's last error.
    EXPECT_TRUE(Uv3GetLampUsedTime(handle, &error, 0, &time));
    EXPECT_EQ(error, UV3ERR_NOT_SUPPORTED);
    EXPECT_EQ(GetLastUv3SystemError(handle, nullptr), UV3ERR_NOT_SUPPORTED);

    char text[32] = {};
    EXPECT_TRUE(Uv3GetSerialNumber(handle, &error, text, 32));
    EXPECT_STREQ(text, "RX-630 000123");

    // The exchange itself succeeds and returns 1; the refusal is in error, and the instrument's
    // own status word is fetched separately.
    EXPECT_EQ(CmdLink3::ExchangeRecord(handle, &error, 0x7777, P::OpGet, {}, nullptr, 0), 1);
    EXPECT_EQ(error, UV3ERR_REFUSED);
    WORD status = 0;
    GetLastUv3SystemError(handle, &status);
    EXPECT_EQ(status, P::StatusUnknownCommand);
}

} // namespace NewerInstrumentTesting
