// Fuzz entry point of the "Method" storage reader: any compound file read as a method either reads
// or fails with STG_E_READFAULT naming the element where it stopped; nothing crashes; (in the
// builds without AddressSanitizer) no single allocation is larger than four times the bytes given;
// and a method read whole, written again, reads again.
#include "Spectro/Photometric/Method/MethodsData.h"
#include "Testing/FuzzHost.h"
#include "Testing/FuzzReplay/MallocWatch.h"
#include "Testing/StorageHelpers.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app = (Testing::quietQtMessages(), Testing::fuzzApplication("method_fuzz"));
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
    Testing::startMallocWatch();
    const HRESULT hr = method.ReadFromStorage(root.get());
    if (const size_t largest = Testing::stopMallocWatch(); largest > 4 * size)
        Testing::fuzzFinding("method fuzz", "allocation beyond four times the input",
                             QStringLiteral("%1 bytes from a file of %2").arg(largest).arg(size));
    const Photometric::MethodStorageProblem& problem = method.LastProblem();
    if (hr != S_OK && (hr != STG_E_READFAULT || problem.element.isEmpty() || problem.detail.isEmpty()))
        Testing::fuzzFinding("method fuzz", "a failure that does not say where",
                             QStringLiteral("%1 at %2").arg(hr).arg(problem.element));
    if (hr != S_OK)
        return 0;
    // What was read whole can be stored (unless its names cannot be kept apart) and read again.
    const ComPtr<IStorage> copy = Testing::memoryStorage();
    const HRESULT written = method.WriteToStorage(copy.get());
    if (written == STG_E_INVALIDNAME)
        return 0;
    if (written != S_OK)
        Testing::fuzzFinding("method fuzz", "a method read whole cannot be written",
                             method.LastProblem().element);
    Photometric::CMethodsData again(1);
    if (pick & 1)
        again.SetStandardsOnly();
    if (again.ReadFromStorage(copy.get()) != S_OK)
        Testing::fuzzFinding("method fuzz", "a method written cannot be read", again.LastProblem().element);
    return 0;
}
