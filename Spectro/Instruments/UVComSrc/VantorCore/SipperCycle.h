// The newer generation's sipper pump and syringe sipper: their parameters, the pump and syringe
// operations, and the sip-and-rinse cycle that a measurement module steps (rinses, sip, purge,
// with the auto sample changer's signals and the sipper key). A key wait or a dwell ends at the
// link's time-out or when a stop is asked for.
#pragma once

#include "Platform/Timer/TickClock.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorDevice.h"

#include <atomic>
#include <chrono>

namespace UVCom {

// Sipper parameters, in seconds.
struct SipperParameters {
    int speed = 0;
    int sipTime = 4;
    int purgeTime = 4;
    int dwellTime = 2;
    int rinseCount = 0;
    int sampleRecovery = 0;
};

// Syringe sipper parameters, volumes in hundredths of a millilitre.
struct SyringeParameters {
    int speed = 0;
    int sipVolume = 200;
    int purgeVolume = 200;
    int dwellTime = 2;
    int rinseCount = 0;
    int sampleRecovery = 0;
};

class CSipperCycle {
public:
    // What AdvanceSipperSequence and GetSipperSequenceStatus report to the modules.
    static constexpr long StepRinsing = 2, StepRinsesDone = 10, StepSipped = 1, StepPurged = 4;

    // attachment: the driver's accessory code (which of the two the cycle drives); sequenceState:
    // 0 rinsing, 1 sip next, 2 purge next, shared with the X-Y stage's sequence run.
    CSipperCycle(CVantorDevice& device, const int& attachment, int& sequenceState)
        : m_device(device), m_attachment(attachment), m_sequenceState(sequenceState)
    {
    }

    const SipperParameters& sipper() const { return m_sipper; }
    const SyringeParameters& syringe() const { return m_syringe; }
    SipperParameters& sipper() { return m_sipper; }
    SyringeParameters& syringe() { return m_syringe; }
    void setParameters(const SipperParameters& sipper, const SyringeParameters& syringe)
    {
        m_sipper = sipper;
        m_syringe = syringe;
    }
    bool attached() const;
    // Rinses done in the current cycle.
    int rinses() const { return m_rinses; }
    // The cycle from its start: no rinse done, rinsing next.
    void restart();

    // A stop ends a key wait or a dwell of the call in progress (E_ABORT); the next call clears it.
    void requestStop() { m_stop = true; }
    void clearStop() { m_stop = false; }

    // The clock the key waits and dwells read (the steady clock unless set; tests pass one that
    // records its readings). The caller keeps it alive while the cycle uses it.
    void setClock(const Platform::Timer::Clock& clock) { m_clock = &clock; }

    // The pump for seconds (negative: the other way), speed 0..2 (fast, medium, slow).
    HRESULT pump(int speed, int seconds);
    // Syringe: 0 initialise, 1 draw, 2 to the drain, 3 back to the sample; speed 0..4.
    HRESULT driveSyringe(int speed, int operation, int amount);
    // DrivePump: the sipper for up to 64 s, or the syringe up to 10 ml with its key lamp off meanwhile.
    HRESULT drive(long speed, long direction, double amount);
    // 1 sip, 2 sip and purge, 3 purge (each with the sample changer's signals), 4 restart.
    HRESULT operation(long operation, BOOL keepLampOff);
    // The next step of the cycle: the rinses, then a sip, then a purge and restart.
    HRESULT advance(long* state, long parameter);
    // The step the cycle is at and the rinses left.
    void status(long* state, long* remaining) const;
    // StopPump's own part: the syringe back to its rest.
    HRESULT stopSyringe();

private:
    HRESULT runOperation(long operation, BOOL keepLampOff); // without clearing a stop
    HRESULT sipStep(bool withSignals);
    HRESULT purgeStep(bool withSignals);
    HRESULT waitKeyReleased();
    // Sleeps until ms have passed since start (a reading of now()); false when a stop was asked for.
    bool waitUntil(ULONGLONG start, int ms);
    ULONGLONG now() const { return m_clock->milliseconds(); }
    int rinseCount() const;

    CVantorDevice& m_device;
    const int& m_attachment;
    int& m_sequenceState;
    SipperParameters m_sipper;
    SyringeParameters m_syringe;
    int m_rinses = 0;
    std::atomic<bool> m_stop{false};
    const Platform::Timer::Clock* m_clock = &s_steadyClock;
    static const Platform::Timer::SteadyClock s_steadyClock;
};

} // namespace UVCom
