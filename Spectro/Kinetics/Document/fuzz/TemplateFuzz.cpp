// Fuzz entry point of the kinetics document's templates (LoadPeakAreaTemplate and
// LoadPointFinderTemplate, through LoadTemplate): the input is the template file the user chose,
// loaded by the document into the real area meter and point finder while a time course is active.
// A load answers taken or refused, a refused one is told to the user; nothing crashes and no
// allocation outgrows what the bytes can describe. With ORVEXA_FUZZ_WRITE_SEED set to a file name,
// the first call writes the seeds beside it (each control's template with regions or points on the
// active time course) and ends the program.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"
#include "Spectro/SpectrumComponents/AreaMeter/IAreaMeter.h"
#include "Spectro/SpectrumComponents/PointFinder/IPointFinder.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderCtrl.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderIds.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/FuzzHost.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Kinetics;

namespace {

const char kEntry[] = "kinetics template fuzz";
const QString kStorage = QStringLiteral("S"), kSet = QStringLiteral("A");

// A time course of ten readings a second apart.
std::unique_ptr<CKineDataBase> course()
{
    constexpr int n = 10;
    auto set = std::make_unique<CTmcElementData>();
    set->SetDataSetName(kSet);
    set->m_nPoints = n;
    set->m_nMeasuringMode = 2;
    auto times = std::make_unique<double[]>(n);
    auto values = std::make_unique<double[]>(n);
    for (int i = 0; i < n; ++i) {
        times[size_t(i)] = i;
        values[size_t(i)] = 0.1 * (i % 4 + 1);
    }
    set->SetDataArray(n, std::move(values));
    set->SetTimeArray(TimeUnitSeconds, n, std::move(times));
    return set;
}

// A document with one active time course whose panes are the real area meter and point finder,
// each showing that time course.
struct Host {
    Host()
    {
        Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Fuzz\\Kinetics"), moduleKey);
        container->securityEnable = 0;
        container->glpCompliant = 0;
        container->addModule(CLSID_KineticsModule, {}, moduleKey);
        TEVRegisterContainerServices(TEVContainerServices{container, {}, {}, {}});
        const QString file = folder.filePath(QStringLiteral("run.kin"));
        CTmcFileManager* files = doc.GetTimeCourseManager();
        std::unique_ptr<CKineDataBase> set = course();
        if (!files->CreateFile(file, 1, 0, TRUE) || !files->CreateStorage(file, kStorage) ||
            !files->AddDataSet(file, kStorage, kSet, set) ||
            !files->SetActiveDataSet(file + QStringLiteral("?S|A")))
            Testing::fuzzFinding(kEntry, "the time course cannot be made", file);
        meter->AddRef();
        finder->AddRef();
        const QByteArray name("run");
        CTmcElementData* shown = nullptr;
        QString packed;
        CKineDataBase* active = nullptr;
        files->GetActiveDataSet(packed, &active);
        shown = dynamic_cast<CTmcElementData*>(active);
        // The controls read the caller's arrays for as long as they show the data set.
        const int n = shown ? shown->m_nPoints : 0;
        if (shown) {
            xs.assign(shown->GetTimeArray(TimeUnitSeconds), shown->GetTimeArray(TimeUnitSeconds) + n);
            ys.assign(shown->GetDataArray(), shown->GetDataArray() + n);
        }
        if (!shown || !meter->AddData(name.constData(), xs.data(), ys.data(), n, 2) ||
            !finder->AddData(name.constData(), xs.data(), ys.data(), n, 2))
            Testing::fuzzFinding(kEntry, "the panes cannot show the time course", packed);
        dataName = name;
        doc.SetControlFinder([this](const CLSID& clsid) {
            if (clsid == AreaMeter::CLSID_AreameterCtrl)
                return ComPtr<IDispatch>(meter);
            if (clsid == PointFinder::CLSID_PointFinderCtrl)
                return ComPtr<IDispatch>(finder);
            return ComPtr<IDispatch>();
        });
    }

    TevUtil::ScopedRecordingMessages messages;
    Platform::Registry::Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    QTemporaryDir folder;
    CKineticsDoc doc;
    std::vector<double> xs, ys;
    AreaMeter::CAreaMeterCtrl* meter = new AreaMeter::CAreaMeterCtrl;
    PointFinder::CPointFinderCtrl* finder = new PointFinder::CPointFinderCtrl;
    QByteArray dataName;
};

void writeSeeds(Host& host, const QString& path)
{
    const QDir dir = QFileInfo(path).dir();
    const QString regions = dir.filePath(QStringLiteral("peak-area.tpl"));
    const QString points = dir.filePath(QStringLiteral("point-finder.tpl"));
    const char* name = host.dataName.constData();
    if (!host.meter->AddRegion(name, 1.0, 4.0, 0xFF, 2, "first") ||
        !host.meter->AddRegionWithDivisor(name, 5.0, 8.5, 0xFF00, 4, "second", 2.0))
        Testing::fuzzFinding(kEntry, "the area meter's regions cannot be made", regions);
    if (!host.meter->SaveTemplate(regions.toUtf8().constData()))
        Testing::fuzzFinding(kEntry, "the area meter's seed cannot be written", regions);
    if (!host.finder->AddPoint(name, 2.0) || !host.finder->AddPoint(name, 6.5) ||
        !host.finder->SaveTemplate(points))
        Testing::fuzzFinding(kEntry, "the point finder's seed cannot be written", points);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app =
        (Testing::quietQtMessages(), Testing::fuzzApplication("kinetics_template_fuzz"));
    (void)app;
    static Host* host = new Host; // lives to the end of the program, as the controls do
    Testing::writeSeedOnRequest([](const QString& path) {
        writeSeeds(*host, path);
        std::exit(0);
    });
    const QString path = host->folder.filePath(QStringLiteral("chosen.tpl"));
    Testing::writeFuzzInput(kEntry, path, data, size);
    const struct {
        const char* what;
        BOOL (CKineticsDoc::*load)(const QString&);
    } loads[] = {{"peak area", &CKineticsDoc::LoadPeakAreaTemplate},
                 {"point finder", &CKineticsDoc::LoadPointFinderTemplate}};
    for (const auto& l : loads) {
        host->messages.clear();
        const BOOL taken =
            Testing::boundedLoad(kEntry, size, 8, 1 << 20, [&] { return (host->doc.*l.load)(path); });
        const qsizetype shown = host->messages.messages().size();
        if (taken != TRUE && taken != FALSE)
            Testing::fuzzFinding(kEntry, "an answer that is neither taken nor refused",
                                 QString::number(taken));
        // The control may say what it met in the file before the document says the load failed.
        if (!taken && shown < 1)
            Testing::fuzzFinding(kEntry, "a refused template without a message", l.what);
    }
    return 0;
}
