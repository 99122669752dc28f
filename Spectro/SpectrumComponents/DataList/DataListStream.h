// The "DataList" stream of a data set (56 bytes, little-endian): the control's range, interval,
// threshold, marking switches, fit and sort at the time of saving, then the data set's column,
// column width and shown flag.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QByteArray>

namespace DataList {

inline constexpr char kDataListStreamName[] = "DataList";
inline constexpr int kDataListStreamSize = 56;

struct StoredSettings {
    double start = 0.0, end = 300.0, interval = 1.0, threshold = 0.001;
    LONG markPeaks = TRUE, markValleys = TRUE;
    SHORT autoFit = 0, sortType = 1;
    LONG column = 0, width = 75, shown = TRUE;
    bool operator==(const StoredSettings&) const = default;
};

ORVEXA_EXPORT QByteArray EncodeSettings(const StoredSettings& s);
// Reads the fields in order into s; returns how many of the eleven were complete (a short stream
// leaves the later ones as they were).
ORVEXA_EXPORT int DecodeSettings(const QByteArray& bytes, StoredSettings& s);

} // namespace DataList
