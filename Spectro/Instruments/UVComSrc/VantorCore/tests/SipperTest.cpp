// The sipper interface of the newer-generation drivers against the simulated instrument: the
// sip-and-rinse cycle, speed codes, the key waits, the syringe's key lamp and the start switch.
#include "Spectro/Instruments/UVComSrc/VantorCore/tests/DriverFixture.h"

#include "Spectro/Instruments/UVComSrc/Shared/DriverText.h"
#include "Testing/RecordingClock.h"

#include <QElapsedTimer>

#include <algorithm>
#include <future>

using namespace VantorTest;

namespace SipperTesting {

class VantorSipper : public VantorDriver {
protected:
    void SetUp() override
    {
        VantorDriver::SetUp();
        connect();
        driver->sipperCycle().setClock(clock);
    }
    // True when every reading in [from, to) is before the time given.
    static bool allBefore(std::vector<ULONGLONG>::const_iterator from,
                          std::vector<ULONGLONG>::const_iterator to, ULONGLONG time)
    {
        return std::all_of(from, to, [time](ULONGLONG reading) { return reading < time; });
    }

    // The clock the sipper cycle reads: its readings show when a wait ended, whatever the load.
    Testing::RecordingClock clock;
    // The words of the last request of one group and operation.
    std::vector<std::int32_t> last(std::uint16_t group, std::uint16_t operation) const
    {
        const auto all = sent(group, operation);
        return all.empty() ? std::vector<std::int32_t>{} : all.back();
    }
    void sipper(int rinses, int recovery, int dwell = 0)
    {
        driver->setAttachmentType(AttachSipper, 0);
        driver->sipperCycle().sipper() = {0, 1, 1, dwell, rinses, recovery};
    }
    void syringe(int rinses, int recovery = 0)
    {
        driver->setAttachmentType(AttachSyringeSipper, 0);
        driver->sipperCycle().syringe() = {0, 50, 30, 0, rinses, recovery};
    }
    // The sipper key lamp's settings, in order (1 on, 0 off).
    std::vector<int> keyLamp() const
    {
        std::vector<int> out;
        for (const auto& w : sent(G::SipperKey, P::OpExecute))
            out.push_back(w.at(0));
        return out;
    }
};

TEST_F(VantorSipper, CycleReportsItsSteps)
{
    struct Row {
        int attachment, rinses;
        std::vector<long> states;
    } rows[] = {
        {AttachSipper, 2, {2, 10, 1, 4}},
        {AttachSipper, 0, {1, 4}},
        {AttachSyringeSipper, 2, {2, 10, 1, 4}},
        {AttachSyringeSipper, 1, {10, 1, 4}},
    };
    for (const Row& r : rows) {
        if (r.attachment == AttachSipper)
            sipper(r.rinses, 1);
        else
            syringe(r.rinses);
        long state = -1, remaining = -1;
        ASSERT_EQ(driver->GetSipperSequenceStatus(&state, &remaining), S_OK);
        EXPECT_EQ(remaining, r.rinses);
        EXPECT_EQ(state, r.rinses > 0 ? 2 : 1);
        std::vector<long> states;
        for (size_t i = 0; i < r.states.size(); ++i) {
            ASSERT_EQ(driver->AdvanceSipperSequence(&state, 0), S_OK);
            states.push_back(state);
        }
        EXPECT_EQ(states, r.states) << r.attachment << " rinses " << r.rinses;
        EXPECT_EQ(driver->sipperSequenceState(), 0);
        EXPECT_EQ(driver->sipperCycles(), 0);
    }
    // Without a sipper the cycle has nothing to do.
    driver->setAttachmentType(AttachSixCell, 6);
    long state = -1;
    EXPECT_EQ(driver->AdvanceSipperSequence(&state, 0), S_OK);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(driver->GetSipperSequenceStatus(&state, nullptr), E_INVALIDARG);
}

TEST_F(VantorSipper, TypesListsSignalsAndSpeedCodes)
{
    struct Type {
        int attachment;
        long type;
        HRESULT hr;
        BOOL attached;
    } types[] = {{AttachNone, -1, E_FAIL, FALSE}, // no sipper is a failure, not a success code
                 {AttachSipper, 2, S_OK, TRUE},
                 {AttachSyringeSipper, 1, S_OK, TRUE},
                 {AttachXYStage, -1, E_FAIL, FALSE}};
    for (const Type& t : types) {
        driver->setAttachmentType(t.attachment, 0);
        long type = 0;
        BOOL attached = -1;
        EXPECT_EQ(driver->GetSipperType(&type), t.hr) << t.attachment;
        EXPECT_EQ(type, t.type) << t.attachment;
        EXPECT_EQ(driver->IsSipperAttached(&attached), S_OK);
        EXPECT_EQ(attached, t.attached);
    }
    EXPECT_TRUE(SUCCEEDED(INSTR_S_INIT_STEP_FAILED));
    EXPECT_EQ(driver->GetSipperType(nullptr), S_OK);
    Platform::Com::Variant v;
    EXPECT_EQ(driver->GetPumpSpeedList(&v), E_NOTIMPL);
    EXPECT_EQ(driver->DrivePump(0, 0, 1.0), E_NOTIMPL);
    sim->clearRecord();
    EXPECT_EQ(driver->StopPump(), S_OK); // nothing to stop without a syringe
    EXPECT_TRUE(sim->requests().empty());

    for (auto [asked, sentSignal] : {std::pair{0, 1}, {1, 0}, {2, 2}}) {
        ASSERT_EQ(driver->ControlAutoSampleChanger(asked), S_OK);
        EXPECT_EQ(last(G::SampleChangerSignal, P::OpExecute), std::vector<std::int32_t>{sentSignal}) << asked;
    }
    EXPECT_EQ(driver->ControlAutoSampleChanger(3), E_INVALIDARG);

    driver->setAttachmentType(AttachSipper, 0);
    ASSERT_EQ(driver->GetPumpSpeedList(&v), S_OK);
    EXPECT_EQ(textsOf(v), (QStringList{"Fast", "Medium", "Slow"}));
    ASSERT_EQ(driver->GetSipperOperationList(&v), S_OK);
    EXPECT_EQ(textsOf(v), (QStringList{"Sip", "Recover"}));
    for (auto [speed, code] : {std::pair{0, 10}, {1, 5}, {2, 2}}) {
        ASSERT_EQ(driver->DrivePump(speed, 0, 3.7), S_OK);
        const auto words = last(G::Sipper, P::OpExecute);
        ASSERT_GE(words.size(), 2u);
        EXPECT_EQ(words[0], code);
        EXPECT_EQ(words[1], 30); // whole seconds, in tenths
    }
    EXPECT_EQ(driver->DrivePump(3, 0, 1.0), E_INVALIDARG);
    EXPECT_EQ(driver->DrivePump(0, 2, 1.0), E_INVALIDARG);
    EXPECT_EQ(driver->DrivePump(0, 0, 64.5), E_INVALIDARG);

    driver->setAttachmentType(AttachSyringeSipper, 0);
    ASSERT_EQ(driver->GetPumpSpeedList(&v), S_OK);
    EXPECT_EQ(textsOf(v), (QStringList{"1.2", "0.6", "0.3", "0.2", "0.1"}));
    ASSERT_EQ(driver->GetSipperOperationList(&v), S_OK);
    EXPECT_EQ(textsOf(v), (QStringList{"Initialize", "Sip", "Purge", "Recover"}));
    const int codes[5] = {120, 60, 30, 20, 10};
    for (int speed = 0; speed < 5; ++speed) {
        ASSERT_EQ(driver->DrivePump(speed, 1, 0.25), S_OK);
        EXPECT_EQ(last(G::SyringeSipper, P::OpExecute).at(0), codes[speed]);
        EXPECT_EQ(last(G::SyringeSipper, P::OpExecute).at(1), 25);
    }
    EXPECT_EQ(driver->DrivePump(0, 4, 1.0), E_INVALIDARG);
    EXPECT_EQ(driver->DrivePump(5, 1, 1.0), E_INVALIDARG);
    EXPECT_EQ(driver->DrivePump(0, 1, 10.01), E_INVALIDARG);
}

TEST_F(VantorSipper, SipWaitsForTheKeyOnlyWithoutSampleRecovery)
{
    sipper(0, 1, 1);
    QElapsedTimer t;
    t.start();
    ASSERT_EQ(driver->ExecuteSipperOperation(1, FALSE), S_OK);
    EXPECT_GE(t.elapsed(), 1000);
    EXPECT_TRUE(sent(G::SipperKey, P::OpGet).empty()); // the key is not read

    // The key is held for about a second (20 reads, 50 ms apart) within a dwell of two.
    sipper(0, 0, 2);
    sim->clearRecord();
    model->pressSipperKey(20);
    const std::size_t before = clock.readings().size();
    t.restart();
    ASSERT_EQ(driver->ExecuteSipperOperation(1, FALSE), S_OK);
    EXPECT_GE(t.elapsed(), 2000);
    EXPECT_EQ(sent(G::SipperKey, P::OpGet).size(), 21u);
    // The cycle's looks at its clock: after the pump command, at the key wait's start, one per read
    // of the held key, then the dwell's. The dwell counts from the pump command: it ends at its
    // first look at or past that + 2 s (counted from the key's release it would look on for a second).
    std::vector<ULONGLONG> readings = clock.readings();
    readings.erase(readings.begin(), readings.begin() + long(before));
    const std::size_t dwellFrom = 1 + 1 + 20;
    ASSERT_GT(readings.size(), dwellFrom);
    const ULONGLONG dwellEnd = readings.front() + 2000;
    EXPECT_GE(readings.back(), dwellEnd);
    EXPECT_TRUE(allBefore(readings.begin() + long(dwellFrom), readings.end() - 1, dwellEnd));
    EXPECT_EQ(sent(G::SampleChangerSignal, P::OpExecute), (std::vector<std::vector<std::int32_t>>{{0}, {1}}));
}

TEST_F(VantorSipper, TheKeyWaitEndsWithTheTimeOutOrStopPump)
{
    sipper(0, 0, 0);
    driver->device().setWaitTimeoutMs(300);
    model->pressSipperKey(1000);
    EXPECT_EQ(driver->ExecuteSipperOperation(1, FALSE), INSTR_E_TIMEOUT);
    const std::size_t keyReads = sent(G::SipperKey, P::OpGet).size();
    EXPECT_LT(keyReads, 40u); // paced, not spinning
    // The looks at the clock: after the pump command, at the key wait's start (the time-out counts
    // from there), one per read of the held key; the wait ends at the first at or past the time-out.
    const std::vector<ULONGLONG> readings = clock.readings();
    ASSERT_EQ(readings.size(), 2 + keyReads);
    const ULONGLONG timeout = readings[1] + 300;
    EXPECT_GE(readings.back(), timeout);
    EXPECT_TRUE(allBefore(readings.begin() + 1, readings.end() - 1, timeout));

    driver->device().setWaitTimeoutMs(60000);
    sim->clearRecord();
    auto running = std::async(std::launch::async, [this] { return driver->ExecuteSipperOperation(1, FALSE); });
    // StopPump while the operation waits for the key.
    ASSERT_TRUE(Testing::waitFor([&] { return !sent(G::SipperKey, P::OpGet).empty(); }));
    const std::size_t readsBeforeStop = sent(G::SipperKey, P::OpGet).size();
    EXPECT_EQ(driver->StopPump(), S_OK);
    EXPECT_EQ(running.get(), E_ABORT);
    // The wait ended at its next look at the key: one more read at most, besides one on its way.
    EXPECT_LE(sent(G::SipperKey, P::OpGet).size(), readsBeforeStop + 2);
}

TEST_F(VantorSipper, SyringeKeyLampIsOffWhileItWorksAndAfterAFailure)
{
    syringe(0);
    ASSERT_EQ(driver->ExecuteSipperOperation(1, FALSE), S_OK);
    EXPECT_EQ(keyLamp(), (std::vector<int>{0, 1}));
    sim->clearRecord();
    ASSERT_EQ(driver->ExecuteSipperOperation(1, TRUE), S_OK); // a sip that keeps it off
    EXPECT_EQ(keyLamp(), (std::vector<int>{0}));
    sim->clearRecord();
    ASSERT_EQ(driver->StopPump(), S_OK); // the syringe goes back to its start
    EXPECT_EQ(keyLamp(), (std::vector<int>{0, 1}));
    EXPECT_EQ(sent(G::SyringeSipperInitialization, P::OpExecute).size(), 1u);

    // The draw fails: the lamp stays off.
    sim->clearRecord();
    BinaryFault none, silent;
    silent.silent = true;
    sim->queueFault(none);   // the lamp off
    sim->queueFault(silent); // the draw
    EXPECT_TRUE(FAILED(driver->ExecuteSipperOperation(2, FALSE)));
    EXPECT_EQ(keyLamp(), (std::vector<int>{0}));
}

TEST_F(VantorSipper, StartSwitchLampIsLitWhileTheDriverWaits)
{
    auto lamp = [this] {
        std::vector<int> out;
        for (const auto& w : sent(G::StartSwitchLED, P::OpExecute))
            out.push_back(w.at(0));
        return out;
    };
    BOOL pressed = TRUE;
    ASSERT_EQ(driver->GetStartKeyStatus(&pressed), S_OK);
    EXPECT_FALSE(pressed);
    ASSERT_EQ(driver->GetStartKeyStatus(&pressed), S_OK);
    EXPECT_EQ(lamp(), std::vector<int>{1}); // lit once
    EXPECT_TRUE(driver->startSwitchLampLit());
    model->pressSipperKey(1);
    ASSERT_EQ(driver->GetStartKeyStatus(&pressed), S_OK);
    EXPECT_TRUE(pressed);
    EXPECT_EQ(lamp(), (std::vector<int>{1, 0})); // out at the press
    ASSERT_EQ(driver->GetStartKeyStatus(&pressed), S_OK);
    EXPECT_EQ(lamp(), (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(driver->GetStartKeyStatus(nullptr), E_INVALIDARG);
    EXPECT_EQ(driver->Disconnect(), S_OK);
    EXPECT_FALSE(driver->startSwitchLampLit());
}

} // namespace SipperTesting
