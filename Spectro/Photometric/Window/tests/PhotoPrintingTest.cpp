// The photometric window's print commands, the context menu's Print and the controls' Print events:
// the report the print presets hold for the pane's item goes to the report generator.
#include "PhotoFrameFixture.h"

#include "Container/Interfaces/IPrintPresets.h"
#include "Spectro/ModuleFramework/ControlWrapper.h"
#include "Spectro/Photometric/Document/PhotoDocCommands.h"
#include "Spectro/Photometric/Document/PhotoDocEvents.h"
#include "Spectro/Photometric/Document/PhotoPrinting.h"
#include "Spectro/Photometric/Method/ReportStrings.h"
#include "Spectro/Photometric/Window/PhotoView.h"
#include "Spectro/Photometric/Window/WindowStrings.h"

#include <QApplication>
#include <QTest>

namespace {

using namespace Photometric;

constexpr CLSID kReportMakerClass = makeGuid("{5B0E7A32-9C41-4F6D-8E21-3D7C0B9A6E54}");

// Gives each item a report name of its own, so a wrong lookup shows in the result: "Sample Table"
// becomes "Sample Table.rpt".
QString reportOf(const char* key)
{
    return QString::fromLatin1(key) + QStringLiteral(".rpt");
}

// Adds a recording report generator and fake print presets to the container. A test sets up the
// pane, triggers a print, then compares what the presets were asked for with what the generator
// received. An entry in printed is the report name, a bar and 0 for a plain print or 1 for a
// direct one; previews land in shown by name alone.
class PhotoPrintingTest : public PhotoFrameTesting::PhotoFrameFixture {
protected:
    void SetUp() override
    {
        PhotoFrameFixture::SetUp();
        container->setReportMaker(kReportMakerClass, reports);
        container->addExtension(CLSID_PrintPresets, ComPtr<IUnknown>(static_cast<IUnknown*>(presets.get())));
        // Every printable item starts with a report, so a test that needs a refusal removes just
        // the one it is about.
        for (const char* key : kPrintItemKeys)
            presets->reports[QString::fromLatin1(key)] = reportOf(key);
    }
    // The window shown and active, with the view of the pane active.
    void openWithActivePane(int pane)
    {
        // A failed assertion in this helper returns from the helper only; the calling test carries
        // on.
        ASSERT_TRUE(open());
        main->show();
        frame->ActivateFrame(TevUI::SW_SHOWNORMAL);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        // Table index 2 is the sample table and 0 the standards table. The curve and the graph
        // also start from 0, and the focus change below then moves the activation to them.
        frame->ActivateTableView(pane == CPhotoChildFrame::PaneSample ? 2 : 0);
        if (pane != CPhotoChildFrame::PaneSample && pane != CPhotoChildFrame::PaneStandard) {
            // The user clicks into the curve: its control takes the focus.
            QWidget* control = frame->view(pane)->GetControl()->GetControlWindow();
            ASSERT_TRUE(control);
            // The control itself is kept if it accepts focus. Otherwise the first visible child
            // that does becomes the target, and the policy test then keeps later children from
            // replacing it.
            QWidget* target = control;
            for (QWidget* child : control->findChildren<QWidget*>())
                if (target->focusPolicy() == Qt::NoFocus && child->isVisible() &&
                    child->focusPolicy() != Qt::NoFocus)
                    target = child;
            target->setFocus();
        }
        // The active view follows the focus through events, so this waits for it instead of
        // checking at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->activeView() == frame->view(pane); }));
    }
    void setPrintRight(bool held)
    {
        SECURITY_TOKEN* tokens = nullptr;
        LONG count = 0;
        // GetRights hands over an allocated array of all the rights. One entry is changed, the
        // whole set is written back, and the array is released here with CoTaskMemFree.
        ASSERT_EQ(module->GetRights(&tokens, &count), 1);
        tokens[RIGHT_PRINT_REPORT].bEnabled = held ? TRUE : FALSE;
        ASSERT_EQ(module->SetRights(tokens, count), 1);
        CoTaskMemFree(tokens);
    }

    ComPtr<Testing::RecordingReportMaker> reports = Testing::RecordingReportMaker::create();
    ComPtr<Testing::FakePrintPresets> presets = Testing::FakePrintPresets::create();
};

TEST_F(PhotoPrintingTest, TheCommandsPrintOrPreviewTheReportThePresetsHoldForTheActivePane)
{
    struct Case {
        const char* name;
        int pane;
        bool sepMode;
        UINT command; // 0: Ctrl+P
        const char* item;
        QStringList printed, shown;
    };
    // The last row shows that the pane alone does not settle the item: the sample pane gives
    // "Sample Table" normally, but "Standard Error Prediction Table" once SEP mode is on.
    const Case cases[] = {
        {"Ctrl+P on the sample pane",
         CPhotoChildFrame::PaneSample,
         false,
         0,
         "Sample Table",
         {QStringLiteral("Sample Table.rpt|0")},
         {}},
        {"print directly on the sample pane",
         CPhotoChildFrame::PaneSample,
         false,
         CPhotoPrinting::ID_FILE_PRINT_DIRECT,
         "Sample Table",
         {QStringLiteral("Sample Table.rpt|1")},
         {}},
        {"print on the standards pane",
         CPhotoChildFrame::PaneStandard,
         false,
         CPhotoPrinting::ID_FILE_PRINT,
         "Standard Table",
         {QStringLiteral("Standard Table.rpt|0")},
         {}},
        {"preview of the curve",
         CPhotoChildFrame::PaneCurve,
         false,
         CPhotoPrinting::ID_FILE_PRINT_PREVIEW,
         "Standard Curve",
         {},
         {QStringLiteral("Standard Curve.rpt")}},
        {"print directly the sample graph",
         CPhotoChildFrame::PaneGraph,
         false,
         CPhotoPrinting::ID_FILE_PRINT_DIRECT,
         "Sample Graph",
         {QStringLiteral("Sample Graph.rpt|1")},
         {}},
        {"preview of the SEP table in SEP mode",
         CPhotoChildFrame::PaneSample,
         true,
         CPhotoPrinting::ID_FILE_PRINT_PREVIEW,
         "Standard Error Prediction Table",
         {},
         {QStringLiteral("Standard Error Prediction Table.rpt")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openWithActivePane(c.pane);
        if (c.sepMode)
            frame->OnCommand(ID_SEP_MODE);
        // Cleared after the window is set up, so that only the command under test is counted.
        reports->printed.clear();
        reports->shown.clear();
        presets->askedKeys.clear();
        presets->askedModules.clear();
        // Ctrl+P has no identifier in the table, so its enabled state is checked through the plain
        // print command, whose result it is expected to match.
        const UINT command = c.command ? c.command : UINT(CPhotoPrinting::ID_FILE_PRINT);
        EXPECT_TRUE(update(command).enabled());
        if (c.command) {
            EXPECT_TRUE(frame->OnCommand(c.command));
        } else {
            // The key goes to the main window, not to the frame, so the shortcut has to find its
            // own way to the active document.
            QTest::keyClick(main.get(), Qt::Key_P, Qt::ControlModifier);
        }
        // Comparing the whole list also proves that the presets were asked once only, and for no
        // other item.
        EXPECT_EQ(presets->askedKeys, QStringList{QString::fromLatin1(c.item)});
        ASSERT_EQ(presets->askedModules.size(), 1u);
        EXPECT_EQ(presets->askedModules[0], CLSID_PhotometricModule);
        EXPECT_EQ(reports->printed, c.printed);
        EXPECT_EQ(reports->shown, c.shown);
        // Each case gets a new document, so SEP mode or an active pane cannot carry over into the
        // next.
        closeDocument();
    }
}

TEST_F(PhotoPrintingTest, APaneIsPrintedOnlyWithAReportGeneratorAPrintableControlAndAReportForIt)
{
    openWithActivePane(CPhotoChildFrame::PaneStandard);
    // Only this item loses its report, so the refusal in the last case can be put down to the
    // missing entry.
    presets->reports.erase(QStringLiteral("Sample Graph"));
    // A plain widget that belongs to none of the document's panes.
    QWidget stranger;
    struct Case {
        const char* name;
        QWidget* control;
        int mode;
        int result;
        QStringList printed, shown;
        const char* told; // the message's start; null: none
    };
    const Case cases[] = {
        {"preview of the method text",
         doc->GetMethodControl(),
         CPhotoPrinting::ModePreview,
         1,
         {},
         {QStringLiteral("Method.rpt")},
         nullptr},
        {"the sample table directly",
         doc->GetSampleGrid(),
         CPhotoPrinting::ModePrintDirect,
         1,
         {QStringLiteral("Sample Table.rpt|1")},
         {},
         nullptr},
        {"no pane", nullptr, CPhotoPrinting::ModePrint, 0, {}, {}, nullptr},
        {"a control that is no item", &stranger, CPhotoPrinting::ModePrint, 0, {}, {}, nullptr},
        {"an item without a report",
         doc->GetSampleGraph(),
         CPhotoPrinting::ModePrint,
         0,
         {},
         {},
         "\"Sample Graph\" cannot be printed: no report is chosen to print it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reports->printed.clear();
        reports->shown.clear();
        messages.clear();
        // The pane is passed in directly, so the active one plays no part: the standards pane is
        // active while the method text and the sample table are printed.
        EXPECT_EQ(CPhotoPrinting(*doc).PrintPane(c.control, c.mode), c.result);
        EXPECT_EQ(reports->printed, c.printed);
        EXPECT_EQ(reports->shown, c.shown);
        if (c.told) {
            // Exactly one message is expected, and only its start is compared, so further text may
            // follow.
            ASSERT_EQ(messages.messages().size(), 1);
            EXPECT_TRUE(messages.messages().front().text.startsWith(QString::fromUtf8(c.told)))
                << messages.messages().front().text.toStdString();
        } else {
            // A null pane or an unknown control is refused silently; only a known item without a
            // report is worth telling the user about.
            EXPECT_TRUE(messages.messages().isEmpty());
        }
    }
    // The commands with no pane in focus print nothing either.
    reports->printed.clear();
    // With a null pane each command still returns true, meaning it was handled, though nothing is
    // printed. The shown list needs no clearing here, as the last case left it empty.
    for (UINT id : {CPhotoPrinting::ID_FILE_PRINT, CPhotoPrinting::ID_FILE_PRINT_DIRECT,
                    CPhotoPrinting::ID_FILE_PRINT_PREVIEW})
        EXPECT_TRUE(CPhotoPrinting(*doc).OnCommand(id, nullptr));
    EXPECT_TRUE(reports->printed.isEmpty());
    EXPECT_TRUE(reports->shown.isEmpty());
}

TEST_F(PhotoPrintingTest, WithoutAReportGeneratorNothingIsPrintedAndTheUserIsToldWhy)
{
    // A null generator replaces the recording one before the document is opened, and the assertion
    // below confirms that the document sees none.
    container->setReportMaker(kReportMakerClass, nullptr);
    openWithActivePane(CPhotoChildFrame::PaneSample);
    ASSERT_FALSE(doc->ContainerLinks().GetReportMaker());
    // Three modes through PrintPane, then Ctrl+P, then the sample table's own print event make
    // five attempts, which is the number of messages expected below.
    for (int mode : {CPhotoPrinting::ModePrint, CPhotoPrinting::ModePrintDirect, CPhotoPrinting::ModePreview})
        EXPECT_EQ(CPhotoPrinting(*doc).PrintPane(doc->GetSampleGrid(), mode), 0) << mode;
    QTest::keyClick(main.get(), Qt::Key_P, Qt::ControlModifier);
    doc->Events().Fire(IDC_SAMPLE_TABLE, 3);
    // The missing generator is noticed before the presets are consulted, so no item was ever asked
    // for.
    EXPECT_TRUE(presets->askedKeys.isEmpty());
    EXPECT_TRUE(reports->printed.isEmpty());
    // Each way to print said why nothing came out.
    ASSERT_EQ(messages.messages().size(), 5);
    for (const auto& m : messages.messages())
        EXPECT_TRUE(
            m.text.endsWith(QStringLiteral("cannot be printed: the report generator is not available.")))
            << m.text.toStdString();
}

TEST_F(PhotoPrintingTest, TheControlsPrintEventsAndTheContextMenusPrintGoToTheirPanes)
{
    // The sample pane stays active throughout, so a report for another control below proves that
    // the event chose the pane, not the activation.
    openWithActivePane(CPhotoChildFrame::PaneSample);
    struct Event {
        UINT control;
        int number;
        const char* printed; // null: nothing
    };
    // The event number has its meaning per control: 3 prints a table, while 1 prints the curve or
    // the graph. The last two rows send numbers that print nothing for their control, such as 1
    // for the standards table. Prints started by an event are direct, hence the 1 after the bar.
    const Event events[] = {
        {IDC_STANDARD_TABLE, 3, "Standard Table.rpt|1"},
        {IDC_SAMPLE_TABLE, 3, "Sample Table.rpt|1"},
        {IDC_SEP_TABLE, 3, "Standard Error Prediction Table.rpt|1"},
        {IDC_CALIBRATION_CURVE, 1, "Standard Curve.rpt|1"},
        {IDC_SAMPLE_GRAPH, 1, "Sample Graph.rpt|1"},
        {IDC_CALIBRATION_CURVE, 2, nullptr},
        {IDC_STANDARD_TABLE, 1, nullptr},
    };
    for (const Event& e : events) {
        SCOPED_TRACE(testing::Message() << e.control << " " << e.number);
        reports->printed.clear();
        doc->Events().Fire(e.control, e.number);
        EXPECT_EQ(reports->printed, e.printed ? QStringList{QString::fromLatin1(e.printed)} : QStringList{});
    }
    reports->printed.clear();
    // The menu is given no pane, so it has to print the active one, the sample table. It prints in
    // the plain mode, which gives 0 after the bar where the same table's event gave 1.
    CPhotoContextMenu& menu = doc->GetDocumentCommands().ContextMenu();
    EXPECT_TRUE(menu.IsCommandEnabled(ID_CONTEXT_PRINT));
    EXPECT_EQ(menu.InvokeCommand(ID_CONTEXT_PRINT), S_OK);
    EXPECT_EQ(reports->printed, QStringList{QStringLiteral("Sample Table.rpt|0")});
}

TEST_F(PhotoPrintingTest, UnderSecurityThePrintReportRightEnablesEveryWayToPrint)
{
    // The fixture switches security off; it is switched on here before a document is opened.
    container->securityEnable = 1;
    for (bool held : {true, false}) {
        SCOPED_TRACE(held ? "held" : "withheld");
        // The right is set before each document is opened, so the window is tested as it starts
        // under that right.
        setPrintRight(held);
        openWithActivePane(CPhotoChildFrame::PaneSample);
        ASSERT_TRUE(doc->ContainerLinks().IsSecurityEnabled());
        reports->printed.clear();
        for (UINT id : {CPhotoPrinting::ID_FILE_PRINT, CPhotoPrinting::ID_FILE_PRINT_DIRECT,
                        CPhotoPrinting::ID_FILE_PRINT_PREVIEW})
            EXPECT_EQ(update(id).enabled(), held) << id;
        // The menu's answer is compared with FALSE first to turn it into a bool that can be
        // matched with held.
        EXPECT_EQ(doc->GetDocumentCommands().ContextMenu().IsCommandEnabled(ID_CONTEXT_PRINT) != FALSE, held);
        // A command that reaches the window all the same prints only with the right.
        frame->OnCommand(CPhotoPrinting::ID_FILE_PRINT);
        // The disabled state is not the only barrier: the command sent straight to the frame
        // prints one report with the right and none without it.
        EXPECT_EQ(reports->printed.size(), held ? 1 : 0);
        closeDocument();
    }
}

} // namespace
