// The byte forms of a calibration in its host's storage, read and written without a storage so
// that they can be checked on their own. All little-endian.
//   "Properties"      62 bytes: calibration type, equation, order (2 each), through zero (4), X and
//                     Y transform (2 each), K0..K3 (8 each), distribution (2), estimated solution
//                     (8), select solution (2), display flags (4)
//   "Original Data"   data-set flags, n, replicate-averaging flag (4 each); then n x, n y and,
//                     when the flag is 0, n weight factors and n standard deviations (doubles)
//   "Reference Name"  a 32-bit length, then that many bytes of the name (UTF-8; names written by
//                     older versions are in the legacy code page)
// A reader answers false, and leaves its output alone, for bytes that are too few for what they
// announce or for a code outside its table.
#pragma once

#include "Spectro/PhotometricsComponents/CurveView/Model/CalCurve.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace CurveView {

inline constexpr int kPropertiesBytes = 62;
// Larger streams are not a calibration's: refused before they are read.
inline constexpr quint64 kMaxStreamBytes = quint64(256) << 20;

QByteArray EncodeProperties(const CalibrationSettings& settings);
bool DecodeProperties(const QByteArray& bytes, CalibrationSettings& settings);

struct OriginalData {
    DWORD flags = 0;
    BOOL replicateAveraging = TRUE;
    std::vector<double> x, y, wf, sd; // wf and sd empty while replicate averaging
};

QByteArray EncodeOriginalData(DWORD flags, BOOL replicateAveraging, const CDataList& raw);
bool DecodeOriginalData(const QByteArray& bytes, OriginalData& data);

QByteArray EncodeReferenceName(const QString& name);
bool DecodeReferenceName(const QByteArray& bytes, QString& name);

} // namespace CurveView
