// Start-up in its order, the configuration, the security store, the login and the command line.
#include "Container/App/tests/ContainerAppFixture.h"

namespace ContainerStartUpTesting {

// The journal is compared as one list, so an extra, a missing or a swapped call fails just as a
// wrong one does.
TEST_F(ContainerAppTest, StartsInOrderAndShowsTheUserInTheTitle)
{
    standardSetup();
    ASSERT_TRUE(start());
    EXPECT_TRUE(messages.messages().isEmpty());
    QStringList journal = doubleJournal();
    // The login comes before the first ApplyRights. The report generator, the bar and the
    // extensions follow, each finished before the next begins. The modules go in passes instead:
    // all three are initialized before the first gets its rights, and all have their rights before
    // any is activated. The bars get consecutive window ids, 30401 to 30403, in the order of their
    // creation.
    const QStringList expected = {
        QStringLiteral("Store.Open 1 %1 1").arg(dbPath()),
        QStringLiteral("Store.LoginDialog User Login []"),
        QStringLiteral("Report.Initialize 0"),
        QStringLiteral("Store.ApplyRights Report"),
        QStringLiteral("Report.SetRights"),
        QStringLiteral("Bar.Initialize key 0"),
        QStringLiteral("Bar.Create frame 30401"),
        QStringLiteral("Store.ApplyRights Instrument Bar"),
        QStringLiteral("Bar.Advise 0"),
        QStringLiteral("ExtA.Initialize 0"),
        QStringLiteral("ExtA.Create 30402"),
        QStringLiteral("ExtB.Initialize 0"),
        QStringLiteral("ExtB.Create 30403"),
        QStringLiteral("Report.SetupContainerMenus 0"),
        QStringLiteral("Alpha.Initialize 0"),
        QStringLiteral("Beta.Initialize 0"),
        QStringLiteral("Gamma.Initialize 0"),
        QStringLiteral("Store.ApplyRights Alpha"),
        QStringLiteral("Alpha.SetRights"),
        QStringLiteral("Store.ApplyRights Beta"),
        QStringLiteral("Beta.SetRights"),
        QStringLiteral("Store.ApplyRights Gamma"),
        QStringLiteral("Gamma.SetRights"),
        QStringLiteral("Report.EnableObjectMenu 1"),
        QStringLiteral("Report.Activate 1"),
        QStringLiteral("Report.Activate 0"),
        QStringLiteral("Alpha.Activate 1"),
        QStringLiteral("Alpha.Activate 0"),
        QStringLiteral("Beta.Activate 1"),
        QStringLiteral("Beta.Activate 0"),
        QStringLiteral("Gamma.Activate 1"),
        QStringLiteral("Gamma.Activate 0"),
        // The container's own report fields: five, then the versions.
        QStringLiteral("Report.AddClient Container"),
        QStringLiteral("Report.AddTextGroup General: Logged in User|GLP Enabled/Disabled|Security Enabled/Disabled|"
                       "Registered User|Registered Company|Orvexa Version Number|Application shell Version Number|"
                       "Report Version Number|Alpha Version Number|Beta Version Number|Gamma Version Number"),
        // No container secure object yet: the report window is closed at start.
        QStringLiteral("Report.CloseWindow"),
    };
    EXPECT_EQ(journal, expected);
    // The user's full name follows in parentheses, without a space. With security off the title is
    // the bare name, as the next test shows.
    EXPECT_EQ(frame()->GetTitle(), QStringLiteral("Orvexa(Full Name)"));
    EXPECT_TRUE(frame()->isVisible());
    EXPECT_TRUE(frame()->notes().isEmpty());
    EXPECT_TRUE(app->started());
    // Every module window exists, hidden until the user activates its module.
    for (const ModuleInfo& m : app->modules()) {
        // A window has to be found under the module's name even though it is hidden, so a failed
        // lookup stops the test before the pointer is used.
        TevUI::CMDIChildWnd* w = app->FindModuleFrame(m.name);
        ASSERT_NE(w, nullptr) << m.name.toStdString();
        EXPECT_FALSE(w->isVisible());
    }
}

TEST_F(ContainerAppTest, WithoutSecurityNoDialogAndThePlainTitle)
{
    setAmbient(QStringLiteral("SecurityEnable"), 0);
    setAmbient(QStringLiteral("GLPCompliant"), 0);
    ASSERT_TRUE(start());
    // Both flags in the Store.Open entry turn to 0 with the two settings. The login is not skipped
    // but runs silently, so the store is still asked.
    EXPECT_THAT(journalStarting(QStringLiteral("Store.")),
                ElementsAre(QStringLiteral("Store.Open 0 %1 0").arg(dbPath()), QStringLiteral("Store.LoginDialog silent")));
    EXPECT_EQ(frame()->GetTitle(), QStringLiteral("Orvexa"));
    // Nothing installed: the empty frame says so, and the report item stays disabled.
    EXPECT_THAT(frame()->notes(), ElementsAre(QStringLiteral("No measurement modules are installed."),
                                              QStringLiteral("The report generator is not installed."),
                                              QStringLiteral("The instrument bar is not installed.")));
    // The state is asked through the frame's update routing, because the item belongs to the
    // frame's menu and there is no report generator that could answer.
    CCmdUI report(ID_WINDOW_REPORT);
    update(ID_WINDOW_REPORT, report);
    EXPECT_FALSE(report.enabled());
}

TEST_F(ContainerAppTest, CopiesTheShippedConfigurationWhenTheHomeHasNone)
{
    // The home must be without the file, or the start would use the one that is there and never
    // look in the shared directory.
    QFile::remove(home + QStringLiteral("/Config.dat"));
    QFile shipped(shared + QStringLiteral("/Config.dat"));
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.write("Orvexa\n9.8.7\n");
    shipped.close();
    ASSERT_TRUE(start());
    // The version is the second line of the file. A value as unlikely as 9.8.7 proves that it was
    // read from the shipped file.
    EXPECT_EQ(app->settings().softwareVersion(), QStringLiteral("9.8.7"));
    QFile copy(home + QStringLiteral("/Config.dat"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The copy has to match byte for byte, line ends included.
    EXPECT_EQ(copy.readAll(), QByteArray("Orvexa\n9.8.7\n"));
}

TEST_F(ContainerAppTest, FatalStartsEndWithTheirMessages)
{
    // The ids are the messages expected in the order they appear. Where 30130 occurs it comes
    // last, after the message that names the cause, if there is one. A cancelled login shows none
    // at all.
    struct Case {
        const char* name;
        std::function<void(ContainerAppTest&)> arrange;
        QList<UINT> ids;
    };
    const std::vector<Case> cases = {
        {"no Config.dat", [](ContainerAppTest& t) { QFile::remove(t.home + "/Config.dat"); },
         {30144, 30130}},
        {"one line", [](ContainerAppTest& t) { t.writeConfig("Orvexa\n"); }, {30130}},
        {"store not registered",
         [](ContainerAppTest&) {
             // Without its class registration the store cannot be created, so the start ends
             // before any database is opened.
             Key::classesRoot().deleteTree(QStringLiteral("CLSID\\") + clsidText(Testing::CLSID_SecurityStoreDouble));
         },
         {30130}},
        {"database not creatable",
         [](ContainerAppTest& t) {
             // The first open fails with no reason given, which leads to an attempt to create the
             // database; that attempt is then refused. The next case gets one step further: "0,0"
             // lets the creation succeed and makes the second open fail as well, which adds 30145.
             t.script("SecurityStore", "OpenResults", QStringLiteral("0"));
             t.script("SecurityStore", "CreateResult", 0);
         },
         {30130}},
        {"created database does not open",
         [](ContainerAppTest& t) { t.script("SecurityStore", "OpenResults", QStringLiteral("0,0")); },
         {30145, 30130}},
        {"login cancelled", [](ContainerAppTest& t) { t.script("SecurityStore", "LoginResults", QStringLiteral("4")); },
         {}},
        {"report generator named but not creatable", [](ContainerAppTest& t) { t.setReport(kUnregistered); },
         {30128}},
        {"module throws in Initialize",
         [](ContainerAppTest& t) {
             // The standard set-up is needed here because kB has to be an installed module before
             // it can throw.
             t.standardSetup();
             t.script(kB, "ThrowInInitialize", 1);
         },
         {30143}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework runs SetUp and TearDown only once around the whole test. Calling them by
        // hand gives each case a fresh fixture; TearDown goes first because the framework has
        // already set one up.
        TearDown();
        SetUp();
        c.arrange(*this);
        EXPECT_FALSE(start());
        // The whole list is compared, so a second message for the same failure would also be an
        // error.
        EXPECT_EQ(messages.ids(), c.ids);
        // A frame that existed closed through its normal path.
        EXPECT_TRUE(!frame() || !frame()->isVisible());
        // A start that failed has to show in the exit code of the process.
        EXPECT_EQ(app->ExitInstance(), 1);
        // A database that this start created and could not use is gone again.
        EXPECT_FALSE(QFile::exists(dbPath()));
        // The messages are dropped here so that the ids of one case do not count in the next.
        messages.clear();
    }
}

TEST_F(ContainerAppTest, AnExistingDatabaseThatDoesNotOpenIsNeverReplaced)
{
    // The content is no database at all, so any rewriting of the file would show in the comparison
    // at the end.
    const QByteArray content("damaged database, to be kept as it is");
    QFile db(dbPath());
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.write(content);
    db.close();
    // The same scripted failure leads to a new database when there is no file. Here the file
    // exists, so the start has to end without CreateDatabase.
    script(QStringLiteral("SecurityStore"), QStringLiteral("OpenResults"), QStringLiteral("0"));
    script(QStringLiteral("SecurityStore"), QStringLiteral("OpenError"),
           QStringLiteral("The key of %1 is wrong.").arg(dbPath()));

    EXPECT_FALSE(start());
    EXPECT_EQ(messages.ids(), (QList<UINT>{30145, 30130}));
    // The message is made of two parts: the container's own sentence at the start and the store's
    // reason after it. Both are checked, because the reason alone tells the user what to repair.
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("Error - Unable to open security store file.")));
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("The key of %1 is wrong.").arg(dbPath())));
    EXPECT_TRUE(journalStarting(QStringLiteral("Store.CreateDatabase")).isEmpty());
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    EXPECT_EQ(db.readAll(), content);
}

TEST_F(ContainerAppTest, AMissingDatabaseThatTheStoreRefusesToReplaceEndsTheStart)
{
    // The store says why (it was recorded at the first start); the container makes nothing new.
    const QString why = QStringLiteral("The security database \"%1\" is missing.").arg(dbPath());
    // What sets this apart from a first start is the error text: the file is missing in both, but
    // a failed open that comes with a reason must not lead to a new database.
    script(QStringLiteral("SecurityStore"), QStringLiteral("OpenResults"), QStringLiteral("0"));
    script(QStringLiteral("SecurityStore"), QStringLiteral("OpenError"), why);
    EXPECT_FALSE(start());
    EXPECT_EQ(messages.ids(), (QList<UINT>{30145, 30130}));
    EXPECT_TRUE(messages.messages()[0].text.contains(why));
    EXPECT_TRUE(journalStarting(QStringLiteral("Store.CreateDatabase")).isEmpty());
    EXPECT_FALSE(QFile::exists(dbPath()));
}

TEST_F(ContainerAppTest, ANewDatabaseIsCreatedWhereNoneExists)
{
    // The results are used up one per open: 0 makes the first fail, 1 lets the one after the
    // creation succeed. No OpenError is scripted, so the container is free to create the file.
    script(QStringLiteral("SecurityStore"), QStringLiteral("OpenResults"), QStringLiteral("0,1"));
    ASSERT_TRUE(start());
    // Only the first three entries are compared, since the login and later calls to the store
    // follow them. The second open uses the same flags as the first.
    EXPECT_THAT(journalStarting(QStringLiteral("Store.")).mid(0, 3),
                ElementsAre(QStringLiteral("Store.Open 1 %1 1").arg(dbPath()),
                            QStringLiteral("Store.CreateDatabase %1 Orvexa").arg(dbPath()),
                            QStringLiteral("Store.Open 1 %1 1").arg(dbPath())));
    EXPECT_TRUE(QFile::exists(dbPath()));
    // The database's parent key now exists for later registrations.
    Key security;
    EXPECT_EQ(Key::localMachine().open(QStringLiteral("Software\\Tessarin\\Security"), security), ERROR_SUCCESS);
}

TEST_F(ContainerAppTest, WrongPasswordsRepeatTheLoginUntilItSucceeds)
{
    // A result of 3 stands for a wrong password and 0 for success, so three failures and one
    // success make four dialogs.
    script(QStringLiteral("SecurityStore"), QStringLiteral("LoginResults"), QStringLiteral("3,3,3,0"));
    script(QStringLiteral("SecurityStore"), QStringLiteral("UserName"), QStringLiteral("mallory"));
    ASSERT_TRUE(start());
    EXPECT_EQ(journalStarting(QStringLiteral("Store.LoginDialog")).size(), 4);
    // The name is kept in the machine's profile, not in the application object.
    EXPECT_EQ(app->settings().profile().GetMachineProfileString(QStringLiteral("Security"), QStringLiteral("Last User")),
              QStringLiteral("mallory"));
    // The next start proposes that name.
    app.reset();
    // The first application is gone by now, so the name in the next dialog can only come from the
    // saved profile. The brackets hold the proposed name; on a first start they are empty.
    Testing::clearDoubleJournal();
    script(QStringLiteral("SecurityStore"), QStringLiteral("LoginResults"), QStringLiteral("0"));
    ASSERT_TRUE(start());
    EXPECT_THAT(journalStarting(QStringLiteral("Store.LoginDialog")),
                ElementsAre(QStringLiteral("Store.LoginDialog User Login [mallory]")));
}

TEST_F(ContainerAppTest, LockFollowsGlpAndConfirmsTheUser)
{
    for (DWORD glp : {1u, 0u}) {
        SCOPED_TRACE(glp);
        TearDown();
        SetUp();
        // The setting is changed after SetUp and before start(), so that the application reads the
        // new value as it starts.
        setAmbient(QStringLiteral("GLPCompliant"), glp);
        ASSERT_TRUE(start());
        CCmdUI lock(ID_APP_LOCK);
        update(ID_APP_LOCK, lock);
        EXPECT_EQ(lock.enabled(), glp == 1);
        // The command is sent even when its item is disabled: with GLP off it must not get as far
        // as ConfirmUser.
        frame()->OnCommand(ID_APP_LOCK);
        EXPECT_EQ(journalStarting(QStringLiteral("Store.ConfirmUser")),
                  glp ? QStringList{QStringLiteral("Store.ConfirmUser Unlock")} : QStringList{});
    }
}

// The real security store, loaded by the container in place of its double, creates the database
// at the first start: every group holds a row for each of the container's own tokens.
TEST_F(ContainerAppTest, TheRealStoreCreatesTheContainersTokensForEveryGroup)
{
    registerContainerObjects();
    QLibrary store(Testing::buildLibDir() + QStringLiteral("/libsecuritystore.so"));
    auto registerStore = reinterpret_cast<HRESULT (*)()>(store.resolve("DllRegisterServer"));
    // resolve() gives null when the library or the symbol cannot be found, so this has to be
    // checked before the call.
    ASSERT_TRUE(registerStore);
    // Registering the real store now, after the fixture's set-up, puts it in the place of the
    // double. The empty "Store." journal below confirms that it was the one loaded.
    ASSERT_EQ(registerStore(), S_OK);
    setAmbient(QStringLiteral("SecurityEnable"), 0); // no login dialog
    // An existing file would be opened as it is, and the rows below would then say nothing about
    // creation.
    ASSERT_FALSE(QFile::exists(dbPath()));

    ASSERT_TRUE(start());
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(journalStarting(QStringLiteral("Store.")).isEmpty()); // not the double
    // Without login the store applies the first group's rows: every token granted.
    for (UINT token : {0u, 1u, 2u})
        EXPECT_TRUE(app->IsTokenEnabled(token)) << token;

    // The rows are read from the file itself, not through the container, so they show what was
    // really stored.
    auto db = Security::openSecurityDatabase(dbPath());
    ASSERT_TRUE(db);
    const QList<Security::GroupRecord> groups = Security::allGroups(*db);
    ASSERT_EQ(groups.size(), 2);
    // Turning the text into a GUID and back gives it the spelling that the comparison with classId
    // needs.
    const QString shell = StringFromGUID(makeGuid("{062EFDC5-E30C-11D0-BFE1-080009A418EF}"));
    // The position in this list is the token's right id: 0 is Options, 1 the tools menu and 2 the
    // report generator.
    const QStringList names = {QStringLiteral("Options"), QStringLiteral("Customize Tools Menu"),
                               QStringLiteral("Report Generator")};
    for (const Security::GroupRecord& g : groups) {
        SCOPED_TRACE(g.name.toStdString());
        const bool administrators = g.name == QStringLiteral("Administrator");
        QList<Security::TokenRecord> rows;
        for (const Security::TokenRecord& t : Security::allTokens(*db))
            if (t.groupId == g.id && t.classId == shell)
                rows << t;
        // The loop below indexes the rows, so a wrong count has to stop the test here. It also
        // expects the rows of a group in ascending order of their right id.
        ASSERT_EQ(rows.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(rows[i].rightId, i);
            EXPECT_EQ(rows[i].tokenName, names[i]);
            EXPECT_EQ(rows[i].dataTypeName, QStringLiteral("Application shell"));
            // Administrators start with all three tokens granted, the other group with none.
            EXPECT_EQ(rows[i].enabled, administrators);
        }
    }
}

TEST_F(ContainerAppTest, StartUpFollowsTheCommandLine)
{
    standardSetup();
    const QString file = root + QStringLiteral("/a.dbl");
    const QString other = root + QStringLiteral("/x.unknown"); // no module takes it
    // Empty files are enough: the modules are doubles, and the cases depend only on whether a file
    // exists and which module takes its extension.
    for (const QString& name : {file, other}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        QStringList args;
        bool starts, splash;
        QStringList calls; // the bar's selections and the modules' loads, in order
        QList<UINT> messages;
    } cases[] = {
        // Nothing named: no document is made or loaded at start.
        {{}, true, true, {}, {}},
        {{"-nosplash"}, true, false, {}, {}},
        {{"-i", "UV-2", file}, true, true, {"Bar.SelectInstrument UV-2", "Alpha.OpenDocument a.dbl"}, {}},
        {{file, "-i"}, true, true, {"Alpha.OpenDocument a.dbl"}, {}},
        // A file that cannot be opened: the open's own message, then start-up ends.
        {{root + QStringLiteral("/missing.dbl")}, false, true, {}, {30006, 30130}},
        {{other}, false, true, {}, {30008, 30130}},
    };
    // All cases share one fixture and its registrations, so the journal and the messages are
    // cleared before each start and the frame is closed after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        Testing::clearDoubleJournal();
        messages.clear();
        EXPECT_EQ(start(c.args), c.starts);
        EXPECT_EQ(app->showsSplash(), c.splash);
        // Start-up journals much more than this; the two filters keep only what the command line
        // can cause. A trailing "-i" has no name after it and selects nothing.
        QStringList calls = journalStarting(QStringLiteral("Bar.Select")) + doubleJournal().filter(QStringLiteral(".OpenDocument"));
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(messages.ids(), c.messages);
        if (c.starts) {
            // One document for the report generator and one for each of the three modules make 4.
            // The count is the same when a file is named, so Alpha loads it into the document it
            // already has.
            EXPECT_EQ(app->documents().size(), 4); // the report generator's and the modules' own
        }
        // A start can fail before there is a frame, hence the check.
        if (frame())
            frame()->close();
    }
}

// The parser needs no running container, so this test does without the fixture.
TEST(ContainerCommandLineTest, FlagsInstrumentAndFileFollowTheirWords)
{
    using Cmd = CCommandLineInfo::ShellCommand;
    struct Case {
        QStringList args;
        bool splash;
        QString instrument;
        QString file;
        Cmd command;
    };
    // Switches are case-sensitive: "-NOSPLASH" leaves the splash on, yet it is not taken for a
    // file. A leading slash alone does not make a switch, since "/p" is one but "/x/a b.spc" is a
    // path. A file name turns FileNew into FileOpen, while after "-p" the command stays FilePrint.
    const Case cases[] = {
        {{}, true, {}, {}, Cmd::FileNew},
        {{"-nosplash"}, false, {}, {}, Cmd::FileNew},
        {{"/nosplash"}, false, {}, {}, Cmd::FileNew},
        {{"nosplash"}, true, {}, "nosplash", Cmd::FileOpen},
        {{"-NOSPLASH"}, true, {}, {}, Cmd::FileNew},
        {{"-i", "UV-2", "a.spc"}, true, "UV-2", "a.spc", Cmd::FileOpen},
        {{"a.spc", "-i"}, true, {}, "a.spc", Cmd::FileOpen},
        {{"/x/a b.spc"}, true, {}, "/x/a b.spc", Cmd::FileOpen},
        {{"/i", "UV-1", "/nosplash", "/data/b.spc"}, false, "UV-1", "/data/b.spc", Cmd::FileOpen},
        {{"-p", "a.spc"}, true, {}, "a.spc", Cmd::FilePrint},
        {{"/p", "a.spc"}, true, {}, "a.spc", Cmd::FilePrint},
        {{"-Embedding", "-dde"}, true, {}, {}, Cmd::FileDDE},
        {{"-Unregister"}, true, {}, {}, Cmd::AppUnregister},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        TEVCommandLineInfo info;
        info.ParseCommandLine(c.args);
        // The flag is a BOOL, so it is compared with FALSE to get a true bool for the check.
        EXPECT_EQ(info.m_bShowSplash != FALSE, c.splash);
        EXPECT_EQ(info.m_strInstrument, c.instrument);
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_nShellCommand, c.command);
    }
    // "-i" last names no instrument, though the flag was seen.
    TEVCommandLineInfo last;
    // Nothing follows the flag, so the parser must not read past the end of the list.
    last.ParseCommandLine({QStringLiteral("-i")});
    EXPECT_TRUE(last.m_bInstrument);
    EXPECT_TRUE(last.m_strInstrument.isEmpty());
    // Print to: printer, driver and port follow the file.
    TEVCommandLineInfo printTo;
    // The first word after the switch is the file; the next three are matched by position alone.
    printTo.ParseCommandLine({"-pt", "a.spc", "Lab", "drv", "lp0"});
    EXPECT_EQ(printTo.m_nShellCommand, CCommandLineInfo::FilePrintTo);
    EXPECT_EQ(QStringList({printTo.m_strPrinterName, printTo.m_strDriverName, printTo.m_strPortName}),
              QStringList({"Lab", "drv", "lp0"}));
}

} // namespace ContainerStartUpTesting
