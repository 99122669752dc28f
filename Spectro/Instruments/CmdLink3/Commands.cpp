// The command set of cmdlink3. Every export is one request record through the exchange of
// Link.cpp, in one of five families: Set (the request, then checks until it ends), Execute (the
// request alone; long operations are followed by the group's Check), Cancel (operation 2, then
// checks), Check (a progress word) and Get (operation 4, or 5 for modes). Arguments out of range
// give UV3ERR_ARGUMENT before anything is sent; out-arguments are written only on success.
#include "Spectro/Instruments/CmdLink3/CmdLink3.h"
#include "Spectro/Instruments/CmdLink3/CommandTable.h"
#include "Spectro/Instruments/CmdLink3/Link.h"
#include "Spectro/Instruments/CmdLink3/Protocol.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace CmdLink3;
namespace P = CmdLink3::Protocol;
namespace G = CmdLink3::Protocol::Group;
using P::words;
using H = Uv3SystemHandle;

namespace {

// An argument out of range: nothing is sent (a null handle still answers UV3ERR_NULL_HANDLE).
BOOL badArgument(H h, int* e)
{
    // Answered here so that Fail is only reached with a real handle. The code then goes to the
    // caller's e alone, and e may itself be null.
    if (!h) {
        if (e)
            *e = UV3ERR_NULL_HANDLE;
        return 0;
    }
    return Fail(h, e, UV3ERR_ARGUMENT);
}

// Both bounds belong to the range: inRange(unit, 0, 3) accepts four values.
bool inRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

// Returns only after the wait has ended, so no separate check call is needed. The empty default
// payload serves commands without arguments, such as Uv3ExecuteSystemLock.
BOOL set(H h, int* e, std::uint16_t group, const std::string& payload = {})
{
    return ExecuteAndWait(h, e, group, P::OpExecute, payload);
}

// The null buffer of size 0 says that no reply payload is wanted. For a long operation the end is
// learnt from check on the same group, so both must be given the same group number.
BOOL execute(H h, int* e, std::uint16_t group, const std::string& payload = {})
{
    return ExchangeRecord(h, e, group, P::OpExecute, payload, nullptr, 0);
}

// Takes the same waiting path as set and differs only in the operation, so it too can block until
// the checks end.
BOOL cancel(H h, int* e, std::uint16_t group)
{
    return ExecuteAndWait(h, e, group, P::OpCancel);
}

// The progress word is 16 bits wide and is stored only when the exchange worked and the error is
// 0. Otherwise the caller's old value stays, so the result and e must be read before progress.
BOOL check(H h, int* e, std::uint16_t group, WORD* progress)
{
    // Sized from the table's layout for a check reply, so the buffer and the length asked for
    // cannot drift apart.
    unsigned char word[P::layoutBytes(P::CheckLayout.reply)] = {};
    // The outcome is kept in a local because e may be null, while the test below needs the code in
    // every case. The other functions with a local error do it for the same reason.
    int error = 0;
    const BOOL r = ExchangeRecord(h, &error, group, P::OpCheck, {}, word, int(sizeof word));
    if (e)
        *e = error;
    if (r && error == 0 && progress)
        *progress = P::get16(word);
    return r;
}

// A Get whose reply is as long as the command table says: the payload when it succeeded (result
// nonzero, error 0).
BOOL get(H h, int* e, std::uint16_t group, std::uint16_t op, const std::string& selector,
         std::vector<unsigned char>& out, bool* replied = nullptr)
{
    // A group and operation without a table entry give a length of 0. The reply then stays empty
    // and callers store nothing, even if the exchange itself succeeds.
    const P::CommandLayout* layout = P::findLayout(group, op);
    const int bytes = layout ? P::layoutBytes(layout->reply) : 0;
    // Must be sized before the exchange, which writes straight into out.data().
    out.assign(size_t(bytes), 0);
    int error = 0;
    const BOOL r = ExchangeRecord(h, &error, group, op, selector, out.data(), bytes);
    if (e)
        *e = error;
    if (replied)
        *replied = r != 0;
    // Emptying the buffer on failure gives callers one test, !reply.empty(), for "there is a
    // payload to decode". The result itself is passed on unchanged: a refusal that did arrive
    // still returns nonzero, with the reason in e.
    return r && error == 0 ? r : (out.clear(), r);
}

// A Get of one word; `decode` turns the wire word into the caller's value.
template <class Decode>
BOOL getWord(H h, int* e, std::uint16_t group, std::uint16_t op, const std::string& selector, int* out, Decode decode)
{
    // get32 reads four bytes, so the table's reply for this group and operation must be at least
    // that long. decode runs only on a successful reply and when out is given, so it never sees a
    // made-up word.
    std::vector<unsigned char> reply;
    const BOOL r = get(h, e, group, op, selector, reply);
    if (!reply.empty() && out)
        *out = decode(P::get32(reply.data()));
    return r;
}

// For values that are the same on the wire and for the caller: the word is handed over as it came.
BOOL getWord(H h, int* e, std::uint16_t group, std::uint16_t op, const std::string& selector, int* out)
{
    return getWord(h, e, group, op, selector, out, [](std::int32_t v) { return v; });
}

// Turns a 1-based mode into a 0-based one and folds 0 and every negative word into -1: 1 gives 0,
// 3 gives 2, and both 0 and -2 give -1.
int minusOneBelowOne(std::int32_t v)
{
    return v > 0 ? v - 1 : -1;
}

// The instrument's 1-based index as the caller's 0-based one; the smallest word, which has no
// 0-based counterpart, is no index (-1).
int zeroBased(std::int32_t v)
{
    // Subtracting 1 from the smallest value would overflow a signed integer, which is undefined,
    // so it is caught first. Otherwise 1 gives 0 and 0 gives -1; unlike minusOneBelowOne, a word
    // of -2 stays distinct as -3.
    return v == std::numeric_limits<std::int32_t>::min() ? -1 : v - 1;
}

// Change-wavelength tables: every code translated (in a copy) before anything is sent.
BOOL setTable(H h, int* e, std::uint16_t group, const std::string& selector, const WavelengthEntry* table, int count,
              const P::Translation& codes)
{
    // A null table is accepted only together with a count of 0, which sends an empty table. The
    // test must come before the copy below, which forms table + count.
    if (count < 0 || (count > 0 && !table))
        return badArgument(h, e);
    std::vector<WavelengthEntry> wire(table, table + count);
    for (auto& entry : wire) {
        // One code without a wire value rejects the whole table, so the instrument is never sent
        // part of it. Since the copy is what gets translated, the caller's entries keep their own
        // codes.
        const auto code = codes.toWire(entry.code);
        if (!code)
            return badArgument(h, e);
        entry.code = *code;
    }
    // The selector goes in front of the table. It is empty for the lamp table and one 1-based word
    // for the grating and detector tables.
    return set(h, e, group, selector + P::packWavelengthTable(wire.data(), count));
}

BOOL getTable(H h, int* e, std::uint16_t group, const std::string& selector, WavelengthEntry* table, int* count,
              const P::Translation& codes)
{
    // *count works both ways: on entry it is the room in table, after success the number of
    // entries stored. A null table is allowed when that room is 0.
    if (!count || *count < 0 || (*count > 0 && !table))
        return badArgument(h, e);
    const int capacity = *count;
    // A 4-byte count followed by 8 bytes per entry: room for 10 entries makes a buffer of 84
    // bytes. The capacity is widened to size_t before the multiplication.
    std::vector<unsigned char> reply(4 + 8 * size_t(capacity), 0);
    int received = 0, error = 0;
    // The 4 is the least that must arrive, so the count word can be read below. The real length
    // comes back in received and is compared with that count afterwards.
    BOOL r = ExchangeRecord(h, &error, group, P::OpGet, selector, reply.data(), int(reply.size()), 4, &received);
    if (r && error == 0) {
        // The entries the table announces (up to the capacity) must have arrived, and a reply that
        // came whole must be as long as its count says.
        const std::int32_t announced = P::get32(reply.data());
        const int wanted = std::min(announced < 0 ? 0 : int(announced), capacity);
        // With a capacity of 4, a table announcing 6 entries needs at least 4 + 32 = 36 bytes and
        // is cut to 4 entries. One announcing 3 must be exactly 28 bytes long. A negative count is
        // refused outright, whatever length came with it.
        if (announced < 0 || received < 4 + 8 * wanted ||
            (announced <= capacity && received != 4 + 8 * wanted))
            return Mismatch(h, e);
        // The length is capped at the buffer's size, so unpacking cannot read beyond the buffer
        // even if received is larger.
        const int n =
            P::unpackWavelengthTable(reply.data(), std::min(size_t(received), reply.size()), table, capacity);
        // Codes are translated back in place, in the caller's own array, and only for the entries
        // just stored. *count is changed after that, so on any failure it still holds the
        // capacity.
        for (int i = 0; i < n; ++i)
            table[i].code = codes.fromWire(table[i].code);
        *count = n;
    }
    if (e)
        *e = error;
    return r;
}

// Up to size - 1 characters of a NUL-padded text (and never more than textBytes), terminated.
void copyText(char* out, int size, const unsigned char* text, size_t textBytes)
{
    size_t n = 0;
    // The length test comes before text[n] is read, because a text that fills its field has no NUL
    // to stop at. n + 1 < size keeps one place for the terminator: size 4 copies at most 3
    // characters, and size 1 leaves just the NUL. Callers must pass a size of at least 1.
    while (n < textBytes && n + 1 < size_t(size) && text[n])
        ++n;
    std::memcpy(out, text, n);
    out[n] = '\0';
}

// 16 bytes of text, given as at most 15 characters and a NUL however large the caller's buffer
// (a smaller one gets what fits).
BOOL getText(H h, int* e, std::uint16_t group, char* text, int size)
{
    // A size of 0 is refused because copyText always writes the terminating NUL.
    if (!text || size <= 0)
        return badArgument(h, e);
    std::vector<unsigned char> reply;
    const BOOL r = get(h, e, group, P::OpGet, {}, reply);
    if (!reply.empty())
        copyText(text, std::min(size, int(reply.size())), reply.data(), reply.size());
    return r;
}

// Built from pointer and length, so NUL bytes inside the data are kept and sent.
std::string bytesOf(const BYTE* data, int length)
{
    return std::string(reinterpret_cast<const char*>(data), size_t(length));
}

// The translation is dereferenced without a test. Callers must have checked the argument against
// its range first, and that range must not be wider than what the table translates.
std::int32_t wire(const P::Translation& t, int argument)
{
    return *t.toWire(argument);
}

// The lamp-time commands: any failure reads as "not supported" to the caller; the handle keeps
// its own code unless the instrument said it does not know the command.
BOOL lampTimeResult(H h, int* e, BOOL r, int error)
{
    // Both tests are needed: r says that the exchange completed, and error can still carry the
    // instrument's refusal.
    if (r && error == 0) {
        if (e)
            *e = 0;
        return r;
    }
    // h is tested before its status is read, since a null handle also ends up here as a failure.
    // Arguments out of range do not: the callers answer them before the exchange, so they keep
    // UV3ERR_ARGUMENT.
    if (h && h->lastStatus == P::StatusUnknownCommand)
        h->lastError = UV3ERR_NOT_SUPPORTED;
    if (e)
        *e = UV3ERR_NOT_SUPPORTED;
    return r;
}

} // namespace

// Gives every export the leading parameters h and e, which the bodies use by those names.
// __VA_OPT__ adds the comma only when more parameters follow, so CMD(Uv3CancelBaseline) becomes a
// function of just the handle and the error pointer.
#define CMD(name, ...) BOOL name(H h, int* e __VA_OPT__(, ) __VA_ARGS__)

extern "C" {

// The bytes travel as the payload unchanged, and no reply payload is read back for comparison. No
// bytes at all is a valid call, and data may then be null.
CMD(Uv3CheckCommunication, const BYTE* data, int length)
{
    if (length < 0 || (length > 0 && !data))
        return badArgument(h, e);
    return execute(h, e, G::Communication, bytesOf(data, length));
}

CMD(Uv3GetSerialNumber, char* text, int size) { return getText(h, e, G::SerialNumber, text, size); }
CMD(Uv3GetInstrumentType, char* text, int size) { return getText(h, e, G::InstrumentType, text, size); }

CMD(Uv3ExecuteInitialization, int mode, int unit)
{
    if (!inRange(mode, 0, 1) || !inRange(unit, 0, 3))
        return badArgument(h, e);
    // The mode is made 1-based by adding 1 (0 goes out as 1), while the unit goes through its
    // translation table. Only the request is made here; Uv3CheckInitialization follows its
    // progress.
    return execute(h, e, G::Initialization, words({mode + 1, wire(P::DetectorUnit, unit)}));
}
CMD(Uv3CancelInitialization) { return cancel(h, e, G::Initialization); }
CMD(Uv3CheckInitialization, WORD* progress) { return check(h, e, G::Initialization, progress); }
CMD(Uv3GetInitializationStatus, BYTE* buffer, int size)
{
    if (!buffer || size <= 0)
        return badArgument(h, e);
    // The caller chooses how much to ask for, so the length does not come from the command table.
    // The local, zero-filled buffer leaves the caller's bytes untouched on failure.
    std::vector<unsigned char> reply(size_t(size), 0);
    int error = 0;
    // The final 0 sets no minimum length, so a reply shorter than size is accepted and the bytes
    // after it are handed over as zeros.
    const BOOL r = ExchangeRecord(h, &error, G::Initialization, P::OpGet, {}, reply.data(), size, 0);
    if (r && error == 0)
        std::memcpy(buffer, reply.data(), size_t(size));
    if (e)
        *e = error;
    return r;
}

CMD(Uv3SetLampMirrorPosMode, int mode)
{
    // The translation table doubles as the range check: a mode without a wire word gives no value
    // and is refused before anything is sent.
    const auto w = P::LampMirror.toWire(mode);
    return w ? set(h, e, G::LampMirror, words({*w})) : badArgument(h, e);
}
CMD(Uv3GetLampMirrorPosMode, int* mode)
{
    return getWord(h, e, G::LampMirror, P::OpGetMode, {}, mode, [](std::int32_t v) { return P::LampMirror.fromWire(v); });
}
CMD(Uv3GetLampMirrorPos, int* position)
{
    // The position is read with the plain Get and decoded by LampCode, the table also used for the
    // lamp-change entries. The mode above has its own operation and its own translation.
    return getWord(h, e, G::LampMirror, P::OpGet, {}, position, [](std::int32_t v) { return P::LampCode.fromWire(v); });
}
CMD(Uv3SetLampChangeWL, const WavelengthEntry* table, int count)
{
    return setTable(h, e, G::LampChangeWavelength, {}, table, count, P::LampCode);
}
CMD(Uv3GetLampChangeWL, WavelengthEntry* table, int* count)
{
    return getTable(h, e, G::LampChangeWavelength, {}, table, count, P::LampCode);
}

CMD(Uv3SetLampStatusMode, int lamp, int mode)
{
    if (!inRange(lamp, 0, 1) || !inRange(mode, -1, 1))
        return badArgument(h, e);
    // Only the lamp is translated; the mode goes out as given, -1 included.
    return set(h, e, G::LampStatus, words({wire(P::Lamp, lamp), mode}));
}
CMD(Uv3GetLampStatus, int lamp, int* value)
{
    if (!inRange(lamp, 0, 1))
        return badArgument(h, e);
    return getWord(h, e, G::LampStatus, P::OpGet, words({wire(P::Lamp, lamp)}), value);
}
// Differs from Uv3GetLampStatus only in the operation: the same lamp word selects, but OpGetMode
// asks for the mode instead of the status.
CMD(Uv3GetLampStatusMode, int lamp, int* value)
{
    if (!inRange(lamp, 0, 1))
        return badArgument(h, e);
    return getWord(h, e, G::LampStatus, P::OpGetMode, words({wire(P::Lamp, lamp)}), value);
}

CMD(Uv3SetSlitWidthMode, int mode)
{
    if (!inRange(mode, -3, 10))
        return badArgument(h, e);
    // Modes 0 to 10 go out as 1 to 11 and -3 to -1 unchanged, so the word 0 is never sent.
    return set(h, e, G::SlitWidth, words({mode >= 0 ? mode + 1 : mode}));
}
// The three negative modes that can be set are not told apart here: any word below 1 reads as -1.
CMD(Uv3GetSlitWidthMode, int* mode) { return getWord(h, e, G::SlitWidth, P::OpGetMode, {}, mode, minusOneBelowOne); }
CMD(Uv3GetSlitWidth, int* index, int* width)
{
    std::vector<unsigned char> reply;
    const BOOL r = get(h, e, G::SlitWidth, P::OpGet, {}, reply);
    // The reply holds the 1-based index in bytes 0-3 and the width in bytes 4-7. The caller may
    // pass null for whichever of the two it does not want.
    if (!reply.empty()) {
        if (index)
            *index = zeroBased(P::get32(reply.data()));
        if (width)
            *width = P::get32(reply.data() + 4);
    }
    return r;
}

// Mode 0 goes out as 1 and -1 stays -1, which minusOneBelowOne turns back in Uv3GetFilterMode.
CMD(Uv3SetFilterMode, int mode) { return set(h, e, G::Filter, words({mode == -1 ? -1 : mode + 1})); }
CMD(Uv3GetFilterMode, int* mode) { return getWord(h, e, G::Filter, P::OpGetMode, {}, mode, minusOneBelowOne); }
CMD(Uv3GetFilter, int* index, char* name, int nameSize)
{
    std::vector<unsigned char> reply;
    const BOOL r = get(h, e, G::Filter, P::OpGet, {}, reply);
    if (!reply.empty()) {
        if (index)
            *index = zeroBased(P::get32(reply.data()));
        // The name is the 8 bytes after the index and need not end in a NUL. A buffer of 9 takes
        // all of it with the terminator; a smaller one gets a shortened name.
        if (name && nameSize > 0)
            copyText(name, nameSize, reply.data() + 4, 8);
    }
    return r;
}

CMD(Uv3SetGratingChangeWL, int grating, const WavelengthEntry* table, int count)
{
    if (!inRange(grating, 0, 1))
        return badArgument(h, e);
    // The 1-based grating number precedes the table as its selector: grating 0 goes out as 1.
    return setTable(h, e, G::GratingChangeWavelength, words({grating + 1}), table, count, P::GratingCode);
}
CMD(Uv3GetGratingChangeWL, int grating, WavelengthEntry* table, int* count)
{
    if (!inRange(grating, 0, 1))
        return badArgument(h, e);
    // Entries are decoded with GratingCodeReply, not with the GratingCode that the Set uses. A
    // change to one of these tables does not carry over to the other direction.
    return getTable(h, e, G::GratingChangeWavelength, words({grating + 1}), table, count, P::GratingCodeReply);
}

CMD(Uv3SetBeamMode, int mode)
{
    const auto w = P::BeamMode.toWire(mode);
    return w ? set(h, e, G::BeamMode, words({*w})) : badArgument(h, e);
}
CMD(Uv3GetBeamMode, int* mode)
{
    return getWord(h, e, G::BeamMode, P::OpGet, {}, mode, [](std::int32_t v) { return P::BeamMode.fromWire(v); });
}

CMD(Uv3SetDetectorMode, int unit, int mode)
{
    if (!inRange(unit, 0, 3) || !inRange(mode, -1, 2))
        return badArgument(h, e);
    // Both range checks above are what allow wire to be used here without a test for a missing
    // translation.
    return set(h, e, G::Detector, words({wire(P::DetectorUnit, unit), wire(P::DetectorMode, mode)}));
}
CMD(Uv3GetDetectorMode, int unit, int* mode)
{
    if (!inRange(unit, 0, 3))
        return badArgument(h, e);
    return getWord(h, e, G::Detector, P::OpGetMode, words({wire(P::DetectorUnit, unit)}), mode,
                   [](std::int32_t v) { return P::DetectorMode.fromWire(v); });
}
CMD(Uv3GetDetector, int unit, int* detector)
{
    if (!inRange(unit, 0, 3))
        return badArgument(h, e);
    // The reply is a detector code, decoded by the table shared with the detector-change entries,
    // whereas Uv3GetDetectorMode decodes a mode. The unit selects in the same way for both.
    return getWord(h, e, G::Detector, P::OpGet, words({wire(P::DetectorUnit, unit)}), detector,
                   [](std::int32_t v) { return P::DetectorCode.fromWire(v); });
}
CMD(Uv3SetDetectorChangeWL, int unit, const WavelengthEntry* table, int count)
{
    // One unit fewer than the detector commands above accept, and sent as unit + 1 instead of
    // through the DetectorUnit translation.
    if (!inRange(unit, 0, 2))
        return badArgument(h, e);
    return setTable(h, e, G::DetectorChangeWavelength, words({unit + 1}), table, count, P::DetectorCode);
}
CMD(Uv3GetDetectorChangeWL, int unit, WavelengthEntry* table, int* count)
{
    if (!inRange(unit, 0, 2))
        return badArgument(h, e);
    return getTable(h, e, G::DetectorChangeWavelength, words({unit + 1}), table, count, P::DetectorCode);
}

CMD(Uv3SetDetectorUnit, int side, int unit)
{
    if (!inRange(side, 0, 1) || !inRange(unit, 0, 3))
        return badArgument(h, e);
    // Two different encodings in one payload: the side by adding 1, the unit through its table.
    // Uv3GetDetectorUnit reads the unit back with the separate table DetectorUnitReply.
    return set(h, e, G::DetectorUnit, words({side + 1, wire(P::DetectorUnit, unit)}));
}
CMD(Uv3GetDetectorUnit, int side, int* unit)
{
    if (!inRange(side, 0, 1))
        return badArgument(h, e);
    return getWord(h, e, G::DetectorUnit, P::OpGet, words({side + 1}), unit,
                   [](std::int32_t v) { return P::DetectorUnitReply.fromWire(v); });
}

CMD(Uv3SetDataSRMode, int mode)
{
    return inRange(mode, 0, 1) ? set(h, e, G::DataSRMode, words({mode + 1})) : badArgument(h, e);
}
CMD(Uv3GetDataSRMode, int* mode)
{
    // 1 and 2 become 0 and 1. Any other word is passed on as it came, so a 5 is reported as 5 and
    // not hidden behind a valid mode.
    return getWord(h, e, G::DataSRMode, P::OpGet, {}, mode, [](std::int32_t v) { return v == 1 || v == 2 ? v - 1 : v; });
}

CMD(Uv3SetMirrorProtectDisable, int disable)
{
    // The wire word has the opposite sense of the argument: disable 0 sends 1 and disable 1 sends
    // 0. The Get below inverts it back and reads every nonzero word as not disabled.
    return inRange(disable, 0, 1) ? set(h, e, G::MirrorProtect, words({disable == 0 ? 1 : 0})) : badArgument(h, e);
}
CMD(Uv3GetMirrorProtectDisable, int* disable)
{
    return getWord(h, e, G::MirrorProtect, P::OpGet, {}, disable, [](std::int32_t v) { return v == 0 ? 1 : 0; });
}

// The value goes out as given, with no range checked here. The call does not wait for the move;
// Uv3CheckSetWavelength tells how far it is.
CMD(Uv3SetWavelength, int wavelength) { return execute(h, e, G::Wavelength, words({wavelength})); }
CMD(Uv3CancelSetWavelength) { return cancel(h, e, G::Wavelength); }
CMD(Uv3CheckSetWavelength, WORD* progress) { return check(h, e, G::Wavelength, progress); }
CMD(Uv3GetWavelength, int* wavelength)
{
    // Written whenever a reply came, a refusal included.
    unsigned char reply[4] = {};
    // Calls the exchange directly, since get would drop the payload when the error is nonzero. The
    // caller must therefore look at e before relying on the wavelength.
    const BOOL r = ExchangeRecord(h, e, G::Wavelength, P::OpGet, {}, reply, 4);
    if (r && wavelength)
        *wavelength = P::get32(reply);
    return r;
}

// Waits for the end, unlike the baseline below, which only starts and has its own Cancel and
// Check.
CMD(Uv3ExecuteAutoZero, int mode)
{
    return inRange(mode, 0, 1) ? set(h, e, G::AutoZero, words({mode + 1})) : badArgument(h, e);
}
CMD(Uv3ExecuteBaseline) { return execute(h, e, G::Baseline); }
CMD(Uv3CancelBaseline) { return cancel(h, e, G::Baseline); }
CMD(Uv3CheckBaseline, WORD* progress) { return check(h, e, G::Baseline, progress); }

CMD(Uv3SetDataUnit, int unit) { return inRange(unit, 0, 3) ? set(h, e, G::DataUnit, words({unit + 1})) : badArgument(h, e); }
CMD(Uv3GetDataUnit, int* unit)
{
    // The four units come back as 1 to 4 and are made 0-based; any other word passes through
    // unchanged.
    return getWord(h, e, G::DataUnit, P::OpGet, {}, unit, [](std::int32_t v) { return v >= 1 && v <= 4 ? v - 1 : v; });
}
// Only 0 is refused; negative counts are sent as they are.
CMD(Uv3SetAccumulationCount, int count) { return count != 0 ? set(h, e, G::Accumulation, words({count})) : badArgument(h, e); }
CMD(Uv3GetAccumulationCount, int* count) { return getWord(h, e, G::Accumulation, P::OpGet, {}, count); }

CMD(Uv3GetCurrentData, float* value)
{
    std::vector<unsigned char> reply;
    const BOOL r = get(h, e, G::CurrentData, P::OpGet, {}, reply);
    if (!reply.empty() && value)
        *value = P::getFloat(reply.data());
    return r;
}

// Neither the order of start and end nor the sign of the interval is checked before sending.
CMD(Uv3SetWLScanParam, int start, int end, int interval) { return set(h, e, G::WavelengthScanParameters, words({start, end, interval})); }
CMD(Uv3GetWLScanParam, int* start, int* end, int* interval, BYTE* last)
{
    std::vector<unsigned char> reply;
    const BOOL r = get(h, e, G::WavelengthScanParameters, P::OpGet, {}, reply);
    // Three 32-bit words at offsets 0, 4 and 8 are followed by a single byte at offset 12, so the
    // table's reply must be at least 13 bytes long.
    if (!reply.empty()) {
        if (start)
            *start = P::get32(reply.data());
        if (end)
            *end = P::get32(reply.data() + 4);
        if (interval)
            *interval = P::get32(reply.data() + 8);
        if (last)
            *last = reply[12];
    }
    return r;
}
CMD(Uv3SetTimeScanParam, int first, int measurementTime, int interval)
{
    return set(h, e, G::TimeScanParameters, words({first, measurementTime, interval}));
}
CMD(Uv3GetTimeScanParam, int* first, int* measurementTime, int* interval)
{
    std::vector<unsigned char> reply;
    const BOOL r = get(h, e, G::TimeScanParameters, P::OpGet, {}, reply);
    if (!reply.empty()) {
        // The array follows the order of the words on the wire, so slot i belongs to offset 4 * i.
        // Null slots are skipped without shifting the others.
        int* outs[] = {first, measurementTime, interval};
        for (int i = 0; i < 3; ++i)
            if (outs[i])
                *outs[i] = P::get32(reply.data() + 4 * i);
    }
    return r;
}

CMD(Uv3StartDataAcquisition, int kind, BOOL flag)
{
    // The flag is reduced to 0 or 1, because a BOOL may hold any nonzero value. The kind is
    // 1-based on the wire.
    return inRange(kind, 0, 1) ? execute(h, e, G::DataAcquisition, words({kind + 1, flag ? 1 : 0})) : badArgument(h, e);
}
CMD(Uv3CancelDataAcquisition) { return cancel(h, e, G::DataAcquisition); }
CMD(Uv3CheckDataAcquisition, WORD* progress) { return check(h, e, G::DataAcquisition, progress); }

CMD(Uv3GetScanData, BOOL stairCorrection, int continuation, int* count, int* head0, int* head1, int* head2,
    float* values)
{
    // As in getTable, *count carries the capacity in and the number of values out, and it stays as
    // it was on failure.
    if (!inRange(continuation, 0, 1) || !count || *count < 0 || (*count > 0 && !values))
        return badArgument(h, e);
    const int capacity = *count;
    std::vector<unsigned char> reply(P::ScanHeadBytes + 4 * size_t(capacity), 0);
    int received = 0, error = 0;
    // The first word is 1 with stair correction and 2 without, the second is the 1-based
    // continuation, and the third limits how many values are wanted. With correction, continuation
    // 0 and room for 100 this sends 1, 1, 100. A whole head is the least that must arrive.
    const BOOL r = ExchangeRecord(h, &error, G::ScanData, P::OpGet,
                                  words({stairCorrection ? 1 : 2, continuation + 1, capacity}), reply.data(),
                                  int(reply.size()), int(P::ScanHeadBytes), &received);
    if (r && error == 0) {
        const P::ScanHead head = P::parseScanHead(reply.data());
        const int n = std::min(head.count < 0 ? 0 : int(head.count), capacity);
        // The values the head announces (up to the maximum) must have arrived, and a reply that
        // came whole must be as long as its head says.
        if (head.count < 0 || received < int(P::ScanHeadBytes) + 4 * n ||
            (head.count <= capacity && received != int(P::ScanHeadBytes) + 4 * n))
            return Mismatch(h, e);
        for (int i = 0; i < n; ++i)
            values[i] = P::getFloat(reply.data() + P::ScanHeadBytes + 4 * size_t(i));
        *count = n;
        // Bytes 0-3, 1-4 and 5-8 of the head as whole words.
        if (head0)
            *head0 = P::get32(reply.data());
        // These reads overlap and start at odd offsets: bytes 1-3 are in both head0 and head1. The
        // last one reaches byte 8, so a head must never be shorter than 9 bytes.
        if (head1)
            *head1 = P::get32(reply.data() + 1);
        if (head2)
            *head2 = P::get32(reply.data() + 5);
    }
    if (e)
        *e = error;
    return r;
}

CMD(Uv3ExecuteMultiCellInitialization, int type)
{
    // Type 0 (no changer) has nothing to initialise: refused.
    return inRange(type, 1, 6) ? execute(h, e, G::MultiCell, words({type})) : badArgument(h, e);
}
CMD(Uv3CancelMultiCellInitialization) { return cancel(h, e, G::MultiCell); }
CMD(Uv3CheckMultiCellInitialization, WORD* progress) { return check(h, e, G::MultiCell, progress); }
CMD(Uv3GetMultiCellType, int* type) { return getWord(h, e, G::MultiCell, P::OpGet, {}, type); }
CMD(Uv3SetMultiCellPosition, int cell)
{
    if (!inRange(cell, -2, 15))
        return badArgument(h, e);
    // Cells 0 to 15 go out as 1 to 16, while -1 and -2 go unchanged, so 0 is never sent.
    return set(h, e, G::MultiCellPosition, words({cell >= 0 ? cell + 1 : cell}));
}
CMD(Uv3GetMultiCellPosition, int* cell)
{
    return getWord(h, e, G::MultiCellPosition, P::OpGet, {}, cell, [](std::int32_t v) { return v - 1; });
}

CMD(Uv3ControlSipper, int speed, int time, int direction)
{
    if (!inRange(speed, 0, 50) || !inRange(time, 0, 640) || !inRange(direction, 0, 2))
        return badArgument(h, e);
    // Speed and time are sent as given; only the direction has a translation, which the range
    // check above guarantees to be asked for 0, 1 or 2 only.
    return set(h, e, G::Sipper, words({speed, time, wire(P::SipperDirection, direction)}));
}
CMD(Uv3ExecuteSyringeSipperInitialization) { return execute(h, e, G::SyringeSipperInitialization); }
CMD(Uv3CancelSyringeSipperInitialization) { return cancel(h, e, G::SyringeSipperInitialization); }
CMD(Uv3CheckSyringeSipperInitialization, WORD* progress) { return check(h, e, G::SyringeSipperInitialization, progress); }
CMD(Uv3GetSyringeSipperInitializationStatus, int* status) { return getWord(h, e, G::SyringeSipperInitialization, P::OpGet, {}, status); }
CMD(Uv3ControlSyringeSipper, int speed, int amount, int mode)
{
    if (!inRange(speed, 0, 200) || !inRange(amount, -1000, 1000) || !inRange(mode, 0, 1))
        return badArgument(h, e);
    return set(h, e, G::SyringeSipper, words({speed, amount, wire(P::SyringeMode, mode)}));
}
// Any nonzero BOOL is sent as 1.
CMD(Uv3SetSipperLEDStatus, BOOL on) { return set(h, e, G::SipperKey, words({on ? 1 : 0})); }
CMD(Uv3GetSipperKeyStatus, int* pressed)
{
    // Only the word 1 counts as pressed; every other value reads as 0.
    return getWord(h, e, G::SipperKey, P::OpGet, {}, pressed, [](std::int32_t v) { return v == 1 ? 1 : 0; });
}
CMD(Uv3SetASCSignalStatus, int signal)
{
    return inRange(signal, 0, 2) ? set(h, e, G::SampleChangerSignal, words({signal})) : badArgument(h, e);
}
CMD(Uv3GetASCSignalStatus, int* signal) { return getWord(h, e, G::SampleChangerSignal, P::OpGet, {}, signal); }

// X-Y stage -------------------------------------------------------------------------------------

namespace {

// Packed records, laid out as the command table says ('H' a 16-bit field, 'L' a 32-bit field, 'x'
// two bytes not used); each field is stored in the next of the caller's slots (WORD or LONG as the
// letter says).
BOOL getRecord(H h, int* e, std::uint16_t group, const std::string& selector,
               std::initializer_list<void*> outs)
{
    std::vector<unsigned char> reply;
    const BOOL r = get(h, e, group, P::OpGet, selector, reply);
    // Covers failures and a command without a table entry alike: no slot is touched, and the
    // caller's fields keep their values.
    if (reply.empty())
        return r;
    const unsigned char* p = reply.data();
    auto slot = outs.begin();
    // For a layout "HxL" the first slot gets bytes 0-1, bytes 2-3 are skipped, and the second slot
    // gets bytes 4-7. The order of the slots must match the order of the letters.
    for (const char c : P::replyLayout(group, P::OpGet)) {
        // Unused bytes move the read position but take no slot, so callers do not list them.
        if (c == 'x') {
            p += 2;
            continue;
        }
        // A null slot, or a field beyond the end of the list, is read past without being stored.
        // This lets callers leave fields out while the later offsets stay right.
        void* out = slot == outs.end() ? nullptr : *slot++;
        // The slots are untyped, so the compiler cannot notice a mismatch. Passing a WORD where
        // the letter is 'L' would write four bytes into two.
        if (c == 'H') {
            if (out)
                *static_cast<WORD*>(out) = P::get16(p);
            p += 2;
        } else {
            if (out)
                *static_cast<LONG*>(out) = P::get32(p);
            p += 4;
        }
    }
    return r;
}

} // namespace

CMD(Uv3ExecuteXYStageInitialization) { return execute(h, e, G::XYStageInitialization); }
CMD(Uv3CancelXYStageInitialization) { return cancel(h, e, G::XYStageInitialization); }
CMD(Uv3CheckXYStageInitialization, WORD* progress) { return check(h, e, G::XYStageInitialization, progress); }
CMD(Uv3GetXYStageInitializationStatus, Uv3XYStageInitStatus* r)
{
    // Needed before the slot list is built, because the addresses of the record's fields are
    // formed from r. The other record commands check for the same reason.
    if (!r)
        return badArgument(h, e);
    return getRecord(h, e, G::XYStageInitialization, {},
                     {&r->word[0], &r->word[1], &r->word[2], &r->word[3]});
}
CMD(Uv3MoveXYStageBasePosition) { return execute(h, e, G::XYStageBasePosition); }
CMD(Uv3CancelMoveXYStageBasePosition) { return cancel(h, e, G::XYStageBasePosition); }
CMD(Uv3CheckMoveXYStageBasePosition, WORD* progress) { return check(h, e, G::XYStageBasePosition, progress); }
CMD(Uv3GetXYStageBasePositionStatus, WORD* status)
{
    // No null check is needed here: a null status is simply a slot that getRecord skips.
    return getRecord(h, e, G::XYStageBasePosition, {}, {status});
}
CMD(Uv3MoveXYStagePosition, int x, int y) { return execute(h, e, G::XYStagePosition, words({x, y})); }
CMD(Uv3CancelMoveXYStagePosition) { return cancel(h, e, G::XYStagePosition); }
CMD(Uv3CheckMoveXYStagePosition, WORD* progress) { return check(h, e, G::XYStagePosition, progress); }
CMD(Uv3GetXYStagePositionStatus, Uv3XYStageStatus* r)
{
    if (!r)
        return badArgument(h, e);
    return getRecord(h, e, G::XYStagePosition, {},
                     {&r->status, &r->value[0], &r->value[1], &r->value[2], &r->value[3]});
}
CMD(Uv3MoveXYStagePositionPulse, int axis, int pulses)
{
    // The axis is sent 0-based as given, unlike the grating and detector numbers, which are sent
    // plus 1. The same word selects the axis in the status command.
    return inRange(axis, 0, 2) ? execute(h, e, G::XYStagePositionPulse, words({axis, pulses})) : badArgument(h, e);
}
CMD(Uv3CancelMoveXYStagePositionPulse) { return cancel(h, e, G::XYStagePositionPulse); }
CMD(Uv3CheckMoveXYStagePositionPulse, WORD* progress) { return check(h, e, G::XYStagePositionPulse, progress); }
CMD(Uv3GetXYStagePositionPulseStatus, int axis, Uv3XYStagePulseStatus* r)
{
    if (!inRange(axis, 0, 2) || !r)
        return badArgument(h, e);
    return getRecord(h, e, G::XYStagePositionPulse, words({axis}),
                     {&r->status, &r->value[0], &r->value[1], &r->value[2]});
}
CMD(Uv3SetXYStageMeasurementMode, int mode)
{
    // Only starts the change of mode, hence the Cancel and Check beside it; the axis type below is
    // set with waiting instead.
    return inRange(mode, 0, 1) ? execute(h, e, G::XYStageMeasurementMode, words({mode})) : badArgument(h, e);
}
CMD(Uv3CancelSetXYStageMeasurementMode) { return cancel(h, e, G::XYStageMeasurementMode); }
CMD(Uv3CheckSetXYStageMeasurementMode, WORD* progress) { return check(h, e, G::XYStageMeasurementMode, progress); }
CMD(Uv3GetXYStageMeasurementMode, Uv3XYStageStatus* r)
{
    if (!r)
        return badArgument(h, e);
    return getRecord(h, e, G::XYStageMeasurementMode, {},
                     {&r->status, &r->value[0], &r->value[1], &r->value[2], &r->value[3]});
}
CMD(Uv3SetXYStageAxisType, int type)
{
    return inRange(type, 0, 1) ? set(h, e, G::XYStageAxisType, words({type})) : badArgument(h, e);
}
CMD(Uv3GetXYStageAxisType, int* types)
{
    if (!types)
        return badArgument(h, e);
    // getRecord stores LONG values while the caller's array is of int, so they pass through
    // locals. On success all four are copied, so types must have room for four even though the Set
    // takes a single type.
    LONG v[4] = {};
    int error = 0;
    const BOOL r = getRecord(h, &error, G::XYStageAxisType, {}, {&v[0], &v[1], &v[2], &v[3]});
    if (r && error == 0)
        for (int i = 0; i < 4; ++i)
            types[i] = v[i];
    if (e)
        *e = error;
    return r;
}
CMD(Uv3MoveXYStageDetachPosition) { return execute(h, e, G::XYStageDetachPosition); }
CMD(Uv3CancelMoveXYStageDetachPosition) { return cancel(h, e, G::XYStageDetachPosition); }
CMD(Uv3CheckMoveXYStageDetachPosition, WORD* progress) { return check(h, e, G::XYStageDetachPosition, progress); }
CMD(Uv3GetXYStageDetachPositionStatus, WORD* status)
{
    return getRecord(h, e, G::XYStageDetachPosition, {}, {status});
}
CMD(Uv3ExecuteXYStageSequence, int mode, int value)
{
    return inRange(mode, 0, 1) ? execute(h, e, G::XYStageSequence, words({mode, value})) : badArgument(h, e);
}
CMD(Uv3CancelXYStageSequence) { return cancel(h, e, G::XYStageSequence); }
CMD(Uv3CheckXYStageSequence, WORD* progress) { return check(h, e, G::XYStageSequence, progress); }
CMD(Uv3GetXYStageSequenceStatus, Uv3XYStageSequenceStatus* r)
{
    if (!r)
        return badArgument(h, e);
    return getRecord(
        h, e, G::XYStageSequence, {},
        {&r->word[0], &r->word[1], &r->word[2], &r->value[0], &r->value[1], &r->value[2], &r->value[3]});
}
CMD(Uv3SetXYStageSequenceFlag, int flag)
{
    return inRange(flag, 0, 1) ? set(h, e, G::XYStageSequenceFlag, words({flag})) : badArgument(h, e);
}
CMD(Uv3GetXYStageSequenceFlag, int* flag)
{
    LONG v = 0;
    int error = 0;
    const BOOL r = getRecord(h, &error, G::XYStageSequenceFlag, {}, {&v});
    if (r && error == 0 && flag)
        *flag = v;
    if (e)
        *e = error;
    return r;
}
CMD(Uv3WriteXYStageSequenceData, const BYTE* data, int length)
{
    if (length < 0 || (length > 0 && !data))
        return badArgument(h, e);
    // The data goes out unchanged as the payload, and the call waits for the end.
    // Uv3GetXYStageSequenceInfo asks the same group about it.
    return set(h, e, G::XYStageSequenceData, bytesOf(data, length));
}
CMD(Uv3GetXYStageSequenceInfo, Uv3XYStageSequenceInfo* r)
{
    if (!r)
        return badArgument(h, e);
    return getRecord(h, e, G::XYStageSequenceData, {}, {&r->word[0], &r->word[1], &r->word[2], &r->value});
}
CMD(Uv3DeleteXYStageSequenceData) { return set(h, e, G::XYStageSequenceDelete); }
CMD(Uv3SetXYEmergencyStopDisable, int disable)
{
    // Sent in the same sense as the argument, unlike Uv3SetMirrorProtectDisable, which inverts its
    // own. It also does not wait for an end.
    return inRange(disable, 0, 1) ? execute(h, e, G::XYStageEmergencyStop, words({disable})) : badArgument(h, e);
}
CMD(Uv3GetXYStageEmergencyStopStatus, int* first, int* second)
{
    LONG v[2] = {};
    int error = 0;
    const BOOL r = getRecord(h, &error, G::XYStageEmergencyStop, {}, {&v[0], &v[1]});
    // Both values or neither: if one pointer is null, the other is not written either.
    if (r && error == 0 && first && second) {
        *first = v[0];
        *second = v[1];
    }
    if (e)
        *e = error;
    return r;
}
CMD(Uv3GetXYStageVersionInfo, Uv3XYStageVersionInfo* r)
{
    if (!r)
        return badArgument(h, e);
    return getRecord(h, e, G::XYStageVersion, {}, {&r->major, &r->minor, &r->build});
}

// Protocol, detectors, slit program, lamps, system -----------------------------------------------

CMD(Uv3ChangeN85Protocol) { return execute(h, e, P::GroupProtocolChange); }

CMD(Uv3SetDetectorGainMode, int unit, int detector, int gain)
{
    if (!inRange(unit, 0, 3) || !inRange(detector, 0, 2))
        return badArgument(h, e);
    // Unit and detector are checked and encoded, but the gain is sent as given. Both Gets below
    // select with the same first two words.
    return set(h, e, G::DetectorGain, words({wire(P::DetectorUnit, unit), detector + 1, gain}));
}
CMD(Uv3GetDetectorGain, int unit, int detector, int* value)
{
    if (!inRange(unit, 0, 3) || !inRange(detector, 0, 2))
        return badArgument(h, e);
    return getWord(h, e, G::DetectorGain, P::OpGet, words({wire(P::DetectorUnit, unit), detector + 1}), value);
}
CMD(Uv3GetDetectorGainMode, int unit, int detector, int* value)
{
    if (!inRange(unit, 0, 3) || !inRange(detector, 0, 2))
        return badArgument(h, e);
    return getWord(h, e, G::DetectorGain, P::OpGetMode, words({wire(P::DetectorUnit, unit), detector + 1}), value);
}

CMD(Uv3SetSlitProgramMode, int mode)
{
    return inRange(mode, 0, 1) ? set(h, e, G::SlitProgram, words({mode})) : badArgument(h, e);
}
CMD(Uv3GetSlitProgramMode, int* mode)
{
    std::vector<unsigned char> reply;
    const BOOL r = get(h, e, G::SlitProgram, P::OpGet, {}, reply);
    // Any nonzero byte makes the mode 1, so the result does not depend on the byte order of the
    // word.
    if (!reply.empty() && mode)
        *mode = (reply[0] | reply[1] | reply[2] | reply[3]) ? 1 : 0;
    return r;
}
CMD(Uv3SetStartSwitchLEDStatus, BOOL on) { return set(h, e, G::StartSwitchLED, words({on ? 1 : 0})); }
CMD(Uv3SetBeep, int on) { return inRange(on, 0, 1) ? execute(h, e, G::Beep, words({on})) : badArgument(h, e); }

CMD(Uv3GetBiasCurrent, int channel, int* current)
{
    if (!inRange(channel, 0, 1))
        return badArgument(h, e);
    // A status block of up to 2048 bytes; the asked channel's word must have arrived.
    constexpr int BlockBytes = 2048;
    // The 16-bit words of the two channels lie side by side: channel 0 is at offset 16 and channel
    // 1 at 18. The least length asked for is therefore 18 or 20 bytes. The block's length can
    // vary, which is why the exchange is called directly and not through get.
    const int offset = 16 + 2 * channel;
    std::vector<unsigned char> reply(BlockBytes, 0);
    int error = 0;
    const BOOL r = ExchangeRecord(h, &error, G::BiasCurrentRead, P::OpGet, {}, reply.data(), BlockBytes, offset + 2);
    if (r && error == 0 && current)
        *current = P::get16(reply.data() + offset);
    if (e)
        *e = error;
    return r;
}

CMD(Uv3TcCurrentDataExec) { return set(h, e, G::TcCurrentData); }
// Reads a value with the Get operation; despite the name it is not the progress check of the check
// helper. Uv3PbSTempPIDCheck works the same way.
CMD(Uv3TcCurrentDataCheck, float* value)
{
    std::vector<unsigned char> reply;
    const BOOL r = get(h, e, G::TcCurrentData, P::OpGet, {}, reply);
    if (!reply.empty() && value)
        *value = P::getFloat(reply.data());
    return r;
}
CMD(Uv3PbSTempPIDExec) { return set(h, e, G::PbSTemperatureControl); }
CMD(Uv3PbSTempPIDCheck, int* state) { return getWord(h, e, G::PbSTemperatureControl, P::OpGet, {}, state); }
CMD(Uv3SetSectorSpeed, int fast) { return inRange(fast, 0, 1) ? set(h, e, G::SectorSpeed, words({fast})) : badArgument(h, e); }
CMD(Uv3GetSectorSpeed, int* speed, WORD* second, WORD* third)
{
    // The caller's int is filled by way of a LONG, since getRecord writes through LONG pointers
    // for 32-bit fields. The slots follow the reply: one 32-bit field, then two 16-bit ones.
    LONG v = 0;
    WORD w[2] = {};
    int error = 0;
    const BOOL r = getRecord(h, &error, G::SectorSpeed, {}, {&v, &w[0], &w[1]});
    if (r && error == 0) {
        if (speed)
            *speed = v;
        if (second)
            *second = w[0];
        if (third)
            *third = w[1];
    }
    if (e)
        *e = error;
    return r;
}

CMD(Uv3GetLampUsedTime, int lamp, int* time)
{
    if (!inRange(lamp, 0, 1))
        return badArgument(h, e);
    // The error is caught locally so that lampTimeResult can decide which code the caller sees.
    // The time itself is stored by getWord, and only on success.
    int error = 0;
    const BOOL r = getWord(h, &error, G::LampUsedTime, P::OpGet, words({wire(P::Lamp, lamp)}), time);
    return lampTimeResult(h, e, r, error);
}
CMD(Uv3ResetLampUsedTime, int lamp)
{
    if (!inRange(lamp, 0, 1))
        return badArgument(h, e);
    int error = 0;
    // Uses the same group as the read, with a 0 after the lamp word.
    const BOOL r = set(h, &error, G::LampUsedTime, words({wire(P::Lamp, lamp), 0}));
    return lampTimeResult(h, e, r, error);
}

CMD(Uv3SetBiasCurrent, int channel, int value)
{
    // A fixed word 3 leads the payload, then the 1-based channel and the value. Writing has its
    // own group, separate from the one Uv3GetBiasCurrent reads.
    return inRange(channel, 0, 1) ? execute(h, e, G::BiasCurrentWrite, words({3, channel + 1, value})) : badArgument(h, e);
}
CMD(Uv3SetTimeConstant, int index, int value)
{
    // The value must be -1 or at least 16, so 0 to 15 and everything below -1 are refused. Indexes
    // 0 to 9 go out as 1 to 10.
    if (!inRange(index, 0, 9) || !(value == -1 || value >= 16))
        return badArgument(h, e);
    return set(h, e, G::TimeConstant, words({index + 1, value}));
}
CMD(Uv3GetTimeConstant, int* index, int* value)
{
    std::vector<unsigned char> reply;
    const BOOL r = get(h, e, G::TimeConstant, P::OpGet, {}, reply);
    if (!reply.empty()) {
        // Reverses the index + 1 of the Set, and an index word of 0 reads as -1.
        if (index)
            *index = zeroBased(P::get32(reply.data()));
        if (value)
            *value = P::get32(reply.data() + 4);
    }
    return r;
}
CMD(Uv3GetSystemVersion, SystemVersionRecord* r)
{
    if (!r)
        return badArgument(h, e);
    // Filled locally and copied as a whole, so the caller's record is never half written. The
    // slots must stay in wire order: two version pairs and value2 end at byte 12, the third pair
    // and value3 at 20, the fourth pair and value4 at 28.
    SystemVersionRecord v{};
    int error = 0;
    // 32 bytes, of which the first 28 are the record.
    const BOOL result = getRecord(h, &error, G::SystemVersion, {},
                                  {&v.v1Major, &v.v1Minor, &v.v2Major, &v.v2Minor, &v.value2, &v.v3Major,
                                   &v.v3Minor, &v.value3, &v.v4Major, &v.v4Minor, &v.value4});
    if (result && error == 0)
        *r = v;
    if (e)
        *e = error;
    return result;
}
CMD(Uv3ExecuteSystemLock) { return set(h, e, G::SystemLock); }

} // extern "C"
