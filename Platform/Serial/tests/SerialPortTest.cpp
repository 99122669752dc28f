// The serial port over pseudo-terminal pairs: names, settings, exchange, time-outs, exclusivity.
#include "Platform/Serial/SerialPort.h"
#include "Platform/Registry/Registry.h"
#include "Testing/Pty/PtyPair.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace Platform::Serial;
using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

namespace {

class SerialPortTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        ASSERT_TRUE(pty.isValid());
    }
    // Maps COMn to the pty's slave, as an installation maps it to a USB adapter.
    void mapPort(int n, const QString& device)
    {
        Platform::Registry::Key key;
        ASSERT_EQ(Platform::Registry::Key::localMachine().create(SerialPort::mappingKey(), key),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.setString(QStringLiteral("COM%1").arg(n), device), ERROR_SUCCESS);
    }
    void openPort(SerialPort& port, CommTimeouts timeouts = {0, 0, 1000, 0, 1000})
    {
        port.setTimeouts(timeouts);
        ASSERT_TRUE(port.open(pty.slavePath())) << port.errorString().toStdString();
    }
    // Waits until the kernel has moved what the master wrote into the slave's input queue.
    void waitForQueued(int bytes)
    {
        Testing::waitFor([&] { return pty.slaveBytesWaiting() >= bytes; });
        ASSERT_EQ(pty.slaveBytesWaiting(), bytes);
    }
    // Waits until the thread sleeps in the kernel (a read waiting for input), so that what the
    // caller writes next arrives during that read.
    static void waitUntilBlocked(pid_t tid)
    {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(tid));
        Testing::waitFor([&] {
            if (!stat.open(QIODevice::ReadOnly))
                return false;
            const QByteArray line = stat.readAll();
            stat.close();
            const qsizetype end = line.lastIndexOf(") ");
            return end >= 0 && line.size() > end + 2 && line[end + 2] == 'S';
        });
    }
    Testing::PtyPair pty;
};

} // namespace

TEST_F(SerialPortTest, PortNamesResolveThroughTheRegistryMappingOrTheDefaultDevice)
{
    mapPort(3, QStringLiteral("/dev/ttyUSB0"));
    struct Case {
        const char* name;
        const char* device;
    };
    const Case cases[] = {
        {"COM1", "/dev/ttyS0"},
        {"com12", "/dev/ttyS11"},
        {"COM2:", "/dev/ttyS1"},
        {"\\\\.\\COM4", "/dev/ttyS3"},
        {"COM3", "/dev/ttyUSB0"},
        {"/dev/ttyACM0", "/dev/ttyACM0"},
        {"COM0", ""},
        {"LPT1", ""},
        {"", ""},
        {"COM1; rm -rf /", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SerialPort::devicePath(QString::fromLatin1(c.name)), QString::fromLatin1(c.device))
            << c.name;
    EXPECT_EQ(SerialPort::devicePath(3), QStringLiteral("/dev/ttyUSB0"));
}

// The instrument line: 9600 baud, 7 data bits, odd parity, one stop bit; bytes both ways.
TEST_F(SerialPortTest, BytesTravelBothWaysAtTheInstrumentSettings)
{
    mapPort(7, pty.slavePath());
    SerialPort port;
    const SerialSettings line{9600, 7, Parity::Odd, StopBits::One, FlowControl::None};
    ASSERT_TRUE(port.setSettings(line));
    port.setTimeouts({0, 0, 2000, 0, 2000});
    ASSERT_TRUE(port.open(QStringLiteral("COM7"))) << port.errorString().toStdString();
    EXPECT_EQ(port.deviceName(), pty.slavePath());
    EXPECT_EQ(port.settings(), line);
    EXPECT_TRUE(port.setDtr(true)); // a pty has no modem lines; the call is accepted
    EXPECT_TRUE(port.setRts(false));

    const QByteArray toInstrument("\x05"
                                  "AEXAMPLE-ID-TEXT\x58",
                                  18);
    ASSERT_EQ(port.write(toInstrument.constData(), toInstrument.size()), toInstrument.size());
    EXPECT_EQ(pty.read(toInstrument.size(), 2000), toInstrument);

    const QByteArray fromInstrument("\x06\x05"
                                    "R010000\x51\x00\x04",
                                    12);
    ASSERT_TRUE(pty.write(fromInstrument));
    char buf[64] = {};
    qint64 got = 0;
    while (got < fromInstrument.size()) {
        const qint64 n = port.read(buf + got, fromInstrument.size() - got);
        ASSERT_GT(n, 0) << port.errorString().toStdString();
        got += n;
    }
    EXPECT_EQ(QByteArray(buf, int(got)), fromInstrument);

    // Changing the settings of an open port applies them at once.
    EXPECT_TRUE(port.setSettings({19200, 8, Parity::Mark, StopBits::Two, FlowControl::None}));
    EXPECT_TRUE(port.setSettings({4800, 8, Parity::Space, StopBits::One, FlowControl::XonXoff}));
}

TEST_F(SerialPortTest, InvalidSettingsAreRefusedAndKeepThePreviousOnes)
{
    struct Case {
        SerialSettings s;
        bool valid;
    };
    const Case cases[] = {
        {{9600, 8, Parity::None, StopBits::OneAndHalf, FlowControl::None}, false},
        {{9600, 5, Parity::None, StopBits::OneAndHalf, FlowControl::None}, true},
        {{9600, 5, Parity::None, StopBits::Two, FlowControl::None}, false},
        {{9600, 4, Parity::None, StopBits::One, FlowControl::None}, false},
        {{9600, 9, Parity::None, StopBits::One, FlowControl::None}, false},
        {{12345, 8, Parity::None, StopBits::One, FlowControl::None}, false},
        {{115200, 6, Parity::Even, StopBits::Two, FlowControl::RtsCts}, true},
        {{9600, 8, Parity(5), StopBits::One, FlowControl::None}, false},
    };
    SerialPort port;
    openPort(port);
    for (const Case& c : cases) {
        const SerialSettings before = port.settings();
        EXPECT_EQ(port.setSettings(c.s), c.valid) << c.s.baudRate << " " << int(c.s.dataBits);
        if (c.valid) {
            EXPECT_EQ(port.settings(), c.s);
        } else {
            EXPECT_EQ(port.error(), SerialError::BadSettings);
            EXPECT_EQ(port.settings(), before);
        }
    }
}

// How close to the time-out the read ends is a goal of bench/PlatformTimingBench (the wall clock
// of a loaded machine says nothing); that it never ends sooner is the port's rule.
TEST_F(SerialPortTest, AReadWithA500msTimeoutEndsWithATimeoutNoSoonerThan500ms)
{
    SerialPort port;
    openPort(port, {0, 0, 500, 0, 500});
    char buf[16];
    for (int round = 0; round < 3; ++round) {
        const auto start = SteadyClock::now();
        EXPECT_EQ(port.read(buf, sizeof buf), 0);
        EXPECT_EQ(port.error(), SerialError::Timeout);
        EXPECT_GE(SteadyClock::now() - start, 500ms) << "round " << round;
    }
}

TEST_F(SerialPortTest, TimeoutsFollowTheCommTimeoutsRules)
{
    SerialPort port;
    char buf[16];

    // Nothing waits: MAXDWORD interval with zero totals returns at once.
    openPort(port, {MAXDWORD, 0, 0, 0, 0});
    EXPECT_EQ(port.read(buf, sizeof buf), 0);
    EXPECT_EQ(port.error(), SerialError::None);
    ASSERT_TRUE(pty.write("xyz"));
    waitForQueued(3);
    EXPECT_EQ(port.read(buf, sizeof buf), 3);

    // Return on the first byte, waiting at most the constant.
    const pid_t reader = pid_t(::syscall(SYS_gettid));
    port.setTimeouts({MAXDWORD, MAXDWORD, 3000, 0, 0});
    std::thread late([&] {
        waitUntilBlocked(reader); // the byte comes into the read (before it gives the same answer)
        pty.write("q");
    });
    EXPECT_EQ(port.read(buf, sizeof buf), 1);
    EXPECT_EQ(buf[0], 'q');
    late.join();

    // The interval time-out ends a read once bytes stop coming, keeping what came.
    port.setTimeouts({100, 0, 0, 0, 0});
    std::atomic<bool> readEnded{false};
    std::thread burst([&] {
        pty.write("ab");
        // The rest comes only after the read has ended: nothing but the interval can end it.
        EXPECT_TRUE(Testing::waitFor([&] { return readEnded.load(); }));
        pty.write("cd");
    });
    EXPECT_EQ(port.read(buf, sizeof buf), 2);
    readEnded = true;
    EXPECT_EQ(port.error(), SerialError::Timeout);
    EXPECT_EQ(QByteArray(buf, 2), QByteArray("ab"));
    burst.join();
    waitForQueued(2);
    port.purge(PURGE_RXCLEAR);

    // The total time-out grows with the count asked for: 4 bytes x 150 ms.
    port.setTimeouts({0, 150, 0, 0, 0});
    std::thread two([&] {
        waitUntilBlocked(reader);
        pty.write("12");
    });
    const auto start = SteadyClock::now();
    EXPECT_EQ(port.read(buf, 4), 2);
    EXPECT_GE(SteadyClock::now() - start, 600ms);
    two.join();
}

TEST_F(SerialPortTest, PurgeEmptiesTheInputQueue)
{
    SerialPort port;
    openPort(port, {0, 0, 50, 0, 1000});
    ASSERT_TRUE(pty.write("0123456789"));
    waitForQueued(10);
    EXPECT_EQ(port.bytesWaiting(), 10);
    EXPECT_EQ(port.clearErrors().inQueue, 10u);
    ASSERT_TRUE(port.purge(PURGE_RXCLEAR | PURGE_TXCLEAR));
    EXPECT_EQ(port.bytesWaiting(), 0);
    char buf[16];
    EXPECT_EQ(port.read(buf, sizeof buf), 0);
    // What comes after the purge is read normally.
    ASSERT_TRUE(pty.write("Z"));
    EXPECT_EQ(port.read(buf, 1), 1);
    EXPECT_EQ(buf[0], 'Z');
}

// The last thing a driver writes before it closes is often a stop command: it must reach the
// instrument, while what the instrument sent is dropped with the port.
TEST_F(SerialPortTest, FinishingSendsTheLastBytesAndDropsTheInput)
{
    SerialPort port;
    openPort(port);
    ASSERT_TRUE(pty.write("stale"));
    waitForQueued(5);
    const char stop[] = "\x1b\x1b\x1b";
    ASSERT_EQ(port.write(stop, 3), 3);
    port.finishAndClose(500);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(pty.read(3, 2000), QByteArray("\x1b\x1b\x1b"));
    EXPECT_EQ(pty.slaveBytesWaiting(), 0);
}

TEST_F(SerialPortTest, ASecondOpenOfTheSamePortFailsClearlyUntilTheFirstCloses)
{
    SerialPort first, second;
    openPort(first);
    EXPECT_FALSE(second.open(pty.slavePath()));
    EXPECT_EQ(second.error(), SerialError::InUse);
    EXPECT_TRUE(second.errorString().contains(pty.slavePath())) << second.errorString().toStdString();
    EXPECT_TRUE(first.isOpen());
    first.close();
    EXPECT_TRUE(second.open(pty.slavePath())) << second.errorString().toStdString();
}

TEST_F(SerialPortTest, OpeningSomethingThatIsNoPortSaysWhy)
{
    SerialPort port;
    EXPECT_FALSE(port.open(QStringLiteral("/dev/orvexa-no-such-port")));
    EXPECT_EQ(port.error(), SerialError::NotFound);
    EXPECT_FALSE(port.open(QStringLiteral("PRN")));
    EXPECT_EQ(port.error(), SerialError::NotFound);

    const QString file = env().root() + QStringLiteral("/plain-file");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_FALSE(port.open(file));
    EXPECT_EQ(port.error(), SerialError::NotFound);
    EXPECT_FALSE(port.isOpen());

    char buf[2];
    EXPECT_EQ(port.read(buf, 2), -1);
    EXPECT_EQ(port.error(), SerialError::NotOpen);

    if (::geteuid() != 0) { // root opens whatever the mode says
        ASSERT_TRUE(QFile::setPermissions(pty.slavePath(), QFileDevice::Permissions()));
        EXPECT_FALSE(port.open(pty.slavePath()));
        EXPECT_EQ(port.error(), SerialError::AccessDenied);
        QFile::setPermissions(pty.slavePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TEST_F(SerialPortTest, AWriteNobodyTakesEndsAtItsTimeoutWithThePartWritten)
{
    SerialPort port;
    openPort(port, {0, 0, 0, 0, 200});
    const QByteArray big(1 << 20, 'x');
    const qint64 n = port.write(big.constData(), big.size());
    EXPECT_GE(n, 0);
    EXPECT_LT(n, big.size());
    EXPECT_EQ(port.error(), SerialError::Timeout);
}

TEST_F(SerialPortTest, LineErrorCountsAreReportedOnlyWhereTheDriverHasThem)
{
    SerialPort port;
    openPort(port);
    const LineErrorCounts c = port.lineErrorCounts();
    EXPECT_FALSE(c.available); // a pty keeps no line-error counters
    EXPECT_EQ(c.parity + c.framing + c.overrun, 0u);
    EXPECT_EQ(port.clearErrors().errors, 0u);
}

TEST(SerialLineErrorMarks, MarkedBytesBecomeTheErrorCharacterAndEscapedBytesThemselves)
{
    struct Case {
        std::string in;
        std::string out;
        DWORD errors;
    };
    const std::string m(1, '\xFF');
    const std::string nul(1, '\0');
    const Case cases[] = {
        {"R01", "R01", 0},
        {"R0" + m + nul + "1" + "2", "R0~2", 1},      // a byte with a parity error
        {m + nul + nul + "X", "~X", 1},               // a break
        {"A" + m + m + "B", "A" + m + "B", 0},        // a data byte 0xFF
        {m + "7", m + "7", 0},                        // not a marking sequence
        {m + nul + "a" + m + nul + "b", "~~", 2},
    };
    for (const Case& c : cases) {
        // Whole, and cut at every position: a sequence split between reads decodes the same.
        for (size_t cut = 0; cut <= c.in.size(); ++cut) {
            std::string pending;
            DWORD errors = 0;
            char out[32];
            size_t n = unmarkLineErrors(pending, c.in.data(), cut, out, '~', errors);
            n += unmarkLineErrors(pending, c.in.data() + cut, c.in.size() - cut, out + n, '~', errors);
            EXPECT_EQ(std::string(out, n), c.out) << "cut " << cut;
            EXPECT_EQ(errors, c.errors);
            EXPECT_TRUE(pending.empty());
        }
    }
}

TEST_F(SerialPortTest, WithAnErrorCharacterEveryDataByteStillArrivesUnchanged)
{
    // A pseudo-terminal never reports a line error, but its line discipline escapes 0xFF as a
    // real port's does once marking is on: all 256 byte values must come through as they were.
    SerialPort port;
    SerialSettings line;
    line.errorChar = 0xFF;
    ASSERT_TRUE(port.setSettings(line));
    openPort(port);
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    all.append(all);
    ASSERT_TRUE(pty.write(all));
    QByteArray got;
    while (got.size() < all.size()) {
        char buf[600];
        const qint64 n = port.read(buf, std::min<qint64>(sizeof buf, all.size() - got.size()));
        ASSERT_GT(n, 0) << port.errorString().toStdString();
        got.append(buf, int(n));
    }
    EXPECT_EQ(got, all);
    EXPECT_EQ(port.clearErrors().errors, 0u);
}
