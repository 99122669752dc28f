// The exported command set: each export formats its command, runs one exchange and parses the
// reply.
#include "Spectro/Instruments/CmdLink32/Commands.h"

#include "Spectro/Instruments/CmdLink32/Handle.h"
#include "Spectro/Instruments/CmdLink32/Link.h"
#include "Spectro/Instruments/CmdLink32/Protocol.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <utility>

using namespace CmdLink32;
namespace P = CmdLink32::Protocol;

namespace {

// Largest payload accepted from an ordinary get and from each block of a run. Reply buffers are
// declared one byte larger, because the terminating NUL is written at index length.
constexpr int GetCapacity = 8;
// Also sizes the reply buffer in runGet, so no capacity handed to runGet may exceed it.
constexpr int CheckCapacity = 24;
constexpr int IoStatusCapacity = 4;

constexpr int MultiCellTimeoutMs = 180000;
// Milliseconds, indexed by the caller's zero-based speed and not by the speed + 1 that goes on the
// line.
constexpr int Sipper2TimeoutMs[5] = {20000, 30000, 50000, 70000, 150000};
constexpr int SipperMsPerUnit = 2000;

// Returns FALSE in every case, so a caller can record the cause and leave in one expression. The
// code goes into the handle, where GetLastUVSystemError looks before it asks the link.
BOOL fail(UVSystem* s, int code)
{
    s->error = code;
    return FALSE;
}

// The format must hold exactly one unsigned conversion. A 32-bit value needs at most 8 hex digits,
// so the buffer leaves room; a longer text would be cut, not overrun.
std::string format(const char* fmt, unsigned a)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, fmt, a);
    return buf;
}

std::string format(const char* fmt, unsigned a, unsigned b)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, fmt, a, b);
    return buf;
}

// Three hex conversions yield at most 24 digits, which fit with the NUL. Literal text or wide
// padding added to a format has to stay within the rest.
std::string format(const char* fmt, unsigned a, unsigned b, unsigned c)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

// A command whose only good answer is a bare EOT.
BOOL runSet(UVSystem* s, char command, const std::string& parameters)
{
    // No reply buffer and a length of 0: the exchange has no room for a payload.
    int length = 0;
    // The view covers the single command character, which has no NUL after it, and points at this
    // function's own parameter. It is valid only until the function returns.
    return ExchangeCommand(s->link, std::string_view(&command, 1), parameters, nullptr, &length, nullptr, true);
}

// A command that answers one data block in the given format; an answer without a value fails
// with code 10.
bool runGet(UVSystem* s, char command, std::string& payload, const P::ReplyFormat& format,
            int capacity = GetCapacity, const std::string& parameters = {})
{
    // Large enough for the biggest capacity in use plus the NUL, so the write at reply[length]
    // stays in bounds even when the reply fills its capacity.
    char reply[CheckCapacity + 1] = {};
    // Goes in as the room available and comes back as the bytes received.
    int length = capacity;
    // A failed exchange leaves s->error alone, so the code reported to the caller is the link's
    // own.
    if (!ExchangeCommand(s->link, std::string_view(&command, 1), parameters, reply, &length, nullptr, true,
                         format))
        return false;
    reply[length] = 0;
    payload.assign(reply, size_t(length));
    // Callers rely on this check when they read payload[0] without testing for an empty string.
    if (payload.empty()) {
        s->error = UVERR_REPLY_RANGE;
        return false;
    }
    return true;
}

// Gets of a decimal value with a range, storing the value before the check.
BOOL getCheckedDecimal(UVSystemHandle handle, char command, BYTE* out, int low, int high, int offset = 0)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (!out)
        return fail(s, UVERR_INVALID_PARAMETER);
    std::string payload;
    if (!runGet(s, command, payload, P::DecimalReply))
        return FALSE;
    // The offset takes the line's numbering back to the caller's before the range test. With
    // offset 1, a reply of 3 becomes 2 and is tested as 2.
    const int value = P::parseDecimal(payload) - offset;
    *out = BYTE(value);
    // The output has already been written when this fails. With offset 1 and range 0 to 3, a reply
    // of 0 gives -1: the caller's byte holds 255 and the call fails with code 10.
    return value < low || value > high ? fail(s, UVERR_REPLY_RANGE) : TRUE;
}

// The limit applies to the caller's numbering, before the offset is added. With high 3 and offset
// 1, the value 3 passes and is sent as "4", while 4 is refused without any traffic.
BOOL setRanged(UVSystemHandle handle, char command, unsigned value, unsigned high, const char* fmt = "%x",
               unsigned offset = 0)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (value > high)
        return fail(s, UVERR_INVALID_PARAMETER);
    return runSet(s, command, format(fmt, value + offset));
}

BOOL getWavelengthWord(UVSystemHandle handle, char command, short* out)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (!out)
        return fail(s, UVERR_INVALID_PARAMETER);
    std::string payload;
    // The result of strictWord is dereferenced below without a test, so the format given here must
    // be the one that admits only payloads strictWord can parse. Changing one means changing the
    // other.
    if (!runGet(s, command, payload, P::WordReply))
        return FALSE;
    *out = *P::strictWord(payload);
    return TRUE;
}

BOOL getOnOff(UVSystemHandle handle, char command, int* on)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (!on)
        return fail(s, UVERR_INVALID_PARAMETER);
    std::string payload;
    // Any nonzero number counts as on, so the caller gets exactly 0 or 1 even for a reply such as
    // 2.
    if (!runGet(s, command, payload, P::DecimalReply))
        return FALSE;
    *on = P::parseDecimal(payload) != 0 ? 1 : 0;
    return TRUE;
}

// A long command: the time-out is raised for its duration and the configured one restored
// whatever the outcome.
BOOL runLong(UVSystem* s, char command, const std::string& parameters, int timeoutMs)
{
    // Must precede the exchange, whose waits use the link's current time-out.
    SetLinkTimeout(*s->link, timeoutMs);
    const BOOL ok = runSet(s, command, parameters);
    // The value -1 selects the configured time-out. The result is kept in a local so that this
    // line runs after a failure too; otherwise later short commands would inherit the long wait.
    SetLinkTimeout(*s->link, -1);
    return ok;
}

// The first block of a multi-block answer; TRUE only when more blocks follow.
BOOL startRun(UVSystem* s, char command, const std::string& parameters, const P::ReplyFormat& format,
              std::string& payload)
{
    // On success the answer is still open: its remaining blocks have to be fetched through
    // nextBlock, with the same reply format, until more becomes 0 or the run is cancelled.
    char reply[GetCapacity + 1] = {};
    int length = GetCapacity;
    int more = 0;
    if (!ExchangeCommand(s->link, std::string_view(&command, 1), parameters, reply, &length, &more, true, format))
        return FALSE;
    reply[length] = 0;
    payload.assign(reply, size_t(length));
    // A single block with nothing after it is refused even if it carries a value, so callers leave
    // their first value unwritten in that case.
    if (!more || payload.empty())
        return fail(s, UVERR_REPLY_RANGE); // the instrument has nothing to send
    return TRUE;
}

// Success and the presence of a value are separate results. A block with a value sets gotValue
// whether or not more follow; a bare end of the run returns TRUE with gotValue false; a failure
// returns FALSE and leaves the caller's more flag untouched.
BOOL nextBlock(UVSystemHandle handle, const P::ReplyFormat& format, std::string& payload, int* more, int cancel,
               bool& gotValue)
{
    UVSystem* s = beginCall(handle);
    gotValue = false;
    if (!s)
        return FALSE;
    char reply[GetCapacity + 1] = {};
    int moreLocal = 0;
    const int n = ReceiveNextBlock(*s->link, reply, GetCapacity, &moreLocal, cancel != 0, format);
    if (n < 0) {
        // This path calls the link directly instead of going through ExchangeCommand, so it has to
        // bring the instrument back to idle itself for the errors that call for it.
        if (NeedsRecovery(s->link->lastError))
            RecoverToIdle(*s->link);
        return FALSE;
    }
    if (n == 0 && moreLocal) {
        // A block without a value in the middle of a run: the run has lost its place.
        RecoverToIdle(*s->link);
        // Set after the recovery and in the handle, so it is the code reported whatever the
        // recovery leaves in the link.
        return fail(s, UVERR_REPLY_RANGE);
    }
    // The flag is optional, but a caller that passes null cannot tell from this call whether
    // blocks remain.
    if (more)
        *more = moreLocal;
    // A bare EOT (n == 0 with more cleared) ends the run without a value.
    if (n > 0 || moreLocal) {
        // Here n is above zero, since an empty block with more to come has already returned, and
        // at most GetCapacity, so the NUL fits.
        reply[n] = 0;
        payload.assign(reply, size_t(n));
        gotValue = n > 0;
    }
    return TRUE;
}

} // namespace

namespace CmdLink32 {

// Allows 2000 ms per unit of amount in either direction, but never less than the configured
// time-out. With 60000 configured, an amount of -10 wants 20000 and gets 60000, while 64 gets
// 128000. ControlUVSipper limits the amount to 64 either way, which keeps the product far from
// overflow.
int sipperTimeoutMs(int amount, int configuredMs)
{
    const int wanted = (amount < 0 ? -amount : amount) * SipperMsPerUnit;
    return configuredMs > wanted ? configuredMs : wanted;
}

// Only modes 1 to 3 take their time from the table; modes 0 and 4 keep the configured time-out.
// The table value replaces the configured one without a comparison, so speed 0 in mode 1 gives
// 20000 even when 60000 is configured.
int sipper2TimeoutMs(int speed, int mode, int configuredMs)
{
    if (mode >= 1 && mode <= 3 && speed >= 0 && speed <= 4)
        return Sipper2TimeoutMs[speed];
    return configuredMs;
}

} // namespace CmdLink32

extern "C" {

UVSystemHandle ConnectUVSystem(int port, int* error)
{
    // Preset so that a failed open has a code to report even if OpenLink writes none.
    int code = UVERR_SYSTEM;
    // Owns the link until the handle exists, so the early return after a failed allocation also
    // releases it.
    OwnedLink link = OpenLink(port, &code);
    if (!link) {
        if (error)
            *error = code;
        return nullptr;
    }
    // The non-throwing form turns an allocation failure into a null handle and an error code,
    // instead of an exception leaving a C interface.
    std::unique_ptr<UVSystem> handle(new (std::nothrow) UVSystem);
    if (!handle) {
        if (error)
            *error = UVERR_OUT_OF_MEMORY;
        return nullptr;
    }
    // Ownership moves only once the handle exists. From here the handle holds a plain pointer,
    // which DisconnectUVSystem has to release.
    handle->link = link.release();
    if (error)
        *error = UVERR_NONE;
    return handle.release(); // the caller's until DisconnectUVSystem
}

BOOL DisconnectUVSystem(UVSystemHandle handle)
{
    if (!handle)
        return FALSE;
    // Deletes the handle when the function returns, after the run has been stopped and the link
    // released. The caller's pointer is invalid from then on and must not be passed to any export
    // again.
    const std::unique_ptr<UVSystem> owned(handle);
    StopRun(handle); // a run uses the port until its worker has ended
    // The handle's pointer is cleared before the link is destroyed, so the handle never refers to
    // a released link.
    OwnedLink(std::exchange(handle->link, nullptr)).reset();
    return TRUE;
}

// Does not go through beginCall, so reading the code starts no new call and can be repeated.
int GetLastUVSystemError(UVSystemHandle handle)
{
    if (!handle)
        return UVERR_INVALID_HANDLE;
    // A code set by this layer, such as a bad parameter or a reply out of range, takes precedence
    // over the link's; the link's code is reported only when the handle has none.
    return handle->error != 0 ? handle->error : LinkError(handle->link);
}

WORD AcquireVersion(DWORD, WORD selector, UVVersionRecord* record)
{
    // Any other selector, or a null record, leaves everything unwritten. The return value is 0 in
    // both cases, so it does not tell whether the record was filled.
    if (selector == 0 && record) {
        // Clearing the whole field and copying at most one byte less than its size keeps the text
        // terminated.
        std::memset(record->text, 0, sizeof record->text);
        std::strncpy(record->text, "cmdlink32/Win32", sizeof record->text - 1);
        record->version = 0x0102;
        record->build = 25;
    }
    return 0;
}

// Sends the identification text as the parameter of "A" and expects the same text back.
BOOL CheckUVCommunication(UVSystemHandle handle)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    char reply[CheckCapacity + 1] = {};
    int length = CheckCapacity;
    if (!ExchangeCommand(s->link, "A", P::IdentificationText, reply, &length, nullptr, true, P::TextReply))
        return FALSE;
    // The received length takes part in the comparison, so a shortened or extended echo fails as
    // well as an altered one.
    if (std::string_view(reply, size_t(length)) != P::IdentificationText)
        return fail(s, UVERR_COMMUNICATION_CHECK);
    return TRUE;
}

BOOL SetUVSlitProgram(UVSystemHandle handle, BYTE program)
{
    return setRanged(handle, '!', program, 1);
}

BOOL GetUVSlitProgram(UVSystemHandle handle, BYTE* program)
{
    return getCheckedDecimal(handle, '!', program, 0, 1);
}

BOOL SetUVSystemLock(UVSystemHandle handle, BYTE lock)
{
    // A BYTE cannot exceed the limit, so no value is refused. Two digits are sent in every case: 5
    // goes out as "05".
    return setRanged(handle, '#', lock, 0xFF, "%02x");
}

BOOL GetUVSystemLock(UVSystemHandle handle, int* lock)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (!lock)
        return fail(s, UVERR_INVALID_PARAMETER);
    std::string payload;
    if (!runGet(s, '#', payload, P::HexReply))
        return FALSE;
    unsigned value = 0;
    // The caller's value is written only after the text has been converted, so a failure leaves it
    // unchanged.
    if (std::sscanf(payload.c_str(), "%x", &value) != 1)
        return fail(s, UVERR_REPLY_RANGE);
    *lock = int(value);
    return TRUE;
}

BOOL SetUVLightSource(UVSystemHandle handle, BYTE source)
{
    return setRanged(handle, '%', source, 2);
}

BOOL GetUVLightSource(UVSystemHandle handle, BYTE* source)
{
    // The limits span practically the whole int range, so this get does not hold the reply to the
    // 0 to 2 that SetUVLightSource accepts.
    return getCheckedDecimal(handle, '%', source, -0x7FFFFFFF, 0x7FFFFFFF);
}

BOOL SetUVDetector(UVSystemHandle handle, BYTE detector)
{
    return setRanged(handle, '&', detector, 1);
}

BOOL GetUVDetector(UVSystemHandle handle, BYTE* detector)
{
    return getCheckedDecimal(handle, '&', detector, 0, 1);
}

BOOL SetUVCounterDirection(UVSystemHandle handle, BYTE direction)
{
    return setRanged(handle, '(', direction, 1);
}

BOOL GetUVCounterDirection(UVSystemHandle handle, BYTE* direction)
{
    return getCheckedDecimal(handle, '(', direction, 0, 1);
}

BOOL ExecuteUVTMCMeasurement(UVSystemHandle handle, double* first)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (!first)
        return fail(s, UVERR_INVALID_PARAMETER);
    std::string payload;
    // The caller's first value is written only if further blocks follow; those are read with
    // GetUVNextScanData.
    if (!startRun(s, '*', {}, P::PhotometricReply, payload))
        return FALSE;
    *first = P::decodePhotometric(payload);
    return TRUE;
}

BOOL ExecuteUVDarkCorrection(UVSystemHandle handle)
{
    UVSystem* s = beginCall(handle);
    return s ? runSet(s, ')', {}) : FALSE;
}

BOOL GetUVSipperKeyStatus(UVSystemHandle handle, BYTE* state)
{
    // No real range applies here: the limits admit practically any int, and its low byte is
    // stored.
    return getCheckedDecimal(handle, '?', state, -0x7FFFFFFF, 0x7FFFFFFF);
}

BOOL ControlUVAutoSampleChanger(UVSystemHandle handle, BYTE signal)
{
    return setRanged(handle, '+', signal, 2);
}

BOOL IsUVSystemInitialized(UVSystemHandle handle, int* initialized, int* state)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    std::string payload;
    // One reply character carries both results, and each output may be null, which is why no
    // parameter check comes first.
    if (!runGet(s, 'B', payload, P::CharacterReply))
        return FALSE;
    if (initialized)
        *initialized = P::initStateInitialized(payload[0]) ? 1 : 0;
    if (state)
        *state = P::initStateLevel(payload[0]);
    return TRUE;
}

BOOL GetUVSystemType(UVSystemHandle handle, int* type)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (!type)
        return fail(s, UVERR_INVALID_PARAMETER);
    std::string payload;
    if (!runGet(s, 'C', payload, P::DecimalReply))
        return FALSE;
    *type = P::parseDecimal(payload);
    return TRUE;
}

BOOL SetUVFilterMode(UVSystemHandle handle, BYTE mode)
{
    return setRanged(handle, 'F', mode, 7);
}

BOOL GetUVFilterMode(UVSystemHandle handle, BYTE* mode)
{
    return getCheckedDecimal(handle, 'F', mode, 0, 7);
}

BOOL SetUVPMTGain(UVSystemHandle handle, BYTE gain)
{
    return setRanged(handle, 'G', gain, 7);
}

BOOL GetUVPMTGain(UVSystemHandle handle, BYTE* gain)
{
    return getCheckedDecimal(handle, 'G', gain, 0, 7);
}

BOOL SetUVLightChangeWavelength(UVSystemHandle handle, WORD wavelength)
{
    // The limit is the largest WORD, so nothing is refused. The value is padded to four hex
    // digits: 3400 is sent as "0d48".
    return setRanged(handle, 'H', wavelength, 0xFFFF, "%04x");
}

BOOL GetUVLightChangeWavelength(UVSystemHandle handle, short* wavelength)
{
    return getWavelengthWord(handle, 'H', wavelength);
}

BOOL InitializeUVSystem(UVSystemHandle handle)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    int length = 0;
    // The one exchange in these exports that passes false as its last argument. Progress reports
    // are read separately, through GetUVSystemInitStatus.
    return ExchangeCommand(s->link, "I", {}, nullptr, &length, nullptr, false);
}

int GetUVSystemInitStatus(UVSystemHandle handle, char* buffer, int capacity)
{
    UVSystem* s = beginCall(handle);
    // Failure is -1 here and not FALSE, because 0 means that no report is waiting.
    if (!s)
        return -1;
    // At least one byte is needed for the terminating NUL.
    if (!buffer || capacity < 1) {
        s->error = UVERR_INVALID_PARAMETER;
        return -1;
    }
    return ReadInitStatus(*s->link, buffer, capacity);
}

BOOL SetUVScanSpeed(UVSystemHandle handle, BYTE speed)
{
    // The caller counts speeds from 0 and the line from 1: 0 to 3 are sent as "1" to "4".
    // GetUVScanSpeed uses the same offset in reverse, so the two must change together.
    return setRanged(handle, 'J', speed, 3, "%x", 1);
}

BOOL GetUVScanSpeed(UVSystemHandle handle, BYTE* speed)
{
    return getCheckedDecimal(handle, 'J', speed, 0, 3, 1);
}

BOOL SetUVDetectorChangeWavelength(UVSystemHandle handle, WORD wavelength)
{
    return setRanged(handle, 'K', wavelength, 0xFFFF, "%04x");
}

BOOL GetUVDetectorChangeWavelength(UVSystemHandle handle, short* wavelength)
{
    return getWavelengthWord(handle, 'K', wavelength);
}

BOOL ExecuteUVSPCMeasurement(UVSystemHandle handle, WORD wavelength1, WORD wavelength2, BYTE samplingCode,
                             double* first)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (!first)
        return fail(s, UVERR_INVALID_PARAMETER);
    if (wavelength1 == 0 || wavelength2 == 0 || samplingCode == 0)
        return FALSE;
    if (samplingCode >= 7)
        return fail(s, UVERR_INVALID_PARAMETER);
    std::string payload;
    // Fixed widths let the three values run together without separators: 3400, 2000 and code 3
    // become "0d4807d03".
    if (!startRun(s, 'L', format("%04x%04x%x", wavelength1, wavelength2, samplingCode), P::PhotometricReply,
                  payload))
        return FALSE;
    *first = P::decodePhotometric(payload);
    return TRUE;
}

BOOL GetUVNextScanData(UVSystemHandle handle, double* value, int* more, int cancel)
{
    std::string payload;
    bool gotValue = false;
    if (!nextBlock(handle, P::PhotometricReply, payload, more, cancel, gotValue))
        return FALSE;
    // When the run ends without a last value the call still returns TRUE and the caller's value
    // keeps its old content, so more at 0 alone does not prove that a new value was stored.
    if (gotValue && value)
        *value = P::decodePhotometric(payload);
    return TRUE;
}

BOOL ExecuteUVBLCorrectionCoarse(UVSystemHandle handle, WORD wavelength1, WORD wavelength2, short* first)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (wavelength1 == 0 || wavelength2 == 0 || !first)
        return fail(s, UVERR_INVALID_PARAMETER);
    std::string payload;
    // The two wavelengths go out as adjacent four-digit hex fields. The reply is a word and not a
    // photometric value, so the following blocks belong to GetUVNextWavelength.
    if (!startRun(s, 'M', format("%04x%04x", wavelength1, wavelength2), P::WordReply, payload))
        return FALSE;
    *first = *P::strictWord(payload);
    return TRUE;
}

BOOL ExecuteUVBLCorrectionFine(UVSystemHandle handle, short* first)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (!first)
        return fail(s, UVERR_INVALID_PARAMETER);
    std::string payload;
    // Takes no parameters; its later blocks are also read with GetUVNextWavelength.
    if (!startRun(s, '@', {}, P::WordReply, payload))
        return FALSE;
    *first = *P::strictWord(payload);
    return TRUE;
}

BOOL GetUVNextWavelength(UVSystemHandle handle, short* wavelength, int* more, int cancel)
{
    std::string payload;
    bool gotValue = false;
    if (!nextBlock(handle, P::WordReply, payload, more, cancel, gotValue))
        return FALSE;
    // gotValue has to be tested first: without a block the payload is empty and strictWord would
    // have nothing to parse.
    if (gotValue && wavelength)
        *wavelength = *P::strictWord(payload);
    return TRUE;
}

BOOL SetUVPbsGain(UVSystemHandle handle, BYTE gain)
{
    return setRanged(handle, 'P', gain, 3);
}

BOOL GetUVPbsGain(UVSystemHandle handle, BYTE* gain)
{
    return getCheckedDecimal(handle, 'P', gain, 0, 3);
}

BOOL ControlUVMultiCell(UVSystemHandle handle, BYTE move)
{
    // Moves 0 and 1 are sent as "1" and "2".
    return setRanged(handle, 'Q', move, 1, "%x", 1);
}

BOOL GetUVCellPosition(UVSystemHandle handle, BYTE* cell)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (!cell)
        return fail(s, UVERR_INVALID_PARAMETER);
    std::string payload;
    if (!runGet(s, 'Q', payload, P::CharacterReply))
        return FALSE;
    // A negative result marks a character that stands for no cell. It is tested before the
    // narrowing to BYTE, which would turn -1 into 255, and the caller's byte stays unchanged.
    const int value = P::cellFromCharacter(payload[0]);
    if (value < 0)
        return fail(s, UVERR_REPLY_RANGE);
    *cell = BYTE(value);
    return TRUE;
}

BOOL GetUVOneData(UVSystemHandle handle, double* value)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (!value)
        return fail(s, UVERR_INVALID_PARAMETER);
    std::string payload;
    // A single-block reading: unlike the run commands it leaves no further blocks to fetch.
    if (!runGet(s, 'R', payload, P::PhotometricReply))
        return FALSE;
    *value = P::decodePhotometric(payload);
    return TRUE;
}

BOOL SetUVSlitWidth(UVSystemHandle handle, BYTE slit)
{
    // The highest value, 11, is sent as the single hex digit "b", which is why GetUVSlitWidth
    // reads its reply as hex and not as decimal.
    return setRanged(handle, 'S', slit, 11);
}

BOOL GetUVSlitWidth(UVSystemHandle handle, BYTE* slit)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (!slit)
        return fail(s, UVERR_INVALID_PARAMETER);
    std::string payload;
    if (!runGet(s, 'S', payload, P::HexReply))
        return FALSE;
    const long value = P::parseHex(payload);
    *slit = BYTE(value);
    // As in getCheckedDecimal, the byte is stored before the test: a reply of "c" leaves 12 with
    // the caller and fails with code 10.
    return value < 0 || value > 11 ? fail(s, UVERR_REPLY_RANGE) : TRUE;
}

BOOL ControlUVSipper(UVSystemHandle handle, BYTE speed, int amount)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (speed > 2 || amount < -64 || amount > 64)
        return fail(s, UVERR_INVALID_PARAMETER);
    // The amount travels as a two's complement byte, and the cast to BYTE keeps a negative one to
    // two digits. Speed 1 with amount -10 is sent as "2F6"; without the cast the sign would spread
    // over eight digits.
    return runLong(s, 'T', format("%X%02X", speed + 1u, unsigned(BYTE(amount))),
                   sipperTimeoutMs(amount, s->link->configuredTimeout));
}

BOOL GetUVSystemStatus(UVSystemHandle handle, short* status)
{
    return getWavelengthWord(handle, 'U', status);
}

BOOL SetUVScanMode(UVSystemHandle handle, BYTE mode)
{
    return setRanged(handle, 'V', mode, 2, "%x", 1);
}

BOOL GetUVScanMode(UVSystemHandle handle, BYTE* mode)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (!mode)
        return fail(s, UVERR_INVALID_PARAMETER);
    std::string payload;
    if (!runGet(s, 'V', payload, P::DecimalReply))
        return FALSE;
    const int value = P::parseDecimal(payload);
    // Tested in the line's numbering, 1 to 3, before 1 is subtracted, so a refused reply leaves
    // the caller's mode unchanged.
    if (value < 1 || value > 3)
        return fail(s, UVERR_REPLY_RANGE);
    *mode = BYTE(value - 1);
    return TRUE;
}

BOOL SetUVScanWavelength(UVSystemHandle handle, WORD wavelength)
{
    return setRanged(handle, 'W', wavelength, 0xFFFF, "%04x");
}

BOOL GetUVScanWavelength(UVSystemHandle handle, short* wavelength)
{
    return getWavelengthWord(handle, 'W', wavelength);
}

BOOL ExecuteUVAutoZero(UVSystemHandle handle)
{
    UVSystem* s = beginCall(handle);
    return s ? runSet(s, 'X', {}) : FALSE;
}

BOOL SetUVWILampStatus(UVSystemHandle handle, BOOL on)
{
    UVSystem* s = beginCall(handle);
    // Any nonzero BOOL is sent as "1".
    return s ? runSet(s, 'Y', on ? "1" : "0") : FALSE;
}

BOOL GetUVWILampStatus(UVSystemHandle handle, int* on)
{
    return getOnOff(handle, 'Y', on);
}

BOOL SetUVD2LampStatus(UVSystemHandle handle, BOOL on)
{
    UVSystem* s = beginCall(handle);
    return s ? runSet(s, 'Z', on ? "1" : "0") : FALSE;
}

BOOL GetUVD2LampStatus(UVSystemHandle handle, int* on)
{
    return getOnOff(handle, 'Z', on);
}

BOOL InitializeUVMultiCell(UVSystemHandle handle, BYTE type)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (type > 5)
        return fail(s, UVERR_INVALID_PARAMETER);
    // Type 0 is sent as "0", and types 1 to 5 as 11 to 15, which are the single characters "B" to
    // "F".
    return runLong(s, '$', format("%X", type == 0 ? 0u : type + 10u), MultiCellTimeoutMs);
}

BOOL GetUVMultiCellType(UVSystemHandle handle, BYTE* type)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (!type)
        return fail(s, UVERR_INVALID_PARAMETER);
    std::string payload;
    if (!runGet(s, '$', payload, P::CharacterReply))
        return FALSE;
    const int value = P::multiCellFromCharacter(payload[0]);
    // A character that matches no type is refused before anything is stored.
    if (value < 0)
        return fail(s, UVERR_REPLY_RANGE);
    *type = BYTE(value);
    return TRUE;
}

BOOL ControlUVSipper2(UVSystemHandle handle, BYTE speed, BYTE mode, WORD amount)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    // The limits also keep the fields to their widths: speed + 1 and mode take one hex digit each,
    // and 1000 is "3E8", three digits.
    if (speed > 4 || mode > 4 || amount > 1000)
        return fail(s, UVERR_INVALID_PARAMETER);
    // Speed 2, mode 1 and amount 500 are sent as "311F4" with a time-out of 50000 ms.
    return runLong(s, 'O', format("%X%X%03X", speed + 1u, mode, amount),
                   sipper2TimeoutMs(speed, mode, s->link->configuredTimeout));
}

BOOL IsUVSipper2Initialized(UVSystemHandle handle, int* initialized)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (!initialized)
        return fail(s, UVERR_INVALID_PARAMETER);
    std::string payload;
    if (!runGet(s, 'O', payload, P::DecimalReply))
        return FALSE;
    // Compares the text and not its number, so "01" is refused here although getOnOff would read
    // it as on.
    if (payload != "0" && payload != "1")
        return fail(s, UVERR_REPLY_RANGE);
    *initialized = payload == "1" ? 1 : 0;
    return TRUE;
}

BOOL ControlUVSipper2LED(UVSystemHandle handle, BOOL on)
{
    UVSystem* s = beginCall(handle);
    return s ? runSet(s, '>', on ? "1" : "0") : FALSE;
}

BOOL SetUVSystemIOStatus(UVSystemHandle handle, WORD address, BYTE value)
{
    UVSystem* s = beginCall(handle);
    // Both fields cover their whole type, so no range check is needed: address 0x12 with value 5
    // is sent as "001205".
    return s ? runSet(s, '\'', format("%04x%02x", address, value)) : FALSE;
}

BOOL GetUVSystemIOStatus(UVSystemHandle handle, WORD address, int* value)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (!value)
        return fail(s, UVERR_INVALID_PARAMETER);
    std::string payload;
    // Only the address is sent, in the same four digits as for the set, and the reply may take up
    // at most four bytes.
    if (!runGet(s, '\'', payload, P::HexReply, IoStatusCapacity, format("%04x", address)))
        return FALSE;
    unsigned v = 0;
    if (std::sscanf(payload.c_str(), "%x", &v) != 1)
        return fail(s, UVERR_REPLY_RANGE);
    *value = int(v);
    return TRUE;
}

BOOL GetUVLampUsedTime(UVSystemHandle handle, BYTE lamp, double* minutes)
{
    UVSystem* s = beginCall(handle);
    if (!s)
        return FALSE;
    if (!minutes || lamp > 1)
        return fail(s, UVERR_INVALID_PARAMETER);
    std::string payload;
    if (!runGet(s, '=', payload, P::HexReply, GetCapacity, format("%x", lamp))) {
        // Only exhausted retries lead to the explicit abort; after any other failure the link
        // stays as the exchange left it.
        if (s->link->lastError == UVERR_RETRY)
            AbortExchange(*s->link);
        return FALSE;
    }
    *minutes = double(P::parseHex(payload)) * P::LampTimeUnitMinutes;
    return TRUE;
}

BOOL ResetUVLampUsedTime(UVSystemHandle handle, BYTE lamp)
{
    // Accepts lamps 0 and 1, the same numbers GetUVLampUsedTime takes.
    return setRanged(handle, '<', lamp, 1);
}

} // extern "C"
