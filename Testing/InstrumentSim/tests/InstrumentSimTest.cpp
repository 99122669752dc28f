// The simulator speaks the instrument's side of the framed protocol, byte for byte, and its data
// follow the physics it claims.
#include "Spectro/Instruments/CmdLink32/Protocol.h"
#include "Spectro/Instruments/SerialProto/Protocol.h"
#include "Testing/InstrumentSim/BinaryInstrument.h"
#include "Testing/InstrumentSim/InstrumentLineClock.h"
#include "Testing/InstrumentSim/InstrumentModel.h"
#include "Testing/InstrumentSim/SampleLines.h"
#include "Testing/InstrumentSim/SerialInstrument.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace Testing::InstrumentSim;
namespace P = CmdLink32::Protocol;

namespace {

// The host's end of the line, as raw bytes.
class Host {
public:
    explicit Host(const QString& path)
    {
        m_fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios t{};
        ::tcgetattr(m_fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(m_fd, TCSANOW, &t);
    }
    ~Host() { ::close(m_fd); }
    bool ok() const { return m_fd >= 0; }
    void setSpeed(speed_t speed)
    {
        termios t{};
        ::tcgetattr(m_fd, &t);
        ::cfsetspeed(&t, speed);
        ::tcsetattr(m_fd, TCSANOW, &t);
    }
    void send(const std::string& bytes)
    {
        ASSERT_EQ(::write(m_fd, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    // Reads until `count` bytes arrived or 2 s passed.
    std::string read(size_t count, int timeoutMs = 2000)
    {
        std::string out;
        while (out.size() < count) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0)
                break;
            char buf[256];
            const ssize_t n = ::read(m_fd, buf, std::min(sizeof buf, count - out.size()));
            if (n <= 0)
                break;
            out.append(buf, size_t(n));
        }
        return out;
    }

private:
    int m_fd = -1;
};

std::string s(std::initializer_list<char> bytes)
{
    return std::string(bytes);
}

class InstrumentSimWire : public ::testing::Test {
protected:
    void SetUp() override
    {
        SimOptions o;
        o.delayScale = 0;
        sim = std::make_unique<SerialInstrument>(o);
        ASSERT_TRUE(sim->start());
        host = std::make_unique<Host>(sim->slavePath());
        ASSERT_TRUE(host->ok());
    }
    std::unique_ptr<SerialInstrument> sim;
    std::unique_ptr<Host> host;
};

} // namespace

TEST_F(InstrumentSimWire, AnswersAGetWithTheFramedSequence)
{
    host->send(s({P::ESC, P::ENQ})); // stray bytes before an exchange are ignored
    EXPECT_EQ(host->read(1), s({P::ACK}));
    host->send(P::frameBlock("C"));
    EXPECT_EQ(host->read(2), s({P::ACK, P::ENQ}));
    host->send(s({P::ACK}));
    EXPECT_EQ(host->read(4), P::replyBlock("9"));
    host->send(s({P::ACK}));
    EXPECT_EQ(host->read(1), s({P::EOT}));
    host->send(s({P::ACK}));
    EXPECT_EQ(sim->commands(), std::vector<std::string>{"C"});
}

TEST_F(InstrumentSimWire, SetsEndWithEotAndBadFramesWithNak)
{
    host->send(s({P::ENQ}));
    EXPECT_EQ(host->read(1), s({P::ACK}));
    std::string bad = P::frameBlock("J4");
    bad[2] ^= 0x01;
    host->send(bad);
    EXPECT_EQ(host->read(1), s({P::NAK}));
    host->send(P::frameBlock("J4"));
    EXPECT_EQ(host->read(2), s({P::ACK, P::EOT}));
    host->send(s({P::ACK}));
    {
        std::lock_guard lock(sim->modelLock());
        EXPECT_EQ(sim->model().value('J'), 4);
    }
    // Values the firmware does not take are refused with ESC and change nothing.
    host->send(s({P::ENQ}));
    EXPECT_EQ(host->read(1), s({P::ACK}));
    host->send(P::frameBlock("J9"));
    EXPECT_EQ(host->read(2), s({P::ACK, P::ESC}));
    std::lock_guard lock(sim->modelLock());
    EXPECT_EQ(sim->model().value('J'), 4);
}

TEST_F(InstrumentSimWire, FaultsApplyToOneExchange)
{
    Fault f;
    f.nakCommand = 2;
    f.badCheck = 1;
    sim->queueFault(f);
    host->send(s({P::ENQ}));
    EXPECT_EQ(host->read(1), s({P::ACK}));
    for (int i = 0; i < 2; ++i) {
        host->send(P::frameBlock("C"));
        EXPECT_EQ(host->read(1), s({P::NAK})); // good frames refused as told
    }
    host->send(P::frameBlock("C"));
    EXPECT_EQ(host->read(2), s({P::ACK, P::ENQ}));
    host->send(s({P::ACK}));
    const std::string first = host->read(4);
    EXPECT_NE(first, P::replyBlock("9"));
    EXPECT_FALSE(P::blockCheckOk(first.substr(0, 3)));
    host->send(s({P::NAK}));
    EXPECT_EQ(host->read(4), P::replyBlock("9"));
    host->send(s({P::ACK}));
    EXPECT_EQ(host->read(1), s({P::EOT}));
    host->send(s({P::ACK}));

    // The next exchange is clean again; an ENQ in the middle of an exchange starts a new one.
    host->send(s({P::ENQ}));
    EXPECT_EQ(host->read(1), s({P::ACK}));
    host->send("C"); // a frame that never ends ...
    host->send(s({P::ENQ}));
    EXPECT_EQ(host->read(1), s({P::ACK}));
    host->send(P::frameBlock("C"));
    EXPECT_EQ(host->read(2), s({P::ACK, P::ENQ}));
}

// Falling silent at a command: other commands are answered, that one is acknowledged and nothing
// follows, no ENQ is acknowledged after it until the instrument speaks again.
TEST_F(InstrumentSimWire, FallsSilentAtItsCommandUntilItSpeaksAgain)
{
    sim->fallSilentAt("W");
    host->send(s({P::ENQ}));
    EXPECT_EQ(host->read(1), s({P::ACK}));
    host->send(P::frameBlock("C"));
    EXPECT_EQ(host->read(2), s({P::ACK, P::ENQ}));
    host->send(s({P::ACK}));
    EXPECT_EQ(host->read(4), P::replyBlock("9"));
    host->send(s({P::ACK}));
    EXPECT_EQ(host->read(1), s({P::EOT}));
    host->send(s({P::ACK}));
    EXPECT_FALSE(sim->isSilent());

    host->send(s({P::ENQ}));
    EXPECT_EQ(host->read(1), s({P::ACK}));
    host->send(P::frameBlock("W1388"));
    EXPECT_EQ(host->read(1), s({P::ACK}));
    EXPECT_EQ(host->read(1, 200), std::string());
    EXPECT_TRUE(sim->isSilent());
    host->send(s({P::ENQ}));
    EXPECT_EQ(host->read(1, 200), std::string());
    ASSERT_TRUE(sim->waitIdle()); // that ENQ was taken and left unanswered

    sim->speakAgain();
    host->send(s({P::ENQ}));
    EXPECT_EQ(host->read(1), s({P::ACK}));
    host->send(P::frameBlock("C"));
    EXPECT_EQ(host->read(2), s({P::ACK, P::ENQ}));
}

TEST_F(InstrumentSimWire, StreamsAnswerAckNakAndEsc)
{
    host->send(s({P::ENQ}));
    host->read(1);
    host->send(P::frameBlock("M0fa00f00")); // 400 nm to 384 nm: 400, 395, 390, 385, 384
    EXPECT_EQ(host->read(2), s({P::ACK, P::ENQ}));
    host->send(s({P::ACK}));
    EXPECT_EQ(host->read(7), P::replyBlock("0fa0"));
    host->send(s({P::ACK}));
    EXPECT_EQ(host->read(7), P::replyBlock("0f6e")); // the next block comes without ENQ
    host->send(s({P::NAK}));
    EXPECT_EQ(host->read(7), P::replyBlock("0f6e"));
    host->send(s({P::ESC}));
    EXPECT_EQ(host->read(1), s({P::EOT}));
    EXPECT_EQ(sim->escapesReceived(), 1);
    EXPECT_EQ(sim->naksReceived(), 1);
}

TEST(InstrumentSimModel, DataFollowBeerLambertAndFirstOrderKinetics)
{
    ModelOptions o;
    o.concentration = 0.5;
    InstrumentModel half(o);
    o.concentration = 1.0;
    InstrumentModel full(o);
    for (double nm : {220.0, 262.0, 418.0, 565.0, 800.0})
        EXPECT_NEAR(full.absorbance(nm), 2 * half.absorbance(nm), 1e-12) << nm;
    // The bands stand out as local maxima of the spectrum.
    for (const Band& b : InstrumentModel::bands()) {
        EXPECT_GT(full.absorbance(b.centreNm), full.absorbance(b.centreNm - 2 * b.sigmaNm));
        EXPECT_GT(full.absorbance(b.centreNm), full.absorbance(b.centreNm + 2 * b.sigmaNm));
    }
    full.setScanWavelength(4180);
    const double a0 = full.absorbance(418.0);
    EXPECT_DOUBLE_EQ(full.timeCourse(0), a0);
    // A(t) - A_inf halves every ln 2 / k.
    const double aInf = 0.2 * a0;
    const long halfLife = std::lround(std::log(2.0) / o.rateConstant / o.timeCourseInterval);
    EXPECT_NEAR((full.timeCourse(halfLife) - aInf) / (a0 - aInf), 0.5, 0.01);

    const auto wls = InstrumentModel::spectrumWavelengths(5000, 4000, 5);
    ASSERT_EQ(wls.size(), 101u);
    EXPECT_DOUBLE_EQ(wls.front(), 500.0);
    EXPECT_DOUBLE_EQ(wls.back(), 400.0);
    EXPECT_EQ(InstrumentModel::spectrumWavelengths(4000, 4001, 1).size(), 3u);
    EXPECT_TRUE(InstrumentModel::spectrumWavelengths(4000, 5000, 7).empty());
    EXPECT_EQ(InstrumentModel::fineBaselineWavelengths().front(), P::FineBaselineStartTenths);
    EXPECT_EQ(InstrumentModel::fineBaselineWavelengths().back(), P::FineBaselineEndTenths);
}

TEST(InstrumentSimModel, WithKineticsEachCellsAbsorbanceGrowsAtItsOwnRate)
{
    struct Case {
        const char* name;
        std::vector<double> substrates;
        int position;
        double substrate;
    };
    const Case cases[] = {
        {"default, cell 1", {}, 1, 1.0},
        {"default, cell 3", {}, 3, 4.0},
        {"listed", {0.5, 8.0}, 2, 8.0},
        {"beyond the list", {0.5}, 4, 8.0},
    };
    for (const Case& c : cases) {
        InstrumentModel m;
        double now = 100.0;
        m.setClock([&now] { return now; });
        m.setKinetics(c.substrates, 0.02, 3.0);
        m.setScanWavelength(4180);
        EXPECT_DOUBLE_EQ(m.substrate(c.position), c.substrate) << c.name;
        const double v = 0.02 * c.substrate / (3.0 + c.substrate);
        EXPECT_DOUBLE_EQ(m.rate(c.position), v) << c.name;
        m.setCellPosition(c.position);
        const double a = m.absorbance(418.0);
        // The cell's time starts at its first reading; another cell's reading does not move it.
        EXPECT_DOUBLE_EQ(P::decodePhotometric(m.handle("R").payload), P::quantizePhotometric(a)) << c.name;
        now += 7.5;
        m.setCellPosition(c.position == 1 ? 2 : 1);
        m.handle("R");
        m.setCellPosition(c.position);
        EXPECT_NEAR(P::decodePhotometric(m.handle("R").payload), a + v * 7.5, 2e-4) << c.name;
        // The stream's point i lies at i x 0.1 s of the current cell's reaction.
        EXPECT_NEAR(m.timeCourse(50), a + v * 5.0, 1e-12) << c.name;
    }
    // In transmittance the grown absorbance is reported as such.
    InstrumentModel t;
    double now = 0.0;
    t.setClock([&now] { return now; });
    t.setKinetics();
    ASSERT_EQ(t.handle("V1").kind, Response::Done);
    const double a = t.absorbance(500.0);
    t.handle("R");
    now = 10.0;
    EXPECT_NEAR(P::decodePhotometric(t.handle("R").payload), std::pow(10.0, -(a + t.rate(1) * 10.0)), 2e-4);
    // Without kinetics nothing grows.
    InstrumentModel plain;
    EXPECT_FALSE(plain.kinetics());
    EXPECT_EQ(plain.handle("R").payload, plain.handle("R").payload);
}

// Each cell of the multi-cell unit holds its own sample: readings follow the cell the unit stands
// at, and a cell beyond the list holds the instrument's one concentration.
TEST(InstrumentSimModel, EachCellOfTheMultiCellUnitReadsItsOwnConcentration)
{
    ModelOptions o;
    o.concentration = 0.25;
    o.cellConcentrations = {0.1, 0.2, 0.4};
    InstrumentModel model(o);
    model.setMultiCellType(1);                             // 6-Cell
    ASSERT_EQ(model.handle("W1388").kind, Response::Done); // 500.0 nm
    const double perMol = model.absorptivity(500.0);
    const struct {
        int cell;
        double concentration;
    } cells[] = {{1, 0.1}, {2, 0.2}, {3, 0.4}, {4, 0.25}, {6, 0.25}};
    for (const auto& c : cells) {
        SCOPED_TRACE(c.cell);
        while (model.cellPosition() != c.cell)
            ASSERT_EQ(model.handle("Q1").kind, Response::Done);
        EXPECT_DOUBLE_EQ(model.concentration(), c.concentration);
        const Response r = model.handle("R");
        ASSERT_EQ(r.kind, Response::Data);
        EXPECT_NEAR(P::decodePhotometric(r.payload), perMol * c.concentration, 1e-3);
    }
}

// Lines change the samples as a user changes cuvettes: the one in the beam, or the one in a cell of
// the multi-cell unit; cells without a sample of their own go on holding the one in the beam. Each
// line is answered, quoting it; a line refused changes nothing.
TEST(InstrumentSimModel, SampleLinesChangeTheSamplesOrAreRefused)
{
    ModelOptions o;
    o.concentration = 0.25;
    InstrumentModel model(o);
    model.setMultiCellType(1);
    const std::string usage = R"(say "concentration <mol/L>" or "cell <n> <mol/L>".)";
    const std::string notConcentration = "a concentration is a number of 0 or more (mol/L).";
    const std::string notCell = "cells are numbered 1 to 16.";
    const struct {
        int at; // the cell the changer stands at
        const char* line;
        bool taken;
        std::string answer; // after the quoted line
        double cells[3];    // what cells 1 to 3 then read
    } steps[] = {
        {1, "concentration 0.5", true, "0.5 mol/L in the beam.", {0.5, 0.5, 0.5}},
        {1, "cell 3 0.4", true, "cell 3 holds 0.4 mol/L.", {0.5, 0.5, 0.4}},
        {1, "concentration 0.8", true, "0.8 mol/L in the beam.", {0.8, 0.8, 0.4}},
        {1, " cell\t1   1e-1 ", true, "cell 1 holds 0.1 mol/L.", {0.1, 0.8, 0.4}},
        {3,
         "concentration 0.9",
         true,
         "0.9 mol/L in the beam; cell 3, in the beam, holds 0.4 mol/L.",
         {0.1, 0.9, 0.4}},
        {1, "cell 16 0", true, "cell 16 holds 0 mol/L.", {0.1, 0.9, 0.4}},
        {1, "concentration -0.1", false, notConcentration, {0.1, 0.9, 0.4}},
        {1, "concentration 0,5", false, notConcentration, {0.1, 0.9, 0.4}},
        {1, "concentration nan", false, notConcentration, {0.1, 0.9, 0.4}},
        {1, "concentration inf", false, notConcentration, {0.1, 0.9, 0.4}},
        {1, "concentration 0.5mol", false, notConcentration, {0.1, 0.9, 0.4}},
        {1, "cell 2 -1", false, notConcentration, {0.1, 0.9, 0.4}},
        {1, "cell 0 1", false, notCell, {0.1, 0.9, 0.4}},
        {1, "cell 17 1", false, notCell, {0.1, 0.9, 0.4}},
        {1, "cell 1.5 1", false, notCell, {0.1, 0.9, 0.4}},
        {1, "concentration", false, usage, {0.1, 0.9, 0.4}},
        {1, "concentration 1 2", false, usage, {0.1, 0.9, 0.4}},
        {1, "cell 2", false, usage, {0.1, 0.9, 0.4}},
        {1, "Concentration 1", false, usage, {0.1, 0.9, 0.4}},
        {1, "sample 1", false, usage, {0.1, 0.9, 0.4}},
        {1, "", false, usage, {0.1, 0.9, 0.4}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.line);
        model.setCellPosition(step.at);
        const SampleAnswer answer = applySampleLine(step.line, model);
        EXPECT_EQ(answer.taken, step.taken);
        EXPECT_EQ(answer.text,
                  (step.taken ? "took \"" : "refused \"") + std::string(step.line) + "\": " + step.answer);
        for (int cell = 1; cell <= 3; ++cell) {
            model.setCellPosition(cell);
            EXPECT_DOUBLE_EQ(model.concentration(), step.cells[cell - 1]) << "cell " << cell;
        }
    }
    // Cells 4 to 15 hold no sample of their own, cell 16 holds none at all.
    model.setMultiCellType(4);
    model.setCellPosition(15);
    EXPECT_DOUBLE_EQ(model.concentration(), 0.9);
    model.setCellPosition(16);
    EXPECT_DOUBLE_EQ(model.concentration(), 0.0);
}

// The program takes those lines on its standard input while it answers on the line: each is
// answered on stderr, and the readings that follow are of the new sample.
TEST(InstrumentSimProgram, LinesOnStandardInputChangeTheSampleInTheBeam)
{
    QProcess sim;
    sim.start(Testing::buildBinDir() + QStringLiteral("/orvexa-instrument-sim"),
              {QStringLiteral("--scale"), QStringLiteral("0"), QStringLiteral("--concentration"),
               QStringLiteral("0.25")});
    ASSERT_TRUE(Testing::waitFor([&] { return sim.canReadLine() || sim.state() == QProcess::NotRunning; },
                                 std::chrono::seconds(30)))
        << sim.errorString().toStdString();
    Host host(QString::fromLocal8Bit(sim.readLine()).trimmed());
    ASSERT_TRUE(host.ok());

    QByteArray errors;
    // Writes the line and waits for its answer.
    const auto answerTo = [&](const QByteArray& line) {
        sim.write(line + '\n');
        const QByteArray quoted = '"' + line + "\": ";
        QByteArray answer;
        Testing::waitFor(
            [&] {
                errors += sim.readAllStandardError();
                for (const QByteArray& l : errors.split('\n'))
                    if (l.contains(quoted))
                        answer = l;
                return !answer.isEmpty() || sim.state() == QProcess::NotRunning;
            },
            std::chrono::seconds(30));
        errors.clear();
        return answer.toStdString();
    };
    // An "R" exchange at the power-on wavelength: the reply block.
    const auto read = [&] {
        host.send(s({P::ENQ}));
        EXPECT_EQ(host.read(1), s({P::ACK}));
        host.send(P::frameBlock("R"));
        EXPECT_EQ(host.read(2), s({P::ACK, P::ENQ}));
        host.send(s({P::ACK}));
        std::string block;
        for (std::string byte; (byte = host.read(1)).size() == 1 && byte[0] != P::NUL;)
            block += byte;
        host.send(s({P::ACK}));
        EXPECT_EQ(host.read(1), s({P::EOT}));
        host.send(s({P::ACK}));
        return block + P::NUL;
    };
    const auto expected = [](double c) {
        ModelOptions o;
        o.concentration = c;
        return P::replyBlock(InstrumentModel(o).handle("R").payload);
    };

    EXPECT_EQ(read(), expected(0.25));
    EXPECT_EQ(answerTo("concentration 0.8"),
              R"(orvexa-instrument-sim: took "concentration 0.8": 0.8 mol/L in the beam.)");
    EXPECT_EQ(read(), expected(0.8));
    EXPECT_EQ(
        answerTo("concentration x"),
        R"(orvexa-instrument-sim: refused "concentration x": a concentration is a number of 0 or more (mol/L).)");
    EXPECT_EQ(answerTo("cell 1 1.5"), R"(orvexa-instrument-sim: took "cell 1 1.5": cell 1 holds 1.5 mol/L.)");
    EXPECT_EQ(read(), expected(1.5));

    // Standard input at its end leaves the instrument answering.
    sim.closeWriteChannel();
    EXPECT_EQ(read(), expected(1.5));
    sim.terminate();
    EXPECT_TRUE(sim.waitForFinished(30000));
    EXPECT_EQ(sim.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sim.exitCode(), 0);
}

TEST(InstrumentSimModel, EveryCommandOfTheSetIsAnswered)
{
    InstrumentModel m;
    const char* gets[] = {"!", "#", "%", "&", "(",     "?",  "AORVEXA-UV/SERIAL",
                          "B", "C", "F", "G", "H",     "J",  "K",
                          "P", "Q", "R", "S", "U",     "V",  "W",
                          "Y", "Z", "$", "O", "'0010", "=0", "=1"};
    for (const char* g : gets)
        EXPECT_EQ(m.handle(g).kind, Response::Data) << g;
    const char* sets[] = {"!1", "#ff",   "%2", "&1", "(0",     ")",   "+2",      "F7", "G0",    "H0d48",
                          "J1", "K206c", "P3", "Q1", "Q2",     "S0b", "T2FB",    "V3", "W1555", "X",
                          "Y0", "Z1",    "$C", "$0", "O111F4", ">1",  "'0010ff", "<0"};
    for (const char* c : sets)
        EXPECT_EQ(m.handle(c).kind, Response::Done) << c;
    for (const char* c : {"L177013885", "*", "M0fa00f00", "@"})
        EXPECT_EQ(m.handle(c).kind, Response::Stream) << c;
    EXPECT_EQ(m.handle("I").kind, Response::None);
    EXPECT_EQ(m.handle("I").reports.size(), InstrumentModel::initSteps(9).size());
    for (const char* c :
         {"J5", "J0", "S0c", "L0000138805", "L177013887", "T4FB", "O611F4", "O113E9", "=2", "x", "$A"})
        EXPECT_EQ(m.handle(c).kind, Response::Refuse) << c;
    EXPECT_DOUBLE_EQ(m.handle("T2FB").busySeconds, 5.0);
    // A faster scan speed sends the points of a spectrum faster.
    m.handle("J1");
    const double slow = m.handle("L177013885").paceSeconds;
    m.handle("J4");
    EXPECT_LT(m.handle("L177013885").paceSeconds, slow);
    EXPECT_EQ(m.handle("$").payload, "0");
    EXPECT_EQ(m.handle("'0010").payload, "ff");
    EXPECT_EQ(m.handle("=0").payload, "0");
}

namespace {

// Answers as ScriptedRecords does, once let go while held.
class HeldRecords : public ScriptedRecords {
public:
    std::atomic<bool> inside{false};
    // Holds the next request's answer; inside tells when that request has come in.
    void hold()
    {
        std::lock_guard lock(m_mutex);
        m_held = true;
        inside = false;
    }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_held = false;
        }
        m_released.notify_all();
    }
    std::string answer(const std::string& request) override
    {
        inside = true;
        {
            std::unique_lock lock(m_mutex);
            m_released.wait(lock, [this] { return !m_held; });
        }
        return ScriptedRecords::answer(request);
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_held = false;
};

enum class Pace { Faster, Real, Stands };

// Two readings of the clock 50 ms apart by its own time (moved by hand).
void expectPace(const InstrumentLineClock& clock, Platform::Timer::ManualClock& base, Pace pace,
                const char* name)
{
    const ULONGLONG real = 50;
    const ULONGLONG first = clock.milliseconds();
    base.advance(LONGLONG(real));
    const ULONGLONG second = clock.milliseconds();
    switch (pace) {
    case Pace::Faster:
        EXPECT_GE(second - first, 5 * real) << name;
        break;
    case Pace::Real:
        EXPECT_LE(second - first, real + 1) << name;
        EXPECT_GE(second - first + 2, real) << name;
        break;
    case Pace::Stands:
        EXPECT_LE(second - first, 1u) << name;
        break;
    }
}

} // namespace

// The clock runs faster while the instrument waits for a request and no byte is under way, at
// real speed while it waits inside a transfer, and stands while it works.
TEST(InstrumentSimLineClock, PacedByWhatTheInstrumentDoes)
{
    namespace SP = SerialProto::Protocol;
    namespace RP = CmdLink3::Protocol;
    auto model = std::make_shared<HeldRecords>();
    BinaryInstrument sim({}, model);
    ASSERT_TRUE(sim.start());
    Host host(sim.slavePath());
    ASSERT_TRUE(host.ok());
    host.setSpeed(B19200); // the binary protocol's speed
    // The clock's own time moves only by hand, so the test compares it without waiting.
    Platform::Timer::ManualClock base(1000);
    InstrumentLineClock clock(sim, &base);
    // A whole request, up to the host's closing EOT.
    const auto sendRequest = [&] {
        host.send(s({SP::ENQ}));
        EXPECT_EQ(host.read(1), s({SP::ACK}));
        host.send(SP::encodeBlock(RP::requestRecord(RP::Group::Accumulation, RP::OpGet), true, true));
        EXPECT_EQ(host.read(1), s({SP::ACK}));
        host.send(s({SP::EOT}));
    };
    using enum Pace;
    struct Case {
        const char* name;
        std::function<void()> before;
        Pace pace;
    };
    const Case cases[] = {
        {"an idle instrument", [] {}, Faster},
        // The opening check of a port: the instrument is idle again, its ACK unread.
        {"an answer the host has not read",
         [&] {
             host.send(s({SP::ENQ, SP::EOT}));
             ASSERT_TRUE(sim.waitIdle());
         },
         Real},
        {"the answer read", [&] { EXPECT_EQ(host.read(1), s({SP::ACK})); }, Faster},
        // The instrument waits for the request's first block.
        {"an instrument inside a transfer",
         [&] {
             host.send(s({SP::ENQ}));
             EXPECT_EQ(host.read(1), s({SP::ACK}));
         },
         Real},
        {"the transfer ended", [&] { host.send(s({SP::EOT})); }, Faster},
        // It takes the request, says nothing and pauses before a stray byte.
        {"a pause of the instrument",
         [&] {
             BinaryFault f;
             f.silent = true;
             f.stray = SP::NAK;
             f.strayDelayMs = 1000;
             sim.queueFault(f);
             const long before = sim.lineState().bytesIn;
             const long request =
                 2 + long(SP::encodeBlock(RP::requestRecord(RP::Group::Accumulation, RP::OpGet), true, true)
                              .size());
             sendRequest();
             // Waiting again once it has taken every byte of the request: inside its pause, not
             // still in the poll that the closing EOT has yet to reach on a loaded machine.
             ASSERT_TRUE(Testing::waitFor(
                 [&] {
                     const BinaryInstrument::LineState state = sim.lineState();
                     return state.bytesIn >= before + request && state.waiting;
                 },
                 std::chrono::seconds(5)));
         },
         Real},
        {"the pause over", [&] { EXPECT_EQ(host.read(1, 5000), s({SP::NAK})); }, Faster},
        {"an instrument working on a request",
         [&] {
             model->hold();
             sendRequest();
             ASSERT_TRUE(Testing::waitFor([&] { return model->inside.load(); }, std::chrono::seconds(5)));
         },
         Stands},
    };
    for (const Case& c : cases) {
        c.before();
        if (c.pace == Faster) {
            ASSERT_TRUE(sim.waitIdle()) << c.name;
        } else if (c.pace == Real) {
            ASSERT_TRUE(Testing::waitFor([&] { return sim.lineState().waiting; }, std::chrono::seconds(5)))
                << c.name;
        }
        expectPace(clock, base, c.pace, c.name);
    }
    model->release();
}

// The framed instrument paces the clock alike: faster between exchanges, at real speed while it
// waits inside one (for the host, in a pause of its own), standing while it works on a command.
TEST(InstrumentSimLineClock, TheFramedInstrumentPacesItBetweenAndInsideExchanges)
{
    SimOptions options;
    options.delayScale = 0;
    SerialInstrument sim(options);
    ASSERT_TRUE(sim.start());
    Host host(sim.slavePath());
    ASSERT_TRUE(host.ok());
    Platform::Timer::ManualClock base(1000);
    InstrumentLineClock clock(sim, &base);
    std::unique_lock modelHeld(sim.modelLock(), std::defer_lock);
    using enum Pace;
    struct Case {
        const char* name;
        std::function<void()> before;
        Pace pace;
    };
    const Case cases[] = {
        {"an idle instrument", [] {}, Faster},
        // Until its ACK is out the instrument may still sit in the poll that preceded the ENQ.
        {"an exchange begun, its ACK unread",
         [&] {
             const long out = sim.lineState().bytesOut;
             host.send(s({P::ENQ}));
             ASSERT_TRUE(
                 Testing::waitFor([&] { return sim.lineState().bytesOut > out; }, std::chrono::seconds(5)));
         },
         Real},
        {"waiting for the command", [&] { EXPECT_EQ(host.read(1), s({P::ACK})); }, Real},
        // It has taken the command and waits for the model, which the test holds.
        {"working on the command",
         [&] {
             modelHeld.lock();
             const long out = sim.lineState().bytesOut;
             host.send(P::frameBlock("C"));
             ASSERT_TRUE(
                 Testing::waitFor([&] { return sim.lineState().bytesOut > out; }, std::chrono::seconds(5)));
         },
         Stands},
        {"its reply under way",
         [&] {
             modelHeld.unlock();
             EXPECT_EQ(host.read(2), s({P::ACK, P::ENQ}));
         },
         Real},
        {"the exchange over",
         [&] {
             host.send(s({P::ACK}));
             EXPECT_EQ(host.read(4), P::replyBlock("9"));
             host.send(s({P::ACK}));
             EXPECT_EQ(host.read(1), s({P::EOT}));
             host.send(s({P::ACK}));
         },
         Faster},
        // The sipper's pump: 5 s of the instrument's time, 1 s here.
        {"a pause of the instrument",
         [&] {
             sim.setDelayScale(0.2);
             host.send(s({P::ENQ}));
             EXPECT_EQ(host.read(1), s({P::ACK}));
             host.send(P::frameBlock("T2FB"));
             EXPECT_EQ(host.read(1), s({P::ACK}));
         },
         Real},
        {"the pause over",
         [&] {
             EXPECT_EQ(host.read(1, 5000), s({P::EOT}));
             host.send(s({P::ACK}));
         },
         Faster},
    };
    for (const Case& c : cases) {
        c.before();
        if (c.pace == Faster) {
            ASSERT_TRUE(sim.waitIdle()) << c.name;
        } else if (c.pace == Real) {
            ASSERT_TRUE(Testing::waitFor([&] { return sim.lineState().waiting; }, std::chrono::seconds(5)))
                << c.name;
        }
        expectPace(clock, base, c.pace, c.name);
    }
    EXPECT_EQ(sim.commands(), (std::vector<std::string>{"C", "T2FB"}));
}
