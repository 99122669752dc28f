// Waiting in tests: for a condition, with a deadline, letting the Qt event loop run meanwhile.
// Tests wait for what they expect to happen, never for a fixed time.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <chrono>

namespace Testing {

// True as soon as condition() holds; false when it still does not at the deadline. Events are
// processed between the checks, so conditions that queued signals or timers make true come true;
// a condition set by another thread is seen within a millisecond of it.
template <class Condition>
bool waitFor(Condition&& condition, std::chrono::milliseconds deadline = std::chrono::seconds(15))
{
    const QDeadlineTimer timer(deadline);
    while (!condition()) {
        if (timer.hasExpired())
            return condition();
        // Another thread (a fake's worker, say) only waits: the application's events are not its own.
        const QCoreApplication* app = QCoreApplication::instance();
        if (!app || app->thread() != QThread::currentThread()) {
            QThread::yieldCurrentThread();
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        if (condition())
            return true;
        // Nothing more to do now: sleep until the next event, or a millisecond for another thread's
        // change. Spinning here took the processor from the tests and programs running beside.
        QTimer wake;
        wake.setTimerType(Qt::PreciseTimer);
        wake.setSingleShot(true);
        wake.start(1);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace Testing
