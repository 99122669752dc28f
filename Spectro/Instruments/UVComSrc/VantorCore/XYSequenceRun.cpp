/*
 * Carries out a stored stage sequence from two polled calls. Advance starts the run, and
 * GetStartKeyStatus moves it along by one piece of work a poll, with m_running and m_reached
 * choosing between the idle, moving and arrived branches. The lamp flag and the sequence state are
 * references to the caller's variables, so both sides see each other's changes. The main window
 * stays disabled from the start of a move until arrival or cancelling.
 */
#include "Spectro/Instruments/UVComSrc/VantorCore/XYSequenceRun.h"

namespace UVCom {

namespace {
constexpr WORD StillMoving = 0xFFF3;
}

HRESULT CXYSequenceRun::setLamp(bool on)
{
    const HRESULT hr = toHResult(m_device.SetStartSwitchLED(on ? TRUE : FALSE));
    // The flag follows the lamp only on success, so idleKey tries again at a later poll.
    if (hr == S_OK)
        m_lampLit = on;
    return hr;
}

HRESULT CXYSequenceRun::Advance(long* state)
{
    if (!state)
        return E_INVALIDARG;
    if (m_sequenceState == 0 && !m_running && m_device.StartXYStageSequence(0, 0).ok()) {
        m_running = true;
        m_reached = m_keyReleased = false;
        CVantorDevice::EnableMainWindow(false);
        m_device.ShowStageStatus(IStageStatusWindow::Moving);
    }
    // State 0 reports 2 and becomes 1, state 1 reports 1 and becomes 2, state 2 reports 4 and
    // returns to 0.
    static constexpr long Reports[3] = {2, 1, 4};
    const int current = m_sequenceState >= 0 && m_sequenceState <= 2 ? m_sequenceState : 0;
    *state = Reports[current];
    m_sequenceState = (current + 1) % 3;
    return S_OK;
}

HRESULT CXYSequenceRun::GetStartKeyStatus(BOOL* pressed)
{
    if (!pressed)
        return E_INVALIDARG;
    *pressed = 0;
    if (!m_running)
        return idleKey(pressed);
    return m_reached ? atPosition(pressed) : whileMoving(pressed);
}

HRESULT CXYSequenceRun::idleKey(BOOL* pressed)
{
    BOOL flag = FALSE;
    if (const HRESULT hr = toHResult(m_device.GetXYStageSequenceFlag(), &flag); hr != S_OK)
        return hr;
    if (!flag)
        return m_lampLit ? setLamp(false) : S_OK;
    if (!m_lampLit)
        if (const HRESULT hr = setLamp(true); hr != S_OK)
            return hr;
    int key = 0;
    if (const HRESULT hr = toHResult(m_device.GetSipperKey(), &key); hr != S_OK)
        return hr;
    *pressed = key != 0 ? 1 : 0;
    return S_OK;
}

HRESULT CXYSequenceRun::whileMoving(BOOL* pressed)
{
    int key = 0;
    if (const HRESULT hr = toHResult(m_device.GetSipperKey(), &key); hr != S_OK)
        return hr;
    const auto cancelSent = m_device.CancelSequenceIfRequested();
    const bool cancelled = cancelSent.ok() && *cancelSent;
    // The press that started the run may still be down, so a key aborts only after some poll has
    // seen it released.
    if ((key != 0 && m_keyReleased) || cancelled) {
        m_device.CloseStageStatus();
        CVantorDevice::EnableMainWindow(true);
        setLamp(false);
        m_device.CancelXYStageSequence();
        setLamp(true);
        m_running = m_reached = false;
        m_sequenceState = 0;
        return S_OK;
    }
    if (key == 0)
        m_keyReleased = true;
    WORD progress = 0;
    if (const HRESULT hr = toHResult(m_device.CheckXYStageSequence(), &progress); hr != S_OK)
        return hr;
    if (progress == StillMoving)
        return S_OK;
    if (progress != 0)
        return E_UNEXPECTED;
    setLamp(false);
    m_reached = true;
    m_device.CloseStageStatus();
    CVantorDevice::EnableMainWindow(true);
    *pressed = 1;
    return S_OK;
}

HRESULT CXYSequenceRun::atPosition(BOOL* pressed)
{
    // In state 0 the position is reported again without moving; the next move goes out in state 1
    // or 2.
    if (m_sequenceState == 0) {
        *pressed = 1;
        return S_OK;
    }
    Uv3XYStageSequenceStatus status{};
    if (const HRESULT hr = toHResult(m_device.GetXYStageSequenceStatus(), &status); hr != S_OK)
        return hr;
    const int current = static_cast<short>(status.word[0]);
    HRESULT hr = S_OK;
    // The index is zero-based: of 3 commands, index 1 gives 2 < 3 and moves on, index 2 gives 3
    // and ends the run.
    if (current + 1 < int(status.word[2])) {
        setLamp(true);
        hr = toHResult(m_device.StartXYStageSequence(1, 1));
        if (hr == S_OK) {
            CVantorDevice::EnableMainWindow(false);
            m_device.ShowStageStatus(IStageStatusWindow::Moving);
        }
    }
    if (current + 1 >= int(status.word[2]) || hr != S_OK) {
        // The last position was measured, or the next move was refused: the run ends.
        m_running = false;
        m_sequenceState = 0;
    }
    m_reached = false;
    return hr;
}

} // namespace UVCom
