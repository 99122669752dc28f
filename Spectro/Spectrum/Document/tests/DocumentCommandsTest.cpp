// The method, settings, properties and print commands of the document, and the default link of a
// new report object.
#include "ScanFixture.h"

#include "Container/Interfaces/CmdUI.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/FilePropDlg.h"
#include "Spectro/Spectrum/Method/MeasurePage.h"
#include "Spectro/Spectrum/Method/MethodPropSheet.h"

#include <QTreeWidget>

#include <set>

using namespace Spectrum;
using namespace DocTesting;

namespace {

// Drives the document's commands through OnUpdateDocumentCommand and OnDocumentCommand, or
// straight through GetCommands(), and checks what the fakes recorded. openWithView prepares the
// open document, its instrument, the active view's name and a rights object whose refused tokens
// stand for denied rights. Where a command would run a sheet or dialog, a runner lambda takes its
// place and returns the user's answer. Acquisition state and security are written directly into
// the document, so a test has to put them back before later steps rely on them.
constexpr UINT kMethod = Spectrum::CMethodAndPrintCommands::ID_EDIT_METHOD_COMMAND;
constexpr UINT kFileProperties = Spectrum::CMethodAndPrintCommands::ID_FILE_PROPERTIES_COMMAND;
constexpr UINT kSettings = Spectrum::CMethodAndPrintCommands::ID_SETTINGS_COMMAND;
constexpr UINT kProperties = Spectrum::CMethodAndPrintCommands::ID_PROPERTIES_COMMAND;
constexpr UINT kPrint = Spectrum::CMethodAndPrintCommands::ID_PRINT_COMMAND;
constexpr UINT kPrintDirect = Spectrum::CMethodAndPrintCommands::ID_PRINT_DIRECT_COMMAND;
constexpr UINT kPrintPreview = Spectrum::CMethodAndPrintCommands::ID_PRINT_PREVIEW_COMMAND;

class DocumentCommandsTest : public ScanTest {
protected:
    void SetUp() override
    {
        ScanTest::SetUp();
        container->addExtension(CLSID_PrintPresets, ComPtr<IUnknown>(static_cast<IUnknown*>(presets.get())));
    }
    void TearDown() override
    {
        // The document gets the fixture's module back before the base class takes it down,
        // whatever module the test gave it. The check covers a test that leaves doc null.
        if (doc)
            doc->SetModule(module.get());
        ScanTest::TearDown();
    }
    // An open document with a connected instrument, whose active view prints as viewName.
    void openWithView(const QString& viewName = QStringLiteral("Method"))
    {
        open();
        connect();
        activeView = viewName;
        // The lambda reads activeView at each call, so a test can change the view later by
        // assigning the field, without installing a new source.
        doc->GetViews().SetActiveViewNameSource([this] { return activeView; });
        // Ties the rights object to this document; without it the refused tokens would have no
        // bearing on the commands.
        rights->SetDocument(doc);
    }
    // The document must claim the command as its own. If it does not, the failure is recorded, but
    // the state of ui is still returned.
    bool enabled(UINT id)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(doc->OnUpdateDocumentCommand(id, &ui)) << id;
        return ui.enabled();
    }

    ComPtr<Testing::FakePrintPresets> presets = Testing::FakePrintPresets::create();
    ComPtr<RightsModule> rights{new RightsModule};
    // An empty name means that there is no printable active view.
    QString activeView;
};

// Runs all 56 combinations: seven commands, with security, the right and acquisition each on and
// off.
TEST_F(DocumentCommandsTest, EachCommandIsEnabledByItsRightUnderSecurityAndThenByItsOwnCondition)
{
    openWithView();
    struct Row {
        UINT id;
        // The value put into rights->refused to deny this command.
        UINT token;
        bool offWhileAcquiring;
    };
    // The three print commands share token 3, and only the method command is blocked by a running
    // acquisition.
    const Row rows[] = {
        {kMethod, 4, true}, {kFileProperties, 0, false}, {kSettings, 5, false},     {kProperties, 16, false},
        {kPrint, 3, false}, {kPrintDirect, 3, false},    {kPrintPreview, 3, false},
    };
    for (const bool security : {false, true})
        for (const bool granted : {false, true})
            for (const bool acquiring : {false, true})
                for (const Row& row : rows) {
                    SCOPED_TRACE(testing::Message()
                                 << "command " << row.id << (security ? " secured" : "")
                                 << (granted ? " granted" : " refused") << (acquiring ? " acquiring" : ""));
                    doc->m_bSecurityEnabled = security ? TRUE : FALSE;
                    // Cleared for each row, or a token refused for the row before would still
                    // count.
                    rights->refused.clear();
                    if (!granted)
                        rights->refused.insert(row.token);
                    doc->m_bAcquiring = acquiring ? CSpectrumDoc::AcqScan : CSpectrumDoc::AcqIdle;
                    // Secured, granted and acquiring, kMethod gives true && !(true && true), so
                    // off, while kSettings gives true && !(false && true), so on. Without security
                    // a refused right has no effect.
                    const bool expected = (!security || granted) && !(row.offWhileAcquiring && acquiring);
                    EXPECT_EQ(enabled(row.id), expected);
                }
    doc->m_bAcquiring = CSpectrumDoc::AcqIdle;
    doc->m_bSecurityEnabled = FALSE;

    // Only the command's own token counts.
    doc->m_bSecurityEnabled = TRUE;
    // Neighbours of the tokens 0, 3, 4, 5 and 16 in the table, but none of these themselves.
    rights->refused = {1, 2, 6, 15, 17};
    for (UINT id : {kMethod, kFileProperties, kSettings, kProperties, kPrint, kPrintDirect, kPrintPreview})
        EXPECT_TRUE(enabled(id)) << id;
    rights->refused.clear();
    doc->m_bSecurityEnabled = FALSE;

    // The print commands want a printable active view.
    activeView.clear();
    // Security is off again here, so only the empty view name can turn the commands off.
    for (UINT id : {kPrint, kPrintDirect, kPrintPreview})
        EXPECT_FALSE(enabled(id)) << id;
}

// Without a report generator the commands stay on and say that nothing can be printed.
TEST_F(DocumentCommandsTest, PrintCommandsWithoutAReportGeneratorSaySo)
{
    openWithView();
    ASSERT_TRUE(enabled(kPrint));
    // Only the document's reference goes. The fixture still holds reports, so the checks at the
    // end can read what it recorded.
    doc->m_pReportMaker.reset();
    for (UINT id : {kPrint, kPrintDirect, kPrintPreview}) {
        EXPECT_TRUE(enabled(id)) << id;
        // Cleared in each round, so that the list compared below holds this command's message
        // alone.
        messages.clear();
        doc->OnDocumentCommand(id);
        EXPECT_EQ(messages.ids(), QList<UINT>{IDS_NO_REPORT_GENERATOR}) << id;
    }
    EXPECT_TRUE(reports->printed.isEmpty());
    EXPECT_TRUE(reports->shown.isEmpty());
}

TEST_F(DocumentCommandsTest, TheMethodCommandIsOffWithoutASheet)
{
    // This document has only had its new-document step: buildWindows was not called and no data
    // was added.
    doc = newDocument();
    CCmdUI ui(kMethod);
    ASSERT_TRUE(doc->OnUpdateDocumentCommand(kMethod, &ui));
    EXPECT_FALSE(ui.enabled());
}

TEST_F(DocumentCommandsTest, TheMethodWithoutAnInstrumentShows21482AndNoSheet)
{
    open(false);
    int runs = 0;
    // The comma expression counts the call and then answers IDOK, so runs stays 0 unless a sheet
    // would have been shown.
    doc->GetCommands().SetMethodSheetRunner([&](CMethodPropSheet&) { return ++runs, IDOK; });
    ASSERT_EQ(doc->GetInstrument(), nullptr);
    doc->GetCommands().OnEditMethod();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_METHOD_NO_INSTRUMENT});
}

TEST_F(DocumentCommandsTest, TheMethodDuringAMeasurementDoesNothing)
{
    openWithView();
    int runs = 0;
    doc->GetCommands().SetMethodSheetRunner([&](CMethodPropSheet&) { return ++runs, IDOK; });
    // The handler is called directly, past the disabled command, which shows that it checks the
    // acquisition state itself. A baseline blocks it just as a scan does.
    doc->m_bAcquiring = CSpectrumDoc::AcqBaseline;
    doc->GetCommands().OnEditMethod();
    doc->m_bAcquiring = CSpectrumDoc::AcqIdle;
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(DocumentCommandsTest, ConfirmingTheMethodKeepsOnlyTheCountOfTheSeriesThatStaysSelected)
{
    openWithView();
    struct Case {
        // Written to the measure page as if the user had chosen it there.
        int mode;
        int answer;
        int autoAfter, repeatAfter;
    };
    // Each case starts from 3 automatic scans and 4 repeats. Confirming ScanRepeat gives 0 and 4,
    // ScanAutomatic gives 3 and 0, and ScanSingle clears both.
    const Case cases[] = {
        {CSpectrumDoc::ScanRepeat, IDOK, 0, 4},
        {CSpectrumDoc::ScanSingle, IDOK, 0, 0},
        {CSpectrumDoc::ScanAutomatic, IDOK, 3, 0},
        {CSpectrumDoc::ScanSingle, IDCANCEL, 3, 4}, // cancelled: nothing changes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " answer " << c.answer);
        // Set anew for each case, since the case before may have cleared either count.
        doc->GetScanSeries().SetAutoScanNumber(3);
        doc->GetScanSeries().SetSeriesCount(4);
        CInstrument* attached = nullptr;
        // Runs at the point where the user would work in the sheet, so the mode set here is what
        // the handler finds once IDOK comes back.
        doc->GetCommands().SetMethodSheetRunner([&](CMethodPropSheet& sheet) {
            attached = sheet.instrument();
            sheet.GetMeasurePage()->m_nScanMode = c.mode;
            return c.answer;
        });
        // A cancelled sheet still counts as a handled command, so the result is true in every
        // case.
        EXPECT_TRUE(doc->OnDocumentCommand(kMethod));
        EXPECT_EQ(attached, doc->GetInstrument());
        EXPECT_EQ(doc->GetScanSeries().GetAutoScanNumber(), c.autoAfter);
        EXPECT_EQ(doc->GetScanSeries().GetSeriesCount(), c.repeatAfter);
    }
    EXPECT_TRUE(messages.messages().isEmpty()); // no warning about long repeat series here
}

TEST_F(DocumentCommandsTest, PrintingPassesThePresetsReportOfTheActiveView)
{
    openWithView(QStringLiteral("Overlay Spectrum Graph"));
    presets->reports[QStringLiteral("Overlay Spectrum Graph")] = QStringLiteral("overlay.rpt");
    EXPECT_TRUE(doc->OnDocumentCommand(kPrint));
    EXPECT_TRUE(doc->OnDocumentCommand(kPrintDirect));
    EXPECT_TRUE(doc->OnDocumentCommand(kPrintPreview));
    // The number after the bar tells the two ways of printing apart: 0 for kPrint, 1 for
    // kPrintDirect. The preview goes to shown instead.
    EXPECT_EQ(reports->printed,
              (QStringList{QStringLiteral("overlay.rpt|0"), QStringLiteral("overlay.rpt|1")}));
    EXPECT_EQ(reports->shown, QStringList{QStringLiteral("overlay.rpt")});
    // One question to the presets for each of the three commands, with the view's name as the key.
    EXPECT_EQ(presets->askedKeys, QStringList(3, QStringLiteral("Overlay Spectrum Graph")));
    for (const CLSID& asked : presets->askedModules)
        EXPECT_EQ(asked, CLSID_SpectrumModule);
}

TEST_F(DocumentCommandsTest, WithoutPrintPresetsNothingIsPrintedAndTheUserIsTold)
{
    // SetUp has already added the presets to the first container, so a new one is made and given
    // the other parts again by hand.
    container = Testing::FakeContainer::create(); // a container without extensions
    container->setReportMaker(kReportMakerClass, reports);
    container->instrumentBar = ComPtr<ITEVInstrumentBar>(bar.get());
    container->securityStore = security;
    container->addModule(CLSID_SpectrumModule, ComPtr<IUnknown>(static_cast<IUnknown*>(module.get())),
                         moduleKey);
    // The old scope ends before the new one begins; a plain assignment would build the new one
    // first and let the two overlap.
    services.reset();
    services = std::make_unique<Testing::ScopedContainerServices>(container);
    openWithView();
    // Leaves out anything reported while opening, so that the count of three below belongs to the
    // commands.
    messages.clear();
    doc->OnDocumentCommand(kPrint);
    doc->OnDocumentCommand(kPrintDirect);
    doc->OnDocumentCommand(kPrintPreview);
    // No report is chosen for the item: nothing is printed or shown, and each command says why.
    EXPECT_TRUE(reports->printed.isEmpty());
    EXPECT_TRUE(reports->shown.isEmpty());
    EXPECT_EQ(messages.messages().size(), 3);
    EXPECT_TRUE(presets->askedKeys.isEmpty());
}

TEST_F(DocumentCommandsTest, SettingsRegisterTheItemsOnceThePresetsAskAndShowTheirPage)
{
    openWithView();
    bool propertyPage = false;
    int runs = 0;
    // The page lives only as long as the sheet, so its type is noted here and no pointer to it is
    // kept.
    doc->GetCommands().SetSettingsSheetRunner([&](CSpectrumDoc& sheetDoc, QWidget* page) {
        EXPECT_EQ(&sheetDoc, doc);
        propertyPage = qobject_cast<CPropertyPage*>(page) != nullptr;
        ++runs;
        return IDOK;
    });
    EXPECT_TRUE(doc->OnDocumentCommand(kSettings));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(propertyPage);
    ASSERT_EQ(presets->modulesSet.size(), 1u);
    EXPECT_EQ(presets->modulesSet[0], CLSID_SpectrumModule);
    EXPECT_EQ(presets->itemKeys,
              (QStringList{QStringLiteral("Peak Finder"), QStringLiteral("Peak Area"),
                           QStringLiteral("Point Finder"), QStringLiteral("Data List"),
                           QStringLiteral("Active Spectrum Graph"), QStringLiteral("Overlay Spectrum Graph"),
                           QStringLiteral("Stacked Spectrum Graph"), QStringLiteral("Method")}));
    // Asserted, because front() and back() need a list that is not empty.
    ASSERT_EQ(presets->itemNames.size(), 8);
    EXPECT_EQ(presets->itemNames.front(), documentString(IDS_PRINT_ITEM_FIRST));
    EXPECT_EQ(presets->itemNames.back(), documentString(IDS_PRINT_ITEM_LAST));
    // One strip holds the images of all eight items side by side, 128 by 16 pixels.
    EXPECT_EQ(presets->itemImageSize, QSize(8 * 16, 16));
    // The page and its interface are gone afterwards.
    EXPECT_EQ(presets->pagesAlive, 0);
    EXPECT_EQ(presets->interfacesAlive, 0);

    // Presets that know the module get no items again; the sheet shows all the same.
    presets->setModuleResult = S_FALSE;
    doc->OnDocumentCommand(kSettings);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(presets->itemKeys.size(), 8);
}

TEST_F(DocumentCommandsTest, SettingsDoNothingWithoutThePresetsPage)
{
    openWithView();
    int runs = 0;
    doc->GetCommands().SetSettingsSheetRunner([&](CSpectrumDoc&, QWidget*) { return ++runs, IDOK; });
    // The failure comes before the module is registered: modulesSet stays empty, no sheet runs and
    // no message appears.
    presets->createPageResult = E_FAIL;
    doc->OnDocumentCommand(kSettings);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(presets->modulesSet.empty());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(DocumentCommandsTest, FilePropertiesShowTheDocumentsDataAndUpdateTheViewsOnlyAfterOk)
{
    openWithView();
    addData(doc, QStringLiteral("/data/props.spc"), QStringLiteral("A"));
    int updates = 0;
    QObject::connect(doc, &CSpectrumDoc::viewsUpdated, [&] { ++updates; });
    // Cancel comes first because updates keeps counting: it must still be 0 after Cancel and be 1
    // after OK.
    for (const int answer : {IDCANCEL, IDOK}) {
        // Starts at -1, so a runner that was never called differs from an empty tree.
        int files = -1;
        doc->GetCommands().SetFilePropertiesRunner([&](CFilePropDlg& dialog) {
            dialog.InitDialog();
            files = dialog.tree()->topLevelItemCount();
            return answer;
        });
        EXPECT_TRUE(doc->OnDocumentCommand(kFileProperties));
        EXPECT_EQ(files, 1) << answer;
        EXPECT_EQ(updates, answer == IDOK ? 1 : 0);
    }
}

TEST_F(DocumentCommandsTest, TheDocumentLeavesThePropertiesCommandToTheFrame)
{
    openWithView();
    // False leaves the command to the caller, although OnUpdateDocumentCommand does answer for its
    // enabled state.
    EXPECT_FALSE(doc->OnDocumentCommand(kProperties));
}

TEST_F(DocumentCommandsTest, ReportObjectsOfGraphDataListAndLegendLinkToTheOverlayOthersToTheActiveSpectrum)
{
    doc = newDocument();
    struct Case {
        CLSID control;
        const char* key;
    };
    // The last row passes a class that is no control at all, which shows that the active spectrum
    // is the fallback.
    const Case cases[] = {
        {SpectrumGraph::CLSID_SpectrumGraph, "Overlay Spectrum"},
        {CLSID_DataListControl, "Overlay Spectrum"},
        {CLSID_LegendControl, "Overlay Spectrum"},
        {CLSID_PeakFinderControl, "Active Spectrum"},
        {CLSID_AreaMeterControl, "Active Spectrum"},
        {CLSID_SpectrumModule, "Active Spectrum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Platform::Com::Variant out;
        EXPECT_EQ(doc->GetCommands().GetLinkDescription(&c.control, &out), S_OK);
        EXPECT_EQ(out.vt, VARTYPE(VT_ARRAY | VT_BSTR));
        // The array holds exactly one string, the key of the link.
        EXPECT_EQ(Platform::Com::ReadBstrVector(&out), QStringList{QString::fromLatin1(c.key)});
    }
}

} // namespace
