/*
 * Runs the sip-and-rinse cycle of the sipper and the syringe sipper, turning speed indexes, times
 * and volumes into device commands. Single moves go straight to the pump or syringe, while the
 * sequence is built from a sip step and a purge step that also signal the sample changer, wait for
 * the key and let the sample dwell. The rinse counter and the sequence state carry the position
 * from one advance call to the next, until a restart sets both to zero. A stop request ends the
 * waits, not a device command under way, and each public entry that begins new work clears an old
 * request first.
 */
#include "Spectro/Instruments/UVComSrc/VantorCore/SipperCycle.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace UVCom {

namespace {

constexpr int PumpSpeedCodes[3] = {10, 5, 2};               // Fast, Medium, Slow
constexpr int SyringeSpeedCodes[5] = {120, 60, 30, 20, 10}; // hundredths of a ml per second
// Checked in drive() alone; pump() passes on whatever time it is given.
constexpr int MaxPumpSeconds = 64;
constexpr int MaxSyringeAmount = 1000; // hundredths of a millilitre
// The key is read this often while the cycle waits for its release.
constexpr auto KeyPollInterval = std::chrono::milliseconds(50);
// Bounds how long a stop request can go unnoticed during a timed wait.
constexpr ULONGLONG WaitSliceMs = 20;

} // namespace

const Platform::Timer::SteadyClock CSipperCycle::s_steadyClock;

bool CSipperCycle::attached() const
{
    return m_attachment == AttachSipper || m_attachment == AttachSyringeSipper;
}

void CSipperCycle::restart()
{
    m_rinses = 0;
    m_sequenceState = 0;
}

// Any attachment other than the plain sipper gets the syringe's count, so the answer has a meaning
// only while one of the two is attached.
int CSipperCycle::rinseCount() const
{
    return m_attachment == AttachSipper ? m_sipper.rinseCount : m_syringe.rinseCount;
}

// ---- Operations -------------------------------------------------------------------------------

HRESULT CSipperCycle::pump(int speed, int seconds)
{
    // The sign of the seconds is the direction, and the time goes out times ten. Speed 1 with -5
    // seconds becomes ControlSipper(5, 50, 1), five seconds in reverse at medium speed.
    if (speed < 0 || speed > 2)
        return E_INVALIDARG;
    return toHResult(
        m_device.ControlSipper(PumpSpeedCodes[speed], std::abs(seconds) * 10, seconds < 0 ? 1 : 0));
}

HRESULT CSipperCycle::driveSyringe(int speed, int operation, int amount)
{
    // The speed is checked even for operation 0, which does not use it. For the moves, a positive
    // amount draws and a negative one pushes out, and the last argument picks the drain: speed 0,
    // operation 2, amount 500 sends (120, -500, 1), that is 5 ml to the drain at 1.2 ml per
    // second.
    if (speed < 0 || speed > 4)
        return E_INVALIDARG;
    const int code = SyringeSpeedCodes[speed];
    switch (operation) {
    case 0:
        return toHResult(m_device.InitializeSyringeSipper());
    case 1:
        return toHResult(m_device.ControlSyringeSipper(code, amount, 0)); // draw
    case 2:
        return toHResult(m_device.ControlSyringeSipper(code, -amount, 1)); // to the drain
    case 3:
        return toHResult(m_device.ControlSyringeSipper(code, -amount, 0)); // back to the sample
    default:
        return E_INVALIDARG;
    }
}

HRESULT CSipperCycle::drive(long speed, long direction, double amount)
{
    clearStop();
    if (m_attachment == AttachSipper) {
        // The amount's test is written as a negated range so that a NaN, which fails every
        // comparison, is refused too.
        if (speed < 0 || speed > 2 || direction < 0 || direction > 1 ||
            !(amount >= 0 && amount <= MaxPumpSeconds))
            return E_INVALIDARG;
        // Fractions of a second are dropped: 3.9 runs for 3 seconds.
        const int seconds = int(amount);
        return pump(int(speed), direction == 1 ? -seconds : seconds);
    }
    if (m_attachment == AttachSyringeSipper) {
        if (speed < 0 || speed > 4 || direction < 0 || direction > 3 || !(amount >= 0 && amount <= 10.0))
            return E_INVALIDARG;
        // Millilitres become hundredths with the rest cut off, so 2.5 gives 250; the upper limit
        // of 10.0 gives 1000.
        const int hundredths = std::min(int(amount * 100.0), MaxSyringeAmount);
        // The key lamp is dark while the syringe moves. An error in the move returns before the
        // lamp is lit again, so it stays dark.
        if (HRESULT hr = toHResult(m_device.SetSipperLED(FALSE)); FAILED(hr))
            return hr;
        const HRESULT hr = driveSyringe(int(speed), int(direction), hundredths);
        if (FAILED(hr))
            return hr;
        return toHResult(m_device.SetSipperLED(TRUE));
    }
    return INSTR_E_NO_ACCESSORY;
}

// Stops by initializing the syringe (operation 0). The plain sipper gets no command here; for it,
// a stop only ends the cycle's waits.
HRESULT CSipperCycle::stopSyringe()
{
    if (m_attachment != AttachSyringeSipper)
        return S_OK;
    if (HRESULT hr = toHResult(m_device.SetSipperLED(FALSE)); FAILED(hr))
        return hr;
    if (HRESULT hr = driveSyringe(m_syringe.speed, 0, 0); FAILED(hr))
        return hr;
    return toHResult(m_device.SetSipperLED(TRUE));
}

// ---- The cycle's steps ------------------------------------------------------------------------

bool CSipperCycle::waitUntil(ULONGLONG start, int ms)
{
    // One look at the clock per slice: the last look is the first one at or past the end.
    const ULONGLONG end = start + ULONGLONG(std::max(ms, 0));
    // Returns true when the time is up and false on a stop. With 50 ms to go it sleeps 20, 20 and
    // about 10 ms, looking for a stop before each sleep. An end that has already passed returns
    // true without looking at the stop at all.
    for (ULONGLONG at = now(); at < end; at = now()) {
        if (m_stop)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(WaitSliceMs, end - at)));
    }
    return true;
}

HRESULT CSipperCycle::waitKeyReleased()
{
    // Bounded by the link's time-out and ended by a stop: a key that never reads released must
    // not hold the driver.
    const ULONGLONG deadline = now() + ULONGLONG(std::max(m_device.waitTimeoutMs(), 0));
    // The key is read before stop and deadline are looked at, so a released key succeeds even with
    // a stop pending, and a time-out of 0 still allows one read.
    for (;;) {
        int pressed = 0;
        if (HRESULT hr = toHResult(m_device.GetSipperKey(), &pressed); FAILED(hr))
            return hr;
        if (pressed == 0)
            return S_OK;
        if (m_stop)
            return E_ABORT;
        if (now() >= deadline)
            return INSTR_E_TIMEOUT;
        std::this_thread::sleep_for(KeyPollInterval);
    }
}

// Takes the sample in and lets it dwell. Over a sip and its purge, the changer gets signals 0, 1
// and 2 once each in that order; which of the two steps sends signal 1 depends on the attachment
// and on sample recovery.
HRESULT CSipperCycle::sipStep(bool withSignals)
{
    if (withSignals)
        if (HRESULT hr = toHResult(m_device.SetSampleChangerSignal(0)); FAILED(hr))
            return hr;
    if (m_attachment == AttachSyringeSipper) {
        const SyringeParameters& y = m_syringe;
        if (HRESULT hr = driveSyringe(y.speed, 1, y.sipVolume); FAILED(hr))
            return hr;
        return waitUntil(now(), y.dwellTime * 1000) ? S_OK : E_ABORT;
    }
    const SipperParameters& p = m_sipper;
    if (HRESULT hr = pump(p.speed, p.sipTime); FAILED(hr))
        return hr;
    // The dwell counts from the end of pumping, and the wait for the key runs inside it. With a
    // dwell of 5 s and the key released after 2 s, 3 s remain; released after 6 s, none do.
    const ULONGLONG pumped = now();
    // A sample to be recovered still has to go back, so signal 1 and the wait for the key are left
    // to purgeStep, after it has pumped in reverse.
    if (p.sampleRecovery)
        return waitUntil(pumped, p.dwellTime * 1000) ? S_OK : E_ABORT;
    if (withSignals)
        if (HRESULT hr = toHResult(m_device.SetSampleChangerSignal(1)); FAILED(hr))
            return hr;
    if (HRESULT hr = waitKeyReleased(); FAILED(hr))
        return hr;
    return waitUntil(pumped, p.dwellTime * 1000) ? S_OK : E_ABORT;
}

HRESULT CSipperCycle::purgeStep(bool withSignals)
{
    // Tells the changer to go on and then waits for the key's release. Used where sipStep has not
    // already done so: for the syringe, and for the sipper with recovery.
    auto signalAndKey = [this, withSignals]() -> HRESULT {
        if (!withSignals)
            return S_OK;
        if (HRESULT hr = toHResult(m_device.SetSampleChangerSignal(1)); FAILED(hr))
            return hr;
        return waitKeyReleased();
    };
    HRESULT hr = S_OK;
    if (m_attachment == AttachSyringeSipper) {
        const SyringeParameters& y = m_syringe;
        // Empties what sipStep drew, by the same sipVolume: operation 3 returns it to the sample,
        // operation 2 sends it to the drain.
        hr = driveSyringe(y.speed, y.sampleRecovery ? 3 : 2, y.sipVolume);
        if (SUCCEEDED(hr))
            hr = signalAndKey();
        // Without recovery the syringe is flushed once the key is released: it draws the purge
        // volume and sends that to the drain too. A recovered sample skips this.
        if (SUCCEEDED(hr) && !y.sampleRecovery) {
            hr = driveSyringe(y.speed, 1, y.purgeVolume);
            if (SUCCEEDED(hr))
                hr = driveSyringe(y.speed, 2, y.purgeVolume);
        }
    } else if (m_sipper.sampleRecovery) {
        hr = pump(m_sipper.speed, -m_sipper.purgeTime);
        if (SUCCEEDED(hr))
            hr = signalAndKey();
    } else {
        // Pumps on in the sipping direction. Signal 1 and the key were already dealt with in
        // sipStep, so they are not repeated.
        hr = pump(m_sipper.speed, m_sipper.purgeTime);
    }
    // Signal 2 closes the step and is sent only when every move before it succeeded.
    if (SUCCEEDED(hr) && withSignals)
        hr = toHResult(m_device.SetSampleChangerSignal(2));
    return hr;
}

HRESULT CSipperCycle::runOperation(long operation, BOOL keepLampOff)
{
    const bool syringe = m_attachment == AttachSyringeSipper;
    // Handled before the attachment is checked, so the sequence can be set back to its start with
    // no sipper attached as well.
    if (operation == 4) {
        restart();
        return syringe ? toHResult(m_device.SetSipperLED(TRUE)) : S_OK;
    }
    if (operation < 1 || operation > 3)
        return E_INVALIDARG;
    if (!attached())
        return INSTR_E_NO_ACCESSORY;
    // The syringe's key lamp is off while it works, and stays off after a failure.
    if (syringe)
        if (HRESULT hr = toHResult(m_device.SetSipperLED(FALSE)); FAILED(hr))
            return hr;
    HRESULT hr = S_OK;
    if (operation == 1 || operation == 2)
        hr = sipStep(true);
    if (SUCCEEDED(hr) && (operation == 2 || operation == 3))
        hr = purgeStep(true);
    // The lamp comes back on after success, except after a plain sip whose caller asked to keep it
    // off.
    if (SUCCEEDED(hr) && syringe && !(operation == 1 && keepLampOff))
        hr = toHResult(m_device.SetSipperLED(TRUE));
    return hr;
}

HRESULT CSipperCycle::operation(long operation, BOOL keepLampOff)
{
    // A request left from an earlier stop would otherwise end the first wait of this operation
    // with E_ABORT.
    clearStop();
    return runOperation(operation, keepLampOff);
}

// Does one step per call and reports it. With two rinses the calls give StepRinsing,
// StepRinsesDone, StepSipped and StepPurged; with none they give StepSipped and StepPurged. When a
// step fails, state is not written.
HRESULT CSipperCycle::advance(long* state, long parameter)
{
    clearStop();
    const int rinses = rinseCount();
    if (m_sequenceState == 0 && m_rinses < rinses) {
        if (HRESULT hr = runOperation(2, FALSE); FAILED(hr))
            return hr;
        // Counted only after the rinse succeeded, so a failed rinse is done again at the next
        // call.
        ++m_rinses;
        if (m_rinses < rinses) {
            *state = StepRinsing;
        } else {
            *state = StepRinsesDone;
            m_sequenceState = 1;
        }
        return S_OK;
    }
    // State 0 gets here only when no rinse is due, for instance with a rinse count of 0; state 1
    // follows the last rinse.
    if (m_sequenceState == 0 || m_sequenceState == 1) {
        if (HRESULT hr = runOperation(1, parameter ? TRUE : FALSE); FAILED(hr))
            return hr;
        *state = StepSipped;
        m_sequenceState = 2;
        return S_OK;
    }
    if (HRESULT hr = runOperation(3, FALSE); FAILED(hr))
        return hr;
    // Sets counter and state back to zero and lights the syringe's lamp, so the next call begins a
    // new cycle with its rinses.
    if (HRESULT hr = runOperation(4, FALSE); FAILED(hr))
        return hr;
    *state = StepPurged;
    return S_OK;
}

// Tells which step the next advance call will do, without touching the device. With three rinses
// set and one done it gives StepRinsing and 2 remaining. After state 0 remaining is not written,
// so the caller has to preset it.
void CSipperCycle::status(long* state, long* remaining) const
{
    const int rinses = rinseCount();
    switch (m_sequenceState) {
    case 0:
        *remaining = rinses - m_rinses;
        *state = m_rinses < rinses ? StepRinsing : StepSipped;
        break;
    case 1:
        *state = StepSipped;
        break;
    default:
        *state = StepPurged;
        break;
    }
}

} // namespace UVCom
