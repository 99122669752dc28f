// Fuzz entry point of the "Method" storage reader: any compound file read as a method either reads
// or fails with STG_E_READFAULT naming the element where it stopped; nothing crashes; (in the
// replay build) no single allocation is larger than four times the bytes given; and a method read
// whole, written again, reads again.
#include "Spectro/Photometric/Method/MethodsData.h"
#include "Testing/FuzzHost.h"
#include "Testing/StorageHelpers.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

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
    std::fprintf(stderr, "method fuzz: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app = (qInstallMessageHandler(quiet), Testing::fuzzApplication("method_fuzz"));
    // Texts that are not UTF-8 go through the legacy code page, whose converter tables the library
    // loads once: loaded here, before allocations are counted.
    static const bool decoderLoaded = [] {
        QByteArray legacy("\x01\xE9", 2);
        QString text;
        CArchive(&legacy, CArchive::load) >> text;
        return true;
    }();
    (void)app;
    (void)decoderLoaded;
    const ComPtr<IStorage> root =
        Testing::fuzzCompoundFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!root)
        return 0;
    // The last byte picks standards-only mode and the older summary form, so that all paths are read.
    const uint8_t pick = size ? data[size - 1] : 0;
    Photometric::CMethodsData method(1);
    if (pick & 1)
        method.SetStandardsOnly();
    method.SetFileFormatVersion(pick & 2 ? 0x100 : Photometric::kCurrentFileFormatVersion);
#if ORVEXA_FUZZ_COUNT_ALLOCATIONS
    g_largest = 0;
    g_counting = true;
#endif
    const HRESULT hr = method.ReadFromStorage(root.get());
#if ORVEXA_FUZZ_COUNT_ALLOCATIONS
    g_counting = false;
    if (g_largest > 4 * size)
        fail("allocation beyond four times the input",
             QStringLiteral("%1 bytes from a file of %2").arg(g_largest).arg(size));
#endif
    const Photometric::MethodStorageProblem& problem = method.LastProblem();
    if (hr != S_OK && (hr != STG_E_READFAULT || problem.element.isEmpty() || problem.detail.isEmpty()))
        fail("a failure that does not say where", QStringLiteral("%1 at %2").arg(hr).arg(problem.element));
    if (hr != S_OK)
        return 0;
    // What was read whole can be stored (unless its names cannot be kept apart) and read again.
    const ComPtr<IStorage> copy = Testing::memoryStorage();
    const HRESULT written = method.WriteToStorage(copy.get());
    if (written == STG_E_INVALIDNAME)
        return 0;
    if (written != S_OK)
        fail("a method read whole cannot be written", method.LastProblem().element);
    Photometric::CMethodsData again(1);
    if (pick & 1)
        again.SetStandardsOnly();
    if (again.ReadFromStorage(copy.get()) != S_OK)
        fail("a method written cannot be read", again.LastProblem().element);
    return 0;
}
