// Fuzz entry point of the spectrum data file reader: any bytes either load, load in part or fail
// with a message that names the file and the element where the reading stopped; nothing crashes,
// the graph keeps no data set that memory does not hold, and (in the replay build) no single
// allocation is larger than the bytes given, with a small allowance for the reader's buffers.
#include "Spectro/Spectrum/DataFile/SpecFileStruct.h"
#include "Testing/FuzzHost.h"
#include "Testing/SpecFileHost/SpecFileTestHost.h"

#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// AddressSanitizer keeps malloc to itself: under it the allocations go uncounted (and are checked).
#if ORVEXA_FUZZ_COUNT_ALLOCATIONS && defined(__SANITIZE_ADDRESS__)
#undef ORVEXA_FUZZ_COUNT_ALLOCATIONS
#define ORVEXA_FUZZ_COUNT_ALLOCATIONS 0
#endif
#if ORVEXA_FUZZ_COUNT_ALLOCATIONS
#include <atomic>
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void* __libc_memalign(size_t, size_t);
namespace {
std::atomic<bool> g_counting{false};
std::atomic<size_t> g_largest{0};
void note(size_t n)
{
    if (g_counting.load(std::memory_order_relaxed) && n > g_largest.load(std::memory_order_relaxed))
        g_largest.store(n, std::memory_order_relaxed);
}
} // namespace
extern "C" void* malloc(size_t n)
{
    note(n);
    return __libc_malloc(n);
}
extern "C" void* calloc(size_t n, size_t size)
{
    note(n * size);
    return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, size_t n)
{
    note(n);
    return __libc_realloc(p, n);
}
extern "C" int posix_memalign(void** out, size_t alignment, size_t n)
{
    note(n);
    *out = __libc_memalign(alignment, n);
    return *out ? 0 : 12; // ENOMEM
}
#endif

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

[[noreturn]] void fail(const char* what, const QString& detail)
{
    std::fprintf(stderr, "spc fuzz: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The fakes register their classes: in a registry of this run's own.
    static QApplication* app = (qInstallMessageHandler(quiet), Testing::fuzzApplication("spc_file_fuzz"));
    (void)app;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ComPtr<ILockBytes> lb;
    CreateILockBytesOnHGlobal(&bytes, TRUE, lb.put());
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorageOnILockBytes(lb.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                          root.put())))
        return 0;
    Testing::SpecFileTestHost host(Testing::SpecFileTestHost::Panes::InProcess);
    host.loadPath = QStringLiteral("fuzzed.spc");
    // The last byte picks the format version, so that both header forms are read.
    const DWORD version = size && (data[size - 1] & 1) ? 256 : Spectrum::CSpecFileStruct::CurrentFormatVersion;
    Spectrum::CSpecFileStruct reader(&host, version);
#if ORVEXA_FUZZ_COUNT_ALLOCATIONS
    g_largest = 0;
    g_counting = true;
#endif
    reader.Load(root.get());
#if ORVEXA_FUZZ_COUNT_ALLOCATIONS
    g_counting = false;
    // The reader's own buffers (archive, stream names, the graph's object) need a little besides.
    const size_t allowance = 64 * 1024;
    if (g_largest > size + allowance)
        fail("allocation beyond the bytes present", QStringLiteral("%1 bytes from a file of %2").arg(g_largest).arg(size));
#endif
    const Spectrum::CSpecFileProblem& problem = reader.GetProblem();
    if (problem.kind != Spectrum::CSpecFileProblem::None &&
        (problem.element.isEmpty() || !problem.message.contains(host.loadPath) ||
         !problem.message.contains(problem.element)))
        fail("a failure that does not name the file and the element", problem.message);
    QStringList shown;
    host.graph->GetDataSetNames(&shown);
    for (const QString& name : shown)
        if (!host.memory.FullNameExists(name))
            fail("the graph holds a data set that memory does not", name);
    return 0;
}
