// The photometric window made by the module's template on the real controls: the pane commands'
// enable table, SEP mode, the layout kept across a restart, the measurement timer, the messages of
// the reading threads and of the container, the pinned sheet under security, the module's bars and
// the close of a maximised window.
#include "PhotoFrameFixture.h"

#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/CommandStrings.h"
#include "Spectro/Photometric/Document/InstrumentSettingsFile.h"
#include "Spectro/Photometric/Document/PhotoDocCommands.h"
#include "Spectro/Photometric/Document/PhotoInstrumentCommands.h"
#include "Spectro/Photometric/Document/PhotoPanes.h"
#include "Spectro/Photometric/Document/PhotoPrinting.h"
#include "Spectro/Photometric/Document/PhotoReading.h"
#include "Spectro/Photometric/Document/PhotoStatusBar.h"

#include "Common/TevOcx/TevOleControl.h"
#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUI/DocView.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Container/Interfaces/ITEVModule.h"
#include "Spectro/ModuleFramework/ScanEndEvent.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/ModuleFramework/VariableSplitter.h"
#include "Spectro/Photometric/Method/AverageDlg.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/Window/InstrumentToolBar.h"
#include "Spectro/Photometric/Window/PhotoSplitterWnd.h"
#include "Spectro/Photometric/Window/PhotoView.h"
#include "Spectro/Photometric/Window/PhotometricModule.h"
#include "Spectro/Photometric/Window/ScanBar.h"
#include "Spectro/Photometric/Window/WindowStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ContainerFakes/PhotometerBarActivation.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using namespace Photometric;
using Platform::Registry::Key;

class PhotoChildFrameTest : public PhotoFrameTesting::PhotoFrameFixture {};

TEST_F(PhotoChildFrameTest, TheWindowHoldsFourPanesBothBarsAndTheScanWindow)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(module->frame(), frame);
    EXPECT_EQ(module->document(), doc);
    ASSERT_TRUE(frame->splitter());
    EXPECT_TRUE(qobject_cast<Photometric::CPhotoSplitterWnd*>(frame->splitter()));
    EXPECT_EQ(frame->splitter()->layoutKind(), Spectrum::CVariableSplitterWnd::RowsFirst);
    const struct {
        int row, column;
        const char* title;
    } panes[] = {
        {0, 0, "Standard Table"}, {0, 1, "Standard Curve"}, {1, 0, "Sample Table"}, {1, 1, "Sample Graph"}};
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        ASSERT_TRUE(frame->view(kind));
        EXPECT_EQ(frame->view(kind)->GetTitle(), QString::fromLatin1(panes[kind].title));
        if (frame->IsPaneShown(kind)) {
            EXPECT_EQ(frame->splitter()->GetPane(panes[kind].row, panes[kind].column), frame->view(kind));
        }
    }
    // Nothing stored: the standard and sample tables.
    EXPECT_EQ(shownPanes(), (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(frame->photometricToolBar()->windowTitle(), QStringLiteral("Photometric Toolbar"));
    EXPECT_EQ(frame->instrumentToolBar()->windowTitle(), QStringLiteral("Photometer Buttons"));
    ASSERT_TRUE(frame->scanBar());
    EXPECT_EQ(frame->scanBar()->windowTitle(), QStringLiteral("Auto Scan Window"));
    // The menus: the module's six, the container's appended after them.
    QStringList menus;
    for (QAction* a : frame->sharedMenu()->actions())
        menus << a->text();
    EXPECT_EQ(menus.mid(0, 6), (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"),
                                            QStringLiteral("&View"), QStringLiteral("&Operations"),
                                            QStringLiteral("&Graph"), QStringLiteral("&Instrument")}));
    // File offers the container's Lock and Log Out before Exit.
    QStringList file;
    for (QAction* a : frame->sharedMenu()->actions().front()->menu()->actions())
        if (!a->isSeparator())
            file << a->text();
    const qsizetype lock = file.indexOf(QStringLiteral("Loc&k"));
    ASSERT_GE(lock, 0) << file.join(u'|').toStdString();
    EXPECT_EQ(file.value(lock + 1), QStringLiteral("Log O&ut"));
    EXPECT_TRUE(file.value(lock + 2).startsWith(QStringLiteral("E&xit"))) << file.join(u'|').toStdString();

    // The module shows and hides the bars with the photometer status bar.
    ComPtr<Testing::RecordingPhotometerStatus> status{new Testing::RecordingPhotometerStatus};
    doc->StatusBar().SetPhotometerStatus(status);
    main->show();
    for (BOOL active : {TRUE, FALSE}) {
        SCOPED_TRACE(active);
        const int shows = status->shows;
        ASSERT_EQ(module->Activate(active), S_OK);
        EXPECT_EQ(status->shows, shows + 1);
        EXPECT_EQ(frame->photometricToolBar()->isVisible(), bool(active));
        EXPECT_EQ(frame->instrumentToolBar()->isVisible(), bool(active));
    }
}

// The container's photometer status bar stands with the window each time it is activated (after
// another module's window hid it), although the document holds the bar only with the instrument.
TEST_F(PhotoChildFrameTest, ThePhotometerStatusBarComesBackWithTheWindow)
{
    ComPtr<Testing::RecordingPhotometerStatus> status(new Testing::RecordingPhotometerStatus);
    container->addExtension(Spectrum::CLSID_PhotometerStatusExtension,
                            ComPtr<IUnknown>(static_cast<IPhotometerStatus*>(status.get())));
    ASSERT_TRUE(open());
    ASSERT_TRUE(frame->mdiArea());
    main->show();
    EXPECT_EQ(
        Testing::barFollowsActivation(frame->mdiArea(), frame, *status,
                                      [this] { return doc->StatusBar().GetPhotometerStatus() != nullptr; }),
        QStringList());
}

// Which pane commands are enabled and checked, by the panes shown and SEP mode: the last shown
// pane cannot go, the sample row's SEP item only in SEP mode, the sample items only outside it.
TEST_F(PhotoChildFrameTest, ThePaneCommandsFollowTheShownPanesAndSepMode)
{
    ASSERT_TRUE(open());
    const UINT ids[] = {ID_VIEW_STANDARD_TABLE, ID_VIEW_CURVE, ID_VIEW_SAMPLE_TABLE, ID_VIEW_SAMPLE_GRAPH,
                        ID_VIEW_SEP_TABLE};
    const struct {
        std::array<bool, 4> shown;
        bool sep;
        std::array<bool, 5> enabled; // by ids
        std::array<int, 5> checked;
    } cases[] = {
        {{true, false, true, false}, false, {true, true, true, true, false}, {1, 0, 1, 0, 1}},
        {{true, false, false, false}, false, {false, true, true, true, false}, {1, 0, 0, 0, 0}},
        {{false, true, false, false}, false, {true, false, true, true, false}, {0, 1, 0, 0, 0}},
        {{true, true, true, true}, true, {true, true, false, false, true}, {1, 1, 1, 1, 1}},
        {{false, false, true, false}, true, {true, true, false, false, false}, {0, 0, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "shown " << c.shown[0] << c.shown[1] << c.shown[2] << c.shown[3] << " sep " << c.sep);
        doc->Panes().SetSepMode(c.sep ? TRUE : FALSE);
        for (int kind = 0; kind < 4; ++kind)
            frame->ShowPane(kind, c.shown[size_t(kind)] ? TRUE : FALSE);
        for (size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(ids[i]);
            const CCmdUI ui = update(ids[i]);
            EXPECT_EQ(ui.enabled(), c.enabled[i]);
            EXPECT_EQ(ui.check(), c.checked[i]);
        }
        EXPECT_EQ(update(ID_SEP_MODE).check(), c.sep ? 1 : 0);
        // A disabled command does nothing, an enabled one toggles its pane.
        for (size_t i = 0; i < 5; ++i) {
            const std::array<bool, 4> before = shownPanes();
            const int pane = i == 4 ? CPhotoChildFrame::PaneSample : int(i);
            const bool allowed = update(ids[i]).enabled();
            frame->OnCommand(ids[i]);
            EXPECT_EQ(frame->IsPaneShown(pane), allowed ? !before[size_t(pane)] : before[size_t(pane)])
                << ids[i];
            frame->OnCommand(ids[i]); // back
            EXPECT_EQ(shownPanes(), before) << ids[i];
        }
    }
    frame->ShowPane(7, TRUE);
    EXPECT_FALSE(frame->IsPaneShown(7));
}

// The standards side's pane commands by the document's application mode (its kind): only a new
// document, a photometric file and a standards file have standards to show.
TEST_F(PhotoChildFrameTest, TheStandardsPaneCommandsNeedADocumentWithStandards)
{
    ASSERT_TRUE(open());
    const UINT ids[] = {ID_VIEW_STANDARD_TABLE, ID_VIEW_CURVE, ID_VIEW_SAMPLE_TABLE, ID_VIEW_SAMPLE_GRAPH,
                        ID_VIEW_SEP_TABLE};
    const struct {
        int mode;
        bool sep;
        std::array<bool, 5> enabled; // by ids
    } cases[] = {
        {-1, false, {true, true, true, true, false}},   {0, false, {true, true, true, true, false}},
        {1, false, {true, true, true, true, false}},    {2, false, {false, false, true, true, false}},
        {4, false, {false, false, true, true, false}},  {-1, true, {true, true, false, false, true}},
        {0, true, {true, true, false, false, true}},    {1, true, {true, true, false, false, true}},
        {2, true, {false, false, false, false, false}}, {4, true, {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " sep " << c.sep);
        doc->SetCurrentKind(c.mode);
        doc->Panes().SetSepMode(c.sep ? TRUE : FALSE);
        for (int pane = 0; pane < 4; ++pane)
            frame->ShowPane(pane, TRUE);
        for (size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(ids[i]);
            EXPECT_EQ(update(ids[i]).enabled(), c.enabled[i]);
        }
    }
    doc->Panes().SetSepMode(FALSE);
    doc->SetCurrentKind(-1);
}

TEST_F(PhotoChildFrameTest, SepModeTakesTheSampleRowAndGivesItBack)
{
    ASSERT_TRUE(open());
    frame->OnCommand(ID_VIEW_SAMPLE_GRAPH);
    ASSERT_EQ(shownPanes(), (std::array<bool, 4>{true, false, true, true}));
    frame->OnCommand(ID_SEP_MODE);
    EXPECT_TRUE(doc->Panes().IsSepMode());
    EXPECT_EQ(shownPanes(), (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(doc->GetActiveTable(), CPhotoDoc::SepTable);
    EXPECT_EQ(frame->view(CPhotoChildFrame::PaneSample)->windowTitle(),
              QStringLiteral("Standard Error Prediction Table"));
    EXPECT_TRUE(doc->GetSampleGrid()->isHidden());

    frame->OnCommand(ID_SEP_MODE);
    EXPECT_FALSE(doc->Panes().IsSepMode());
    EXPECT_EQ(shownPanes(), (std::array<bool, 4>{true, false, true, true}));
    EXPECT_EQ(doc->GetActiveTable(), CPhotoDoc::SampleTable);
    EXPECT_EQ(frame->view(CPhotoChildFrame::PaneSample)->windowTitle(), QStringLiteral("Sample Table"));
    EXPECT_TRUE(doc->GetSepGrid()->isHidden());
}

// The shown panes, the pane state and the proportions come back in the next window.
TEST_F(PhotoChildFrameTest, TheLayoutComesBackAfterARestart)
{
    ASSERT_TRUE(open());
    frame->OnCommand(ID_VIEW_CURVE);
    frame->OnCommand(ID_VIEW_SAMPLE_TABLE);
    frame->OnCommand(ID_SEP_MODE);
    closeDocument();
    Key visibility;
    ASSERT_EQ(moduleKey.open(QStringLiteral("Pane Layout\\Pane Visibility"), visibility), ERROR_SUCCESS);
    const struct {
        const char* name;
        DWORD value;
    } stored[] = {{"ShowStandardGrid", 1}, {"ShowCalCrv", 1},   {"ShowUnknownGrid", 1},
                  {"ShowUnkGrf", 0},       {"Active Table", 2}, {"Unknown Showing", 2}};
    for (const auto& s : stored)
        EXPECT_EQ(visibility.dwordValue(QString::fromLatin1(s.name), 9), s.value) << s.name;
    Key dimensions;
    ASSERT_EQ(moduleKey.open(QStringLiteral("Pane Layout\\Pane Dimensions"), dimensions,
                             Platform::Registry::Access::ReadWrite),
              ERROR_SUCCESS);
    ASSERT_EQ(dimensions.setDWord(QStringLiteral("Top_Height"), 300), ERROR_SUCCESS);

    ASSERT_TRUE(open());
    EXPECT_EQ(shownPanes(), (std::array<bool, 4>{true, true, true, false}));
    EXPECT_TRUE(doc->Panes().IsSepMode());
    EXPECT_EQ(doc->GetActiveTable(), CPhotoDoc::SepTable);
    EXPECT_DOUBLE_EQ(frame->splitter()->share(0), 0.3);
    EXPECT_EQ(frame->activeView(), frame->view(CPhotoChildFrame::PaneSample));
}

TEST_F(PhotoChildFrameTest, TheLayoutTravelsInTheDocumentsFile)
{
    ASSERT_TRUE(open());
    frame->OnCommand(ID_VIEW_CURVE);
    frame->OnCommand(ID_SEP_MODE);
    const std::array<bool, 4> saved = shownPanes();
    ASSERT_EQ(saved, (std::array<bool, 4>{true, true, true, false}));
    frame->splitter()->SetLayoutShares(0.3, 0.6, 0.4, true);
    doc->SetKindToSave(0);
    const QString path = env().root() + QStringLiteral("/layout.pho");
    ASSERT_TRUE(doc->OnSaveDocument(path));
    {
        ComPtr<IStorage> root, layout;
        ASSERT_EQ(StgOpenStorage(path, STGM_READ | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
        ASSERT_EQ(root->OpenStorage(u"Pane Layout", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                    layout.put()),
                  S_OK);
        CPaneLayout stored;
        stored.LoadFromStorage(layout.get());
        EXPECT_EQ(stored.shown, (std::array<DWORD, 4>{1, 1, 1, 0}));
        EXPECT_EQ(stored.unknownShowing, 2u);
        EXPECT_EQ(stored.shares, (std::array<double, 3>{0.3, 0.6, 0.4}));
    }
    // Another layout now; opening the file brings the saved one back.
    frame->OnCommand(ID_VIEW_CURVE);
    frame->OnCommand(ID_SEP_MODE);
    frame->splitter()->SetLayoutShares(0.5, 0.5, 0.5, true);
    ASSERT_NE(shownPanes(), saved);
    ASSERT_FALSE(doc->Panes().IsSepMode());
    ASSERT_TRUE(doc->OnOpenDocument(path)) << doc->GetLastFileProblem().message.toStdString();
    EXPECT_EQ(shownPanes(), saved);
    EXPECT_TRUE(doc->Panes().IsSepMode());
    const double shares[] = {0.3, 0.6, 0.4};
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(frame->splitter()->share(i), shares[i]) << i;
}

TEST_F(PhotoChildFrameTest, OneMeasurementTimerRunsAtATime)
{
    ASSERT_TRUE(open());
    EXPECT_FALSE(frame->StopTimer());
    EXPECT_FALSE(frame->StartTimer(600, 10));
    ASSERT_TRUE(frame->StartTimer(CPhotoChildFrame::kDelayTimer, 60000));
    EXPECT_FALSE(frame->StartTimer(CPhotoChildFrame::kRepeatTimer, 1));
    EXPECT_EQ(frame->GetTimer(), UINT(CPhotoChildFrame::kDelayTimer));
    EXPECT_TRUE(frame->StopTimer());
    EXPECT_EQ(frame->GetTimer(), 0u);

    QSignalSpy repeat(frame, &CPhotoChildFrame::repeatTimerFired);
    QSignalSpy delay(frame, &CPhotoChildFrame::delayTimerFired);
    ASSERT_TRUE(frame->StartTimer(CPhotoChildFrame::kRepeatTimer, 5));
    ASSERT_TRUE(repeat.wait(10000));
    EXPECT_EQ(delay.count(), 0);
    EXPECT_EQ(frame->GetTimer(), 0u);
    // Stopped before it ran out, a timer tells nothing.
    ASSERT_TRUE(frame->StartTimer(CPhotoChildFrame::kDelayTimer, 5));
    ASSERT_TRUE(frame->StopTimer());
    ASSERT_TRUE(frame->StartTimer(CPhotoChildFrame::kRepeatTimer, 10));
    ASSERT_TRUE(repeat.wait(10000));
    EXPECT_EQ(delay.count(), 0);
}

TEST_F(PhotoChildFrameTest, ContainerNoticesReachTheStatusBarAndTheAutoSave)
{
    ASSERT_TRUE(open());
    ComPtr<Testing::RecordingPhotometerStatus> status{new Testing::RecordingPhotometerStatus};
    doc->StatusBar().SetPhotometerStatus(status);
    int saves = 0;
    BOOL saved = TRUE;
    frame->SetAutoSave([&] {
        ++saves;
        return saved;
    });
    const struct {
        int code;
        int updating, saves;
    } cases[] = {{TEV_EVENT_AUTOSAVE, 0, 1},
                 {TEV_EVENT_INSTRUMENT_CHANGED, 1, 0},
                 {TEV_EVENT_SETTING_CHANGED, 0, 0},
                 {TEV_EVENT_DEVICE_MODE_CHANGED, 0, 0},
                 {TEV_EVENT_INSTRUMENT_UPDATED, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const int updating = status->updating, before = saves;
        const std::array<bool, 4> panes = shownPanes();
        TEVContainerEvent event(c.code, nullptr);
        QCoreApplication::sendEvent(frame, &event);
        EXPECT_EQ(status->updating - updating, c.updating);
        EXPECT_EQ(saves - before, c.saves);
        EXPECT_EQ(shownPanes(), panes);
    }
    EXPECT_TRUE(messages.messages().isEmpty());
    saved = FALSE;
    TEVContainerEvent event(TEV_EVENT_AUTOSAVE, nullptr);
    QCoreApplication::sendEvent(frame, &event);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().front().text, QStringLiteral("Error performing auto-save."));
}

TEST_F(PhotoChildFrameTest, ThreadMessagesReachTheScanWindowTheStatusBarAndTheDocument)
{
    ASSERT_TRUE(open());
    ComPtr<Testing::RecordingPhotometerStatus> status{new Testing::RecordingPhotometerStatus};
    doc->StatusBar().SetPhotometerStatus(status);
    // Only the texts of moving the instrument reach the status bar.
    const struct {
        UINT id;
        const char* text;
    } texts[] = {{22552, "Slewing ..."}, {22566, "Moving Cell Pos ..."}, {22561, nullptr}, {0, nullptr}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.id);
        const size_t before = status->textsSoFar().size();
        EXPECT_EQ(send(WM_SHOW_STATUS_TEXT, t.id, 0), 0);
        const std::vector<QString> shown = status->textsSoFar();
        ASSERT_EQ(shown.size(), before + (t.text ? 1 : 0));
        if (t.text) {
            EXPECT_EQ(shown.back(), QString::fromLatin1(t.text));
        }
    }

    // The scan window: shown and hidden, emptied (no "Data" set: 0), its graph.
    main->show();
    EXPECT_EQ(send(WM_SHOW_SCAN_BAR, 0x101, 0), 1); // the low byte counts
    EXPECT_TRUE(frame->scanBar()->isVisible());
    EXPECT_EQ(send(WM_SHOW_SCAN_BAR, 0x100, 0), 1);
    EXPECT_FALSE(frame->scanBar()->isVisible());
    EXPECT_EQ(send(WM_UPDATE_SCAN_BAR, 0, 0), 0);
    EXPECT_EQ(send(WM_GET_SCAN_WINDOW, 0, 0), qintptr(frame->scanBar()->GetGraph()));
    EXPECT_NE(frame->scanBar()->GetGraph(), nullptr);

    // The document's operations answer their messages; a message without one answers 0.
    std::vector<std::pair<quintptr, qintptr>> calls;
    frame->SetMessageHandler(WM_MEASUREMENT_DONE, [&](quintptr w, qintptr l) {
        calls.emplace_back(w, l);
        return qintptr(7);
    });
    EXPECT_EQ(send(WM_MEASUREMENT_DONE, 2, -3), 7);
    EXPECT_EQ(send(WM_START_AUTO_SCAN, 2, 0), 0);
    Spectrum::CInstrumentNotifyEvent scanEnd(4, 5);
    QCoreApplication::sendEvent(frame, &scanEnd);
    EXPECT_EQ(calls, (std::vector<std::pair<quintptr, qintptr>>{{2, -3}, {4, 5}}));
}

TEST_F(PhotoChildFrameTest, TheReadAndStopCommandsReachTheDocumentAndItsButtonsFollowIt)
{
    auto bar = Testing::FakeInstrumentBar::create();
    auto driver = Testing::FakeDriver::create();
    driver->InitFromRegistry(Key::localMachine(), "Instrument");
    container->instrumentBar = bar;
    ASSERT_TRUE(open());
    CInstrumentToolBar* buttons = frame->instrumentToolBar();
    ASSERT_TRUE(buttons);
    EXPECT_TRUE(update(ID_CONNECT).enabled());
    EXPECT_FALSE(update(ID_STOP).enabled());
    EXPECT_TRUE(frame->OnCommand(ID_READ));
    EXPECT_EQ(messages.messages().size(), 1); // no instrument installed
    messages.clear();

    bar->addInstrument(QStringLiteral("UV"),
                       ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())));
    EXPECT_TRUE(frame->OnCommand(ID_CONNECT));
    ASSERT_TRUE(doc->IsConnected());
    EXPECT_EQ(driver->connects, 1);
    EXPECT_EQ(buttons->GetReadMode(), int(CInstrumentToolBar::ReadStandard));
    EXPECT_EQ(buttons->GetStopMode(), int(CInstrumentToolBar::StopDisconnect));
    EXPECT_TRUE(update(ID_STOP).enabled());

    // A baseline's end reaches the document through the frame and ends its hold on the instrument.
    doc->SetAcquisitionState(CPhotoDoc::StateScan);
    ASSERT_TRUE(doc->Reading().LockInstrument());
    Spectrum::CInstrumentNotifyEvent baselineEnd(2, 1);
    QCoreApplication::sendEvent(frame, &baselineEnd);
    EXPECT_EQ(doc->GetAcquisitionState(), CPhotoDoc::StateIdle);
    EXPECT_EQ(doc->Reading().GetLockCookie(), 0u);

    EXPECT_TRUE(frame->OnCommand(ID_STOP));
    EXPECT_FALSE(doc->IsConnected());
    EXPECT_EQ(driver->disconnects, 1);
    EXPECT_EQ(buttons->GetReadMode(), int(CInstrumentToolBar::ReadConnect));
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Under security without the right to edit settings, the pinned sheet goes while the window is the
// active one and shows nothing; it comes back when another window becomes active.
TEST_F(PhotoChildFrameTest, ThePinnedSheetStaysEmptyWithoutTheRightToEditSettings)
{
    container->securityEnable = 1;
    // The security store withholds "Edit Settings" (right 9) from the module.
    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    ASSERT_EQ(module->GetRights(&tokens, &count), 1);
    for (LONG i = 0; i < count; ++i)
        tokens[i].bEnabled = i != 9;
    ASSERT_EQ(module->SetRights(tokens, count), 1);
    CoTaskMemFree(tokens);
    ASSERT_TRUE(open());
    ASSERT_TRUE(doc->ContainerLinks().IsSecurityEnabled());
    ASSERT_FALSE(doc->ContainerLinks().HasRight(QStringLiteral("Edit Settings")));
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->hides > 0; }));
    ASSERT_FALSE(sheet->calls.empty());
    EXPECT_EQ(sheet->calls.back().object, nullptr);
    EXPECT_TRUE(sheet->calls.back().caption.isEmpty());
    CCmdUI properties = update(ID_VIEW_PROPERTIES);
    EXPECT_FALSE(properties.enabled());
    const int shows = sheet->shows;
    frame->hide();
    EXPECT_EQ(sheet->shows, shows + 1);
}

TEST_F(PhotoChildFrameTest, ClosingTheOnlyMaximisedWindowHidesItAndItComesBackMaximised)
{
    ASSERT_TRUE(open());
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWMAXIMIZED);
    ASSERT_TRUE(frame->isMaximized());
    frame->close();
    EXPECT_TRUE(frame->isHidden());
    EXPECT_EQ(frame->GetActiveDocument(), doc);
    EXPECT_TRUE(frame->wasZoomed());
    frame->ActivateFrame(TevUI::SW_SHOW);
    EXPECT_FALSE(frame->isHidden());
    EXPECT_TRUE(frame->isMaximized());
    EXPECT_FALSE(frame->wasZoomed());
    // Closed normal, it comes back normal.
    frame->showNormal();
    frame->close();
    frame->ActivateFrame(TevUI::SW_SHOW);
    EXPECT_FALSE(frame->isMaximized());
}

// Ctrl+F4 on changed data asks first: Cancel keeps the window and the changes; No drops them with
// a new document (no question about them at a later open); unchanged data hides without a word.
TEST_F(PhotoChildFrameTest, ClosingAWindowWithChangesAsksAndNeverKeepsThemForALaterQuestion)
{
    ASSERT_TRUE(open());
    main->show();
    main->SetTitle(QStringLiteral("Orvexa"));
    frame->ActivateFrame(TevUI::SW_SHOWNORMAL);
    ASSERT_EQ(doc->GetStandardGrid()->AddRow(QStringLiteral("Std 5")), S_OK);
    doc->SetTitle(QStringLiteral("assay1b.pho"));
    doc->SetModifiedFlag(TRUE);
    main->OnUpdateFrameTitle(true);
    ASSERT_EQ(main->windowTitle(), QStringLiteral("Orvexa - assay1b.pho"));
    messages.queueAnswer(IDCANCEL);
    frame->close();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(messages.messages().front().text.startsWith(QStringLiteral("Save changes to")))
        << qPrintable(messages.messages().front().text);
    EXPECT_FALSE(frame->isHidden());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(CTableLink(doc->GetStandardGrid()).CountSamples(), 1);

    messages.clear();
    messages.queueAnswer(IDNO);
    frame->close();
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_TRUE(frame->isHidden());
    EXPECT_EQ(main->windowTitle(), QStringLiteral("Orvexa")) << "the closed window's document is not named";
    EXPECT_EQ(frame->GetActiveDocument(), doc);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(CTableLink(doc->GetStandardGrid()).CountSamples(), 0);

    messages.clear();
    frame->ActivateFrame(TevUI::SW_SHOW);
    frame->close();
    EXPECT_TRUE(frame->isHidden());
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Copy in the window goes to the active table pane, through the table's clipboard interface; New
// empties the document.
TEST_F(PhotoChildFrameTest, TheEditCommandsGoToTheActivePaneAndNewStartsAgain)
{
    ASSERT_TRUE(open());
    main->show(); // the table has rows only once it has a size
    frame->ActivateFrame(TevUI::SW_SHOWNORMAL);
    ASSERT_EQ(frame->activeView(), frame->view(CPhotoChildFrame::PaneStandard));
    ASSERT_EQ(doc->GetStandardGrid()->AddRow(QStringLiteral("Std 9")), S_OK);
    auto* grid = dynamic_cast<PhotoTbl::CPhotoTblCtrl*>(
        TevOcx::CTevOleControl::FromUnknown(doc->GetStandardGrid()->GetControlUnknown()));
    ASSERT_TRUE(grid && grid->Grid());
    grid->Grid()->SetCurrentCell(1, 1); // as after the user's click into the table
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(frame->OnCommand(ID_EDIT_SELECT_ALL));
    ASSERT_TRUE(update(ID_EDIT_COPY).enabled());
    ASSERT_TRUE(frame->OnCommand(ID_EDIT_COPY));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Std 9")))
        << qPrintable(QGuiApplication::clipboard()->text());

    // File > New: the window's document starts again without the row.
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(update(ID_FILE_NEW).enabled());
    ASSERT_TRUE(frame->OnCommand(ID_FILE_NEW));
    // The SEP table, never shown, is emptied as quietly as the others.
    EXPECT_TRUE(messages.messages().isEmpty()) << qPrintable(messages.messages().value(0).text);
    QGuiApplication::clipboard()->clear();
    frame->OnCommand(ID_EDIT_SELECT_ALL);
    frame->OnCommand(ID_EDIT_COPY);
    EXPECT_FALSE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Std 9")));
}

// The main frame's tool bar reaches the window through the child frame's routing: it answers for
// New, Save, Cut, Copy, Paste and Print, and a routed Copy copies the active table.
TEST_F(PhotoChildFrameTest, TheMainToolBarsCommandsAreAnsweredAndRunByTheWindow)
{
    ASSERT_TRUE(open());
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWNORMAL);
    ASSERT_EQ(doc->GetStandardGrid()->AddRow(QStringLiteral("Std 7")), S_OK);
    auto* grid = dynamic_cast<PhotoTbl::CPhotoTblCtrl*>(
        TevOcx::CTevOleControl::FromUnknown(doc->GetStandardGrid()->GetControlUnknown()));
    ASSERT_TRUE(grid && grid->Grid());
    grid->Grid()->SetCurrentCell(1, 1);
    ASSERT_TRUE(frame->OnCommand(ID_EDIT_SELECT_ALL));
    TevUI::CMDIChildWnd* child = frame; // as the main frame sees it
    // The bar shows what the window's own menu shows; New and Copy are open here.
    for (const UINT id :
         std::initializer_list<UINT>{ID_FILE_NEW, ID_FILE_SAVE, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE,
                                     UINT(CPhotoPrinting::ID_FILE_PRINT_DIRECT)}) {
        SCOPED_TRACE(id);
        CCmdUI ui(id);
        EXPECT_TRUE(child->RouteUpdateCommand(id, &ui));
        EXPECT_EQ(ui.enabled(), update(id).enabled());
        if (id == ID_FILE_NEW || id == ID_EDIT_COPY) {
            EXPECT_TRUE(ui.enabled());
        }
    }
    QGuiApplication::clipboard()->clear();
    EXPECT_TRUE(child->RouteCommand(ID_EDIT_COPY));
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("Std 7")))
        << qPrintable(QGuiApplication::clipboard()->text());
}

// The window takes the current instrument when it becomes the active one and lets it go when
// another does; while it measures in the active window the instrument bar may not change the
// instrument, except when the window itself selects the document's instrument again.
TEST_F(PhotoChildFrameTest, TheActiveWindowHoldsTheInstrumentAndRefusesAChangeWhileMeasuring)
{
    auto bar = Testing::FakeInstrumentBar::create();
    auto driver = Testing::FakeDriver::create();
    driver->InitFromRegistry(Key::localMachine(), "Instrument");
    container->instrumentBar = bar;
    bar->addInstrument(QStringLiteral("UV"),
                       ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())));
    ASSERT_TRUE(open());
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->MDIGetActive() == frame; }));
    ASSERT_NE(doc->GetInstrument(), nullptr);
    EXPECT_EQ(doc->GetInstrumentCommands().InstrumentName(), QStringLiteral("UV"));

    ComPtr<ITEVInstrumentBarSink> sink;
    ASSERT_EQ(doc->GetControllingUnknown()->QueryInterface(ITEVInstrumentBarSink::iid, sink.putVoid()), S_OK);
    const struct {
        int state;
        BOOL selecting;
        HRESULT answer;
    } cases[] = {{CPhotoDoc::StateIdle, FALSE, S_OK},
                 {CPhotoDoc::StateReading, FALSE, S_FALSE},
                 {CPhotoDoc::StateCellBlank, FALSE, S_FALSE},
                 {CPhotoDoc::StateReading, TRUE, S_OK}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        doc->SetAcquisitionState(c.state);
        doc->GetInstrumentCommands().SetSelectingInstrument(c.selecting);
        EXPECT_EQ(sink->CanChangeInstrument(), c.answer);
    }
    doc->GetInstrumentCommands().SetSelectingInstrument(FALSE);
    doc->SetAcquisitionState(CPhotoDoc::StateIdle);

    // Another window becomes the active one: the document lets its instrument go.
    auto* other = new TevUI::CMDIChildWnd;
    main->mdiArea()->addSubWindow(other);
    other->show();
    main->mdiArea()->setActiveSubWindow(other);
    ASSERT_TRUE(QTest::qWaitFor([&] { return doc->GetInstrument() == nullptr; }));
    EXPECT_EQ(sink->CanChangeInstrument(), S_OK);
    delete other;
}

// The container's start shows and activates every module's window once and hides it again before
// its main window shows: the window takes no instrument then and "photometric.cfg" stays as it
// is. A window still active when the main window shows takes the instrument then.
TEST_F(PhotoChildFrameTest, AWindowActivatedOnlyBeforeTheMainWindowShowsLeavesTheInstrumentAlone)
{
    auto bar = Testing::FakeInstrumentBar::create();
    auto driver = Testing::FakeDriver::create();
    driver->InitFromRegistry(Key::localMachine(), "Instrument");
    container->instrumentBar = bar;
    bar->addInstrument(QStringLiteral("UV"),
                       ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())));
    const QString config = CInstrumentSettingsFile::ConfigFilePath();
    QFile::remove(config);
    ASSERT_TRUE(open());
    frame->ActivateFrame(TevUI::SW_HIDE);
    EXPECT_EQ(doc->GetInstrument(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(config));

    frame->ActivateFrame(TevUI::SW_SHOWNORMAL);
    EXPECT_EQ(doc->GetInstrument(), nullptr);
    main->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return doc->GetInstrument() != nullptr; }));
    EXPECT_EQ(doc->GetInstrumentCommands().InstrumentName(), QStringLiteral("UV"));
}

// The instrument commands' keys belong to the main window while a photometric window is active.
TEST_F(PhotoChildFrameTest, TheFunctionKeysRunTheEnabledInstrumentCommands)
{
    auto bar = Testing::FakeInstrumentBar::create();
    auto driver = Testing::FakeDriver::create();
    driver->InitFromRegistry(Key::localMachine(), "Instrument");
    container->instrumentBar = bar;
    ASSERT_TRUE(open());
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->MDIGetActive() == frame; }));
    frame->setFocus();
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };
    // F9 without an instrument: the connect says there is none; F6 is not enabled.
    ASSERT_TRUE(QApplication::focusWidget());
    press(Qt::Key_F6);
    EXPECT_TRUE(messages.messages().isEmpty());
    press(Qt::Key_F9);
    EXPECT_EQ(messages.messages().size(), 1);
    messages.clear();
    bar->addInstrument(QStringLiteral("UV"),
                       ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())));
    press(Qt::Key_F9);
    ASSERT_TRUE(doc->IsConnected());
    int beeps = 0;
    TevUI::ScopedBeepHandler beeper([&](UINT) { ++beeps; });
    press(Qt::Key_F6);
    EXPECT_EQ(driver->autoZeros, 1);
    EXPECT_EQ(beeps, 1);
    // The panes show the file and no cell position without a cell changer.
    ASSERT_EQ(frame->statusPanes().size(), 3);
    EXPECT_EQ(frame->statusPanes()[0]->text(), QStringLiteral("Filename: Untitled"));
    EXPECT_TRUE(frame->statusPanes()[2]->text().isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());
}

// A file opened without the window's own Open command (the main window's recent files, the command
// line) is named in the window's file pane once it is open.
TEST_F(PhotoChildFrameTest, TheFilePaneNamesAFileOpenedFromOutsideTheWindow)
{
    ASSERT_TRUE(open());
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->MDIGetActive() == frame; }));
    ASSERT_EQ(frame->statusPanes().size(), 3);
    ASSERT_EQ(frame->statusPanes()[0]->text(), QStringLiteral("Filename: Untitled"));
    const QString path = env().root() + QStringLiteral("/assay.pho");
    doc->SetKindToSave(0);
    ASSERT_TRUE(doc->OnSaveDocument(path));
    doc->ResetToNewDocument();
    ASSERT_TRUE(doc->OnOpenDocument(path)) << doc->GetLastFileProblem().message.toStdString();
    EXPECT_EQ(frame->statusPanes()[0]->text(), QStringLiteral("Filename: assay.pho"));
}

// The chain of pop-ups from the menu bar down to the item of the command, top first; empty when no
// item runs it.
QList<QAction*> menuPath(const QList<QAction*>& actions, UINT command)
{
    for (QAction* a : actions) {
        if (a->menu()) {
            QList<QAction*> below = menuPath(a->menu()->actions(), command);
            if (!below.isEmpty()) {
                below.prepend(a);
                return below;
            }
        } else if (a->property(Spectrum::CModuleChildFrame::kCommandProperty).toUInt() == command) {
            return {a};
        }
    }
    return {};
}

// Makes the pop-up's item the active one by its letter (pressed again while another item shares it),
// else by the arrows. An item with a pop-up of its own is opened.
bool reachByLetter(QMenu* popup, QAction* item)
{
    const QKeySequence letter = QKeySequence::mnemonic(item->text());
    if (letter.isEmpty())
        return false;
    for (int press = 0; press < popup->actions().size() && popup->activeAction() != item; ++press)
        QTest::keyClick(popup, letter[0].key());
    // A letter shared with an item the menu cannot choose: the arrows.
    for (int press = 0; press < popup->actions().size() && popup->activeAction() != item; ++press)
        QTest::keyClick(popup, Qt::Key_Down);
    if (popup->activeAction() != item)
        return false;
    if (item->menu() && QApplication::activePopupWidget() != item->menu())
        QTest::keyClick(popup, Qt::Key_Right);
    return !item->menu() ||
           QTest::qWaitFor([&] { return QApplication::activePopupWidget() == item->menu(); });
}

void keepPicture(QWidget* window, const char* name)
{
    if (const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR"); !dir.isEmpty())
        window->grab().save(
            QDir(dir).filePath(QStringLiteral("photometric-%1.png").arg(QLatin1String(name))));
}

// Every command of the document sits in the window's menus under a letter (or its key), and the
// letters open each pop-up on the way; Statistical Analysis runs from them, and each
// table's context menu opens from the keyboard and runs its Method item.
TEST_F(PhotoChildFrameTest, TheDocumentsCommandsAreReachedByKeysAndBothContextMenusOpenFromTheKeyboard)
{
    using C = CPhotoDocCommands;
    ASSERT_TRUE(open());
    main->show();
    frame->ActivateFrame(TevUI::SW_SHOWNORMAL);
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return main->MDIGetActive() == frame; }));
    QMenuBar* bar = main->menuBar();
    const UINT commands[] = {C::ID_METHOD,
                             C::ID_CLEAR_STANDARD,
                             C::ID_CLEAR_SAMPLE,
                             C::ID_CLEAR_SEP,
                             C::ID_STATISTICS_NONE,
                             C::ID_STATISTICS_SD,
                             C::ID_STATISTICS_SEM,
                             C::ID_SETTINGS,
                             C::ID_FILE_PROPERTIES,
                             C::ID_MANIPULATION,
                             C::ID_STATISTICAL_ANALYSIS,
                             C::ID_BLANK_SUBTRACTION,
                             C::ID_MAKE_STANDARD,
                             C::ID_SHOW_EQUATION,
                             C::ID_SHOW_CORRELATION,
                             C::ID_SHOW_CHI_SQUARE,
                             C::ID_SHOW_ESTIMATE_ERROR,
                             C::ID_SHOW_RESIDUAL_SD,
                             C::ID_SHOW_MULTIPLE_CORRELATION,
                             C::ID_SHOW_SEP,
                             C::ID_SHOW_CONFIDENCE,
                             C::ID_CUSTOMIZE_CURVE,
                             C::ID_CUSTOMIZE_SAMPLE_GRAPH};
    for (const UINT command : commands) {
        SCOPED_TRACE(command);
        // The frame answers for it (the document's rule decides).
        CCmdUI ui(command);
        EXPECT_TRUE(frame->OnUpdateCommand(command, &ui));
        const QList<QAction*> path = menuPath(bar->actions(), command);
        ASSERT_FALSE(path.isEmpty());
        // Alt and the top letter open the first pop-up; letters lead on to the item's own pop-up, and
        // the item has a letter (or its key) there.
        QTest::keyClick(main.get(), QKeySequence::mnemonic(path[0]->text())[0].key(), Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == path[0]->menu(); }));
        for (qsizetype i = 1; i + 1 < path.size(); ++i)
            ASSERT_TRUE(reachByLetter(qobject_cast<QMenu*>(QApplication::activePopupWidget()), path[i]))
                << path[i]->text().toStdString();
        QAction* item = path.last();
        EXPECT_TRUE(!QKeySequence::mnemonic(item->text()).isEmpty() || !item->shortcut().isEmpty())
            << item->text().toStdString();
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }

    // Statistical Analysis by Alt+O and S on a sample table with readings (by a named analyst, so the
    // first reading asks for none).
    doc->GetFileProperties()->Analyst = QStringLiteral("Ann Analyst");
    CUnknownGrid* sample = doc->GetSampleGrid();
    ASSERT_EQ(sample->AddWavelengthColumn(QStringLiteral("WL500"), TRUE, QString()), S_OK);
    for (const char* id : {"U1", "U2"}) {
        ASSERT_EQ(sample->AddRow(QLatin1String(id)), S_OK);
        sample->AddInstrumentData(QStringLiteral("WL500"), QLatin1String(id), QStringLiteral("U"),
                                  Platform::Com::Variant::fromDouble(500.0),
                                  Platform::Com::Variant::fromDouble(0.5), QString(), QString());
    }
    doc->GetMethodSheet()->SetCalibrationType(0);
    doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
    bool shown = false;
    QTimer::singleShot(0, main.get(), [&] {
        QTest::keyClick(main.get(), Qt::Key_O, Qt::AltModifier);
        if (QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_S);
    });
    QMetaObject::Connection watch =
        QObject::connect(qApp, &QApplication::focusChanged, main.get(), [&](QWidget*, QWidget* now) {
            auto* dialog = now ? qobject_cast<CAverageDlg*>(now->window()) : nullptr;
            if (!dialog || shown)
                return;
            shown = true;
            QMetaObject::invokeMethod(
                dialog,
                [dialog] {
                    keepPicture(dialog, "statistical-analysis-window");
                    QTest::keyClick(dialog, Qt::Key_Escape);
                },
                Qt::QueuedConnection);
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown && !QApplication::activeModalWidget(); }));
    QObject::disconnect(watch);

    // The context menus from the keyboard: the standard table's and the sample table's.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    struct Menu {
        const char* name;
        Spectrum::CControlWrapper* table;
        const char* picture;
    } const menus[] = {{"standard table", doc->GetStandardGrid(), "context-menu-standard-table"},
                       {"sample table", doc->GetSampleGrid(), "context-menu-sample-table"}};
    for (const Menu& m : menus) {
        SCOPED_TRACE(m.name);
        messages.clear();
        QWidget* control = m.table->GetControlWindow();
        ASSERT_TRUE(control);
        // The focus in the table (its grid takes it).
        QWidget* target = control;
        for (QWidget* child : control->findChildren<QWidget*>())
            if (target->focusPolicy() == Qt::NoFocus && child->isVisible() &&
                child->focusPolicy() != Qt::NoFocus)
                target = child;
        target->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return target->hasFocus(); })) << target->metaObject()->className();
        // The menu key, as the platform hands it to the focused control.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(0, 0), target->mapToGlobal(QPoint(0, 0)));
        QCoreApplication::sendEvent(target, &key);
        ASSERT_TRUE(QTest::qWaitFor([&] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The document's items, plain commands without check boxes.
        QAction* method = nullptr;
        QStringList items;
        for (QAction* a : menu->actions()) {
            const UINT id = TevUtil::ContextMenuCommandId(a);
            if (id < 42000 || id > 42005)
                continue;
            items << a->text();
            EXPECT_FALSE(a->isCheckable()) << a->text().toStdString();
            if (id == 42002)
                method = a;
        }
        EXPECT_EQ(items.mid(0, 1), QStringList{QStringLiteral("&Method...")})
            << items.join(u'|').toStdString();
        ASSERT_TRUE(method);
        keepPicture(menu, m.picture);
        // Its letter, then Enter, runs the method editor, which has no instrument to edit for.
        ASSERT_TRUE(reachByLetter(menu, method));
        QTest::keyClick(menu, Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.messages().isEmpty(); }));
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.messages()[0].text, commandString(IDS_NO_INSTRUMENT_INSTALLED));
    }
}

} // namespace

// The splitter lets go of its panes before it goes; the views, its children, go with it once.
TEST(PhotoSplitterWnd, PanesAreLetGoBeforeTheSplitterGoes)
{
    QWidget frame;
    auto* splitter = new Photometric::CPhotoSplitterWnd;
    ASSERT_TRUE(splitter->Create(&frame, 1001, Spectrum::CVariableSplitterWnd::RowsFirst));
    QPointer<QWidget> placed[2] = {new QWidget(splitter), new QWidget(splitter)};
    ASSERT_TRUE(splitter->AddPane(0, 0, placed[0]));
    ASSERT_TRUE(splitter->AddPane(1, 1, placed[1]));
    int destroyed = 0;
    for (QWidget* pane : placed)
        QObject::connect(pane, &QObject::destroyed, [&destroyed] { ++destroyed; });
    delete splitter;
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(placed[0]);
    EXPECT_FALSE(placed[1]);
}
