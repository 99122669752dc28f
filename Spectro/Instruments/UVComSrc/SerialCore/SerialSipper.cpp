/*
 * Turns sip, rinse and pump requests into commands for the sipper or the syringe sipper, chosen at
 * each call by the driver's accessory code. advance steps the measurement sequence and passes each
 * step to operation, which checks that the link is idle and runs sip, rinse or both; these send
 * the strokes and auto sampler signals and wait in dwell or waitKeyRelease. The rinse count and
 * sequence state carry over from call to call and move on only after a step has succeeded. Both
 * waits watch one stop flag, which operation clears before it starts.
 */
#include "Spectro/Instruments/UVComSrc/SerialCore/SerialSipper.h"

#include "Platform/Profile/Profile.h"
#include "Platform/Timer/TickClock.h"
#include "Spectro/Instruments/UVComSrc/SerialCore/UVControl.h"

#include <algorithm>
#include <cmath>

namespace UVCom {

namespace {

// The start key is read this often while a sip or rinse waits for its release; the wait ends after
// the link's time-out ("Timeout" of cmdlink32.ini, 60 s when missing).
constexpr DWORD KeyPollMs = 50;
constexpr int DefaultLinkTimeoutMs = 60000;

} // namespace

bool CSerialSipper::attached() const
{
    return isSipper(m_accessory);
}

// Resets the bookkeeping alone; no command is sent and the parameters stay.
void CSerialSipper::restart()
{
    m_rinsesDone = 0;
    m_sequenceState = 0;
}

// With neither sipper fitted this gives the plain sipper's count.
int CSerialSipper::rinseCount() const
{
    return m_accessory == SyringeSipper ? m_syringe.rinseCount : m_sipper.rinseCount;
}

// The arguments are checked before the link, so a bad value is reported even when the link is
// busy. Negative seconds run the pump backwards.
HRESULT CSerialSipper::pump(int speed, int seconds)
{
    if (speed < 0 || speed > 2 || seconds < -64 || seconds > 64)
        return E_INVALIDARG;
    if (HRESULT hr = m_link.needIdle(); FAILED(hr))
        return hr;
    return ControlUVSipper(m_link.handle(), BYTE(speed), seconds) ? S_OK : m_link.fail();
}

HRESULT CSerialSipper::led(bool on)
{
    if (HRESULT hr = m_link.needIdle(); FAILED(hr))
        return hr;
    return ControlUVSipper2LED(m_link.handle(), on ? TRUE : FALSE) ? S_OK : m_link.fail();
}

// Within a sequence the signals come in the order 1 before the sip, 0 once the sample is in or has
// been returned or purged, and 2 after the rinse.
HRESULT CSerialSipper::autoSampleSignal(int signal)
{
    if (HRESULT hr = m_link.needIdle(); FAILED(hr))
        return hr;
    return ControlUVAutoSampleChanger(m_link.handle(), BYTE(signal)) ? S_OK : m_link.fail();
}

HRESULT CSerialSipper::syringeStroke(int speed, int mode, int amount)
{
    if (speed < 0 || speed > 4 || mode < 0 || mode > 4 || amount < 0 || amount > 1000)
        return E_INVALIDARG;
    if (HRESULT hr = m_link.needIdle(); FAILED(hr))
        return hr;
    int level = 0;
    if (HRESULT hr = m_link.commandLevel(&level); FAILED(hr))
        return hr;
    if (level < CommandLevelAllAccessories)
        return INSTR_E_TYPE; // the basic command set has no syringe sipper
    int initialized = 0;
    if (!IsUVSipper2Initialized(m_link.handle(), &initialized))
        return m_link.fail();
    // A syringe that is not initialised takes nothing but initialise (0) and reset (4).
    if (!initialized && mode != 0 && mode != 4)
        return E_INVALIDARG;
    // The state is asked again after the stroke, because the command's own success does not show
    // where the syringe ended up. If the stroke fails, the second question is not sent.
    if (!ControlUVSipper2(m_link.handle(), BYTE(speed), BYTE(mode), WORD(amount)) ||
        !IsUVSipper2Initialized(m_link.handle(), &initialized))
        return m_link.fail();
    // A reset must leave the syringe uninitialised, every other mode initialised; the opposite
    // state is an error even though the commands went through.
    if (mode == 4)
        return initialized ? INSTR_E_HARDWARE : S_OK;
    return initialized ? S_OK : E_INVALIDARG;
}

HRESULT CSerialSipper::syringeInitialized(BOOL* initialized)
{
    if (!initialized)
        return E_POINTER;
    if (HRESULT hr = m_link.needIdle(); FAILED(hr))
        return hr;
    int answer = 0;
    if (!IsUVSipper2Initialized(m_link.handle(), &answer))
        return m_link.fail();
    *initialized = answer ? TRUE : FALSE;
    return S_OK;
}

HRESULT CSerialSipper::dwell(DWORD ms)
{
    // WaitMilliseconds in slices, so that a stop ends it.
    const DWORD start = Platform::Timer::GetTickCount();
    for (;;) {
        // Looked at before the time, so a pending stop gives E_ABORT even for a dwell of 0 ms.
        if (m_stop.load())
            return E_ABORT;
        const DWORD passed = DWORD(Platform::Timer::GetTickCount() - start);
        if (passed >= ms)
            return S_OK;
        // The last slice is cut to what is left: 1980 ms into a 2000 ms dwell it waits 20 ms, not
        // 50.
        WaitMilliseconds(std::min<DWORD>(KeyPollMs, ms - passed));
    }
}

HRESULT CSerialSipper::waitKeyRelease()
{
    const int configured = Platform::Profile::getInt(QStringLiteral("Parameters"), QStringLiteral("Timeout"),
                                                     DefaultLinkTimeoutMs, QStringLiteral("cmdlink32.ini"));
    // A negative setting becomes 0, which still reads the key once; converted directly to DWORD it
    // would be a wait of weeks.
    const DWORD limit = DWORD(std::max(configured, 0));
    const DWORD start = Platform::Timer::GetTickCount();
    for (;;) {
        BYTE key = 0;
        if (!GetUVSipperKeyStatus(m_link.handle(), &key))
            return m_link.fail();
        // A released key wins over a stop or an expired limit seen in the same round.
        if (key == 0)
            return S_OK;
        if (m_stop.load())
            return E_ABORT;
        if (DWORD(Platform::Timer::GetTickCount() - start) >= limit)
            return INSTR_E_TIMEOUT; // the key was never released; the link itself is fine
        WaitMilliseconds(KeyPollMs);
    }
}

HRESULT CSerialSipper::sip(bool autoSampler)
{
    if (autoSampler)
        if (HRESULT hr = autoSampleSignal(1); FAILED(hr))
            return hr;
    // The syringe's sip ends after its dwell; signal 0 and the key wait come later, in rinse.
    if (m_accessory == SyringeSipper) {
        if (HRESULT hr = syringeStroke(m_syringe.speed, 1, m_syringe.sipVolume); FAILED(hr))
            return hr;
        return dwell(DWORD(std::max(m_syringe.dwell, 0)) * 1000);
    }
    if (!ControlUVSipper(m_link.handle(), BYTE(m_sipper.speed), m_sipper.sipTime))
        return m_link.fail();
    // The dwell is counted from here, so time spent waiting for the key is part of it: with a
    // dwell of 2 s and the key released after 1.5 s, 500 ms remain.
    const DWORD pumped = Platform::Timer::GetTickCount();
    const DWORD dwellMs = DWORD(std::max(m_sipper.dwell, 0)) * 1000;
    // A sample to be returned must go back before the auto sampler moves on, so signal 0 is left
    // to rinse.
    if (m_sipper.sampleReturn)
        return dwell(dwellMs);
    if (autoSampler) {
        if (HRESULT hr = autoSampleSignal(0); FAILED(hr))
            return hr;
        if (HRESULT hr = waitKeyRelease(); FAILED(hr))
            return hr;
    }
    const DWORD passed = DWORD(Platform::Timer::GetTickCount() - pumped);
    return passed < dwellMs ? dwell(dwellMs - passed) : S_OK;
}

HRESULT CSerialSipper::rinse(bool autoSampler)
{
    HRESULT hr = S_OK;
    if (m_accessory == SyringeSipper) {
        // Uses the sip volume, since this stroke returns or purges what sip drew in.
        hr = syringeStroke(m_syringe.speed, m_syringe.sampleReturn ? 3 : 2, m_syringe.sipVolume);
        if (SUCCEEDED(hr) && autoSampler) {
            hr = autoSampleSignal(0);
            if (SUCCEEDED(hr))
                hr = waitKeyRelease();
        }
        // The rinse proper draws in the rinse volume and purges it again. A returned sample is not
        // followed by one.
        if (SUCCEEDED(hr) && !m_syringe.sampleReturn) {
            hr = syringeStroke(m_syringe.speed, 1, m_syringe.rinseVolume);
            if (SUCCEEDED(hr))
                hr = syringeStroke(m_syringe.speed, 2, m_syringe.rinseVolume);
        }
    } else if (m_sipper.sampleReturn) {
        // The sign reverses the pump: a rinse time of 4 runs it back for 4 s.
        if (!ControlUVSipper(m_link.handle(), BYTE(m_sipper.speed), -m_sipper.rinseTime))
            return m_link.fail();
        if (autoSampler) {
            hr = autoSampleSignal(0);
            if (SUCCEEDED(hr))
                hr = waitKeyRelease();
        }
    } else if (!ControlUVSipper(m_link.handle(), BYTE(m_sipper.speed), m_sipper.rinseTime)) {
        return m_link.fail();
    }
    // Sent last and only on success, so the auto sampler gets no end signal for a rinse that
    // failed.
    if (SUCCEEDED(hr) && autoSampler)
        hr = autoSampleSignal(2);
    return hr;
}

HRESULT CSerialSipper::operation(long operation, bool autoSampler)
{
    const bool syringe = m_accessory == SyringeSipper;
    // Comes before the idle check, so a plain sipper's sequence can be restarted without a usable
    // link; the syringe still needs one for its LED.
    if (operation == 4) {
        restart();
        return syringe ? led(true) : S_OK;
    }
    if (HRESULT hr = m_link.needIdle(); FAILED(hr))
        return hr;
    // A stop asked for before this point is dropped and does not end the new operation.
    m_stop = false;
    if (syringe)
        if (HRESULT hr = led(false); FAILED(hr))
            return hr;
    HRESULT hr = S_OK;
    // Code 1 skips the rinse and code 3 the sip; other codes reaching this point do both.
    if (operation != 3)
        hr = sip(autoSampler);
    if (SUCCEEDED(hr) && operation != 1)
        hr = rinse(autoSampler);
    // The syringe's LED is lit again after the operation (a single sip for an auto sampler leaves
    // it dark), also after a failure that left the link up.
    if (syringe && m_link.idle() && !(operation == 1 && autoSampler)) {
        const HRESULT lit = led(true);
        // An earlier failure is kept; the LED's result counts only when the operation itself went
        // well.
        if (SUCCEEDED(hr))
            hr = lit;
    }
    return hr;
}

HRESULT CSerialSipper::drive(long speed, long direction, double amount)
{
    if (m_accessory == SyringeSipper) {
        // 2.5 ml becomes 250, and fractions of a hundredth are cut off. The range test below is
        // written as a negation so that NaN is refused too.
        const double volume = std::trunc(amount * 100.0); // hundredths of a millilitre
        if (speed < 0 || speed > 4 || direction < 0 || direction > 4 || !(volume >= 0 && volume <= 1000))
            return E_INVALIDARG;
        HRESULT hr = led(false);
        if (SUCCEEDED(hr))
            hr = syringeStroke(int(speed), int(direction), int(volume));
        if (SUCCEEDED(hr))
            hr = led(true);
        return hr;
    }
    if (m_accessory == Sipper) {
        // Whole seconds only: 3.9 runs the pump for 3 s. Direction 1 becomes a negative time for
        // pump.
        const double seconds = std::trunc(amount);
        if (speed < 0 || speed > 2 || direction < 0 || direction > 1 || !(seconds >= 0 && seconds <= 64))
            return E_INVALIDARG;
        return pump(int(speed), direction == 1 ? -int(seconds) : int(seconds));
    }
    return INSTR_E_NO_ACCESSORY;
}

// With two rinses, successive calls report StepRinsing, StepRinsesDone, StepSipped and StepRinsed,
// then the cycle begins again. With no rinses the first call sips. A step that fails in its
// operation leaves the counters alone, so the next call repeats it.
HRESULT CSerialSipper::advance(long* state, long parameter)
{
    const bool autoSampler = parameter != 0;
    const int rinses = rinseCount();
    if (m_sequenceState == 0 && m_rinsesDone < rinses) {
        if (HRESULT hr = operation(2, autoSampler); FAILED(hr))
            return hr;
        if (++m_rinsesDone < rinses) {
            *state = StepRinsing;
        } else {
            *state = StepRinsesDone;
            m_sequenceState = 1;
        }
        return S_OK;
    }
    if (m_sequenceState == 2) {
        if (HRESULT hr = operation(3, autoSampler); FAILED(hr))
            return hr;
        *state = StepRinsed;
        // Sets the counters back for the next sample and lights the syringe's LED; state already
        // holds StepRinsed if that fails.
        return operation(4, autoSampler);
    }
    if (HRESULT hr = operation(1, autoSampler); FAILED(hr))
        return hr;
    m_sequenceState = 2;
    *state = StepSipped;
    return S_OK;
}

// Names the step that comes next, where advance reports the one just done, and changes nothing.
// With three rinses set and one done it gives StepRinsing and 2 remaining. Both pointers must be
// valid.
void CSerialSipper::status(long* state, long* remaining) const
{
    *remaining = 0;
    const int rinses = rinseCount();
    switch (m_sequenceState) {
    case 0:
        // The rinse count may be zero or may have been lowered since the last step; the sip is
        // then next although the state is still 0.
        if (m_rinsesDone < rinses) {
            *remaining = rinses - m_rinsesDone;
            *state = StepRinsing;
        } else {
            *state = StepSipped;
        }
        break;
    case 1:
        *state = StepSipped;
        break;
    default:
        *state = StepRinsed;
    }
}

// Reads the key once without waiting; a nonzero key status counts as pressed.
HRESULT CSerialSipper::startKey(BOOL* pressed)
{
    if (HRESULT hr = m_link.needIdle(); FAILED(hr))
        return hr;
    BYTE key = 0;
    if (!GetUVSipperKeyStatus(m_link.handle(), &key))
        return m_link.fail();
    *pressed = key ? TRUE : FALSE;
    return S_OK;
}

HRESULT CSerialSipper::stopSyringe()
{
    if (m_accessory != SyringeSipper)
        return S_OK;
    HRESULT hr = led(false);
    // Mode 0 is accepted whether or not the syringe is initialised, so this also works after a
    // reset.
    if (SUCCEEDED(hr))
        hr = syringeStroke(0, 0, 0);
    if (SUCCEEDED(hr))
        hr = led(true);
    return hr;
}

} // namespace UVCom
