// Compound files: a 100 MB stream written through Storage, committed (flushed to the disk and
// renamed over the file) and read back, against a plain file written, flushed and read back with
// the same bytes (goal: within 1.25x of the plain file); a file of 100,000 streams in one storage
// committed (goal: under 3 s) and opened (goal: under 1 s).
#include "Platform/Storage/Storage.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

constexpr qsizetype kChunk = 1 << 20;
constexpr int kChunks = 100;
// Used for the files and for their streams alike; STGM_CREATE lets each pass replace the file left
// by the one before.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// One block of 1 MiB, built at the first call and then shared, so that both round trips write the
// same bytes.
const QByteArray& chunk()
{
    static const QByteArray bytes = [] {
        QByteArray b(kChunk, Qt::Uninitialized);
        quint32 x = 1;
        for (qsizetype i = 0; i < kChunk; ++i) {
            // The unsigned arithmetic wraps modulo 2^32. The low bits of such a generator repeat
            // after short periods, so the top byte is taken: x goes from 1 to 1,015,568,748, which
            // gives 60 as the first byte.
            x = x * 1664525u + 1013904223u;
            b[i] = char(x >> 24);
        }
        return b;
    }();
    return bytes;
}

void StorageStreamRoundTrip100MB(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("bench.cfb");
    QByteArray buffer(kChunk, '\0');
    for (auto _ : state) {
        {
            // The block around these lines ends the life of the stream and the root before the
            // file is opened again below; both openings ask for exclusive access.
            ComPtr<IStorage> root;
            StgCreateDocfile(path, kCreate, root.put());
            ComPtr<IStream> s;
            root->CreateStream(u"Data", kCreate, 0, 0, s.put());
            for (int i = 0; i < kChunks; ++i)
                s->Write(chunk().constData(), ULONG(kChunk), nullptr);
            if (FAILED(root->Commit(STGC_DEFAULT)))
                state.SkipWithError("commit failed");
        }
        ComPtr<IStorage> root;
        StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put());
        ComPtr<IStream> s;
        root->OpenStream(u"Data", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.put());
        qint64 total = 0;
        ULONG got = 0;
        // A read at the end of the stream can succeed with no bytes, so got has to end the loop as
        // well as a failure. The total then checks the length, not the contents.
        while (SUCCEEDED(s->Read(buffer.data(), ULONG(kChunk), &got)) && got > 0)
            total += got;
        if (total != kChunk * kChunks)
            state.SkipWithError("short read");
    }
    // Each pass counts its 104,857,600 bytes once, though they are both written and read. The
    // plain file counts the same way, so the two rates compare directly.
    state.SetBytesProcessed(state.iterations() * kChunk * kChunks);
}

void PlainFileRoundTrip100MB(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("bench.bin");
    QByteArray buffer(kChunk, '\0');
    for (auto _ : state) {
        {
            QFile f(path);
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            for (int i = 0; i < kChunks; ++i)
                f.write(chunk());
            // flush hands QFile's own buffer to the system and fsync then forces it to the disk;
            // in the other order, bytes still in the buffer would miss the fsync.
            f.flush();
            ::fsync(f.handle());
        }
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        qint64 total = 0;
        // read gives 0 at the end and -1 on an error; both end the loop, and the total below then
        // shows whether bytes were missing.
        for (qint64 n; (n = f.read(buffer.data(), kChunk)) > 0;)
            total += n;
        if (total != kChunk * kChunks)
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * kChunk * kChunks);
}

// Opening a storage of 100,000 small streams (a grid data set keeps one stream per row) and
// reading one of them.
void OpenStorageOf100000Streams(benchmark::State& state)
{
    constexpr int kStreams = 100000;
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("many.cfb");
    {
        ComPtr<IStorage> root;
        StgCreateDocfile(path, kCreate, root.put());
        for (int i = 0; i < kStreams; ++i) {
            ComPtr<IStream> s;
            const QString name = QStringLiteral("Row%1").arg(i);
            root->CreateStream(olestr(name), kCreate, 0, 0, s.put());
            const QByteArray row = QByteArray::number(i).repeated(8);
            s->Write(row.constData(), ULONG(row.size()), nullptr);
        }
        // An error set here, before the loop, keeps the loop from running at all.
        if (FAILED(root->Commit(STGC_DEFAULT)))
            state.SkipWithError("commit failed");
    }
    for (auto _ : state) {
        ComPtr<IStorage> root;
        if (FAILED(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put())))
            state.SkipWithError("open failed");
        ComPtr<IStream> s;
        char buffer[64] = {};
        ULONG got = 0;
        // Row54321 holds its five digits eight times, which makes the 40 bytes expected here and
        // fits the buffer of 64.
        if (FAILED(root->OpenStream(u"Row54321", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, s.put())) ||
            FAILED(s->Read(buffer, sizeof buffer, &got)) || got != 40)
            state.SkipWithError("read failed");
    }
}

// Committing a storage of 100,000 small streams: the whole file is written beside the old one.
void CommitStorageOf100000Streams(benchmark::State& state)
{
    constexpr int kStreams = 100000;
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("many.cfb");
    ComPtr<IStorage> root;
    StgCreateDocfile(path, kCreate, root.put());
    for (int i = 0; i < kStreams; ++i) {
        ComPtr<IStream> s;
        root->CreateStream(olestr(QStringLiteral("Row%1").arg(i)), kCreate, 0, 0, s.put());
        const QByteArray row = QByteArray::number(i).repeated(8);
        s->Write(row.constData(), ULONG(row.size()), nullptr);
    }
    // All streams are written before the clock starts. The root stays open and nothing changes
    // between the passes, so each later commit has the same contents as the first.
    for (auto _ : state)
        if (FAILED(root->Commit(STGC_DEFAULT)))
            state.SkipWithError("commit failed");
}

} // namespace

BENCHMARK(CommitStorageOf100000Streams)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(OpenStorageOf100000Streams)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StorageStreamRoundTrip100MB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PlainFileRoundTrip100MB)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
