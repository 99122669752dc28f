// The kinetics child frame and its panes: pane toggles, the layout kept between runs, closing,
// the workers' and container's messages, the operation commands' rights, the status pane, the
// views' edit, Properties and activation behaviour, and the time unit's texts in the panes.
#include "Spectro/Kinetics/Window/tests/KineticsWindowFixture.h"

#include "Container/Interfaces/ITEVModule.h"
#include "Platform/Com/Activation.h"
#include "Spectro/Kinetics/Window/InstrumentToolBar.h"
#include "Spectro/Kinetics/Window/KineBaseView.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"
#include "Spectro/ModuleFramework/LegendBar.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/VariableSplitter.h"
#include "Testing/ContainerFakes/PhotometerBarActivation.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"
#include "Testing/Wait.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

namespace KineticsWindowTesting {
namespace {

// The order follows the pane indexes, so kToggles[i] is the command that toggles pane i.
const UINT kToggles[] = {ID_VIEW_OPERATION, ID_VIEW_MAIN_GRAPH, ID_VIEW_INFORMATION, ID_VIEW_ENZYME_GRAPH};

class KineFrameTest : public KineticsWindowTest {
protected:
    // Can be called again after closeDocument and then points doc and frame at the new window.
    // GoogleTest's ASSERT macros cannot be used in a function that returns a value, so a failure
    // is reported as null and callers assert on the result.
    CKineChildFrame* open()
    {
        doc = openWindow();
        frame = frameOf(doc);
        EXPECT_TRUE(frame);
        if (frame)
            frame->InitialUpdateFrame();
        return frame;
    }
    CKineticsDoc* doc = nullptr;
    CKineChildFrame* frame = nullptr;
};

TEST_F(KineFrameTest, TheLastVisiblePaneIsCheckedAndCannotBeHidden)
{
    ASSERT_TRUE(open());
    for (int pane = 0; pane < 4; ++pane)
        EXPECT_TRUE(frame->IsPaneVisible(pane));
    // Hides panes 0, 1 and 3, so pane 2, the information pane, is the only one left.
    for (UINT id : {ID_VIEW_OPERATION, ID_VIEW_MAIN_GRAPH, ID_VIEW_ENZYME_GRAPH})
        EXPECT_TRUE(frame->OnCommand(id));
    for (int pane = 0; pane < 4; ++pane) {
        SCOPED_TRACE(pane);
        const CCmdUI ui = update(frame, kToggles[pane]);
        const bool last = pane == CKineChildFrame::PaneInformation;
        EXPECT_EQ(ui.check(), last ? 1 : 0);
        EXPECT_EQ(ui.enabled(), !last);
        EXPECT_EQ(bool(frame->IsPaneVisible(pane)), last);
    }
    // Sent although the item is disabled: the command itself must refuse to hide the last pane.
    frame->OnCommand(ID_VIEW_INFORMATION);
    EXPECT_TRUE(frame->IsPaneVisible(CKineChildFrame::PaneInformation));
    EXPECT_EQ(frame->CountOtherVisiblePanes(CKineChildFrame::PaneInformation), 0);
    // Index 7 lies outside the panes 0 to 3. It must be ignored when shown or hidden, and be
    // reported as not visible.
    frame->ShowPane(7, FALSE);
    EXPECT_FALSE(frame->IsPaneVisible(7));
}

// Visibility and proportions come back in the next window; nothing stored gives four panes at half.
TEST_F(KineFrameTest, TheLayoutComesBackInTheNextWindow)
{
    ASSERT_TRUE(open());
    // In column mode the shares are the left width and the two heights (3 to 5).
    for (int i = 3; i < 6; ++i)
        EXPECT_DOUBLE_EQ(frame->splitter()->share(i), 0.5);
    frame->OnCommand(ID_VIEW_ENZYME_GRAPH);
    Platform::Registry::Key layout;
    // Closing the document is what writes the layout, so the key is opened only afterwards.
    closeDocument(doc);
    ASSERT_EQ(moduleKey.open(QStringLiteral("Pane Layout"), layout, Platform::Registry::Access::ReadWrite),
              ERROR_SUCCESS);
    // The default of 9 is neither 0 nor 1, so a missing value cannot pass for a stored flag.
    // ShowKineticsGraph carries the enzyme graph pane's state.
    EXPECT_EQ(layout.dwordValue(QStringLiteral("ShowKineticsGraph"), 9), 0u);
    EXPECT_EQ(layout.dwordValue(QStringLiteral("ShowManipulation"), 9), 1u);
    // Shares are stored in thousandths: 300 comes back as 0.3 in share 3, the left width. Share 4
    // was not touched and stays at 0.5.
    ASSERT_EQ(layout.setDWord(QStringLiteral("Left_Width"), 300), ERROR_SUCCESS);

    ASSERT_TRUE(open());
    EXPECT_FALSE(frame->IsPaneVisible(CKineChildFrame::PaneEnzymeGraph));
    EXPECT_TRUE(frame->IsPaneVisible(CKineChildFrame::PaneMainGraph));
    EXPECT_DOUBLE_EQ(frame->splitter()->share(3), 0.3);
    EXPECT_DOUBLE_EQ(frame->splitter()->share(4), 0.5);
}

TEST_F(KineFrameTest, ClosingOnlyHidesAndTheDocumentStays)
{
    ASSERT_TRUE(open());
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWNORMAL);
    // The second round shows that a window brought back after closing can be closed and brought
    // back again.
    for (int close = 0; close < 2; ++close) {
        SCOPED_TRACE(close);
        frame->close();
        EXPECT_TRUE(frame->isHidden());
        EXPECT_EQ(frame->GetActiveDocument(), doc);
        frame->ActivateFrame(TevUI::SW_SHOWNORMAL);
        EXPECT_FALSE(frame->isHidden());
    }
}

TEST_F(KineFrameTest, WorkerAndContainerMessagesReachTheirTargets)
{
    ASSERT_TRUE(open());
    // Starts from values other than zero, so the zeros read after the NotConnected event prove a
    // reset.
    frame->SetInstrumentState(2, 1, 2);
    QCoreApplication::sendEvent(frame, new CKineWorkerEvent(CKineWorkerEvent::NotConnected, 0, 0));
    int state = -1, subState = -1, accessory = -1;
    frame->GetInstrumentState(state, subState, accessory);
    EXPECT_EQ(state, 0);
    EXPECT_EQ(subState, 0);
    EXPECT_EQ(accessory, 0);

    ComPtr<Testing::RecordingPhotometerStatus> status{new Testing::RecordingPhotometerStatus};
    doc->SetPhotometerStatus(status.get());
    // The restarts are running totals, not counts per event: 0, 1, 1, 2 means that only the
    // changed and the updated instrument restart the status. A restart is one stop and one start,
    // so both counters are held against the same number.
    const struct {
        int code;
        int restarts;
    } cases[] = {{TEV_EVENT_AUTOSAVE, 0},
                 {TEV_EVENT_INSTRUMENT_CHANGED, 1},
                 {TEV_EVENT_SETTING_CHANGED, 1},
                 {TEV_EVENT_INSTRUMENT_UPDATED, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        TEVContainerEvent event(c.code, nullptr);
        QCoreApplication::sendEvent(frame, &event);
        EXPECT_EQ(status->stops, c.restarts);
        EXPECT_EQ(status->starts, c.restarts);
    }
    // Detached before the test's own reference to the status object goes at the end of the body.
    doc->SetPhotometerStatus(nullptr);
}

// The container's photometer status bar stands with the window: it goes when another window
// (the report window of a print preview) becomes the active one and comes back with this one,
// although the document lets the bar go with the instrument while it steps back.
TEST_F(KineFrameTest, ThePhotometerStatusBarComesBackWithTheWindow)
{
    ComPtr<Testing::RecordingPhotometerStatus> status{new Testing::RecordingPhotometerStatus};
    // The extension has to be in the container before the window opens, so that the document can
    // find it.
    container->addExtension(Spectrum::CLSID_PhotometerStatusExtension,
                            ComPtr<IUnknown>(static_cast<IPhotometerStatus*>(status.get())));
    ASSERT_TRUE(open());
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWNORMAL);
    ASSERT_TRUE(frame->mdiArea());
    // The helper returns the list of what went wrong, so an empty list is the pass. The lambda
    // reads doc when it is called and tells whether the document holds a status at that moment.
    EXPECT_EQ(Testing::barFollowsActivation(frame->mdiArea(), frame, *status,
                                            [this] { return doc->GetPhotometerStatus() != nullptr; }),
              QStringList());
}

// A legend the user hides stays hidden when the window is hidden and shown again, maximised or
// restored, and in the next window; shown again, it comes back with the window.
TEST_F(KineFrameTest, AHiddenLegendStaysHiddenThroughActivationAndTheNextWindow)
{
    // With restart the document is closed and a new window opened, which tests the stored state;
    // without it the window is only hidden, which tests the state in memory. Both ways then go
    // through maximised and restored. An ASSERT in here leaves only the lambda, so the calls are
    // wrapped in ASSERT_NO_FATAL_FAILURE.
    const auto reopen = [&](bool restart) {
        if (restart) {
            closeDocument(doc);
            ASSERT_TRUE(open());
        } else {
            frame->close();
        }
        main->show();
        frame->ActivateFrame(TevUI::SW_SHOWMAXIMIZED);
        frame->showNormal();
    };
    ASSERT_TRUE(open());
    ASSERT_NO_FATAL_FAILURE(reopen(false));
    ASSERT_TRUE(frame->legendBar());
    EXPECT_TRUE(frame->legendBar()->isVisible());
    frame->OnCommand(ID_TMC_GRAPH_LEGEND);
    EXPECT_FALSE(frame->legendBar()->isVisible());
    // The passes build on each other: the legend hidden once above must stay hidden through a mere
    // hide and show, and then through a new window.
    for (const bool restart : {false, true}) {
        SCOPED_TRACE(restart);
        ASSERT_NO_FATAL_FAILURE(reopen(restart));
        EXPECT_FALSE(frame->legendBar()->isVisible());
        EXPECT_EQ(update(frame, ID_TMC_GRAPH_LEGEND).check(), 0);
    }
    // Toggles the legend back on, so the next window must take over the visible state as well.
    frame->OnCommand(ID_TMC_GRAPH_LEGEND);
    ASSERT_NO_FATAL_FAILURE(reopen(true));
    EXPECT_TRUE(frame->legendBar()->isVisible());
    // The bar's own close button is the user's choice as well.
    frame->legendBar()->close();
    ASSERT_NO_FATAL_FAILURE(reopen(true));
    EXPECT_FALSE(frame->legendBar()->isVisible());
}

TEST_F(KineFrameTest, FileNewIsOffAndTheSplicerNeedsItsRightAndNoGlpMode)
{
    ASSERT_TRUE(open());
    EXPECT_FALSE(update(frame, ID_FILE_NEW).enabled());
    // Without a file nothing operates on data.
    EXPECT_FALSE(update(frame, ID_OP_SPLICER).enabled());
    // A file is enough to enable the command; no data set is needed.
    ASSERT_TRUE(doc->GetTimeCourseManager()->CreateFile(QStringLiteral("/tmp/a.kin"), 1, 0, TRUE));
    EXPECT_TRUE(update(frame, ID_OP_SPLICER).enabled());

    container->securityEnable = 1;
    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    ASSERT_EQ(module->GetRights(&tokens, &count), 1);
    // Entry 11 is the splicer's right. The data list stays enabled, so clearing it touches no
    // other command checked here.
    tokens[11].bEnabled = FALSE;
    ASSERT_EQ(module->SetRights(tokens, count), 1);
    CoTaskMemFree(tokens);
    EXPECT_FALSE(update(frame, ID_OP_SPLICER).enabled());
    EXPECT_TRUE(update(frame, ID_OP_DATA_LIST).enabled());
    // The right stays cleared, but it no longer counts once the container's security is off.
    container->securityEnable = 0;
    EXPECT_TRUE(update(frame, ID_OP_SPLICER).enabled());

    // Set before the next document is opened, which must then report GLP mode. Security is off by
    // now, so the splicer can be disabled only by that mode and not by the right cleared above.
    container->glpCompliant = 1;
    CKineticsDoc* glpDoc = nullptr;
    closeDocument(doc);
    ASSERT_TRUE(open());
    glpDoc = doc;
    ASSERT_TRUE(glpDoc->IsGLPMode());
    // The new document starts without a file, which would disable the splicer by itself and hide
    // the effect of GLP mode.
    ASSERT_TRUE(doc->GetTimeCourseManager()->CreateFile(QStringLiteral("/tmp/a.kin"), 1, 0, TRUE));
    EXPECT_FALSE(update(frame, ID_OP_SPLICER).enabled());
    EXPECT_TRUE(update(frame, ID_OP_PEAK_AREA).enabled());
}

// The File menu offers the container's Lock and Log Out before Exit; Log Out is the container's.
TEST_F(KineFrameTest, TheFileMenuOffersLockAndLogOutAndLogOutIsTheContainers)
{
    auto handler = Testing::FakeMenuHandler::create();
    // Reset first, because a plain assignment would construct the new services while the old ones
    // still exist and destroy those afterwards. The replacement has to stand before the window
    // opens.
    services.reset();
    services = std::make_unique<Testing::ScopedContainerServices>(TEVContainerServices{
        container, ComPtr<ITEVContainerMenuHandler>(handler.get()), ComPtr<ITEVUndoManager>(undo.get()), {}});
    ASSERT_TRUE(open());
    QMenuBar* bar = frame->sharedMenu();
    ASSERT_TRUE(bar);
    QStringList file;
    // Separators are left out, so lock + 1 and lock + 2 are the next real entries even if a
    // separator stands between them.
    for (QAction* a : bar->actions().front()->menu()->actions())
        if (!a->isSeparator())
            file << a->text();
    const qsizetype lock = file.indexOf(QStringLiteral("Loc&k"));
    // Without this check an index of -1 would make the lines below compare the menu's first two
    // entries.
    ASSERT_GE(lock, 0) << file.join(u'|').toStdString();
    EXPECT_EQ(file.value(lock + 1), QStringLiteral("Log O&ut"));
    EXPECT_TRUE(file.value(lock + 2).startsWith(QStringLiteral("E&xit")));

    // The frame's own ID_APP_LOG_OUT takes its state from the container's ID_TEV_LOG_OUT and is
    // passed on under that id, exactly once.
    handler->enabled[ID_TEV_LOG_OUT] = true;
    EXPECT_TRUE(update(frame, ID_APP_LOG_OUT).enabled());
    EXPECT_TRUE(frame->OnCommand(ID_APP_LOG_OUT));
    EXPECT_EQ(handler->commands, std::vector<UINT>{ID_TEV_LOG_OUT});
}

TEST(KineStatusPaneTest, TheActiveDataSetPaneNeverGetsANegativeWidth)
{
    // The limit is bar - cell - first - 30, never below 0. In the second case 1000 - 100 - 50 - 30
    // = 820 cuts the text's 900; in the third 150 - 180 = -30 becomes 0. In the last the bar's 40
    // is less than the first pane's 50, so the text keeps its 120.
    const struct {
        int text, bar, cell, first, expected;
    } cases[] = {
        {200, 1000, 100, 50, 200}, // room enough
        {900, 1000, 100, 50, 820}, // limited by the bar
        {900, 150, 100, 50, 0},    // a long name on a narrow bar
        {120, 40, 100, 50, 120},   // a bar narrower than pane 0's text: not limited
    };
    for (const auto& c : cases)
        EXPECT_EQ(CKineChildFrame::ActiveDataSetPaneWidth(c.text, c.bar, c.cell, c.first), c.expected);
}

// The active data set's pane is measured again whenever the status bar's width or message changes:
// narrowed while a long message stands, it shows its whole text again once the message goes or
// the window is made wide enough.
TEST_F(KineFrameTest, TheActiveDataSetPaneTakesItsTextsWidthBackWhenThereIsRoom)
{
    ASSERT_TRUE(open());
    main->resize(1000, 400);
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWNORMAL);
    QStatusBar* bar = main->statusBar();
    // The status bar's labels carry their command id, written as a number, as object name.
    QLabel* pane = bar->findChild<QLabel*>(QString::number(ID_STATUS_ACTIVE_DATA_SET));
    QLabel* cell = bar->findChild<QLabel*>(QString::number(ID_STATUS_CELL));
    ASSERT_TRUE(pane && cell);
    const int text = pane->fontMetrics().horizontalAdvance(pane->text());
    const auto fits = [&] { return pane->width() >= text; };
    // The layout settles only while events are processed, so sizes are waited for and not read at
    // once.
    ASSERT_TRUE(Testing::waitFor([&] { return bar->width() > 900 && fits(); }))
        << pane->width() << " for " << pane->text().toStdString();
    // A message that leaves the pane half its text.
    QString message;
    // The message takes the place of the first pane's text in the width limit. With a bar of 1000,
    // a cell of 100 and a text of 200 it grows to at least 1000 - 100 - 30 - 100 = 770, which
    // leaves the pane 100 at most.
    while (bar->fontMetrics().horizontalAdvance(message) < bar->width() - cell->width() - 30 - text / 2)
        message += QLatin1Char('m');
    bar->showMessage(message);
    EXPECT_TRUE(Testing::waitFor([&] { return !fits(); })) << pane->width();
    // Two more text widths on top of the half that was left make room for the whole text, though
    // the message still stands.
    main->resize(1000 + 2 * text, 400);
    EXPECT_TRUE(Testing::waitFor(fits)) << pane->width() << " in a bar of " << bar->width();
    main->resize(1000, 400);
    EXPECT_TRUE(Testing::waitFor([&] { return !fits(); })) << pane->width();
    // The window stays at the narrow width, so only the message's going can give the pane its room
    // back.
    bar->clearMessage();
    EXPECT_TRUE(Testing::waitFor(fits)) << pane->width() << " for " << pane->text().toStdString();
}

TEST_F(KineFrameTest, FocusBetweenPanesLeavesSheetAndUndoAloneComingFromAnotherWindowDoesNot)
{
    ASSERT_TRUE(open());
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    frame->ActivateFrame(TevUI::SW_SHOWMAXIMIZED);
    // Taken after the window has been activated, so the calls made by that activation are not
    // counted.
    const size_t calls = sheet->calls.size();
    const int releases = undo->releases;
    // The main graph, pane 1, comes last on purpose: it is then the active view when the window
    // returns, and its name is in the caption expected below.
    for (int pane : {0, 2, 3, 1}) {
        frame->view(pane)->setFocus();
        EXPECT_EQ(frame->GetActiveView(), frame->view(pane));
    }
    EXPECT_EQ(sheet->calls.size(), calls);
    EXPECT_EQ(undo->releases, releases);

    // Another module's window takes the area, then the kinetics window comes back.
    auto* other = new TevUI::CMDIChildWnd;
    // The MDI area takes ownership of the window, so the test does not delete it.
    main->mdiArea()->addSubWindow(other);
    other->show();
    main->mdiArea()->setActiveSubWindow(other);
    const int beforeReturn = undo->releases;
    const size_t callsBeforeReturn = sheet->calls.size();
    main->mdiArea()->setActiveSubWindow(frame);
    // Coming back gives one release of the undo and one call to the sheet. That call passes create
    // as false, where the Properties command passes true.
    EXPECT_EQ(undo->releases, beforeReturn + 1);
    ASSERT_EQ(sheet->calls.size(), callsBeforeReturn + 1);
    EXPECT_EQ(sheet->calls.back().caption, QStringLiteral("Active Time Course Graph Properties"));
    EXPECT_FALSE(sheet->calls.back().create);
}

TEST_F(KineFrameTest, PropertiesWithoutAControlShowsAnEmptySheetUnderThePanesName)
{
    ASSERT_TRUE(open());
    frame->SetActiveView(frame->view(CKineChildFrame::PaneOperation));
    EXPECT_TRUE(update(frame, ID_VIEW_PROPERTIES).enabled());
    EXPECT_FALSE(update(frame, ID_EDIT_COPY).enabled());
    // Drops the calls made while opening and activating, so the command's own call is the only one
    // left.
    sheet->calls.clear();
    EXPECT_TRUE(frame->OnCommand(ID_VIEW_PROPERTIES));
    ASSERT_EQ(sheet->calls.size(), 1u);
    EXPECT_EQ(sheet->calls[0].object, nullptr);
    EXPECT_EQ(sheet->calls[0].caption, QStringLiteral("Operation Pane Properties"));
    EXPECT_TRUE(sheet->calls[0].create);
    // Shift+F6 walks the visible panes.
    frame->OnCommand(ID_VIEW_MAIN_GRAPH);
    // With the main graph hidden the walk goes from pane 0 to 2, then 3, and wraps round to 0,
    // which is why two more steps end at the operation pane.
    frame->OnCommand(ID_NEXT_PANE);
    EXPECT_EQ(frame->GetActiveView(), frame->view(CKineChildFrame::PaneInformation));
    frame->OnCommand(ID_NEXT_PANE);
    frame->OnCommand(ID_NEXT_PANE);
    EXPECT_EQ(frame->GetActiveView(), frame->view(CKineChildFrame::PaneOperation));
}

TEST(KineViewHelpersTest, RoundingAndTimeUnitNames)
{
    // Halves go away from zero, so -0.25 to one decimal gives -0.3. 1.005 has no exact binary form
    // and is stored slightly below that value, so it rounds down to 1.0.
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {{2.345, 2, 2.35}, {-2.345, 2, -2.35}, {1.5, 0, 2.0}, {-0.25, 1, -0.3}, {1.005, 2, 1.0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.value, c.decimals), c.expected) << c.value;
    const char* const names[] = {"Second", "Minute", "Hour", ""};
    for (int unit = 0; unit < 4; ++unit) {
        // The name starts as "x", so unit 3, which has no name, must actively clear it and not
        // just leave it alone.
        QString name = QStringLiteral("x");
        GetTimeUnitName(unit, name);
        EXPECT_EQ(name, QString::fromLatin1(names[unit]));
    }
}

TEST_F(KineFrameTest, TheMethodsTimeUnitHeadsTheAnalysisTablesAndNamesTheManipulatorsUnits)
{
    ASSERT_TRUE(open());
    // The text each pane's member was last given.
    const auto lastPut = [&](REFCLSID cls, DISPID id) {
        QString text;
        // The log keeps the calls of earlier passes too, so the loop runs to the end and the last
        // match wins. The flag check leaves out reads and method calls with the same id. Without a
        // match the text is empty.
        for (const Testing::FakeControlCall& call : controls->log->callsOf(cls))
            if (call.id == id && (call.flags & DISPATCH_PROPERTYPUT) && !call.args.isEmpty())
                text = call.args.front();
        return text;
    };
    const struct {
        int unit;
        const char* heading;
        const char* name;
    } cases[] = {
        {0, "Time ( Second )", "Second"}, {1, "Time ( Minute )", "Minute"}, {2, "Time ( Hour )", "Hour"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        // Setting the unit changes the document; the call after it hands the unit on to the panes.
        // The texts differ from pass to pass, so one left over from the pass before would fail.
        doc->SetTimeUnit(c.unit);
        frame->ApplyMethodToViews();
        const QString heading = QString::fromLatin1(c.heading);
        EXPECT_EQ(lastPut(Spectrum::CLSID_AreaMeterControl, Spectrum::CAreameter::DISPID_XDATATEXT), heading);
        EXPECT_EQ(lastPut(Spectrum::CLSID_PointFinderControl, Spectrum::CPointFinder::DISPID_XCOLUMNTEXT),
                  heading);
        EXPECT_EQ(lastPut(Spectrum::CLSID_DataListControl, Spectrum::CDataList::DISPID_MAINCOLUMNTEXT),
                  heading);
        EXPECT_EQ(lastPut(Spectrum::CLSID_PeakFinderControl, Spectrum::CPeakFinder::DISPID_XCOLUMNTEXT),
                  heading);
        // The manipulator gets the bare unit name, while the four tables above get it wrapped in
        // the heading.
        EXPECT_EQ(lastPut(Spectrum::CLSID_ManipulatorControl, Spectrum::CManipulator::DISPID_UNITS),
                  QString::fromLatin1(c.name));
    }
}

} // namespace
} // namespace KineticsWindowTesting
