// Reading an older samples file of 5,000 samples at six wavelengths (its readings, sample numbers,
// counts and factors) into the record a conversion starts from, with the progress meter moving
// (goal: a small share of the conversion's 10 s).
#include "Container/Interfaces/ITEVProgressMeter.h"
#include "Spectro/Photometric/Document/OlderFiles.h"

#include <benchmark/benchmark.h>

#include <QtEndian>
#include <cstring>

namespace {

constexpr int kSamples = 5000;
constexpr int kWavelengths = 6;

void putReal(QByteArray& bytes, float value)
{
    quint32 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    char le[4];
    qToLittleEndian(bits, le);
    bytes.append(le, 4);
}

// A samples file (kind 4) with a three-wavelength formula, so that counts and factors follow.
QByteArray samplesFile()
{
    QByteArray bytes(180, '\0');
    bytes[1] = 4;
    qToLittleEndian(quint16(kWavelengths), bytes.data() + 8);
    for (int w = 0; w < kWavelengths; ++w) {
        QByteArray real;
        putReal(real, 400.0f + 25.0f * float(w));
        std::memcpy(bytes.data() + 10 + 4 * w, real.constData(), 4);
    }
    qToLittleEndian(qint16(4), bytes.data() + 34);
    qToLittleEndian(quint16(kSamples), bytes.data() + 178);
    for (int i = 0; i < kSamples * kWavelengths; ++i)
        putReal(bytes, 0.001f * float(i % 1000));
    for (int i = 0; i < kSamples; ++i) {
        char number[4];
        qToLittleEndian(qint32(i + 1), number);
        bytes.append(number, 4);
    }
    bytes.append(2 * kSamples, '\1');
    for (int i = 0; i < kSamples; ++i)
        putReal(bytes, 1.0f);
    return bytes;
}

class CountingMeter : public Platform::Com::ComObject<ITEVProgressMeter> {
public:
    long calls = 0;
    HRESULT Begin(LONG, LONG, const QString&) override { return S_OK; }
    HRESULT SetPos(LONG, LONG*) override
    {
        ++calls;
        return S_OK;
    }
    HRESULT StepIt(LONG*) override { return S_OK; }
    HRESULT SetStep(LONG, LONG*) override { return S_OK; }
    HRESULT End() override { return S_OK; }
};

void ReadOlderSamplesFile5000x6(benchmark::State& state)
{
    const QByteArray bytes = samplesFile();
    const ComPtr<CountingMeter> meter(new CountingMeter);
    for (auto _ : state) {
        Photometric::OldFileData data;
        Photometric::OldStandardsList standards;
        if (!Photometric::ParseOlderPhotometricFile(bytes, QStringLiteral("large.qnt"), data, standards,
                                                    meter.get()) ||
            data.samples.size() != kSamples)
            state.SkipWithError("the file does not read");
        benchmark::DoNotOptimize(data);
    }
    state.counters["meter moves"] = double(meter->calls) / double(state.iterations());
}
BENCHMARK(ReadOlderSamplesFile5000x6)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
