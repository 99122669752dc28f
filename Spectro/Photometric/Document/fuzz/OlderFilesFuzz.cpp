// Fuzz entry point of the older photometric files' parser: any bytes, taken once as a standards
// file (".std") and once as a samples file, give a record or a refusal, never a crash or an
// allocation beyond what the input can describe.
#include "Spectro/Photometric/Document/OlderFiles.h"
#include "Testing/FuzzReplay/MallocWatch.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The code page's tables are made on first use, outside the watch.
    static const bool warm = [] {
        Photometric::OldFileData record;
        Photometric::OldStandardsList standards;
        const QByteArray kind1(200, '\1');
        return Photometric::ParseOlderPhotometricFile(kind1, QStringLiteral("warm.std"), record, standards);
    }();
    (void)warm;
    for (const char* path : {"fuzzed.std", "fuzzed.qnt"}) {
        Photometric::OldFileData record;
        Photometric::OldStandardsList standards;
        Testing::startMallocWatch();
        Photometric::ParseOlderPhotometricFile(bytes, QString::fromLatin1(path), record, standards);
        const std::size_t largest = Testing::stopMallocWatch();
        // A sample takes at least 4 bytes of the file, and its record some 64 bytes (Qt's
        // containers allocate with malloc, which is what is watched).
        if (largest > 64 * size + 4096) {
            std::fprintf(stderr, "allocation of %zu bytes for %zu bytes of input\n", largest, size);
            std::abort();
        }
    }
    return 0;
}
