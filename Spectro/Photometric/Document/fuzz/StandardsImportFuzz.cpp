// Fuzz entry point of the standards import's file step (ImportFromFile), on the real controls: the
// input is the standards file the user chose, imported into a document whose sample table has a
// calibration at 260 nm. A refused file leaves no method behind, the open mode as it was and the
// sample table's columns unchanged; a taken one leaves the import active with the open mode 0;
// nothing crashes and no allocation outgrows what the bytes can describe. With
// ORVEXA_FUZZ_WRITE_SEED set to a file name, the first call writes the seeds beside it (standards
// files saved by documents of that calibration, with and without a rename) and ends the program.
#include "Common/TevUtil/IntlDateTime.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/fuzz/PhotoDocFuzzHost.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/StandardsImporter.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

const char kEntry[] = "photometric standards import fuzz";
constexpr int kMode = 2; // the photometric mode of the document and of the seeds

using namespace Photometric;
using PhotoDocFuzz::FuzzDoc;
using PhotoDocFuzz::Host;

// The document's method: the named wavelengths, the calibration over the first, applied to the
// standard tables and to the sample table.
void calibrate(FuzzDoc& doc, const QStringList& names, const QList<double>& nanometres)
{
    doc.ContainerLinks().SetRightsSource([](const QString&) { return TRUE; });
    if (Photometric::CPhotoMethodSht* sheet = doc.GetMethodSheet())
        sheet->SetCommonSetting(0);
    if (Photometric::CFilePropData* record = doc.GetFileProperties())
        record->Analyst = QStringLiteral("Fuzz Analyst");
    Photometric::CMethodsData& method = doc.GetMethodSheet()->Method();
    method.Wavelengths().Entries.clear();
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto entry = std::make_unique<Photometric::CWLIndividualData>();
        entry->Name = names[i];
        entry->Kind = 0;
        entry->TypeText = QStringLiteral("Point");
        entry->Wavelength = entry->WavelengthEnd = nanometres[i];
        method.Wavelengths().Entries.push_back(std::move(entry));
    }
    Photometric::CCalibrationData& calibration = method.Calibration();
    calibration.CalibrationType = Photometric::CCalibrationData::MultiPoint;
    calibration.FormulaKind = 0;
    calibration.WavelengthNames = {names.first()};
    calibration.WavelengthExpression = names.first();
    calibration.ColumnName = names.first();
    calibration.K1 = 1.0;
    calibration.Unit = QStringLiteral("mg/l");
    method.StandardsAcquiredBy = 1;
    if (!doc.ApplyMethodToStandardTables() || !doc.ApplyMethodToSampleTable())
        Testing::fuzzFinding(kEntry, "the method cannot be applied", names.join(u','));
    doc.GetInstrumentModeRecord().mode = kMode;
}

QStringList sampleColumns(FuzzDoc& doc)
{
    QStringList names;
    Spectrum::SafeArrayToStringArray(doc.GetSampleGrid()->GetWLColNames(), names);
    return names;
}

// A standards file saved by a document of its own, in the host's panes, with three standards read
// at each wavelength.
void writeSeed(Host& host, const QString& path, const QStringList& names, const QList<double>& nanometres)
{
    FuzzDoc writer;
    if (!PhotoDocFuzz::startDocument(writer, host.views))
        Testing::fuzzFinding(kEntry, "the seed's document cannot be made", path);
    calibrate(writer, names, nanometres);
    CTableLink table(writer.GetStandardGrid());
    QStringList factors;
    VariantToStringArray(table.GetFactorColNames(), factors);
    const auto number = [](double v) { return Platform::Com::Variant::fromDouble(v); };
    for (int i = 1; i <= 3; ++i) {
        const QString id = QStringLiteral("S%1").arg(i);
        table.AddRow(id);
        table.AddData(table.GetConcColName(), id, number(i));
        table.AddData(factors.value(0), id, number(1.0));
        for (const QString& column : names)
            table.AddInstrumentReading(column, id, QStringLiteral("S"), number(0.25 * i), number(0.25 * i),
                                       TevUtil::CIntlDateTime::GetCurrentTime());
    }
    writer.SetKindToSave(1);
    if (!writer.OnSaveDocument(path))
        Testing::fuzzFinding(kEntry, "the seed cannot be written", path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app =
        (Testing::quietQtMessages(), Testing::fuzzApplication("standards_import_fuzz"));
    (void)app;
    static Host* host = new Host(kEntry, QStringLiteral("samples.unk"));
    static const bool calibrated =
        (calibrate(*host->doc, {QStringLiteral("A260")}, {260.0}), true); // lives with the host
    (void)calibrated;
    Testing::writeSeedOnRequest([](const QString& path) {
        const QDir dir = QFileInfo(path).dir();
        writeSeed(*host, dir.filePath(QStringLiteral("same.std")), {QStringLiteral("A260")}, {260.0});
        writeSeed(*host, dir.filePath(QStringLiteral("renamed.std")),
                  {QStringLiteral("WL1"), QStringLiteral("WL2")}, {260.0, 300.0});
        std::exit(0);
    });
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("chosen.std"));
    Testing::writeFuzzInput(kEntry, path, data, size);

    FuzzDoc& doc = *host->doc;
    Photometric::CStandardsImporter& importer = doc.GetStandardsImporter();
    const QStringList columns = sampleColumns(doc);
    doc.SetOpenMode(size % 2 ? -1 : 2);
    const int openMode = doc.GetOpenMode();
    host->messages.clear();
    host->messages.queueAnswer(IDYES);
    const bool taken = Testing::boundedLoad(kEntry, size, 4, (1 << 20) + Testing::screenImageBytes(), [&] {
        return importer.ImportFromFile(path, 1, QStringLiteral("chosen.std"));
    });
    if (taken) {
        if (!importer.IsImportActive() || !doc.IsImportingStandards() || !importer.TemporarySheet() ||
            doc.GetOpenMode() != 0)
            Testing::fuzzFinding(kEntry, "a taken file without its import", {});
    } else {
        if (importer.IsImportActive() || doc.IsImportingStandards() || importer.TemporarySheet())
            Testing::fuzzFinding(kEntry, "a refused file left its import behind", {});
        if (doc.GetOpenMode() != openMode)
            Testing::fuzzFinding(kEntry, "a refused file changed the open mode",
                                 QString::number(doc.GetOpenMode()));
    }
    if (sampleColumns(doc) != columns)
        Testing::fuzzFinding(kEntry, "the import changed the sample table before the load", {});
    importer.AbandonImport();
    doc.SetImportingStandards(FALSE);
    return 0;
}
