// The command set against the simulated instrument: frames on the wire, reply parsing, error
// codes, retries and time-outs.
#include "Spectro/Instruments/CmdLink32/tests/LinkFixture.h"
#include "Testing/Wait.h"

#include "Platform/Registry/Registry.h"
#include "Platform/Serial/SerialPort.h"
#include "Spectro/Instruments/CmdLink32/Link.h"
#include "Spectro/Instruments/CmdLink32/Protocol.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstring>
#include <functional>

using namespace CmdLink32Test;
namespace P = CmdLink32::Protocol;

namespace CommandsTesting {

// Gives each test that uses it a live connection. The time-out is set before connect(), because a
// link takes its configured time-out when it connects, and 1500 ms keeps the tests that run into a
// time-out short.
class CmdLink32Commands : public CmdLink32Sim {
protected:
    void SetUp() override
    {
        CmdLink32Sim::SetUp();
        setTimeout(1500);
        connect();
    }
    // Queues a fault that swaps the payload of the next reply for the given text. The reply still
    // arrives as a valid block, so a test controls exactly what the getter has to parse. One
    // queued fault serves one exchange, so call this again before each getter.
    void reply(const std::string& payload)
    {
        Fault f;
        f.replacePayload = true;
        f.payload = payload;
        sim->queueFault(f);
    }
};

TEST_F(CmdLink32Commands, EveryCommandSendsItsFrame)
{
    // The frame is the command text alone; ENQ, check character and NUL are added when the bytes
    // are compared. The name only labels failure messages.
    struct Case {
        const char* name;
        std::function<BOOL(UVSystemHandle)> call;
        const char* frame;
    };
    // Shared targets for the getters below, captured by reference, so they must outlive the table.
    // Their values are not checked here, only the frames sent.
    BYTE b = 0;
    int i = 0;
    short w = 0;
    double d = 0;
    // Arguments are encoded per command. Scan speed 3 is sent as 4 (one added), sipper time -5 as
    // the two's complement byte FB, wavelength 3400 as 0d48 in lower-case hex, and lamp status 7
    // as 1, since non-zero means on. Multi-cell type 2 becomes the letter C, yet type 0 stays the
    // digit 0. Where a command has both forms, the Get sends the letter without the value that the
    // Set adds.
    const Case cases[] = {
        {"SetUVScanSpeed 3", [](UVSystemHandle h) { return SetUVScanSpeed(h, 3); }, "J4"},
        {"ControlUVSipper 1,-5", [](UVSystemHandle h) { return ControlUVSipper(h, 1, -5); }, "T2FB"},
        {"InitializeUVMultiCell 2", [](UVSystemHandle h) { return InitializeUVMultiCell(h, 2); }, "$C"},
        {"InitializeUVMultiCell 0", [](UVSystemHandle h) { return InitializeUVMultiCell(h, 0); }, "$0"},
        {"ControlUVSipper2 0,1,500", [](UVSystemHandle h) { return ControlUVSipper2(h, 0, 1, 500); },
         "O111F4"},
        {"SetUVSlitProgram", [](UVSystemHandle h) { return SetUVSlitProgram(h, 1); }, "!1"},
        {"SetUVSystemLock", [](UVSystemHandle h) { return SetUVSystemLock(h, 0x0A); }, "#0a"},
        {"SetUVLightSource", [](UVSystemHandle h) { return SetUVLightSource(h, 2); }, "%2"},
        {"SetUVDetector", [](UVSystemHandle h) { return SetUVDetector(h, 1); }, "&1"},
        {"SetUVCounterDirection", [](UVSystemHandle h) { return SetUVCounterDirection(h, 1); }, "(1"},
        {"ExecuteUVDarkCorrection", [](UVSystemHandle h) { return ExecuteUVDarkCorrection(h); }, ")"},
        {"ControlUVAutoSampleChanger", [](UVSystemHandle h) { return ControlUVAutoSampleChanger(h, 2); },
         "+2"},
        {"CheckUVCommunication", [](UVSystemHandle h) { return CheckUVCommunication(h); },
         "AORVEXA-UV/SERIAL"},
        {"SetUVFilterMode", [](UVSystemHandle h) { return SetUVFilterMode(h, 7); }, "F7"},
        {"SetUVPMTGain", [](UVSystemHandle h) { return SetUVPMTGain(h, 5); }, "G5"},
        {"SetUVLightChangeWavelength", [](UVSystemHandle h) { return SetUVLightChangeWavelength(h, 3400); },
         "H0d48"},
        {"SetUVDetectorChangeWavelength",
         [](UVSystemHandle h) { return SetUVDetectorChangeWavelength(h, 8300); }, "K206c"},
        {"SetUVPbsGain", [](UVSystemHandle h) { return SetUVPbsGain(h, 3); }, "P3"},
        {"ControlUVMultiCell", [](UVSystemHandle h) { return ControlUVMultiCell(h, 1); }, "Q2"},
        {"SetUVSlitWidth", [](UVSystemHandle h) { return SetUVSlitWidth(h, 11); }, "Sb"},
        {"SetUVScanMode", [](UVSystemHandle h) { return SetUVScanMode(h, 2); }, "V3"},
        {"SetUVScanWavelength", [](UVSystemHandle h) { return SetUVScanWavelength(h, 5461); }, "W1555"},
        {"ExecuteUVAutoZero", [](UVSystemHandle h) { return ExecuteUVAutoZero(h); }, "X"},
        {"SetUVWILampStatus", [](UVSystemHandle h) { return SetUVWILampStatus(h, 7); }, "Y1"},
        {"SetUVD2LampStatus", [](UVSystemHandle h) { return SetUVD2LampStatus(h, 0); }, "Z0"},
        {"ControlUVSipper2LED", [](UVSystemHandle h) { return ControlUVSipper2LED(h, 1); }, ">1"},
        {"SetUVSystemIOStatus", [](UVSystemHandle h) { return SetUVSystemIOStatus(h, 0x12, 0xAB); },
         "'0012ab"},
        {"ResetUVLampUsedTime", [](UVSystemHandle h) { return ResetUVLampUsedTime(h, 1); }, "<1"},
        {"GetUVSlitProgram", [&](UVSystemHandle h) { return GetUVSlitProgram(h, &b); }, "!"},
        {"GetUVSystemLock", [&](UVSystemHandle h) { return GetUVSystemLock(h, &i); }, "#"},
        {"GetUVLightSource", [&](UVSystemHandle h) { return GetUVLightSource(h, &b); }, "%"},
        {"GetUVSipperKeyStatus", [&](UVSystemHandle h) { return GetUVSipperKeyStatus(h, &b); }, "?"},
        {"IsUVSystemInitialized", [&](UVSystemHandle h) { return IsUVSystemInitialized(h, &i, nullptr); },
         "B"},
        {"GetUVSystemType", [&](UVSystemHandle h) { return GetUVSystemType(h, &i); }, "C"},
        {"GetUVLightChangeWavelength", [&](UVSystemHandle h) { return GetUVLightChangeWavelength(h, &w); },
         "H"},
        {"GetUVScanSpeed", [&](UVSystemHandle h) { return GetUVScanSpeed(h, &b); }, "J"},
        {"GetUVCellPosition", [&](UVSystemHandle h) { return GetUVCellPosition(h, &b); }, "Q"},
        {"GetUVOneData", [&](UVSystemHandle h) { return GetUVOneData(h, &d); }, "R"},
        {"GetUVSystemStatus", [&](UVSystemHandle h) { return GetUVSystemStatus(h, &w); }, "U"},
        {"GetUVMultiCellType", [&](UVSystemHandle h) { return GetUVMultiCellType(h, &b); }, "$"},
        {"IsUVSipper2Initialized", [&](UVSystemHandle h) { return IsUVSipper2Initialized(h, &i); }, "O"},
        {"GetUVSystemIOStatus", [&](UVSystemHandle h) { return GetUVSystemIOStatus(h, 0x12, &i); }, "'0012"},
        {"GetUVLampUsedTime", [&](UVSystemHandle h) { return GetUVLampUsedTime(h, 1, &d); }, "=1"},
    };
    for (const Case& c : cases) {
        // Let the previous exchange finish before the record is cleared, or its closing ACK could
        // land at the front of this command's bytes.
        settle();
        sim->clearRecord();
        EXPECT_EQ(c.call(handle), TRUE) << c.name << ": error " << GetLastUVSystemError(handle);
        EXPECT_EQ(lastCommand(), c.frame) << c.name;
        settle();
        // Byte-exact on the wire: ENQ, then the block with its check character and NUL.
        EXPECT_EQ(sim->received().substr(0, strlen(c.frame) + 3),
                  std::string(1, P::ENQ) + P::frameBlock(c.frame))
            << c.name;
    }
    // The host's side of whole exchanges: a Set acknowledges the EOT, a Get the ENQ, block and EOT.
    settle();
    sim->clearRecord();
    ASSERT_TRUE(SetUVScanSpeed(handle, 3));
    settle();
    // The NUL is appended as a char, because inside the string literal it would end the text and
    // be lost.
    EXPECT_EQ(sim->received(), std::string(1, P::ENQ) + "J4\x7E" + '\0' + P::ACK);
    settle();
    sim->clearRecord();
    int type = 0;
    ASSERT_TRUE(GetUVSystemType(handle, &type));
    settle();
    // The second C is the check character, which for a one-character block equals that character.
    EXPECT_EQ(sim->received(), std::string(1, P::ENQ) + "CC" + '\0' + P::ACK + P::ACK + P::ACK);
}

// Feeds hand-written replies to the getters, first valid ones and then values out of range, to pin
// both the decoding and what is left in the out-argument on failure.
TEST_F(CmdLink32Commands, RepliesAreParsedAndRangeChecked)
{
    double d = 0;
    // Photometric values are signed 24-bit hex in steps of 1/65536: FFFFFF is -1 step, and 010000
    // is 65536 steps, or 1.0. The divisor is a power of two, so the results are exact.
    reply("FFFFFF");
    ASSERT_TRUE(GetUVOneData(handle, &d));
    EXPECT_DOUBLE_EQ(d, -1.0 / 65536);
    reply("010000");
    ASSERT_TRUE(GetUVOneData(handle, &d));
    EXPECT_DOUBLE_EQ(d, 1.0);
    reply("10");
    ASSERT_TRUE(GetUVLampUsedTime(handle, 0, &d));
    EXPECT_DOUBLE_EQ(d, 120.0);

    // The preset value is one no reply here decodes to, so a getter that succeeds without storing
    // would show up.
    BYTE b = 0xEE;
    // Scan speed is sent with one added, so the reply 1 decodes to speed 0.
    reply("1");
    ASSERT_TRUE(GetUVScanSpeed(handle, &b));
    EXPECT_EQ(b, 0);
    reply("C");
    ASSERT_TRUE(GetUVMultiCellType(handle, &b));
    EXPECT_EQ(b, 2);
    // Letters do not decode alike everywhere: C above is multi-cell type 2, while B here is cell
    // position 11. One shared decoder would break one of the two.
    reply("B");
    ASSERT_TRUE(GetUVCellPosition(handle, &b));
    EXPECT_EQ(b, 11);
    short w = 0;
    // Four hex digits fill the whole short, so ffff comes back as -1 and is not rejected.
    reply("ffff");
    ASSERT_TRUE(GetUVScanWavelength(handle, &w));
    EXPECT_EQ(w, -1);
    int init = -1, level = -1;
    // One reply digit fills both out-arguments. The second may be null, as the frame table above
    // calls it.
    reply("f");
    ASSERT_TRUE(IsUVSystemInitialized(handle, &init, &level));
    EXPECT_EQ(init, 1);
    EXPECT_EQ(level, 1);

    // Range-checked getters that store before the check hold the rejected value on code 10.
    reply("9");
    EXPECT_FALSE(GetUVScanSpeed(handle, &b));
    EXPECT_EQ(GetLastUVSystemError(handle), UVERR_REPLY_RANGE);
    // The reply 9 decodes to 8, which is stored before the range check turns the call into a
    // failure. Callers must not read the out-argument after FALSE.
    EXPECT_EQ(b, 8);
    reply("c");
    EXPECT_FALSE(GetUVSlitWidth(handle, &b));
    // Slit width has no offset, so c is stored as 12, one above the 11 that the setter accepts.
    EXPECT_EQ(b, 12);
    // The others keep their out-argument.
    b = 0x55;
    reply("H");
    EXPECT_FALSE(GetUVCellPosition(handle, &b));
    EXPECT_EQ(GetLastUVSystemError(handle), UVERR_REPLY_RANGE);
    EXPECT_EQ(b, 0x55);
    reply("4");
    EXPECT_FALSE(GetUVScanMode(handle, &b));
    EXPECT_EQ(b, 0x55);
    int on = 7;
    reply("2");
    EXPECT_FALSE(IsUVSipper2Initialized(handle, &on));
    EXPECT_EQ(on, 7);
}

// Checks each Set through its matching Get, and the measured value against the simulator's own
// model, so that both directions must agree on the encoding.
TEST_F(CmdLink32Commands, SetsAndGetsReachTheInstrumentState)
{
    ASSERT_TRUE(SetUVScanWavelength(handle, 6563));
    short w = 0;
    ASSERT_TRUE(GetUVScanWavelength(handle, &w));
    EXPECT_EQ(w, 6563);
    double value = 0;
    ASSERT_TRUE(GetUVOneData(handle, &value));
    {
        // The model is shared with the running simulator, so it is read under its lock. The scope
        // releases the lock before the next command goes out.
        std::lock_guard lock(sim->modelLock());
        // Wavelengths travel in tenths of a nanometre, so 6563 is 656.3 in the model. The model
        // value must be quantized to the wire's step first, or the exact comparison would fail.
        EXPECT_DOUBLE_EQ(value, P::quantizePhotometric(sim->model().absorbance(656.3)));
    }
    ASSERT_TRUE(SetUVPMTGain(handle, 6));
    BYTE gain = 0;
    ASSERT_TRUE(GetUVPMTGain(handle, &gain));
    EXPECT_EQ(gain, 6);
    ASSERT_TRUE(InitializeUVMultiCell(handle, 3));
    BYTE type = 0;
    ASSERT_TRUE(GetUVMultiCellType(handle, &type));
    EXPECT_EQ(type, 3);
    int type2 = 0;
    ASSERT_TRUE(GetUVSystemType(handle, &type2));
    EXPECT_EQ(type2, 9);
    ASSERT_TRUE(ResetUVLampUsedTime(handle, 0));
    // Starts at -1 so that the zero below proves the getter wrote it.
    double minutes = -1;
    ASSERT_TRUE(GetUVLampUsedTime(handle, 0, &minutes));
    EXPECT_EQ(minutes, 0.0);
}

TEST_F(CmdLink32Commands, InvalidArgumentsSendNothingAndTheCodeBelongsToTheLatestFailure)
{
    // Speed 3 is accepted in the frame table, so 4 is the first value past the limit.
    EXPECT_FALSE(SetUVScanSpeed(handle, 4));
    EXPECT_EQ(GetLastUVSystemError(handle), UVERR_INVALID_PARAMETER);
    EXPECT_FALSE(ControlUVSipper(handle, 0, 65));
    EXPECT_FALSE(ControlUVSipper2(handle, 0, 0, 1001));
    EXPECT_FALSE(InitializeUVMultiCell(handle, 6));
    EXPECT_FALSE(ExecuteUVSPCMeasurement(handle, 5000, 4000, 7, nullptr));
    double d = 0;
    EXPECT_FALSE(GetUVLampUsedTime(handle, 2, &d));
    EXPECT_FALSE(GetUVLampUsedTime(handle, 0, nullptr));
    EXPECT_EQ(GetLastUVSystemError(handle), UVERR_INVALID_PARAMETER);
    // An empty record shows that arguments are checked before any ENQ is sent.
    EXPECT_TRUE(sim->received().empty());

    // A later failure of another kind reports its own cause, not the old "invalid parameter".
    Fault refuse;
    refuse.refuse = true;
    sim->queueFault(refuse);
    EXPECT_FALSE(ExecuteUVAutoZero(handle));
    EXPECT_EQ(GetLastUVSystemError(handle), UVERR_REFUSED);

    // With no handle there is no stored error to look up, so the query itself answers with the
    // invalid-handle code. The other calls return FALSE.
    EXPECT_EQ(GetLastUVSystemError(nullptr), UVERR_INVALID_HANDLE);
    EXPECT_FALSE(SetUVScanSpeed(nullptr, 1));
    EXPECT_FALSE(DisconnectUVSystem(nullptr));
}

// Covers an instrument that ends the exchange early. A Set needs no value, so a bare EOT is
// success; a Get or a measurement start needs one, so the same EOT is a failure and the
// out-argument stays as it was.
TEST_F(CmdLink32Commands, BareEotCompletesACommandAndBareEscFailsIt)
{
    Fault eot;
    eot.bareEot = true;
    sim->queueFault(eot);
    EXPECT_TRUE(ExecuteUVAutoZero(handle));

    Fault esc;
    esc.refuse = true;
    sim->queueFault(esc);
    EXPECT_FALSE(SetUVPMTGain(handle, 1));
    EXPECT_EQ(GetLastUVSystemError(handle), UVERR_REFUSED);

    // A Get answered without a value is a failure, never a zero read as success.
    sim->queueFault(eot);
    int type = 42;
    EXPECT_FALSE(GetUVSystemType(handle, &type));
    EXPECT_EQ(GetLastUVSystemError(handle), UVERR_REPLY_RANGE);
    EXPECT_EQ(type, 42);
    // So is a reply cut short to nothing (after the refusal above: the code is this failure's own).
    Fault cut;
    // The system type reply is a single character, so taking one away leaves an empty payload.
    cut.payloadDelta = -1;
    sim->queueFault(cut);
    EXPECT_FALSE(GetUVSystemType(handle, &type));
    EXPECT_EQ(GetLastUVSystemError(handle), UVERR_REPLY_RANGE);
    EXPECT_EQ(type, 42);
    // A measurement start that the instrument answers without data fails with a code of its own.
    sim->queueFault(esc);
    // This refusal only plants a different error code, so the check after the measurement proves
    // that the measurement set its own.
    EXPECT_FALSE(SetUVPMTGain(handle, 1));
    sim->queueFault(eot);
    double first = -5;
    EXPECT_FALSE(ExecuteUVSPCMeasurement(handle, 5000, 4000, 5, &first));
    EXPECT_EQ(GetLastUVSystemError(handle), UVERR_REPLY_RANGE);
    EXPECT_EQ(first, -5);
}

// With a retry count of 5, the fifth attempt is the last: four spoiled blocks still succeed and
// five give UVERR_RETRY.
TEST_F(CmdLink32Commands, BlocksAreRetriedUpToTheRetryCount)
{
    struct Case {
        const char* name;
        Fault fault;
        bool ok;
        int code;
    };
    // Builds a fault from a small setter, so each row names only the field it changes and the rest
    // keep their defaults.
    auto fault = [](auto set) {
        Fault f;
        set(f);
        return f;
    };
    // A dropped or extra byte spoils a block once and the repeat gets through. The over-long
    // payload, 4 characters plus 12, fails on every attempt and so uses up the retries. Silence is
    // reported as a time-out, not as a retry failure.
    const Case cases[] = {
        {"4 bad replies", fault([](Fault& f) { f.badCheck = 4; }), true, 0},
        {"5 bad replies", fault([](Fault& f) { f.badCheck = 5; }), false, UVERR_RETRY},
        {"command NAKed 4 times", fault([](Fault& f) { f.nakCommand = 4; }), true, 0},
        {"command NAKed 5 times", fault([](Fault& f) { f.nakCommand = 5; }), false, UVERR_RETRY},
        {"dropped byte", fault([](Fault& f) { f.dropByte = 2; }), true, 0},
        {"extra byte", fault([](Fault& f) { f.extraByte = 1; }), true, 0},
        {"payload longer than the buffer", fault([](Fault& f) { f.payloadDelta = 12; }), false, UVERR_RETRY},
        {"silence", fault([](Fault& f) { f.silent = true; }), false, UVERR_TIMEOUT},
    };
    for (const Case& c : cases) {
        // Stores a known value before each fault. As it must succeed, it also shows that the link
        // survived the failure in the row before.
        ASSERT_TRUE(SetUVScanWavelength(handle, 4000));
        sim->queueFault(c.fault);
        // A value the instrument does not hold, so an out-argument touched on failure is noticed.
        short value = -99;
        EXPECT_EQ(GetUVScanWavelength(handle, &value), c.ok ? TRUE : FALSE) << c.name;
        if (c.ok) {
            EXPECT_EQ(value, 4000) << c.name;
        } else {
            EXPECT_EQ(GetLastUVSystemError(handle), c.code) << c.name;
            EXPECT_EQ(value, -99) << c.name;
        }
    }
    // The link recovers after every failure.
    int type = 0;
    EXPECT_TRUE(GetUVSystemType(handle, &type));
}

TEST_F(CmdLink32Commands, LongCommandsRaiseTheTimeOutAndRestoreIt)
{
    // The configured time-out is 1500 ms; the sipper pumps 5 s scaled to 2 s.
    sim->setDelayScale(0.4);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(ControlUVSipper(handle, 1, -5)) << GetLastUVSystemError(handle);
    // Shows that the call really waited for the pump; the 100 ms below 2 s is slack for timing.
    EXPECT_GE(timer.elapsed(), 1900);
    EXPECT_EQ(lastCommand(), "T2FB");
    EXPECT_EQ(handle->link->currentTimeout, 1500);
    // A command that takes longer than the restored time-out fails with code 1 (1 s dark correction
    // scaled to 3 s: the paced clock leaves out the moments the instrument is busy, up to a slice of
    // the link's wait at each end of the pause).
    sim->setDelayScale(3.0);
    EXPECT_FALSE(ExecuteUVDarkCorrection(handle));
    EXPECT_EQ(GetLastUVSystemError(handle), UVERR_TIMEOUT);
}

// Uses the base fixture because the connection attempts are themselves under test and must start
// unconnected. The code depends on how far the greeting gets: no ACK to the ENQ gives
// UVERR_CANNOT_COMMUNICATE, while a missing or wrong echo after it gives
// UVERR_COMMUNICATION_CHECK.
TEST_F(CmdLink32Sim, GreetingFailuresGiveTheirCodes)
{
    // The greeting waits 500 ms, not the configured time-out: a greeting that waited an hour
    // would not end before the test's time limit.
    setTimeout(3600000);
    int error = -1;
    Fault noAck;
    noAck.ignoreEnq = true;
    sim->queueFault(noAck);
    EXPECT_EQ(ConnectUVSystem(Port, &error), nullptr);
    EXPECT_EQ(error, UVERR_CANNOT_COMMUNICATE);

    setTimeout(3000);
    Fault wrongEcho;
    // As long as ORVEXA-UV/SERIAL, so the content and not the length causes the rejection.
    wrongEcho.echo = "SOMEONE-ELSE/UV!";
    sim->queueFault(wrongEcho);
    EXPECT_EQ(ConnectUVSystem(Port, &error), nullptr);
    EXPECT_EQ(error, UVERR_COMMUNICATION_CHECK);

    Fault silent;
    silent.silent = true;
    sim->queueFault(silent);
    EXPECT_EQ(ConnectUVSystem(Port, &error), nullptr);
    EXPECT_EQ(error, UVERR_COMMUNICATION_CHECK);

    {
        Platform::Registry::Key key;
        ASSERT_EQ(Platform::Registry::Key::localMachine().create(
                      QStringLiteral("Software\\Tessarin\\Serial Ports"), key),
                  ERROR_SUCCESS);
        // Maps COM7 to a path that does not exist, so the port lookup succeeds and opening the
        // device fails.
        ASSERT_EQ(key.setString(QStringLiteral("COM7"), env().root() + QStringLiteral("/no-such-device")),
                  ERROR_SUCCESS);
    }
    EXPECT_EQ(ConnectUVSystem(7, &error), nullptr);
    EXPECT_EQ(error, UVERR_PORT_OPEN);

    // The port is free again after every failure, and the greeting is byte-exact.
    settle();
    sim->clearRecord();
    handle = ConnectUVSystem(Port, &error);
    ASSERT_NE(handle, nullptr);
    settle();
    // The leading ESC belongs to connecting only; CheckUVCommunication sends the same block
    // without it.
    EXPECT_EQ(sim->received(), std::string(1, P::ESC) + P::ENQ + P::frameBlock("AORVEXA-UV/SERIAL") + P::ACK +
                                   P::ACK + P::ACK);
    EXPECT_EQ(handle->link->configuredTimeout, 3000);
    // The short greeting time-out must be gone once connected, with the current value equal to the
    // configured one.
    EXPECT_EQ(handle->link->currentTimeout, 3000);
    EXPECT_EQ(handle->link->retryCount, 5);
    EXPECT_EQ(handle->link->queueSize, 1024);

    sim->queueFault(wrongEcho);
    EXPECT_FALSE(CheckUVCommunication(handle));
    EXPECT_EQ(GetLastUVSystemError(handle), UVERR_COMMUNICATION_CHECK);
}

TEST_F(CmdLink32Commands, TheStartUpStreamIsReadReportByReport)
{
    std::string steps;
    {
        std::lock_guard lock(sim->modelLock());
        // One character per expected report, copied under the lock before the start-up begins.
        steps = Testing::InstrumentSim::InstrumentModel::initSteps(sim->model().options().systemType);
    }
    char buffer[32];
    EXPECT_EQ(GetUVSystemInitStatus(handle, buffer, sizeof buffer), 0); // nothing yet
    EXPECT_EQ(buffer[0], 0);
    sim->setDelayScale(0.05);
    ASSERT_TRUE(InitializeUVSystem(handle));
    EXPECT_EQ(lastCommand(), "I");
    std::vector<std::string> reports;
    bool readFailed = false;
    // One read per check; a report that has not arrived reads as 0.
    Testing::waitFor(
        [&] {
            const int n = GetUVSystemInitStatus(handle, buffer, sizeof buffer);
            // A negative result also ends the wait, so a read failure is reported at once instead
            // of after five seconds.
            readFailed = n < 0;
            if (n > 0) {
                // The returned count includes the terminating NUL.
                EXPECT_EQ(int(std::strlen(buffer)) + 1, n);
                reports.emplace_back(buffer);
            }
            return readFailed || reports.size() >= steps.size();
        },
        std::chrono::seconds(5));
    ASSERT_FALSE(readFailed);
    ASSERT_EQ(reports.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        // A report has the step at index 1, a status digit at index 2 and optional text from index
        // 3, as in SA0.
        EXPECT_EQ(reports[i][1], steps[i]);
        EXPECT_EQ(reports[i][2], '0');
    }
    EXPECT_EQ(reports[1].substr(3), "Ver 1.20 SIM");
}

TEST_F(CmdLink32Commands, AnOverLongReportIsDiscardedAndTheTextAlwaysTerminated)
{
    sim->setDelayScale(0.02);
    ASSERT_TRUE(InitializeUVSystem(handle));
    // Reports are 3 characters and a NUL, the version report 15: four bytes hold the short ones.
    char buffer[4];
    std::vector<int> results;
    std::vector<std::string> texts;
    bool unterminated = false;
    Testing::waitFor(
        [&] {
            // Filled with non-zero bytes before each read, so a missing terminator cannot be
            // hidden by a NUL left from the read before.
            std::memset(buffer, 'x', sizeof buffer);
            const int n = GetUVSystemInitStatus(handle, buffer, sizeof buffer);
            if (n != 0) {
                results.push_back(n);
                // Checked before the buffer is used as a string, since building one from
                // unterminated text would read past its end.
                unterminated = std::memchr(buffer, 0, sizeof buffer) == nullptr;
                if (!unterminated)
                    texts.emplace_back(buffer);
            }
            return unterminated || results.size() >= 4;
        },
        std::chrono::seconds(5));
    ASSERT_FALSE(unterminated);
    ASSERT_EQ(results.size(), 4u);
    EXPECT_EQ(results[0], 4);
    EXPECT_EQ(texts[0], "SA0");
    EXPECT_EQ(results[1], -1); // "S@0Ver 1.20 SIM": malformed for this buffer, dropped whole
    EXPECT_EQ(texts[1], "");
    EXPECT_EQ(results[2], 4); // the stream stays in step
    EXPECT_EQ(texts[2], "SB0");
    EXPECT_EQ(texts[3], "SC0");
    // A size of zero leaves no room even for the NUL, so it is refused as a parameter error.
    EXPECT_EQ(GetUVSystemInitStatus(handle, buffer, 0), -1);
    EXPECT_EQ(GetLastUVSystemError(handle), UVERR_INVALID_PARAMETER);
}

TEST_F(CmdLink32Commands, AForegroundSpectrumDeliversEveryPointAndStopsOnCancel)
{
    std::vector<double> expected;
    {
        std::lock_guard lock(sim->modelLock());
        expected = sim->model().spectrum(6000, 5000, 5);
    }
    // The interval argument 5 is a code, not tenths: 6000 down to 5000 in steps of 10 gives 101
    // points, where steps of 5 would give 201.
    ASSERT_EQ(expected.size(), 101u);
    double value = 0;
    ASSERT_TRUE(ExecuteUVSPCMeasurement(handle, 6000, 5000, 5, &value));
    // Start 6000 is 1770 in hex, end 5000 is 1388, and the last digit is the interval code.
    EXPECT_EQ(lastCommand(), "L177013885");
    // The start call already delivers the first point, so it has to be put in before the loop.
    std::vector<double> got{value};
    int more = 1;
    while (more) {
        ASSERT_TRUE(GetUVNextScanData(handle, &value, &more, 0)) << GetLastUVSystemError(handle);
        // The call that reports the end succeeds but brings no new point, so its value must not be
        // added.
        if (more)
            got.push_back(value);
    }
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_DOUBLE_EQ(got[i], P::quantizePhotometric(expected[i])) << i;

    // Cancel answers the next block with ESC, which stops the instrument.
    ASSERT_TRUE(ExecuteUVSPCMeasurement(handle, 6000, 5000, 5, &value));
    ASSERT_TRUE(GetUVNextScanData(handle, &value, &more, 0));
    // A cancel counts as success and reports the end through more, so callers need no separate
    // path for it.
    ASSERT_TRUE(GetUVNextScanData(handle, &value, &more, 1));
    EXPECT_EQ(more, 0);
    settle();
    EXPECT_EQ(sim->escapesReceived(), 1);
    int type = 0;
    EXPECT_TRUE(GetUVSystemType(handle, &type)); // the link is usable at once

    // Baselines deliver wavelengths.
    short wl = 0;
    ASSERT_TRUE(ExecuteUVBLCorrectionCoarse(handle, 4000, 3800, &wl));
    // The two wavelengths follow as four hex digits each: 4000 is 0fa0 and 3800 is 0ed8. No
    // interval is sent; the points come 50 apart, or 5 nm.
    EXPECT_EQ(lastCommand(), "M0fa00ed8");
    std::vector<short> wls{wl};
    // Testing more after the call keeps the closing call from adding the last wavelength twice.
    while (GetUVNextWavelength(handle, &wl, &more, 0) && more)
        wls.push_back(wl);
    EXPECT_EQ(wls, (std::vector<short>{4000, 3950, 3900, 3850, 3800}));
}

// The simulator as a user runs it: a program that maps a COM port to its pseudo-terminal.
TEST_F(CmdLink32Sim, TheSimulatorProgramStandsInForAnInstrument)
{
    QProcess program;
    // Scale 0 removes the simulated delays, and system type 6 differs from the 9 seen in process,
    // so the answer below must come from this program.
    program.start(Testing::buildBinDir() + QStringLiteral("/orvexa-instrument-sim"),
                  {QStringLiteral("--map"), QStringLiteral("4"), QStringLiteral("--scale"),
                   QStringLiteral("0"), QStringLiteral("--system-type"), QStringLiteral("6")});
    ASSERT_TRUE(program.waitForStarted(5000));
    ASSERT_TRUE(program.waitForReadyRead(5000));
    // The program prints its device path as its first line. The COM4 mapping must be in place by
    // then, as the lookup below relies on it.
    const QString path = QString::fromLocal8Bit(program.readLine()).trimmed();
    EXPECT_TRUE(path.startsWith(QStringLiteral("/dev/"))) << path.toStdString();
    EXPECT_EQ(Platform::Serial::SerialPort::devicePath(4), path);

    int error = -1;
    UVSystemHandle h = ConnectUVSystem(4, &error);
    ASSERT_NE(h, nullptr) << error;
    int type = 0;
    EXPECT_TRUE(GetUVSystemType(h, &type));
    EXPECT_EQ(type, 6);
    double value = 0;
    EXPECT_TRUE(GetUVOneData(h, &value));
    EXPECT_GT(value, 0.0);
    // Closed before the program is stopped, while the other end of the link still exists.
    DisconnectUVSystem(h);

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(5000));
    // The program must handle the termination request and exit by itself; dying from the signal
    // would count as a crash exit.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(CmdLink32Version, SelectorZeroFillsTheVersionRecord)
{
    UVVersionRecord record;
    // A non-zero fill makes untouched fields recognizable: a version left alone reads 0x7F7F.
    std::memset(&record, 0x7F, sizeof record);
    EXPECT_EQ(AcquireVersion(0, 0, &record), 0);
    EXPECT_STREQ(record.text, "cmdlink32/Win32");
    EXPECT_EQ(record.version, 0x0102);
    EXPECT_EQ(record.build, 25);

    std::memset(&record, 0x7F, sizeof record);
    EXPECT_EQ(AcquireVersion(0, 1, &record), 0);
    EXPECT_EQ(record.version, 0x7F7F); // other selectors fill nothing
    // A null record is accepted, and the result is 0 as in the other calls, so the return value
    // does not tell whether anything was filled.
    EXPECT_EQ(AcquireVersion(0, 0, nullptr), 0);
}

} // namespace CommandsTesting
