// The report window: the one report the program keeps (New, Open, a ".rpt" handed over), the
// child frame's panes, bars and menus while it is active, closing and reopening, the printing and
// preview states, the undo number and tasks, and the automatic save.
#include "DocumentFixture.h"

#include "Container/Interfaces/IPinnedOlePropertySheet.h"
#include "Container/Interfaces/ITEVModule.h"
#include "Platform/Resources/ToolBarStrip.h"
#include "Report/ReportMaker/ObjectBar.h"
#include "Report/ReportMaker/RGChildFrame.h"
#include "Report/ReportMaker/RGDocTemplate.h"
#include "Report/ReportMaker/RGView.h"
#include "Report/ReportMaker/ReportMenus.h"
#include "Report/ReportMaker/StyleBar.h"
#include "Testing/ControlHost/ControlHost.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

namespace ReportTesting {
namespace {

// An object that is no undo task; it says when it goes.
struct IPlainObject : IUnknown {
    static constexpr IID iid = makeGuid("{6A0E9A1C-3F57-4B21-9D0B-2E6C1F7A4B90}");
};
// The private destructor keeps tests from deleting it or putting it on the stack, so it goes by
// its reference count alone.
class PlainObject : public Platform::Com::ComObject<IPlainObject> {
public:
    // The flag is written from the destructor, so it has to outlive the object.
    explicit PlainObject(bool* destroyed) : m_destroyed(destroyed) {}

private:
    ~PlainObject() override { *m_destroyed = true; }
    bool* m_destroyed;
};

// Builds the program around the module afresh for each test: fake container services, an
// application and a main frame. No report is open after SetUp; a test calls open() for a document
// alone or shown() for an active window on the screen.
class ReportWindowTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        undo = Testing::FakeUndoManager::create();
        // The services go in before the module starts and before a report frame exists, because a
        // frame's undo number comes from the undo manager registered here.
        TEVRegisterContainerServices({ComPtr<ITEVContainer>(container.get()), menus, undo, {}});
        app = std::make_unique<TevUI::CWinApp>();
        main = std::make_unique<TevUI::CMDIFrameWnd>();
        main->resize(1000, 720);
        app->setMainWindow(main.get());
        // Adds the report's document template to the application, which reportTemplate() then
        // finds; the main window is already set by now.
        module->Initialize(0);
    }
    void TearDown() override
    {
        app->CloseAllDocuments(true);
        // Windows closed with deleteLater go only when their deferred delete event is handled, and
        // no event loop runs here. Handling it now destroys them while the application and the
        // main frame still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The application goes before the main frame. Left to the member destructors the order
        // would be the reverse, as main is declared last.
        app.reset();
        main.reset();
        DocumentTest::TearDown();
    }
    // Searches by type, so it does not matter where in the application's list the template stands;
    // null before the module has been initialised.
    CRGDocTemplate* reportTemplate() const
    {
        for (const auto& t : app->docTemplates())
            if (auto* r = qobject_cast<CRGDocTemplate*>(t.get()))
                return r;
        return nullptr;
    }
    // An empty path means New, any other path opens that file. Either way the template decides
    // which document answers, and a failure comes back as null.
    CRGDoc* open(const QString& path = {})
    {
        return qobject_cast<CRGDoc*>(reportTemplate()->OpenDocumentFile(path, true));
    }
    // Climbs from the document's first view through its parents until it meets the report frame. A
    // null document, or a view outside such a frame, gives null.
    static CRGChildFrame* frameOf(CRGDoc* doc)
    {
        for (QWidget* w = doc ? doc->GetFirstView() : nullptr; w; w = w->parentWidget())
            if (auto* f = qobject_cast<CRGChildFrame*>(w))
                return f;
        return nullptr;
    }
    // Asks the frame for a command's state as a menu or bar would, and returns the filled-in
    // answer so that a test can read its enabled and check values.
    static CCmdUI update(CRGChildFrame* frame, UINT id)
    {
        CCmdUI ui(id);
        frame->OnUpdateCommand(id, &ui);
        return ui;
    }
    // The status panes are labels whose object name is their id in decimal. The result is null
    // while no such pane exists.
    QLabel* pane(UINT id) const { return main->statusBar()->findChild<QLabel*>(QString::number(id)); }
    // Opens a new report, shows the main frame and then activates the report's window. It returns
    // a value, so the checks here cannot be fatal ones; the result may be null and callers assert
    // it.
    CRGChildFrame* shown()
    {
        CRGDoc* doc = open();
        CRGChildFrame* frame = frameOf(doc);
        EXPECT_TRUE(frame);
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        if (frame)
            frame->ActivateFrame();
        return frame;
    }

    ComPtr<Testing::FakeUndoManager> undo;
    // Created with the fixture, so it exists when SetUp registers it.
    ComPtr<Testing::FakeMenuHandler> menus = Testing::FakeMenuHandler::create();
    std::unique_ptr<TevUI::CWinApp> app;
    std::unique_ptr<TevUI::CMDIFrameWnd> main;
};

TEST_F(ReportWindowTest, TheProgramKeepsOneReportThatNewOpenAndHandedFilesReuse)
{
    CRGDocTemplate* t = reportTemplate();
    ASSERT_TRUE(t);
    const QStringList strings = {
        t->docString(TevUI::CDocTemplate::windowTitle),    t->docString(TevUI::CDocTemplate::docName),
        t->docString(TevUI::CDocTemplate::fileNewName),    t->docString(TevUI::CDocTemplate::filterName),
        t->docString(TevUI::CDocTemplate::filterExt),      t->docString(TevUI::CDocTemplate::regFileTypeId),
        t->docString(TevUI::CDocTemplate::regFileTypeName)};
    EXPECT_EQ(strings, (QStringList{"Report", "Report", "Report", "Report (*.rpt)", ".rpt", "RG.Document",
                                    "Tessarin Report Generator"}));
    // SetUp has started the module already, so this is the second start.
    module->Initialize(0);
    EXPECT_EQ(app->docTemplates().size(), 1u) << "one template however often the module starts";

    CRGDoc* first = open();
    ASSERT_TRUE(first);
    // One object on page 1 marks the saved contents: the count there is 1 when the file is loaded
    // and 0 after New.
    place(*first, Testing::CLSID_TestControl, 1, {1440, 1440, 2880, 2880});
    const QString saved = path(QStringLiteral("kept.rpt"));
    ASSERT_TRUE(first->OnSaveDocument(saved));
    // An unmodified report is replaced without the question that the end of this test brings
    // about.
    first->SetModifiedFlag(FALSE);

    TevUI::CDocument* match = nullptr;
    // No file of this name was written: the extension decides, whatever its case.
    EXPECT_EQ(t->MatchDocType(path(QStringLiteral("other.RPT")), match),
              TevUI::CDocTemplate::yesAttemptNative);
    EXPECT_EQ(t->MatchDocType(path(QStringLiteral("curve.spc")), match), TevUI::CDocTemplate::noAttempt);

    // New: the same document, emptied.
    EXPECT_EQ(open(), first);
    EXPECT_EQ(first->GetItemCount(1), 0);
    EXPECT_EQ(t->documents().size(), 1);
    // The container's File > Open or command line, and OpenReportFile: the same document.
    EXPECT_EQ(app->OpenDocumentFile(saved), first);
    EXPECT_EQ(first->GetItemCount(1), 1);
    EXPECT_EQ(first->GetPathName(), saved);
    // Now that the report carries this path, the match names the open document as well.
    EXPECT_EQ(t->MatchDocType(saved, match), TevUI::CDocTemplate::yesAlreadyOpen);
    EXPECT_EQ(match, first);
    // Emptied again, so that the count of 1 below can only come from OpenReportFile loading the
    // file.
    first->OnNewDocument();
    EXPECT_EQ(module->OpenReportFile(&saved), S_OK);
    EXPECT_EQ(first->GetItemCount(1), 1);
    // A changed report asks first; Cancel keeps it.
    first->SetModifiedFlag(TRUE);
    messages.clear();
    // Queued before the call, because the question is asked and answered inside it.
    messages.queueAnswer(IDCANCEL);
    const QString missing = path(QStringLiteral("missing.rpt"));
    EXPECT_EQ(module->OpenReportFile(&missing), E_FAIL);
    // The failure alone could also come from the missing file. The question being the only message
    // shows that Cancel ended the call.
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_ASK_TO_SAVE});
    EXPECT_EQ(first->GetItemCount(1), 1);
    EXPECT_EQ(t->documents().size(), 1);
}

TEST_F(ReportWindowTest, TheActiveWindowShowsItsPanesBarsAndMenus)
{
    CRGChildFrame* frame = shown();
    ASSERT_TRUE(frame);
    // The pane may not exist yet, so the condition tests the pointer before it asks for
    // visibility.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return pane(ID_PAGE_INDICATOR) && pane(ID_PAGE_INDICATOR)->isVisible(); }));
    EXPECT_EQ(pane(ID_PAGE_INDICATOR)->text(), QStringLiteral("Page 1 / 1"));
    EXPECT_EQ(pane(ID_POSITION_PANE)->text(), QStringLiteral("Pos:   0.00,   0.00 in  "));
    EXPECT_TRUE(frame->IsStyleBarVisible());
    EXPECT_TRUE(frame->IsObjectBarVisible());
    EXPECT_EQ(frame->styleBar()->windowTitle(), QStringLiteral("Report"));
    EXPECT_EQ(frame->toolBox()->windowTitle(), QStringLiteral("Report Objects"));
    // Any other number shows that the undo manager gave the frame one of its own.
    EXPECT_NE(frame->undoNumber(), LONG(kRefusedUndoNumber));
    QStringList titles;
    for (QAction* a : frame->sharedMenu()->actions())
        titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "&View", "&Insert", "&Page", "Object &Order"}));
    // The container takes the window's menus and the pictures of its commands, drawn here.
    container->menuImages.clear();
    EXPECT_EQ(module->SetupContainerMenus(0), S_OK);
    EXPECT_EQ(container->menuImages, (std::vector<UINT>{30732, 30730, 30901}));
    const Platform::Resources::ToolBarStrip* strip = Platform::Resources::findToolBarStrip(30732);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->commands, (std::vector<UINT>{ID_PAGE_INSERT, ID_PAGE_PREV, ID_PAGE_NEXT, 0,
                                                  ID_FILE_PROPERTIES, ID_SETTINGS, ID_OBJECT_PROPERTIES}));
    // Counts the pixels that are not fully transparent. More than 10 rules out an empty picture
    // without tying the test to the exact drawing.
    for (const QImage& image : Platform::Resources::toolBarImages(*strip)) {
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        EXPECT_GT(drawn, 10);
    }
    for (QAction* a : frame->styleBar()->actions()) {
        // An action without the property reads as 0, so entries that are no commands need no icon.
        if (a->property(kCommandIdProperty).toUInt() != 0) {
            EXPECT_FALSE(a->icon().isNull()) << a->text().toStdString();
        }
    }
    // The view's status texts reach the panes while the window is active.
    QTest::mouseMove(frame->GetView()->viewport(), {120, 216});
    EXPECT_EQ(pane(ID_POSITION_PANE)->text(), QStringLiteral("Pos:  1.00,  2.00 in"));
    // The new page becomes the current one, so page 1 of 1 turns into 2 of 2.
    frame->OnCommand(ID_PAGE_INSERT);
    EXPECT_EQ(pane(ID_PAGE_INDICATOR)->text(), QStringLiteral("Page 2 / 2"));
    QImage shot(main->size(), QImage::Format_ARGB32);
    main->render(&shot);
    Testing::saveShot(shot, "report-window");
    // Simple status hides the panes; hiding the window takes panes and bars away.
    frame->SetSimpleStatus(TRUE);
    EXPECT_FALSE(pane(ID_PAGE_INDICATOR)->isVisible());
    frame->SetSimpleStatus(FALSE);
    EXPECT_TRUE(pane(ID_PAGE_INDICATOR)->isVisible());
    frame->ActivateFrame(TevUI::SW_HIDE);
    EXPECT_FALSE(pane(ID_PAGE_INDICATOR)->isVisible());
    EXPECT_FALSE(frame->IsStyleBarVisible());
    EXPECT_FALSE(frame->IsObjectBarVisible());
}

TEST_F(ReportWindowTest, ClosingHidesTheWindowAndItReopensMaximised)
{
    CRGChildFrame* frame = shown();
    ASSERT_TRUE(frame);
    CRGDoc* doc = frame->GetReportDoc();
    frame->showMaximized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isMaximized(); }));
    // Closing only hides the window: the frame and its document are used again below, and the
    // maximised state is remembered for the next activation.
    frame->close();
    EXPECT_TRUE(frame->isHidden());
    EXPECT_TRUE(frame->reopensMaximised());
    EXPECT_EQ(reportTemplate()->firstDocument(), doc) << "the report stays open";
    frame->ActivateFrame();
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->isMaximized());
    // The remembered state is used up by the reopening; otherwise the normal window closed below
    // would come back maximised.
    EXPECT_FALSE(frame->reopensMaximised());
    // A window that was not maximised comes back as it was.
    frame->showNormal();
    frame->close();
    frame->ActivateFrame();
    EXPECT_FALSE(frame->isMaximized());
}

TEST_F(ReportWindowTest, WhilePrintingTheBarCommandsAndZoomAreOff)
{
    CRGChildFrame* frame = shown();
    ASSERT_TRUE(frame);
    const UINT ids[] = {ID_VIEW_TOOLBAR, ID_VIEW_STYLE_BAR, ID_VIEW_OBJECT_BAR, ID_ZOOM_IN, ID_ZOOM_OUT};
    // The same commands are checked before and during printing, so it is the printing that turns
    // them off.
    for (UINT id : ids)
        EXPECT_TRUE(update(frame, id).enabled()) << id;
    EXPECT_EQ(update(frame, ID_VIEW_STYLE_BAR).check(), 1);
    frame->SetPrinting(TRUE);
    for (UINT id : ids)
        EXPECT_FALSE(update(frame, id).enabled()) << id;
    // Printing has to end here, as the zoom and bar commands are used further down.
    frame->SetPrinting(FALSE);
    // The container's commands go to its menu handler.
    frame->OnCommand(ID_VIEW_STATUS_BAR);
    frame->OnCommand(ID_EDIT_UNDO);
    // The frame translates its own ids into the container's before passing them on. The exact list
    // also shows that nothing else was sent.
    EXPECT_EQ(menus->commands,
              (std::vector<UINT>{ID_TEV_VIEW_STATUS_BAR, Testing::FakeMenuHandler::UndoCommand}));
    // The File menu offers the container's Lock and Log Out before Exit; Log Out is the container's.
    QStringList file;
    // File is the first menu. Separators are left out so that the positions after Lock count
    // commands only.
    for (QAction* a : frame->sharedMenu()->actions().front()->menu()->actions())
        if (!a->isSeparator())
            file << a->text();
    const qsizetype lock = file.indexOf(QStringLiteral("Loc&k"));
    ASSERT_GE(lock, 0) << file.join(u'|').toStdString();
    // Reading past the end of the list gives an empty string, so a missing entry fails the check
    // and does not crash.
    EXPECT_EQ(file.value(lock + 1), QStringLiteral("Lo&g Out"));
    EXPECT_EQ(file.value(lock + 2), QStringLiteral("E&xit"));
    EXPECT_TRUE(update(frame, ID_APP_LOG_OUT).enabled());
    menus->commands.clear();
    frame->OnCommand(ID_APP_LOG_OUT);
    EXPECT_EQ(menus->commands, std::vector<UINT>{ID_TEV_LOG_OUT});
    // Zoom In is off at 200 %, Zoom Out at the whole page.
    frame->OnCommand(ID_ZOOM_IN);
    frame->OnCommand(ID_ZOOM_IN);
    EXPECT_EQ(frame->GetView()->GetZoomPercent(), 200);
    EXPECT_FALSE(update(frame, ID_ZOOM_IN).enabled());
    for (int i = 0; i < 5; ++i)
        frame->OnCommand(ID_ZOOM_OUT);
    // The whole page is a zoom mode and not a fixed percentage, so the mode is checked after the
    // five steps down.
    EXPECT_EQ(frame->GetView()->GetZoomMode(), CZoomScrollView::ModeFit);
    EXPECT_FALSE(update(frame, ID_ZOOM_OUT).enabled());
    // The bar commands toggle the bars.
    frame->OnCommand(ID_VIEW_OBJECT_BAR);
    EXPECT_FALSE(frame->IsObjectBarVisible());
    frame->OnCommand(ID_VIEW_STYLE_BAR);
    EXPECT_FALSE(frame->IsStyleBarVisible());
}

TEST_F(ReportWindowTest, CtrlF6WalksTheWindowsButNotWhilePreviewing)
{
    CRGChildFrame* frame = shown();
    ASSERT_TRUE(frame);
    auto* other = new TevUI::CMDIChildWnd;
    other->setWidget(new QWidget);
    // The MDI area takes ownership of the second window, which is why the test never deletes it.
    main->mdiArea()->addSubWindow(other);
    other->show();
    // Showing the second window can make it the active one, so the report is activated again
    // before the walk is tried.
    frame->ActivateFrame();
    ASSERT_EQ(main->mdiArea()->activeSubWindow(), frame);
    // FALSE takes the normal menus away and starts the preview; TRUE below ends it.
    frame->SetPreviewMenus(FALSE);
    EXPECT_TRUE(frame->IsPreviewing());
    EXPECT_TRUE(frame->isMaximized());
    QTest::keyClick(frame->GetView(), Qt::Key_F6, Qt::ControlModifier);
    QTest::keyClick(frame->GetView(), Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), frame);
    frame->SetPreviewMenus(TRUE);
    EXPECT_FALSE(frame->IsPreviewing());
    EXPECT_FALSE(frame->isMaximized()) << "preview's maximising is undone";
    // With two windows, one step from the report leads to the other.
    QTest::keyClick(frame->GetView(), Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), other);
}

TEST_F(ReportWindowTest, AnUndoTaskIsTheManagersAloneAndARefusedOneIsReleased)
{
    CRGChildFrame* frame = frameOf(open());
    ASSERT_TRUE(frame);
    ComPtr<Testing::FakeUndoTask> task = Testing::FakeUndoTask::create(QStringLiteral("Page Setup"));
    task->AddRef(); // the caller's reference, handed over
    EXPECT_TRUE(frame->AddUndoTask(task.get()));
    ASSERT_EQ(undo->added.size(), 1u);
    EXPECT_EQ(undo->added[0].ownerId, frame->undoNumber());
    EXPECT_EQ(undo->added[0].task, task.get());
    // The count goes from 1 to 2 with the AddRef above. The manager keeps a reference too, so
    // ending at 2 and not 3 shows that the one handed over is not left behind.
    EXPECT_EQ(task->refCount(), 2u) << "the manager's and this test's";

    bool destroyed = false;
    auto* plain = new PlainObject(&destroyed);
    // This is the object's only reference and it is handed over, so the refusal destroys the
    // object; the pointer must not be used after the call.
    plain->AddRef();
    EXPECT_FALSE(frame->AddUndoTask(plain));
    EXPECT_TRUE(destroyed) << "no undo task: released";

    // Without an undo manager: number 30000, and a task is released.
    TEVRegisterContainerServices({ComPtr<ITEVContainer>(container.get()), {}, {}, {}});
    // Built after the services were replaced, so its number cannot come from a manager. It needs
    // no document for this.
    CRGChildFrame lone;
    EXPECT_EQ(lone.undoNumber(), LONG(kRefusedUndoNumber));
    ComPtr<Testing::FakeUndoTask> second = Testing::FakeUndoTask::create(QStringLiteral("Options"));
    // The count goes from 1 to 2 here, and the refused call brings it back to 1.
    second->AddRef();
    EXPECT_FALSE(lone.AddUndoTask(second.get()));
    EXPECT_EQ(second->refCount(), 1u) << "only this test's";
}

TEST_F(ReportWindowTest, AnAutomaticSaveThatFailsSays30929)
{
    CRGDoc* doc = open();
    CRGChildFrame* frame = frameOf(doc);
    ASSERT_TRUE(frame);
    // A path below a plain file cannot be written, whoever runs.
    QFile plain(path(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    doc->SetPathName(path(QStringLiteral("plain/report.rpt")));
    // The flag is what the two saves are told apart by: it stays set after the failure and is
    // cleared by the success.
    doc->SetModifiedFlag(TRUE);
    messages.clear();
    // sendEvent delivers at once and does not take the event over, so it can live on the stack and
    // the results can be checked right after.
    TEVContainerEvent failing(TEV_EVENT_AUTOSAVE, nullptr);
    QCoreApplication::sendEvent(frame, &failing);
    // The save's own message names the file; the automatic save's follows.
    ASSERT_FALSE(messages.ids().isEmpty());
    EXPECT_EQ(messages.ids().last(), 30929u);
    EXPECT_TRUE(doc->IsModified());
    // Only the path changes; the report is still modified from the failed attempt, so the second
    // event has something to save.
    doc->SetPathName(path(QStringLiteral("report.rpt")));
    messages.clear();
    TEVContainerEvent saving(TEV_EVENT_AUTOSAVE, nullptr);
    QCoreApplication::sendEvent(frame, &saving);
    EXPECT_TRUE(messages.ids().isEmpty());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("report.rpt"))));
}

TEST_F(ReportWindowTest, WithoutTheModifyRightThePinnedSheetGoesWhileTheWindowIsActive)
{
    ComPtr<Testing::RecordingPinnedSheet> sheet{new Testing::RecordingPinnedSheet};
    // The sheet and the reduced rights have to be in place before shown(), since the sheet is
    // hidden when the window becomes active.
    container->answerInterface(IPinnedOlePropertySheet::iid, ComPtr<IUnknown>(sheet.get()));
    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    ASSERT_EQ(module->GetRights(&tokens, &count), 1);
    // The rights are indexed by their id. This is a copy in the caller's hands: SetRights puts the
    // change into force, and the caller frees the array.
    tokens[RIGHT_MODIFY].bEnabled = FALSE;
    ASSERT_EQ(module->SetRights(tokens, count), 1);
    CoTaskMemFree(tokens);
    CRGChildFrame* frame = shown();
    ASSERT_TRUE(frame);
    // One hide, although shown() opens the window and then activates it explicitly.
    EXPECT_EQ(sheet->hides, 1);
    EXPECT_EQ(sheet->shows, 0);
    frame->ActivateFrame(TevUI::SW_HIDE);
    // Hiding the window gives the sheet back to the container's other windows.
    EXPECT_EQ(sheet->shows, 1);
}

TEST_F(ReportWindowTest, ACommandsStatusTextIsItsPromptOrItsToolBoxTip)
{
    CRGChildFrame* frame = frameOf(open());
    ASSERT_TRUE(frame);
    Platform::Com::Variant link;
    // The text before the line break becomes the status text, as the 30807 case below shows. The
    // new object gets the number after the own ones, 30800 to 30806.
    const UINT id =
        frame->AddToolBoxObject({Testing::CLSID_TestControl, QStringLiteral("Insert a test control\nTest"), 1,
                                 CLSID_DefaultLinkPane, CLSID_RGModule, &link});
    EXPECT_EQ(id, 30807u); // after the seven own objects
    struct Case {
        UINT id;
        const char* want;
    };
    // The list covers plain commands, an own object, the added object, and 30808, the first number
    // nobody uses, which gives an empty text.
    const Case cases[] = {{30923, "Zoom In by 1 Factor"},
                          {30761, "Edit the global options"},
                          {30800, "Insert a new text object"},
                          {30807, "Insert a test control"},
                          {30808, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(frame->GetMessageString(c.id), QString::fromLatin1(c.want)) << c.id;
}

TEST_F(ReportWindowTest, TheStyleBarsButtonsFollowTheReport)
{
    CRGChildFrame* frame = shown();
    ASSERT_TRUE(frame);
    // Finds a button by its command id; null when the bar has none, which the assertion below
    // catches before a button is used.
    auto button = [&](UINT id) -> QAction* {
        for (QAction* a : frame->styleBar()->actions())
            if (a->property(kCommandIdProperty).toUInt() == id)
                return a;
        return nullptr;
    };
    ASSERT_TRUE(button(ID_PAGE_INSERT) && button(ID_PAGE_PREV) && button(ID_PAGE_NEXT));
    EXPECT_TRUE(button(ID_PAGE_INSERT)->isEnabled());
    EXPECT_FALSE(button(ID_PAGE_PREV)->isEnabled()) << "page 1 of 1";
    // Triggering runs the command as a click does. The test asks for no update, so the bar has to
    // refresh its buttons by itself.
    button(ID_PAGE_INSERT)->trigger();
    EXPECT_EQ(frame->GetReportDoc()->GetPageCount(), 2);
    EXPECT_TRUE(button(ID_PAGE_PREV)->isEnabled());
    // A disabled action ignores trigger(), so this relies on the button having been enabled by the
    // new page. It goes from page 2 of 2 to page 1 of 2.
    button(ID_PAGE_PREV)->trigger();
    EXPECT_EQ(frame->GetReportDoc()->GetCurrentPage(), 1);
    EXPECT_EQ(pane(ID_PAGE_INDICATOR)->text(), QStringLiteral("Page 1 / 2"));
    // Zooming by the view's own means shows in the zoom list.
    frame->GetView()->SetZoom(150, kZoomPercent);
    EXPECT_EQ(frame->styleBar()->zoomList()->currentText(), QStringLiteral("150%"));
}

} // namespace
} // namespace ReportTesting
