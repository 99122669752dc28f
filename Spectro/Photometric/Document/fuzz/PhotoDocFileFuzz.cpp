// Fuzz entry point of the photometric document file reader, on the real table, curve and method text
// controls, and of the reader that imports a standards file's calibration into the sample table
// (which takes a file or refuses it, keeping nothing of a refused one): any compound file either
// loads or fails with "Error loading file." or "Invalid file
// format or version." naming the file and the element where the reading stopped, shown once (the
// controls may add words of their own about their storages);
// nothing crashes; and (in builds without AddressSanitizer) no single allocation is larger than
// the bytes given can describe. With ORVEXA_FUZZ_WRITE_SEED set to a file name, the first call
// writes the seeds beside it (a file of each of the four kinds and a template, with pending blanks,
// line attributes and an instrument mode record) and ends the program.
#include "Spectro/Photometric/Document/fuzz/PhotoDocFuzzHost.h"
#include "Spectro/Photometric/Method/StandardsImporter.h"

#include <QFileInfo>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>

namespace {

const char kEntry[] = "photometric document fuzz";
const QString kFileName = QStringLiteral("fuzzed.pho");

using PhotoDocFuzz::FuzzDoc;
using PhotoDocFuzz::Host;

void writeSeeds(Host& host, const QString& path)
{
    FuzzDoc& doc = *host.doc;
    Photometric::Blank row;
    row.kind = Photometric::Blank::KindRow;
    row.index = 1;
    row.name = QStringLiteral("Blank 1");
    Photometric::Blank cell;
    cell.kind = Photometric::Blank::KindCell;
    cell.index = 2;
    doc.Blanks().GetBlankList(Photometric::CPhotoDoc::StandardTable) = {row, cell};
    doc.Blanks().GetBlankList(Photometric::CPhotoDoc::SampleTable) = {row};
    Photometric::CurveViewLineAttributes line(QStringLiteral("Samples"));
    line.colour = 0xFF;
    doc.setLines({{QStringLiteral("Samples"), line}});
    doc.GetInstrumentModeRecord().name = QStringLiteral("RX-230");
    doc.GetInstrumentModeRecord().mode = 2;
    doc.SaveCounter().Set(4);
    const QDir dir = QFileInfo(path).dir();
    const struct {
        int kind;
        bool asTemplate;
        const char* name;
    } seeds[] = {{0, false, "kind0.pho"},
                 {1, false, "kind1.std"},
                 {2, false, "kind2.unk"},
                 {4, false, "kind4.pmd"},
                 {0, true, "template.pho"}};
    for (const auto& seed : seeds) {
        doc.SetKindToSave(seed.kind);
        doc.FileFlags().SetTemplate(seed.asTemplate ? TRUE : FALSE);
        Testing::writeStorageSeeds(kEntry, dir.filePath(QString::fromLatin1(seed.name)),
                                   [&](IStorage* root) { return doc.SaveToStorage(root) ? S_OK : E_FAIL; });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app = (Testing::quietQtMessages(), Testing::fuzzApplication("photo_doc_file_fuzz"));
    (void)app;
    static Host* host =
        new Host(kEntry, kFileName); // lives to the end of the program, as the controls' libraries do
    Testing::writeSeedOnRequest([](const QString& path) {
        writeSeeds(*host, path);
        std::exit(0);
    });
    const ComPtr<IStorage> root =
        Testing::fuzzCompoundFile(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!root)
        return 0;
    // Every input on a new document: what one leaves in the document and its controls is not the
    // next one's, so an input that fails here fails alone (a minimised crash reproduces).
    host->renew();
    // The import of standards into the sample table reads the standards files (kind 1) first: it
    // takes a file or refuses it, and a refused one leaves no method behind.
    QByteArray contents;
    if (SUCCEEDED(ReadWholeStream(root.get(), QStringLiteral("Contents"), 1 << 20, &contents)) &&
        contents.size() >= 4 && qFromLittleEndian<qint32>(contents.constData()) == 1) {
        Photometric::CStandardsImporter& importer = host->doc->GetStandardsImporter();
        host->doc->GetInstrumentModeRecord().mode = 2; // the seeds' mode
        const bool taken = Testing::boundedLoad(kEntry, size, 4, (1 << 20) + Testing::screenImageBytes(),
                                                [&] { return importer.LoadStandardsStorage(root.get()); });
        if (!taken && importer.TemporarySheet())
            Testing::fuzzFinding(kEntry, "a refused standards file left its method behind", {});
        importer.Discard();
    }
    host->messages.clear();
    host->doc->SetImportingStandards(FALSE);
    // The controls keep what they read; their own buffers need a little besides, and the graphs
    // an image of the screen.
    const bool loaded = Testing::boundedLoad(kEntry, size, 4, (1 << 20) + Testing::screenImageBytes(),
                                             [&] { return host->doc->LoadFromStorage(root.get()); });
    // The hosted controls may tell of what they met in their own storages; the document's own
    // messages are the load's.
    QList<TevUtil::Message> shown;
    for (const TevUtil::Message& message : host->messages.messages())
        if (message.id == 22847 || message.id == 22528)
            shown << message;
    if (loaded) {
        if (!shown.isEmpty())
            Testing::fuzzFinding(kEntry, "a file that loaded showed a load failure", shown.first().text);
        return 0;
    }
    const auto& problem = host->doc->GetLastFileProblem();
    if (shown.size() != 1)
        Testing::fuzzFinding(kEntry, "a failed load without its one message", QString::number(shown.size()));
    if (problem.element.isEmpty() || !shown.first().text.contains(kFileName) ||
        !shown.first().text.contains(problem.element))
        Testing::fuzzFinding(kEntry, "a failure that does not name the file and the element",
                             shown.first().text);
    return 0;
}
