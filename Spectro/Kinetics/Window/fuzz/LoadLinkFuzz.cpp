// Fuzz entry point of the kinetics report client's link to a data set of a file on disk
// (LoadLinkFromFile, with its link step LinkLoadedDataSet): the input is the file the user chose,
// once as a time-course file (.kin) and once as an enzyme file (.enz), and its data set "S|A" is
// linked to each kind of report object (graph, data list, main table, activity table, method text,
// enzyme table). An answer is S_OK or E_FAIL, a data set is kept by the module only when one was
// read, the document loads neither file, nothing crashes and no allocation outgrows what the
// bytes can describe. With ORVEXA_FUZZ_WRITE_SEED set to a file name, the first call writes the
// seeds beside it (a time-course file and a Michaelis-Menten file saved by a document) and ends the
// program.
#include "Common/TevUI/DocView.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Interfaces/ITEVMethodText.h"
#include "Platform/Com/Activation.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/Kinetics/Document/KineticsDoc.h"
#include "Spectro/Kinetics/Files/Data/MMFileManager.h"
#include "Spectro/Kinetics/Files/Data/TmcElementData.h"
#include "Spectro/Kinetics/Files/Dialogs/LoadFromFileDlg.h"
#include "Spectro/Kinetics/Window/KineticsModule.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/KineticsComponents/EnzymeData/EnzymeData.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/AnalysisPaneFakes/FakePaneControl.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/FuzzHost.h"
#include "Testing/MethodTextFake/FakeMethodText.h"
#include "Testing/PresentationFakes/FakeLegend.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

using namespace Kinetics;

namespace {

const char kEntry[] = "kinetics load link fuzz";
const QString kStorage = QStringLiteral("S"), kSet = QStringLiteral("A");

// The report objects a link can fill: the graph, data list, main table, activity table, method
// text and enzyme table.
const CLSID kObjects[] = {makeGuid("{1851B2E3-83F4-11CF-BD45-0800096B1920}"),
                          makeGuid("{243D0A43-F443-11CF-AFE6-0800096B7523}"),
                          makeGuid("{0AD40B05-CB82-11D0-9DCC-080009EC5D5D}"),
                          makeGuid("{22AC5566-2EB6-11D1-9DCE-080009EC5D5D}"),
                          CLSID_MethodTextControl,
                          makeGuid("{937B4366-F6CA-11D0-9DCC-080009EC5D5D}")};

// The kinetics window as the program has it: a main frame, the module and its document with the
// panes' recording stand-ins.
struct Host {
    Host()
    {
        SpectrumGraph::CSpectrumGraph::registerClass();
        InitEnzymeData();
        Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Fuzz\\Kinetics"), moduleKey);
        container->securityEnable = 0;
        container->glpCompliant = 0;
        container->addModule(CLSID_KineticsModule, ComPtr<IUnknown>(module->unknown()), moduleKey);
        TEVRegisterContainerServices(TEVContainerServices{container, {}, {}, {}});
        app.setMainWindow(&main);
        module->Initialize(0);
        doc = qobject_cast<CKineticsDoc*>(app.docTemplates().front()->OpenDocumentFile(QString(), true));
        if (!doc)
            Testing::fuzzFinding(kEntry, "the kinetics window cannot be opened", {});
    }

    TevUtil::ScopedRecordingMessages messages;
    Testing::FakePaneRegistration controls{{makeGuid("{60F779CB-D341-11CF-91E2-0800096BCA1F}"),
                                            makeGuid("{243D0A43-F443-11CF-AFE6-0800096B7523}"),
                                            makeGuid("{D069DE03-FFBB-11CF-A7AD-0800096A3C5E}"),
                                            makeGuid("{2303D603-1C5B-11D0-9649-0800096BAA1D}"),
                                            makeGuid("{34976AC3-F524-11CF-9649-0800096BAA1D}"),
                                            makeGuid("{85CC8503-37F6-11D0-954C-0800096B7523}"),
                                            makeGuid("{0AD40B05-CB82-11D0-9DCC-080009EC5D5D}"),
                                            makeGuid("{22AC5566-2EB6-11D1-9DCE-080009EC5D5D}"),
                                            makeGuid("{937B4366-F6CA-11D0-9DCC-080009EC5D5D}"),
                                            makeGuid("{2670090A-1D2F-11D1-9DCC-080009EC5D5D}")}};
    Testing::FakeMethodTextRegistration methodText;
    Testing::FakeLegendRegistration legendClass;
    Platform::Registry::Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    ComPtr<CKineticsModule> module{new CKineticsModule};
    TevUI::CWinApp app;
    TevUI::CMDIFrameWnd main;
    CKineticsDoc* doc = nullptr;
    QTemporaryDir folder;
};

// A time course of five readings two seconds apart.
std::unique_ptr<CKineDataBase> course()
{
    constexpr int n = 5;
    auto set = std::make_unique<CTmcElementData>();
    set->SetDataSetName(kSet);
    set->m_nPoints = n;
    set->m_nMeasuringMode = 2;
    auto times = std::make_unique<double[]>(n);
    auto values = std::make_unique<double[]>(n);
    for (int i = 0; i < n; ++i) {
        times[size_t(i)] = 2.0 * i;
        values[size_t(i)] = 0.1 * (i + 1);
    }
    set->SetDataArray(n, std::move(values));
    set->SetTimeArray(TimeUnitSeconds, n, std::move(times));
    // The method snapshot a measured course carries.
    ComPtr<IStorage> method = Testing::memoryStorage();
    WriteClassStg(method.get(), makeGuid("{5B8E2C14-9A3F-4D71-B0C6-2E7A9F13D845}"));
    WriteWholeStream(method.get(), QStringLiteral("Contents"), QByteArrayLiteral("measured method"));
    set->m_method.CopyFrom(method.get());
    return set;
}

void writeSeeds(const QString& path)
{
    const QDir dir = QFileInfo(path).dir();
    const QString kinetics = dir.filePath(QStringLiteral("course.kin"));
    const QString enzyme = dir.filePath(QStringLiteral("plate.enz"));
    CKineticsDoc writer;
    CTmcFileManager* courses = writer.GetTimeCourseManager();
    std::unique_ptr<CKineDataBase> set = course();
    if (!courses->CreateFile(kinetics, 1, 0, TRUE) || !courses->CreateStorage(kinetics, kStorage) ||
        !courses->AddDataSet(kinetics, kStorage, kSet, set))
        Testing::fuzzFinding(kEntry, "the time course cannot be made", kinetics);
    if (!writer.SaveFileIfModified(kinetics))
        Testing::fuzzFinding(kEntry, "the time-course seed cannot be written", kinetics);
    CMMFileManager* plates = writer.GetEnzymeManager(0);
    auto fit = std::make_unique<CMMDataSet>();
    for (double s : {1.0, 2.0, 4.0, 8.0})
        fit->AddActivityData(QStringLiteral("r%1").arg(s), s, 0.0, s / (2.0 + s), 1);
    std::unique_ptr<CKineDataBase> data = std::move(fit);
    if (!plates || !plates->CreateFile(enzyme, 1, 0, TRUE) || !plates->CreateStorage(enzyme, kStorage) ||
        !plates->AddDataSet(enzyme, kStorage, kSet, data) || !writer.SaveFileIfModified(enzyme))
        Testing::fuzzFinding(kEntry, "the enzyme seed cannot be written", enzyme);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QApplication* app =
        (Testing::quietQtMessages(), Testing::fuzzApplication("kinetics_load_link_fuzz"));
    (void)app;
    static Host* host = new Host; // lives to the end of the program, as the module's objects do
    Testing::writeSeedOnRequest([](const QString& path) {
        writeSeeds(path);
        std::exit(0);
    });
    for (const char* extension : {"kin", "enz"}) {
        const QString path = host->folder.filePath(QStringLiteral("chosen.") + QLatin1String(extension));
        Testing::writeFuzzInput(kEntry, path, data, size);
        host->module->SetLoadFromFileRunner([&](CLoadFromFileDlg& dialog) {
            dialog.m_result = Spectrum::CKineDataSetName(path, kStorage, kSet);
            return IDOK;
        });
        for (const CLSID& clsid : kObjects) {
            ComPtr<IUnknown> object;
            if (FAILED(CoCreateInstance(clsid, object)) || !object)
                Testing::fuzzFinding(kEntry, "a report object cannot be made", StringFromCLSID(clsid));
            IUnknown* ref = object.get();
            host->messages.clear();
            const size_t kept = host->module->LoadedDataSetCount();
            const HRESULT answer = Testing::boundedLoad(kEntry, size, 8, 4 << 20,
                                                        [&] { return host->module->LoadLinkFromFile(&ref); });
            if (answer != S_OK && answer != E_FAIL)
                Testing::fuzzFinding(kEntry, "an answer the report client does not know",
                                     QString::number(answer, 16));
            if (answer == S_OK && host->module->LoadedDataSetCount() != kept + 1)
                Testing::fuzzFinding(kEntry, "a link without its data set kept", StringFromCLSID(clsid));
            if (ref != object.get())
                Testing::fuzzFinding(kEntry, "the link changed the object", StringFromCLSID(clsid));
        }
    }
    host->module->SetLoadFromFileRunner({});
    if (host->doc->GetTimeCourseManager()->HasFiles() || host->doc->GetEnzymeManager(0)->HasFiles())
        Testing::fuzzFinding(kEntry, "the document loaded the chosen file", {});
    return 0;
}
