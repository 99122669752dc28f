// The check a file dialog makes of a photometric file before it opens it, on a 100 MB file (a
// 100 MB data stream beside the version block and "Contents"): only the version block and the kind
// are read (goal: under 50 ms).
#include "Spectro/Photometric/Method/FileTypeHeader.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr qsizetype kChunk = 1 << 20;
constexpr int kChunks = 100;

bool writeFile(const QString& path)
{
    ComPtr<IStorage> root;
    if (FAILED(StgCreateDocfile(path, kCreate, root.put())))
        return false;
    Photometric::FileTypeHeader header;
    header.Set(Photometric::kPhotometricFileClassId, 0x00010000, 0, Photometric::kFileFormatVersion);
    ComPtr<IStream> contents, data;
    if (!header.WriteToStorage(root.get()) ||
        FAILED(root->CreateStream(u"Contents", kCreate, 0, 0, contents.put())) ||
        FAILED(root->CreateStream(u"Data", kCreate, 0, 0, data.put())))
        return false;
    const qint32 kind = 0;
    contents->Write(&kind, sizeof kind, nullptr);
    QByteArray chunk(kChunk, '\x5a');
    for (int i = 0; i < kChunks; ++i)
        if (FAILED(data->Write(chunk.constData(), ULONG(kChunk), nullptr)))
            return false;
    return SUCCEEDED(root->Commit(STGC_DEFAULT));
}

void CheckPhotometricFile100MB(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("large.pho"));
    if (!writeFile(path)) {
        state.SkipWithError("the file cannot be written");
        return;
    }
    for (auto _ : state) {
        int kind = -2;
        if (Photometric::CheckPhotometricFile(path, kind) != Photometric::kFileChecked || kind != 0)
            state.SkipWithError("the file does not check");
    }
}
BENCHMARK(CheckPhotometricFile100MB)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
