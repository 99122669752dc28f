// The stream in which a peak finder data set keeps its settings and results ("PeakFinderPAV"):
// two blocks, each through its own archive on the same stream.
//
//   settings (38 bytes): int32 peak label type, int32 valley label type, int16 peak mark style,
//     int16 valley mark style, double threshold, int32 interpolate, double interval,
//     int32 average, int16 points per peak
//   results: 5 x int32 column widths (-1: not set), int32 list peaks, int32 peak count n,
//     count + n doubles peak X, count + n doubles peak Y, int32 list valleys, int32 valley count m,
//     count + m doubles valley X, count + m doubles valley Y, count + strings descriptions
//
// "count" is the archive's element count, a string the archive's string form (UTF-8 bytes).
#pragma once

#include "Platform/Storage/Storage.h"
#include "Spectro/SpectrumComponents/PeakFinder/Detection.h"

#include <array>
#include <string>
#include <vector>

namespace PeakFinder {

inline constexpr char kPeakFinderStreamName[] = "PeakFinderPAV";
inline constexpr int kSettingsBlockBytes = 38;

// How the control labels and marks results on the host's graph.
struct MarkSettings {
    LONG peakLabelType = 0;
    LONG valleyLabelType = 0;
    SHORT peakMarkStyle = 0;
    SHORT valleyMarkStyle = 0;
    bool operator==(const MarkSettings&) const = default;
};

struct StoredDataSet {
    MarkSettings marks;
    DetectionSettings settings;
    std::array<LONG, 5> columnWidths{-1, -1, -1, -1, -1};
    bool listPeaks = true;
    bool listValleys = true;
    std::vector<double> peakX, peakY, valleyX, valleyY;
    std::vector<std::string> descriptions; // peaks first, then valleys
    bool operator==(const StoredDataSet&) const = default;
};

// Writes both blocks at the stream's position: S_OK, or STG_E_WRITEFAULT.
HRESULT WriteStoredDataSet(IStream* stream, const StoredDataSet& data);
// Reads both blocks into data: S_OK, or STG_E_READFAULT with data as it was. Every count is bounded
// by the bytes left, and each array's count must equal the int32 result count before it.
HRESULT ReadStoredDataSet(IStream* stream, StoredDataSet& data);

} // namespace PeakFinder
