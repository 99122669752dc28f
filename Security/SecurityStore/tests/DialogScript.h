// Drives modal dialogs from inside their loops: steps that run one after the other, each once its
// condition holds.
#pragma once

#include "Security/SecurityStore/SecurityDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace SecurityTest {

using Security::CLockDialog;

// Runs the steps one after the other from inside whatever modal loop is running; each step waits
// until its condition holds. A step that never comes true fails the test after a while.
class Script : public QObject {
public:
    struct Step {
        std::function<bool()> ready;
        std::function<void()> act;
    };
    explicit Script(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        m_clock.start();
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start();
    }
    bool finished() const { return m_next == m_steps.size(); }
    size_t stepsDone() const { return m_next; }

private:
    void tick()
    {
        if (finished() || m_inStep)
            return;
        if (m_clock.elapsed() > 20000) {
            ADD_FAILURE() << "step " << m_next << " never became ready";
            m_timer.stop();
            // Leave every modal loop so that the test ends.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* lock = qobject_cast<CLockDialog*>(w))
                    lock->done(0);
                else if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
            return;
        }
        if (!m_steps[m_next].ready())
            return;
        m_inStep = true;
        const size_t current = m_next++;
        m_steps[current].act();
        m_inStep = false;
    }

    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_inStep = false;
    QTimer m_timer;
    QElapsedTimer m_clock;
};

} // namespace SecurityTest
