// Background runs: the first block is fetched in the foreground, then a worker thread of the run
// waits for each further block as it arrives (poll()), answers it and stores its value into the
// caller's buffer, until the instrument ends the run, the caller stops it or the line fails.
#include "Spectro/Instruments/CmdLink32/CmdLink32.h"

#include "Platform/Serial/SerialPort.h"
#include "Platform/Timer/TickClock.h"
#include "Spectro/Instruments/CmdLink32/Handle.h"
#include "Spectro/Instruments/CmdLink32/Link.h"
#include "Spectro/Instruments/CmdLink32/Protocol.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <new>
#include <string>
#include <system_error>
#include <thread>

using namespace CmdLink32;
namespace P = CmdLink32::Protocol;
namespace T = Platform::Timer;

namespace {

constexpr UINT SpectrumTickMs = 30;
constexpr UINT TimeCourseTickMs = 90;
constexpr UINT BaselineTickMs = 90;
// One block is a lead byte, a few payload characters and the check character; anything that
// runs on longer without its NUL is a bad block.
constexpr size_t TickBufferCapacity = 32;
constexpr int TickReadChunk = 16;
constexpr int MaxSkippedBlockBytes = 1024;
// Draining a time course after ESC: a short wait for the instrument's answer, then a pause.
constexpr int DrainTimeoutMs = 100;
constexpr int DrainBytes = 5;
constexpr int DrainSettleMs = 500;
// How long a disconnect leaves a stopping run to end by itself before it aborts it, short of
// the link's time-out.
constexpr int AbortMarginMs = 50;

std::atomic<UINT> g_runNumber{0};

// What arrived where a block may begin.
struct TickBlock {
    enum Kind {
        Block,   // bytes up to a NUL
        Eot,     // EOT where a block may begin: the instrument has sent everything
        Broken,  // EOT or ESC inside a block, or ESC where a block may begin
        Failed,  // time-out or port failure (the link's error says which)
        Aborted, // the run's owner aborted the wait
    } kind = Failed;
    std::string text; // the block without its NUL
    bool overflowed = false;
    bool lineError = false;
};

TickBlock endOfWait(TickBlock::Kind kind)
{
    TickBlock b;
    b.kind = kind;
    return b;
}

const std::atomic<bool>* abortFlag(RunControl* control)
{
    return control ? &control->abort : nullptr;
}

TickBlock readTickBlock(LinkRecord& link, TickWait& deadline, RunControl* control, int slice)
{
    TickBlock block;
    block.kind = TickBlock::Block;
    int consumed = 0;
    for (;;) {
        char buffer[TickReadChunk];
        const int n = ReadAvailable(link, buffer, TickReadChunk, &deadline, abortFlag(control), slice);
        if (n == Aborted)
            return endOfWait(TickBlock::Aborted);
        if (n <= 0)
            return endOfWait(TickBlock::Failed);
        for (int i = 0; i < n; ++i) {
            const char b = buffer[i];
            if (b == P::EOT)
                return endOfWait(block.text.empty() && !block.overflowed ? TickBlock::Eot : TickBlock::Broken);
            if (b == P::ESC)
                return endOfWait(TickBlock::Broken);
            if (b == P::NUL)
                return block;
            block.lineError = block.lineError || P::isLineError(b);
            if (block.text.size() < TickBufferCapacity)
                block.text += b;
            else
                block.overflowed = true;
        }
        consumed += n;
        if (consumed > MaxSkippedBlockBytes) {
            link.lastError = UVERR_RETRY;
            return endOfWait(TickBlock::Failed);
        }
    }
}

// A block whose check holds, without line errors, whose payload matches the run's format.
bool goodBlock(const TickBlock& block, const P::ReplyFormat& format)
{
    return block.kind == TickBlock::Block && !block.overflowed && !block.lineError && block.text.size() >= 2 &&
           P::blockCheckOk(block.text) && format.accepts(std::string_view(block.text).substr(1, block.text.size() - 2));
}

std::string blockValueText(const TickBlock& block)
{
    return block.text.substr(1, block.text.size() - 2);
}

void writeReply(LinkRecord& link, std::atomic<LONG>& jobError, char reply)
{
    if (WriteBytes(link, &reply, 1) < 0)
        jobError.store(link.lastError);
}

// NAK while retries are left, else ESC with error 2. The rest of a broken block is discarded
// first, so that the instrument's next copy is read once.
char badBlockReply(const TickBlock& block, const P::ReplyFormat& format, LONG& retryCounter, LinkRecord& link,
                   std::atomic<LONG>& jobError, TickWait& deadline)
{
    if (!block.overflowed)
        DiscardRestOfBlock(link, block.text.size(), format, deadline);
    if (retryCounter < std::max<LONG>(link.retryCount, 1)) {
        ++retryCounter;
        return P::NAK;
    }
    jobError.store(UVERR_RETRY);
    return P::ESC;
}

bool stopRequested(const std::atomic<LONG>& stopRequest, RunControl* control)
{
    return stopRequest.load() != 0 || (control && control->stop.load());
}

// Sleeps ms unless the run is aborted meanwhile.
void settle(int ms, RunControl* control)
{
    TickWait wait(DWORD(std::max(ms, 0)));
    while (int slice = wait.nextSleep(10)) {
        if (control && control->abort.load())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(slice));
    }
}

void drainTimeCourse(LinkRecord& link, RunControl* control)
{
    link.currentTimeout = DrainTimeoutMs;
    for (int i = 0; i < DrainBytes; ++i) {
        char b;
        if (ReadBytes(link, &b, 1) < 0 || b == P::ESC || b == P::EOT)
            break;
    }
    link.currentTimeout = link.configuredTimeout;
    const char tail[2] = {P::ACK, P::ESC};
    WriteBytes(link, tail, 2);
    settle(DrainSettleMs, control);
    static_cast<Platform::Serial::SerialPort*>(link.port)->purge(Platform::Serial::PURGE_RXCLEAR);
}

// Ends a run. running is the last field written: after it the owner may free the buffer.
template <typename Header> void endRun(Header* job, RunControl* control)
{
    const bool post = job->postFlag != 0;
    void* window = job->window;
    const UINT message = job->message;
    if (control)
        control->ended.store(true);
    job->running.store(0);
    if (post && window)
        QCoreApplication::postEvent(static_cast<QObject*>(window), new QEvent(QEvent::Type(message)));
}

template <typename Header> void stampData(Header* job)
{
    const DWORD now = T::timeGetTime();
    job->lastDataTime[0].store(now);
    job->lastDataTime[1].store(now);
}

// A wait for a block that ended in a failure, an abort or a broken block ends the run: ESC to the
// instrument, which is brought back to idle, and the run's error says why.
bool endsRunAbnormally(const TickBlock& block, LinkRecord& link, std::atomic<LONG>& jobError)
{
    switch (block.kind) {
    case TickBlock::Failed:
        jobError.store(link.lastError ? link.lastError : UVERR_TIMEOUT);
        break;
    case TickBlock::Broken:
        jobError.store(UVERR_BROKEN_BLOCK);
        break;
    case TickBlock::Aborted:
        break;
    default:
        return false;
    }
    RecoverToIdle(link); // its ESC stops the instrument
    return true;
}

UINT tickSlice(UINT delay)
{
    return std::clamp<UINT>(delay, 1, 1000);
}

// One pass of a scan or time-course run; false once the run has ended.
bool scanPass(BkgMeasurementHeader* job, RunControl* control)
{
    LinkRecord link = job->link;
    TickWait deadline(DWORD(std::max<LONG>(link.currentTimeout, 0)));
    float* values = BkgMeasurementValues(job);
    bool haveValue = false;
    std::string valueText;
    char reply = P::ACK;

    for (;;) {
        const TickBlock block = readTickBlock(link, deadline, control, int(tickSlice(job->tickDelay.load())));
        if (endsRunAbnormally(block, link, job->error)) {
            endRun(job, control);
            return false;
        }
        if (block.kind == TickBlock::Eot) {
            writeReply(link, job->error, P::ACK);
            if (job->count.load() < job->expectedCount && job->error.load() == 0)
                job->error.store(UVERR_SHORT_RUN);
            endRun(job, control);
            return false;
        }
        reply = P::ACK;
        const LONG count = job->count.load();
        if (!goodBlock(block, P::PhotometricReply)) {
            reply = badBlockReply(block, P::PhotometricReply, job->retryCounter, link, job->error, deadline);
        } else if (job->skipCounter < job->skipCount) {
            ++job->skipCounter;
            job->retryCounter = 1;
        } else if (count + 1 >= job->capacity) {
            // The instrument sends more than the buffer holds: stop it rather than write past.
            job->error.store(UVERR_RETRY);
            reply = P::ESC;
        } else {
            valueText = blockValueText(block);
            haveValue = true;
            if (job->pointLimit > 0 && count + 1 >= job->pointLimit)
                reply = P::ESC;
        }
        if (stopRequested(job->stopRequest, control))
            reply = P::ESC;
        writeReply(link, job->error, reply);
        if (reply != P::NAK)
            break;
    }

    if (haveValue) {
        const LONG count = job->count.load();
        values[count + 1] = float(P::decodePhotometric(valueText));
        job->count.store(count + 1);
        job->retryCounter = 1;
        job->skipCounter = 0;
        stampData(job);
    }
    if (reply == P::ACK)
        return true;
    if (job->pointLimit > 0)
        drainTimeCourse(link, control);
    endRun(job, control);
    return false;
}

// One pass of a baseline run; false once the run has ended.
bool baselinePass(BkgBaselineHeader* job, RunControl* control)
{
    LinkRecord link = job->link;
    TickWait deadline(DWORD(std::max<LONG>(link.currentTimeout, 0)));
    char reply = P::ACK;

    for (;;) {
        const TickBlock block = readTickBlock(link, deadline, control, int(BaselineTickMs));
        if (endsRunAbnormally(block, link, job->error)) {
            endRun(job, control);
            return false;
        }
        if (block.kind == TickBlock::Eot) {
            writeReply(link, job->error, P::ACK);
            if (job->currentWavelength.load() != SHORT(job->endWavelength) && job->error.load() == 0)
                job->error.store(UVERR_SHORT_RUN);
            endRun(job, control);
            return false;
        }
        reply = P::ACK;
        if (goodBlock(block, P::WordReply)) {
            job->currentWavelength.store(SHORT(P::parseHex(blockValueText(block))));
            job->retryCounter = 1;
            stampData(job);
        } else {
            reply = badBlockReply(block, P::WordReply, job->retryCounter, link, job->error, deadline);
        }
        if (stopRequested(job->stopRequest, control))
            reply = P::ESC;
        writeReply(link, job->error, reply);
        if (reply != P::NAK)
            break;
    }
    if (reply == P::ACK)
        return true;
    endRun(job, control);
    return false;
}

template <typename Header> void fillCommon(Header* job, UVSystem* s, BOOL post, void* window, UINT message)
{
    job->headerSize = LONG(sizeof(Header));
    job->postFlag = post;
    job->window = window;
    job->message = message;
    job->retryCounter = 1;
    job->link = *s->link;
    job->link.lastError = 0;
}

// A run may start when no other run holds the port; the previous run's worker is joined.
bool portFree(UVSystem* s)
{
    if (s->run) {
        if (!s->run->control().ended.load()) {
            s->error = UVERR_INVALID_PARAMETER; // a run still owns the port
            return false;
        }
        s->run.reset();
    }
    return true;
}

// Starts the worker of a run whose first block has been read; false when no thread can be had.
template <typename Header> bool startWorker(UVSystem* s, Header* job, bool (*pass)(Header*, RunControl*))
{
    stampData(job);
    UINT number = ++g_runNumber;
    if (number == 0)
        number = ++g_runNumber;
    job->timerId.store(number);
    job->timerPeriod = 0;
    job->running.store(1);
    try {
        s->run = std::make_unique<RunWorker>([job, pass](RunControl& control) {
            while (pass(job, &control)) {
            }
        });
    } catch (const std::system_error&) {
        job->running.store(0);
        return false;
    }
    return true;
}

BOOL startScan(UVSystem* s, BkgMeasurementHeader* job, DWORD jobBytes, bool timeCourse, WORD wavelength1,
               WORD wavelength2, BYTE samplingCode, int points, int decimation, BOOL post, void* window,
               UINT message)
{
    if (!portFree(s))
        return FALSE;
    if (!job || jobBytes < BkgMeasurementBufferSize(1)) {
        s->error = UVERR_INVALID_PARAMETER;
        return FALSE;
    }
    job = new (job) BkgMeasurementHeader{};
    fillCommon(job, s, post, window, message);
    job->capacity = LONG((jobBytes - sizeof(BkgMeasurementHeader)) / sizeof(float));
    job->tickDelay = timeCourse ? TimeCourseTickMs : SpectrumTickMs;
    job->skipCount = timeCourse ? decimation - 1 : 0;
    job->pointLimit = timeCourse ? points - 1 : -1;
    job->expectedCount =
        timeCourse ? points - 1 : LONG(P::spectrumPointCount(wavelength1, wavelength2, samplingCode) - 1);
    double first = 0;
    const BOOL started = timeCourse ? ExecuteUVTMCMeasurement(s, &first)
                                    : ExecuteUVSPCMeasurement(s, wavelength1, wavelength2, samplingCode, &first);
    if (!started)
        return FALSE;
    BkgMeasurementValues(job)[0] = float(first);
    if (startWorker(s, job, &scanPass))
        return TRUE;
    double ignored = 0;
    int more = 0;
    GetUVNextScanData(s, &ignored, &more, 1);
    s->error = UVERR_TIMER;
    return FALSE;
}

BOOL startBaseline(UVSystem* s, BkgBaselineHeader* job, WORD wavelength1, WORD wavelength2, bool fine,
                   BOOL post, void* window, UINT message)
{
    if (!portFree(s))
        return FALSE;
    if (!job) {
        s->error = UVERR_INVALID_PARAMETER;
        return FALSE;
    }
    job = new (job) BkgBaselineHeader{};
    fillCommon(job, s, post, window, message);
    job->endWavelength = fine ? P::FineBaselineEndTenths : LONG(wavelength2);
    short first = 0;
    const BOOL started = fine ? ExecuteUVBLCorrectionFine(s, &first)
                              : ExecuteUVBLCorrectionCoarse(s, wavelength1, wavelength2, &first);
    if (!started)
        return FALSE;
    job->currentWavelength.store(first);
    if (startWorker(s, job, &baselinePass))
        return TRUE;
    short ignored = 0;
    int more = 0;
    GetUVNextWavelength(s, &ignored, &more, 1);
    s->error = UVERR_TIMER;
    return FALSE;
}

} // namespace

namespace CmdLink32 {

RunWorker::RunWorker(std::function<void(RunControl&)> body)
{
    m_thread = std::thread([this, body = std::move(body)] {
        body(m_control);
        std::lock_guard lock(m_mutex);
        m_finished = true;
        m_finishedChanged.notify_all();
    });
}

RunWorker::~RunWorker()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool RunWorker::waitFinished(int ms)
{
    std::unique_lock lock(m_mutex);
    return m_finishedChanged.wait_for(lock, std::chrono::milliseconds(std::max(ms, 0)),
                                      [this] { return m_finished; });
}

void StopRun(UVSystem* handle)
{
    if (!handle || !handle->run)
        return;
    RunWorker& run = *handle->run;
    run.control().stop.store(true);
    const LONG timeout = handle->link ? handle->link->currentTimeout : 0;
    if (!run.waitFinished(int(std::max<LONG>(timeout - AbortMarginMs, 0))))
        run.control().abort.store(true);
    handle->run.reset();
}

} // namespace CmdLink32

extern "C" {

void BkgScanTimeProc(UINT, UINT, std::uintptr_t user, std::uintptr_t, std::uintptr_t)
{
    scanPass(reinterpret_cast<BkgMeasurementHeader*>(user), nullptr);
}

void BkgBaselineTimeProc(UINT, UINT, std::uintptr_t user, std::uintptr_t, std::uintptr_t)
{
    baselinePass(reinterpret_cast<BkgBaselineHeader*>(user), nullptr);
}

BOOL ExecuteUVBkgSPCMeasurement(UVSystemHandle handle, BkgMeasurementHeader* job, DWORD jobBytes,
                                WORD wavelength1, WORD wavelength2, BYTE samplingCode, BOOL post,
                                void* window, UINT message)
{
    UVSystem* s = beginCall(handle);
    return s ? startScan(s, job, jobBytes, false, wavelength1, wavelength2, samplingCode, 0, 0, post, window,
                         message)
             : FALSE;
}

BOOL ExecuteUVBkgTMCMeasurement(UVSystemHandle handle, BkgMeasurementHeader* job, DWORD jobBytes, int points,
                                int decimation, BOOL post, void* window, UINT message)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (points <= 1 || decimation <= 0) {
        s->error = UVERR_INVALID_PARAMETER;
        return FALSE;
    }
    return startScan(s, job, jobBytes, true, 0, 0, 0, points, decimation, post, window, message);
}

BOOL ExecuteUVBkgBLCorrectionCoarse(UVSystemHandle handle, BkgBaselineHeader* job, WORD wavelength1,
                                    WORD wavelength2, BOOL post, void* window, UINT message)
{
    UVSystem* s = beginCall(handle);
    return s ? startBaseline(s, job, wavelength1, wavelength2, false, post, window, message) : FALSE;
}

BOOL ExecuteUVBkgBLCorrectionFine(UVSystemHandle handle, BkgBaselineHeader* job, BOOL post, void* window,
                                  UINT message)
{
    UVSystem* s = beginCall(handle);
    return s ? startBaseline(s, job, 0, 0, true, post, window, message) : FALSE;
}

} // extern "C"
