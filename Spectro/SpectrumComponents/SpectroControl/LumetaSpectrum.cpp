/*
 * Reads a binary spectrum file front to back and turns it into X and Y arrays of doubles.
 * LoadLumetaSpectrum takes the version from the second byte, readHeader fills an Axis and the mode
 * from that version's header, and the X values are then computed, since the file stores only Y.
 * Each read starts where the one before it ended, so the order of the steps is the file's layout.
 * The caller's spectrum is assigned only after the last check, so a failed load leaves it
 * unchanged.
 */
#include "Spectro/SpectrumComponents/SpectroControl/LumetaSpectrum.h"

#include "Common/TevUtil/MessageService.h"
#include "Import/LegacyFiles/LegacyFiles.h"

#include <QFile>
#include <QtEndian>

#include <bit>
#include <new>

namespace SpectroControl {

namespace {

constexpr int kVersionTwoHeaderBytes = 32;
constexpr int kEnergyExtraBytes = 8;
constexpr int kSkippedBlocks[] = {61, 9, 9}; // comment, time, date

// Reads the bytes instead of seeking past them, so that a file ending inside the block is noticed
// here.
bool skip(QFile& file, qint64 bytes)
{
    return file.read(bytes).size() == bytes;
}

// The X axis of the file's points.
struct Axis {
    bool stepped = false; // version 2: index * step + j * step
    double first = 0, last = 0, step = 0;
    int index = 0;
    int count = -1; // version 2: the header's count
};

// Version 0 fills first and last, version 2 fills step, index and count; stepped tells the caller
// which set holds.
bool readHeader(QFile& file, int version, Axis& axis, int& mode)
{
    if (version == 0) {
        LegacyFiles::SpectrumHeader header;
        if (!LegacyFiles::ReadFileHeaderFields(file, header))
            return false;
        mode = header.mode;
        axis.first = header.start;
        axis.last = header.end;
        return true;
    }
    const QByteArray block = file.read(kVersionTwoHeaderBytes);
    if (block.size() != kVersionTwoHeaderBytes)
        return false;
    const auto* raw = reinterpret_cast<const uchar*>(block.constData());
    mode = qFromLittleEndian<qint16>(raw);
    axis.stepped = true;
    axis.step = std::bit_cast<float>(qFromLittleEndian<quint32>(raw + 22));
    axis.count = qFromLittleEndian<qint16>(raw + 26);
    axis.index = qFromLittleEndian<qint16>(raw + 30);
    return true;
}

} // namespace

bool LoadLumetaSpectrum(const QString& path, LumetaSpectrum& spectrum, StepPrecision precision)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        TevUtil::AfxMessageBox(QString::fromLatin1(kErrorOpeningFile));
        return false;
    }
    const QByteArray start = file.read(2);
    if (start.size() != 2) {
        TevUtil::AfxMessageBox(QString::fromLatin1(kReadError));
        return false;
    }
    const int version = uchar(start[1]);
    if (version != 0 && version != 2)
        return false;
    Axis axis;
    int mode = 0;
    if (!readHeader(file, version, axis, mode))
        return false;
    // These bytes exist only in energy mode. Leaving them unread would shift the blocks, the count
    // and the values that follow.
    if (mode == LegacyFiles::kEnergyMode && !skip(file, kEnergyExtraBytes))
        return false;
    for (int bytes : kSkippedBlocks) {
        if (!skip(file, bytes))
            return false;
    }
    const QByteArray countBytes = file.read(2);
    if (countBytes.size() != 2)
        return false;
    // Unsigned here, but signed in the version 2 header: 40000 points read there as -25536, so
    // such a file is refused by the comparison below.
    const int n = qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(countBytes.constData()));
    // The header's count sizes X: one that is not the number of values would overrun it.
    if (axis.stepped && axis.count != n)
        return false;
    const QByteArray values = file.read(qint64(n) * 4);
    if (values.size() != qint64(n) * 4)
        return false;

    // At least one element is allocated, so a file with no points still yields two non-null
    // arrays.
    std::unique_ptr<double[]> x(new (std::nothrow) double[size_t(n > 0 ? n : 1)]);
    std::unique_ptr<double[]> y(new (std::nothrow) double[size_t(n > 0 ? n : 1)]);
    if (!x || !y)
        return false;
    const auto* raw = reinterpret_cast<const uchar*>(values.constData());
    const bool single = precision == StepPrecision::Single;
    // Index 400 with step 0.5 puts the first point at 200, the next at 200.5. Single precision
    // rounds this product to a float; the later k * step is computed in double either way.
    const double offset = single ? double(float(axis.index) * float(axis.step)) : axis.index * axis.step;
    double step = 0; // version 0: the distance from one point to the next, downwards
    if (!axis.stepped && n > 1) {
        // From 4000 to 400 in 1801 points the step is 3600 / 1800 = 2, giving 4000, 3998 and so on
        // down to 400. If last is the greater, the step is negative and X rises.
        step = single ? double((float(axis.first) - float(axis.last)) / float(n - 1))
                      : (axis.first - axis.last) / (n - 1);
    }
    for (int k = 0; k < n; ++k) {
        y[k] = std::bit_cast<float>(qFromLittleEndian<quint32>(raw + 4 * k));
        if (axis.stepped)
            x[k] = offset + k * axis.step;
        else // one point has no step: it stands at the first X
            x[k] = axis.first - step * k;
    }
    spectrum.x = std::move(x);
    spectrum.y = std::move(y);
    spectrum.count = n;
    spectrum.mode = mode >= 1 && mode <= 4 ? mode : -1;
    return true;
}

} // namespace SpectroControl
