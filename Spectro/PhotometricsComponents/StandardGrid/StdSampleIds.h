// Automatic sample IDs of the standards table: "<stem>_<n>", or a plain number when the stem is
// one, stepping past the IDs other rows use.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace StandardGrid {

// Numeric IDs run from 1 to this.
inline constexpr int kMaxNumericId = 32767;
// Tries before an automatic ID is given up (the message "in use" follows).
inline constexpr int kMaxIdTries = 32766;

using IdInUse = std::function<bool(const QString&)>;

// The first ID of an empty table: the stem itself when it reads as a number, else "<stem>_1".
QString FirstAutomaticId(const QString& stem);
// The ID after source: a number stepped by step (the source itself first while renaming), or the
// text before source's first "_" with the number after it stepped; without a "_", "<source>_1".
// Nothing when every try is in use.
std::optional<QString> NextAutomaticId(const QString& source, int step, bool renaming, const IdInUse& inUse);
// Whether the row after the last entry row m starts a standard of rowsPerStandard rows (an
// automatic ID is written only there while repeats are read).
bool StartsStandard(int lastEntryRow, int rowCount, int rowsPerStandard);

} // namespace StandardGrid
