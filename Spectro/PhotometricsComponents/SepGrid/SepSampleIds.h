// The SEP table's automatic sample IDs: the ID that follows a reference ID by the numbering step.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace SepGrid {

// Tries before the search gives up (every 16-bit positive number once).
inline constexpr int kMaxIdTries = 32766;

// A reference without "_" gives "<ref>_1"; "<stem>_<n>" gives "<stem>_<n + step>", stepping on
// past IDs in use; a number gives the next number by the step that is free (fromReference: the
// reference itself first), restarting at the step outside 1 to 32767. Nothing after the tries run
// out or for a step below 1.
std::optional<QString> NextSampleId(const QString& reference, int step, bool fromReference,
                                    const std::function<bool(const QString&)>& inUse);

} // namespace SepGrid
