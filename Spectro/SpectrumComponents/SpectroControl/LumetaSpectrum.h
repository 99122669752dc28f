// Test loading of the earlier package's flat spectrum files on the controls' debug pages: the
// points, count and photometric mode of one file.
//
//   raw flag (1) | version (1): 0 or 2
//   version 0: the 37-byte spectrum header (mode, ..., first X, last X, ...)
//   version 2: a 32-byte header: int16 mode at 0, float32 X step at 22, int16 point count at 26,
//              int16 index of the first X at 30
//   8 more bytes in energy mode (3) | comment (61) | time (9) | date (9)
//   n (uint16) | n float32 Y values
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

#include <memory>

namespace SpectroControl {

struct LumetaSpectrum {
    std::unique_ptr<double[]> x, y; // new[] arrays, count values each
    LONG count = 0;
    LONG mode = -1; // 1 T%, 2 absorbance, 3 energy, 4 R%; -1 for any other mode in the file
};

// The messages the reader and its callers show.
inline constexpr char kErrorOpeningFile[] = "Error opening file.";
inline constexpr char kReadError[] = "Read error.";
inline constexpr char kErrorOpeningSpectrum[] = "Error opening spectrum file.";

// How the X step is worked out: in double precision, or as some readers of these files did it, in
// single precision (version 0: the step (first - last) / (n - 1); version 2: index * step).
enum class StepPrecision { Double, Single };

// Reads a file. False when it does not open ("Error opening file." shown), when its first two
// bytes do not come ("Read error." shown), and silently for another version, a short header or
// block, or a version-2 point count that is negative or differs from the number of values. One
// value gets the first X.
ORVEXA_EXPORT bool LoadLumetaSpectrum(const QString& path, LumetaSpectrum& spectrum,
                                      StepPrecision precision = StepPrecision::Double);

} // namespace SpectroControl
