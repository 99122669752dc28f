// X-Y stage sequence files: a 20 MB file refused by its size (goal: under 100 ms and under 20 MB
// allocated), a file at the 1 MB limit of comment lines read and parsed, and a sequence of 1024
// moves. The counter "allocated" gives the bytes requested from the allocator by one read (the sum
// of every allocation and reallocation, so at least the peak).
#include "Spectro/Instruments/UVComSrc/VantorCore/XYSequence.h"

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstddef>

#include <benchmark/benchmark.h>

namespace {

std::atomic<long long> allocated{0};

QString makeFile(const QTemporaryDir& dir, const char* name, const QByteArray& text, qint64 size)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    f.resize(size); // sparse beyond the text
    return path;
}

void read(benchmark::State& state, const QString& path, bool expectOk)
{
    long long bytes = 0;
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const long long before = allocated.load();
        const UVCom::XYSequenceParse p = UVCom::readXYSequence(f, path);
        bytes = allocated.load() - before;
        if (p.ok() != expectOk)
            state.SkipWithError("unexpected result");
        benchmark::DoNotOptimize(p.block.data());
    }
    state.counters["allocated"] = double(bytes);
}

void BM_Refuse20MB(benchmark::State& state)
{
    QTemporaryDir dir;
    QByteArray comments;
    while (comments.size() < 20 * 1024 * 1024)
        comments += "; " + QByteArray(61, 'c') + "\n";
    read(state, makeFile(dir, "huge.xys", comments, comments.size()), false);
}
BENCHMARK(BM_Refuse20MB)->Unit(benchmark::kMillisecond);

void BM_AtTheLimit(benchmark::State& state)
{
    QTemporaryDir dir;
    QByteArray text = "M 20 30\n";
    while (text.size() + 64 <= UVCom::XYSequenceMaxFileBytes)
        text += "; " + QByteArray(61, 'c') + "\n";
    read(state, makeFile(dir, "limit.xys", text, text.size()), true);
}
BENCHMARK(BM_AtTheLimit)->Unit(benchmark::kMillisecond);

void BM_ThousandMoves(benchmark::State& state)
{
    QTemporaryDir dir;
    QByteArray text = "A 0\n";
    for (int i = 0; i < 1023; ++i)
        text += "M " + QByteArray::number(15 + i % 280) + " 100 ; step\n";
    read(state, makeFile(dir, "moves.xys", text, text.size()), true);
}
BENCHMARK(BM_ThousandMoves)->Unit(benchmark::kMillisecond);

} // namespace

// Every allocation of the process, Qt's included, counted on its way to the C library.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);

void* malloc(std::size_t size)
{
    allocated += (long long)size;
    return __libc_malloc(size);
}

void* calloc(std::size_t n, std::size_t size)
{
    allocated += (long long)(n * size);
    return __libc_calloc(n, size);
}

void* realloc(void* p, std::size_t size)
{
    allocated += (long long)size;
    return __libc_realloc(p, size);
}
}

BENCHMARK_MAIN();
