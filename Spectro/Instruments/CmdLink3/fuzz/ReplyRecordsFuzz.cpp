// Fuzz entry point of the newer-generation instruments' reply records: the input is the records
// the protocol library delivers, read by one of cmdlink3's commands (the input chooses it), each
// of a layout of its own (fixed words, texts, tables whose count the record gives, status records,
// scan data, progress words). Nothing may crash and no command writes beyond the caller's buffer.
//
// Input: byte 0 chooses the command, byte 1 is its argument, then records, each one byte of
// length and that many bytes. A read after the last record fails as a time-out of the line.
// Seeds: ORVEXA_FUZZ_WRITE_SEED=<folder>/any cmdlink3_records_fuzz_replay <any folder> 0.
#include "Spectro/Instruments/CmdLink3/Link.h"
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const char kEntry[] = "cmdlink3 reply records fuzz";

// Prints one line to stderr and aborts, so a broken rule ends the process as a crash does and the
// fuzzer keeps the input. Being noreturn, it lets callers end on it without a path of their own.
[[noreturn]] void finding(const char* entry, const char* what, const QString& detail)
{
    std::fprintf(stderr, "%s: %s: %s\n", entry, what, qPrintable(detail));
    std::abort();
}
// Short, so that a command that waits for the end of an operation ends soon without its records.
constexpr LONG kTimeoutMs = 100;

// A cursor over the input behind its first two bytes: `at` stands on the next record's length byte
// and `end` one past the last byte. `status` is what deviceGetStatus answers.
struct Records {
    const uint8_t* at = nullptr;
    const uint8_t* end = nullptr;
    int status = 0;
};
// Global because the device functions are plain functions that get only the device handle.
// LLVMFuzzerTestOneInput sets it anew before each command, so neither the position nor a time-out
// passes to the next input.
Records g_records;
int g_device = 1;

// Claims the whole request was sent and drops it: the replies come from the input alone, whatever
// was asked.
int deviceWrite(DeviceHandle, const BYTE*, int length)
{
    return length;
}

int deviceRead(DeviceHandle, BYTE* buffer, int capacity)
{
    Records& r = g_records;
    // Once the records are used up the status stays 1 for the rest of this input, so later reads
    // fail in the same way.
    if (r.at >= r.end) {
        r.status = 1; // the line's time-out
        return -1;
    }
    const int stated = *r.at++;
    // A length byte may promise more than the input holds, so it is cut to what is left. With the
    // bytes 5, 10, 20 at the end, 5 is stated, 2 remain, and the record is 10, 20.
    const int length = std::min(stated, int(r.end - r.at));
    const int n = std::min(length, capacity);
    // A negative capacity would make n negative, and as a size_t that would be a huge copy; max
    // turns it into a copy of nothing.
    std::memcpy(buffer, r.at, size_t(std::max(n, 0)));
    // Moves past the whole record even if the buffer took only part of it. The rest is dropped, as
    // otherwise the next read would take a payload byte for a length.
    r.at += length;
    return n;
}

int deviceGetStatus(DeviceHandle)
{
    return g_records.status;
}

int deviceDone(DeviceHandle, DWORD)
{
    return 1;
}

int deviceReset(DeviceHandle)
{
    return 1;
}

// A buffer of count elements with guard bytes after it: anything written there is a finding.
template <class T> struct Guarded {
    // The elements and the 16 guard bytes get the same filler. With a count of 0 the buffer is
    // guard only, so the first byte written is seen. The size is worked out from the parameter,
    // which hides the member of the same name here.
    explicit Guarded(size_t count) : count(count), bytes(count * sizeof(T) + 16, '\x5A') {}
    T* get() { return reinterpret_cast<T*>(bytes.data()); }
    void check(const char* what) const
    {
        if (std::any_of(bytes.begin() + qsizetype(count * sizeof(T)), bytes.end(),
                        [](char c) { return c != '\x5A'; }))
            finding(kEntry, "a command wrote beyond its buffer", QString::fromLatin1(what));
    }
    size_t count;
    std::vector<char> bytes;
};

using Command = std::function<void(Uv3System*, uint8_t)>;

// Shared by commands without a selector. The argument modulo 16 is both the real size of the
// buffer and the count passed in: 35 gives 3 entries. The returned count is judged only on
// success, the guard bytes in either case.
void table(BOOL (*get)(Uv3System*, int*, WavelengthEntry*, int*), Uv3System* h, uint8_t a)
{
    Guarded<WavelengthEntry> entries(a % 16);
    int count = int(a % 16), error = 0;
    if (get(h, &error, entries.get(), &count) && (count < 0 || count > int(a % 16)))
        finding(kEntry, "a table longer than its buffer", QString::number(count));
    entries.check("wavelength table");
}

void gratingTable(Uv3System* h, uint8_t a)
{
    // The capacity and the selector come from the same low bits, so an odd capacity goes with
    // selector 1 and an even one with 0: argument 5 gives 5 entries and selector 1.
    Guarded<WavelengthEntry> entries(a % 16);
    int count = int(a % 16), error = 0;
    if (Uv3GetGratingChangeWL(h, &error, a & 1, entries.get(), &count) && (count < 0 || count > int(a % 16)))
        finding(kEntry, "a table longer than its buffer", QString::number(count));
    entries.check("grating table");
}

void detectorTable(Uv3System* h, uint8_t a)
{
    Guarded<WavelengthEntry> entries(a % 16);
    int count = int(a % 16), error = 0;
    if (Uv3GetDetectorChangeWL(h, &error, a & 1, entries.get(), &count) && (count < 0 || count > int(a % 16)))
        finding(kEntry, "a table longer than its buffer", QString::number(count));
    entries.check("detector table");
}

// For replies that fill one fixed structure. The command is told no size, so the guard bytes
// directly behind the structure show whether it wrote more than an R.
template <class R, class Call> void record(Uv3System* h, Call call, const char* what)
{
    Guarded<R> r(1);
    int error = 0;
    call(h, &error, r.get());
    r.check(what);
}

// The position in this list is the meaning of an input's byte 0 and the number in a seed's file
// name. Inserting or reordering entries makes stored inputs run other commands.
const Command kCommands[] = {
    [](Uv3System* h, uint8_t a) {
        Guarded<char> text(a % 40);
        int e = 0;
        Uv3GetSerialNumber(h, &e, text.get(), int(a % 40));
        text.check("serial number");
    },
    [](Uv3System* h, uint8_t a) {
        Guarded<char> text(a % 40);
        int e = 0;
        Uv3GetInstrumentType(h, &e, text.get(), int(a % 40));
        text.check("instrument type");
    },
    [](Uv3System* h, uint8_t a) {
        Guarded<BYTE> status(a);
        int e = 0;
        Uv3GetInitializationStatus(h, &e, status.get(), int(a));
        status.check("initialisation status");
    },
    [](Uv3System* h, uint8_t a) {
        Guarded<char> name(a % 24);
        int e = 0, index = 0;
        Uv3GetFilter(h, &e, &index, name.get(), int(a % 24));
        name.check("filter name");
    },
    [](Uv3System* h, uint8_t a) { table(Uv3GetLampChangeWL, h, a); },
    gratingTable,
    detectorTable,
    [](Uv3System* h, uint8_t a) {
        // The argument is split into three: the low six bits are the number of values asked for,
        // bit 6 and bit 7 are the two selectors. 197 asks for 5 values with both selectors set.
        const int asked = a % 64;
        // The braces matter: with round brackets this line would declare a function taking a
        // size_t named asked.
        Guarded<float> values{size_t(asked)};
        int e = 0, count = asked, h0 = 0, h1 = 0, h2 = 0;
        if (Uv3GetScanData(h, &e, a & 0x40, a >> 7, &count, &h0, &h1, &h2, values.get()) &&
            (count < 0 || count > asked))
            finding(kEntry, "more scan values than asked for", QString::number(count));
        values.check("scan data");
    },
    [](Uv3System* h, uint8_t) {
        record<Uv3XYStageInitStatus>(h, Uv3GetXYStageInitializationStatus, "XY stage initialisation status");
    },
    [](Uv3System* h, uint8_t) {
        record<Uv3XYStageStatus>(h, Uv3GetXYStagePositionStatus, "XY stage status");
    },
    [](Uv3System* h, uint8_t a) {
        record<Uv3XYStagePulseStatus>(
            h,
            [a](Uv3System* s, int* e, Uv3XYStagePulseStatus* r) {
                return Uv3GetXYStagePositionPulseStatus(s, e, a & 3, r);
            },
            "XY stage pulse status");
    },
    [](Uv3System* h, uint8_t) { record<Uv3XYStageStatus>(h, Uv3GetXYStageMeasurementMode, "XY stage mode"); },
    [](Uv3System* h, uint8_t) {
        record<Uv3XYStageSequenceStatus>(h, Uv3GetXYStageSequenceStatus, "XY stage sequence status");
    },
    [](Uv3System* h, uint8_t) {
        record<Uv3XYStageSequenceInfo>(h, Uv3GetXYStageSequenceInfo, "XY sequence info");
    },
    [](Uv3System* h, uint8_t) {
        record<Uv3XYStageVersionInfo>(h, Uv3GetXYStageVersionInfo, "XY stage version");
    },
    [](Uv3System* h, uint8_t) { record<SystemVersionRecord>(h, Uv3GetSystemVersion, "system version"); },
    [](Uv3System* h, uint8_t) {
        Guarded<int> types(4);
        int e = 0;
        Uv3GetXYStageAxisType(h, &e, types.get());
        types.check("axis types");
    },
    [](Uv3System* h, uint8_t) {
        // From here on the results are single locals without guard bytes, and neither they nor the
        // return value are looked at; the entry exercises the exchange itself.
        int e = 0, i = 0, w = 0;
        Uv3GetSlitWidth(h, &e, &i, &w);
    },
    [](Uv3System* h, uint8_t a) {
        int e = 0, v = 0;
        Uv3GetLampStatus(h, &e, a & 1, &v);
    },
    [](Uv3System* h, uint8_t) {
        int e = 0, v = 0;
        Uv3GetWavelength(h, &e, &v);
    },
    [](Uv3System* h, uint8_t) {
        int e = 0;
        float v = 0;
        Uv3GetCurrentData(h, &e, &v);
    },
    [](Uv3System* h, uint8_t) {
        int e = 0, s = 0, t = 0, i = 0;
        BYTE l = 0;
        Uv3GetWLScanParam(h, &e, &s, &t, &i, &l);
    },
    [](Uv3System* h, uint8_t) {
        int e = 0, a = 0, b = 0, c = 0;
        Uv3GetTimeScanParam(h, &e, &a, &b, &c);
    },
    [](Uv3System* h, uint8_t) {
        int e = 0, s = 0;
        WORD b = 0, c = 0;
        Uv3GetSectorSpeed(h, &e, &s, &b, &c);
    },
    [](Uv3System* h, uint8_t a) {
        int e = 0, t = 0;
        Uv3GetLampUsedTime(h, &e, a & 1, &t);
    },
    [](Uv3System* h, uint8_t) {
        int e = 0, i = 0, v = 0;
        Uv3GetTimeConstant(h, &e, &i, &v);
    },
    [](Uv3System* h, uint8_t) {
        int e = 0, a = 0, b = 0;
        Uv3GetXYStageEmergencyStopStatus(h, &e, &a, &b);
    },
    [](Uv3System* h, uint8_t) {
        int e = 0;
        WORD p = 0;
        Uv3CheckInitialization(h, &e, &p);
    },
    [](Uv3System* h, uint8_t a) {
        int e = 0;
        // The shift binds tighter than the &, so bits 0 and 1 give the first argument and bit 2
        // the second: 6 gives 2 and 1.
        Uv3ExecuteInitialization(h, &e, a & 3, a >> 2 & 1);
    },
    [](Uv3System* h, uint8_t a) {
        int e = 0;
        Uv3SetWavelength(h, &e, 2000 + a);
    },
    [](Uv3System* h, uint8_t) {
        int e = 0;
        Uv3ExecuteBaseline(h, &e);
    },
    [](Uv3System* h, uint8_t a) {
        int e = 0;
        Uv3StartDataAcquisition(h, &e, a & 3, a >> 2 & 1);
    },
    [](Uv3System* h, uint8_t a) {
        const BYTE bytes[] = {1, 2, 3, a};
        int e = 0;
        Uv3CheckCommunication(h, &e, bytes, int(sizeof bytes));
    },
    [](Uv3System* h, uint8_t) {
        WORD status = 0;
        GetLastUv3SystemError(h, &status);
    },
};

// ORVEXA_FUZZ_WRITE_SEED=<file>: beside it, for each command, the records of an accepted reply of
// the length the command reads (its status and a payload of zeros: progress ended, counts of 0).
std::string g_written;

int writerRead(DeviceHandle, BYTE* buffer, int capacity)
{
    // The command reads one byte more than its reply holds.
    const int n = std::clamp(capacity - 1, 0, 255);
    // Zeros read as success, so a command that reads until something else comes would go on for
    // ever. Once more than 1024 bytes are noted the read fails and ends it.
    if (g_written.size() > 4 * 256)
        return -1;
    std::memset(buffer, 0, size_t(n));
    // Noted in the form deviceRead takes apart, a length byte and then the bytes. For a capacity
    // of 3 these are 2, 0, 0. The clamp to 255 keeps the length within its one byte.
    g_written += char(n);
    g_written.append(size_t(n), '\0');
    return n;
}

// Only the folder of the path is used; the file name is ignored and one file per command is
// written there.
void writeSeeds(const QString& path)
{
    const QString folder = QFileInfo(path).path();
    for (size_t c = 0; c < std::size(kCommands); ++c) {
        Uv3System handle;
        handle.device = &g_device;
        handle.timeoutMs = kTimeoutMs;
        handle.deviceWrite = deviceWrite;
        handle.deviceRead = writerRead;
        handle.deviceGetStatus = deviceGetStatus;
        // The first two bytes of the seed, command and argument. The 8 must equal the argument
        // passed to the command below, or the replay would make a different call from the one
        // whose reads were noted.
        g_written = std::string{char(c), char(8)};
        kCommands[c](&handle, 8);
        QFile file(QStringLiteral("%1/command-%2").arg(folder).arg(c, 2, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(g_written.data(), qint64(g_written.size())) < 0)
            finding(kEntry, "a seed cannot be written", file.fileName());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first call writes the seeds and ends the process, so its input is never looked at and no
    // fuzzing follows.
    if (qEnvironmentVariableIsSet("ORVEXA_FUZZ_WRITE_SEED")) {
        writeSeeds(qEnvironmentVariable("ORVEXA_FUZZ_WRITE_SEED"));
        std::exit(0);
    }
    // The command and its argument are both needed. Exactly two bytes are a valid input: there are
    // no records, and the first read times out.
    if (size < 2)
        return 0;
    // Each input on a handle of its own: nothing of one input's exchanges reaches the next.
    Uv3System handle;
    handle.device = &g_device;
    handle.timeoutMs = kTimeoutMs;
    handle.deviceWrite = deviceWrite;
    handle.deviceRead = deviceRead;
    handle.deviceGetStatus = deviceGetStatus;
    handle.deviceSetDeadline = deviceDone;
    handle.deviceResetLine = deviceReset;
    handle.deviceDrainLine = deviceDone;
    g_records = {data + 2, data + size, 0};
    kCommands[data[0] % std::size(kCommands)](&handle, data[1]);
    return 0;
}
