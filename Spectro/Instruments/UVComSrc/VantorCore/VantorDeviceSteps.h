// What the link's users share: the running progress word, the pacing of exchanges, the wait flag,
// and the command patterns (one exchange; a chain of them; an operation waited for).
#pragma once

#include "Spectro/Instruments/UVComSrc/VantorCore/VantorLink.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorScan.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <thread>

namespace VantorSteps {

inline constexpr WORD ProgressRunning = 0xFFF3;
// Exchanges of the worker and of the waits start at least this far apart, so that an instantly
// answering instrument gets at most 200 a second.
inline constexpr auto PollPause = std::chrono::milliseconds(5);

// Set while a wait runs: every other call into the link is refused meanwhile.
class WaitScope {
public:
    explicit WaitScope(std::atomic<bool>& flag) : m_flag(flag) { m_flag = true; }
    ~WaitScope() { m_flag = false; }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    std::atomic<bool>& m_flag;
};

// The chain of a settings transfer: stops at the first command that fails.
struct Chain {
    int error = 0;
    BOOL exchanged = TRUE;
    bool operator()(BOOL result)
    {
        exchanged = result;
        return result && error == 0;
    }
};

inline bool onGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace VantorSteps

template <class Command> UVCom::LinkStatus CVantorLink::run(Command command)
{
    if (const LinkStatus status = ready(); !status)
        return status;
    int error = 0;
    const BOOL exchanged = command(&error);
    if (exchanged && error == 0)
        return {};
    return fail(exchanged);
}

template <class T, class Command> UVCom::LinkResult<T> CVantorLink::read(Command command)
{
    if (const LinkStatus status = ready(); !status)
        return status.fault();
    int error = 0;
    T value{};
    const BOOL exchanged = command(&error, &value);
    return answer(exchanged, error, std::move(value));
}

template <class T> UVCom::LinkResult<T> CVantorLink::answer(BOOL exchanged, int error, T value)
{
    if (exchanged && error == 0)
        return value;
    const LinkFault fault = fail(exchanged);
    if (fault == LinkFault::Refused)
        return {fault, std::move(value)};
    return fault;
}

template <class Check> UVCom::LinkStatus CVantorLink::waitOperation(Check check)
{
    const VantorSteps::WaitScope scope(m_waiting);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_waitTimeoutMs);
    VantorSteps::Pacer pacer;
    for (;;) {
        int error = 0;
        WORD progress = 0;
        pacer.pace();
        const BOOL exchanged = check(&error, &progress);
        if (!exchanged || error != 0)
            return fail(exchanged);
        if (progress == 0)
            return {};
        if (progress != VantorSteps::ProgressRunning)
            return LinkFault::Unexpected;
        if (std::chrono::steady_clock::now() > deadline)
            return LinkFault::Timeout;
    }
}
