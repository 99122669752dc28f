// serialproto against the simulated instrument's binary transport.
#include "Spectro/Instruments/SerialProto/Protocol.h"
#include "Spectro/Instruments/SerialProto/SerialProto.h"

#include "Platform/Registry/Registry.h"
#include "Platform/Timer/TickClock.h"
#include "Testing/InstrumentSim/BinaryInstrument.h"
#include "Testing/RecordingClock.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

using Platform::Registry::Key;
using Testing::InstrumentSim::BinaryFault;
using Testing::InstrumentSim::BinaryInstrument;
using Testing::InstrumentSim::BinaryOptions;
namespace P = SerialProto::Protocol;

namespace DeviceTesting {

constexpr int Port = 5;
const QString SettingsKey = QStringLiteral("Software\\Tessarin\\Instruments\\Test\\CommandDLLSettings");
const QByteArray SettingsKeyBytes = SettingsKey.toLocal8Bit();

std::string pattern(size_t n)
{
    std::string s;
    for (size_t i = 0; i < n; ++i)
        s += char((i * 53 + 7) & 0xFF);
    return s;
}

class SerialProtoDevice : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        startSim({});
        writeSetting("Port", Port);
        writeSetting("Baud Rate", 19200);
        writeSetting("Receive Timeout", 400);
    }
    void TearDown() override
    {
        if (device)
            DeviceClose(device);
        sim.reset();
        TempEnvTest::TearDown();
    }

    void startSim(BinaryOptions options, int port = Port)
    {
        options.waitMs = 1000; // longer than the host's "Receive Timeout"
        sim = std::make_unique<BinaryInstrument>(options);
        ASSERT_TRUE(sim->start());
        ASSERT_TRUE(sim->mapComPort(port));
    }

    static void writeSetting(const char* name, DWORD value)
    {
        Key key;
        ASSERT_EQ(Key::localMachine().create(SettingsKey + QStringLiteral("\\RSSettings"), key), ERROR_SUCCESS);
        ASSERT_EQ(key.setDWord(QLatin1String(name), value), ERROR_SUCCESS);
    }

    static DWORD readSetting(const char* name)
    {
        Key key;
        if (Key::localMachine().open(SettingsKey + QStringLiteral("\\RSSettings"), key) != ERROR_SUCCESS)
            return 0xDEADBEEF;
        return key.dwordValue(QLatin1String(name), 0xDEADBEEF);
    }

    void open()
    {
        int error = -1;
        device = DeviceOpen(SettingsKeyBytes.constData(), &error);
        ASSERT_NE(device, nullptr) << "error " << error;
        ASSERT_EQ(error, 0);
        ASSERT_TRUE(sim->waitIdle());
        sim->clearRecord();
    }

    int write(const std::string& data)
    {
        return DeviceWrite(device, reinterpret_cast<const BYTE*>(data.data()), int(data.size()));
    }

    std::string read(int capacity, int* result)
    {
        std::string buffer(size_t(capacity), '\0');
        *result = DeviceRead(device, reinterpret_cast<BYTE*>(buffer.data()), capacity);
        return *result >= 0 ? buffer.substr(0, size_t(*result)) : std::string();
    }

    std::unique_ptr<BinaryInstrument> sim;
    DeviceHandle device = nullptr;
};

TEST_F(SerialProtoDevice, MessagesTravelBothWaysInBlocks)
{
    open();
    const std::string request = pattern(150);
    const auto* head = reinterpret_cast<const std::uint8_t*>(request.data());
    sim->script()->setReply(std::uint16_t(head[0] << 8 | head[1]), std::uint16_t(head[2] << 8 | head[3]), pattern(700));
    ASSERT_EQ(write(request), 150);
    int n = 0;
    EXPECT_EQ(read(1000, &n), pattern(700));
    EXPECT_EQ(n, 700);
    EXPECT_EQ(DeviceGetStatus(device), 0);
    ASSERT_TRUE(sim->waitIdle());
    EXPECT_EQ(sim->requests(), std::vector<std::string>{request});
    EXPECT_EQ(sim->transfers(), 1);
    // ENQ, three blocks of 64, 64 and 22 data bytes, EOT; the DLE data bytes doubled.
    std::string wire(1, P::ENQ);
    for (const auto& b : P::encodeMessage(request, 128, true))
        wire += b;
    wire += P::EOT;
    // The host's answers to the reply's ENQ and blocks follow.
    EXPECT_EQ(sim->received().substr(0, wire.size()), wire);
}

TEST_F(SerialProtoDevice, RefusedBlocksAreSentAgainUntilTheAttemptsRunOut)
{
    open();
    const std::string request = pattern(20);
    for (int naks : {4, 5}) {
        // The instrument counts a transfer after its EOT, which may reach us first.
        ASSERT_TRUE(sim->waitIdle());
        sim->clearRecord();
        BinaryFault f;
        f.nakBlocks = naks;
        sim->queueFault(f);
        const long before = sim->transfers();
        const int result = write(request);
        if (naks < 5) {
            EXPECT_EQ(result, 20);
            int n = 0;
            read(16, &n);
            EXPECT_EQ(n, 2);
            EXPECT_EQ(sim->requests(), std::vector<std::string>{request});
            // The instrument counts the transfer once the host's last answer has reached it.
            ASSERT_TRUE(sim->waitIdle());
        } else {
            EXPECT_EQ(result, -1);
            EXPECT_EQ(DeviceGetStatus(device), SPERR_RETRY);
            ASSERT_TRUE(sim->waitIdle());
            EXPECT_EQ(sim->received().back(), P::EOT);
            EXPECT_TRUE(sim->requests().empty());
            EXPECT_EQ(sim->transfers(), before);
        }
        // The block went out once per attempt.
        const std::string block = P::encodeBlock(request, true, true);
        size_t count = 0;
        const std::string got = sim->received();
        for (size_t pos = got.find(block); pos != std::string::npos; pos = got.find(block, pos + 1))
            ++count;
        EXPECT_EQ(count, size_t(naks < 5 ? naks + 1 : 5)) << naks;
    }
}

TEST_F(SerialProtoDevice, BadBlocksReceivedAreRefusedUntilTheAttemptsRunOut)
{
    open();
    for (int bad : {4, 5}) {
        BinaryFault f;
        f.badBcc = bad;
        sim->queueFault(f);
        ASSERT_EQ(write(pattern(8)), 8);
        int n = 0;
        read(16, &n);
        if (bad < 5) {
            EXPECT_EQ(n, 2);
        } else {
            EXPECT_EQ(n, -1);
            EXPECT_EQ(DeviceGetStatus(device), SPERR_RETRY);
        }
        ASSERT_TRUE(sim->waitIdle(3000));
    }
}

TEST_F(SerialProtoDevice, LongReplyIsAcknowledgedInFullAndCutToTheCapacity)
{
    open();
    sim->script()->setReply(0x0102, 0x0304, pattern(300));
    ASSERT_EQ(write(std::string("\x01\x02\x03\x04", 4)), 4);
    int n = 0;
    EXPECT_EQ(read(100, &n), pattern(100));
    EXPECT_EQ(n, 100);
    ASSERT_TRUE(sim->waitIdle());
    EXPECT_EQ(sim->transfers(), 1);
    EXPECT_EQ(sim->naksReceived(), 0);
}

TEST_F(SerialProtoDevice, OverlongBlockIsRefusedAndTheResendTaken)
{
    open();
    BinaryFault f;
    f.overlong = 3;
    sim->queueFault(f);
    ASSERT_EQ(write(pattern(8)), 8);
    int n = 0;
    read(16, &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(sim->naksReceived(), 1);
}

TEST_F(SerialProtoDevice, SilenceMakesTheSenderAskAgainWithEnq)
{
    open();
    // The instrument's ACK of the request block is lost.
    BinaryFault lost;
    lost.loseAnswer = true;
    sim->queueFault(lost);
    ASSERT_EQ(write(pattern(10)), 10);
    int n = 0;
    read(16, &n);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(sim->enqsReceived(), 1);

    ASSERT_TRUE(sim->waitIdle());
    EXPECT_EQ(sim->transfers(), 1);
}

// Every wait sleeps in poll() for a slice of at most 100 ms and reads the tick clock once per slice:
// a 1.5 s wait reads it about 16 times (a wait that spun would read it thousands of times).
TEST_F(SerialProtoDevice, SilentInstrumentTimesOutWithoutBusyWaiting)
{
    writeSetting("Receive Timeout", 1500);
    open();
    BinaryFault f;
    f.silent = true;
    sim->queueFault(f);
    ASSERT_EQ(write(pattern(6)), 6);

    Testing::RecordingClock clock;
    const Platform::Timer::ScopedTickClock useClock(clock);
    int n = 0;
    read(16, &n);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(DeviceGetStatus(device), SPERR_TIMEOUT);
    const std::vector<ULONGLONG> readings = clock.readings();
    ASSERT_GE(readings.size(), 2u);
    EXPECT_GE(readings.back() - readings.front(), 1500u);
    // The slices of the wait, its first reading, and the short drain of the line afterwards.
    EXPECT_LE(clock.count(), 1500u / 100 + 8) << clock.count() << " readings";
}

TEST_F(SerialProtoDevice, AStrayAckLeftOnTheLineIsNotTakenForTheHandshake)
{
    writeSetting("Receive Timeout", 100);
    open();
    const std::string request("\x01\x02\x03\x04", 4);
    sim->script()->setReply(0x0102, 0x0304, "reply");
    // A transfer that gets no reply; an ACK comes along after the host has given up on it.
    BinaryFault silent;
    silent.silent = true;
    silent.stray = P::ACK;
    silent.strayDelayMs = 300;
    sim->queueFault(silent);
    ASSERT_EQ(write(request), 4);
    int n = 0;
    read(16, &n);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(DeviceGetStatus(device), SPERR_TIMEOUT);
    ASSERT_TRUE(sim->waitIdle(3000));
    sim->clearRecord();

    // The instrument misses the next ENQ: only its ACK to a later one lets the blocks go.
    BinaryFault missed;
    missed.ignoreEnq = true;
    sim->queueFault(missed);
    ASSERT_EQ(write(request), 4);
    EXPECT_EQ(read(16, &n), "reply");
    ASSERT_TRUE(sim->waitIdle());
    EXPECT_EQ(sim->requests(), std::vector<std::string>{request});
}

TEST_F(SerialProtoDevice, ResetLineClosesAMessageTheInstrumentStillHolds)
{
    open();
    const std::string first("\x01\x02\x03\x04", 4), second("\x01\x02\x03\x05", 4);
    sim->script()->setReply(0x0102, 0x0304, "first");
    sim->script()->setReply(0x0102, 0x0305, "second");
    // The host's closing EOT arrives as NUL: the instrument waits on with the whole message.
    BinaryFault lostEot;
    lostEot.damageAt = int(P::encodeBlock(first, true, true).size());
    lostEot.damageMask = P::EOT;
    sim->queueFault(lostEot);
    ASSERT_EQ(write(first), 4);
    EXPECT_EQ(DeviceResetLine(device), 1);
    // The next transfer is answered for itself.
    ASSERT_EQ(write(second), 4);
    int n = 0;
    EXPECT_EQ(read(16, &n), "second");
    ASSERT_TRUE(sim->waitIdle());
    EXPECT_EQ(sim->requests(), (std::vector<std::string>{first, second}));
    EXPECT_EQ(sim->transfers(), 1);
}

// A reply that comes after the host gave up on it: the drain refuses it until the instrument gives
// up too, and the next transfer gets its own reply, not the late one.
TEST_F(SerialProtoDevice, DrainLineRefusesALateReplyUntilTheLineIsQuiet)
{
    open();
    const std::string first("\x01\x02\x03\x04", 4), second("\x01\x02\x03\x05", 4);
    sim->script()->setReply(0x0102, 0x0304, "first");
    sim->script()->setReply(0x0102, 0x0305, "second");
    BinaryFault slow;
    slow.replyDelayMs = 800; // twice the host's "Receive Timeout"
    sim->queueFault(slow);
    ASSERT_EQ(write(first), 4);
    int n = 0;
    read(16, &n);
    ASSERT_EQ(n, -1);
    // Quiet for longer than the instrument's wait: it has offered its reply and given up.
    EXPECT_EQ(DeviceDrainLine(device, 1500), 1);
    ASSERT_TRUE(sim->waitIdle());
    EXPECT_EQ(sim->transfers(), 0) << "the late reply was delivered";
    ASSERT_EQ(write(second), 4);
    EXPECT_EQ(read(16, &n), "second");
    EXPECT_EQ(DeviceDrainLine(nullptr, 10), 0);
}

TEST_F(SerialProtoDevice, EotWhereAReplyBlockShouldStartFailsWithACode)
{
    open();
    BinaryFault f;
    f.eotForReply = true;
    sim->queueFault(f);
    ASSERT_EQ(write(pattern(6)), 6);
    int n = 0;
    read(16, &n);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(DeviceGetStatus(device), SPERR_RETRY);
}

TEST_F(SerialProtoDevice, ADeadlineEndsTransfersWithATimeoutBeforeTheAttemptsRunOut)
{
    // "Receive Timeout" 400 ms and 5 attempts: a deaf instrument alone would end with 2 after 2 s.
    open();
    BinaryFault deaf;
    deaf.deafAfterHandshake = true;
    sim->queueFault(deaf);
    EXPECT_EQ(DeviceSetDeadline(device, 300), 1);
    EXPECT_EQ(write(pattern(8)), -1);
    EXPECT_EQ(DeviceGetStatus(device), SPERR_TIMEOUT);
    // Lifted, transfers take their time again.
    EXPECT_EQ(DeviceSetDeadline(device, 0), 1);
    ASSERT_TRUE(sim->waitIdle(5000));
    ASSERT_EQ(write(pattern(8)), 8);
    int n = 0;
    read(16, &n);
    EXPECT_EQ(n, 2);
}

TEST_F(SerialProtoDevice, OpeningFailures)
{
    // No ACK to the opening ENQ within 500 ms.
    BinaryFault noAck;
    noAck.ignoreEnq = true;
    sim->queueFault(noAck);
    int error = -1;
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(DeviceOpen(SettingsKeyBytes.constData(), &error), nullptr);
    EXPECT_EQ(error, SPERR_NO_ANSWER);
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(450));

    // The instrument at another speed does not hear the host.
    writeSetting("Baud Rate", 9600);
    error = -1;
    EXPECT_EQ(DeviceOpen(SettingsKeyBytes.constData(), &error), nullptr);
    EXPECT_EQ(error, SPERR_NO_ANSWER);
    EXPECT_GT(sim->bytesIgnored(), 0);
    writeSetting("Baud Rate", 19200);

    // A port without a device.
    writeSetting("Port", 77);
    error = -1;
    EXPECT_EQ(DeviceOpen(SettingsKeyBytes.constData(), &error), nullptr);
    EXPECT_EQ(error, SPERR_SYSTEM);
    writeSetting("Port", Port);

    // Port states that have no meaning.
    struct {
        const char* name;
        DWORD value;
    } refused[] = {{"Stop Bits", 1}, {"Stop Bits", 3}, {"Parity", 5}, {"Data", 9}, {"Data", 4}};
    for (const auto& r : refused) {
        writeSetting(r.name, r.value);
        error = -1;
        EXPECT_EQ(DeviceOpen(SettingsKeyBytes.constData(), &error), nullptr) << r.name << r.value;
        EXPECT_EQ(error, SPERR_PORT_SETUP) << r.name << r.value;
        writeSetting(r.name, r.name == std::string("Data") ? 8 : 0);
    }
    // Two stop bits and a parity are fine.
    writeSetting("Stop Bits", 2);
    writeSetting("Parity", 2);
    open();
}

TEST_F(SerialProtoDevice, DefaultsWithoutSettingsAndTheirWritingBack)
{
    Key::localMachine().deleteTree(SettingsKey);
    Key::localMachine().deleteKey(SettingsKey);
    BinaryOptions options;
    options.binaryBaud = 9600;
    startSim(options, 1);
    open();
    // Binary blocks of at most 64 data bytes.
    ASSERT_EQ(write(std::string(150, 'x')), 150);
    int n = 0;
    read(16, &n);
    EXPECT_EQ(n, 2);
    const std::string got = sim->received();
    std::vector<size_t> sizes;
    for (size_t pos = got.find(P::STX); pos != std::string::npos && sizes.size() < 3; pos = got.find(P::STX, pos + 1))
        sizes.push_back(got.find(P::DLE, pos) - pos - 1);
    EXPECT_EQ(sizes, (std::vector<size_t>{64, 64, 22}));

    EXPECT_EQ(DeviceClose(device), 1);
    device = nullptr;
    const P::RsSettings defaults;
    for (const auto& v : P::RsValues)
        EXPECT_EQ(readSetting(v.name), defaults.*v.field) << v.name;
    Key key;
    ASSERT_EQ(Key::localMachine().open(SettingsKey + QStringLiteral("\\RSSettings"), key), ERROR_SUCCESS);
    EXPECT_EQ(key.valueNames().size(), 12);
    EXPECT_EQ(defaults.port, 1u);
    EXPECT_EQ(defaults.baudRate, 9600u);
    EXPECT_EQ(defaults.maxLength, 128u);
    EXPECT_EQ(defaults.retry, 5u);
    EXPECT_EQ(defaults.receiveTimeout, 30000u);
    EXPECT_EQ(defaults.sendTimeout, 5000u);
}

TEST_F(SerialProtoDevice, ClosingKeepsValuesWrittenWhileOpen)
{
    open();
    writeSetting("Port", 3); // the port page, while the link is open
    EXPECT_EQ(DeviceClose(device), 1);
    device = nullptr;
    EXPECT_EQ(readSetting("Port"), 3u);
    EXPECT_EQ(readSetting("Baud Rate"), 19200u);
    EXPECT_EQ(readSetting("Receive Timeout"), 400u);
    EXPECT_EQ(readSetting("Max Length"), 128u);
    EXPECT_EQ(readSetting("Send Que Size"), 1024u);
}

TEST(SerialProtoExports, NullDeviceAndVersion)
{
    EXPECT_EQ(DeviceGetStatus(nullptr), SPERR_NULL_DEVICE);
    EXPECT_EQ(DeviceClose(nullptr), 0);
    BYTE b[4] = {};
    EXPECT_EQ(DeviceWrite(nullptr, b, 4), -1);
    EXPECT_EQ(DeviceRead(nullptr, b, 4), -1);
    EXPECT_EQ(DeviceSetDeadline(nullptr, 100), 0);
    EXPECT_EQ(DeviceResetLine(nullptr), 0);

    VersionRecord v{};
    EXPECT_EQ(AcquireVersion(nullptr, 0, &v), 0);
    EXPECT_STREQ(v.text, "RS-232C Protocol DLL (Win32)");
    EXPECT_EQ(v.major, 0x0031);
    EXPECT_EQ(v.minor, 0x0101);
    VersionRecord untouched{};
    untouched.major = 7;
    EXPECT_EQ(AcquireVersion(nullptr, 1, &untouched), 0);
    EXPECT_EQ(untouched.major, 7);
    EXPECT_EQ(untouched.text[0], '\0');
}

} // namespace DeviceTesting
