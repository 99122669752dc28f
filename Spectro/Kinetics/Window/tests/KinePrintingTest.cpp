// The kinetics window's printing: the active pane names the printable item, and Print, Print
// without dialog, Print Preview, the context menu's Print and the controls' print requests hand
// the report the print presets keep for it to the report generator.
#include "Spectro/Kinetics/Window/tests/KineticsWindowFixture.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Container/Interfaces/IPrintPresets.h"
#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Document/KinePanes.h"
#include "Spectro/Kinetics/Window/KinePrintItems.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"
#include "Spectro/Kinetics/Window/KineticsGraphView.h"
#include "Spectro/Kinetics/Window/MMTableView.h"
#include "Spectro/Kinetics/Window/MainTableGraphView.h"
#include "Testing/ControlRegistration.h"

#include <QTest>
#include <QWindow>

namespace {

using namespace KineticsWindowTesting;
using Source = CKinePrintSource;

// The class id under which SetUp gives the container its recording report generator. It serves no
// other purpose here.
constexpr CLSID kReportMakerClass = makeGuid("{6D2A1F40-3B7C-4E19-9A52-0C8E7D3F1B26}");
// The order matters: printEnabled answers and runPrintCommands runs in this order, with dialog,
// without dialog, preview, and the expected lists in the tests follow it.
constexpr UINT kPrintCommands[] = {ID_FILE_PRINT, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW};

// One row: a label for the failure message, the state of the active pane, and the expected key.
// The source gives the pane, the control it shows, the graph mode and the enzyme type, which may
// be unknown. An empty key means there is nothing to print.
struct KeyCase {
    const char* what;
    Source source;
    const char* key;
};

TEST(KinePrintItems, TheActivePaneAndWhatItShowsNameTheItem)
{
    const std::optional<int> none;
    // Graph mode 1 gives Overlay, 2 gives Stacked, and the other modes tried give Active. Enzyme
    // type 1 is the inhibitor and 2 is Hill. What another type does depends on the control: a
    // table of type 7 still counts as Michaelis Menten, while a graph of type 3 has no item. An
    // enzyme pane without a control falls back to Michaelis Menten for type 9 and even for an
    // unknown type. The pane and its control must also fit together: a graph in the information
    // pane gives no key.
    const KeyCase cases[] = {
        {"stacked time courses",
         {Source::TimeCourseGraphPane, Source::Graph, 2, none},
         "Stacked Time Course Graph"},
        {"overlay time courses",
         {Source::TimeCourseGraphPane, Source::Graph, 1, none},
         "Overlay Time Course Graph"},
        {"time courses in mode 5",
         {Source::TimeCourseGraphPane, Source::Graph, 5, none},
         "Active Time Course Graph"},
        {"time-course pane without its graph", {Source::TimeCourseGraphPane, Source::NoControl, 0, none}, ""},
        {"method view", {Source::InformationPane, Source::MethodView, 0, 1}, "Method"},
        {"event table", {Source::InformationPane, Source::EventTable, 0, 1}, "Event Table"},
        {"Hill table", {Source::InformationPane, Source::EnzymeTable, 0, 2}, "Hill Table"},
        {"inhibitor table", {Source::InformationPane, Source::EnzymeTable, 0, 1}, "Inhibitor Table"},
        {"enzyme table of type 7",
         {Source::InformationPane, Source::EnzymeTable, 0, 7},
         "Michaelis Menten Table"},
        {"enzyme table that does not answer", {Source::InformationPane, Source::EnzymeTable, 0, none}, ""},
        {"information pane with a graph", {Source::InformationPane, Source::Graph, 0, 0}, ""},
        {"stacked inhibitor graph",
         {Source::EnzymeGraphPane, Source::Graph, 2, 1},
         "Stacked Inhibitor Enzyme Graph"},
        {"overlay Hill graph", {Source::EnzymeGraphPane, Source::Graph, 1, 2}, "Overlay Hill Enzyme Graph"},
        {"Michaelis-Menten graph in mode 4",
         {Source::EnzymeGraphPane, Source::Graph, 4, 0},
         "Active Michaelis Menten Enzyme Graph"},
        {"enzyme graph of type 3", {Source::EnzymeGraphPane, Source::Graph, 0, 3}, ""},
        {"enzyme graph without a type", {Source::EnzymeGraphPane, Source::Graph, 0, none}, ""},
        {"no enzyme control, inhibitor",
         {Source::EnzymeGraphPane, Source::NoControl, 3, 1},
         "Active Inhibitor Enzyme Graph"},
        {"no enzyme control, Hill",
         {Source::EnzymeGraphPane, Source::NoControl, 3, 2},
         "Active Hill Enzyme Graph"},
        {"no enzyme control, type 9",
         {Source::EnzymeGraphPane, Source::NoControl, 3, 9},
         "Active Michaelis Menten Enzyme Graph"},
        {"no enzyme control nor type",
         {Source::EnzymeGraphPane, Source::NoControl, 3, none},
         "Active Michaelis Menten Enzyme Graph"},
        {"enzyme pane with a table", {Source::EnzymeGraphPane, Source::EnzymeTable, 0, 0}, ""},
        {"peak finder", {Source::OperationPane, Source::PeakFinder, 0, none}, "Peak Finder"},
        {"area meter", {Source::OperationPane, Source::AreaMeter, 0, none}, "Peak Area"},
        {"point finder", {Source::OperationPane, Source::PointFinder, 0, none}, "Point Finder"},
        {"data list", {Source::OperationPane, Source::DataList, 0, none}, "Data List"},
        {"main table", {Source::OperationPane, Source::MainTable, 0, none}, "Main Table"},
        {"activity table", {Source::OperationPane, Source::ActivityTable, 0, none}, "Activity Table"},
        {"manipulator", {Source::OperationPane, Source::OtherControl, 0, none}, ""},
        {"another pane", {Source::OtherPane, Source::Graph, 0, 0}, ""},
    };
    // An empty expected key matches a null QString too, since Qt treats null and empty strings as
    // equal.
    for (const KeyCase& c : cases)
        EXPECT_EQ(PrintItemKeyOf(c.source), QString::fromLatin1(c.key)) << c.what;
}

class KinePrintingTest : public KineticsWindowTest {
protected:
    void SetUp() override
    {
        KineticsWindowTest::SetUp();
        // Needed just for real controls, which are made by class id, and therefore done before
        // openWindow below. KinePrintingControlsTest asks for them by clearing the flag before
        // this SetUp.
        if (!standInControls) {
            for (const char* library :
                 {AREAMETER_LIBRARY, DATALIST_LIBRARY, PEAKFINDER_LIBRARY, POINTFINDER_LIBRARY,
                  MANIPULATOR_LIBRARY, SPLICER_LIBRARY, KINEMAINGRID_LIBRARY, ACTIVITY_LIBRARY, EVENT_LIBRARY,
                  ENZYMEFIT_LIBRARY, METHODVIEW_LIBRARY}) {
                ASSERT_NE(Testing::loadAndRegister(library), nullptr) << library;
            }
        }
        // The report generator and the presets are in the container before the window opens. Both
        // are recorders, so nothing reaches a printer and the tests can read what was asked and
        // handed over.
        container->setReportMaker(kReportMakerClass, ComPtr<ITEVReportMaker>(reports.get()));
        container->addExtension(CLSID_PrintPresets, ComPtr<IUnknown>(static_cast<IUnknown*>(presets.get())));
        // Gives each known item a report. A test that wants an item without one has to clear the
        // map itself.
        for (const char* key : kPrintItemKeys)
            presets->reports[QString::fromLatin1(key)] = reportOf(key);
        doc = openWindow();
        frame = frameOf(doc);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        // The document is closed before the base takes down what it runs on. The pointer is null
        // if SetUp failed before the window opened, because TearDown runs even then.
        if (doc)
            closeDocument(doc);
        KineticsWindowTest::TearDown();
    }
    // The made-up path keeps the item readable in the recorded calls: "Method" becomes
    // "Method.rpt".
    static QString reportOf(const char* key) { return QString::fromLatin1(key) + QStringLiteral(".rpt"); }
    // Makes the pane's view the active one and then selects the tab; the print item follows from
    // both. It uses EXPECT and returns null on a wrong view, because ASSERT cannot be used in a
    // function that returns a value.
    template <class View> View* activate(int pane, int tab)
    {
        auto* view = qobject_cast<View*>(frame->view(pane));
        EXPECT_NE(view, nullptr);
        if (!view)
            return nullptr;
        frame->SetActiveView(view);
        view->SelectTab(tab);
        return view;
    }
    // Which of the three print commands are enabled.
    std::vector<bool> printEnabled() const
    {
        std::vector<bool> enabled;
        for (UINT id : kPrintCommands)
            enabled.push_back(update(frame, id).enabled());
        return enabled;
    }
    void runPrintCommands()
    {
        // OnCommand has to report the command as handled even when it is disabled. The tests for a
        // missing item or right run this too and then check that nothing was recorded.
        for (UINT id : kPrintCommands)
            EXPECT_TRUE(frame->OnCommand(id));
    }
    void refusePrintRight()
    {
        // Turns on the container's security and takes away one right, leaving the others as the
        // module reported them. GetRights allocates the array and the caller frees it, which
        // happens after SetRights has read the changed token.
        container->securityEnable = 1;
        SECURITY_TOKEN* tokens = nullptr;
        LONG count = 0;
        ASSERT_EQ(module->GetRights(&tokens, &count), 1);
        tokens[RightPrintReport].bEnabled = FALSE;
        ASSERT_EQ(module->SetRights(tokens, count), 1);
        CoTaskMemFree(tokens);
    }

    // Made with the fixture, so both recorders exist when SetUp hands them to the container, and
    // the test can still read them after the commands have run.
    ComPtr<Testing::RecordingReportMaker> reports = Testing::RecordingReportMaker::create();
    ComPtr<Testing::FakePrintPresets> presets = Testing::FakePrintPresets::create();
    CKineticsDoc* doc = nullptr;
    CKineChildFrame* frame = nullptr;
};

TEST_F(KinePrintingTest, PrintPrintWithoutDialogAndPreviewHandTheTabsReportToTheReportGenerator)
{
    activate<CMainTableGraphView>(CKineChildFrame::PaneMainGraph, CMainTableGraphView::TabStacked);
    EXPECT_EQ(doc->GetPrintItemKey(), QStringLiteral("Stacked Time Course Graph"));
    EXPECT_EQ(printEnabled(), std::vector<bool>({true, true, true}));
    runPrintCommands();
    const QString report = reportOf("Stacked Time Course Graph");
    // A printed entry is the report path, a bar and a flag: 0 for Print, 1 for Print without
    // dialog. The preview does not count as printed; it appears in the list of shown reports,
    // without a flag.
    EXPECT_EQ(reports->printed, QStringList({report + QStringLiteral("|0"), report + QStringLiteral("|1")}));
    EXPECT_EQ(reports->shown, QStringList({report}));
    // One lookup per command, three in a row for the same key: the report is asked for anew each
    // time.
    EXPECT_EQ(presets->askedKeys, QStringList(3, QStringLiteral("Stacked Time Course Graph")));
    for (const CLSID& asked : presets->askedModules)
        EXPECT_EQ(asked, CLSID_KineticsModule);

    // An item without a report is not handed on with an empty path: the user is told which item
    // has none.
    presets->reports.clear();
    const qsizetype printedBefore = reports->printed.size();
    messages.clear();
    // Moves to another tab, so the message must name the item that is active now and not the one
    // printed before.
    activate<CMainTableGraphView>(CKineChildFrame::PaneMainGraph, CMainTableGraphView::TabOverlay);
    EXPECT_TRUE(frame->OnCommand(ID_FILE_PRINT));
    // Compared with the count from before, because the recorder still holds the two prints from
    // the first half of the test.
    EXPECT_EQ(reports->printed.size(), printedBefore);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(
        messages.messages().front().text,
        QStringLiteral("\"Overlay Time Course Graph\" cannot be printed: no report is chosen to print it.\n"
                       "Choose one on the Print Presets page of the window's settings."));
}

// Ctrl+P in the shown window prints the item of the pane the user works in.
TEST_F(KinePrintingTest, CtrlPPrintsTheActivePanesItem)
{
    main->show();
    frame->showMaximized();
    main->activateWindow();
    // The shortcut reaches the window only once it is active, and activation arrives through the
    // event loop.
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    activate<CMainTableGraphView>(CKineChildFrame::PaneMainGraph, CMainTableGraphView::TabOverlay);
    QTest::keyClick(main->windowHandle(), Qt::Key_P, Qt::ControlModifier);
    // The flag 0 shows that the key runs Print with its dialog and not the direct print.
    EXPECT_EQ(reports->printed, QStringList({reportOf("Overlay Time Course Graph") + QStringLiteral("|0")}));
}

// Without the enzyme table nothing tells the active table: the enzyme type is unknown.
TEST_F(KinePrintingTest, AnEnzymeGraphOfAnUnknownTypeIsNoItemButThePaneWithoutAControlIs)
{
    activate<CKineticsGraphView>(CKineChildFrame::PaneEnzymeGraph, CKineticsGraphView::TabActive);
    EXPECT_EQ(doc->GetPrintItemKey(), QStringLiteral("Active Michaelis Menten Enzyme Graph"));
    // Takes away the enzyme table, from which the type is read. The assertion below makes sure
    // that the rest of the test really runs without it.
    doc->GetPanes().ReleaseInfoControls();
    ASSERT_EQ(doc->GetPanes().GetEnzymeTable(), nullptr);
    // This tab leaves the pane without a graph control, so the unknown type falls back to
    // Michaelis Menten. The tab is neither overlay nor stacked, so the key starts with Active, and
    // printing stays possible.
    activate<CKineticsGraphView>(CKineChildFrame::PaneEnzymeGraph, CKineticsGraphView::TabCustom);
    EXPECT_EQ(doc->GetPrintItemKey(), QStringLiteral("Active Michaelis Menten Enzyme Graph"));
    EXPECT_EQ(printEnabled(), std::vector<bool>({true, true, true}));

    activate<CKineticsGraphView>(CKineChildFrame::PaneEnzymeGraph, CKineticsGraphView::TabActive);
    // Guards the case under test: without a control here the pane would take the fallback above
    // and have an item after all.
    ASSERT_NE(frame->GetActiveView()->GetActiveControl(), nullptr);
    EXPECT_EQ(doc->GetPrintItemKey(), QString());
    EXPECT_EQ(printEnabled(), std::vector<bool>({false, false, false}));
    // The commands are run although they are disabled, to show that they check for themselves and
    // do not rely on the menu being greyed.
    runPrintCommands();
    EXPECT_FALSE(doc->OnControlPrint());
    EXPECT_TRUE(reports->printed.isEmpty());
    EXPECT_TRUE(reports->shown.isEmpty());
    // The presets were not even asked, so the request ends before a report is looked up with an
    // empty key.
    EXPECT_TRUE(presets->askedKeys.isEmpty());
}

TEST_F(KinePrintingTest, WithoutThePrintRightNoPrintCommandIsEnabledWhateverThePane)
{
    refusePrintRight();
    activate<CMainTableGraphView>(CKineChildFrame::PaneMainGraph, CMainTableGraphView::TabActive);
    // The item still has its name, so it is the missing right that disables the commands and not a
    // missing item.
    EXPECT_EQ(doc->GetPrintItemKey(), QStringLiteral("Active Time Course Graph"));
    EXPECT_EQ(printEnabled(), std::vector<bool>({false, false, false}));
    runPrintCommands();
    activate<CKineticsGraphView>(CKineChildFrame::PaneEnzymeGraph, CKineticsGraphView::TabCustom);
    EXPECT_EQ(printEnabled(), std::vector<bool>({false, false, false}));
    // Nor does a control's own print request get round the right.
    EXPECT_FALSE(doc->OnControlPrint());
    ComPtr<ITevContextMenu> menu(doc->GetContextMenu());
    // The menu answers S_OK even though nothing is printed; the refusal shows in the empty
    // recorders below.
    EXPECT_EQ(menu->InvokeCommand(ID_CONTEXT_PRINT, nullptr), S_OK);
    EXPECT_TRUE(reports->printed.isEmpty());
    EXPECT_TRUE(reports->shown.isEmpty());
}

class KinePrintingControlsTest : public KinePrintingTest {
protected:
    void SetUp() override
    {
        // Cleared before the base SetUp, which reads it to decide whether to register the control
        // libraries.
        standInControls = false;
        KinePrintingTest::SetUp();
    }
    // The enzyme table shows a new data set of the type.
    void showEnzymeType(short type)
    {
        CEnzymeFit* fit = doc->GetPanes().GetEnzymeTable();
        ASSERT_NE(fit, nullptr);
        const QString name = QStringLiteral("/data/e.enz?S|I");
        long valid[4] = {};
        double vmax[4] = {}, km[4] = {}, intercept[4] = {}, slope[4] = {}, correlation[4] = {};
        ASSERT_TRUE(fit->CreateData(type, name, valid, vmax, km, intercept, slope, correlation));
        ASSERT_TRUE(fit->SetActiveTableInfo(type, 0, name));
    }
};

TEST_F(KinePrintingControlsTest, TheEnzymeTablesActiveTableNamesTheEnzymeItems)
{
    // Type 1 is the inhibitor. The type comes from the enzyme table in the information pane, yet
    // it names the items of the enzyme graph pane as well.
    showEnzymeType(1);
    activate<CKineticsGraphView>(CKineChildFrame::PaneEnzymeGraph, CKineticsGraphView::TabCustom);
    // The custom tab counts as Active, as it is neither overlay nor stacked.
    EXPECT_EQ(doc->GetPrintItemKey(), QStringLiteral("Active Inhibitor Enzyme Graph"));
    activate<CKineticsGraphView>(CKineChildFrame::PaneEnzymeGraph, CKineticsGraphView::TabStacked);
    EXPECT_EQ(doc->GetPrintItemKey(), QStringLiteral("Stacked Inhibitor Enzyme Graph"));
    activate<CMMTableView>(CKineChildFrame::PaneInformation, CMMTableView::TabEnzymeTable);
    EXPECT_EQ(doc->GetPrintItemKey(), QStringLiteral("Inhibitor Table"));
    activate<CMMTableView>(CKineChildFrame::PaneInformation, CMMTableView::TabMethod);
    // The method tab does not look at the enzyme type, so the inhibitor table that is still active
    // leaves no trace in the key.
    EXPECT_EQ(doc->GetPrintItemKey(), QStringLiteral("Method"));
}

TEST_F(KinePrintingControlsTest, TheControlsPrintRequestsAndTheContextMenuPrintTheActiveItem)
{
    activate<CMMTableView>(CKineChildFrame::PaneInformation, CMMTableView::TabEventTable);
    EXPECT_EQ(doc->GetPrintItemKey(), QStringLiteral("Event Table"));
    // Goes from the control's interface to the QObject behind it, so that its print request can be
    // raised by name as if the control had made it.
    QObject* events =
        TevOcx::CTevOleControl::FromUnknown(doc->GetPanes().GetEventTable()->GetControlUnknown());
    ASSERT_NE(events, nullptr);
    // Sender and receiver live in one thread, so the call is direct and the recorder can be read
    // on the next line.
    ASSERT_TRUE(QMetaObject::invokeMethod(events, "Print"));
    const QString report = reportOf("Event Table");
    // The flag 1 means that a control's request prints without the dialog.
    EXPECT_EQ(reports->printed, QStringList({report + QStringLiteral("|1")}));

    // The enzyme table's Print(type, name) prints the item of the active pane, not its own.
    QObject* table =
        TevOcx::CTevOleControl::FromUnknown(doc->GetPanes().GetEnzymeTable()->GetControlUnknown());
    ASSERT_NE(table, nullptr);
    // Type 2 would lead to the Hill table if the arguments were used. The event table is still the
    // active pane's tab, so its report has to come out again, and the type and the name "x" have
    // no effect.
    ASSERT_TRUE(
        QMetaObject::invokeMethod(table, "Print", Q_ARG(SHORT, 2), Q_ARG(QString, QStringLiteral("x"))));
    EXPECT_EQ(reports->printed.size(), 2);
    EXPECT_EQ(reports->printed.last(), report + QStringLiteral("|1"));

    ComPtr<ITevContextMenu> menu(doc->GetContextMenu());
    EXPECT_EQ(menu->InvokeCommand(ID_CONTEXT_PRINT, nullptr), S_OK);
    // The context menu's Print, unlike the controls' requests, goes through the dialog, hence the
    // flag 0 with the same report.
    EXPECT_EQ(reports->printed.last(), report + QStringLiteral("|0"));
    EXPECT_EQ(reports->printed.size(), 3);
}

} // namespace
