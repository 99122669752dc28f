// A transferred X-Y stage sequence run by the start switch: what the sipper interface's
// AdvanceSipperSequence and GetStartKeyStatus do when the attachment is the X-Y stage.
//
// Idle: the lamp of the start switch is lit while the stage holds a sequence (its sequence flag),
// and a key press is reported. AdvanceSipperSequence then starts the sequence at its first command:
// the main window is disabled and the status window shows the move. GetStartKeyStatus reports 0
// while the stage moves and 1 once the position is reached (lamp off, status window closed, main
// window enabled); the next call moves on to the next command, or ends the run after the last.
// A key pressed again during a move, or Cancel in the status window, aborts the run.
#pragma once

#include "Spectro/Instruments/UVComSrc/VantorCore/VantorDevice.h"

namespace UVCom {

class CXYSequenceRun {
public:
    // The driver's start switch lamp flag and its sequence state (0, 1, 2), which the sipper
    // cycle shares.
    CXYSequenceRun(CVantorDevice& device, bool& lampLit, int& sequenceState)
        : m_device(device), m_lampLit(lampLit), m_sequenceState(sequenceState)
    {
    }

    // The sequence state reports 2, 1, 4 in turn; in state 0 an idle run starts. Always S_OK.
    HRESULT Advance(long* state);
    HRESULT GetStartKeyStatus(BOOL* pressed);

    bool running() const { return m_running; }
    bool positionReached() const { return m_reached; }
    bool keyReleased() const { return m_keyReleased; }
    // The stage panel's origin search ends any run and puts the lamp out.
    void reset() { m_running = m_reached = m_keyReleased = false; }
    HRESULT setLamp(bool on);

private:
    HRESULT idleKey(BOOL* pressed);
    HRESULT whileMoving(BOOL* pressed);
    HRESULT atPosition(BOOL* pressed);

    CVantorDevice& m_device;
    bool& m_lampLit;
    int& m_sequenceState;
    bool m_running = false;
    bool m_reached = false;
    bool m_keyReleased = false;
};

} // namespace UVCom
