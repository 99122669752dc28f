// The registered user, report fields, the About box, the start-up picture and user tools.
#include "Container/App/tests/ContainerAppFixture.h"
#include "Testing/CutTexts.h"

#include <QTest>

namespace ContainerAboutTesting {

// Starts the whole container application against a test registry and checks what it tells about
// itself: the registered user, the report fields, the About box, the start-up picture and the user
// tools. A test first writes the registry values it needs, then calls start(), and then asks the
// application through its interfaces, its frame or the journal kept by the doubles. The order
// matters where a setting is read during start-up, so tests that vary such a setting start a new
// application for each case. The last test needs no application and checks the About box's layout
// alone.
TEST_F(ContainerAppTest, RegisteredUserIsReadFromTheProductKeyOnly)
{
    // The application is started once, before any value exists; the later cases are still seen, so
    // the values are read at each call and not kept from start-up.
    ASSERT_TRUE(start());
    ComPtr<ITEVRegisteredUser> user;
    ASSERT_EQ(app->instrumentBarSink()->QueryInterface(ITEVRegisteredUser::iid, user.putVoid()), S_OK);
    const QString keyPath = kApp + QStringLiteral("\\RegisteredInfo");
    const struct {
        const char* name;
        const char* company;
        HRESULT nameResult, companyResult;
    } cases[] = {
        {nullptr, nullptr, S_FALSE, S_FALSE},
        {"Ada Lovelace", nullptr, S_OK, S_FALSE},
        {"Ada Lovelace", "Analytical Engines", S_OK, S_OK},
    };
    for (const auto& c : cases) {
        // Clears what the previous case wrote, so that a null in the table really means a missing
        // value.
        Key::localMachine().deleteTree(keyPath);
        if (c.name)
            appKey(QStringLiteral("RegisteredInfo")).setString(QStringLiteral("Name"), QString::fromUtf8(c.name));
        if (c.company)
            appKey(QStringLiteral("RegisteredInfo")).setString(QStringLiteral("Company"), QString::fromUtf8(c.company));
        QString name, company;
        EXPECT_EQ(user->GetUserName(&name), c.nameResult) << c.name;
        EXPECT_EQ(user->GetCompany(&company), c.companyResult) << c.name;
        // A null pointer converts to an empty string, so this also checks that a missing value
        // leaves the text empty.
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        EXPECT_EQ(company, QString::fromUtf8(c.company));
    }
    // Reading never creates the key.
    Key::localMachine().deleteTree(keyPath);
    QString name;
    user->GetUserName(&name);
    Key k;
    // Opens the key directly, because appKey() would create it and hide the very thing being
    // tested.
    EXPECT_NE(Key::localMachine().open(keyPath, k, Platform::Registry::Access::Read), ERROR_SUCCESS);
}

TEST_F(ContainerAppTest, ReportFieldsAnswerTheContainersTexts)
{
    standardSetup();
    appKey(QStringLiteral("RegisteredInfo")).setString(QStringLiteral("Name"), QStringLiteral("Ada Lovelace"));
    // Both settings take the same value in a round and are written before start(), so each round
    // runs a new application with everything on or everything off.
    for (const bool security : {true, false}) {
        SCOPED_TRACE(security);
        setAmbient(QStringLiteral("SecurityEnable"), security);
        setAmbient(QStringLiteral("GLPCompliant"), security);
        ASSERT_TRUE(start());
        ComPtr<ITEVReportMakerClient> client;
        ASSERT_EQ(app->instrumentBarSink()->QueryInterface(ITEVReportMakerClient::iid, client.putVoid()), S_OK);
        // The text starts as "stale", so an empty answer proves that the call cleared it and did
        // not just leave it alone. Even an unknown field returns S_OK.
        auto field = [&](const char* name) {
            QString text = QStringLiteral("stale");
            EXPECT_EQ(client->GetFieldText(7, name, &text), S_OK) << name;
            return text;
        };
        EXPECT_EQ(field("Logged in User"), security ? QStringLiteral("Full Name") : QString());
        EXPECT_EQ(field("GLP Enabled/Disabled"), security ? QStringLiteral("GLP: Enabled") : QStringLiteral("GLP: Disabled"));
        EXPECT_EQ(field("Security Enabled/Disabled"),
                  security ? QStringLiteral("Security: Enabled") : QStringLiteral("Security: Disabled"));
        EXPECT_EQ(field("Registered User"), QStringLiteral("Ada Lovelace"));
        EXPECT_EQ(field("Registered Company"), QString()); // not there: empty
        // The number agrees with the second line of the Config.dat that the fixture writes.
        EXPECT_EQ(field("Orvexa Version Number"), QStringLiteral("Orvexa Version: 1.0"));
        EXPECT_EQ(field("Application shell Version Number"),
                  QStringLiteral("Application shell Version: ") + app->containerVersion());
        EXPECT_FALSE(app->containerVersion().isEmpty());
        // Beta is the second module, hence index 1.
        EXPECT_EQ(field("Beta Version Number"), QStringLiteral("Beta Version: ") + app->modules()[1].GetVersionText());
        EXPECT_EQ(field("No Such Field"), QString());
        EXPECT_EQ(field("logged in user"), QString()); // names compare exactly
        IUnknown* object = nullptr;
        EXPECT_EQ(client->LinkObject(&object, nullptr, nullptr), E_NOTIMPL);
        EXPECT_EQ(client->InitObject(&object), S_OK);
        if (security) {
            // Nobody logged in: empty.
            app->securityStore()->Logout();
            EXPECT_EQ(field("Logged in User"), QString());
        }
        // The window is closed before the next start() replaces the application.
        frame()->close();
    }

    // Without a report generator nothing is registered, and the version fields stay empty.
    Testing::clearDoubleJournal();
    Key::localMachine().deleteTree(kApp + QStringLiteral("\\Report"));
    ASSERT_TRUE(start());
    // The journal was cleared just before this start, so entries from the two rounds above cannot
    // be mistaken for new ones.
    EXPECT_TRUE(journalStarting(QStringLiteral("Report.")).isEmpty());
    EXPECT_FALSE(app->RegisterReportClient());
    // Asks the application itself, as there is no report client to go through.
    EXPECT_EQ(app->GetFieldText(QStringLiteral("Orvexa Version Number")), QString());
}

TEST_F(ContainerAppTest, AboutBoxListsTheComponents)
{
    // The report, bar, extension and module entries made here account for seven of the rows
    // expected below.
    standardSetup();
    appKey(QStringLiteral("RegisteredInfo")).setString(QStringLiteral("Name"), QStringLiteral("Ada Lovelace"));
    appKey(QStringLiteral("RegisteredInfo")).setString(QStringLiteral("Company"), QStringLiteral("Analytical Engines"));
    // Drivers the add-instrument wizard offers: one served by the doubles' library, one whose
    // class is not registered.
    appKey(QStringLiteral("InstalledInstrumentDrivers\\RX-210"))
        .setString(QString(), QString::fromLatin1(Testing::FakeDriver::progId));
    appKey(QStringLiteral("InstalledInstrumentDrivers\\RX-999"))
        .setString(QString(), QStringLiteral("Nowhere.Driver.1"));
    ASSERT_TRUE(start());
    // Lives outside the lambda, which fills it while the dialog is open; it is compared after the
    // dialog has closed.
    QStringList seen;
    // Must be queued before the command is sent: OnCommand returns only when the modal dialog
    // closes, so the dialog has to be read and closed from inside its own event loop.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        seen << about->windowTitle();
        for (int i = 0; i < about->registeredList()->count(); ++i)
            seen << about->registeredList()->item(i)->text();
        QTreeWidget* rows = about->componentList();
        for (int i = 0; i < rows->topLevelItemCount(); ++i)
            seen << rows->topLevelItem(i)->text(0) + QLatin1Char(' ') + rows->topLevelItem(i)->text(1);
        about->grab().save(QStringLiteral("/tmp/orvexa-about-running.png"));
        // Escape ends the dialog; without it OnCommand would not return.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(about, &escape);
    });
    frame()->OnCommand(ID_APP_ABOUT);
    // Order counts here: the title, the two user lines, the shell, the report generator, the
    // modules, the instrument bar, the extensions and last the drivers. The unregistered driver
    // keeps its row and shows "Unknown Version" instead of being dropped.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("About Orvexa"), QStringLiteral("Ada Lovelace"),
                                 QStringLiteral("Analytical Engines"),
                                 QStringLiteral("Application shell ") + app->containerVersion(),
                                 QStringLiteral("Report ") + app->reportRecord().GetVersionText(),
                                 QStringLiteral("Alpha ") + app->modules()[0].GetVersionText(),
                                 QStringLiteral("Beta ") + app->modules()[1].GetVersionText(),
                                 QStringLiteral("Gamma ") + app->modules()[2].GetVersionText(),
                                 // the extensions and drivers: the doubles' library version
                                 QStringLiteral("Instrument Bar ") + app->modules()[0].GetVersionText(),
                                 QStringLiteral("ExtA Bar ") + app->modules()[0].GetVersionText(),
                                 QStringLiteral("ExtB Bar ") + app->modules()[0].GetVersionText(),
                                 QStringLiteral("RX-210 ") + app->modules()[0].GetVersionText(),
                                 QStringLiteral("RX-999 Unknown Version")}));
    // Rules out that the comparison above passed with empty version texts on both sides.
    EXPECT_TRUE(app->modules()[0].GetVersionText().startsWith(u'v'));
}

TEST_F(ContainerAppTest, TheStartUpPictureStepsAsideForTheLogin)
{
    // The picture is written to disk because the setting holds a path.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    const QString path = root + QStringLiteral("/splash.png");
    ASSERT_TRUE(picture.save(path));
    appKey(QStringLiteral("Settings")).setString(QStringLiteral("SplashScreenImage"), path);
    // The journal entry tells whether the picture was visible at that moment: hidden with security
    // on, shown with it off. With the switch there is no entry at all, whether it is written with
    // a dash or a slash.
    const struct {
        bool security;
        QStringList arguments;
        QStringList expected;
    } cases[] = {
        {true, {}, {QStringLiteral("Store.Splash hidden")}},
        {false, {}, {QStringLiteral("Store.Splash shown")}},
        {true, {QStringLiteral("-nosplash")}, {}},
        {false, {QStringLiteral("/nosplash")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString() + (c.security ? " security" : ""));
        // Leaves only the entries of this start, so the comparison can be exact.
        Testing::clearDoubleJournal();
        setAmbient(QStringLiteral("SecurityEnable"), c.security);
        ASSERT_TRUE(start(c.arguments));
        EXPECT_EQ(journalStarting(QStringLiteral("Store.Splash")), c.expected);
        // Gone when start-up ends.
        EXPECT_EQ(app->splashScreen(), nullptr);
        // Searches the top-level windows by object name as well, which would find a window left
        // open after the application had dropped its pointer.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_NE(w->objectName(), QStringLiteral("TEVSplashScreen"));
        frame()->close();
    }

    // A picture that cannot be read: no picture, and start-up goes on.
    Testing::clearDoubleJournal();
    appKey(QStringLiteral("Settings")).setString(QStringLiteral("SplashScreenImage"), root + QStringLiteral("/none.png"));
    ASSERT_TRUE(start());
    EXPECT_TRUE(journalStarting(QStringLiteral("Store.Splash")).isEmpty());
    // The missing picture is not reported to the user either.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ContainerAppTest, UserToolsStandOnTheToolsMenu)
{
    ASSERT_TRUE(start());
    QMenu* tools = frame()->toolsMenu();
    // The menu brings its tool entries up to date on aboutToShow, so the signal is emitted by hand
    // before the entries are read. Separators are written as "-".
    auto texts = [&] {
        emit tools->aboutToShow();
        QStringList out;
        for (QAction* a : tools->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    };
    // Without tools there is no separator either.
    EXPECT_EQ(texts(), QStringList{QStringLiteral("&Customize...")});
    // Without the container's secure object the right to customise is missing.
    CCmdUI customize(ID_TOOLS_CUSTOMIZE);
    update(ID_TOOLS_CUSTOMIZE, customize);
    EXPECT_FALSE(customize.enabled());

    // Both calls return 0, so the result is a success code and not the position of the new tool.
    ASSERT_EQ(frame()->userTools()->AddTool(QStringLiteral("&Missing"), QStringLiteral("/no/such/tool -x")), 0);
    ASSERT_EQ(frame()->userTools()->AddTool(QStringLiteral("&True"), QStringLiteral("true")), 0);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("&Customize..."), QStringLiteral("-"), QStringLiteral("&Missing"),
                                    QStringLiteral("&True")}));
    // Calling texts() emits the signal a second time; appending instead of rebuilding would give
    // more than 4 entries.
    EXPECT_EQ(texts().size(), 4); // rebuilt, not appended again
    // The tools are already in the registry at this point, which is what lets the later starts
    // read them back.
    EXPECT_EQ(appKey(QStringLiteral("Tools")).dwordValue(QStringLiteral("NumberOfTools")), 2u);

    // Index 2 is the first tool, after Customize and the separator.
    tools->actions()[2]->trigger();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().front().text, QStringLiteral("Error running tool : Executable not found."));
    // Cleared so that the check after the next tool sees only that tool's messages.
    messages.clear();
    tools->actions()[3]->trigger();
    EXPECT_TRUE(messages.messages().isEmpty());
    frame()->close();

    // With the right (token 1) Customize is enabled; a denied right disables it again.
    registerContainerObjects();
    // The denial is scripted before start(), so each value gets its own run: 0 leaves the right
    // granted and 1 takes it away.
    for (DWORD deny : {0u, 1u}) {
        script(QStringLiteral("SecurityStore"), QStringLiteral("DenyRights"), deny);
        ASSERT_TRUE(start());
        CCmdUI ui(ID_TOOLS_CUSTOMIZE);
        update(ID_TOOLS_CUSTOMIZE, ui);
        EXPECT_EQ(ui.enabled(), !deny) << deny;
        // No tool is added in this loop, so the count of 2 comes from the registry.
        EXPECT_EQ(frame()->userTools()->count(), 2); // read back at start
        frame()->close();
    }
}

// However long a component's name or version, the About box shows each whole, and its title.
TEST(AboutBox, ShowsEveryNameAndVersionWhole)
{
    CAboutDlg about;
    about.productName = QStringLiteral("Orvexa");
    about.softwareVersion = QStringLiteral("1.0");
    // The names grow in length, so a column of fixed width would cut the longer ones.
    for (const char* name :
         {"Application shell", "SpectroInstrumentHistory", "Spectrum Instrument History Extension"})
        about.components.push_back({QIcon(), QString::fromLatin1(name), QStringLiteral("v10.20.3000.4")});
    about.show();
    // The texts are measured once the window is really on screen and has its final layout.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    EXPECT_EQ(Testing::cutTexts(&about), QStringList());
    // A dialog narrower than its title bar needs would cut the title, even with all the rows
    // whole.
    EXPECT_GE(about.width(), TitleBarWidth(&about));
    // A picture is written only when the variable names a folder.
    if (const QString shots = qEnvironmentVariable("ORVEXA_SCREENSHOTS"); !shots.isEmpty())
        about.grab().save(shots + QStringLiteral("/about-components.png"));
}

} // namespace ContainerAboutTesting
