// The spectrum window's frame: its panes and their registry values, its timer, the container's
// events, its close, its commands and its status pane.
#include "Spectro/Spectrum/Window/tests/WindowFixture.h"

#include "Container/Interfaces/CmdUI.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/VariableSplitter.h"
#include "Spectro/Spectrum/Window/LegendBar.h"
#include "Spectro/Spectrum/Window/ManipView.h"
#include "Spectro/Spectrum/Window/MethodView.h"
#include "Spectro/Spectrum/Window/SpectrumView.h"
#include "Spectro/Spectrum/Window/WindowMenus.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"
#include "Testing/ContainerFakes/PhotometerBarActivation.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace SpectrumFrameTesting {

using namespace WindowTesting;
using Spectrum::CSpectrumChildFrame;

// Opens one spectrum window in the fixture's container and drives it as a user or the container
// would: by command ids, pane calls and Qt events given to the frame. Results are read back from
// the frame, its document, the module, the main window, the registry or files on disk. open()
// fills doc and frame and has to come before update(), which goes through frame. Whatever the
// window takes up while it opens, such as registry values, the legend class or container
// extensions, is set before open(). Events that are sent take effect at once, while timers and
// posted events need the event loop to turn.
class SpectrumFrameTest : public WindowTest {
protected:
    // A missing frame is recorded as a failure but does not stop the test, so the pointer is also
    // returned and callers wrap the call in ASSERT_TRUE to leave before they dereference it.
    CSpectrumChildFrame* open()
    {
        doc = openWindow();
        frame = frameOf(doc);
        EXPECT_TRUE(frame);
        return frame;
    }
    // Asks the frame for the state of one command and hands back the filled CCmdUI. The frame has
    // to recognise the id, otherwise the test fails here with the id printed; an id that should be
    // refused is therefore passed to OnUpdateCommand directly.
    CCmdUI update(UINT id)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(frame->OnUpdateCommand(id, &ui)) << id;
        return ui;
    }
    TestDoc* doc = nullptr;
    CSpectrumChildFrame* frame = nullptr;
};

TEST_F(SpectrumFrameTest, HoldsItsThreeViewsInTheSplitterAndItsBarsInTheMainWindow)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(frame->splitter()->GetPane(0, 0), frame->manipView());
    EXPECT_EQ(frame->splitter()->GetPane(0, 1), frame->graphView());
    EXPECT_EQ(frame->splitter()->GetPane(1, 0), frame->methodView());
    // Three views fill a grid of four cells, so the last cell must answer null.
    EXPECT_EQ(frame->splitter()->GetPane(1, 1), nullptr);
    // The tool bars are children of the main window and not of the frame, although the frame hands
    // them out.
    EXPECT_EQ(frame->moduleToolBar()->parentWidget(), main.get());
    EXPECT_EQ(frame->instrumentToolBar()->parentWidget(), main.get());
    EXPECT_EQ(frame->moduleToolBar()->windowTitle(), QStringLiteral("光谱工具栏"));
    EXPECT_EQ(frame->instrumentToolBar()->windowTitle(), QStringLiteral("光度计按键"));
    EXPECT_EQ(frame->legendBar()->windowTitle(), QStringLiteral("图例"));
    // The fake legend is installed: the bar holds it.
    ASSERT_NE(frame->GetLegend(), nullptr);
    EXPECT_NE(frame->GetLegend()->GetControlUnknown(), nullptr);
    // The module knows the frame.
    EXPECT_EQ(module->frame(), frame);
}

TEST_F(SpectrumFrameTest, WithoutALegendControlTheBarStaysEmptyAndTheFrameOpens)
{
    // Comes before open() because the bar gets its control while the window opens.
    legendClass.reset();
    ASSERT_TRUE(open());
    ASSERT_NE(frame->legendBar(), nullptr);
    ASSERT_NE(frame->GetLegend(), nullptr);
    EXPECT_EQ(frame->GetLegend()->GetControlUnknown(), nullptr);
    // findChildren searches the whole subtree, so zero also rules out a nested widget left behind
    // by a failed creation.
    EXPECT_EQ(frame->GetLegend()->findChildren<QWidget*>().size(), 0);
    // The rest of the window is there.
    EXPECT_TRUE(frame->IsPaneShown(CSpectrumChildFrame::PaneGraph));
    EXPECT_NE(doc->GetDocumentPanes().GetSingleGraph(), nullptr);
}

TEST_F(SpectrumFrameTest, PaneVisibilityComesFromTheRegistryAndGoesBackOnClose)
{
    // Only the graph's value is written here, so the processing and method panes must come up
    // shown without one.
    setRegistryValue(QStringLiteral("Pane Layout"), QStringLiteral("ShowGraph"), 0);
    ASSERT_TRUE(open());
    EXPECT_FALSE(frame->IsPaneShown(CSpectrumChildFrame::PaneGraph));
    EXPECT_TRUE(frame->IsPaneShown(CSpectrumChildFrame::PaneProcessing));
    EXPECT_TRUE(frame->IsPaneShown(CSpectrumChildFrame::PaneMethod));
    EXPECT_FALSE(frame->IsPaneShown(3));
    frame->ShowPane(CSpectrumChildFrame::PaneGraph, TRUE);
    frame->ShowPane(CSpectrumChildFrame::PaneMethod, FALSE);
    closeDocument(doc);
    // Graph went from 0 to 1 and method from shown to hidden after opening, so 1, 1, 0 shows that
    // closing writes the panes' last state and not the one read at the start.
    EXPECT_EQ(registryValue(QStringLiteral("Pane Layout"), QStringLiteral("ShowGraph")), 1u);
    EXPECT_EQ(registryValue(QStringLiteral("Pane Layout"), QStringLiteral("ShowManipulation")), 1u);
    EXPECT_EQ(registryValue(QStringLiteral("Pane Layout"), QStringLiteral("ShowMethod")), 0u);
}

TEST_F(SpectrumFrameTest, AViewToggleThatWouldLeaveNoPaneIsDisabled)
{
    ASSERT_TRUE(open());
    // Each command flips its pane, and both panes start shown, so one call each hides them and
    // leaves the method pane alone.
    frame->OnCommand(Spectrum::ID_VIEW_GRAPH);
    frame->OnCommand(Spectrum::ID_VIEW_PROCESSING);
    ASSERT_FALSE(frame->IsPaneShown(CSpectrumChildFrame::PaneGraph));
    ASSERT_FALSE(frame->IsPaneShown(CSpectrumChildFrame::PaneProcessing));
    const CCmdUI method = update(Spectrum::ID_VIEW_METHOD);
    EXPECT_FALSE(method.enabled());
    // The last pane's entry is greyed but keeps its check mark, since the pane is still on view;
    // the hidden graph below is the reverse, enabled and unchecked.
    EXPECT_EQ(method.check(), 1);
    EXPECT_TRUE(update(Spectrum::ID_VIEW_GRAPH).enabled());
    EXPECT_EQ(update(Spectrum::ID_VIEW_GRAPH).check(), 0);
    // The command itself keeps the last pane.
    frame->OnCommand(Spectrum::ID_VIEW_METHOD);
    EXPECT_TRUE(frame->IsPaneShown(CSpectrumChildFrame::PaneMethod));
}

TEST_F(SpectrumFrameTest, ASecondPollTimerIsRefusedAndTheFirstRunsOut)
{
    ASSERT_TRUE(open());
    int fired = 0;
    QObject::connect(frame, &CSpectrumChildFrame::pollTimerFired, [&fired] { ++fired; });
    // Stopping reports whether a timer was running, so it is false before the first start.
    EXPECT_FALSE(frame->StopPollTimer());
    EXPECT_TRUE(frame->StartPollTimer(20));
    EXPECT_FALSE(frame->StartPollTimer(5000));
    // The refused start must not touch the running timer: the interval is still 20 and not 5000.
    EXPECT_EQ(frame->pollInterval(), 20);
    EXPECT_TRUE(frame->IsPollTimerRunning());
    // The timer fires only while events are processed, so the loop turns them until the signal
    // arrives. After 10000 ms it gives up, and the count below fails.
    QDeadlineTimer deadline(10000);
    while (fired == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(fired, 1);
    // The timer runs once per start: after firing it counts as stopped, which is why the next
    // start is accepted.
    EXPECT_FALSE(frame->IsPollTimerRunning());
    EXPECT_TRUE(frame->StartPollTimer(1000));
    // Leaves no timer pending when the test ends, as the connected lambda writes to the local
    // counter.
    EXPECT_TRUE(frame->StopPollTimer());
    EXPECT_FALSE(frame->IsPollTimerRunning());
}

TEST_F(SpectrumFrameTest, InstrumentEventsRestartTheStatusBarAndSettingsEventsChangeNothing)
{
    ASSERT_TRUE(open());
    ComPtr<Testing::RecordingPhotometerStatus> status(new Testing::RecordingPhotometerStatus);
    // The recorder takes the place of the document's status interface, so the calls that the
    // frame's events cause can be counted.
    doc->m_pPhotometerStatus = ComPtr<IPhotometerStatus>(status.get());
    struct Case {
        int code;
        // How many updating calls the event must cause.
        int updating;
    };
    const Case cases[] = {{TEV_EVENT_INSTRUMENT_CHANGED, 1},
                          {TEV_EVENT_INSTRUMENT_UPDATED, 1},
                          {TEV_EVENT_SETTING_CHANGED, 0},
                          {TEV_EVENT_DEVICE_MODE_CHANGED, 0},
                          {42, 0}};
    for (const Case& c : cases) {
        // The counter adds up across calls; without the reset the second row would read 2 instead
        // of 1.
        status->updating = 0;
        TEVContainerEvent event(c.code, nullptr);
        // sendEvent delivers before it returns, so the event may live on the stack and the count
        // can be read straight away.
        QCoreApplication::sendEvent(frame, &event);
        EXPECT_EQ(status->updating, c.updating) << c.code;
    }
    // The document lets go of the recorder before the window is torn down, so closing makes no
    // calls on it.
    doc->m_pPhotometerStatus.reset();
}

// The container's photometer status bar comes back with the window each time it is activated
// again, although the document lets the bar go while the window steps back.
TEST_F(SpectrumFrameTest, ThePhotometerStatusBarComesBackWithTheWindow)
{
    ComPtr<Testing::RecordingPhotometerStatus> status(new Testing::RecordingPhotometerStatus);
    // Registered before open() so that the window finds the extension when it starts. The cast
    // settles through which interface IUnknown is reached.
    container->addExtension(Spectrum::CLSID_PhotometerStatusExtension,
                            ComPtr<IUnknown>(static_cast<IPhotometerStatus*>(status.get())));
    ASSERT_TRUE(open());
    ASSERT_TRUE(frame->mdiArea());
    frame->mdiArea()->window()->show();
    // The helper returns a list of strings, and an empty list is the pass; comparing the lists
    // prints the entries on failure. The lambda asks the document afresh each time, so it sees the
    // bar being let go and taken up again.
    EXPECT_EQ(Testing::barFollowsActivation(frame->mdiArea(), frame, *status,
                                            [this] { return doc->GetPhotometerStatusBar() != nullptr; }),
              QStringList());
}

TEST_F(SpectrumFrameTest, SaveAllIsInTheFileMenuAndRunsOnTheAutoSaveTick)
{
    ASSERT_TRUE(open());
    std::unique_ptr<QMenuBar> bar(Spectrum::CreateSpectrumMenu());
    const QList<QAction*> file = bar->actions().first()->menu()->actions();
    QStringList commands;
    for (const QAction* a : file)
        commands << a->property("commandId").toString();
    // Entries three to five are compared, so the test fixes the order as well as the presence of
    // 21068. An action without a commandId gives an empty string but still takes up a place in the
    // list.
    EXPECT_EQ(commands.mid(2, 3), (QStringList{"57603", "57604", "21068"}));
    EXPECT_FALSE(update(Spectrum::ID_FILE_SAVE_ALL).enabled()); // nothing in memory

    // Lies in the test's home directory because saving has to produce a real file there.
    const QString first = QDir(env().homeDir()).filePath(QStringLiteral("menu.spc"));
    addFile(doc, first);
    EXPECT_TRUE(update(Spectrum::ID_FILE_SAVE_ALL).enabled());
    ASSERT_TRUE(frame->OnCommand(Spectrum::ID_FILE_SAVE_ALL));
    EXPECT_TRUE(QFileInfo(first).isFile());

    const QString second = QDir(env().homeDir()).filePath(QStringLiteral("tick.spc"));
    // A second file is added after the first save, so that its appearance on disk can only come
    // from the tick.
    addFile(doc, second);
    TEVContainerEvent tick(TEV_EVENT_AUTOSAVE, nullptr);
    QCoreApplication::sendEvent(frame, &tick);
    EXPECT_TRUE(QFileInfo(second).isFile());
    EXPECT_FALSE(doc->m_memoryManager.IsFileModified(second));
}

TEST_F(SpectrumFrameTest, ExitEndsTheFileMenuAndGoesOnToTheMainWindow)
{
    ASSERT_TRUE(open());
    std::unique_ptr<QMenuBar> bar(Spectrum::CreateSpectrumMenu());
    const QList<QAction*> file = bar->actions().first()->menu()->actions();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(file.last()->property("commandId").toUInt(), UINT(Spectrum::ID_APP_EXIT));
    EXPECT_TRUE(file.at(file.size() - 2)->isSeparator());

    EXPECT_TRUE(update(Spectrum::ID_APP_EXIT).enabled());
    EXPECT_TRUE(frame->OnCommand(Spectrum::ID_APP_EXIT));
    // Exit closes this frame: it runs only once the frame's command has returned.
    EXPECT_TRUE(main->commands.empty());
    // Delivers just what was posted to the main window, without running the rest of the event
    // loop.
    QCoreApplication::sendPostedEvents(main.get());
    EXPECT_EQ(main->commands, (std::vector<UINT>{Spectrum::ID_APP_EXIT}));

    // A command nobody runs is still refused.
    main->commands.clear();
    EXPECT_FALSE(frame->OnCommand(59999));
    // Flushes the queue again, so the empty list shows that the refused command was not posted
    // either.
    QCoreApplication::sendPostedEvents(main.get());
    EXPECT_TRUE(main->commands.empty());
    CCmdUI ui(59999);
    EXPECT_FALSE(frame->OnUpdateCommand(59999, &ui));
}

TEST_F(SpectrumFrameTest, TheScanEndMessageReachesTheFrameUnchanged)
{
    ASSERT_TRUE(open());
    std::vector<std::pair<quintptr, qintptr>> seen;
    QObject::connect(frame, &CSpectrumChildFrame::instrumentNotified,
                     [&seen](quintptr w, qintptr l) { seen.emplace_back(w, l); });
    // Allocated with new because postEvent takes ownership and deletes the event after delivery.
    QCoreApplication::postEvent(frame, new Spectrum::CInstrumentNotifyEvent(1, (7 << 16) | 2));
    QDeadlineTimer deadline(10000);
    while (seen.empty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].first, 1u);
    // The two halves stay packed in one number, 7 * 65536 + 2 = 458754; the frame passes it on
    // without splitting it.
    EXPECT_EQ(seen[0].second, (7 << 16) | 2);
}

TEST_F(SpectrumFrameTest, ClosingTheLastFrameWhileMaximisedRestoresItBeforeHiding)
{
    ASSERT_TRUE(open());
    main->show();
    frame->showMaximized();
    ASSERT_TRUE(frame->isMaximized());
    frame->close();
    // Closing restores the frame first, so isMaximized() is already false; wasZoomed() is what
    // still remembers the maximised state.
    EXPECT_TRUE(frame->wasZoomed());
    EXPECT_FALSE(frame->isMaximized());
    EXPECT_TRUE(frame->isHidden());
    // The frame lives on with its document.
    EXPECT_EQ(frame->GetActiveDocument(), doc);
    frame->ActivateFrame(TevUI::SW_SHOW);
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(SpectrumFrameTest, OperationsNeedDataAndTheirRightsAndTheSplicerIsOffUnderGlp)
{
    ASSERT_TRUE(open());
    const UINT operations[] = {Spectrum::ID_OP_DATA_LIST,   Spectrum::ID_OP_MANIPULATOR,
                               Spectrum::ID_OP_PEAK_FINDER, Spectrum::ID_OP_POINT_FINDER,
                               Spectrum::ID_OP_PEAK_AREA,   Spectrum::ID_OP_SPLICER};
    // GLP and security are both off at first, so data is the only condition the first two loops
    // can show.
    doc->m_bGLPCompliant = FALSE;
    doc->m_bSecurityEnabled = FALSE;
    for (UINT id : operations)
        EXPECT_FALSE(update(id).enabled()) << "without data " << id;
    addFile(doc, QStringLiteral("/data/a.spc"));
    for (UINT id : operations)
        EXPECT_TRUE(update(id).enabled()) << id;
    doc->m_bGLPCompliant = TRUE;
    // Five of the six operations stay enabled; the comparison expects false for the splicer alone.
    for (UINT id : operations)
        EXPECT_EQ(update(id).enabled(), id != Spectrum::ID_OP_SPLICER) << "GLP, all rights " << id;
    // With security on, a disabled token disables its pane.
    doc->m_bGLPCompliant = FALSE;
    doc->m_bSecurityEnabled = TRUE;
    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    ASSERT_EQ(module->GetRights(&tokens, &count), 1);
    tokens[Spectrum::RIGHT_PEAK_FINDER].bEnabled = FALSE;
    ASSERT_EQ(module->SetRights(tokens, count), 1);
    // GetRights gives the caller an array from the COM task allocator, so it is freed here, once
    // SetRights has been given the changed tokens.
    CoTaskMemFree(tokens);
    EXPECT_FALSE(update(Spectrum::ID_OP_PEAK_FINDER).enabled());
    EXPECT_TRUE(update(Spectrum::ID_OP_DATA_LIST).enabled());
}

TEST_F(SpectrumFrameTest, AnOperationShowsItsPaneUnderItsCaption)
{
    ASSERT_TRUE(open());
    addFile(doc, QStringLiteral("/data/a.spc"));
    // The pane is hidden and the overlay tab chosen beforehand, so the shown pane and the active
    // tab checked below must both come from the command.
    frame->ShowPane(CSpectrumChildFrame::PaneProcessing, FALSE);
    frame->graphView()->SelectTab(Spectrum::CSpectrumView::TabOverlay);
    frame->OnCommand(Spectrum::ID_OP_PEAK_AREA);
    EXPECT_TRUE(frame->IsPaneShown(CSpectrumChildFrame::PaneProcessing));
    QWidget* pane = nullptr;
    QString title;
    frame->manipView()->GetActivePane(&pane, title);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(QString::fromLatin1(pane->metaObject()->className()), QStringLiteral("Spectrum::CAreameter"));
    EXPECT_EQ(title, QStringLiteral("峰面积"));
    // The peak area works on the active spectrum.
    EXPECT_EQ(frame->graphView()->GetCurrentTab(), Spectrum::CSpectrumView::TabActive);
}

TEST_F(SpectrumFrameTest, TheStatusPaneNamesNoActiveSpectrumWhenNoneIsSelected)
{
    ASSERT_TRUE(open());
    CCmdUI ui = update(Spectrum::IDS_STATUS_ACTIVE);
    EXPECT_TRUE(ui.enabled());
    EXPECT_EQ(ui.text(), QStringLiteral("激活光谱: 无"));
    // Written straight into the document with no refresh afterwards: the text is built from this
    // member when it is asked for.
    doc->m_strSelectedDataSet = QStringLiteral("file.spc?Storage 1|Data 7");
    EXPECT_NE(frame->activeDataSetText(), QStringLiteral("激活光谱: 无"));
    EXPECT_TRUE(frame->activeDataSetText().contains(QStringLiteral("Data 7")));
}

TEST_F(SpectrumFrameTest, StatusPanesStandInTheMainStatusBarWhileTheFrameIsActive)
{
    ASSERT_TRUE(open());
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOW);
    // One deadline covers both waits in this test, the panes appearing and later disappearing, so
    // together they get 10000 ms.
    QDeadlineTimer deadline(10000);
    while (frame->statusPanes().size() < 3 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const QList<QLabel*> panes = frame->statusPanes();
    // Stops the test on a wrong count, because the labels are indexed next.
    ASSERT_EQ(panes.size(), 3);
    EXPECT_EQ(panes[0]->text(), QStringLiteral("激活光谱: 无"));
    EXPECT_TRUE(panes[0]->isVisible());
    frame->close(); // hidden: another frame (none here) or nothing is active
    while (panes[0]->isVisible() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Reads the label taken before the close: the pane has to be hidden, and the pointer must
    // still be valid at this point.
    EXPECT_FALSE(panes[0]->isVisible());
}

TEST_F(SpectrumFrameTest, TheLegendKeepsFivePixelsOfMargin)
{
    ASSERT_TRUE(open());
    main->show();
    module->Activate(TRUE);
    Spectrum::CLegendBar* bar = frame->legendBar();
    // Qt holds back resize events for hidden widgets, so the sizes below only reach the legend
    // while the bar is visible.
    ASSERT_TRUE(bar->isVisible());
    for (const QSize size : {QSize(200, 300), QSize(120, 90), QSize(400, 500)}) {
        bar->client()->resize(size);
        // Five pixels on each side take ten off both dimensions: a client of 200 x 300 gives a
        // legend of 190 x 290 at (5, 5).
        EXPECT_EQ(frame->GetLegend()->geometry(), QRect(QPoint(5, 5), size - QSize(10, 10))) << size.width();
    }
}

TEST_F(SpectrumFrameTest, TheActiveViewNamesWhatPrints)
{
    ComPtr<Testing::RecordingReportMaker> reports = Testing::RecordingReportMaker::create();
    // Installed before open(), like the other things the container offers the window.
    container->setReportMaker(makeGuid("{6E1D2C40-1B7A-4E0F-9C55-2B1E0D4A7F31}"), reports);
    ASSERT_TRUE(open());
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOW);
    addFile(doc, QStringLiteral("/data/a.spc"));
    struct Case {
        UINT command; // what the user does first (0: nothing)
        int view;     // 0 graph, 1 processing, 2 method
        const char* name;
    };
    // The rows run in order on one window, so each starts from the tab and pane the previous one
    // left. An empty name means that the view has nothing to print, as with the manipulator and
    // the splicer.
    const Case cases[] = {
        {Spectrum::ID_GRAPH_ACTIVE, 0, "Active Spectrum Graph"},
        {Spectrum::ID_GRAPH_OVERLAY, 0, "Overlay Spectrum Graph"},
        {Spectrum::ID_GRAPH_STACKED, 0, "Stacked Spectrum Graph"},
        {0, 2, "Method"},
        {Spectrum::ID_OP_PEAK_FINDER, 1, "Peak Finder"},
        {Spectrum::ID_OP_PEAK_AREA, 1, "Peak Area"},
        {Spectrum::ID_OP_POINT_FINDER, 1, "Point Finder"},
        {Spectrum::ID_OP_DATA_LIST, 1, "Data List"},
        {Spectrum::ID_OP_MANIPULATOR, 1, ""},
        {Spectrum::ID_OP_SPLICER, 1, ""},
    };
    for (const Case& c : cases) {
        if (c.command)
            frame->OnCommand(c.command);
        // The order has to match the numbers in Case::view, which index this array.
        Spectrum::CSpcBaseView* views[] = {frame->graphView(), frame->manipView(), frame->methodView()};
        frame->SetActiveView(views[c.view]);
        EXPECT_EQ(doc->GetViews().GetActiveViewName(), QString::fromLatin1(c.name)) << c.name;
    }
    // An empty document shows the empty view: nothing prints from it.
    doc->m_memoryManager.RemoveFile(QStringLiteral("/data/a.spc"));
    // Removing the file changes only the data; the views are told here, before the name is asked
    // for again.
    doc->GetDocumentPanes().UpdateAllViews();
    frame->SetActiveView(frame->manipView());
    // A null QString equals an empty one, so either form of "no name" passes.
    EXPECT_EQ(doc->GetViews().GetActiveViewName(), QString());
}

} // namespace SpectrumFrameTesting
