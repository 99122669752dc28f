// Result files of the earlier Lumeta package (kinds 1, 3 and 4) and of the RX-230 instrument
// (kind 12): byte 1 of a file tells its kind, and a kind's fixed layout (little-endian, packed)
// is read into one in-memory record that the document turns into its tables and method.
//
// A file is read into memory whole (at most kOlderFileLimit bytes) and parsed from its bytes by
// ParseOlderPhotometricFile, which does no I/O. Every count is checked against its array and the
// bytes left before anything is made for it; texts are read within their fields in the legacy
// code page; coefficients are rounded through "%.4e" in C conventions whatever the user's locale.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct ITEVProgressMeter;

namespace Photometric {

inline constexpr qsizetype kOlderFileLimit = 4 * 1024 * 1024;

struct OldSampleRecord {
    long number = -1;
    QList<double> readings; // one per wavelength, in wavelength order
    double concentration = 0.0;
    double factor = 1.0;
    long count = 1;
};

struct OldFileData {
    long kind = -1; // kind 12: + instrument code x 256
    bool standards = true;
    QString title;
    bool noCalibration = false;
    QString timeText;         // hours:minutes:seconds
    QString dateText;         // month/day/year
    long photometricMode = 0; // 1 %T, 2 Abs, 3 Energy, 4 %R; 0 for kinds 3 and 4
    long slitIndex = 0;
    long formula = 0;         // 0 single, 1 ratio, 2 difference, 3 area, 4 none, 5 three-wavelength
    long calibrationType = 0; // 0 multi point, 1 single point, 2 K-factor, 3 raw data
    long repeatsMinusOne = 0;
    long wavelengthCount = 0;
    QList<double> wavelengths; // nm
    long sampleCount = 0;
    QList<OldSampleRecord> samples;
    QString unit;
    QList<double> coefficients; // K0 to K3
    long orderIndex = 0;
    bool zeroInterception = false;
    bool hasCalibration = false;
    long repeatInterval = 0;

    // The instrument code of a kind-12 file (9: RX-230).
    long instrumentCode() const { return kind >> 8; }
    long fileKind() const { return kind & 0xFF; }
};

struct OldStandardEntry {
    long index = 0; // 1 to K
    double reading = 0.0;
    double concentration = 0.0;
};

struct OldStandardsList {
    bool hasStandards = false;
    long count = 0;
    QList<OldStandardEntry> entries;
};

// True for kinds 1, 3, 4 and 12.
bool IsOlderPhotometricFile(const QString& path);
// Byte 1 of the file when it is 1, 3, 4 or 12; 0 when the file has fewer than two bytes; -1 for
// any other value or a file that cannot be opened.
int GetOlderPhotometricFileKind(const QString& path);
// Reads the file (the container's progress meter, when there is one, runs from 1 to 100). The
// extension of path tells a kind-1 file of standards (".std") from one of samples. False when the
// file cannot be read, is larger than kOlderFileLimit, is of another kind or is damaged; the
// records may then be partly filled, and stoppedAt (when given) names the block where reading stopped.
bool ReadOlderPhotometricFile(const QString& path, OldFileData& data, OldStandardsList& standards,
                              QString* stoppedAt = nullptr);
// The same on the file's bytes; meter may be null.
bool ParseOlderPhotometricFile(const QByteArray& bytes, const QString& path, OldFileData& data,
                               OldStandardsList& standards, ITEVProgressMeter* meter = nullptr,
                               QString* stoppedAt = nullptr);

} // namespace Photometric
