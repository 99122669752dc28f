// The peak finder's user settings under a registry key its host opened, and its table as a text
// file.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Registry/Registry.h"

#include <QString>

#include <vector>

namespace PeakFinder {

// Seven REG_BINARY values, in this order: "Threshold" (8 bytes), "Interval" (8), "Interpolate"
// (4), "Average" (4), "Points" (2), "MarkPeaks" (4), "MarkValleys" (4).
struct RegistrySettings {
    double threshold = 0.001;
    double interval = 0.01;
    BOOL interpolate = FALSE;
    BOOL average = FALSE;
    SHORT pointsPerPeak = 4;
    BOOL markPeaks = TRUE;
    BOOL markValleys = TRUE;
    bool operator==(const RegistrySettings&) const = default;
};

// A key that is not open: TRUE, nothing written or read. Otherwise FALSE at the first value that
// cannot be written (read at exactly its size); the values before it stay written (read).
BOOL SaveSettingsToRegistry(const Platform::Registry::Key& key, const RegistrySettings& settings);
BOOL LoadSettingsFromRegistry(const Platform::Registry::Key& key, RegistrySettings& settings);

// One row of the table as it is shown.
struct PeakTableRow {
    QString number;
    bool peak = true;
    QString x, y, description;
};

// The texts around the rows.
struct PeakTableTexts {
    QString title; // the data set's name in the control's format
    QString numberHeading = QStringLiteral("No.");
    QString kindHeading = QStringLiteral("P/V");
    QString xHeading; // the control's X column text
    QString yHeading; // by photometric mode; empty for other modes
    QString descriptionHeading = QStringLiteral("描述");
    QString peak = QStringLiteral("峰");
    QString valley = QStringLiteral("谷");
};

// Writes the title line, the heading line and the rows (UTF-8, CR LF) into a new file beside path
// that then replaces it; a qualifier inside a qualified field is doubled. False, with path as it
// was, when the file cannot be written.
bool WritePeakTable(const QString& path, const PeakTableTexts& texts, const std::vector<PeakTableRow>& rows,
                    const QString& delimiter, const QString& qualifier);

} // namespace PeakFinder
