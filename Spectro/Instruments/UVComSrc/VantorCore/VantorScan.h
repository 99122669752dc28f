// A data acquisition of the newer-generation link: the buffer of its points and the worker thread
// that reads them over the link. The worker writes a point before it raises the count, so a point
// below the count is complete. The link object plans and starts a run, reads its points and ends it.
#pragma once

#include "Spectro/Instruments/CmdLink3/CmdLink3.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>

namespace VantorSteps {

// Holds each exchange back until the poll pause has passed since the one before, so that an
// instantly answering instrument gets at most 200 a second.
class Pacer {
public:
    void pace();

private:
    std::chrono::steady_clock::time_point m_next{};
};

} // namespace VantorSteps

class ScanAcquisition {
public:
    struct Plan {
        int kind = 0; // 0 wavelength scan, 1 time scan
        int points = 0;
        int start = 0; // a wavelength scan's range and step, 0.01 nm
        int end = 0;
        int interval = 0;
        int timeInterval = 0;       // a time scan's step, 0.1 s
        int timeScanWavelength = 0; // read before the time scan starts
        int stairCorrection = 0;
    };
    struct Point {
        double x = 0;
        double y = 0;
    };

    ScanAcquisition() = default;
    ~ScanAcquisition(); // the worker ends first
    ScanAcquisition(const ScanAcquisition&) = delete;
    ScanAcquisition& operator=(const ScanAcquisition&) = delete;

    // A fresh zeroed buffer for points (a running worker ends first); false without the memory.
    bool prepare(int points);
    // The buffer goes (the worker has ended before).
    void discard();
    // Records the plan and starts the worker on the link.
    void start(Uv3SystemHandle handle, const Plan& plan);
    // Asks the worker to stop and waits for its end (at most `wait` when bounded); false when it
    // still runs.
    bool stop(std::chrono::milliseconds wait, bool bounded);
    // Asks the worker to stop and joins it.
    void join();

    bool running() const { return m_running.load(); }
    bool failed() const { return m_failed.load(); }
    int lastError() const { return m_lastError.load(); }
    // A run was started (its points stay readable after its end).
    bool started() const { return m_plan.kind == 0 || m_plan.kind == 1; }
    int received() const { return m_received.load(); }
    // Point index of the run, in nm or 0.1 s and the value; none past the points received.
    std::optional<Point> point(int index) const;
    // The newest point's value (0 before the first).
    float newest() const;
    // Where a wavelength scan is now; a time scan's wavelength.
    int wavelengthNow() const;

private:
    void run();
    bool fetch(int* emptyReads, VantorSteps::Pacer* pacer);
    void endWithError(BOOL exchanged);

    Plan m_plan{-1};
    Uv3SystemHandle m_handle = nullptr;
    std::unique_ptr<float[]> m_buffer;
    std::atomic<int> m_received{0};
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_lastError{0};
    std::atomic<bool> m_failed{false};
    std::thread m_worker;
};
