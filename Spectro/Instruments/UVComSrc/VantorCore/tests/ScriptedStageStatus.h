// A stage status window that plays a user: it records how the link opened and closed it, and
// presses Cancel when it has been asked a given number of times.
#pragma once

#include "Spectro/Instruments/UVComSrc/VantorCore/StageStatus.h"

#include <functional>
#include <vector>

class ScriptedStageStatus : public IStageStatusWindow {
public:
    // Cancel is pressed at the n-th question of each opening (0: never).
    int cancelAtQuestion = 0;
    // Run at every question, while the link waits.
    std::function<void()> onQuestion;

    std::vector<int> openedModes;
    int closes = 0;
    int clears = 0;
    mutable int questions = 0;
    bool shown = false;

    void open(int mode) override
    {
        openedModes.push_back(mode);
        shown = true;
        m_asked = 0;
        m_fired = false;
        m_pressed = false;
    }
    bool cancelRequested() const override
    {
        ++questions;
        if (cancelAtQuestion > 0 && !m_fired && ++m_asked >= cancelAtQuestion)
            m_pressed = m_fired = true;
        if (onQuestion)
            onQuestion();
        return m_pressed;
    }
    void clearCancelRequest() override
    {
        ++clears;
        m_pressed = false;
    }
    void close() override
    {
        ++closes;
        shown = false;
    }
    // Cancel pressed now, as a user would while the window is up.
    void press() { m_pressed = true; }

private:
    mutable int m_asked = 0;
    mutable bool m_fired = false;
    mutable bool m_pressed = false;
};
