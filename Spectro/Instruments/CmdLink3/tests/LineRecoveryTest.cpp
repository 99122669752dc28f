// cmdlink3 over serialproto after faults of the line: the call that meets a fault gives the
// instrument's true value or an error, never an earlier reply's value with success, and the line is
// back to idle for the calls after it.
#include "Spectro/Instruments/CmdLink3/tests/SimFixture.h"

#include "Spectro/Instruments/CmdLink3/Protocol.h"
#include "Spectro/Instruments/SerialProto/Protocol.h"

#include "Platform/Timer/TickClock.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>

using namespace CmdLink3Test;
using Testing::InstrumentSim::BinaryFault;
using Testing::InstrumentSim::RecordModel;
namespace P = CmdLink3::Protocol;
namespace SP = SerialProto::Protocol;
using P::words;
using Platform::Timer::tickClock;

namespace LineRecoveryTesting {

// serialproto's code for a message that the instrument ended before its last block.
constexpr int RetriesExhausted = 2;
constexpr std::uint16_t CountGroup = G::Accumulation;          // accumulation count: a word
constexpr std::uint16_t TimeScanGroup = G::TimeScanParameters; // time-scan parameters: three words
constexpr std::uint16_t ScanGroup = G::ScanData;
constexpr int ScanPoints = 301;

// An instrument of registers: a Set (operation 1) keeps its payload for the group, a Get
// (operation 4) answers it, a check says the operation has ended.
class Registers : public RecordModel {
public:
    std::string answer(const std::string& request) override
    {
        P::Request r;
        if (!P::parseRequest(request, r))
            return P::replyRecord(P::StatusUnknownCommand);
        std::lock_guard lock(m_mutex);
        switch (r.operation) {
        case P::OpExecute:
            m_values[r.group] = r.payload;
            return P::replyRecord(P::StatusOk);
        case P::OpCheck:
            return P::replyRecord(P::StatusOk, std::string(2, '\0'));
        case P::OpGet:
            if (r.group == ScanGroup)
                return scanChunk(r.payload);
            return P::replyRecord(P::StatusOk, m_values[r.group]);
        default:
            return P::replyRecord(P::StatusUnknownCommand);
        }
    }
    // The value of an acquisition's point, told by its index.
    static float point(int index) { return 0.5f * float(index) + 1.0f; }

    std::string value(std::uint16_t group) const
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_values.find(group);
        return it == m_values.end() ? std::string() : it->second;
    }

private:
    // An acquisition of ScanPoints points, fetched in chunks: continuation 1 starts over.
    std::string scanChunk(const std::string& payload)
    {
        if (payload.size() < 12)
            return P::replyRecord(P::StatusUnknownCommand);
        if (P::get32(payload.data() + 4) == 1)
            m_scanPos = 0;
        const int n = std::min(std::max(P::get32(payload.data() + 8), 0), ScanPoints - m_scanPos);
        std::string out = P::scanHead({m_scanPos + n >= ScanPoints ? 1 : 0, m_scanPos, ScanPoints, n});
        for (int i = 0; i < n; ++i)
            P::putFloat(out, point(m_scanPos + i));
        m_scanPos += n;
        return P::replyRecord(P::StatusOk, out);
    }

    mutable std::mutex m_mutex;
    std::map<std::uint16_t, std::string> m_values;
    int m_scanPos = 0;
};

class CmdLink3LineRecovery : public CmdLink3Link {
protected:
    void SetUp() override
    {
        CmdLink3Link::SetUp();
        // Short waits on the host; the instrument waits much longer inside a transfer, so that
        // it is still there, in whatever state the fault left it, when the host gives up.
        setDWord(RsKey, "Receive Timeout", 100);
        setDWord(RsKey, "Retry", 3);
        model = std::make_shared<Registers>();
        BinaryOptions line;
        line.waitMs = 3000;
        Testing::InstrumentSim::startOnPort(sim, Port, line, model);
        // The link's second of quiet after each fault passes as soon as the instrument is idle, and
        // a loaded machine never makes the instrument late.
        useInstrumentLineClock();
        openOk();
    }

    // The faulted call is a Get or a Set of the count; the wire of its request block, as the
    // instrument receives it after the opening ENQ, tells the fault where to strike.
    using MakeFault = std::function<BinaryFault(const std::string& block)>;

    void expectRecovery(const std::string& name, const MakeFault& makeFault,
                        bool waitForTheInstrument = false)
    {
        for (bool isSet : {false, true}) {
            SCOPED_TRACE(name + (isSet ? " (Set)" : " (Get)"));
            const int count = ++m_serial;
            const int countAfter = 1000 + m_serial;
            const int scan[3] = {-m_serial, 7000 + m_serial, 9};
            int error = -1;
            ASSERT_TRUE(Uv3SetAccumulationCount(handle, &error, count));
            ASSERT_EQ(error, 0);
            ASSERT_TRUE(Uv3SetTimeScanParam(handle, &error, scan[0], scan[1], scan[2]));
            ASSERT_EQ(error, 0);
            // An earlier reply of the same length as the count's, with another value.
            int earlier[3] = {};
            ASSERT_TRUE(Uv3GetTimeScanParam(handle, &error, &earlier[0], &earlier[1], &earlier[2]));
            ASSERT_EQ(earlier[1], scan[1]);
            ASSERT_TRUE(sim->waitIdle());

            const std::string request = isSet
                                            ? P::requestRecord(CountGroup, P::OpExecute, words({countAfter}))
                                            : P::requestRecord(CountGroup, P::OpGet);
            sim->queueFault(makeFault(SP::encodeBlock(request, true, true)));
            int value = -1;
            error = -1;
            const BOOL faulted = isSet ? Uv3SetAccumulationCount(handle, &error, countAfter)
                                       : Uv3GetAccumulationCount(handle, &error, &value);
            if (faulted && error == 0) {
                if (isSet)
                    EXPECT_EQ(model->value(CountGroup), words({countAfter}))
                        << "a Set reported done never arrived";
                else
                    EXPECT_EQ(value, count);
            } else {
                EXPECT_NE(error, 0) << "a failure without a code";
            }
            if (waitForTheInstrument) {
                ASSERT_TRUE(sim->waitIdle(5000));
            }

            // The very next call: the instrument's true value, or an error.
            value = -1;
            error = -1;
            const BOOL next = Uv3GetAccumulationCount(handle, &error, &value);
            if (next && error == 0)
                EXPECT_EQ(words({value}), model->value(CountGroup));
            else
                EXPECT_NE(error, 0);

            // The call after that goes through.
            int got[3] = {};
            error = -1;
            EXPECT_TRUE(Uv3GetTimeScanParam(handle, &error, &got[0], &got[1], &got[2]));
            EXPECT_EQ(error, 0);
            EXPECT_EQ(std::vector<int>(got, got + 3), std::vector<int>(scan, scan + 3));
        }
    }

    std::shared_ptr<Registers> model;
    int m_serial = 0;
};

TEST_F(CmdLink3LineRecovery, HostsClosingEotDamagedInEachBit)
{
    for (int bit = 0; bit < 8; ++bit) {
        expectRecovery("EOT bit " + std::to_string(bit), [bit](const std::string& block) {
            BinaryFault f;
            f.damageAt = int(block.size()); // the EOT after the block
            f.damageMask = std::uint8_t(1 << bit);
            return f;
        });
    }
}

TEST_F(CmdLink3LineRecovery, StrayBytesBeforeAReply)
{
    for (char stray : {SP::ACK, SP::NAK, SP::EOT}) {
        const std::string name = "stray " + std::to_string(int(stray));
        // Left on the line after a transfer that got no reply, once the host has given up.
        expectRecovery(
            name + " after a failed transfer",
            [stray](const std::string&) {
                BinaryFault f;
                f.silent = true;
                f.stray = stray;
                f.strayDelayMs = 400;
                return f;
            },
            true);
        // Just before the reply's ENQ.
        expectRecovery(name + " before the reply", [stray](const std::string&) {
            BinaryFault f;
            f.stray = stray;
            return f;
        });
    }
}

TEST_F(CmdLink3LineRecovery, RequestBlockWithItsDleOrEtxDamaged)
{
    for (int fromEnd : {3, 2}) {
        expectRecovery(fromEnd == 3 ? "DLE damaged" : "ETX damaged", [fromEnd](const std::string& block) {
            BinaryFault f;
            f.damageAt = int(block.size()) - fromEnd;
            f.damageMask = 0x01;
            return f;
        });
    }
}

TEST_F(CmdLink3LineRecovery, ReplyCutAfterTheHandshake)
{
    for (int cut : {0, 3}) {
        expectRecovery("reply cut after " + std::to_string(cut) + " bytes", [cut](const std::string&) {
            BinaryFault f;
            f.cutReply = cut;
            return f;
        });
    }
}

TEST_F(CmdLink3LineRecovery, EotWhereAReplyBlockShouldStartIsAFailureWithACode)
{
    BinaryFault f;
    f.eotForReply = true;
    sim->queueFault(f);
    int error = -1, value = -1;
    EXPECT_EQ(Uv3GetAccumulationCount(handle, &error, &value), 0);
    EXPECT_EQ(error, RetriesExhausted);
    EXPECT_EQ(GetLastUv3SystemError(handle, nullptr), RetriesExhausted);
    EXPECT_EQ(value, -1);
    // And the link goes on.
    EXPECT_TRUE(Uv3SetAccumulationCount(handle, &error, 5));
    EXPECT_TRUE(Uv3GetAccumulationCount(handle, &error, &value));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(value, 5);
}

// A tick clock that runs twice as fast as the steady one: a call bounded by "Timeout" takes half of
// it in real time.
class DoubleSpeedClock final : public Platform::Timer::Clock {
public:
    ULONGLONG milliseconds() const override { return 2 * m_steady.milliseconds(); }

private:
    Platform::Timer::SteadyClock m_steady;
};

// "Retry" 5, "Receive Timeout" 2,000 ms and "Timeout" 4,000 ms: the attempts alone would keep a
// call for 10 s.
class CmdLink3CallTimeLimit : public CmdLink3Link {
protected:
    static constexpr ULONGLONG TimeoutMs = 4000;
    static constexpr ULONGLONG ReceiveTimeoutMs = 2000;

    void SetUp() override
    {
        CmdLink3Link::SetUp();
        setDWord(RsKey, "Retry", 5);
        setDWord(RsKey, "Receive Timeout", DWORD(ReceiveTimeoutMs));
        setDWord(CommandKey, "Timeout", DWORD(TimeoutMs));
        BinaryOptions line;
        line.waitMs = 3000; // a deaf instrument stays deaf while the host keeps talking
        Testing::InstrumentSim::startOnPort(sim, Port, line, std::make_shared<Registers>());
        openOk();
    }

    // The call fails with 1 (the time limit), not before "Timeout". Each attempt of the call (an
    // ENQ) waits a whole "Receive Timeout" for its answer, on the clock of the time limit, so two
    // fit into the limit whatever the load; five would follow if the limit did not end the call.
    void expectBounded(const std::function<BOOL(int*)>& call)
    {
        ASSERT_TRUE(sim->waitIdle());
        sim->clearRecord();
        int error = -1;
        const ULONGLONG t0 = tickClock().milliseconds();
        EXPECT_EQ(call(&error), 0);
        const ULONGLONG spent = tickClock().milliseconds() - t0;
        EXPECT_EQ(error, UV3ERR_TIMEOUT);
        EXPECT_EQ(GetLastUv3SystemError(handle, nullptr), UV3ERR_TIMEOUT);
        EXPECT_GE(spent, TimeoutMs);
        const std::string sent = sim->received();
        EXPECT_LE(std::count(sent.begin(), sent.end(), SP::ENQ), long(TimeoutMs / ReceiveTimeoutMs))
            << "ENQs of the call";
    }
    BOOL get(int* e)
    {
        int value = 0;
        return Uv3GetAccumulationCount(handle, e, &value);
    }
    BOOL set(int* e) { return Uv3SetAccumulationCount(handle, e, 12); }

    DoubleSpeedClock clock;
    Platform::Timer::ScopedTickClock useClock{clock};
};

TEST_F(CmdLink3CallTimeLimit, SilentInstrumentGet)
{
    BinaryFault silent;
    silent.ignoreEnq = true;
    for (int i = 0; i < 10; ++i)
        sim->queueFault(silent);
    expectBounded([this](int* e) { return get(e); });
}

TEST_F(CmdLink3CallTimeLimit, SilentInstrumentSet)
{
    BinaryFault silent;
    silent.ignoreEnq = true;
    for (int i = 0; i < 10; ++i)
        sim->queueFault(silent);
    expectBounded([this](int* e) { return set(e); });
}

TEST_F(CmdLink3CallTimeLimit, DeafAfterTheHandshakeGet)
{
    BinaryFault deaf;
    deaf.deafAfterHandshake = true;
    sim->queueFault(deaf);
    expectBounded([this](int* e) { return get(e); });
}

TEST_F(CmdLink3CallTimeLimit, DeafAfterTheHandshakeSet)
{
    BinaryFault deaf;
    deaf.deafAfterHandshake = true;
    sim->queueFault(deaf);
    expectBounded([this](int* e) { return set(e); });
}

// 1 % of the bytes damaged either way: short waits on both sides keep the soak quick. (The time
// limit of a call is checked by CmdLink3CallTimeLimit; the longest call on such a line is measured
// by cmdlink3_bench.) After every damaged exchange the link waits a second for the line to fall
// quiet; the tick clock, paced by the instrument, runs faster once it is idle, so that wait costs
// a fraction of its time. The suite's run makes a few dozen damaged exchanges; ORVEXA_LONG_SOAK=1 in the
// environment asks for the long form, several hundred.
class CmdLink3Soak : public CmdLink3Link {
protected:
    static constexpr ULONGLONG TimeoutMs = 2000;

    static int calls(int suiteRun, int longForm)
    {
        return qEnvironmentVariableIntValue("ORVEXA_LONG_SOAK") > 0 ? longForm : suiteRun;
    }

    void SetUp() override
    {
        CmdLink3Link::SetUp();
        setDWord(RsKey, "Receive Timeout", 30);
        setDWord(RsKey, "Retry", 5);
        setDWord(CommandKey, "Timeout", DWORD(TimeoutMs));
        model = std::make_shared<Registers>();
        BinaryOptions line;
        line.waitMs = 20;
        Testing::InstrumentSim::startOnPort(sim, Port, line, model);
        useInstrumentLineClock();
        openOk();
    }
    std::shared_ptr<Registers> model;
};

TEST_F(CmdLink3Soak, OnePercentOfBytesDamagedGivesNoWrongValueAndTheLineKeepsWorking)
{
    int error = -1;
    // The line is clean here, but on a loaded machine a 30 ms receive wait can still run out:
    // the starting values are set again until the instrument has them.
    const auto settle = [&](auto set) {
        for (int attempt = 0; attempt < 50; ++attempt)
            if (set() && error == 0)
                return true;
        return false;
    };
    ASSERT_TRUE(settle([&] { return Uv3SetAccumulationCount(handle, &error, 1); }));
    ASSERT_TRUE(settle([&] { return Uv3SetTimeScanParam(handle, &error, 0, 2, 3); }));
    ASSERT_TRUE(sim->waitIdle());
    sim->setCorruption(0.01, 59);

    // What the instrument may hold: after a Set that failed, either the old or the new value.
    std::vector<std::string> maybeCount{words({1})}, maybeScan{words({0, 2, 3})};
    std::mt19937 pick(59);
    int wrong = 0, failed = 0, scanNext = 0;
    const int n = calls(250, 2000);
    for (int i = 0; i < n; ++i) {
        const int kind = int(pick() % 5);
        const int serial = 10 + i;
        BOOL r = 0;
        error = -1;
        if (kind == 0) {
            int value = 0;
            r = Uv3GetAccumulationCount(handle, &error, &value);
            if (r && error == 0) {
                if (std::find(maybeCount.begin(), maybeCount.end(), words({value})) == maybeCount.end())
                    ++wrong;
                maybeCount = {words({value})};
            }
        } else if (kind == 1) {
            int v[3] = {};
            r = Uv3GetTimeScanParam(handle, &error, &v[0], &v[1], &v[2]);
            if (r && error == 0) {
                if (std::find(maybeScan.begin(), maybeScan.end(), words({v[0], v[1], v[2]})) ==
                    maybeScan.end())
                    ++wrong;
                maybeScan = {words({v[0], v[1], v[2]})};
            }
        } else if (kind == 2) {
            r = Uv3SetAccumulationCount(handle, &error, serial);
            maybeCount.push_back(words({serial}));
            if (r && error == 0) {
                if (model->value(CountGroup) != words({serial}))
                    ++wrong; // done, but never arrived
                maybeCount = {words({serial})};
            }
        } else if (kind == 3) {
            r = Uv3SetTimeScanParam(handle, &error, -serial, serial, 7);
            maybeScan.push_back(words({-serial, serial, 7}));
            if (r && error == 0) {
                if (model->value(TimeScanGroup) != words({-serial, serial, 7}))
                    ++wrong;
                maybeScan = {words({-serial, serial, 7})};
            }
        } else {
            // A chunk of the acquisition: its values are those of the points it names, and it
            // never goes back behind what was already fetched (an earlier chunk again).
            float values[16];
            int count = 16, head0 = 0, first = -1;
            r = Uv3GetScanData(handle, &error, TRUE, scanNext == 0 ? 0 : 1, &count, &head0, &first, nullptr,
                               values);
            if (r && error == 0) {
                if (first < scanNext || first + count > ScanPoints)
                    ++wrong;
                for (int k = 0; k < count; ++k)
                    if (values[k] != Registers::point(first + k))
                        ++wrong;
                scanNext = P::scanStateOf(head0) == 1 ? 0 : first + count;
            } else {
                scanNext = 0; // start the acquisition's fetch over
            }
        }
        if (!(r && error == 0))
            ++failed;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(sim->corruptedBytes(), 0);
    // The damage was felt, and the line kept working.
    EXPECT_GT(failed, 0);
    EXPECT_LT(failed, n / 2);
    RecordProperty("failed_calls", failed);
}

// Data bytes equal to STX inside a block are still the same block: random damage leaves the
// instrument no request that was not sent, however many of them a record carries.
TEST_F(CmdLink3Soak, DamagedRequestsFullOfStxBytesNeverReachTheInstrument)
{
    sim->setCorruption(0.02, 61);
    std::vector<std::string> sent;
    int taken = 0;
    const int n = calls(80, 400);
    for (int i = 0; i < n; ++i) {
        const int last = 0x02000002 + (i << 8);
        sent.push_back(words({0x02020202, 0x02020202, last}));
        int error = -1;
        if (Uv3SetTimeScanParam(handle, &error, 0x02020202, 0x02020202, last) && error == 0)
            ++taken;
        ASSERT_TRUE(sim->waitIdle());
        const std::string held = model->value(TimeScanGroup);
        ASSERT_TRUE(std::find(sent.begin(), sent.end(), held) != sent.end())
            << "call " << i << " left the instrument a value that was never sent";
    }
    EXPECT_GT(sim->corruptedBytes(), 0);
    EXPECT_GT(taken, 0);
}

} // namespace LineRecoveryTesting
