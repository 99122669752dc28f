// Data files of the earlier Lumeta package and of RX-230-series instruments: one binary layout
// (little-endian, packed, 32-bit floats) for spectra and time courses.
//
//   raw flag (1) | type (1; 8 and above: RX-230 series, type = byte - 8)
//   header: type 0 spectrum 37 bytes, type 2 time course 32, type 5 time course with a
//           calculation range 42 + 61
//   8 bytes skipped for types 0 and 2 in energy mode (3)
//   comment (61, zero-terminated, legacy code page) | time "HH:MM:SS\0" (9) | date "mm/dd/yy\0" (9)
//   N (2, unsigned) | N float Y values
//
// Texts come from the string table of the caller's resource scope (the spectrum and the kinetics
// modules each carry their own under the same ids). Everything runs on the user-interface thread;
// the slit question is a modal message through the message service.
#pragma once

#include "Common/TevUtil/IntlDateTime.h"
#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

class QIODevice;

namespace LegacyFiles {

// Type byte values and the marks the routines answer.
inline constexpr int kSpectrumType = 0;
inline constexpr int kTimeCourseType = 2;
inline constexpr int kRangedTimeCourseType = 5;
inline constexpr int kRx230TypeOffset = 8; // a type byte of 8 or more: an RX-230-series file
inline constexpr int kRx230FileFlag = 9;   // GetLumetaFileType's answer and GetSlitWidthText's flag
inline constexpr int kEnergyMode = 3;

// The reader's filter: which types it accepts.
inline constexpr int kFilterSpectra = 0;     // type 0
inline constexpr int kFilterTimeCourses = 5; // types 2 and 5
inline constexpr int kFilterNone = -1;       // nothing; any other value: every type

// What the writer can hold.
inline constexpr int kMinPoints = 2;
inline constexpr int kMaxWrittenPoints = 16000;
inline constexpr int kCommentBytes = 61; // 60 bytes of text and a zero byte

// Byte sizes of the blocks.
inline constexpr int kSpectrumHeaderBytes = 37;
inline constexpr int kTimeCourseHeaderBytes = 32;
inline constexpr int kRangedFirstBlockBytes = 42;
inline constexpr int kRangedSecondBlockBytes = 61;
inline constexpr int kEnergyBlockBytes = 8;
inline constexpr int kTimeTextBytes = 9;

// The 37-byte header of a spectrum, field by field; the defaults are what the writer stores.
struct SpectrumHeader {
    int16_t mode = 0;      // 1 transmittance, 2 absorbance, 3 energy, 4 reflectance, 5 intensity
    int16_t speedCode = 0; // 1 fast, 2 medium, 3 slow, 4 very slow
    int16_t slitCode = 0;  // 0 to 11, see GetSlitWidthText
    int16_t modelCode = 0; // as the writer's caller gives it; not read
    float start = 0.0f;    // nm, the X value of the first point
    float end = 0.0f;      // nm, the X value of the last point
    float field16 = 100.0f;
    int32_t reserved20 = 0;
    int16_t reserved24 = 0;
    int16_t field26 = 1;
    std::array<char, 7> text{};
    int16_t reserved35 = 0;
};

// Read and write the header field by field at the device's position; false at the first field
// that does not come or go whole.
ORVEXA_EXPORT bool ReadFileHeaderFields(QIODevice& file, SpectrumHeader& header);
ORVEXA_EXPORT bool WriteFileHeaderFields(QIODevice& file, const SpectrumHeader& header);

// The outputs only time courses have.
struct TimeCourseInfo {
    int timeUnit = 0;        // of the calculation range: 0 seconds, 1 minutes, 2 hours
    double wavelength = 0.0; // nm
    double rangeStart = 0.0; // seconds
    double rangeEnd = 0.0;   // seconds
    double value1 = 0.0;
    double value2 = 0.0;
};

// kRx230FileFlag into type when the file's second byte is 8 or more, -1 otherwise. FALSE when the
// file cannot be opened (after message 21161) or is shorter than two bytes.
ORVEXA_EXPORT BOOL GetLumetaFileType(const QString& path, int* type);

// Reads one file. On TRUE, x and y hold count values each (X in nm for spectra, in seconds for
// time courses, rounded to four decimals), labels and values have the method text rows appended,
// and timeCourse (when given) is filled for a time course. mode keeps the caller's value unless the
// file's mode is 1 to 4. FALSE for a file that cannot be opened (after message 21161), a type the
// filter refuses, a short or inconsistent file (fewer than 2 points, an unknown time unit); x and
// y are then empty and nothing beyond the bytes present has been allocated.
ORVEXA_EXPORT BOOL ReadLumetaDataFile(const QString& path, std::unique_ptr<double[]>& x,
                                      std::unique_ptr<double[]>& y, int* count, int* mode,
                                      TevUtil::CIntlDateTime* time, QString* comment, int* rawFlag,
                                      QStringList* labels, QStringList* values, int filter,
                                      TimeCourseInfo* timeCourse = nullptr);

// Writes one spectrum (raw flag 0) beside the target and renames it over the target, so that a
// failure leaves an existing file as it was. speedIndex counts from 0 (fast). FALSE for fewer than
// kMinPoints or more than kMaxWrittenPoints points and for any write failure.
ORVEXA_EXPORT BOOL WriteLumetaSpectrumFile(const QString& path, int mode, int speedIndex, int slitCode,
                                           int modelCode, float start, float end, const QString& comment,
                                           const TevUtil::CIntlDateTime& time, WORD count, const double* y);

// The slit width text of a slit code; fileFlag kRx230FileFlag marks an RX-230-series file. Codes
// 3, 5 and 6 of other files are ambiguous and ask the user (string 21542).
ORVEXA_EXPORT QString GetSlitWidthText(short slitCode, WORD fileFlag);

} // namespace LegacyFiles
