// The modules and the report generator: records, windows, the Window menu, auto-save, close and the saved layout.
#include "Container/App/tests/ContainerAppFixture.h"
#include "Testing/Wait.h"

namespace ContainerModulesTesting {

TEST_F(ContainerAppTest, ModuleRecordsKeepTheirIndexAndDropModulesWithoutWindows)
{
    setReport(kReport);
    addModules({kA, kB, kC});
    // The second subkey names a class that is not registered (any more).
    Key::classesRoot().deleteTree(QStringLiteral("CLSID\\") + kB);
    script(kC, QStringLiteral("FailGetName"), 1);
    ASSERT_TRUE(start());
    ASSERT_EQ(app->modules().size(), 2u);
    EXPECT_EQ(app->modules()[0].commandId, 0xFF00u);
    EXPECT_EQ(app->modules()[0].menuCaption, QStringLiteral("&1 Alpha"));
    EXPECT_EQ(app->modules()[1].commandId, 0xFF02u);
    EXPECT_EQ(app->modules()[1].menuCaption, QStringLiteral("&3 %1").arg(kC));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(app->GetCommandPrompt(0xFF02), QStringLiteral("Activate Gamma module"));

    // A template named unlike the key is dropped silently; one that opens no document with a message.
    app.reset();
    script(kA, QStringLiteral("DocName"), QStringLiteral("Something else"));
    script(kC, QStringLiteral("NoDocument"), 1);
    ASSERT_TRUE(start());
    EXPECT_TRUE(app->modules().empty());
    EXPECT_EQ(messages.ids(), QList<UINT>{30146});
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Failed to create module Gamma"));
    EXPECT_EQ(frame()->notes().first(), QStringLiteral("No measurement modules are installed."));
}

TEST_F(ContainerAppTest, WindowMenuListsTheModulesAndFollowsTheActiveWindow)
{
    standardSetup();
    ASSERT_TRUE(start());
    QMenu* window = frame()->windowMenu();
    frame()->RefreshWindowMenu();
    frame()->RefreshWindowMenu();
    QStringList texts;
    for (QAction* a : window->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(texts, (QStringList{"C&lose", "Close &All", "-", "&Report Generator", "-", "&1 Alpha", "&2 Beta",
                                  "&3 Gamma"}));

    CCmdUI close(ID_WINDOW_CLOSE), closeAll(ID_WINDOW_CLOSE_ALL);
    update(ID_WINDOW_CLOSE, close);
    update(ID_WINDOW_CLOSE_ALL, closeAll);
    EXPECT_FALSE(close.enabled());
    EXPECT_FALSE(closeAll.enabled());
    EXPECT_EQ(app->currentModuleName(), QStringLiteral("ToolBars"));

    frame()->OnCommand(0xFF01);
    CCmdUI beta(0xFF01), alpha(0xFF00);
    update(0xFF01, beta);
    update(0xFF00, alpha);
    EXPECT_EQ(beta.check(), 1);
    EXPECT_EQ(alpha.check(), 0);
    EXPECT_EQ(app->currentModuleName(), kB);
    update(ID_WINDOW_CLOSE, close);
    EXPECT_TRUE(close.enabled());
    // The menu shows the module's own menu with the container's popups after it.
    QStringList bar;
    for (QAction* a : frame()->menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"&Beta", "&Tools", "&Window", "&Help"}));

    frame()->OnCommand(ID_WINDOW_CLOSE);
    EXPECT_EQ(frame()->MDIGetActive(), nullptr);
    EXPECT_EQ(app->currentModuleName(), QStringLiteral("ToolBars"));
}

TEST_F(ContainerAppTest, CloseAllClosesEachWindowOnceAndStopsAtAStuckOne)
{
    standardSetup();
    ASSERT_TRUE(start());
    for (UINT id : {0xFF00u, 0xFF01u, 0xFF02u})
        frame()->OnCommand(id);
    Testing::clearDoubleJournal();
    frame()->OnCommand(ID_WINDOW_CLOSE_ALL);
    EXPECT_THAT(journalStarting(QString()), ElementsAre("Gamma.CloseWindow", "Beta.CloseWindow", "Alpha.CloseWindow"));
    EXPECT_EQ(frame()->MDIGetActive(), nullptr);

    // A window that ignores its close request stays active: one request, then the loop ends.
    struct Stuck : QObject {
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() != QEvent::Close)
                return false;
            e->ignore();
            return true;
        }
    } stuck;
    frame()->OnCommand(0xFF00);
    app->FindModuleFrameById(0xFF00)->installEventFilter(&stuck);
    frame()->OnCommand(ID_WINDOW_CLOSE_ALL);
    EXPECT_EQ(frame()->MDIGetActive(), app->FindModuleFrameById(0xFF00));
}

TEST_F(ContainerAppTest, LogOutFromAModuleWindowsOwnMenuClosesTheProgramOnceTheCommandHasReturned)
{
    // The module window that runs Log Out goes with the frame, its menu with its template: the
    // command must have returned by then (under AddressSanitizer the menu's last step read freed
    // memory).
    struct Case {
        const char* what;
        std::vector<UINT> windows; // opened in this order; the last one is active
    };
    const Case cases[] = {{"one module window", {0xFF01}}, {"all three", {0xFF00, 0xFF02, 0xFF01}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standardSetup();
        ASSERT_TRUE(start());
        frame()->show();
        for (UINT id : c.windows)
            frame()->OnCommand(id);
        QAction* logOut = nullptr;
        for (QAction* top : frame()->menuBar()->actions())
            if (top->text() == QStringLiteral("&Beta"))
                for (QAction* a : top->menu()->actions())
                    if (a->text() == QStringLiteral("Log O&ut"))
                        logOut = a;
        ASSERT_TRUE(logOut);
        Testing::clearDoubleJournal();
        QPointer<CMainFrame> f = frame();
        logOut->trigger();
        // The menu's own step came after the container's handler, the module still there.
        EXPECT_THAT(journalStarting(QStringLiteral("Beta.")), ElementsAre("Beta.LoggedOut"));
        ASSERT_TRUE(Testing::waitFor([&] { return !f || !f->isVisible(); }));
        EXPECT_TRUE(app->restartPending());
        EXPECT_TRUE(app->modules().empty());
        EXPECT_TRUE(app->docTemplates().empty());
        EXPECT_THAT(journalStarting(QStringLiteral("Beta.")), testing::Contains("Beta.Released"));
        app.reset();
    }
}

// Log Out ends the user's session in the security store before the program starts again, so
// that the audit log says the user logged out; Exit ends the program without it.
TEST_F(ContainerAppTest, LogOutTellsTheStoreTheUserLoggedOut)
{
    for (const bool logOut : {true, false}) {
        SCOPED_TRACE(logOut ? "Log Out" : "Exit");
        standardSetup();
        ASSERT_TRUE(start());
        frame()->show();
        Testing::clearDoubleJournal();
        QPointer<CMainFrame> f = frame();
        if (logOut)
            app->OnRestart();
        else
            f->close();
        ASSERT_TRUE(Testing::waitFor([&] { return !f || !f->isVisible(); }));
        EXPECT_EQ(journalStarting(QStringLiteral("Store.Logout")).size(), logOut ? 1 : 0);
        app.reset();
    }
}

TEST_F(ContainerAppTest, AutoSaveTicksReachEveryModuleWindowOnce)
{
    standardSetup();
    ASSERT_TRUE(start());
    EXPECT_TRUE(frame()->autoSaveTimer()->isActive());
    EXPECT_EQ(frame()->autoSaveTimer()->interval(), 120 * 60000);
    Testing::clearDoubleJournal();

    // A module that pumps events while it saves sees a second tick meanwhile: it delivers nothing.
    struct Reentry : QObject {
        CMainFrame* frame;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == TEV_CONTAINER_EVENT)
                frame->OnAutoSaveTick();
            return false;
        }
    } reentry;
    reentry.frame = frame();
    app->FindModuleFrameById(0xFF00)->installEventFilter(&reentry);
    frame()->OnAutoSaveTick();
    EXPECT_THAT(journalStarting(QString()),
                ElementsAre("Report.Event 1", "Alpha.Event 1", "Beta.Event 1", "Gamma.Event 1"));

    // A desktop locale change goes out as a setting change of section "intl".
    app->FindModuleFrameById(0xFF00)->removeEventFilter(&reentry);
    Testing::clearDoubleJournal();
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(frame(), &change);
    EXPECT_THAT(journalStarting(QStringLiteral("Alpha.")), ElementsAre("Alpha.Event 4 intl"));

    app.reset();
    setAmbient(QStringLiteral("AutoSave"), 0);
    ASSERT_TRUE(start());
    EXPECT_FALSE(frame()->autoSaveTimer()->isActive());
}

TEST_F(ContainerAppTest, CloseAsksEveryModuleAndOneRefusalKeepsEverything)
{
    standardSetup();
    script(kB, QStringLiteral("RefuseClose"), 1);
    ASSERT_TRUE(start());
    Testing::clearDoubleJournal();
    EXPECT_FALSE(frame()->close());
    EXPECT_THAT(journalStarting(QString()), ElementsAre("Report.CanClose", "Alpha.CanClose", "Beta.CanClose"));
    EXPECT_TRUE(frame()->isVisible());
    EXPECT_EQ(app->modules().size(), 3u);
    EXPECT_NE(app->securityStore(), nullptr);

    // The workspace is written only by a close that goes ahead.
    Key workspace;
    EXPECT_NE(Key::localMachine().open(kApp + QStringLiteral("\\Workspace"), workspace), ERROR_SUCCESS);

    script(kB, QStringLiteral("RefuseClose"), 0);
    QPointer<CMainFrame> f = frame();
    EXPECT_TRUE(f->close());
    EXPECT_EQ(Key::localMachine().open(kApp + QStringLiteral("\\Workspace\\Windows"), workspace), ERROR_SUCCESS);
    EXPECT_TRUE(app->modules().empty());
    EXPECT_FALSE(app->hasReportGenerator());
    EXPECT_EQ(app->securityStore(), nullptr);
    EXPECT_TRUE(app->docTemplates().empty());
}

TEST_F(ContainerAppTest, TheLayoutSavedAtCloseComesBackAtTheNextStart)
{
    standardSetup();
    ASSERT_TRUE(start());
    CMainFrame* f = frame();
    f->setGeometry(50, 40, 900, 650);
    // No module shown: the main tool bar goes to the left and the output bar is hidden.
    f->addToolBar(Qt::LeftToolBarArea, f->mainToolBar());
    f->OnCommand(ID_TEV_VIEW_OUTPUT_WINDOW);
    ASSERT_FALSE(f->outputBar()->isVisible());
    // Beta has the layout of its first activation at start-up; its tool bar goes to the bottom.
    f->OnCommand(0xFF01);
    EXPECT_EQ(f->toolBarArea(f->mainToolBar()), Qt::TopToolBarArea);
    EXPECT_TRUE(f->outputBar()->isVisible());
    f->addToolBar(Qt::BottomToolBarArea, f->mainToolBar());
    ASSERT_TRUE(f->close());

    ASSERT_TRUE(start());
    f = frame();
    EXPECT_EQ(f->geometry(), QRect(50, 40, 900, 650));
    ASSERT_NE(f->MDIGetActive(), nullptr);
    EXPECT_EQ(f->MDIGetActive(), app->FindModuleFrameById(0xFF01));
    EXPECT_EQ(f->toolBarArea(f->mainToolBar()), Qt::BottomToolBarArea);
    EXPECT_TRUE(f->outputBar()->isVisible());
    f->OnCommand(ID_WINDOW_CLOSE);
    EXPECT_EQ(f->toolBarArea(f->mainToolBar()), Qt::LeftToolBarArea);
    EXPECT_FALSE(f->outputBar()->isVisible());
    f->OnCommand(0xFF00);
    EXPECT_EQ(f->toolBarArea(f->mainToolBar()), Qt::TopToolBarArea);
    EXPECT_TRUE(f->outputBar()->isVisible());
}

// A module's bar hidden when the layout was stored (by a print preview, another module's window)
// is the module's to show again: at the next start the active window's module has the last word.
TEST_F(ContainerAppTest, TheActiveModuleShowsItsBarsOverTheLayoutStoredAtTheLastClose)
{
    standardSetup();
    script(kB, QStringLiteral("ModuleBar"), 1);
    ASSERT_TRUE(start());
    CMainFrame* f = frame();
    f->OnCommand(0xFF01);
    auto* bar = f->findChild<QDockWidget*>(QStringLiteral("BetaBar"));
    ASSERT_TRUE(bar);
    // Stored with Beta's window active and its bar hidden, as a print preview leaves it.
    bar->hide();
    ASSERT_TRUE(f->close());
    ASSERT_FALSE(bar->isVisible());

    ASSERT_TRUE(start());
    f = frame();
    ASSERT_EQ(f->MDIGetActive(), app->FindModuleFrameById(0xFF01));
    bar = f->findChild<QDockWidget*>(QStringLiteral("BetaBar"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisible());
    const QStringList activations = journalStarting(QStringLiteral("Beta.Activate"));
    ASSERT_FALSE(activations.isEmpty());
    EXPECT_EQ(activations.last(), QStringLiteral("Beta.Activate 1"));
}

TEST_F(ContainerAppTest, AFrameSavedMinimisedComesBackMaximisedAndBadRecordsGiveTheDefault)
{
    standardSetup();
    WindowPlacement p;
    p.showCmd = TevUI::SW_SHOWMINIMIZED;
    p.normal = QRect(20, 20, 800, 600);
    appKey(QStringLiteral("Workspace\\Windows")).setDWord(QStringLiteral("window count"), 2);
    appKey(QStringLiteral("Workspace\\Windows\\Main Frame")).setValue(QStringLiteral("placement"), Value::fromBinary(p.toBytes()));
    appKey(QStringLiteral("Workspace\\Windows\\Window 1")).setString(QStringLiteral("type"), kB);
    appKey(QStringLiteral("Workspace\\Windows\\Window 1")).setValue(QStringLiteral("placement"), Value::fromBinary("short"));
    appKey(QStringLiteral("Workspace\\Toolbars\\ToolBars")).setValue(QStringLiteral("DockState"), Value::fromBinary("garbage"));
    ASSERT_TRUE(start());
    EXPECT_TRUE(frame()->isMaximized());
    EXPECT_EQ(frame()->MDIGetActive(), nullptr);
    EXPECT_EQ(frame()->toolBarArea(frame()->mainToolBar()), Qt::TopToolBarArea);
    EXPECT_TRUE(frame()->outputBar()->isVisible());
}

TEST_F(ContainerAppTest, FilesAreRefusedWhileTheReportGeneratorIsBusy)
{
    standardSetup();
    ASSERT_TRUE(start());
    const QString file = root + QStringLiteral("/sample.dbl");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    script(kReport, QStringLiteral("Busy"), 1);
    frame()->ReceiveHandOver(file);
    EXPECT_FALSE(frame()->OpenFiles({file}));
    EXPECT_EQ(messages.ids(), (QList<UINT>{30187, 30187}));
    EXPECT_TRUE(journalStarting(QStringLiteral("Alpha.OpenDocument")).isEmpty());

    messages.clear();
    frame()->ReceiveHandOver(QString());
    EXPECT_EQ(messages.ids(), QList<UINT>{3});

    messages.clear();
    script(kReport, QStringLiteral("Busy"), 0);
    frame()->ReceiveHandOver(file);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_FALSE(journalStarting(QStringLiteral("Alpha.OpenDocument sample.dbl")).isEmpty());
}

} // namespace ContainerModulesTesting
