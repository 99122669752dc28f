// Fuzz entry point of the controls' test loading of the earlier package's flat spectrum files (both
// versions): the input is the file, read in double and in single precision. Nothing crashes; only
// a file too short for its first two bytes says so; a refused file leaves no arrays; a file read has
// no more values than its bytes hold, a mode the controls know (or -1), the same values in either
// precision, and, written again by the package's writer, reads back with the same values and mode.
// The seeds: ORVEXA_FUZZ_WRITE_SEED=<folder> lumeta_spectrum_fuzz_replay <any folder> 0 writes a
// version-0 file as the writer saves it and a version-2 file with the same values.
#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Import/LegacyFiles/LegacyFiles.h"
#include "Spectro/SpectrumComponents/SpectroControl/LumetaSpectrum.h"
#include "Testing/FuzzHost.h"
#include "Testing/FuzzReplay/MallocWatch.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

using namespace SpectroControl;

namespace {

const char* const kEntry = "flat spectrum fuzz";
constexpr float kSeedValues[] = {0.125f, 0.25f, -0.5f, 1.75f, 3.0f, 0.0f, -2.5f, 0.0625f};

bool sameValue(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        Testing::fuzzFinding(kEntry, "a file cannot be written", path);
}

// Version 2 as the format describes it: raw flag, version, the 32-byte header (mode, X step at 22,
// point count at 26, index of the first X at 30), in energy mode 8 more bytes, comment, time, date,
// count and values.
QByteArray versionTwo(int mode, float step, int index, const float* y, int n)
{
    QByteArray header(32, '\0');
    qToLittleEndian<qint16>(qint16(mode), header.data());
    qToLittleEndian<quint32>(std::bit_cast<quint32>(step), header.data() + 22);
    qToLittleEndian<qint16>(qint16(n), header.data() + 26);
    qToLittleEndian<qint16>(qint16(index), header.data() + 30);
    QByteArray bytes("\0\2", 2);
    bytes += header;
    if (mode == LegacyFiles::kEnergyMode)
        bytes += QByteArray(LegacyFiles::kEnergyBlockBytes, '\0');
    bytes += QByteArray(61 + 9 + 9, '\0');
    char count[2];
    qToLittleEndian<quint16>(quint16(n), count);
    bytes.append(count, 2);
    for (int k = 0; k < n; ++k) {
        char value[4];
        qToLittleEndian<quint32>(std::bit_cast<quint32>(y[k]), value);
        bytes.append(value, 4);
    }
    return bytes;
}

void writeSeeds(const QString& folder)
{
    QDir().mkpath(folder);
    const int n = int(std::size(kSeedValues));
    double y[std::size(kSeedValues)];
    std::copy(std::begin(kSeedValues), std::end(kSeedValues), y);
    if (!LegacyFiles::WriteLumetaSpectrumFile(QDir(folder).filePath(QStringLiteral("version0.spc")), 2, 1, 1,
                                              1, 700.0f, 400.0f, QStringLiteral("seed"),
                                              TevUtil::CIntlDateTime(2026, 12, 15, 12, 0, 0), WORD(n), y))
        Testing::fuzzFinding(kEntry, "the seed cannot be written", folder);
    writeFile(QDir(folder).filePath(QStringLiteral("version2.spc")),
              versionTwo(3, 0.5f, 800, kSeedValues, n));
}

struct Host {
    Host()
    {
        Testing::quietQtMessages();
        Testing::fuzzApplication("lumeta_spectrum_fuzz");
        input = dir.filePath(QStringLiteral("input.spc"));
        again = dir.filePath(QStringLiteral("again.spc"));
    }
    QTemporaryDir dir;
    QString input, again;
    TevUtil::ScopedRecordingMessages messages;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Host* host = new Host;
    Testing::writeSeedOnRequest(writeSeeds);
    writeFile(host->input, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));

    host->messages.clear();
    LumetaSpectrum wide, narrow;
    Testing::startMallocWatch();
    const bool loaded = LoadLumetaSpectrum(host->input, wide);
    const size_t largest = Testing::stopMallocWatch();
    const bool loadedNarrow = LoadLumetaSpectrum(host->input, narrow, StepPrecision::Single);
    // The read of the values the count names (Qt's buffer for a block read may grow to twice the
    // block: at most 65,535 values of 4 bytes) and two arrays of doubles for the values present.
    if (largest > std::max<size_t>(16 * size, 2 * 65535 * 4) + 4096)
        Testing::fuzzFinding(kEntry, "an allocation beyond the file's means",
                             QStringLiteral("%1 bytes from a file of %2").arg(largest).arg(size));
    const bool told = !host->messages.messages().isEmpty();
    if (told != (size < 2))
        Testing::fuzzFinding(
            kEntry, told ? "a message for a file that has its first bytes" : "a short file refused silently",
            QString::number(size));
    if (loaded != loadedNarrow)
        Testing::fuzzFinding(kEntry, "the precisions disagree on loading", QString::number(loaded));
    if (!loaded) {
        if (wide.x || wide.y || wide.count != 0 || narrow.x || narrow.y)
            Testing::fuzzFinding(kEntry, "a refused file leaves arrays", QString::number(wide.count));
        return 0;
    }
    if (!wide.x || !wide.y || wide.count < 0 || qint64(wide.count) * 4 > qint64(size))
        Testing::fuzzFinding(kEntry, "values the file cannot hold", QString::number(wide.count));
    if (wide.mode != -1 && (wide.mode < 1 || wide.mode > 4))
        Testing::fuzzFinding(kEntry, "a mode no control knows", QString::number(wide.mode));
    if (narrow.count != wide.count || narrow.mode != wide.mode)
        Testing::fuzzFinding(kEntry, "the precisions read different files", QString::number(narrow.count));
    for (LONG k = 0; k < wide.count; ++k)
        if (!sameValue(wide.y[k], narrow.y[k]))
            Testing::fuzzFinding(kEntry, "the precisions read different values", QString::number(k));

    // The values written again as the package writes a spectrum (it writes 2 to 16,000 points).
    if (wide.count < LegacyFiles::kMinPoints || wide.count > LegacyFiles::kMaxWrittenPoints)
        return 0;
    const int mode = wide.mode == -1 ? 2 : int(wide.mode);
    if (!LegacyFiles::WriteLumetaSpectrumFile(host->again, mode, 0, 1, 1, float(wide.x[0]),
                                              float(wide.x[wide.count - 1]), QString(),
                                              TevUtil::CIntlDateTime(), WORD(wide.count), wide.y.get()))
        Testing::fuzzFinding(kEntry, "a file read cannot be written again", QString::number(wide.count));
    LumetaSpectrum back;
    if (!LoadLumetaSpectrum(host->again, back) || back.count != wide.count || back.mode != mode)
        Testing::fuzzFinding(kEntry, "a file written again reads otherwise", QString::number(back.count));
    for (LONG k = 0; k < wide.count; ++k)
        if (!sameValue(back.y[k], wide.y[k]))
            Testing::fuzzFinding(kEntry, "a value changed on the way through the writer", QString::number(k));
    return 0;
}
