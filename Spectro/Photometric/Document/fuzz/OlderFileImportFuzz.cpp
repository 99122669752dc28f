// Fuzz entry point of the step that applies a parsed older photometric file to the document, on
// the real table, curve and method text controls (CPhotoOldFileImport::ImportOldFile, which takes
// standards and samples with ImportOldStandards and ImportOldSamples). The first byte chooses the
// file name's extension (".std": a kind-1 file of standards; ".qnt": of samples; ".pho") and
// whether the file is merged into what the document holds; the rest is the file. Whatever the
// parser takes is applied without a crash and without an allocation beyond what its bytes can
// describe. Each input has a new document of its own.
#include "Spectro/Photometric/Document/OlderFiles.h"
#include "Spectro/Photometric/Document/PhotoOldFileImport.h"
#include "Spectro/Photometric/Document/fuzz/PhotoDocFuzzHost.h"

#include <cstdint>

namespace {

const char kEntry[] = "older photometric file import fuzz";
const char* const kNames[] = {"older.std", "older.qnt", "older.pho"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app =
        (Testing::quietQtMessages(), Testing::fuzzApplication("older_file_import_fuzz"));
    (void)app;
    static PhotoDocFuzz::Host* host = new PhotoDocFuzz::Host(kEntry, QStringLiteral("older.pho"));
    if (size < 1)
        return 0;
    const QString name = QString::fromLatin1(kNames[(data[0] >> 1) % std::size(kNames)]);
    const bool intoCurrentFile = data[0] & 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    Photometric::OldFileData record;
    Photometric::OldStandardsList standards;
    if (!Photometric::ParseOlderPhotometricFile(bytes, name, record, standards))
        return 0;
    host->messages.clear();
    PhotoDocFuzz::FuzzDoc doc;
    if (!PhotoDocFuzz::startDocument(doc, host->views))
        Testing::fuzzFinding(kEntry, "the document cannot be made", name);
    // A reading takes at least 4 bytes of the file; a table row some kilobytes of cells.
    Testing::boundedLoad(kEntry, size, 1024, 4 << 20, [&] {
        return Photometric::CPhotoOldFileImport(doc, intoCurrentFile).ImportOldFile(record, standards);
    });
    return 0;
}
