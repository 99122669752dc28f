// The photometric document on the real table and curve controls and the real method text control,
// in a container of fakes: a new document, its controls and their set-up, the decimal places with
// their undo step, emptying, the active table and the panes, closing, and its services.
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoPanes.h"

#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Common/TevUtil/SecureObject.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Document/PhotoHostedControls.h"
#include "Spectro/Photometric/Document/PhotoStatusBar.h"
#include "Spectro/Photometric/Document/tests/PhotoDocFixture.h"
#include "Spectro/Photometric/Measurement/BlankCellArray.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/ReportObjects.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"
#include "Testing/ControlRegistration.h"
#include "Testing/StorageHelpers.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QGridLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cfloat>

namespace {

using namespace Photometric;
using Platform::Registry::Key;

// SetUp and the report generator test both register under this id, so the second registration
// takes the place of the first, and a null one leaves the container without a report maker.
constexpr CLSID kReportMakerClass = makeGuid("{3C8F0A61-2B54-4C1E-9D77-5A0E6B2F8C13}");
// The registry section under the module's key where the tests put the decimals and the graph's
// axis type before a document is made, and from which registryInt reads them back.
const QString kSettings = QStringLiteral("Settings");

// The document with the activation handler recorded.
class TestDoc : public CPhotoDoc {
public:
    // The call is recorded before the base class runs, so it is on the list even when the base
    // handler activates something else in turn. Comparing with FALSE turns a BOOL of whatever
    // non-zero value into true, which lets tests compare pairs directly.
    void OnTableActivation(int kind, BOOL active) override
    {
        activations.push_back({kind, active != FALSE});
        CPhotoDoc::OnTableActivation(kind, active);
    }
    // Kind and flag in the order of the calls. The list grows over the document's life, so a test
    // clears it before the step it wants to judge.
    std::vector<std::pair<int, bool>> activations;
};

// A property of a control by its dispatch id, as a number (-1 when it cannot be read).
LONG readProperty(IUnknown* control, DISPID member)
{
    ComPtr<IDispatch> dispatch;
    // The null test has to come first, since the query is made through the pointer. A control
    // without IDispatch gives the same -1 as a failed read.
    if (!control || FAILED(control->QueryInterface(IDispatch::iid, dispatch.putVoid())))
        return -1;
    Platform::Com::Variant result;
    // A zeroed parameter block: a plain property read passes no arguments.
    DISPPARAMS none{};
    if (FAILED(dispatch->Invoke(member, DISPATCH_PROPERTYGET, &none, &result)))
        return -1;
    // A VT_I2 result fills just the 16 bits of iVal, so reading it through lVal would take in
    // bytes that were not set. Other types are read as 32-bit integers, so this helper suits
    // integer properties.
    return result.vt == VT_I2 ? result.iVal : result.lVal;
}

// Goes from the wrapper to the hosted control's own C++ object and asks it directly, so the answer
// is what the control holds and not what the document remembers. The table must exist; a hosted
// object of another class gives -1, which no test expects as a number of places.
SHORT tableDecimals(CTableGrid* table)
{
    auto* photo = dynamic_cast<PhotoTbl::CPhotoTblCtrl*>(
        TevOcx::CTevOleControl::FromUnknown(table->GetControlUnknown()));
    return photo ? photo->Automation().GetDigitFormatValue() : SHORT(-1);
}

// The outcome of the conversion is not passed on: the list comes back as the conversion left it,
// and a value that is no string array shows up as a mismatch with the expected names.
QStringList texts(const VARIANT& value)
{
    QStringList list;
    VariantToStringArray(value, list);
    return list;
}

// Release returns the count that remains, so after the extra AddRef it gives the count from before
// the call: with 3 references, AddRef makes 4 and Release returns 3. The object must not be null.
ULONG referenceCount(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

// The fixture publishes the container of fakes for the length of one test and keeps its own
// references to the fakes, so a test can change what they answer before a document starts and read
// what they recorded after it closed.
class PhotoDocTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // The method text's library is left out on purpose of this list: createControls registers
        // it, and the test of a missing method text control relies on its absence.
        for (const char* library :
             {STANDARDGRID_LIBRARY, UNKNOWNGRID_LIBRARY, SEPGRID_LIBRARY, CURVEVIEW_LIBRARY})
            ASSERT_TRUE(Testing::loadAndRegister(library));
        // A fatal assertion returns just from the function it stands in, so without this wrapper
        // SetUp would carry on after a failure in the helper.
        ASSERT_NO_FATAL_FAILURE(PhotoDocTesting::addModuleKey(*container, moduleKey));
        container->setReportMaker(kReportMakerClass, reports);
        container->securityStore = security;
        container->instrumentBar = bar;
        container->registeredCompany = QStringLiteral("Tessarin Laboratory");
        security->fullName = QStringLiteral("Ada Analyst");
        // The container is published once its fakes are in place. The undo manager is not part of
        // the container and goes in beside it.
        services = std::make_unique<Testing::ScopedContainerServices>(
            TEVContainerServices{container, {}, ComPtr<ITEVUndoManager>(undo.get()), {}});
        PhotoDocTesting::showFourViews(window, views);
    }
    void TearDown() override
    {
        // Documents go first, while the services they were started with are still published; left
        // to the members' destructors they would outlive both the services and the base class's
        // environment. The base class comes last, in reverse of SetUp.
        docs.clear();
        services.reset();
        TempEnvTest::TearDown();
    }

    // The document's four panes' controls and the SEP table and method text beside them.
    void createControls(CPhotoDoc* doc)
    {
        // An assertion in this function ends this function alone. The caller goes on with the
        // controls made so far, and the test is marked as failed.
        ASSERT_TRUE(Testing::loadAndRegister(METHODVIEW_LIBRARY));
        ASSERT_TRUE(doc->Controls().CreateStandardTableControls(views[0]));
        ASSERT_TRUE(doc->Controls().CreateCurve(views[1]));
        ASSERT_TRUE(doc->Controls().CreateSampleTable(views[2]));
        // The SEP table shares the third view with the sample table, which is why one of the two
        // has to be hidden.
        ASSERT_TRUE(doc->Controls().CreateSepGrid(views[2]));
        doc->GetSepGrid()->hide(); // the sample table's pane shows the sample table
        ASSERT_TRUE(doc->Controls().CreateSampleGraph(views[3]));
    }
    // The controls are made before OnNewDocument so that starting the document finds them. The
    // fixture owns the result: the pointer is good until TearDown, and several documents can live
    // side by side on the same four views. Pass false where a test needs no controls.
    TestDoc* makeDocument(bool controls = true)
    {
        auto doc = std::make_unique<TestDoc>();
        if (controls)
            createControls(doc.get());
        // A function that returns a value cannot use the fatal assertions, so a failed start is
        // noted and the document is handed out all the same.
        EXPECT_TRUE(doc->OnNewDocument());
        docs.push_back(std::move(doc));
        return docs.back().get();
    }
    std::vector<CTableGrid*> tables(CPhotoDoc* doc)
    {
        // The order is standard, sample, SEP, the same as the table kinds 0, 1 and 2. The emptying
        // test indexes its expectations by it.
        return {doc->GetStandardGrid(), doc->GetSampleGrid(), doc->GetSepGrid()};
    }
    int registryInt(const QString& name)
    {
        // The default is -1 too, so a missing value cannot be taken for a stored number of
        // decimals.
        int value = -1;
        CTEVModuleRegKey(CLSID_PhotometricModule).GetRegistryInt(kSettings, name, value, -1);
        return value;
    }

    TevUtil::ScopedRecordingMessages messages;
    Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    ComPtr<Testing::RecordingReportMaker> reports = Testing::RecordingReportMaker::create();
    ComPtr<Testing::FakeSecurityStore> security = Testing::FakeSecurityStore::create();
    ComPtr<Testing::FakeInstrumentBar> bar = Testing::FakeInstrumentBar::create();
    ComPtr<Testing::FakeUndoManager> undo = Testing::FakeUndoManager::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    QWidget window;
    // Null until SetUp has shown the window. Index 0 takes the standard table, 1 the curve, 2 the
    // sample and SEP tables and 3 the sample graph.
    QWidget* views[4] = {};
    std::vector<std::unique_ptr<TestDoc>> docs; // go before the window
};

// Runs a new document with and without a report maker in the container, and checks in both cases
// that the rest of the document is usable, so the report generator stays optional.
TEST_F(PhotoDocTest, ANewDocumentOffersItsObjectsToTheReportGeneratorWhenThereIsOne)
{
    struct Case {
        const char* name;
        bool reportGenerator;
        std::vector<int> items;
    };
    // The numbers are report object types in the order in which the document offers them, so a
    // changed order fails as well as a missing object.
    const Case cases[] = {
        {"with a report generator", true, {1, 2, 3, 6, 0, 7, 4}},
        {"without one", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder per case keeps earlier documents out of the counts. In the second case
        // it is not registered with the container, so its lists have to stay empty.
        auto maker = Testing::RecordingReportMaker::create();
        container->setReportMaker(kReportMakerClass, c.reportGenerator ? maker : nullptr);
        TestDoc* doc = makeDocument();
        std::vector<int> items;
        for (const auto& item : maker->printableItems)
            for (int type : {0, 1, 2, 3, 4, 6, 7})
                if (item.control == CReportObjectList::GetObjectClassId(type))
                    items.push_back(type);
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(maker->clients.size(), c.reportGenerator ? 1u : 0u);
        if (c.reportGenerator) {
            // The document has to introduce itself as a client before it offers its objects.
            EXPECT_EQ(maker->callOrder.first(), QStringLiteral("AddClient"));
            ASSERT_EQ(maker->textGroups.size(), 1u);
            EXPECT_EQ(maker->textGroups[0].fields, QStringList{QStringLiteral("Active Data File")});
        }
        // The document works either way.
        EXPECT_EQ(doc->GetPathName(), QStringLiteral("Untitled"));
        EXPECT_FALSE(doc->HasName());
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(doc->ContainerLinks().GetReportMaker() != nullptr, c.reportGenerator);
        // In and out: the caller passes the present number of places and gets the new one back.
        // Here 3 is the default, which the change to 2 has to differ from to have an effect.
        int current = 3;
        doc->SetDecimalPoints(CPhotoDoc::SampleTable, 2, current);
        EXPECT_EQ(tableDecimals(doc->GetSampleGrid()), 2);
    }
}

// One setting drives the standard table, the SEP table and both axes of the curve, and another the
// sample table. The test changes the first, then walks it back and forth through the undo manager,
// and looks at controls, document and registry.
TEST_F(PhotoDocTest, DecimalPlacesComeFromTheRegistryAndTheirChangeIsOneUndoStep)
{
    // The value must be in the registry before the document is made. 5 is chosen because it
    // differs from the default of 3, which the sample table still shows below.
    ASSERT_TRUE(CTEVModuleRegKey(CLSID_PhotometricModule)
                    .SetRegistryInt(kSettings, QStringLiteral("Standard Decimals"), 5));
    TestDoc* doc = makeDocument();
    // Asks the controls themselves as well as the document, so a value that is stored but not
    // handed on to one of them fails.
    auto expectStandardSide = [&](int places) {
        EXPECT_EQ(tableDecimals(doc->GetStandardGrid()), places);
        EXPECT_EQ(tableDecimals(doc->GetSepGrid()), places);
        EXPECT_EQ(readProperty(doc->GetCurve()->GetControlUnknown(), CCurveView::DISPID_XDECIMALPOINTS),
                  places);
        EXPECT_EQ(readProperty(doc->GetCurve()->GetControlUnknown(), CCurveView::DISPID_YDECIMALPOINTS),
                  places);
        EXPECT_EQ(doc->GetDecimalPoints(CPhotoDoc::StandardTable), places);
    };
    expectStandardSide(5);
    EXPECT_EQ(tableDecimals(doc->GetSampleGrid()), 3);
    EXPECT_EQ(doc->GetDecimalPoints(CPhotoDoc::SampleTable), 3);

    // The comparison is made on the same interface type, so it holds only if the document took up
    // this very undo manager. The counts below would mean nothing otherwise.
    ASSERT_EQ(doc->ContainerLinks().GetUndoManager(), static_cast<ITEVUndoManager*>(undo.get()));
    int current = 5;
    doc->SetDecimalPoints(CPhotoDoc::StandardTable, 4, current);
    EXPECT_EQ(current, 4);
    expectStandardSide(4);
    EXPECT_EQ(registryInt(QStringLiteral("Standard Decimals")), 4);
    ASSERT_EQ(undo->added.size(), 1u);
    EXPECT_EQ(undo->manager().undoDescription(0), QStringLiteral("Decimal Points"));

    const ITEVUndoRedo* task = undo->added[0].task;
    // Undoing restores the controls and the registry value together: 4 goes back to 5 in both, and
    // the redo brings 4 again.
    undo->manager().undoTo(task, 0);
    expectStandardSide(5);
    EXPECT_EQ(registryInt(QStringLiteral("Standard Decimals")), 5);
    undo->manager().redoTo(task, 0);
    expectStandardSide(4);

    // An unchanged value is no step.
    doc->SetDecimalPoints(CPhotoDoc::StandardTable, 4, current);
    // Still the one step from the first change: neither the undo, the redo nor the repeated value
    // of 4 has added another.
    EXPECT_EQ(undo->added.size(), 1u);
    // Only the two kinds have decimals.
    EXPECT_EQ(doc->GetDecimalPoints(7), 0);
}

// The document is built by hand, because makeDocument would register the missing library through
// createControls.
TEST_F(PhotoDocTest, WithoutTheMethodTextControlTheStandardTableCannotBeMade)
{
    TestDoc doc;
    // The standard table and the method text are made as a pair: when the second cannot be
    // created, the document is left with neither, as the two null checks below show.
    EXPECT_EQ(doc.Controls().CreateStandardTableControls(views[0]), nullptr);
    EXPECT_EQ(doc.GetStandardGrid(), nullptr);
    EXPECT_EQ(doc.GetMethodControl(), nullptr);
    // A view that is none fails every creator.
    EXPECT_EQ(doc.Controls().CreateCurve(nullptr), nullptr);
    EXPECT_EQ(doc.Controls().CreateSampleTable(nullptr), nullptr);
}

TEST_F(PhotoDocTest, EachControlGetsTheCommonSetUp)
{
    // A folder of this test's own (with a non-ASCII name), so no earlier test's path can pass.
    const QString helpFolder = env().root() + QStringLiteral("/Hilfe \u00e4/help");
    // The folder is a global setting and has to be in place before the controls are created. It is
    // changed again before the checks, so a control passes only if it took the path over during
    // its set-up.
    TevUI::SetHelpFolder(helpFolder);
    TestDoc* doc = makeDocument();
    TevUI::SetHelpFolder({});
    const std::vector<Spectrum::CControlWrapper*> controls{doc->GetStandardGrid(), doc->GetCurve(),
                                                           doc->GetSampleGrid(), doc->GetSepGrid(),
                                                           doc->GetSampleGraph()};
    // Accepts S_OK alone, not just any success code, and answers with a text that cannot equal the
    // folder otherwise. The path is read as UTF-8, which the folder's non-ASCII letter puts to the
    // test.
    const auto helpFileOf = [](IUnknown* control) {
        ComPtr<ITevOleControl> face;
        char path[512] = {};
        if (!control || FAILED(control->QueryInterface(ITevOleControl::iid, face.putVoid())) ||
            face->GetHelpFile(path, sizeof path) != S_OK)
            return QStringLiteral("(none)");
        return QString::fromUtf8(path);
    };
    EXPECT_EQ(helpFileOf(doc->GetMethodControl()->GetControlUnknown()), helpFolder);
    for (Spectrum::CControlWrapper* wrapper : controls) {
        SCOPED_TRACE(qPrintable(doc->Controls().GetControlName(wrapper)));
        IUnknown* control = wrapper->GetControlUnknown();
        ComPtr<ISecurity> rights;
        ASSERT_EQ(control->QueryInterface(ISecurity::iid, rights.putVoid()), S_OK);
        // The store records the interface pointers it was given, so the control has to be asked
        // for the same interface here for the search to find it.
        EXPECT_NE(std::find(security->rightsApplied.begin(), security->rightsApplied.end(), rights.get()),
                  security->rightsApplied.end());
        EXPECT_EQ(helpFileOf(control), helpFolder);
        ComPtr<ITevOleControl> face;
        ASSERT_EQ(control->QueryInterface(ITevOleControl::iid, face.putVoid()), S_OK);
        EXPECT_EQ(face->IsFontPageHidden(), 1);
        // The document is the control's context-menu provider: a second one is refused, and the
        // document's own revokes.
        EXPECT_NE(TevUtil::TevRegisterContextMenu(doc->GetControllingUnknown(), control), S_OK);
        EXPECT_EQ(TevUtil::TevRevokeContextMenu(doc->GetControllingUnknown(), control), S_OK);
    }
    // The last entry asks for a plain view that is no control of the document; it gets an empty
    // name instead of a failure.
    const QStringList names{doc->Controls().GetControlName(doc->GetStandardGrid()),
                            doc->Controls().GetControlName(doc->GetCurve()),
                            doc->Controls().GetControlName(doc->GetSampleGrid()),
                            doc->Controls().GetControlName(doc->GetSepGrid()),
                            doc->Controls().GetControlName(doc->GetSampleGraph()),
                            doc->Controls().GetControlName(doc->GetMethodControl()),
                            doc->Controls().GetControlName(views[0])};
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Standard Table"), QStringLiteral("Standard Curve"),
                           QStringLiteral("Sample Table"), QStringLiteral("Standard Error Prediction Table"),
                           QStringLiteral("Sample Graph"), QStringLiteral("Method"), QString()}));
    EXPECT_TRUE(doc->GetMethodControl()->isHidden());
}

TEST_F(PhotoDocTest, SampleLineSettingsTakeOnlyValuesOfTheirTypeAndColoursGoRound)
{
    Key settings;
    ASSERT_EQ(moduleKey.create(QStringLiteral("Sample Data Settings"), settings), ERROR_SUCCESS);
    // The colour is stored as decimal text and the width as a DWORD. The text 255 has to come out
    // as 0x0000FF. Both must be written before the document is made.
    ASSERT_EQ(settings.setString(QStringLiteral("Line Color"), QStringLiteral("255")), ERROR_SUCCESS);
    ASSERT_EQ(settings.setDWord(QStringLiteral("Line Width"), 3), ERROR_SUCCESS);
    TestDoc* doc = makeDocument();
    EXPECT_EQ(doc->Graphs().GetSampleLineDefaults().colour, 0x0000FF);
    EXPECT_EQ(doc->Graphs().GetSampleLineDefaults().lineWidth, 3);

    doc->Graphs().SetLineColors({1, 2, 3});
    std::vector<DWORD> handed;
    // Four draws from three colours: the fourth starts the round again with 1. The reset
    // afterwards matters because the next draw would otherwise give 2.
    for (int i = 0; i < 4; ++i)
        handed.push_back(doc->Graphs().NextLineColor());
    EXPECT_EQ(handed, (std::vector<DWORD>{1, 2, 3, 1}));
    doc->Graphs().ResetLineColors();
    EXPECT_EQ(doc->Graphs().NextLineColor(), 1u);
}

// The document is filled on both sides, emptied with and without the import flag, and compared.
// While importing, the standard side is replaced and the sample side has to survive: its rows,
// blanks, kind to save and place in the line colours.
TEST_F(PhotoDocTest, EmptyingClearsTheTablesAndListsButKeepsTheSampleSideWhileImporting)
{
    struct Case {
        const char* name;
        bool importing;
    };
    for (const Case& c : {Case{"a new document", false}, Case{"while standards are imported", true}}) {
        SCOPED_TRACE(c.name);
        TestDoc* doc = makeDocument();
        // Keeps the storages alive until the end of the round, so that whether a table still holds
        // its own is decided by the emptying and not by the test.
        std::vector<ComPtr<IStorage>> held;
        for (CTableGrid* table : tables(doc)) {
            IUnknown* control = table->GetControlUnknown();
            ComPtr<IPersistStorage> persist;
            ASSERT_EQ(control->QueryInterface(IPersistStorage::iid, persist.putVoid()), S_OK);
            ASSERT_EQ(persist->InitNew(held.emplace_back(Testing::memoryStorage()).get()), S_OK);
            ASSERT_EQ(persist->Save(held.back().get(), TRUE), S_OK); // saved: the storage is still held
        }
        ASSERT_EQ(doc->GetStandardGrid()->AddRow(QStringLiteral("S1")), S_OK);
        ASSERT_EQ(doc->GetSampleGrid()->AddRow(QStringLiteral("U1")), S_OK);
        ASSERT_EQ(doc->GetSepGrid()->AddRow(QStringLiteral("P1")), S_OK);
        for (int kind : {0, 1, 2})
            doc->Blanks().GetBlankList(kind).append(Blank{});
        // Takes the first colour, so the next draw tells whether the round was restarted.
        doc->Graphs().NextLineColor();
        doc->SetKindToSave(2);
        doc->SaveCounter().Set(4);
        int current = 3;
        doc->SetDecimalPoints(CPhotoDoc::SampleTable, 6, current);

        // The flag is read while the contents are deleted, so it has to be set around that call
        // and is cleared before the checks.
        doc->SetImportingStandards(c.importing);
        doc->DeleteContents();
        doc->SetImportingStandards(FALSE);

        EXPECT_FALSE(doc->GetStandardGrid()->IsTableWithRowData());
        EXPECT_FALSE(doc->GetSepGrid()->IsTableWithRowData());
        EXPECT_EQ(doc->GetSampleGrid()->IsTableWithRowData() != FALSE, c.importing);
        // The number of decimals is a setting and not content, so the 6 places outlive the
        // emptying in both cases.
        EXPECT_EQ(tableDecimals(doc->GetSampleGrid()), 6);
        EXPECT_EQ(tableDecimals(doc->GetStandardGrid()), 3);
        EXPECT_TRUE(doc->Blanks().GetBlankList(CPhotoDoc::StandardTable).isEmpty());
        EXPECT_TRUE(doc->Blanks().GetBlankList(CPhotoDoc::SepTable).isEmpty());
        EXPECT_EQ(doc->Blanks().GetBlankList(CPhotoDoc::SampleTable).size(), c.importing ? 1 : 0);
        EXPECT_EQ(doc->SaveCounter().Get(), 0);
        EXPECT_EQ(doc->GetKindToSave(), c.importing ? 2 : -1);
        // After a plain emptying the colours start again at the first, 0x000000. While importing
        // the round goes on, and the second, 0x000080, comes next.
        EXPECT_EQ(doc->Graphs().NextLineColor(), c.importing ? 0x000080u : 0x000000u);
        // The tables that let go of their storage refuse to complete a save without a new one.
        const std::vector<bool> kept{false, c.importing, false};
        for (size_t i = 0; i < kept.size(); ++i) {
            ComPtr<IPersistStorage> persist;
            ASSERT_EQ(
                tables(doc)[i]->GetControlUnknown()->QueryInterface(IPersistStorage::iid, persist.putVoid()),
                S_OK);
            // Under the rules of IPersistStorage, a null storage is accepted here only from an
            // object that still holds the one it had; after letting go it needs a new one. This
            // makes the result a probe for who kept the storage.
            EXPECT_EQ(persist->SaveCompleted(nullptr) == S_OK, kept[i]) << i;
        }
    }
}

TEST_F(PhotoDocTest, TheResetMakesAnUntitledDocumentWithAFreshStorage)
{
    TestDoc* doc = makeDocument();
    // Path, alternate path, modified flag and a row are all set first, so the checks after the
    // reset cannot pass on values a new document has anyway.
    doc->SetDocPath(QStringLiteral("/data/run.pho"), FALSE);
    doc->SetAlternateSavePath(QStringLiteral("/data/run_120000.pho"));
    EXPECT_TRUE(doc->HasName());
    doc->SetModifiedFlag(true);
    IStorage* before = doc->GetRootStorage();
    ASSERT_EQ(doc->GetStandardGrid()->AddRow(QStringLiteral("S1")), S_OK);
    // Only the document itself sets its path: the class library's call stores nothing.
    doc->SetPathName(QStringLiteral("/elsewhere.pho"), FALSE);
    EXPECT_EQ(doc->GetPathName(), QStringLiteral("/data/run.pho"));

    doc->ResetToNewDocument();
    EXPECT_EQ(doc->GetPathName(), QStringLiteral("Untitled"));
    EXPECT_FALSE(doc->HasName());
    EXPECT_TRUE(doc->GetAlternateSavePath().isEmpty());
    EXPECT_FALSE(doc->IsModified());
    // With -1 no kind is current.
    EXPECT_EQ(doc->GetCurrentKind(), -1);
    ASSERT_NE(doc->GetRootStorage(), nullptr);
    EXPECT_NE(doc->GetRootStorage(), before);
    EXPECT_FALSE(doc->GetStandardGrid()->IsTableWithRowData());
    // The reset leaves the document ready for use: it has a method sheet and a root storage,
    // without another call to OnNewDocument.
    EXPECT_NE(doc->GetMethodSheet(), nullptr);
}

TEST_F(PhotoDocTest, TheActiveTableAndThePanesFollowTheirFlags)
{
    TestDoc* doc = makeDocument();
    struct Step {
        int kind;
        int active;
        BOOL sepMode;
        bool activationRuns;
    };
    // The rows build on one another. Kind 5 is no table, so the SEP table stays active and the
    // handler does not run; activating the SEP table once more does not run it either. Choosing it
    // in the third row also turns on the SEP mode.
    const Step steps[] = {
        {CPhotoDoc::StandardTable, 0, FALSE, true}, {CPhotoDoc::SampleTable, 1, FALSE, true},
        {CPhotoDoc::SepTable, 2, TRUE, true},       {5, 2, TRUE, false},
        {CPhotoDoc::SepTable, 2, TRUE, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.kind);
        doc->activations.clear();
        doc->SetActiveTable(step.kind, TRUE);
        EXPECT_EQ(doc->GetActiveTable(), step.active);
        EXPECT_EQ(doc->Panes().IsSepMode(), step.sepMode);
        EXPECT_EQ(doc->activations.empty(), !step.activationRuns);
    }
    // The SEP table, active since the third step, counts as part of the standards side although it
    // is shown in the samples' pane.
    EXPECT_EQ(doc->GetActiveSide(), CPhotoMethodHost::StandardsSide);

    // The panes' shown flags.
    doc->Panes().SetSepMode(FALSE);
    EXPECT_TRUE(doc->Panes().IsSampleShown());
    EXPECT_FALSE(doc->Panes().IsSepShown());
    doc->Panes().ShowSepTable();
    EXPECT_TRUE(doc->Panes().IsSepShown());
    doc->Panes().HideSepTable();
    EXPECT_FALSE(doc->Panes().IsSepShown());
    // Showing with TRUE also makes the table the active one, for the standard table here and the
    // sample table below.
    doc->Panes().ShowStandardTable(TRUE);
    EXPECT_TRUE(doc->Panes().IsStandardShown());
    EXPECT_EQ(doc->GetActiveTable(), CPhotoDoc::StandardTable);
    doc->Panes().HideStandardTable(FALSE);
    EXPECT_FALSE(doc->Panes().IsStandardShown());
    doc->Panes().ShowSampleTable(TRUE);
    EXPECT_EQ(doc->GetActiveTable(), CPhotoDoc::SampleTable);
    EXPECT_EQ(doc->GetActiveSide(), CPhotoMethodHost::SamplesSide);
}

TEST_F(PhotoDocTest, ThePaneStateGoesToAndFromTheWindow)
{
    TestDoc* doc = makeDocument();
    EXPECT_EQ(doc->Panes().GetPaneState().unknownShowing, 1);
    using State = CPhotoPanes::PaneState;
    // The second field is the table mode: 1 for the sample table, 2 for the SEP table. The states
    // switch the mode on and off again, so a flag left over from the previous round shows up.
    const State states[] = {{CPhotoDoc::SepTable, 2, TRUE, FALSE, TRUE},
                            {CPhotoDoc::StandardTable, 1, FALSE, TRUE, FALSE},
                            {CPhotoDoc::SampleTable, 1, TRUE, TRUE, TRUE}};
    for (const State& state : states) {
        SCOPED_TRACE(state.activeTable);
        doc->activations.clear();
        doc->Panes().SetPaneState(state);
        EXPECT_EQ(doc->Panes().GetPaneState(), state);
        const bool sep = state.unknownShowing == 2;
        EXPECT_EQ(doc->Panes().IsSepMode(), sep);
        // The sample row shows the table that belongs in it.
        EXPECT_EQ(doc->GetSepGrid()->isHidden(), !sep);
        EXPECT_EQ(doc->GetSampleGrid()->isHidden(), sep);
        EXPECT_EQ(doc->GetActiveTable(), state.activeTable);
        // Looks for the activation among the recorded calls instead of comparing the whole list,
        // since setting a state may run the handler for other tables as well.
        EXPECT_NE(std::find(doc->activations.begin(), doc->activations.end(),
                            std::make_pair(state.activeTable, true)),
                  doc->activations.end());
    }
    // Only 1 and 2 are table modes.
    doc->Panes().SetTableMode(3);
    EXPECT_FALSE(doc->Panes().IsSepMode());
    doc->Panes().SetTableMode(2);
    EXPECT_TRUE(doc->Panes().IsSepMode());

    // The panes are the window's: without one nothing is shown.
    EXPECT_FALSE(doc->Panes().IsPaneShown(1));
    doc->Panes().ShowTablePane(1, TRUE);
    std::vector<std::pair<int, BOOL>> asked;
    // The window supplies two functions: one is asked to show or hide a pane, the other tells
    // whether a pane is shown.
    doc->Panes().SetPaneHost({[&asked](int pane, BOOL show) {
                                  asked.push_back({pane, show});
                              },
                              [](int pane) { return pane == 3 ? TRUE : FALSE; }});
    doc->Panes().ShowTablePane(2, FALSE);
    // The request for pane 1, made before there was a window, is dropped and not made up for
    // later; the list holds pane 2 alone.
    EXPECT_EQ(asked, (std::vector<std::pair<int, BOOL>>{{2, FALSE}}));
    EXPECT_TRUE(doc->Panes().IsPaneShown(3));
    EXPECT_FALSE(doc->Panes().IsPaneShown(0));
}

TEST_F(PhotoDocTest, ClosingLetsGoOfTheControlsTheirMenusAndTheInstrumentBar)
{
    // Built by hand because the reference count has to be taken before the first control exists.
    auto doc = std::make_unique<TestDoc>();
    IUnknown* identity = doc->GetControllingUnknown();
    const ULONG alone = referenceCount(identity);
    createControls(doc.get());
    ASSERT_TRUE(doc->OnNewDocument());
    EXPECT_TRUE(doc->IsAdvisedToInstrumentBar());
    EXPECT_EQ(bar->sinkCount(), 1u);
    // Each of the five controls and the instrument bar hold the document.
    EXPECT_EQ(referenceCount(identity), alone + 6);
    // A guarded pointer turns null when the widget is destroyed, so it proves that closing deletes
    // the control and does not merely forget it.
    QPointer<QWidget> method = doc->GetMethodControl();

    // Closing must not delete the document, which the test still owns and goes on to question. A
    // count that comes back to its first value shows that no control or sink keeps it alive.
    doc->OnCloseDocument();
    EXPECT_EQ(referenceCount(identity), alone);
    EXPECT_EQ(bar->sinkCount(), 0u);
    EXPECT_FALSE(doc->IsAdvisedToInstrumentBar());
    EXPECT_EQ(doc->GetStandardGrid(), nullptr);
    EXPECT_EQ(doc->GetCurve(), nullptr);
    EXPECT_EQ(doc->GetSampleGrid(), nullptr);
    EXPECT_EQ(doc->GetSampleGraph(), nullptr);
    EXPECT_EQ(doc->GetSepGrid(), nullptr);
    EXPECT_TRUE(method.isNull());
}

TEST_F(PhotoDocTest, TheMethodGoesIntoTheTablesInItsOrder)
{
    TestDoc* doc = makeDocument();
    CMethodsData& method = doc->GetMethodSheet()->Method();
    // 600 comes before 500 so that the method's order differs from a sorted one. The names become
    // WL600 and WL500, and the equation and the criterion refer to the first by that name.
    for (double nm : {600.0, 500.0}) {
        auto entry = std::make_unique<CWLIndividualData>();
        entry->Name = QStringLiteral("WL%1").arg(nm);
        entry->Wavelength = nm;
        method.Wavelengths().Entries.push_back(std::move(entry));
    }
    auto factor = std::make_unique<CFAIndividualData>();
    factor->Name = QStringLiteral("F1");
    factor->Value = 2.5;
    method.Factors().Entries.push_back(std::move(factor));
    auto equation = std::make_unique<CEquIndividualData>();
    equation->Name = QStringLiteral("EQ1");
    equation->Formula = equation->EquationText = QStringLiteral("(WL600*2)");
    equation->Wavelength1Name = QStringLiteral("WL600");
    method.Equations().Entries.push_back(std::move(equation));
    auto criterion = std::make_unique<CPFIndividualData>();
    criterion->Name = QStringLiteral("PF_1");
    criterion->Formula = QStringLiteral("(WL600>1)");
    criterion->Equation = QStringLiteral("WL600>1");
    criterion->PassText = QStringLiteral("Pass");
    criterion->FailText = QStringLiteral("Fail");
    method.PassFail().Entries.push_back(std::move(criterion));

    ASSERT_TRUE(doc->ApplyMethodToStandardTables());
    const QStringList order{QStringLiteral("WL600"), QStringLiteral("WL500")};
    EXPECT_EQ(texts(doc->GetStandardGrid()->GetWLColNames()), order);
    // The SEP table takes the same wavelengths as the standard table. Factors, equations and
    // criteria are checked on the sample table.
    EXPECT_EQ(texts(doc->GetSepGrid()->GetWLColNames()), order);

    ASSERT_TRUE(doc->ApplyMethodToSampleTable());
    EXPECT_EQ(texts(doc->GetSampleGrid()->GetWLColNames()), order);
    EXPECT_EQ(texts(doc->GetSampleGrid()->GetFactorColNames()), QStringList{QStringLiteral("F1")});
    EXPECT_EQ(texts(doc->GetSampleGrid()->GetEquationColNames()), QStringList{QStringLiteral("EQ1")});
    // The full list holds the other columns too, so the criterion is looked up in it and not
    // compared with the whole.
    EXPECT_TRUE(texts(doc->GetSampleGrid()->GetAllColNames(FALSE)).contains(QStringLiteral("PF_1")));
    // The starting value lies outside the result expected for the range, so the 0 below shows that
    // the call has filled it in.
    LONG range = -1, type = -1;
    double start = 0.0, end = 0.0;
    ASSERT_EQ(
        doc->GetSampleGrid()->GetWavelengthColParams(QStringLiteral("WL500"), &range, &type, &start, &end),
        S_OK);
    EXPECT_EQ(range, 0);
    EXPECT_DOUBLE_EQ(start, 500.0);

    // Without the tables nothing is pushed.
    TestDoc bare;
    EXPECT_FALSE(bare.ApplyMethodToStandardTables());
    EXPECT_FALSE(bare.ApplyMethodToSampleTable());
}

TEST_F(PhotoDocTest, FilePropertiesNameTheSoftwareAndUnderSecurityTheUser)
{
    struct Case {
        const char* name;
        LONG security;
        QString analyst;
    };
    const Case cases[] = {
        {"security on", 1, QStringLiteral("Ada Analyst")},
        {"security off", 0, QString()},
    };
    container->softwareName = QStringLiteral("Orvexa Photometry");
    container->softwareVersion = QStringLiteral("2.3");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Names, version and security mode have to be set before the document is made, because it
        // fills its own record when it starts.
        container->securityEnable = c.security;
        TestDoc* doc = makeDocument(false);
        CFilePropData record;
        doc->FillFileProperties(record);
        EXPECT_EQ(record.SoftwareName, QStringLiteral("Orvexa Photometry"));
        EXPECT_EQ(record.SoftwareVersion, QStringLiteral("2.3"));
        EXPECT_EQ(record.Analyst, c.analyst);
        EXPECT_EQ(record.Company, QStringLiteral("Tessarin Laboratory"));
        EXPECT_EQ(record.SecurityMode, c.security);
        // The document's own record was filled the same way when it started.
        EXPECT_EQ(doc->GetFileProperties()->SoftwareName, QStringLiteral("Orvexa Photometry"));
    }
}

TEST_F(PhotoDocTest, CellBlanksGoOutOfDateWhenTheyNoLongerFitTheMethod)
{
    TestDoc* doc = makeDocument();
    auto driver = Testing::FakeDriver::create();
    driver->connected = true;
    driver->photometricMode = 1; // absorbance, the module's mode 2
    doc->SetInstrument(
        std::make_unique<Spectrum::CInstrument>(static_cast<ISpectroInstrument*>(driver.get()), nullptr));
    auto entry = std::make_unique<CWLIndividualData>();
    entry->Name = QStringLiteral("WL500");
    entry->Wavelength = 500.0;
    // The method now has one wavelength, 500, and uses no cell changer. The cases measure the
    // blanks against this and against the driver's absorbance mode, and depart from it in one
    // respect at a time.
    doc->GetMethodSheet()->GetWavelengthList().Entries.push_back(std::move(entry));

    struct Case {
        const char* name;
        int mode, cells;
        BOOL changer;
        double wavelength;
        BOOL outOfDate;
    };
    const Case cases[] = {
        {"fitting", CBlankCellArray::ModeAbsorbance, 1, FALSE, 500.0, FALSE},
        {"four cells while the method uses none", CBlankCellArray::ModeAbsorbance, 4, TRUE, 500.0, TRUE},
        {"a wavelength off by less than the epsilon", CBlankCellArray::ModeAbsorbance, 1, FALSE,
         500.0 + 1e-17, FALSE},
        {"another wavelength", CBlankCellArray::ModeAbsorbance, 1, FALSE, 500.0 + 1e-10, TRUE},
        {"another photometric mode", CBlankCellArray::ModeTransmittance, 1, FALSE, 500.0, TRUE},
    };
    EXPECT_FALSE(doc->Blanks().CellBlanksOutOfDate()); // none
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto blanks = std::make_unique<CBlankCellArray>();
        // The array must be initialised before its wavelength can be set; index 0 is the single
        // wavelength of the method.
        ASSERT_TRUE(blanks->Init(c.mode, c.cells, 1, 0));
        blanks->SetCellChangerUse(c.changer);
        ASSERT_TRUE(blanks->SetWavelength(0, c.wavelength));
        // The document takes ownership and drops the blanks of the previous case.
        doc->Blanks().SetCellBlanks(std::move(blanks));
        EXPECT_EQ(doc->Blanks().CellBlanksOutOfDate(), c.outOfDate);
    }
    // The instrument's name of its mode captions the readings.
    EXPECT_EQ(doc->Graphs().GetModeLabel(), QStringLiteral("Abs"));
}

TEST_F(PhotoDocTest, CaptionsFollowTheUnitTheModeAndTheYAxisType)
{
    TestDoc* doc = makeDocument();
    // A reference into the document's method, so changing the unit or the formula kind is enough:
    // the captions are worked out anew when they are asked for.
    CCalibrationData& calibration = doc->GetMethodSheet()->GetCalibrationData();
    calibration.Unit = QStringLiteral("mg/l");
    EXPECT_EQ(doc->Graphs().CurveXCaption(), QStringLiteral("Conc. (mg/l)"));
    EXPECT_EQ(doc->Graphs().GetModeLabel(), QStringLiteral("Abs.")); // no instrument
    calibration.FormulaKind = 1;
    EXPECT_EQ(doc->Graphs().GetModeLabel(), QStringLiteral("Ratio"));
    calibration.FormulaKind = 0;

    struct Case {
        int yAxisType;
        std::optional<QString> caption;
    };
    doc->Calibration().SetCurveColumnName(QStringLiteral("WL500"));
    for (const Case& c :
         {Case{0, QStringLiteral("Conc. (mg/l)")}, Case{1, QStringLiteral("Abs.")}, Case{2, std::nullopt}}) {
        SCOPED_TRACE(c.yAxisType);
        ASSERT_TRUE(CTEVModuleRegKey(CLSID_PhotometricModule)
                        .SetRegistryInt(kSettings, QStringLiteral("Sample Graph Y-Axis Type"), c.yAxisType));
        // A new document per case picks up the axis type just written. It has no controls and is
        // not started, so the method sheet has to be created by hand before its unit can be set.
        TestDoc fresh;
        fresh.CreateMethodSheet();
        fresh.GetMethodSheet()->GetCalibrationData().Unit = QStringLiteral("mg/l");
        fresh.Calibration().SetCurveColumnName(QStringLiteral("WL500"));
        EXPECT_EQ(fresh.Graphs().GetSampleGraphYAxisType(), c.yAxisType);
        // Type 0 gives the concentration caption and type 1 the reading's; type 2 has no caption,
        // which is told apart from an empty one.
        EXPECT_EQ(fresh.Graphs().SampleGraphYCaption(), c.caption);
    }
}

TEST_F(PhotoDocTest, TheStatusBarsControlsStayLockedWhileATableHoldsReadings)
{
    TestDoc* doc = makeDocument();
    ComPtr<Testing::RecordingPhotometerStatus> status(new Testing::RecordingPhotometerStatus);
    doc->StatusBar().SetPhotometerStatus(status);
    ASSERT_TRUE(doc->StatusBar().SetStatusBarText(22615));
    EXPECT_EQ(status->textsSoFar(), std::vector<QString>{QStringLiteral("Photometer Setup")});

    doc->StatusBar().UpdateStatusBarControls();
    EXPECT_EQ(status->controlsEnabled, true);
    ASSERT_EQ(doc->GetSepGrid()->AddRow(QStringLiteral("P1")), S_OK);
    Platform::Com::Variant reading = Platform::Com::Variant::fromDouble(0.5), none;
    // A row alone is no reading. The column, its parameters and the row P1 must exist before the
    // value 0.5 can be put where they meet.
    ASSERT_EQ(doc->GetSepGrid()->AddWavelengthColumn(QStringLiteral("WL500"), TRUE, QString()), S_OK);
    ASSERT_EQ(doc->GetSepGrid()->AddWavelengthColParams(QStringLiteral("WL500"), FALSE, 0, 500.0, 500.0),
              S_OK);
    doc->GetSepGrid()->AddInstrumentData(QStringLiteral("WL500"), QStringLiteral("P1"), QString(), reading,
                                         none, QString(), QString());
    // Makes sure the reading has arrived, so that the locked controls below can be put down to it.
    ASSERT_TRUE(doc->GetSepGrid()->HaveMeasuredData());
    doc->StatusBar().UpdateStatusBarControls();
    EXPECT_EQ(status->controlsEnabled, false);
    // The direct call unlocks the controls although the table still holds its reading; only the
    // update looks at the tables.
    doc->StatusBar().EnableStatusBarControls();
    EXPECT_EQ(status->controlsEnabled, true);

    // Without the bar nothing is shown.
    doc->StatusBar().SetPhotometerStatus({});
    EXPECT_FALSE(doc->StatusBar().SetStatusBarText(22615));
}

// The conversions must check the array's real element type besides the variant's type word, and
// refuse whatever does not match without converting it.
TEST_F(PhotoDocTest, ControlArraysAreReadOnlyWhenTheyAreWhatTheySeem)
{
    Platform::Com::Variant strings;
    ASSERT_EQ(Platform::Com::PutBstrVector(&strings, {QStringLiteral("a"), QStringLiteral("b")}), S_OK);
    Platform::Com::Variant doubles;
    doubles.vt = VT_ARRAY | VT_R8;
    doubles.parray = SafeArrayCreateVector(VT_R8, 0, 2);
    // The array starts at index 0 and gets 1.5 and 2.5. The element is copied from the address
    // given, so a local value is enough.
    for (LONG i = 0; i < 2; ++i) {
        const double value = 1.5 + i;
        SafeArrayPutElement(doubles.parray, &i, &value);
    }
    // An array whose type word says doubles but whose elements are texts is malformed.
    Platform::Com::Variant mislabelled;
    mislabelled.vt = VT_ARRAY | VT_R8;
    mislabelled.parray = Platform::Com::MakeBstrVector({QStringLiteral("x")});
    Platform::Com::Variant number = Platform::Com::Variant::fromLong(3);

    QStringList textsRead;
    EXPECT_TRUE(VariantToStringArray(strings, textsRead));
    EXPECT_EQ(textsRead, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(VariantToStringArray(doubles, textsRead));
    EXPECT_FALSE(VariantToStringArray(number, textsRead));
    std::vector<double> values;
    EXPECT_TRUE(VariantToDoubleArray(doubles, values));
    EXPECT_EQ(values, (std::vector<double>{1.5, 2.5}));
    EXPECT_FALSE(VariantToDoubleArray(mislabelled, values));
    EXPECT_FALSE(VariantToDoubleArray(strings, values));
    // The two refused reads have left the values of the earlier successful one in place.
    EXPECT_EQ(values.size(), 2u);
    std::vector<SHORT> shorts;
    // Doubles are refused and not narrowed to shorts, and the output list stays empty.
    EXPECT_FALSE(VariantToShortArray(doubles, shorts));
    EXPECT_TRUE(shorts.empty());
}

TEST_F(PhotoDocTest, ANewDocumentsFourControlsInAWindow)
{
    TestDoc* doc = makeDocument();
    window.setWindowTitle(QStringLiteral("Photometric document"));
    // A widget counts as visible only when its parents are shown too, so this relies on SetUp
    // having shown the window with its four views.
    ASSERT_TRUE(doc->GetStandardGrid()->isVisible());
    ASSERT_TRUE(doc->GetSampleGraph()->isVisible());
    const QImage shot = window.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // The picture is written only when the variable names a folder, so an ordinary run leaves no
    // file behind.
    const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        shot.save(QDir(dir).filePath(QStringLiteral("photometric-new-document.png")));
}

} // namespace
