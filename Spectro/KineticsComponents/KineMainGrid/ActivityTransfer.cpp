/*
 * Packs a list of named activities into one block of bytes and reads it back, with numbers stored
 * low byte first whatever the machine. The block is a 32-bit count, the records, and one byte for
 * the skipped flag; a record is its own size, the activity and a UTF-16 name padded with zeros.
 * The writer gives up when a size would not fit the 32-bit fields. The reader checks each size
 * against the bytes left before using it and hands entries out one by one, and the whole-list
 * reader is built on it and accepts complete blocks alone.
 */
#include "Spectro/KineticsComponents/KineMainGrid/ActivityTransfer.h"

#include <cstring>
#include <limits>

namespace KineMainGrid {

namespace {

constexpr std::size_t kSizeField = 4;
constexpr std::size_t kActivityField = 8;
constexpr std::size_t kLeastRecord = kSizeField + kActivityField; // an empty name field

void putInt32(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t value)
{
    const auto bits = std::uint32_t(value);
    for (int i = 0; i < 4; ++i)
        out[at + i] = std::uint8_t(bits >> (8 * i));
}

std::int32_t getInt32(const std::uint8_t* p)
{
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= std::uint32_t(p[i]) << (8 * i);
    return std::int32_t(bits);
}

void putDouble(std::vector<std::uint8_t>& out, std::size_t at, double value)
{
    std::uint64_t bits = 0;
    // The bit pattern is copied, not converted, so every value, NaN and infinities included, comes
    // back as it was.
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i)
        out[at + i] = std::uint8_t(bits >> (8 * i));
}

double getDouble(const std::uint8_t* p)
{
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits |= std::uint64_t(p[i]) << (8 * i);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

// Counts bytes without converting. A surrogate pair is one character of 4 bytes and uses up two
// units; a surrogate without its partner counts 3, as its replacement character would.
std::size_t Utf8Length(std::u16string_view name)
{
    std::size_t length = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        if (c < 0x80)
            length += 1;
        else if (c < 0x800)
            length += 2;
        else if (c >= 0xD800 && c < 0xDC00 && i + 1 < name.size() && name[i + 1] >= 0xDC00 &&
                 name[i + 1] < 0xE000) {
            length += 4;
            ++i;
        } else
            length += 3;
    }
    return length;
}

std::optional<std::vector<std::uint8_t>> WriteActivityTransfer(const ActivityTransfer& transfer)
{
    constexpr auto kMaxInt = std::size_t(std::numeric_limits<std::int32_t>::max());
    if (transfer.entries.size() > kMaxInt)
        return std::nullopt;
    std::vector<std::uint8_t> out(kSizeField, 0); // the count, written last
    for (const ActivityEntry& entry : transfer.entries) {
        const std::size_t length = Utf8Length(entry.name);
        // The limit is rearranged so that 2 · length + 14 is not computed until it is known to
        // fit.
        if (length > (kMaxInt - 14) / 2)
            return std::nullopt;
        // 14 is the 12 fixed bytes and a 2-byte terminator. The name field gets two bytes per
        // UTF-8 byte, which is never less than the UTF-16 name needs: "é" has length 2, so the
        // record is 18 bytes with 6 for the name, 2 of them used.
        const std::size_t recordSize = 2 * length + 14;
        const std::size_t at = out.size();
        if (recordSize > kMaxInt - at)
            return std::nullopt;
        // Zero-filled: the field's bytes after the terminator carry nothing of this process.
        out.resize(at + recordSize, 0);
        putInt32(out, at, std::int32_t(recordSize));
        putDouble(out, at + kSizeField, entry.activity);
        std::size_t p = at + kLeastRecord;
        for (char16_t c : entry.name) {
            out[p++] = std::uint8_t(c & 0xFF);
            out[p++] = std::uint8_t(c >> 8);
        }
    }
    out.push_back(transfer.skipped ? 1 : 0);
    putInt32(out, 0, std::int32_t(transfer.entries.size()));
    return out;
}

ActivityReadState ReadActivityRecords(std::span<const std::uint8_t> block,
                                      const std::function<bool(const ActivityEntry&)>& take)
{
    ActivityReadState state;
    if (block.size() < kSizeField)
        return state;
    state.count = getInt32(block.data());
    // Divided rather than multiplied, so a huge count cannot overflow. A block of 29 bytes has
    // room for at most (29 − 4) / 12 = 2 records.
    if (state.count < 0 || std::size_t(state.count) > (block.size() - kSizeField) / kLeastRecord)
        return state;
    std::size_t at = kSizeField;
    for (std::int32_t r = 0; r < state.count; ++r) {
        if (block.size() - at < kSizeField)
            return state;
        const std::int32_t recordSize = getInt32(block.data() + at);
        // The lower bound is tested first because the subtraction after it is unsigned and would
        // wrap for a smaller or negative size.
        if (recordSize < std::int32_t(kLeastRecord) || (recordSize - kLeastRecord) % 2 != 0 ||
            std::size_t(recordSize) > block.size() - at)
            return state;
        ActivityEntry entry;
        entry.activity = getDouble(block.data() + at + kSizeField);
        const std::size_t units = (std::size_t(recordSize) - kLeastRecord) / 2;
        const std::uint8_t* name = block.data() + at + kLeastRecord;
        // The name ends at the first zero unit or at the end of its field, so a field without a
        // terminator is accepted.
        for (std::size_t u = 0; u < units; ++u) {
            const auto c = char16_t(name[2 * u] | (name[2 * u + 1] << 8));
            if (c == 0)
                break;
            entry.name.push_back(c);
        }
        // A refusal by the callback stops the reading with complete still false, and the refused
        // entry is not counted in taken.
        if (!take(entry))
            return state;
        ++state.taken;
        at += std::size_t(recordSize);
    }
    state.complete = true;
    // A block that ends right after its last record is still complete and reads as not skipped.
    state.skipped = at < block.size() && block[at] != 0;
    return state;
}

std::optional<ActivityTransfer> ReadActivityTransfer(std::span<const std::uint8_t> block)
{
    ActivityTransfer transfer;
    const ActivityReadState state = ReadActivityRecords(block, [&](const ActivityEntry& entry) {
        transfer.entries.push_back(entry);
        return true;
    });
    // Entries already collected from a block that breaks off are dropped; the callback above never
    // refuses, so only the block itself can cause this.
    if (!state.complete)
        return std::nullopt;
    transfer.skipped = state.skipped;
    return transfer;
}

} // namespace KineMainGrid
