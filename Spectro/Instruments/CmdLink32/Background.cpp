// Background runs: the first block is fetched in the foreground, then a one-shot multimedia timer
// reads one block per tick, answers it and re-arms itself, storing values into the caller's buffer.
#include "Spectro/Instruments/CmdLink32/CmdLink32.h"

#include "Platform/Serial/SerialPort.h"
#include "Platform/Timer/MultimediaTimer.h"
#include "Platform/Timer/TickClock.h"
#include "Spectro/Instruments/CmdLink32/Link.h"
#include "Spectro/Instruments/CmdLink32/Protocol.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <algorithm>
#include <chrono>
#include <new>
#include <string>
#include <thread>

using namespace CmdLink32;
namespace P = CmdLink32::Protocol;
namespace T = Platform::Timer;

namespace {

constexpr UINT SpectrumTickMs = 30;
constexpr UINT TimeCourseTickMs = 90;
constexpr UINT BaselineTickMs = 90;
constexpr UINT TimerResolutionMs = 10;
// One block is a lead byte, at most a few payload characters and the check character; anything
// that runs on longer without its NUL is a bad block.
constexpr int TickBufferCapacity = 32;
constexpr int TickReadChunk = 16;
constexpr int MaxSkippedBlockBytes = 1024;
// Draining a time course after ESC: a short wait for the instrument's answer, then a pause.
constexpr int DrainTimeoutMs = 100;
constexpr int DrainBytes = 5;
constexpr auto DrainSettle = std::chrono::milliseconds(500);

struct TickBlock {
    enum Kind { Block, Overflow, Eot, Failed } kind = Failed;
    std::string text; // the block without its NUL
};

// Reads until a block's NUL or an EOT, at most TickBufferCapacity bytes.
TickBlock readTickBlock(LinkRecord& link)
{
    char buffer[TickBufferCapacity];
    int held = 0;
    for (;;) {
        if (held >= TickBufferCapacity) {
            // Too long for a block: skip to its end, so that it earns one NAK, not several.
            for (int skipped = 0; skipped < MaxSkippedBlockBytes; ++skipped) {
                char b;
                if (ReadBytes(link, &b, 1) < 0)
                    return {TickBlock::Failed, {}};
                if (b == P::EOT)
                    return {TickBlock::Eot, {}};
                if (b == P::NUL)
                    return {TickBlock::Overflow, {}};
            }
            link.lastError = UVERR_RETRY;
            return {TickBlock::Failed, {}};
        }
        const int n = ReadAvailable(link, buffer + held, std::min(TickReadChunk, TickBufferCapacity - held));
        if (n <= 0)
            return {TickBlock::Failed, {}};
        for (int i = held; i < held + n; ++i) {
            if (buffer[i] == P::EOT)
                return {TickBlock::Eot, {}};
            if (buffer[i] == P::NUL)
                return {TickBlock::Block, std::string(buffer, size_t(i))};
        }
        held += n;
    }
}

// A block with a lead byte, a check character and text between them, whose check holds.
bool goodBlock(const TickBlock& block)
{
    return block.kind == TickBlock::Block && block.text.size() >= 2 && P::blockCheckOk(block.text);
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

// NAK while retries are left, else ESC with error 2.
char badBlockReply(LONG& retryCounter, const LinkRecord& link, std::atomic<LONG>& jobError)
{
    if (retryCounter < std::max<LONG>(link.retryCount, 1)) {
        ++retryCounter;
        return P::NAK;
    }
    jobError.store(UVERR_RETRY);
    return P::ESC;
}

void drainTimeCourse(LinkRecord& link)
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
    std::this_thread::sleep_for(DrainSettle);
    static_cast<Platform::Serial::SerialPort*>(link.port)->purge(Platform::Serial::PURGE_RXCLEAR);
}

// Ends a run. running is the last field written: after it the owner may free the buffer.
template <typename Header> void endRun(Header* job)
{
    const bool post = job->postFlag != 0;
    void* window = job->window;
    const UINT message = job->message;
    T::timeEndPeriod(job->timerPeriod);
    job->running.store(0);
    if (post && window)
        QCoreApplication::postEvent(static_cast<QObject*>(window), new QEvent(QEvent::Type(message)));
}

template <typename Header> bool rearm(Header* job, UINT delay, T::LPTIMECALLBACK proc)
{
    const UINT id =
        T::timeSetEvent(delay, TimerResolutionMs, proc, reinterpret_cast<DWORD_PTR>(job), TIME_ONESHOT);
    if (!id)
        return false;
    job->timerId.store(id);
    return true;
}

template <typename Header> void stampData(Header* job)
{
    const DWORD now = T::timeGetTime();
    job->lastDataTime[0].store(now);
    job->lastDataTime[1].store(now);
}

// The timer period and the first one-shot event of a run. running is raised before the event
// exists, so a first tick that ends the run at once is never overwritten.
template <typename Header> bool startTimer(Header* job, UINT delay, T::LPTIMECALLBACK proc)
{
    T::TIMECAPS caps{};
    if (T::timeGetDevCaps(&caps, sizeof caps) != TIMERR_NOERROR)
        return false;
    job->timerPeriod = caps.wPeriodMin;
    T::timeBeginPeriod(caps.wPeriodMin);
    stampData(job);
    job->running.store(1);
    const UINT id =
        T::timeSetEvent(delay, TimerResolutionMs, proc, reinterpret_cast<DWORD_PTR>(job), TIME_ONESHOT);
    if (!id) {
        job->running.store(0);
        T::timeEndPeriod(caps.wPeriodMin);
        return false;
    }
    UINT none = 0;
    job->timerId.compare_exchange_strong(none, id);
    return true;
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

BkgMeasurementHeader* prepareScan(UVSystem* s, BkgMeasurementHeader* job, DWORD jobBytes, BOOL post,
                                  void* window, UINT message)
{
    if (!job || jobBytes < BkgMeasurementBufferSize(1)) {
        s->error = UVERR_INVALID_PARAMETER;
        return nullptr;
    }
    job = new (job) BkgMeasurementHeader{};
    fillCommon(job, s, post, window, message);
    job->capacity = LONG((jobBytes - sizeof(BkgMeasurementHeader)) / sizeof(float));
    return job;
}

UVSystem* begin(UVSystemHandle handle)
{
    if (handle) {
        handle->error = UVERR_NONE;
        if (handle->link)
            handle->link->lastError = UVERR_NONE;
    }
    return handle;
}

} // namespace

namespace {

BOOL startBaseline(UVSystem* s, BkgBaselineHeader* job, WORD wavelength1, WORD wavelength2, bool fine,
                   BOOL post, void* window, UINT message)
{
    if (!job) {
        s->error = UVERR_INVALID_PARAMETER;
        return FALSE;
    }
    job = new (job) BkgBaselineHeader{};
    fillCommon(job, s, post, window, message);
    short first = 0;
    const BOOL started = fine ? ExecuteUVBLCorrectionFine(s, &first)
                              : ExecuteUVBLCorrectionCoarse(s, wavelength1, wavelength2, &first);
    if (!started)
        return FALSE;
    job->currentWavelength.store(first);
    if (startTimer(job, BaselineTickMs, &BkgBaselineTimeProc))
        return TRUE;
    short ignored = 0;
    int more = 0;
    GetUVNextWavelength(s, &ignored, &more, 1);
    s->error = UVERR_TIMER;
    return FALSE;
}

} // namespace

extern "C" {

void BkgScanTimeProc(UINT, UINT, std::uintptr_t user, std::uintptr_t, std::uintptr_t)
{
    auto* job = reinterpret_cast<BkgMeasurementHeader*>(user);
    LinkRecord link = job->link;
    float* values = BkgMeasurementValues(job);
    bool haveValue = false;
    std::string valueText;
    char reply = P::ACK;

    for (;;) {
        const TickBlock block = readTickBlock(link);
        if (block.kind == TickBlock::Failed) {
            job->error.store(link.lastError ? link.lastError : UVERR_TIMEOUT);
            writeReply(link, job->error, P::ESC);
            reply = P::NUL; // ended by the failure, without a drain
            break;
        }
        if (block.kind == TickBlock::Eot) {
            writeReply(link, job->error, P::ACK);
            reply = P::EOT;
            break;
        }
        reply = P::ACK;
        const LONG count = job->count.load();
        if (block.kind == TickBlock::Block && job->skipCounter < job->skipCount) {
            ++job->skipCounter;
        } else if (goodBlock(block)) {
            if (count + 1 >= job->capacity) {
                // The instrument sends more than the buffer holds: stop it rather than write past.
                job->error.store(UVERR_RETRY);
                reply = P::ESC;
            } else {
                valueText = blockValueText(block);
                haveValue = true;
                if (job->pointLimit > 0 && count + 1 >= job->pointLimit)
                    reply = P::ESC;
            }
        } else {
            reply = badBlockReply(job->retryCounter, link, job->error);
        }
        if (job->stopRequest.load() != 0)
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
    if (reply == P::ACK) {
        if (rearm(job, job->tickDelay.load(), &BkgScanTimeProc))
            return;
        job->error.store(UVERR_TIMER);
    } else if (reply == P::ESC && job->pointLimit > 0) {
        drainTimeCourse(link);
    }
    endRun(job);
}

void BkgBaselineTimeProc(UINT, UINT, std::uintptr_t user, std::uintptr_t, std::uintptr_t)
{
    auto* job = reinterpret_cast<BkgBaselineHeader*>(user);
    LinkRecord link = job->link;
    char reply = P::ACK;

    for (;;) {
        const TickBlock block = readTickBlock(link);
        if (block.kind == TickBlock::Failed) {
            job->error.store(link.lastError ? link.lastError : UVERR_TIMEOUT);
            writeReply(link, job->error, P::ESC);
            reply = P::NUL; // ended by the failure, without a drain
            break;
        }
        if (block.kind == TickBlock::Eot) {
            writeReply(link, job->error, P::ACK);
            reply = P::EOT;
            break;
        }
        reply = P::ACK;
        if (goodBlock(block)) {
            job->currentWavelength.store(SHORT(P::parseHex(blockValueText(block))));
            job->retryCounter = 1;
            stampData(job);
        } else {
            reply = badBlockReply(job->retryCounter, link, job->error);
        }
        if (job->stopRequest.load() != 0)
            reply = P::ESC;
        writeReply(link, job->error, reply);
        if (reply != P::NAK)
            break;
    }
    if (reply == P::ACK) {
        if (rearm(job, BaselineTickMs, &BkgBaselineTimeProc))
            return;
        job->error.store(UVERR_TIMER);
    }
    endRun(job);
}

BOOL ExecuteUVBkgSPCMeasurement(UVSystemHandle handle, BkgMeasurementHeader* job, DWORD jobBytes,
                                WORD wavelength1, WORD wavelength2, BYTE samplingCode, BOOL post,
                                void* window, UINT message)
{
    UVSystem* s = begin(handle);
    if (!s)
        return FALSE;
    if (!(job = prepareScan(s, job, jobBytes, post, window, message)))
        return FALSE;
    job->tickDelay = SpectrumTickMs;
    job->skipCount = 0;
    job->pointLimit = -1;
    double first = 0;
    if (!ExecuteUVSPCMeasurement(s, wavelength1, wavelength2, samplingCode, &first))
        return FALSE;
    BkgMeasurementValues(job)[0] = float(first);
    if (startTimer(job, SpectrumTickMs, &BkgScanTimeProc))
        return TRUE;
    double ignored = 0;
    int more = 0;
    GetUVNextScanData(s, &ignored, &more, 1);
    s->error = UVERR_TIMER;
    return FALSE;
}

BOOL ExecuteUVBkgTMCMeasurement(UVSystemHandle handle, BkgMeasurementHeader* job, DWORD jobBytes, int points,
                                int decimation, BOOL post, void* window, UINT message)
{
    UVSystem* s = begin(handle);
    if (!s)
        return FALSE;
    if (points <= 1 || decimation <= 0) {
        s->error = UVERR_INVALID_PARAMETER;
        return FALSE;
    }
    if (!(job = prepareScan(s, job, jobBytes, post, window, message)))
        return FALSE;
    job->tickDelay = TimeCourseTickMs;
    job->skipCount = decimation - 1;
    job->pointLimit = points - 1;
    double first = 0;
    if (!ExecuteUVTMCMeasurement(s, &first))
        return FALSE;
    BkgMeasurementValues(job)[0] = float(first);
    if (startTimer(job, TimeCourseTickMs, &BkgScanTimeProc))
        return TRUE;
    double ignored = 0;
    int more = 0;
    GetUVNextScanData(s, &ignored, &more, 1);
    s->error = UVERR_TIMER;
    return FALSE;
}

BOOL ExecuteUVBkgBLCorrectionCoarse(UVSystemHandle handle, BkgBaselineHeader* job, WORD wavelength1,
                                    WORD wavelength2, BOOL post, void* window, UINT message)
{
    UVSystem* s = begin(handle);
    return s ? startBaseline(s, job, wavelength1, wavelength2, false, post, window, message) : FALSE;
}

BOOL ExecuteUVBkgBLCorrectionFine(UVSystemHandle handle, BkgBaselineHeader* job, BOOL post, void* window,
                                  UINT message)
{
    UVSystem* s = begin(handle);
    return s ? startBaseline(s, job, 0, 0, true, post, window, message) : FALSE;
}

} // extern "C"
