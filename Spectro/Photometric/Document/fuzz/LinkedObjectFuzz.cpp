// Fuzz entry point of the photometric report client's linked object read from a file (what
// LoadLinkFromFile loads once the user has chosen the file): the input is a photometric file, and
// each report object the file can hold (standard, sample and SEP table, calibration curve and
// sample graph) is made as its real control and loads its part of the file. Nothing crashes, no
// allocation outgrows what the bytes can describe, and every answer is one the report client
// knows: loaded, not loaded, or the file's own error.
#include "Platform/Com/Activation.h"
#include "Spectro/Photometric/Document/PhotoDocReports.h"
#include "Spectro/Photometric/Document/fuzz/PhotoDocFuzzHost.h"
#include "Spectro/Photometric/Method/PhotoDialogs.h"
#include "Spectro/Photometric/Method/ReportObjects.h"

#include <QTemporaryDir>

#include <cstdint>

namespace {

const char kEntry[] = "photometric linked object fuzz";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app = (Testing::quietQtMessages(), Testing::fuzzApplication("linked_object_fuzz"));
    (void)app;
    static PhotoDocFuzz::Host* host = new PhotoDocFuzz::Host(kEntry, QStringLiteral("report.pho"));
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("linked.pho"));
    Testing::writeFuzzInput(kEntry, path, data, size);
    Photometric::CPhotoDocReports reports(*host->doc);
    const struct {
        int type;
        int graph; // the graph chosen for a curve object: 0 calibration curve, 1 sample graph
    } objects[] = {{Photometric::StandardTableObject, 0},
                   {Photometric::SampleTableObject, 0},
                   {Photometric::SepTableObject, 0},
                   {Photometric::GraphObject, 0},
                   {Photometric::GraphObject, 1}};
    for (const auto& o : objects) {
        ComPtr<IUnknown> object;
        const CLSID clsid = Photometric::CReportObjectList::GetObjectClassId(o.type);
        if (FAILED(CoCreateInstance(clsid, object)) || !object)
            Testing::fuzzFinding(kEntry, "a report object cannot be made", StringFromCLSID(clsid));
        reports.SetGraphChoiceRunner([&](Photometric::CSelectGraphDialog& choice) {
            choice.SetSelection(o.graph);
            return IDOK;
        });
        host->messages.clear();
        const int answer =
            Testing::boundedLoad(kEntry, size, 8, (4 << 20) + Testing::screenImageBytes(),
                                 [&] { return reports.LoadLinkedObject(path, object.get(), FALSE); });
        if (answer != 0 && answer != 1 && answer >= 0)
            Testing::fuzzFinding(kEntry, "an answer the report client does not know",
                                 QString::number(answer));
    }
    reports.SetGraphChoiceRunner({});
    return 0;
}
