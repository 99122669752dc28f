// The serial generation's sipper (accessory 3) and syringe sipper (accessory 7): their parameters,
// the pump and syringe strokes, the start key and LED, and the sip-and-rinse sequence that a
// measurement module steps (rinses, sip, rinse, with the auto sampler's signals). A key wait or a
// dwell ends at the link's time-out or when a stop is asked for.
#pragma once

#include "Spectro/Instruments/UVComSrc/SerialCore/SerialLinkAccess.h"

#include <atomic>

namespace UVCom {

// Sipper: pump speed index ("Fast", "Medium", "Slow"), sip, rinse and dwell times in seconds,
// rinses per sequence, sample returned after the reading.
struct SerialSipperParameters {
    int speed = 0;
    int sipTime = 4;
    int rinseTime = 4;
    int dwell = 2;
    int rinseCount = 0;
    int sampleReturn = 0;
};

// Syringe sipper: speed index (1.2 .. 0.1 ml/s), volumes in hundredths of a millilitre, dwell in
// seconds.
struct SerialSyringeParameters {
    int speed = 0;
    int sipVolume = 200;
    int rinseVolume = 200;
    int dwell = 2;
    int rinseCount = 0;
    int sampleReturn = 0;
};

class CSerialSipper {
public:
    // What AdvanceSipperSequence and GetSipperSequenceStatus report to the modules.
    static constexpr long StepRinsing = 2, StepRinsesDone = 10, StepSipped = 1, StepRinsed = 4;

    // accessory: the driver's accessory code (which of the two is fitted, if any).
    CSerialSipper(SerialLinkAccess& link, const int& accessory) : m_link(link), m_accessory(accessory) {}

    const SerialSipperParameters& sipper() const { return m_sipper; }
    const SerialSyringeParameters& syringe() const { return m_syringe; }
    SerialSipperParameters& sipper() { return m_sipper; }
    SerialSyringeParameters& syringe() { return m_syringe; }
    bool attached() const;
    int sequenceState() const { return m_sequenceState; }
    int rinsesDone() const { return m_rinsesDone; }
    // The sequence from its start: no rinse done, rinsing next.
    void restart();

    // A stop ends a key wait or a dwell of the call in progress (E_ABORT); the next operation
    // clears it.
    void requestStop() { m_stop = true; }

    // The sipper's pump for seconds (negative: back), speed 0..2. Needs the link idle.
    HRESULT pump(int speed, int seconds);
    // The syringe's LED.
    HRESULT led(bool on);
    // The auto sampler's signal 0..2.
    HRESULT autoSampleSignal(int signal);
    // One syringe stroke (mode 0 initialise, 1 sip, 2 purge, 3 return, 4 reset), checked against
    // the syringe's initialised state before and after; amount in hundredths of a millilitre.
    HRESULT syringeStroke(int speed, int mode, int amount);
    HRESULT syringeInitialized(BOOL* initialized);
    // DrivePump: the sipper for up to 64 s, or the syringe up to 10 ml with its LED off meanwhile.
    HRESULT drive(long speed, long direction, double amount);
    // 1 sip, 2 sip and rinse, 3 rinse (with the auto sampler's signals when autoSampler), 4 restart.
    HRESULT operation(long operation, bool autoSampler);
    // The next step of the sequence: the rinses, then a sip, then a rinse and restart.
    HRESULT advance(long* state, long parameter);
    // The step the sequence is at and the rinses left.
    void status(long* state, long* remaining) const;
    HRESULT startKey(BOOL* pressed);
    // StopPump's own part: the syringe initialised again with its LED off meanwhile.
    HRESULT stopSyringe();

private:
    int rinseCount() const;   // of the fitted sipper
    HRESULT waitKeyRelease(); // 0x8004041D after the link's time-out, E_ABORT on a stop
    HRESULT dwell(DWORD ms);  // E_ABORT on a stop
    HRESULT sip(bool autoSampler);
    HRESULT rinse(bool autoSampler);

    SerialLinkAccess& m_link;
    const int& m_accessory;
    SerialSipperParameters m_sipper;
    SerialSyringeParameters m_syringe;
    int m_rinsesDone = 0;
    int m_sequenceState = 0; // 0 rinsing, 1 rinses done, 2 sample in
    std::atomic<bool> m_stop{false};
};

} // namespace UVCom
