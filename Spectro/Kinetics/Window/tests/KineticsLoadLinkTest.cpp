// The module object linking a report object to a data set of a file on disk: the dialog offers
// the file types of the object's kind, the chosen data set is read on its own (the document does
// not load the file) and stays with the module while the object shows it.
#include "Spectro/Kinetics/Window/tests/KineticsWindowFixture.h"

#include "Container/Interfaces/ITEVMethodText.h"
#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Files/Data/KineFile.h"
#include "Spectro/Kinetics/Files/Data/KineStorage.h"
#include "Spectro/Kinetics/Files/Data/tests/KineticsTestSupport.h"
#include "Spectro/Kinetics/Files/Dialogs/LoadFromFileDlg.h"
#include "Spectro/KineticsComponents/EnzymeData/DataSets.h"
#include "Spectro/ModuleFramework/Spectrum.h"

#include <QDir>

#include <functional>

namespace KineticsLoadLinkTesting {

using namespace Kinetics;
using namespace KineticsWindowTesting;

class KineticsLoadLinkTest : public KineticsWindowTest {
protected:
    void SetUp() override
    {
        KineticsWindowTest::SetUp();
        doc = openWindow();
        ASSERT_TRUE(doc);
        dir = env().root() + QStringLiteral("/data");
        ASSERT_TRUE(QDir().mkpath(dir));
        // A time-course file with data set A (5 points) of storage S, written by another document.
        kinetics = dir + QStringLiteral("/run.kin");
        {
            CKineticsDoc writer;
            CTmcFileManager* m = writer.GetTimeCourseManager();
            ASSERT_TRUE(m->CreateFile(kinetics, 1, 0, TRUE));
            ASSERT_TRUE(m->CreateStorage(kinetics, QStringLiteral("S")));
            std::unique_ptr<CTmcElementData> run = KineticsTest::course(QStringLiteral("A"), 5, 2.0);
            // The method the run was measured with, as a measurement stores it.
            ComPtr<IUnknown> measured = reportObject(CLSID_MethodTextControl);
            Testing::FakeMethodText::fromUnknown(measured.get())->paragraphs = {
                {QStringLiteral("Measurement"), {{QStringLiteral("Wavelength"), QStringLiteral("500 nm")}}}};
            methodText = Testing::FakeMethodText::fromUnknown(measured.get())->text();
            Spectrum::CMemoryStorage* method = run->GetAnalysisStorage(AnalysisKind::Method);
            method->Empty();
            ASSERT_TRUE(method->Store(measured.get(), TRUE, TRUE));
            std::unique_ptr<CKineDataBase> made = std::move(run);
            ASSERT_TRUE(m->AddDataSet(kinetics, QStringLiteral("S"), QStringLiteral("A"), made));
            ASSERT_TRUE(writer.SaveFileIfModified(kinetics));
        }
        // A Michaelis-Menten file with data set V of storage P.
        InitEnzymeData();
        enzyme = dir + QStringLiteral("/plate.enz");
        KineticsTest::RecordingManager m(RUNTIME_CLASS(CEnzFileBase), RUNTIME_CLASS(CEnzStorageBase),
                                         RUNTIME_CLASS(CMMDataSet));
        ASSERT_TRUE(m.CreateFile(enzyme, 1, 0, TRUE));
        ASSERT_TRUE(m.CreateStorage(enzyme, QStringLiteral("P")));
        auto fit = std::make_unique<CMMDataSet>();
        for (double s : {1.0, 2.0, 4.0})
            fit->AddActivityData(QStringLiteral("r%1").arg(s), s, 0.0, s / (2.0 + s), 1);
        std::unique_ptr<CKineDataBase> set = std::move(fit);
        ASSERT_TRUE(m.AddDataSet(enzyme, QStringLiteral("P"), QStringLiteral("V"), set));
        KineticsTest::saveFile(m, enzyme, 1);
    }
    ComPtr<IUnknown> reportObject(REFCLSID clsid)
    {
        ComPtr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(clsid, object), S_OK);
        return object;
    }
    // The user chooses the data set in the dialog and presses Open (or Cancel).
    void choose(const QString& file, const QString& storage, const QString& dataSet, int answer = IDOK)
    {
        module->SetLoadFromFileRunner([=, this](CLoadFromFileDlg& dialog) {
            seenTitle = dialog.windowTitle();
            seenFilters = dialog.nameFilters();
            dialog.m_result = Spectrum::CKineDataSetName(file, storage, dataSet);
            return answer;
        });
    }

    CKineticsDoc* doc = nullptr;
    QString dir, kinetics, enzyme, methodText;
    QString seenTitle;
    QStringList seenFilters;
};

TEST_F(KineticsLoadLinkTest, TheDialogOffersTheFileTypesOfTheObjectsKind)
{
    struct Case {
        const char* kind;
        CLSID clsid;
        QStringList filters;
    };
    const QString kin = QStringLiteral("Kinetics Files (*.kin)");
    const QString enz = QStringLiteral("Enzyme Files (*.enz)");
    const Case cases[] = {
        {"graph", makeGuid("{1851B2E3-83F4-11CF-BD45-0800096B1920}"), {kin, enz}},
        {"enzyme table", makeGuid("{937B4366-F6CA-11D0-9DCC-080009EC5D5D}"), {enz}},
        {"data list", makeGuid("{243D0A43-F443-11CF-AFE6-0800096B7523}"), {kin}},
        {"main table", makeGuid("{0AD40B05-CB82-11D0-9DCC-080009EC5D5D}"), {kin}},
        {"legend", makeGuid("{F9473F36-0B74-11D2-860D-080009EC5D50}"), {}}, // every file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        ComPtr<IUnknown> object = reportObject(c.clsid);
        IUnknown* ref = object.get();
        choose(kinetics, QStringLiteral("S"), QStringLiteral("A"), IDCANCEL);
        EXPECT_EQ(module->LoadLinkFromFile(&ref), E_FAIL);
        EXPECT_EQ(seenTitle, QStringLiteral("Open Kinetics File"));
        EXPECT_EQ(seenFilters, c.filters);
    }
    EXPECT_EQ(module->LoadedDataSetCount(), 0u);
}

TEST_F(KineticsLoadLinkTest, TheChosenDataSetFillsTheObjectAndStaysWithTheModule)
{
    ComPtr<IUnknown> object = reportObject(Testing::CLSID_DataListPane);
    IUnknown* ref = object.get();
    choose(kinetics, QStringLiteral("S"), QStringLiteral("A"));
    ASSERT_EQ(module->LoadLinkFromFile(&ref), S_OK);
    // The document did not load the file.
    EXPECT_FALSE(doc->GetTimeCourseManager()->HasFiles());
    const auto& entries = Testing::FakePaneControl::fromUnknown(ref)->entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, kinetics + QStringLiteral("?S|A"));
    ASSERT_EQ(entries[0].count, 5);
    // The object reads the module's copy of the arrays after the call.
    EXPECT_EQ(entries[0].x[4], 8.0);
    EXPECT_EQ(module->LoadedDataSetCount(), 1u);

    // Every load adds a data set the module keeps, linked or not: enzyme data is no data list's.
    choose(enzyme, QStringLiteral("P"), QStringLiteral("V"));
    EXPECT_EQ(module->LoadLinkFromFile(&ref), E_FAIL);
    EXPECT_EQ(module->LoadedDataSetCount(), 2u);
    EXPECT_EQ(entries.size(), 1u);
    // A data set the file does not hold loads nothing.
    choose(kinetics, QStringLiteral("S"), QStringLiteral("Missing"));
    EXPECT_EQ(module->LoadLinkFromFile(&ref), E_FAIL);
    EXPECT_EQ(module->LoadedDataSetCount(), 2u);
}

// A graph object draws a time course or an enzyme data set, whichever the file holds.
TEST_F(KineticsLoadLinkTest, AGraphObjectTakesTimeCoursesAndEnzymeData)
{
    const QString course = kinetics + QStringLiteral("?S|A"), plate = enzyme + QStringLiteral("?P|V");
    const struct {
        QString file, storage, dataSet;
        QStringList shown; // an enzyme plot draws its points and its fitted line
    } cases[] = {
        {kinetics, QStringLiteral("S"), QStringLiteral("A"), {course}},
        {enzyme, QStringLiteral("P"), QStringLiteral("V"), {plate, plate + QStringLiteral("_L")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ComPtr<IUnknown> object = reportObject(makeGuid("{1851B2E3-83F4-11CF-BD45-0800096B1920}"));
        IUnknown* ref = object.get();
        choose(c.file, c.storage, c.dataSet);
        EXPECT_EQ(module->LoadLinkFromFile(&ref), S_OK);
        Spectrum::CSpectrumOcxWrapper graph;
        QStringList names;
        ASSERT_TRUE(graph.AttachControl(ref));
        graph.GetDataNames(&names);
        graph.DetachControl();
        EXPECT_EQ(names, c.shown);
    }
    EXPECT_EQ(module->LoadedDataSetCount(), 2u);
}

// The tables and the method text take a loaded data set too: each object shows the set of the
// file, which it did not show before.
TEST_F(KineticsLoadLinkTest, TablesAndTheMethodTextTakeTheLoadedDataSet)
{
    const QString course = kinetics + QStringLiteral("?S|A"), plate = enzyme + QStringLiteral("?P|V");
    // The name an object was last filled with through the member (at the argument), or its text.
    const auto filledName = [this](REFCLSID clsid, DISPID member, int argument) {
        QString name;
        for (const auto& call : controls->log->callsOf(clsid))
            if (call.id == member)
                name = call.args.value(argument);
        return name;
    };
    struct Case {
        const char* what;
        CLSID clsid;
        QString file, storage, dataSet;
        std::function<QString(IUnknown*)> shown;
        QString expected;
    };
    const Case cases[] = {
        {"main table", CLSID_KineMainGridControl, kinetics, QStringLiteral("S"), QStringLiteral("A"),
         [&](IUnknown*) { return filledName(CLSID_KineMainGridControl, CKineMainGrid::DISPID_ADDDATA, 0); },
         course},
        {"activity table", CLSID_ActivityControl, kinetics, QStringLiteral("S"), QStringLiteral("A"),
         [](IUnknown* object) {
             const auto& entries = Testing::FakePaneControl::fromUnknown(object)->entries();
             return entries.size() == 1 && entries[0].count == 5 ? entries[0].name : QString();
         },
         course},
        {"method text", CLSID_MethodTextControl, kinetics, QStringLiteral("S"), QStringLiteral("A"),
         [](IUnknown* object) { return Testing::FakeMethodText::fromUnknown(object)->text(); }, methodText},
        {"enzyme table", CLSID_EnzymeFitControl, enzyme, QStringLiteral("P"), QStringLiteral("V"),
         [&](IUnknown*) { return filledName(CLSID_EnzymeFitControl, CEnzymeFit::DISPID_CREATEDATA, 1); },
         plate},
    };
    size_t loaded = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<IUnknown> object = reportObject(c.clsid);
        IUnknown* ref = object.get();
        controls->log->calls.clear();
        ASSERT_NE(c.shown(ref), c.expected);
        choose(c.file, c.storage, c.dataSet);
        EXPECT_EQ(module->LoadLinkFromFile(&ref), S_OK);
        EXPECT_EQ(c.shown(ref), c.expected);
        EXPECT_EQ(module->LoadedDataSetCount(), ++loaded);
    }
    // The document loaded neither file.
    EXPECT_FALSE(doc->GetTimeCourseManager()->HasFiles());
    EXPECT_FALSE(doc->GetEnzymeManager(0)->HasFiles());
}

} // namespace KineticsLoadLinkTesting
