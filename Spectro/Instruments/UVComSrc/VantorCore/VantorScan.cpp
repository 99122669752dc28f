// ScanAcquisition: the worker that reads a run's points and the buffer it fills.
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorScan.h"

#include "Common/TevUtil/MessageService.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorDevice.h"
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorDeviceSteps.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <new>

namespace {

// Reads the points of one wavelength or time scan on a worker thread, while callers follow the
// progress through atomics. prepare() has to supply room for the plan's points before start();
// run() then polls the instrument and fetch() appends what has arrived. Every way out of run()
// clears m_running last, so a caller that sees it false finds the final count and error in place.
// A stop is only a flag, which run() turns into at most one cancel command.
constexpr int EmptyReadLimit = 10;

// The worker's message goes to the GUI thread, queued: the worker never waits for the box.
void postNoDataMessage()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app, [] { TevUtil::AfxMessageBox(IDS_NO_SCAN_DATA, MB_OK); }, Qt::QueuedConnection);
}

} // namespace

void VantorSteps::Pacer::pace()
{
    const auto now = std::chrono::steady_clock::now();
    if (now < m_next)
        std::this_thread::sleep_until(m_next);
    // The pause counts from the release of this call, so time spent in the exchange itself is part
    // of it.
    m_next = std::chrono::steady_clock::now() + PollPause;
}

ScanAcquisition::~ScanAcquisition()
{
    join();
}

bool ScanAcquisition::prepare(int points)
{
    join(); // the last worker has ended before its buffer is replaced
    // The old buffer goes even when the new allocation fails, leaving none.
    m_buffer.reset(new (std::nothrow) float[size_t(points)]());
    return m_buffer != nullptr;
}

void ScanAcquisition::discard()
{
    join();
    m_buffer.reset();
}

void ScanAcquisition::start(Uv3SystemHandle handle, const Plan& plan)
{
    join();
    m_plan = plan;
    m_handle = handle;
    m_received = 0;
    m_running = true;
    // Cleared only after join(), which sets it; the flags are all reset before the thread exists,
    // so the worker starts on clean values.
    m_stop = false;
    m_lastError = 0;
    m_failed = false;
    m_worker = std::thread(&ScanAcquisition::run, this);
}

bool ScanAcquisition::stop(std::chrono::milliseconds wait, bool bounded)
{
    m_stop = true;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (m_running) {
        // Giving up leaves m_stop set: the worker still ends by itself later, and a later join()
        // collects it.
        if (bounded && std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    join();
    return true;
}

void ScanAcquisition::join()
{
    if (m_worker.joinable()) {
        m_stop = true;
        m_worker.join();
    }
}

std::optional<ScanAcquisition::Point> ScanAcquisition::point(int index) const
{
    if (!started() || !m_buffer || index < 0 || index >= m_received)
        return std::nullopt;
    Point p;
    p.y = m_buffer[index];
    // Wavelength scans run downwards: start 70000, interval 50 and index 3 give (70000 - 150) *
    // 0.01 = 698.5 nm.
    p.x = m_plan.kind == 0 ? (m_plan.start - double(index) * m_plan.interval) * 0.01
                           : double(index) * m_plan.timeInterval;
    return p;
}

float ScanAcquisition::newest() const
{
    // One load serves both the check and the index, since the worker may raise the count in
    // between.
    const int received = m_received;
    return received > 0 && m_buffer ? m_buffer[received - 1] : 0.0f;
}

int ScanAcquisition::wavelengthNow() const
{
    return m_plan.kind == 0 ? m_plan.start - m_received * m_plan.interval : m_plan.timeScanWavelength;
}

void ScanAcquisition::endWithError(BOOL exchanged)
{
    m_lastError = GetLastUv3SystemError(m_handle, nullptr);
    m_failed = !exchanged;
    m_running = false;
}

bool ScanAcquisition::fetch(int* emptyReads, VantorSteps::Pacer* pacer)
{
    const int have = m_received.load();
    // Goes in as the room left and comes back as the number of points delivered.
    int count = m_plan.points - have;
    int state = 0, first = 0, acquired = 0, error = 0;
    pacer->pace();
    const BOOL exchanged = Uv3GetScanData(m_handle, &error, m_plan.stairCorrection, have == 0 ? 0 : 1, &count,
                                          &state, &first, &acquired, m_buffer.get() + have);
    if (!exchanged || error != 0) {
        m_lastError = GetLastUv3SystemError(m_handle, nullptr);
        m_failed = !exchanged;
        return false;
    }
    if (count < 0)
        count = 0;
    // A larger reported count must not push m_received past the plan, because point() trusts it as
    // the bound of the buffer.
    if (count > m_plan.points - have)
        count = m_plan.points - have;
    // The points are in the buffer; the count publishes them.
    m_received.fetch_add(count);
    *emptyReads = count > 0 ? 0 : *emptyReads + 1;
    return true;
}

void ScanAcquisition::run()
{
    using VantorSteps::ProgressRunning;
    int emptyReads = 0;
    VantorSteps::Pacer pacer;
    bool cancelled = false;
    for (;;) {
        int error = 0;
        // After the cancel is accepted, one more progress check follows, then the closing reads
        // below, whatever progress says.
        if (m_stop && !cancelled) {
            pacer.pace();
            const BOOL exchanged = Uv3CancelDataAcquisition(m_handle, &error);
            if (!exchanged || error != 0)
                return endWithError(exchanged);
            cancelled = true;
        }
        WORD progress = 0;
        pacer.pace();
        const BOOL exchanged = Uv3CheckDataAcquisition(m_handle, &error, &progress);
        if (!exchanged || error != 0)
            return endWithError(exchanged);
        if (progress == ProgressRunning && !cancelled) {
            // With all points in, the loop only polls until the instrument leaves the running
            // state.
            if (m_received < m_plan.points && !fetch(&emptyReads, &pacer)) {
                m_running = false;
                return;
            }
            continue;
        }
        // Complete (or cancelled): one more read at most after a stop, else all that is missing.
        while (m_received < m_plan.points) {
            if (!fetch(&emptyReads, &pacer)) {
                m_running = false;
                return;
            }
            // Any delivered point resets the count, so only consecutive empty reads end a run that
            // stays short of its plan.
            if (emptyReads >= EmptyReadLimit) {
                postNoDataMessage();
                break;
            }
            if (m_stop)
                break;
        }
        m_running = false;
        return;
    }
}
