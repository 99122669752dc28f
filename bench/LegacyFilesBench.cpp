// Earlier-package files and resampling: reading a 65,535-point spectrum file (goal: under 50 ms)
// and resampling 16,000 points onto a finer grid (goal: under 10 ms).
#include "Common/SpectrumMath/Resample.h"
#include "Import/LegacyFiles/LegacyFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <vector>

namespace {

// Builds the file in memory: 120 bytes of header, ending in the point count, then four bytes for
// each value. For 65,535 points that makes 262,260 bytes.
QByteArray spectrumFile(int count)
{
    QByteArray bytes;
    auto i16 = [&](int v) {
        char raw[2];
        qToLittleEndian<int16_t>(int16_t(v), raw);
        bytes.append(raw, 2);
    };
    auto f32 = [&](float v) {
        char raw[4];
        qToLittleEndian<uint32_t>(std::bit_cast<uint32_t>(v), raw);
        bytes.append(raw, 4);
    };
    // The length is given because the literal holds a zero byte, at which a plain C string would
    // end.
    bytes.append("\x01\x00", 2);
    // The comma operator runs these calls from left to right, so the fields land in the order
    // written.
    i16(2), i16(1), i16(0), i16(0), f32(1100.0f), f32(190.0f), f32(100.0f);
    bytes.append(QByteArray(4 + 2, '\0'));
    i16(1);
    bytes.append(QByteArray(7 + 2, '\0'));
    // Text fields are padded with zeros to a fixed width, which keeps every later field at its
    // offset.
    bytes.append(QByteArray("bench").leftJustified(61, '\0'));
    bytes.append(QByteArray("12:00:00").leftJustified(9, '\0'));
    bytes.append(QByteArray("01/01/99").leftJustified(9, '\0'));
    char raw[2];
    // Written unsigned, since 65,535 doesn't fit a signed 16-bit field. It is also the upper
    // limit: 65,536 would wrap to 0.
    qToLittleEndian<uint16_t>(uint16_t(count), raw);
    bytes.append(raw, 2);
    for (int i = 0; i < count; ++i)
        f32(std::sin(i * 0.001f));
    return bytes;
}

void ReadLargestFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.spc");
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(spectrumFile(65535));
    file.close();
    for (auto _ : state) {
        // The results are declared inside the loop, so each read starts with empty ones, and
        // freeing them counts in the time.
        std::unique_ptr<double[]> x, y;
        int count = 0, mode = 0, raw = 0;
        TevUtil::CIntlDateTime time;
        QString comment;
        QStringList labels, values;
        const BOOL ok = LegacyFiles::ReadLumetaDataFile(path, x, y, &count, &mode, &time, &comment, &raw,
                                                        &labels, &values, LegacyFiles::kFilterSpectra);
        if (!ok || count != 65535)
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(y.get());
    }
}
BENCHMARK(ReadLargestFile)->Unit(benchmark::kMillisecond);

void Resample16000(benchmark::State& state)
{
    std::vector<double> x(16000), y(16000);
    for (int i = 0; i < 16000; ++i) {
        // The grid runs from 190 to 989.95 in steps of 0.05; at the new step of 0.02 that range
        // takes about 40,000 points.
        x[size_t(i)] = 190.0 + i * 0.05;
        y[size_t(i)] = std::sin(i * 0.01);
    }
    for (auto _ : state) {
        std::unique_ptr<double[]> nx, ny;
        int count = 0;
        SpectrumMath::ResampleByCubicSpline(x.data(), y.data(), 16000, 0.02, nx, ny, count);
        benchmark::DoNotOptimize(ny.get());
    }
}
BENCHMARK(Resample16000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
