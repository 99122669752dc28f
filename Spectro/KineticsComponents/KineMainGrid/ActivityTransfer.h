// The activity transfer format "Lumeta-Kinetics Activity Data": the activities of kinetics main
// table rows as the table puts them on the clipboard or into a drag, and as the enzyme analysis
// control reads them. No Qt: names are UTF-16 texts, the block is bytes.
//
// Layout (little-endian):
//   int32  record count
//   records, each: int32 record size = 2·L + 14 (the size field included), double activity,
//                  the name as UTF-16 with a terminating zero in a field of 2·L + 2 bytes, where L
//                  is the name's length in bytes in the system's 8-bit encoding (UTF-8); the field
//                  is longer than the text when the name holds characters of more than one byte,
//                  and its unused bytes are zero
//   byte   nonzero (1) when rows without results were left out, else 0
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace KineMainGrid {

inline constexpr const char* kActivityFormatName = "Lumeta-Kinetics Activity Data";

struct ActivityEntry {
    std::u16string name;
    double activity = 0.0;
};

struct ActivityTransfer {
    std::vector<ActivityEntry> entries;
    bool skipped = false; // rows without results were left out
};

// The name's length in UTF-8 bytes (a lone surrogate counts as the three bytes of U+FFFD).
std::size_t Utf8Length(std::u16string_view name);

// The block; nothing when a record would not fit its 32-bit size.
std::optional<std::vector<std::uint8_t>> WriteActivityTransfer(const ActivityTransfer& transfer);

// How far a record-by-record read of a block came.
struct ActivityReadState {
    std::int32_t count = 0; // as the block announces it
    std::int32_t taken = 0; // records read and accepted
    bool complete = false;  // every announced record was read and accepted
    bool skipped = false;   // the last byte, read only when complete
};

// Reads the block record by record, handing each entry to take, and stops at the first record
// that cannot be read (the rules of ReadActivityTransfer) or that take refuses. A count the
// block cannot hold reads no record. Nothing is allocated by the count.
ActivityReadState ReadActivityRecords(std::span<const std::uint8_t> block,
                                      const std::function<bool(const ActivityEntry&)>& take);

// The entries of a block; nothing when the block is damaged: a count below zero or more records
// than the block could hold, a record size below 12, a name field of an odd length or a record
// that runs past the block's end. A name ends at its first zero or at its field's end. A missing
// last byte reads as "none left out"; bytes after it are ignored.
std::optional<ActivityTransfer> ReadActivityTransfer(std::span<const std::uint8_t> block);

} // namespace KineMainGrid
