// Start-up, login, module loading, the main frame's commands and the close sequence of the
// container, with the doubles of the security store, the modules and the report generator loaded
// by class id from the test's registry.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Common/TevUtil/TevConfig.h"
#include "Container/App/ContainerApp.h"
#include "Container/App/tests/ContainerTestSupport.h"
#include "Container/App/ContainerService.h"
#include "Container/App/CommandLineInfo.h"
#include "Container/Glue/GlueServices.h"
#include "Container/Interfaces/ITEVExtension.h"
#include <QDockWidget>
#include <map>
#include "Container/App/ContainerIds.h"
#include "Container/App/MainFrame.h"
#include "Container/App/OutputBar.h"
#include "Container/App/StatusBar.h"
#include "Container/App/WorkspaceManager.h"
#include "Container/Interfaces/ILIMSConnection.h"
#include "Container/Interfaces/ITEVRegisteredUser.h"
#include "Container/Interfaces/ITEVReportMakerClient.h"
#include "Container/App/AboutDlg.h"
#include "Container/App/SplashScreen.h"
#include "Container/App/UserTools.h"
#include "Container/Interfaces/ITEVContainerMenuHandler.h"
#include "Container/Interfaces/CmdUI.h"
#include "Security/SecurityStore/DatabaseKey.h"
#include "Security/SecurityStore/RecordSet.h"
#include "Security/SqlCipher/SqlDatabase.h"
#include "Testing/ContainerFakes/ContainerDoubles.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestControl/TestControl.h"
#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Platform/Process/SingleInstance.h"
#include "Testing/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QLibrary>
#include <QProcess>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextCursor>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QKeyEvent>
#include <QListWidget>
#include <QTreeWidget>

#include <gmock/gmock.h>

#include <csignal>

using namespace Container;
using Platform::Registry::Key;
using Platform::Registry::Value;
using Testing::clsidText;
using Testing::doubleJournal;
using testing::ElementsAre;
using testing::ElementsAreArray;

namespace {

// Root of the container's registry data, relative to the local-machine hive. appKey() builds its
// paths from it and one test compares GetRegistryPath with it, so it has to equal the path the
// container itself uses.
const QString kApp = QStringLiteral("Software\\Tessarin\\Orvexa");
// These class ids are kept as text because the same string serves several ends: a subkey name
// beneath Modules or Extensions, the name under which a double is scripted, and the value that
// currentModuleName returns for an active module.
const QString kA = clsidText(Testing::CLSID_ModuleDoubleA);
const QString kB = clsidText(Testing::CLSID_ModuleDoubleB);
const QString kC = clsidText(Testing::CLSID_ModuleDoubleC);
const QString kReport = clsidText(Testing::CLSID_ReportMakerDouble);
const QString kBar = clsidText(Testing::CLSID_InstrumentBarDouble);
const QString kExtA = clsidText(Testing::CLSID_ExtensionDoubleA);
const QString kExtB = clsidText(Testing::CLSID_ExtensionDoubleB);
// A well-formed class id that the fixture does not register. Naming it in a key gives a component
// that is configured but cannot be created, which the container treats differently from one that
// is not configured.
const QString kUnregistered = QStringLiteral("{0BADC0DE-0000-4000-8000-000000000001}");

using ContainerTesting::TestApp;

// Fixture for starting the container inside the test process. A test first describes the
// installation through registry keys and script values, then calls start(), which builds the
// application object and runs InitInstance. The doubles write their calls into one shared journal
// and message boxes are recorded by id, so a test checks order and outcome by comparing these two
// lists. Registry settings and scripts stay in place when the application is reset, which lets a
// test start it again over the same data.
class ContainerAppTest : public Testing::TempEnvTest {
public:
    // The base class has to run first, because env() supplies the folders that the rest is built
    // from. The two-line configuration file written here is the least that lets a start succeed;
    // tests that need a failing one remove or overwrite it afterwards.
    void SetUp() override
    {
        TempEnvTest::SetUp();
        Testing::clearDoubleJournal();
        home = env().homeDir();
        root = env().root();
        shared = env().root() + QStringLiteral("/share");
        // The share folder is made but left empty. A start without a configuration file in the
        // home therefore finds nothing to copy, unless the test puts a file here first.
        QDir().mkpath(shared);
        writeConfig("Orvexa\n1.0\n");
        ASSERT_EQ(Testing::registerContainerDoubles(), S_OK);
    }
    // The application goes first: releasing the doubles writes journal lines, so clearing the
    // journal earlier would leave lines for the next test, and the registry and home it works with
    // belong to the base environment.
    void TearDown() override
    {
        app.reset();
        Testing::clearDoubleJournal();
        TempEnvTest::TearDown();
    }

    // Replaces the whole configuration file. The second line is the software version, as the copy
    // test shows: a file whose second line is 9.8.7 gives softwareVersion() 9.8.7, while a file
    // with one line ends the start. A failed ASSERT in this helper leaves the helper, not the
    // calling test.
    void writeConfig(const QByteArray& text)
    {
        QDir().mkpath(home);
        QFile f(home + QStringLiteral("/Config.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Creates the key when it is not there and otherwise gives the existing one with its values.
    // Because of that side effect, a test that wants to prove a key absent has to open it through
    // Key::localMachine() instead.
    Key appKey(const QString& sub = {})
    {
        Key k;
        Key::localMachine().create(sub.isEmpty() ? kApp : kApp + QLatin1Char('\\') + sub, k);
        return k;
    }
    // A module is installed by the mere existence of its subkey, so the key returned by appKey is
    // dropped at once without a value being set.
    void addModules(const QStringList& keys)
    {
        for (const QString& k : keys)
            appKey(QStringLiteral("Modules\\") + k);
    }
    // The class id goes into the key's unnamed default value, the same place setInstrumentBar
    // uses. Modules and extensions differ: there the subkey's name is the class id.
    void setReport(const QString& classText) { appKey(QStringLiteral("Report")).setString(QString(), classText); }
    void setAmbient(const QString& name, DWORD value) { appKey(QStringLiteral("AmbientProps")).setDWord(name, value); }
    // Sets a number that a double reads while it works, so a script changed after start() affects
    // the running application. A literal 0 picks this overload and not the text one, since the
    // conversion to DWORD is a standard conversion and the one to QString is user-defined.
    void script(const QString& name, const QString& value, DWORD flag) { Testing::scriptKey(name).setDWord(value, flag); }
    // Text scripts carry result lists with one entry for each call: OpenResults "0,1" makes the
    // first open fail and the second succeed.
    void script(const QString& name, const QString& value, const QString& text)
    {
        Testing::scriptKey(name).setString(value, text);
    }
    void setInstrumentBar(const QString& classText)
    {
        appKey(QStringLiteral("InstrumentBar")).setString(QString(), classText);
    }
    void addExtensions(const QStringList& keys)
    {
        for (const QString& k : keys)
            appKey(QStringLiteral("Extensions\\") + k);
    }
    // The full installation: report generator, instrument bar, two extensions and three modules.
    // Tests of missing parts skip it and call the single setters.
    void standardSetup()
    {
        setReport(kReport);
        setInstrumentBar(kBar);
        addExtensions({kExtA, kExtB});
        addModules({kA, kB, kC});
    }
    // The old application is destroyed before the new one is built. Without the explicit reset,
    // make_unique would construct the second while the first still existed. After a failed start
    // the object stays in app, so that messages, frame and ExitInstance can still be examined.
    bool start(const QStringList& arguments = {})
    {
        app.reset();
        app = std::make_unique<TestApp>(shared);
        // The arguments have to be in place before InitInstance, which decides from them about the
        // start-up picture, the instrument to select and the file to open.
        app->setCommandLine(arguments);
        return app->InitInstance() != FALSE;
    }
    // Needs an application, so it may be called only after start(). The result can be null when
    // the start failed before a frame was made, and tests of failing starts check for that.
    CMainFrame* frame() const { return app->frame(); }
    void registerContainerObjects() { ContainerTesting::registerContainerObjects(); }
    QString dbPath() const { return home + QStringLiteral("/Orvexa.sdb"); }
    // Filters a copy of the journal and keeps its order. An empty prefix matches each line, so
    // journalStarting(QString()) gives the journal as a whole.
    QStringList journalStarting(const QString& prefix) const
    {
        QStringList out;
        for (const QString& l : doubleJournal())
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
    // Asks the frame for the state of one command and demands that a handler exists. Tests for ids
    // without a handler call OnUpdateCommand themselves and expect false.
    void update(UINT id, CCmdUI& ui) { ASSERT_TRUE(frame()->OnUpdateCommand(id, &ui)) << id; }

    QString shared, home, root;
    // Declared before app, so it is destroyed after it and still receives a message shown while
    // the application goes down. It lives as long as the fixture object: calling TearDown and
    // SetUp by hand does not empty it, which is why looping tests call clear().
    TevUtil::ScopedRecordingMessages messages;
    std::unique_ptr<TestApp> app;
};

// The complete journal is compared, so an additional, lost or moved call fails the test just as a
// wrong argument does. Changing the start-up order means changing this list on purpose.
TEST_F(ContainerAppTest, StartsInOrderAndShowsTheUserInTheTitle)
{
    standardSetup();
    ASSERT_TRUE(start());
    EXPECT_TRUE(messages.messages().isEmpty());
    QStringList journal = doubleJournal();
    // In "Store.Open 1 path 1" the first number follows SecurityEnable and the last one
    // GLPCompliant; neither is set here, so both default to on. The bar and the two extensions
    // receive the ids 30401, 30402 and 30403. All modules are initialised before the first of them
    // gets its rights, and each window is then activated and deactivated once.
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
    EXPECT_EQ(frame()->GetTitle(), QStringLiteral("Orvexa(Full Name)"));
    EXPECT_TRUE(frame()->isVisible());
    EXPECT_TRUE(frame()->notes().isEmpty());
    EXPECT_TRUE(app->started());
    // Every module window exists, hidden until the user activates its module.
    for (const ModuleInfo& m : app->modules()) {
        TevUI::CMDIChildWnd* w = app->FindModuleFrame(m.name);
        ASSERT_NE(w, nullptr) << m.name.toStdString();
        EXPECT_FALSE(w->isVisible());
    }
}

// With security off the store is still opened and still asked for a login, but silently, so the
// rest of the start-up takes the same path. The title then carries no user name in brackets.
TEST_F(ContainerAppTest, WithoutSecurityNoDialogAndThePlainTitle)
{
    setAmbient(QStringLiteral("SecurityEnable"), 0);
    setAmbient(QStringLiteral("GLPCompliant"), 0);
    ASSERT_TRUE(start());
    EXPECT_THAT(journalStarting(QStringLiteral("Store.")),
                ElementsAre(QStringLiteral("Store.Open 0 %1 0").arg(dbPath()), QStringLiteral("Store.LoginDialog silent")));
    EXPECT_EQ(frame()->GetTitle(), QStringLiteral("Orvexa"));
    // Nothing installed: the empty frame says so, and the report item stays disabled.
    EXPECT_THAT(frame()->notes(), ElementsAre(QStringLiteral("No measurement modules are installed."),
                                              QStringLiteral("The report generator is not installed."),
                                              QStringLiteral("The instrument bar is not installed.")));
    // A CCmdUI stands for one menu item during one query: the handler writes the enabled state and
    // check mark into it, and the test reads them back.
    CCmdUI report(ID_WINDOW_REPORT);
    update(ID_WINDOW_REPORT, report);
    EXPECT_FALSE(report.enabled());
}

// The shipped version 9.8.7 differs from the fixture's 1.0, so the version read shows which file
// was used. The copy is compared byte for byte, because the home's file is the one that later
// starts read.
TEST_F(ContainerAppTest, CopiesTheShippedConfigurationWhenTheHomeHasNone)
{
    QFile::remove(home + QStringLiteral("/Config.dat"));
    QFile shipped(shared + QStringLiteral("/Config.dat"));
    ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
    shipped.write("Orvexa\n9.8.7\n");
    shipped.close();
    ASSERT_TRUE(start());
    EXPECT_EQ(app->settings().softwareVersion(), QStringLiteral("9.8.7"));
    QFile copy(home + QStringLiteral("/Config.dat"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("Orvexa\n9.8.7\n"));
}

// Runs one start for each kind of failure and compares the message ids in the order shown. In most
// of these cases a specific message comes before the general 30130; a cancelled login is the
// user's own choice and shows none.
TEST_F(ContainerAppTest, FatalStartsEndWithTheirMessages)
{
    // The arrange function receives the fixture, so a case can remove files, change keys or script
    // doubles after SetUp has built the working installation. It spoils just one thing, and ids
    // then belongs to that one failure.
    struct Case {
        const char* name;
        std::function<void(ContainerAppTest&)> arrange;
        QList<UINT> ids;
    };
    // The two database cases differ by one open. With OpenResults "0" and CreateResult 0 the first
    // open fails and the creation fails too, giving 30130. With "0,0" the creation succeeds but
    // the open after it fails, which adds 30145 in front.
    const std::vector<Case> cases = {
        {"no Config.dat", [](ContainerAppTest& t) { QFile::remove(t.home + "/Config.dat"); },
         {30144, 30130}},
        {"one line", [](ContainerAppTest& t) { t.writeConfig("Orvexa\n"); }, {30130}},
        {"store not registered",
         [](ContainerAppTest&) {
             Key::classesRoot().deleteTree(QStringLiteral("CLSID\\") + clsidText(Testing::CLSID_SecurityStoreDouble));
         },
         {30130}},
        {"database not creatable",
         [](ContainerAppTest& t) {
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
             t.standardSetup();
             t.script(kB, "ThrowInInitialize", 1);
         },
         {30143}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A manual TearDown and SetUp gives each case a new registry, home and journal. The pair
        // stays balanced with the calls that the test framework makes around the test body.
        TearDown();
        SetUp();
        c.arrange(*this);
        EXPECT_FALSE(start());
        EXPECT_EQ(messages.ids(), c.ids);
        // A frame that existed closed through its normal path.
        EXPECT_TRUE(!frame() || !frame()->isVisible());
        // ExitInstance gives 1 after a failed start and 0 after a normal run, so a calling process
        // can tell them apart. It is called here although InitInstance returned FALSE.
        EXPECT_EQ(app->ExitInstance(), 1);
        // A database that this start created and could not use is gone again.
        EXPECT_FALSE(QFile::exists(dbPath()));
        // Must stay at the end of the loop body: the recorder survives the manual SetUp, and ids
        // left from this case would be compared with the next one's.
        messages.clear();
    }
}

// A file at the database path forbids creation, whatever the reason for the failed open. Creating
// a new database over it would destroy its contents, so the test checks both that the store was
// not asked to create one and that the bytes are unchanged.
TEST_F(ContainerAppTest, AnExistingDatabaseThatDoesNotOpenIsNeverReplaced)
{
    const QByteArray content("damaged database, to be kept as it is");
    QFile db(dbPath());
    ASSERT_TRUE(db.open(QIODevice::WriteOnly));
    db.write(content);
    db.close();
    script(QStringLiteral("SecurityStore"), QStringLiteral("OpenResults"), QStringLiteral("0"));
    // The store's own reason has to reach the user: the test looks for this exact text inside
    // message 30145, after the container's fixed opening sentence.
    script(QStringLiteral("SecurityStore"), QStringLiteral("OpenError"),
           QStringLiteral("The key of %1 is wrong.").arg(dbPath()));

    EXPECT_FALSE(start());
    EXPECT_EQ(messages.ids(), (QList<UINT>{30145, 30130}));
    EXPECT_TRUE(messages.messages()[0].text.startsWith(QStringLiteral("Error - Unable to open security store file.")));
    EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("The key of %1 is wrong.").arg(dbPath())));
    EXPECT_TRUE(journalStarting(QStringLiteral("Store.CreateDatabase")).isEmpty());
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    EXPECT_EQ(db.readAll(), content);
}

// No file exists here, yet none is created, because the store gave a reason with its failure.
// Compare the next test, where the open fails without a reason and the container goes on to create
// the database.
TEST_F(ContainerAppTest, AMissingDatabaseThatTheStoreRefusesToReplaceEndsTheStart)
{
    // The store says why (it was recorded at the first start); the container makes nothing new.
    const QString why = QStringLiteral("The security database \"%1\" is missing.").arg(dbPath());
    script(QStringLiteral("SecurityStore"), QStringLiteral("OpenResults"), QStringLiteral("0"));
    script(QStringLiteral("SecurityStore"), QStringLiteral("OpenError"), why);
    EXPECT_FALSE(start());
    EXPECT_EQ(messages.ids(), (QList<UINT>{30145, 30130}));
    EXPECT_TRUE(messages.messages()[0].text.contains(why));
    EXPECT_TRUE(journalStarting(QStringLiteral("Store.CreateDatabase")).isEmpty());
    EXPECT_FALSE(QFile::exists(dbPath()));
}

// With "0,1" the sequence is open, create, open: the first open fails, the creation follows and
// the second open succeeds. The same arguments are passed to both opens, so a created database is
// used under the same security and GLP settings.
TEST_F(ContainerAppTest, ANewDatabaseIsCreatedWhereNoneExists)
{
    script(QStringLiteral("SecurityStore"), QStringLiteral("OpenResults"), QStringLiteral("0,1"));
    ASSERT_TRUE(start());
    // The first three store lines are compared; the login that follows them is not the subject
    // here.
    EXPECT_THAT(journalStarting(QStringLiteral("Store.")).mid(0, 3),
                ElementsAre(QStringLiteral("Store.Open 1 %1 1").arg(dbPath()),
                            QStringLiteral("Store.CreateDatabase %1 Orvexa").arg(dbPath()),
                            QStringLiteral("Store.Open 1 %1 1").arg(dbPath())));
    EXPECT_TRUE(QFile::exists(dbPath()));
    // The database's parent key now exists for later registrations.
    Key security;
    EXPECT_EQ(Key::localMachine().open(QStringLiteral("Software\\Tessarin\\Security"), security), ERROR_SUCCESS);
}

// In LoginResults 3 stands for a wrong password and 0 for success, so "3,3,3,0" has to show the
// dialog four times. No limit on attempts is applied within these four.
TEST_F(ContainerAppTest, WrongPasswordsRepeatTheLoginUntilItSucceeds)
{
    script(QStringLiteral("SecurityStore"), QStringLiteral("LoginResults"), QStringLiteral("3,3,3,0"));
    script(QStringLiteral("SecurityStore"), QStringLiteral("UserName"), QStringLiteral("mallory"));
    ASSERT_TRUE(start());
    EXPECT_EQ(journalStarting(QStringLiteral("Store.LoginDialog")).size(), 4);
    // The name is stored in the machine profile and not in the running store, since it has to
    // survive until another start, where it appears between the brackets of the login line.
    EXPECT_EQ(app->settings().profile().GetMachineProfileString(QStringLiteral("Security"), QStringLiteral("Last User")),
              QStringLiteral("mallory"));
    // The next start proposes that name.
    app.reset();
    Testing::clearDoubleJournal();
    // The script would otherwise still hold the three failures for the second start, and the
    // single dialog line expected below would come out several times.
    script(QStringLiteral("SecurityStore"), QStringLiteral("LoginResults"), QStringLiteral("0"));
    ASSERT_TRUE(start());
    EXPECT_THAT(journalStarting(QStringLiteral("Store.LoginDialog")),
                ElementsAre(QStringLiteral("Store.LoginDialog User Login [mallory]")));
}

// Locking belongs to GLP mode. The item's state and the command are tested apart, since OnCommand
// is called directly here and is not held back by a disabled menu item: with GLP off the command
// itself must do nothing.
TEST_F(ContainerAppTest, LockFollowsGlpAndConfirmsTheUser)
{
    for (DWORD glp : {1u, 0u}) {
        SCOPED_TRACE(glp);
        TearDown();
        SetUp();
        setAmbient(QStringLiteral("GLPCompliant"), glp);
        ASSERT_TRUE(start());
        CCmdUI lock(ID_APP_LOCK);
        update(ID_APP_LOCK, lock);
        EXPECT_EQ(lock.enabled(), glp == 1);
        frame()->OnCommand(ID_APP_LOCK);
        EXPECT_EQ(journalStarting(QStringLiteral("Store.ConfirmUser")),
                  glp ? QStringList{QStringLiteral("Store.ConfirmUser Unlock")} : QStringList{});
    }
}

// A module's number comes from its position among the subkeys, not from its place in modules().
// With the second class gone, the third module is modules()[1] but keeps command 0xFF02 and the
// caption number 3.
TEST_F(ContainerAppTest, ModuleRecordsKeepTheirIndexAndDropModulesWithoutWindows)
{
    setReport(kReport);
    addModules({kA, kB, kC});
    // The second subkey names a class that is not registered (any more).
    Key::classesRoot().deleteTree(QStringLiteral("CLSID\\") + kB);
    // A module that cannot give its name is still usable: the menu caption falls back to the class
    // id text. The prompt checked below still says Gamma, so it takes its name from elsewhere.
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
    // Scripts and the removed class carry over from the first half, so now all three modules fail
    // for different reasons: Alpha by its template name, Beta by its missing class and Gamma by
    // opening no document. Only the last one is reported.
    script(kA, QStringLiteral("DocName"), QStringLiteral("Something else"));
    script(kC, QStringLiteral("NoDocument"), 1);
    ASSERT_TRUE(start());
    EXPECT_TRUE(app->modules().empty());
    EXPECT_EQ(messages.ids(), QList<UINT>{30146});
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Failed to create module Gamma"));
    EXPECT_EQ(frame()->notes().first(), QStringLiteral("No measurement modules are installed."));
}

// Checks the menu's contents, the state of its items and the current module as windows are
// activated and closed. Module commands start at 0xFF00, so 0xFF01 is Beta.
TEST_F(ContainerAppTest, WindowMenuListsTheModulesAndFollowsTheActiveWindow)
{
    standardSetup();
    ASSERT_TRUE(start());
    QMenu* window = frame()->windowMenu();
    frame()->RefreshWindowMenu();
    // The second refresh is deliberate: the module entries have to be replaced, and a refresh that
    // appended them would show up as doubled texts.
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
    // "ToolBars" is the name used while no module window is active. The same name labels the saved
    // tool bar layout for that state, so it is more than a display text.
    EXPECT_EQ(app->currentModuleName(), QStringLiteral("ToolBars"));

    frame()->OnCommand(0xFF01);
    CCmdUI beta(0xFF01), alpha(0xFF00);
    update(0xFF01, beta);
    update(0xFF00, alpha);
    EXPECT_EQ(beta.check(), 1);
    EXPECT_EQ(alpha.check(), 0);
    // The current module is identified by its class id text and not by the name in the menu, so
    // two modules with equal names would stay distinct.
    EXPECT_EQ(app->currentModuleName(), kB);
    update(ID_WINDOW_CLOSE, close);
    EXPECT_TRUE(close.enabled());
    // The menu shows the module's own menu with the container's popups after it.
    QStringList bar;
    for (QAction* a : frame()->menuBar()->actions())
        bar << a->text();
    EXPECT_EQ(bar, (QStringList{"&Beta", "&Tools", "&Window", "&Help"}));

    // Closing the last active window has to bring the state back to the one before the activation:
    // no active window and the name for no module.
    frame()->OnCommand(ID_WINDOW_CLOSE);
    EXPECT_EQ(frame()->MDIGetActive(), nullptr);
    EXPECT_EQ(app->currentModuleName(), QStringLiteral("ToolBars"));
}

// Each pass closes the active window, and the next one becomes active. The windows were activated
// as Alpha, Beta, Gamma, so they close in the reverse order, starting with the most recent.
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
        // Qt creates close events as accepted, so ignore() is needed to mark the request as
        // refused. Returning true keeps the event from reaching the window, which would otherwise
        // handle it and close.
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
    // The loop has to notice that the active window is the same as before its request. If it went
    // on as long as any window was active, this call would not return.
    frame()->OnCommand(ID_WINDOW_CLOSE_ALL);
    EXPECT_EQ(frame()->MDIGetActive(), app->FindModuleFrameById(0xFF00));
}

// A tick delivers event 1 to the report window and to each module window. The journal shows one
// line for each receiver, even when a receiver causes another tick during delivery.
TEST_F(ContainerAppTest, AutoSaveTicksReachEveryModuleWindowOnce)
{
    standardSetup();
    ASSERT_TRUE(start());
    EXPECT_TRUE(frame()->autoSaveTimer()->isActive());
    // The default is 120 minutes, which the timer holds as 7,200,000 milliseconds.
    EXPECT_EQ(frame()->autoSaveTimer()->interval(), 120 * 60000);
    Testing::clearDoubleJournal();

    // A module that pumps events while it saves sees a second tick meanwhile: it delivers nothing.
    struct Reentry : QObject {
        CMainFrame* frame;
        // Calls the tick again from inside the delivery to Alpha. Without a guard in
        // OnAutoSaveTick this would send Alpha another event, which would call the tick again,
        // without end. Returning false lets Alpha still receive the original event.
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
    // sendEvent delivers before it returns, so the journal can be read on the next line without
    // running an event loop.
    QCoreApplication::sendEvent(frame(), &change);
    EXPECT_THAT(journalStarting(QStringLiteral("Alpha.")), ElementsAre("Alpha.Event 4 intl"));

    app.reset();
    // An interval of 0 switches automatic saving off: the timer exists but is not started, so no
    // tick with a zero interval can occur.
    setAmbient(QStringLiteral("AutoSave"), 0);
    ASSERT_TRUE(start());
    EXPECT_FALSE(frame()->autoSaveTimer()->isActive());
}

// Closing works in two phases: everybody is asked, and only after full agreement is something
// saved or released. Beta refuses, so Gamma is not asked at all, and the frame, the modules and
// the store are still there afterwards.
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
    // Closing may delete the frame, so it is held in a QPointer, which becomes null on deletion
    // where a plain pointer would dangle.
    QPointer<CMainFrame> f = frame();
    EXPECT_TRUE(f->close());
    EXPECT_EQ(Key::localMachine().open(kApp + QStringLiteral("\\Workspace\\Windows"), workspace), ERROR_SUCCESS);
    // A close that goes ahead releases the modules, the report generator, the store and the
    // document templates at once, although the application object itself still exists.
    EXPECT_TRUE(app->modules().empty());
    EXPECT_FALSE(app->hasReportGenerator());
    EXPECT_EQ(app->securityStore(), nullptr);
    EXPECT_TRUE(app->docTemplates().empty());
}

// Tool bars and the output bar have one layout for each module and one for the state without a
// module. The test gives two of these distinct layouts, closes, and checks that a new start brings
// back each under its own state.
TEST_F(ContainerAppTest, TheLayoutSavedAtCloseComesBackAtTheNextStart)
{
    standardSetup();
    ASSERT_TRUE(start());
    CMainFrame* f = frame();
    f->setGeometry(50, 40, 900, 650);
    // No module shown: the main tool bar goes to the left and the output bar is hidden.
    f->addToolBar(Qt::LeftToolBarArea, f->mainToolBar());
    // This command is a toggle, so the output bar, visible at first, is now hidden in the layout
    // for no module.
    f->OnCommand(ID_TEV_VIEW_OUTPUT_WINDOW);
    ASSERT_FALSE(f->outputBar()->isVisible());
    // Beta has the layout of its first activation at start-up; its tool bar goes to the bottom.
    f->OnCommand(0xFF01);
    EXPECT_EQ(f->toolBarArea(f->mainToolBar()), Qt::TopToolBarArea);
    EXPECT_TRUE(f->outputBar()->isVisible());
    // Changed while Beta is active, so the new position belongs to Beta's layout. The left
    // position chosen before stays with the state without a module.
    f->addToolBar(Qt::BottomToolBarArea, f->mainToolBar());
    ASSERT_TRUE(f->close());

    ASSERT_TRUE(start());
    f = frame();
    EXPECT_EQ(f->geometry(), QRect(50, 40, 900, 650));
    ASSERT_NE(f->MDIGetActive(), nullptr);
    // Beta was active when the frame closed and is the window that comes back active, together
    // with its own layout.
    EXPECT_EQ(f->MDIGetActive(), app->FindModuleFrameById(0xFF01));
    EXPECT_EQ(f->toolBarArea(f->mainToolBar()), Qt::BottomToolBarArea);
    EXPECT_TRUE(f->outputBar()->isVisible());
    // Closing Beta leaves no active window, and the frame changes to the other layout: tool bar at
    // the left, output bar hidden.
    f->OnCommand(ID_WINDOW_CLOSE);
    EXPECT_EQ(f->toolBarArea(f->mainToolBar()), Qt::LeftToolBarArea);
    EXPECT_FALSE(f->outputBar()->isVisible());
    // Alpha was not rearranged in the first run. It shows the default layout, which proves that
    // the changes for the other two states did not leak into it.
    f->OnCommand(0xFF00);
    EXPECT_EQ(f->toolBarArea(f->mainToolBar()), Qt::TopToolBarArea);
    EXPECT_TRUE(f->outputBar()->isVisible());
}

// Writes workspace records by hand, one valid and two damaged, and checks that a damaged record
// costs only the setting it holds and does not stop the start.
TEST_F(ContainerAppTest, AFrameSavedMinimisedComesBackMaximisedAndBadRecordsGiveTheDefault)
{
    standardSetup();
    WindowPlacement p;
    p.showCmd = TevUI::SW_SHOWMINIMIZED;
    p.normal = QRect(20, 20, 800, 600);
    // The count covers the main frame's record and "Window 1", which follow below.
    appKey(QStringLiteral("Workspace\\Windows")).setDWord(QStringLiteral("window count"), 2);
    appKey(QStringLiteral("Workspace\\Windows\\Main Frame")).setValue(QStringLiteral("placement"), Value::fromBinary(p.toBytes()));
    appKey(QStringLiteral("Workspace\\Windows\\Window 1")).setString(QStringLiteral("type"), kB);
    // A placement with too few bytes must be rejected and not read past its end. The window record
    // is then not used, so no module window is active after the start.
    appKey(QStringLiteral("Workspace\\Windows\\Window 1")).setValue(QStringLiteral("placement"), Value::fromBinary("short"));
    appKey(QStringLiteral("Workspace\\Toolbars\\ToolBars")).setValue(QStringLiteral("DockState"), Value::fromBinary("garbage"));
    ASSERT_TRUE(start());
    EXPECT_TRUE(frame()->isMaximized());
    EXPECT_EQ(frame()->MDIGetActive(), nullptr);
    EXPECT_EQ(frame()->toolBarArea(frame()->mainToolBar()), Qt::TopToolBarArea);
    EXPECT_TRUE(frame()->outputBar()->isVisible());
}

// A name can arrive from another process through ReceiveHandOver or from inside through OpenFiles.
// Both are refused with 30187 while the report generator is busy, hence the two equal messages.
TEST_F(ContainerAppTest, FilesAreRefusedWhileTheReportGeneratorIsBusy)
{
    standardSetup();
    ASSERT_TRUE(start());
    const QString file = root + QStringLiteral("/sample.dbl");
    QFile f(file);
    // The file has to exist and end in .dbl, the kind Alpha opens, so that once the busy state is
    // lifted nothing else can stop it.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    script(kReport, QStringLiteral("Busy"), 1);
    frame()->ReceiveHandOver(file);
    EXPECT_FALSE(frame()->OpenFiles({file}));
    EXPECT_EQ(messages.ids(), (QList<UINT>{30187, 30187}));
    EXPECT_TRUE(journalStarting(QStringLiteral("Alpha.OpenDocument")).isEmpty());

    messages.clear();
    // The report generator is still busy at this point, but an empty name gives message 3 and not
    // 30187: the name is judged before the busy state.
    frame()->ReceiveHandOver(QString());
    EXPECT_EQ(messages.ids(), QList<UINT>{3});

    messages.clear();
    script(kReport, QStringLiteral("Busy"), 0);
    frame()->ReceiveHandOver(file);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_FALSE(journalStarting(QStringLiteral("Alpha.OpenDocument sample.dbl")).isEmpty());
}

// The View menu holds a placeholder item that is exchanged for one item for each bar or extension.
// The items' ids then lead back to the matching object when a command or an update arrives.
TEST_F(ContainerAppTest, ExtensionItemsReplaceThePlaceholderAndToggleTheirBars)
{
    standardSetup();
    // A count of 0 means the extension currently has nothing to show. Its menu item is still
    // inserted, but disabled.
    script(kExtA, QStringLiteral("ItemCount"), 0);
    ASSERT_TRUE(start());
    // The menu is looked for by its text in the default menu, the one in use while no module
    // window is active.
    QMenu* view = nullptr;
    for (QAction* a : frame()->defaultMenu()->actions())
        if (a->text() == QStringLiteral("&View"))
            view = a->menu();
    ASSERT_NE(view, nullptr);
    QStringList texts;
    for (QAction* a : view->actions())
        texts << a->text();
    EXPECT_EQ(texts, (QStringList{"&Toolbar", "&Status Bar", "&Output Window", "&Instrument Bar", "&ExtA Bar", "&ExtB Bar"}));
    EXPECT_EQ(app->GetCommandPrompt(30401), QStringLiteral("Show or hide Instrument Bar"));

    // An item whose count is 0 is disabled and does nothing.
    CCmdUI extA(30402);
    update(30402, extA);
    EXPECT_FALSE(extA.enabled());
    Testing::clearDoubleJournal();
    frame()->OnCommand(30402);
    EXPECT_TRUE(journalStarting(QStringLiteral("ExtA.Show")).isEmpty());
    // Twice: hidden, then shown again.
    frame()->OnCommand(30403);
    frame()->OnCommand(30403);
    // The argument of Show is the new state: the bar is visible after the start, so the first
    // command sends 0 and the second sends 1.
    EXPECT_THAT(journalStarting(QStringLiteral("ExtB.Show")), ElementsAre("ExtB.Show 0", "ExtB.Show 1"));
    CCmdUI extB(30403);
    update(30403, extB);
    EXPECT_TRUE(extB.enabled());
    EXPECT_EQ(extB.check(), 1);
    // Ids beyond the range have no handler; a menu without the placeholder gets nothing.
    CCmdUI beyond(30443);
    EXPECT_FALSE(frame()->OnUpdateCommand(30443, &beyond));
    QMenuBar plain;
    plain.addMenu(QStringLiteral("&Other"))->addAction(QStringLiteral("Item"));
    EXPECT_FALSE(app->MergeExtensionMenuItems(&plain));
}

// Ids are given by position and not by success: the first extension fails and leaves 30402 unused,
// and the second keeps 30403. An extension that fails is dropped without a message, unlike an
// instrument bar that fails.
TEST_F(ContainerAppTest, AFailingExtensionUsesUpItsIndex)
{
    setInstrumentBar(kBar);
    addExtensions({kExtA, kExtB});
    script(kExtA, QStringLiteral("FailInitialize"), 1);
    ASSERT_TRUE(start());
    ASSERT_EQ(app->extensions().size(), 2u); // the bar and the second extension
    EXPECT_EQ(app->extensions()[1].commandId, 30403u);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// An installation without an instrument bar starts, but one that names a bar has to get it. Each
// of the three stages of loading, creation, Initialize and the interface query, ends the start
// with the same message 30005.
TEST_F(ContainerAppTest, AnInstrumentBarThatIsNamedMustLoad)
{
    // The flag names the script value to set to 1 on the bar's double; null means that the class
    // id alone causes the failure.
    struct Case {
        const char* name;
        QString classText;
        const char* flag;
    };
    const Case cases[] = {
        {"not creatable", kUnregistered, nullptr},
        {"Initialize fails", kBar, "FailInitialize"},
        {"no instrument bar interface", kBar, "NoInstrumentBar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        setReport(kReport);
        setInstrumentBar(c.classText);
        if (c.flag)
            script(kBar, QString::fromLatin1(c.flag), 1);
        EXPECT_FALSE(start());
        EXPECT_EQ(messages.ids(), QList<UINT>{30005});
        EXPECT_FALSE(frame() && frame()->isVisible());
        // The frame closed through its normal path: the report generator was asked.
        EXPECT_FALSE(journalStarting(QStringLiteral("Report.CanClose")).isEmpty());
        messages.clear();
    }
}

// Fixes two orders at close. The question runs from the report generator through the modules to
// the bar and the extensions. The release runs modules first, then the bars' windows, then the
// extension and bar objects, and the report generator last.
TEST_F(ContainerAppTest, ExtensionsAreAskedLastAndReleasedBeforeTheReportGenerator)
{
    standardSetup();
    ASSERT_TRUE(start());
    Testing::clearDoubleJournal();
    QPointer<CMainFrame> f = frame();
    ASSERT_TRUE(f->close());
    const QStringList journal = journalStarting(QString());
    const QStringList closeAsked = journal.filter(QStringLiteral(".CanClose"));
    EXPECT_EQ(closeAsked, (QStringList{"Report.CanClose", "Alpha.CanClose", "Beta.CanClose", "Gamma.CanClose",
                                       "Bar.CanClose", "ExtA.CanClose", "ExtB.CanClose"}));
    // Keeps just the lines that belong to taking down. The sink is withdrawn with Unadvise after
    // the bar's window is destroyed but before the bar's last reference goes, so the bar still
    // exists when the container withdraws from it.
    const QStringList released = journal.filter(QRegularExpression(QStringLiteral("Destroy|Unadvise|Released")));
    EXPECT_EQ(released, (QStringList{"Alpha.Released", "Beta.Released", "Gamma.Released", "Bar.Destroy 0",
                                     "ExtA.Destroy 0", "ExtB.Destroy 0", "ExtA.Released", "ExtB.Released",
                                     "Bar.Unadvise 0", "Bar.Released", "Report.Released"}));
}

// The bar reports to one sink, the container, which passes a change on to one receiver: the active
// module window, or the main frame when there is none. Code 3 is sent for a selection and code 7
// for an update.
TEST_F(ContainerAppTest, InstrumentEventsGoToTheActiveWindowOnly)
{
    standardSetup();
    script(kBar, QStringLiteral("DenyToken1"), 1);
    ASSERT_TRUE(start());
    // The cast relies on the fixture having registered this very double as the instrument bar; the
    // class lives in the same process, so its test methods can be called directly.
    auto* bar = static_cast<Testing::FakeInstrumentBar*>(app->instrumentBar());
    bar->addInstrument(QStringLiteral("First"), nullptr);
    bar->addInstrument(QStringLiteral("Second"), nullptr);
    EXPECT_EQ(bar->sinkCount(), 1u);
    EXPECT_TRUE(app->IsInstrumentTokenEnabled(0));
    EXPECT_FALSE(app->IsInstrumentTokenEnabled(1));

    // With no module window active, both events go to the main frame.
    struct Count : QObject {
        QList<int> codes;
        // Collects the event codes and returns false, so the frame handles the events as usual and
        // the test observes without changing the outcome.
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == TEV_CONTAINER_EVENT)
                codes << static_cast<TEVContainerEvent*>(e)->code();
            return false;
        }
    } main;
    frame()->installEventFilter(&main);
    Testing::clearDoubleJournal();
    ASSERT_EQ(bar->SelectInstrument("Second"), S_OK);
    ComPtr<ITEVInstrumentBarSink> sink;
    // The sink is another interface of the container's own object. Calling it directly plays the
    // part of the bar, which would make these calls itself.
    ASSERT_EQ(app->instrumentBarSink()->QueryInterface(ITEVInstrumentBarSink::iid, sink.putVoid()), S_OK);
    EXPECT_EQ(sink->CanChangeInstrument(), S_OK);
    sink->OnInstrumentUpdated();
    EXPECT_EQ(main.codes, (QList<int>{3, 7}));
    EXPECT_TRUE(journalStarting(QString()).filter(QStringLiteral(".Event")).isEmpty());

    frame()->OnCommand(0xFF00);
    // Alpha is activated first and Beta second, so both windows are open but one is active. Alpha
    // is a possible wrong receiver, as is the main frame.
    frame()->OnCommand(0xFF01);
    main.codes.clear();
    Testing::clearDoubleJournal();
    ASSERT_EQ(bar->SelectInstrument("First"), S_OK);
    sink->OnInstrumentUpdated();
    EXPECT_THAT(journalStarting(QStringLiteral("Beta.")), ElementsAre("Beta.Event 3", "Beta.Event 7"));
    EXPECT_TRUE(main.codes.isEmpty());
}

TEST_F(ContainerAppTest, TheContainersOwnObjectsGrantTheReportWindowAndConfigureTheControls)
{
    // The container's own classes have to be registered before start(), because the container
    // creates its secure object and its configuration object while it starts. Without them token 2
    // would not be granted and the report window would be closed.
    registerContainerObjects();
    standardSetup();
    ASSERT_TRUE(start());

    // Token 2 granted: the report window stays and its item is enabled and checked while active.
    EXPECT_TRUE(app->IsTokenEnabled(2));
    EXPECT_TRUE(journalStarting(QStringLiteral("Report.CloseWindow")).isEmpty());
    frame()->OnCommand(ID_WINDOW_REPORT);
    CCmdUI report(ID_WINDOW_REPORT);
    update(ID_WINDOW_REPORT, report);
    EXPECT_TRUE(report.enabled());
    EXPECT_EQ(report.check(), 1);

    // The configuration object holds the three items and is found under this process's name.
    ComPtr<ITevConfig> config = app->GetConfigObject();
    ASSERT_TRUE(config);
    Platform::Com::Variant security, glp, help;
    // The three items are checked for their variant type as well as their value, since a control
    // reads the union member that belongs to the type.
    ASSERT_EQ(config->GetItem(TevUtil::TEVCFG_SECURITY, &security), S_OK);
    EXPECT_EQ(security.vt, VT_BOOL);
    EXPECT_EQ(security.boolVal, VARIANT_TRUE);
    ASSERT_EQ(config->GetItem(TevUtil::TEVCFG_GLP, &glp), S_OK);
    EXPECT_EQ(glp.vt, VT_BOOL);
    ASSERT_EQ(config->GetItem(TevUtil::TEVCFG_HELPFILE, &help), S_OK);
    EXPECT_EQ(QStringFromBSTR(help.bstrVal), app->settings().helpFilePath());
    ComPtr<IRunningObjectTable> rot;
    // The running object table is how controls find the configuration object without a pointer to
    // the container: both sides build the same name for the current process.
    ASSERT_EQ(GetRunningObjectTable(0, rot.put()), S_OK);
    ComPtr<IUnknown> found;
    EXPECT_EQ(rot->GetObject(TevUtil::TevGetConfigObjectName(), found.put()), S_OK);

    // Palette changes give 2, an unchanged locale 0.
    struct Sink : Platform::Com::ComObject<ITevConfigSink> {
        QList<UINT> ids;
        HRESULT ConfigItemChanged(UINT id) override
        {
            ids << id;
            return S_OK;
        }
    };
    // The reference held here keeps the sink alive while the configuration object knows it. It is
    // withdrawn below before either of them goes.
    ComPtr<Sink> sink(new Sink);
    ASSERT_EQ(config->Advise(sink.get()), S_OK);
    app->OnSystemChange(CContainerApp::SystemChange::Colours);
    app->OnSystemChange(CContainerApp::SystemChange::Settings);
    EXPECT_EQ(sink->ids, (QList<UINT>{2, 0}));
    config->Unadvise(sink.get());
    // Both extra references are dropped before the close, so what is tested is the container
    // taking its object out of the table and not a reference held by the test.
    config.reset();
    found.reset();

    // At close the object leaves the table.
    frame()->close();
    EXPECT_NE(rot->GetObject(TevUtil::TevGetConfigObjectName(), found.put()), S_OK);
}

// Follows a right from the store to a control: the container applies the rights, the control finds
// the configuration object, sees that security is on, and then answers CanCopy from the right it
// was given.
TEST_F(ContainerAppTest, WithSecurityOnControlsCheckTheirClipboardRight)
{
    registerContainerObjects();
    ASSERT_TRUE(start());
    // The application is started once for both passes. DenyRights is read when rights are applied,
    // so a new control in each pass is enough to see both answers.
    for (DWORD deny : {1u, 0u}) {
        SCOPED_TRACE(deny);
        script(QStringLiteral("SecurityStore"), QStringLiteral("DenyRights"), deny);
        ComPtr<Testing::TestControl> control(new Testing::TestControl);
        // Copying is switched on for the control itself, so that a FALSE from CanCopy can come
        // only from the denied right.
        control->setClipOps(TevOcx::OcxCopy);
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(control->QueryInterface(IUnknown::iid, unknown.putVoid()), S_OK);
        app->ApplyRights(unknown.get());
        // The control found the container's configuration object, which switched its checks on.
        EXPECT_TRUE(control->hasSecurityFlag());
        ComPtr<IOcxClipboard> clip;
        ASSERT_EQ(control->QueryInterface(IOcxClipboard::iid, clip.putVoid()), S_OK);
        EXPECT_EQ(clip->CanCopy(), deny ? FALSE : TRUE);
    }
}

// The real security store, loaded by the container in place of its double, creates the database
// at the first start: every group holds a row for each of the container's own tokens.
TEST_F(ContainerAppTest, TheRealStoreCreatesTheContainersTokensForEveryGroup)
{
    registerContainerObjects();
    // Registering this library writes its class registration over the one of the double, so the
    // container loads the real store without being told. It must happen after SetUp, which
    // registers the doubles, and before start().
    QLibrary store(Testing::buildLibDir() + QStringLiteral("/libsecuritystore.so"));
    auto registerStore = reinterpret_cast<HRESULT (*)()>(store.resolve("DllRegisterServer"));
    ASSERT_TRUE(registerStore);
    ASSERT_EQ(registerStore(), S_OK);
    setAmbient(QStringLiteral("SecurityEnable"), 0); // no login dialog
    ASSERT_FALSE(QFile::exists(dbPath()));

    ASSERT_TRUE(start());
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(journalStarting(QStringLiteral("Store.")).isEmpty()); // not the double
    // Without login the store applies the first group's rows: every token granted.
    for (UINT token : {0u, 1u, 2u})
        EXPECT_TRUE(app->IsTokenEnabled(token)) << token;

    // Opens the file a second time, directly and without the container, so the rows are checked as
    // they are stored and not as the running store reports them.
    auto db = Security::openSecurityDatabase(dbPath());
    ASSERT_TRUE(db);
    const QList<Security::GroupRecord> groups = Security::allGroups(*db);
    ASSERT_EQ(groups.size(), 2);
    // Tokens of all secure objects share one table. The class id selects the rows that belong to
    // the container.
    const QString shell = StringFromGUID(makeGuid("{062EFDC5-E30C-11D0-BFE1-080009A418EF}"));
    const QStringList names = {QStringLiteral("Options"), QStringLiteral("Customize Tools Menu"),
                               QStringLiteral("Report Generator")};
    for (const Security::GroupRecord& g : groups) {
        SCOPED_TRACE(g.name.toStdString());
        const bool administrators = g.name == QStringLiteral("Administrator");
        QList<Security::TokenRecord> rows;
        // Picks the rows of one group and one class. Exactly three have to remain, with right ids
        // 0, 1 and 2 in the order of names; a doubled or missing row changes the size and stops
        // before the indexing below.
        for (const Security::TokenRecord& t : Security::allTokens(*db))
            if (t.groupId == g.id && t.classId == shell)
                rows << t;
        ASSERT_EQ(rows.size(), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(rows[i].rightId, i);
            EXPECT_EQ(rows[i].tokenName, names[i]);
            EXPECT_EQ(rows[i].dataTypeName, QStringLiteral("Application shell"));
            // A new database grants the three tokens to the administrators' group and denies them
            // to the other one, so rights have to be given out knowingly.
            EXPECT_EQ(rows[i].enabled, administrators);
        }
    }
}

// The program itself, as scripts/run starts it: with security off it reaches its event loop,
// draws its frame into a picture and ends with code 0 when the frame closes.
TEST_F(ContainerAppTest, TheProgramStartsDrawsItsFrameAndEndsCleanly)
{
    setAmbient(QStringLiteral("SecurityEnable"), 0);
    // The fixture's configuration file is removed so that the program has to copy the one from its
    // own build folder.
    QFile::remove(home + QStringLiteral("/Config.dat"));
    const QString picture = root + QStringLiteral("/frame.png");
    const QString journal = root + QStringLiteral("/journal.txt");
    QProcess program;
    // Starting from the current environment matters: the program inherits the settings the fixture
    // made for the test's own registry and home, and the lines below add to them.
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    e.insert(QStringLiteral("ORVEXA_SNAPSHOT"), picture);
    e.insert(QStringLiteral("ORVEXA_DOUBLES_JOURNAL"), journal);
    program.setProcessEnvironment(e);
    program.start(Testing::buildBinDir() + QStringLiteral("/orvexa"), {});
    ASSERT_TRUE(program.waitForFinished(60000)) << program.readAllStandardError().toStdString();
    // Checked before the exit code, because the code of a crashed process says nothing. The
    // program's error output is added to a failure, since it would otherwise be lost.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
    QImage image(picture);
    EXPECT_FALSE(image.isNull());
    EXPECT_GT(image.width(), 400);
    // It copied the shipped configuration from the build's share folder and opened its store.
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/Config.dat")));
    QFile j(journal);
    ASSERT_TRUE(j.open(QIODevice::ReadOnly));
    // The journal has to begin with this line, so the store is the first double called. Security
    // was set to 0 and GLP left at its default of 1, hence the two numbers.
    EXPECT_TRUE(j.readAll().startsWith(QStringLiteral("Store.Open 0 %1 1\n").arg(dbPath()).toUtf8()));
}

} // namespace

// ---- The container object ----------------------------------------------------------------------

namespace {

// An element of known identity for the enumerator.
class Element final : public Platform::Com::ComObject<IUnknown> {};

// Records what each command id was set to.
class RecordingCmdUI : public CCmdUI {
public:
    // The state is filed under the id the object carries at the moment of the call. One handler
    // can therefore walk through several ids by changing m_nID, and each gets its own entry. The
    // base class is not called, so its own state stays as it was.
    void Enable(BOOL on) override { enabled[m_nID] = on; }
    // An ordered map, so begin() and rbegin() give the lowest and highest id touched. The name
    // hides the base class's enabled() for objects of this type.
    std::map<UINT, BOOL> enabled;
};

} // namespace

// The tracker adds signed changes for each interface and lists them in order of first appearance.
// ITEVContainer gets 1 and 1, which is 2; the sink gets 1 and -1 and stays listed with 0. An id it
// has no name for is written as a GUID.
TEST(InterfaceTrackerTest, LinesNameTheContainersInterfacesAndCountQueries)
{
    ContainerInterfaceTracker tracker;
    const IID other = makeGuid("{0BADC0DE-0000-4000-8000-000000000002}");
    tracker.Add(ITEVContainer::iid, 1);
    tracker.Add(other, 1);
    tracker.Add(ITEVContainer::iid, 1);
    tracker.Add(ITEVInstrumentBarSink::iid, 1);
    tracker.Add(ITEVInstrumentBarSink::iid, -1);
    EXPECT_THAT(tracker.Lines(), ElementsAre("ITEVContainer: \treference count == 2\n",
                                             "{0BADC0DE-0000-4000-8000-000000000002}: \treference count == 1\n",
                                             "ITEVInstrumentBarSink: \treference count == 0\n"));

    // The container object counts each successful query of its interfaces.
    Testing::ScopedTestEnvironment env;
    ASSERT_EQ(TevUI::AfxGetApp(), nullptr);
    CContainerApp app;
    ComPtr<IUnknown> object = makeContainerObject(&app);
    // Building the object can already have counted queries, so the test compares with this
    // starting value and not with zero.
    const int before = app.interfaceTracker().Count(ITEVInstrumentBarSink::iid);
    ComPtr<ITEVInstrumentBarSink> sink = object.as<ITEVInstrumentBarSink>();
    // A failed query must leave the count alone: nothing was handed out that would be released
    // later.
    EXPECT_FALSE(object.as<ITEVUndoRedo>());
    EXPECT_EQ(app.interfaceTracker().Count(ITEVInstrumentBarSink::iid), before + 1);
    EXPECT_EQ(app.interfaceTracker().Count(ITEVUndoRedo::iid), 0);
    // The object was built around a pointer to the application on this stack frame, so the link is
    // cut before the application is destroyed.
    detachContainerObject(object.get());
}

TEST(CEnumUnknownsTest, NextSkipResetAndCloneFollowTheirRules)
{
    std::vector<ComPtr<IUnknown>> items;
    for (int i = 0; i < 3; ++i)
        items.push_back(ComPtr<IUnknown>(new Element));
    // A second set of references to the same elements, kept to compare pointers with. It also
    // keeps them alive whatever the enumerator does.
    const std::vector<ComPtr<IUnknown>> held = items;
    IEnumUnknown* raw = nullptr;
    ASSERT_EQ(CEnumUnknowns::Create(items, &raw), S_OK);
    // Create hands over one reference. attach takes it without adding another, so the smart
    // pointer's release is the matching one.
    ComPtr<IEnumUnknown> e = ComPtr<IEnumUnknown>::attach(raw);

    IUnknown* got[3] = {};
    ULONG fetched = 99;
    // One call in the sequence. The steps run on a single enumerator and each starts where the one
    // before it stopped, so they cannot be reordered or run alone.
    struct Step {
        const char* op;
        ULONG count;
        HRESULT hr;
        ULONG fetched;
        int first; // index in held of the first element returned, -1 for none
    };
    // With three elements, the first Next(2) gives 0 and 1, the second gets only element 2 and
    // returns S_FALSE with 1, and the third gets none. After Reset, Skip(1) and Next(1) give
    // element 1; Skip(10) then overshoots and stops at element 2. With nothing left, even Skip(0)
    // returns S_FALSE.
    const Step steps[] = {
        {"next", 2, S_OK, 2, 0},    {"next", 2, S_FALSE, 1, 2}, {"next", 1, S_FALSE, 0, -1},
        {"reset", 0, S_OK, 0, -1},  {"skip", 1, S_OK, 0, -1},   {"next", 1, S_OK, 1, 1},
        {"skip", 10, S_FALSE, 0, -1}, {"next", 1, S_OK, 1, 2}, // past the end stays on the last one
        {"skip", 0, S_FALSE, 0, -1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.op) + " " + std::to_string(s.count));
        const std::string op = s.op;
        if (op == "next") {
            // The value 99 shows that Next writes the count even when it is 0; a variable left at
            // 0 would hide a missing write.
            fetched = 99;
            std::fill(std::begin(got), std::end(got), nullptr);
            EXPECT_EQ(e->Next(s.count, got, &fetched), s.hr);
            EXPECT_EQ(fetched, s.fetched);
            if (s.first >= 0)
                EXPECT_EQ(got[0], held[size_t(s.first)].get());
            // Each pointer returned by Next carries a reference that belongs to the caller. The
            // array was cleared before the call, so only pointers from this step are released.
            for (IUnknown* p : got)
                if (p)
                    p->Release();
        } else if (op == "skip") {
            EXPECT_EQ(e->Skip(s.count), s.hr);
        } else {
            EXPECT_EQ(e->Reset(), s.hr);
        }
    }
    // The count may be omitted when one element is requested, as the clone's Next(1) below shows.
    // For two it is required, since the caller could not know how many pointers are filled.
    EXPECT_EQ(e->Next(2, got, nullptr), E_POINTER);
    EXPECT_EQ(e->Next(1, nullptr, &fetched), E_POINTER);
    EXPECT_EQ(e->Clone(nullptr), E_INVALIDARG);

    // The copy starts at the beginning and keeps its elements after the original is gone.
    IEnumUnknown* copyRaw = nullptr;
    ASSERT_EQ(e->Clone(&copyRaw), S_OK);
    ComPtr<IEnumUnknown> copy = ComPtr<IEnumUnknown>::attach(copyRaw);
    // Releasing the original before using the copy proves that the copy holds references of its
    // own.
    e.reset();
    ASSERT_EQ(copy->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0], held[0].get());
    got[0]->Release();
    ComPtr<IEnumUnknown> again;
    EXPECT_EQ(copy.queryInterface(again), S_OK);
    ComPtr<ITEVSecurityStore> none;
    EXPECT_EQ(copy.queryInterface(none), E_NOINTERFACE);

    // An empty enumerator: Skip stays at 0.
    ASSERT_EQ(CEnumUnknowns::Create({}, &raw), S_OK);
    ComPtr<IEnumUnknown> empty = ComPtr<IEnumUnknown>::attach(raw);
    EXPECT_EQ(empty->Skip(1), S_FALSE);
    fetched = 99;
    EXPECT_EQ(empty->Next(1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

// Goes through the container's interfaces as a module would, by way of the glue functions: without
// modules, with the full installation, and after shut-down. The pointer c is kept beyond the
// application's life on purpose for the last part.
TEST_F(ContainerAppTest, TheContainerServiceAnswersThroughTheGlue)
{
    // No modules yet: even the container's own identity is not answered.
    ASSERT_TRUE(start());
    {
        ComPtr<ITEVContainer> c = Glue::container();
        ASSERT_TRUE(c);
        // A non-null marker: the call has to set the result to null when it fails, and a variable
        // that began as null could not show that.
        IUnknown* out = reinterpret_cast<IUnknown*>(1);
        EXPECT_EQ(c->GetModule(GUID_TEVContainer, &out), E_ABORT);
        EXPECT_EQ(out, nullptr);
        IEnumUnknown* e = nullptr;
        EXPECT_EQ(c->EnumExtensions(ITEVSecurityStore::iid, &e), E_ABORT);
    }
    // ReleaseAll also takes the container away from the glue, so a later request gets null and not
    // a container that is shutting down.
    app->ReleaseAll();
    EXPECT_EQ(TEVGetContainer(), nullptr);
    app.reset();

    standardSetup();
    // The registry holds the interval in milliseconds while the ambient property answers in
    // minutes: 5 * 60000 stored is 5 returned by property 1 below.
    setAmbient(QStringLiteral("AutoSave"), 5 * 60000);
    setAmbient(QStringLiteral("GLPCompliant"), 1);
    setAmbient(QStringLiteral("SecurityEnable"), 0);
    ASSERT_TRUE(start());
    ComPtr<ITEVContainer> c = Glue::container();
    ASSERT_TRUE(c);
    // The container and the instrument bar's sink are one object.
    ComPtr<ITEVInstrumentBarSink> sink = c.as<ITEVInstrumentBarSink>();
    ASSERT_TRUE(sink);
    EXPECT_EQ(sink.as<ITEVContainer>().get(), c.get());

    struct ModuleCase {
        CLSID clsid;
        HRESULT hr;
        bool self;
    };
    // The container answers for its own id and for its modules. An extension is loaded too, but it
    // is not a module, so asking for it here fails and leaves the result null.
    for (const ModuleCase& m : {ModuleCase{GUID_TEVContainer, S_OK, true}, ModuleCase{Testing::CLSID_ModuleDoubleB, S_OK, false},
                                ModuleCase{Testing::CLSID_ExtensionDoubleA, E_UNEXPECTED, false}}) {
        IUnknown* out = nullptr;
        EXPECT_EQ(c->GetModule(m.clsid, &out), m.hr);
        ComPtr<IUnknown> held = ComPtr<IUnknown>::attach(out);
        if (m.self)
            EXPECT_EQ(ComPtr<ITEVContainer>(held.as<ITEVContainer>()).get(), c.get());
        else if (m.hr == S_OK)
            EXPECT_EQ(held.get(), app->modules()[1].module.get());
        else
            EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(c->GetModule(GUID_TEVContainer, nullptr), E_INVALIDARG);

    struct AmbientCase {
        LONG id;
        LONG expected;
    };
    // The starting value -7 shows what an unknown id does: property 3 returns S_OK but leaves the
    // variable untouched, so callers have to set a default beforehand. Properties 2 and 6 follow
    // the GLP and security settings made above.
    for (const AmbientCase& a : {AmbientCase{1, 5}, AmbientCase{2, 1}, AmbientCase{6, 0}, AmbientCase{3, -7}}) {
        LONG v = -7;
        EXPECT_EQ(c->GetAmbientProperty(a.id, 0, &v), S_OK);
        EXPECT_EQ(v, a.expected) << a.id;
    }

    Key root;
    EXPECT_EQ(c->GetRegistryRoot(&root), S_OK);
    EXPECT_EQ(root.hive(), Platform::Registry::Hive::LocalMachine);
    // The root is the hive itself with an empty path, and GetRegistryPath gives the part below it.
    // A module joins the two.
    EXPECT_TRUE(root.path().isEmpty());
    QString text;
    EXPECT_EQ(c->GetRegistryPath(&text), S_OK);
    EXPECT_EQ(text, kApp);
    EXPECT_EQ(c->GetSoftwareName(&text), S_OK);
    EXPECT_EQ(text, QStringLiteral("Orvexa"));
    EXPECT_EQ(c->GetSoftwareVersion(&text), S_OK);
    EXPECT_EQ(text, QStringLiteral("1.0"));

    Key k;
    EXPECT_EQ(c->GetModuleRegKey(Testing::CLSID_ModuleDoubleA, &k), S_OK);
    EXPECT_TRUE(k.path().endsWith(QStringLiteral("Modules\\") + kA)) << k.path().toStdString();
    EXPECT_EQ(c->GetModuleRegKey(Testing::CLSID_ReportMakerDouble, &k), S_OK);
    EXPECT_TRUE(k.path().endsWith(QStringLiteral("Report"))) << k.path().toStdString();
    // Extensions have no key by this way. The key object still held the report's key from the call
    // before and has to be closed by the failing call, or the caller would write into the wrong
    // place.
    EXPECT_EQ(c->GetModuleRegKey(Testing::CLSID_ExtensionDoubleA, &k), E_FAIL);
    EXPECT_FALSE(k.isOpen());

    IUnknown* ext = nullptr;
    EXPECT_EQ(c->GetExtension(Testing::CLSID_ExtensionDoubleB, &ext), S_OK);
    const auto extB = std::find_if(app->extensions().begin(), app->extensions().end(),
                                   [](const ExtensionInfo& e) { return e.clsid == Testing::CLSID_ExtensionDoubleB; });
    ASSERT_NE(extB, app->extensions().end());
    EXPECT_EQ(ext, extB->object.get());
    // The extension is returned with a reference for the caller, which is given back here once the
    // pointer has been compared.
    ext->Release();
    EXPECT_EQ(c->GetExtension(Testing::CLSID_ModuleDoubleA, &ext), E_UNEXPECTED);

    // Every extension answers its own interface; none answers the security store's.
    IEnumUnknown* raw = nullptr;
    ASSERT_EQ(c->EnumExtensions(ITEVExtension::iid, &raw), S_OK);
    ComPtr<IEnumUnknown> all = ComPtr<IEnumUnknown>::attach(raw);
    const ULONG loaded = ULONG(app->extensions().size());
    ASSERT_GE(loaded, 2u);
    // One more element than is loaded is requested below, and the array has eight places, so fewer
    // than eight extensions are allowed for.
    ASSERT_LT(loaded, 8u);
    IUnknown* got[8] = {};
    ULONG fetched = 0;
    EXPECT_EQ(all->Next(loaded + 1, got, &fetched), S_FALSE);
    EXPECT_EQ(fetched, loaded);
    for (ULONG i = 0; i < fetched; ++i)
        got[i]->Release();
    ASSERT_EQ(c->EnumExtensions(ITEVSecurityStore::iid, &raw), S_OK);
    ComPtr<IEnumUnknown> none = ComPtr<IEnumUnknown>::attach(raw);
    fetched = 99;
    EXPECT_EQ(none->Next(1, got, &fetched), S_FALSE);
    // An interface that no extension supports gives a successful call and an empty enumerator, not
    // an error.
    EXPECT_EQ(fetched, 0u);
    ASSERT_EQ(c->EnumModules(ITEVModule::iid, &raw), S_OK);
    ComPtr<IEnumUnknown> modules = ComPtr<IEnumUnknown>::attach(raw);
    EXPECT_EQ(modules->Next(3, got, &fetched), S_OK);
    for (ULONG i = 0; i < fetched; ++i)
        got[i]->Release();

    ComPtr<ITEVReportMaker> maker;
    EXPECT_EQ(c->GetReportMaker(maker.put()), S_OK);
    EXPECT_TRUE(maker);
    ComPtr<ITEVInstrumentBar> bar;
    EXPECT_EQ(c->GetInstrumentBar(bar.put()), S_OK);
    EXPECT_EQ(bar.get(), app->instrumentBar());

    RecordingCmdUI ui;
    // The number 7 lies outside the recent-file range. The handler changes m_nID to reach all 16
    // items and has to put the caller's value back, as checked at the end of this block.
    ui.m_nID = 7;
    EXPECT_EQ(c->UpdateRecentFileMenu(FALSE, &ui), S_OK);
    ASSERT_EQ(ui.enabled.size(), 16u);
    EXPECT_EQ(ui.enabled.begin()->first, ID_FILE_MRU_FIRST);
    EXPECT_EQ(ui.enabled.rbegin()->first, ID_FILE_MRU_LAST);
    for (const auto& [id, on] : ui.enabled)
        EXPECT_FALSE(on) << id;
    EXPECT_EQ(ui.m_nID, 7u);

    // A module's menu bar gets the container's popups and the extensions' items.
    QMenuBar moduleBar;
    // A module's menu takes part in the exchange only if it contains the placeholder text. The
    // View menu is built here as a module would supply it.
    QMenu* view = moduleBar.addMenu(QStringLiteral("&View"));
    view->addAction(QStringLiteral("<<TESSARIN EXTENSIONS HERE>>"));
    EXPECT_EQ(c->AppendContainerMenus(&moduleBar), S_OK);
    QStringList titles;
    for (QAction* a : moduleBar.actions())
        titles << a->text();
    EXPECT_EQ(titles.mid(1), QStringList({frame()->toolsMenu()->title(), frame()->windowMenu()->title(),
                                          frame()->helpMenu()->title()}));
    QStringList items;
    for (QAction* a : view->actions())
        items << a->text();
    EXPECT_FALSE(items.contains(QStringLiteral("<<TESSARIN EXTENSIONS HERE>>")));
    for (const ExtensionInfo& e : app->extensions())
        if (e.viewMenu)
            EXPECT_TRUE(items.contains(e.caption)) << e.caption.toStdString();

    // A module bar docks on the side of the main tool bar.
    frame()->addToolBar(Qt::BottomToolBarArea, frame()->mainToolBar());
    // Docking passes the widget to the frame, which owns it from then on; the test does not delete
    // it. The side is read from the main tool bar at this moment, which was just moved to the
    // bottom.
    auto* dock = new QDockWidget(QStringLiteral("Module bar"));
    EXPECT_EQ(c->DockModuleBar(dock), S_OK);
    EXPECT_EQ(frame()->dockWidgetArea(dock), Qt::BottomDockWidgetArea);

    BOOL visible = FALSE;
    EXPECT_EQ(c->ShowToolBar(FALSE), S_OK);
    EXPECT_EQ(c->IsToolBarVisible(&visible), S_OK);
    EXPECT_FALSE(visible);
    EXPECT_EQ(c->IsToolBarVisible(nullptr), E_INVALIDARG);
    // Without the Options right (no container secure object) the sheet is refused.
    EXPECT_EQ(c->ShowAmbientProperties(), E_ACCESSDENIED);

    // After shut-down the glue answers nothing and the kept reference answers without a frame.
    app->ReleaseAll();
    EXPECT_EQ(TEVGetContainer(), nullptr);
    EXPECT_EQ(TEVGetReportMaker(), nullptr);
    app.reset();
    // The application is gone, but the container object lives on through this reference. Its calls
    // have to notice that and answer E_UNEXPECTED without reaching for the frame.
    EXPECT_EQ(c->DockModuleBar(nullptr), E_UNEXPECTED);
    EXPECT_EQ(c->ShowModule(Testing::CLSID_ModuleDoubleA), E_UNEXPECTED);
}

// The early call comes before any container exists and is dropped, not stored up. The list reaches
// the registry in ExitInstance, and an empty "File2" shows that just the one later path was added.
TEST_F(ContainerAppTest, ModulesAddToTheRecentFileListThroughTheGlue)
{
    const QString path = QDir::cleanPath(env().root() + QStringLiteral("/data/run.spc"));
    TEVAddToRecentFileList(QStringLiteral("/data/early.spc")); // before the container starts: lost
    ASSERT_TRUE(start());
    TEVAddToRecentFileList(path);
    EXPECT_EQ(app->ExitInstance(), 0);
    EXPECT_EQ(appKey(QStringLiteral("Recent File List")).stringValue(QStringLiteral("File1")), path);
    EXPECT_TRUE(appKey(QStringLiteral("Recent File List")).stringValue(QStringLiteral("File2")).isEmpty());
}

// ---- Real processes ----------------------------------------------------------------------------

// Starts the probe program (the container with its messages in the journal) in the test's registry
// and home, with a runtime folder and a temporary folder of the test's own.
class ContainerProcessTest : public ContainerAppTest {
public:
    // Adds folders for the lock and for temporary files below the test's root, so that programs
    // started here meet each other but not a container running elsewhere on the machine. With
    // "Multiple Instances" at 0 the second start is refused or hands its file over.
    void SetUp() override
    {
        ContainerAppTest::SetUp();
        runtime = root + QStringLiteral("/run");
        temp = root + QStringLiteral("/tmp");
        journalFile = root + QStringLiteral("/journal.txt");
        quitFile = root + QStringLiteral("/quit");
        QDir().mkpath(runtime);
        // A runtime folder is meant to be accessible to its owner alone, so the default
        // permissions are narrowed.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QDir().mkpath(temp);
        standardSetup();
        setAmbient(QStringLiteral("SecurityEnable"), 0);
        appKey(QStringLiteral("Settings")).setDWord(QStringLiteral("Multiple Instances"), 0);
    }
    // Ends whatever a failed test left running. The journal is still needed here to find the
    // process ids, so the base class, which clears the environment, comes last.
    void TearDown() override
    {
        for (auto& p : processes)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        processes.clear();
        // Programs that a probe started itself (Log Out) are not the test's children: ended here.
        for (const QString& line : lines().filter(QStringLiteral("Probe.Pid ")))
            if (const pid_t pid = line.section(QLatin1Char(' '), 1).toInt();
                pid > 0 && QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget().endsWith(QStringLiteral("/orvexa-container-probe")))
                ::kill(pid, SIGKILL);
        ContainerAppTest::TearDown();
    }
    // Starts one probe and returns a pointer that stays valid until TearDown: the vector owns the
    // processes through unique_ptr, so it can grow without moving them. The programs share one
    // journal file and one quit file; the optional command is a command id for the probe to carry
    // out.
    QProcess* launch(const QStringList& args, const QString& command = {})
    {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("ORVEXA_DOUBLES_JOURNAL"), journalFile);
        e.insert(QStringLiteral("ORVEXA_PROBE_QUIT"), quitFile);
        e.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        e.insert(QStringLiteral("TMPDIR"), temp);
        if (!command.isEmpty())
            e.insert(QStringLiteral("ORVEXA_PROBE_COMMAND"), command);
        p->setProcessEnvironment(e);
        // Only the error output goes through to the test's own; what the programs did is read from
        // the journal.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(Testing::buildBinDir() + QStringLiteral("/orvexa-container-probe"), args);
        processes.push_back(std::move(p));
        return processes.back().get();
    }
    // Reads the whole file anew on each call. Before the first program has written anything there
    // is no file, and the result is simply empty.
    QStringList lines() const
    {
        QFile f(journalFile);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Waits (events running) until the journal holds the line count times.
    bool waitFor(const QString& line, int count = 1, int timeoutMs = 30000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            if (lines().count(line) >= count)
                return true;
            // Running the events lets this process do its own part while it waits, such as
            // noticing that a child has ended. The short sleep keeps the loop from rereading the
            // file without pause.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(20);
        }
        return false;
    }
    // Creating the quit file asks the probe to end by itself, which gives it a real exit code and
    // lets it write its lists; kill() would give neither.
    void quitFirst(QProcess* p)
    {
        QFile q(quitFile);
        ASSERT_TRUE(q.open(QIODevice::WriteOnly));
        q.close();
        ASSERT_TRUE(p->waitForFinished(30000));
    }
    QString runtime, temp, journalFile, quitFile;
    std::vector<std::unique_ptr<QProcess>> processes;
};

TEST_F(ContainerProcessTest, ASecondStartHandsItsFileOverOrIsRefused)
{
    // A name of 300 characters, in folders of their own.
    QString folder = root;
    // The length is spread over folders of 40 characters because file systems limit a single name.
    // The loop stops with the folder between 250 and 290 characters long.
    while (folder.size() < 250)
        folder += QStringLiteral("/") + QString(40, QLatin1Char('f'));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The parts add up to 300: with a folder of 270 characters there is one slash, 25 letters and
    // the four characters of ".dbl".
    const QString file = folder + QLatin1Char('/') + QString(299 - folder.size() - 4, QLatin1Char('n')) + QStringLiteral(".dbl");
    ASSERT_EQ(file.size(), 300);
    QFile(file).open(QIODevice::WriteOnly);
    const QString openLine = QStringLiteral("Alpha.OpenDocument ") + QFileInfo(file).fileName();

    QProcess* first = launch({});
    ASSERT_TRUE(waitFor(QStringLiteral("Probe.Running")));

    // A plain file is handed over, and a busy first program reports 30187 itself. A start without
    // a file and a print request have nothing to hand over, so they are refused with 30007.
    struct Case {
        QStringList args;
        QString firstSays; // what the running one writes, empty: nothing
        bool busy;
    } cases[] = {
        {{file}, openLine, false},
        {{}, {}, false},
        {{QStringLiteral("-p"), file}, {}, false},
        {{file}, QStringLiteral("Message 30187"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        script(kReport, QStringLiteral("Busy"), c.busy ? 1 : 0);
        // The journal only grows, and some lines occur in more than one case. Counts are therefore
        // compared with this snapshot, and the later checks look at the lines added since.
        const QStringList before = lines();
        QProcess* second = launch(c.args);
        ASSERT_TRUE(second->waitForFinished(30000));
        // The second program ends with 1 whether its file was accepted or it was refused, so the
        // journal has to tell the cases apart.
        EXPECT_EQ(second->exitCode(), 1);
        if (!c.firstSays.isEmpty())
            EXPECT_TRUE(waitFor(c.firstSays, before.count(c.firstSays) + 1));
        // A little time for lines that should not come; checking at once could miss a late
        // message.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 300);
        const QStringList added = lines().mid(before.size());
        // The second one never got as far as its security store; only a refusal shows a message.
        EXPECT_TRUE(added.filter(QStringLiteral("Store.Open")).isEmpty());
        const bool refused = c.firstSays.isEmpty();
        EXPECT_EQ(added.count(QStringLiteral("Message 30007")), refused ? 1 : 0);
        EXPECT_EQ(added.count(openLine), c.firstSays == openLine ? 1 : 0);
    }
    script(kReport, QStringLiteral("Busy"), 0);
    quitFirst(first);
    EXPECT_EQ(first->exitCode(), 0);
    // The whole name arrived: it heads the recent-file list.
    EXPECT_EQ(appKey(QStringLiteral("Recent File List")).stringValue(QStringLiteral("File1")), file);
    // Handing a file over must not leave anything behind in the temporary folder.
    EXPECT_TRUE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
}

TEST_F(ContainerProcessTest, ANameThatCannotBeDeliveredShowsErrorOpeningFile)
{
    // The lock's holder here never confirms receipt (its event loop does not run meanwhile).
    const QByteArray oldRuntime = qgetenv("XDG_RUNTIME_DIR");
    // The lock's place depends on the runtime folder, so the holder in this process has to be
    // built while the variable points to the folder the probes use. Afterwards the old value
    // returns and the rest of the process is unaffected.
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
    Platform::Process::SingleInstance holder(QStringLiteral("Orvexa"));
    qputenv("XDG_RUNTIME_DIR", oldRuntime);
    ASSERT_TRUE(holder.tryLock());
    const QString file = root + QStringLiteral("/a.dbl");
    QFile(file).open(QIODevice::WriteOnly);
    QProcess* second = launch({file});
    // waitForFinished blocks without running the main event loop, and that is the point: the
    // holder has the lock but does not answer, so the second program gives up and shows message 3.
    ASSERT_TRUE(second->waitForFinished(30000));
    EXPECT_EQ(second->exitCode(), 1);
    EXPECT_EQ(lines().count(QStringLiteral("Message 3")), 1);
}

// Neither start waits for the other, so either may win. The test therefore finds out afterwards
// which one was refused and checks that there is one of each.
TEST_F(ContainerProcessTest, OfTwoStartedAtOnceExactlyOneRuns)
{
    QProcess* a = launch({});
    QProcess* b = launch({});
    ASSERT_TRUE(waitFor(QStringLiteral("Message 30007")));
    EXPECT_TRUE(waitFor(QStringLiteral("Probe.Running")));
    QDeadlineTimer deadline(30000);
    while (a->state() != QProcess::NotRunning && b->state() != QProcess::NotRunning && !deadline.hasExpired())
        a->waitForFinished(50) || b->waitForFinished(50);
    // If the loop ended by its deadline, neither has stopped and the assertion on the refused one
    // fails instead of the test picking a winner at random.
    QProcess* refused = a->state() == QProcess::NotRunning ? a : b;
    QProcess* running = refused == a ? b : a;
    ASSERT_EQ(refused->state(), QProcess::NotRunning);
    EXPECT_EQ(refused->exitCode(), 1);
    EXPECT_EQ(running->state(), QProcess::Running);
    quitFirst(running);
    EXPECT_EQ(lines().count(QStringLiteral("Probe.Running")), 1);
    EXPECT_EQ(lines().count(QStringLiteral("Message 30007")), 1);
}

// ---- The command line --------------------------------------------------------------------------

TEST_F(ContainerAppTest, StartUpFollowsTheCommandLine)
{
    standardSetup();
    const QString file = root + QStringLiteral("/a.dbl");
    // The extension is one that no double accepts. The file exists, so its failure 30008 differs
    // from the 30006 of a name that is not there.
    const QString other = root + QStringLiteral("/x.unknown"); // no module takes it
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        Testing::clearDoubleJournal();
        messages.clear();
        EXPECT_EQ(start(c.args), c.starts);
        EXPECT_EQ(app->showsSplash(), c.splash);
        // Joins the bar's selections with the opened documents into one list to compare with the
        // case; other journal lines are left out.
        QStringList calls = journalStarting(QStringLiteral("Bar.Select")) + doubleJournal().filter(QStringLiteral(".OpenDocument"));
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(messages.ids(), c.messages);
        if (c.starts)
            EXPECT_EQ(app->documents().size(), 4); // the report generator's and the modules' own
        // The frame is closed within the loop so that the next case starts from an orderly
        // shut-down; a failed start may have no frame.
        if (frame())
            frame()->close();
    }
}

// Tests the parser alone, without an application. The words after "-i" and "-pt" are taken as
// values, and the first free word is the file, which also changes the command from a new file to
// opening one.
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
    // Flags are compared with their case: "-NOSPLASH" is not the known flag and, because of its
    // dash, is not a file either. A leading slash alone does not make a flag, so "/x/a b.spc" is a
    // path while "/nosplash" is a flag. A print flag stays in force when the file follows it.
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
        EXPECT_EQ(info.m_bShowSplash != FALSE, c.splash);
        EXPECT_EQ(info.m_strInstrument, c.instrument);
        EXPECT_EQ(info.m_strFileName, c.file);
        EXPECT_EQ(info.m_nShellCommand, c.command);
    }
    // "-i" last names no instrument, though the flag was seen.
    TEVCommandLineInfo last;
    last.ParseCommandLine({QStringLiteral("-i")});
    EXPECT_TRUE(last.m_bInstrument);
    EXPECT_TRUE(last.m_strInstrument.isEmpty());
    // Print to: printer, driver and port follow the file.
    TEVCommandLineInfo printTo;
    printTo.ParseCommandLine({"-pt", "a.spc", "Lab", "drv", "lp0"});
    EXPECT_EQ(printTo.m_nShellCommand, CCommandLineInfo::FilePrintTo);
    EXPECT_EQ(QStringList({printTo.m_strPrinterName, printTo.m_strDriverName, printTo.m_strPortName}),
              QStringList({"Lab", "drv", "lp0"}));
}

// ---- Services that modules use while they work -------------------------------------------------

namespace {

// An undo task whose calls and destruction appear in the journal, so a test can see which task ran
// and when the last reference to it was released.
class JournalTask final : public Platform::Com::ComObject<ITEVUndoRedo> {
public:
    explicit JournalTask(QString name) : m_name(std::move(name)) {}
    // Written when the last reference goes, not when the task leaves a menu or list, so the line
    // shows the real end of ownership.
    ~JournalTask() override { Testing::recordDoubleCall(m_name + QStringLiteral(".Released")); }
    HRESULT GetDescription(QString* text) override
    {
        *text = m_name;
        return S_OK;
    }
    HRESULT Undo() override
    {
        Testing::recordDoubleCall(m_name + QStringLiteral(".Undo"));
        return S_OK;
    }
    HRESULT Redo() override
    {
        Testing::recordDoubleCall(m_name + QStringLiteral(".Redo"));
        return S_OK;
    }

private:
    QString m_name;
};

} // namespace

// The same commands can be reached through the menu handler interface, which modules use, and
// through the frame's own menus. The test drives both and expects one behaviour, then follows the
// undo history across two modules and a shut-down.
TEST_F(ContainerAppTest, ContainerCommandsFollowRightsStateAndTheirBars)
{
    standardSetup();
    registerContainerObjects();
    script(kBar, QStringLiteral("DenyToken1"), 1);
    ASSERT_TRUE(start());
    auto* bar = static_cast<Testing::FakeInstrumentBar*>(app->instrumentBar());
    ComPtr<ITEVContainerMenuHandler> h = Glue::menuHandler();
    ASSERT_TRUE(h);
    using Update = HRESULT (ITEVContainerMenuHandler::*)(CCmdUI*);
    // "e" enabled, "-" disabled; then the check mark, "x" on, "o" off, " " not set.
    auto state = [&](Update update, UINT id) {
        // Two separate objects are used, one for each way, so the second answer cannot be left
        // over from the first.
        CCmdUI ui(id);
        EXPECT_EQ((h.get()->*update)(&ui), S_OK);
        // The container's own menus bind the same ids to the same updates.
        CCmdUI own(id);
        EXPECT_TRUE(frame()->OnUpdateCommand(id, &own)) << id;
        EXPECT_EQ(own.enabled(), ui.enabled()) << id;
        QString s = ui.enabled() ? QStringLiteral("e") : QStringLiteral("-");
        // Setting the check mark to off and not setting it at all are different results: "o"
        // belongs to a toggle that is off, a space to a command that has no check mark.
        s += ui.checkSet() ? (ui.check() ? QLatin1Char('x') : QLatin1Char('o')) : QLatin1Char(' ');
        return s;
    };
    using M = ITEVContainerMenuHandler;
    struct Row {
        Update update;
        UINT id;
        const char* expected;
    };
    // The state right after the start. Remove is off because token 1 is denied; Configure is off
    // because no instrument has been added yet, and changes below once one exists.
    const Row before[] = {
        {&M::OnUpdateInstrumentAdd, 30061, "e "},
        {&M::OnUpdateInstrumentRemove, 30062, "- "},  // token 1 denied
        {&M::OnUpdateInstrumentConfigure, 30063, "- "}, // no current instrument
        {&M::OnUpdateViewInstrumentBar, 30060, "ex"},
        {&M::OnUpdateEditOptions, 30058, "e "},
        {&M::OnUpdateEditSecurity, 30053, "e "},
        {&M::OnUpdateRestart, 30066, "e "},
        {&M::OnUpdateViewToolBar, 59392, "ex"},
        {&M::OnUpdateViewStatusBar, 59393, "ex"},
        {&M::OnUpdateViewOutputWindow, 30057, "ex"},
    };
    for (const Row& r : before)
        EXPECT_EQ(state(r.update, r.id), QLatin1String(r.expected)) << r.id;
    // Undo and redo use id 0, since their handlers are called directly and not found through an
    // id. The same objects are updated again later, and each update overwrites the earlier answer.
    CCmdUI newFile(57600), undo(0), redo(0);
    h->OnUpdateFileNew(&newFile);
    h->OnUpdateEditUndo(&undo);
    h->OnUpdateEditRedo(&redo);
    EXPECT_FALSE(newFile.enabled());
    EXPECT_FALSE(undo.enabled());
    EXPECT_FALSE(redo.enabled());

    // Commands.
    Testing::clearDoubleJournal();
    ComPtr<Testing::FakeDriver> driver = Testing::FakeDriver::create();
    // The cast names the interface through which the driver is to be seen as IUnknown. The
    // instrument becomes the current one when added, which enables Configure on the next line.
    bar->addInstrument(QStringLiteral("UV-1"), ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())));
    EXPECT_EQ(state(&M::OnUpdateInstrumentConfigure, 30063), QStringLiteral("e "));
    h->OnInstrumentConfigure();
    EXPECT_EQ(driver->configDialogs, 1);
    h->OnInstrumentAdd();
    frame()->OnCommand(30061);
    // One request came through the handler and one through the frame's command, so a count of 2
    // shows that both ways arrive at the bar.
    EXPECT_EQ(bar->addRequests, 2);
    h->OnViewInstrumentBar();
    EXPECT_EQ(state(&M::OnUpdateViewInstrumentBar, 30060), QStringLiteral("eo"));
    h->OnEditSecurity();
    EXPECT_EQ(journalStarting(QStringLiteral("Store.ShowAdministration")),
              QStringList{QStringLiteral("Store.ShowAdministration key Orvexa")});
    // Each bar is hidden through the handler and shown again through the frame, so both ways are
    // seen to toggle one common state.
    for (auto [command, update, id] : {std::tuple{&M::OnViewToolBar, &M::OnUpdateViewToolBar, 59392u},
                                       std::tuple{&M::OnViewStatusBar, &M::OnUpdateViewStatusBar, 59393u},
                                       std::tuple{&M::OnViewOutputWindow, &M::OnUpdateViewOutputWindow, 30057u}}) {
        (h.get()->*command)();
        EXPECT_EQ(state(update, id), QStringLiteral("eo")) << id;
        frame()->OnCommand(id);
        EXPECT_EQ(state(update, id), QStringLiteral("ex")) << id;
    }

    // Undo and Redo act on the active module's history, one task at a time.
    ComPtr<ITEVUndoManager> undoManager = Glue::undoManager();
    ASSERT_TRUE(undoManager);
    frame()->OnCommand(0xFF00); // Alpha's window
    // The smart pointer is a temporary that lets go at the end of this line, so the manager has to
    // hold its own reference for the task to survive until it is undone.
    undoManager->AddTask(1, ComPtr<ITEVUndoRedo>(new JournalTask(QStringLiteral("First"))).get(), 0);
    undoManager->AddTask(1, ComPtr<ITEVUndoRedo>(new JournalTask(QStringLiteral("Second"))).get(), 0);
    h->OnUpdateEditUndo(&undo);
    EXPECT_TRUE(undo.enabled());
    Testing::clearDoubleJournal();
    h->OnEditUndo();
    EXPECT_EQ(doubleJournal(), QStringList{QStringLiteral("Second.Undo")});
    h->OnUpdateEditRedo(&redo);
    EXPECT_TRUE(redo.enabled());
    // The history belongs to the module whose window is active. Beta has none, so both commands
    // are off, while Alpha's undone task waits until its window is active again.
    frame()->OnCommand(0xFF01); // Beta's window: another history
    h->OnUpdateEditUndo(&undo);
    h->OnUpdateEditRedo(&redo);
    EXPECT_FALSE(undo.enabled());
    EXPECT_FALSE(redo.enabled());
    frame()->OnCommand(0xFF00);
    h->OnEditRedo();
    EXPECT_THAT(journalStarting(QStringLiteral("Second.")), ElementsAre("Second.Undo", "Second.Redo"));

    // At shut-down every task goes before the modules.
    undoManager.reset();
    h.reset();
    Testing::clearDoubleJournal();
    ASSERT_TRUE(frame()->close());
    const QStringList journal = doubleJournal();
    // The later of the two releases is compared with Alpha's: tasks can refer to their module, so
    // both have to be gone before it is.
    const qsizetype tasks = std::max(journal.indexOf(QStringLiteral("First.Released")), journal.indexOf(QStringLiteral("Second.Released")));
    const qsizetype module = journal.indexOf(QRegularExpression(QStringLiteral("^Alpha.Released")));
    EXPECT_GE(tasks, 0);
    EXPECT_GT(module, tasks);
}

// Without an instrument bar and without security the menu handlers still exist and answer S_OK.
// The items are disabled, and calling the commands regardless has no effect.
TEST_F(ContainerAppTest, WithoutTheirBarOrSecurityTheCommandsAreDisabled)
{
    addModules({kA});
    registerContainerObjects();
    setAmbient(QStringLiteral("SecurityEnable"), 0);
    ASSERT_TRUE(start());
    ComPtr<ITEVContainerMenuHandler> h = Glue::menuHandler();
    using M = ITEVContainerMenuHandler;
    for (auto update : {&M::OnUpdateInstrumentAdd, &M::OnUpdateInstrumentRemove, &M::OnUpdateInstrumentConfigure,
                        &M::OnUpdateViewInstrumentBar, &M::OnUpdateEditSecurity}) {
        // The id is arbitrary, because the update functions are called directly and look at the
        // container's state, not at the id.
        CCmdUI ui(1);
        EXPECT_EQ((h.get()->*update)(&ui), S_OK);
        EXPECT_FALSE(ui.enabled());
    }
    CCmdUI toggle(30060);
    h->OnUpdateViewInstrumentBar(&toggle);
    EXPECT_EQ(toggle.check(), 0);
    // Nothing happens, and nothing breaks.
    h->OnInstrumentAdd();
    h->OnInstrumentConfigure();
    h->OnViewInstrumentBar();
    Testing::clearDoubleJournal();
    h->OnEditSecurity();
    EXPECT_TRUE(journalStarting(QStringLiteral("Store.ShowAdministration")).isEmpty());
}

// The meter exists only between Begin and End. Outside them calls succeed and do nothing, so a
// module may report progress without checking; once the frame is gone the same calls give
// E_UNEXPECTED.
TEST_F(ContainerAppTest, TheProgressMeterFollowsItsBracket)
{
    standardSetup();
    ASSERT_TRUE(start());
    ComPtr<ITEVProgressMeter> meter = Glue::progressMeter();
    ASSERT_TRUE(meter);
    MCStatusBar* status = frame()->progressStatusBar();
    // Outside a Begin/End pair: S_OK and nothing.
    LONG previous = -1;
    EXPECT_EQ(meter->SetPos(5, &previous), S_OK);
    EXPECT_EQ(meter->StepIt(nullptr), S_OK);
    EXPECT_EQ(status->meter(), nullptr);

    ASSERT_EQ(meter->Begin(0, 70000, QStringLiteral("Reading")), S_OK);
    QPointer<QProgressBar> first = status->meter();
    ASSERT_TRUE(first);
    // The upper limit is cut to 16 bits: 70000 - 65536 = 4464. Callers with larger ranges have to
    // scale their values before Begin.
    EXPECT_EQ(first->maximum(), 4464);
    EXPECT_EQ(meter->SetPos(100, nullptr), S_OK);
    EXPECT_EQ(first->value(), 100);
    EXPECT_EQ(meter->SetStep(20, &previous), S_OK);
    // SetStep returns the step in force before, 10 by default. StepIt below returns the old
    // position 100 and moves on by the new step, to 120.
    EXPECT_EQ(previous, 10);
    EXPECT_EQ(meter->StepIt(&previous), S_OK);
    EXPECT_EQ(previous, 100);
    EXPECT_EQ(first->value(), 120);
    EXPECT_GT(first->width(), 0);
    EXPECT_GT(first->x(), 0);
    frame()->grab().save(QStringLiteral("/tmp/orvexa-frame-progress.png"));
    EXPECT_EQ(meter->End(), S_OK);
    // The QPointer has become null, so End deletes the progress bar at once and does not merely
    // hide it.
    EXPECT_FALSE(first);
    EXPECT_EQ(status->currentMessage(), QStringLiteral("Ready")); // the idle prompt comes back

    // A new bracket makes a new meter; a caption as wide as the pane leaves it no width.
    ASSERT_EQ(meter->Begin(0, 10, QString(400, QLatin1Char('W'))), S_OK);
    ASSERT_TRUE(status->meter());
    // The meter takes the width the caption leaves. With 400 wide letters nothing is left, and the
    // width has to stop at 0 and not turn negative.
    EXPECT_EQ(status->meter()->width(), 0);
    meter->End();

    ComPtr<ITEVContainer> c = Glue::container();
    ASSERT_TRUE(frame()->close());
    // Widgets given to deleteLater are removed only when their event is handled. Sending these
    // events by hand makes sure the frame is gone before the kept interface is tried.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ComPtr<ITEVProgressMeter> kept = c.as<ITEVProgressMeter>();
    EXPECT_EQ(kept->Begin(0, 1, QStringLiteral("x")), E_UNEXPECTED);
    EXPECT_EQ(kept->SetPos(1, nullptr), E_UNEXPECTED);
}

TEST_F(ContainerAppTest, TheOutputTabAppendsAtTheEndAndTakesModuleTabs)
{
    standardSetup();
    ASSERT_TRUE(start());
    ComPtr<ITEVOutputWindow> out;
    ComPtr<ITEVContainer> c = Glue::container();
    ASSERT_EQ(c->GetOutputWindow(out.put()), S_OK);
    // The string is allocated for the caller, who frees it after AddText; the length is passed
    // along, so the text need not end with a null character.
    auto bstr = [](const QString& s) { return SysAllocStringLen(reinterpret_cast<const OLECHAR*>(s.utf16()), UINT(s.size())); };
    // GetText returns a newly allocated string that the caller has to free, so it is copied into a
    // QString first.
    auto text = [&] {
        BSTR b = nullptr;
        EXPECT_EQ(out->GetText(&b), S_OK);
        const QString s = QString::fromUtf16(b, SysStringLen(b));
        SysFreeString(b);
        return s;
    };
    COutputTab* tab = frame()->outputTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->isReadOnly());
    EXPECT_EQ(tab->palette().color(QPalette::Base), tab->palette().color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(out->AddText(nullptr), E_POINTER);
    EXPECT_EQ(out->GetText(nullptr), E_POINTER);
    for (const char* t : {"a", "b"}) {
        BSTR b = bstr(QString::fromLatin1(t));
        EXPECT_EQ(out->AddText(b), S_OK);
        SysFreeString(b);
    }
    EXPECT_EQ(text(), QStringLiteral("ab"));
    // Two additions make one paragraph: the window adds no line break of its own, and callers send
    // theirs within the text.
    EXPECT_EQ(tab->document()->blockCount(), 1);

    // Lines enough to scroll; the user selects the start; new text still goes to the end.
    QString lines;
    for (int i = 0; i < 200; ++i)
        lines += QStringLiteral("line %1\r\n").arg(i);
    BSTR b = bstr(lines);
    out->AddText(b);
    SysFreeString(b);
    // Places a selection at the start and scrolls to the top, as a reading user would. Text
    // inserted at the visible cursor would replace the selected word.
    QTextCursor selection(tab->document());
    selection.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
    tab->setTextCursor(selection);
    tab->verticalScrollBar()->setValue(0);
    b = bstr(QStringLiteral("end"));
    out->AddText(b);
    SysFreeString(b);
    // The "\r\n" line ends come back as they were sent, though the editor keeps lines as separate
    // blocks, and the selected word is still there.
    EXPECT_EQ(text(), QStringLiteral("ab") + lines + QStringLiteral("end"));
    EXPECT_EQ(tab->verticalScrollBar()->value(), tab->verticalScrollBar()->maximum());
    EXPECT_GT(tab->verticalScrollBar()->maximum(), 0);

    // A module's tab stands beside "Output".
    QWidget* tabs = nullptr;
    ASSERT_EQ(c->GetOutputTab(&tabs), S_OK);
    auto* window = qobject_cast<QTabWidget*>(tabs);
    ASSERT_NE(window, nullptr);
    // The tab widget becomes the owner of the label, so the module's page goes down together with
    // the output window.
    window->addTab(new QLabel(QStringLiteral("Alpha messages")), QStringLiteral("Alpha"));
    EXPECT_EQ(window->tabText(0), QStringLiteral("Output"));
    EXPECT_EQ(window->tabText(1), QStringLiteral("Alpha"));
    EXPECT_EQ(c->GetOutputTab(nullptr), E_NOINTERFACE);
    EXPECT_EQ(frame()->dockWidgetArea(frame()->outputBar()), Qt::BottomDockWidgetArea);
    EXPECT_EQ(frame()->outputBar()->windowTitle(), QStringLiteral("Output Window"));
    frame()->grab().save(QStringLiteral("/tmp/orvexa-frame-output.png"));

    ASSERT_TRUE(frame()->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    b = bstr(QStringLiteral("late"));
    // The output object outlives its window through the reference held here and has to report the
    // loss and not write into a deleted widget.
    EXPECT_EQ(out->AddText(b), E_UNEXPECTED);
    SysFreeString(b);
}

// IsAvailable says that a program is configured, while Transfer says that it could be started. The
// third case, a path that does not exist, gives 1 and then 0.
TEST_F(ContainerAppTest, TheLimsProgramGetsItsArgumentsAsAList)
{
    const QString record = root + QStringLiteral("/args.json");
    // The started program inherits this variable and writes the arguments it received to the named
    // file.
    qputenv("ORVEXA_PROBE_OUT", record.toLocal8Bit());
    struct Case {
        QString program;
        BOOL available, transferred;
    } cases[] = {
        {{}, 0, 0},
        {Testing::buildBinDir() + QStringLiteral("/process_args_probe"), 1, 1},
        {root + QStringLiteral("/no such program"), 1, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.program.toStdString());
        appKey(QStringLiteral("AmbientProps")).setString(QStringLiteral("DataControlSystem"), k.program);
        QFile::remove(record);
        ASSERT_TRUE(start());
        ComPtr<ILIMSConnection> lims = Glue::container().as<ILIMSConnection>();
        ASSERT_TRUE(lims);
        EXPECT_EQ(lims->IsAvailable(), k.available);
        EXPECT_EQ(lims->Transfer(QStringLiteral("/data/a b.spc"), -1, QStringLiteral("Full Name")), k.transferred);
        if (k.transferred) {
            // Transfer returns once the program is started, so the record appears some time later
            // and has to be waited for.
            QDeadlineTimer deadline(20000);
            while (!QFile::exists(record) && !deadline.hasExpired())
                QThread::msleep(20);
            QFile f(record);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QJsonArray args = QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("args")).toArray();
            // The path contains a space and still arrives as one argument, and the number arrives
            // as the text "-1". That would fail if the arguments were joined into one command
            // line.
            EXPECT_EQ(args.toVariantList(), (QVariantList{QStringLiteral("/data/a b.spc"), QStringLiteral("-1"), QStringLiteral("Full Name")}));
        }
        frame()->close();
    }
    qunsetenv("ORVEXA_PROBE_OUT");
}

// Covers both outcomes of the restart command 30066: a refused close leaves the old program alone,
// and an accepted one starts the successor only after the old one has finished.
TEST_F(ContainerProcessTest, LogOutStartsTheProgramAgainOnlyAfterTheFirstHasEnded)
{
    // A module that refuses to close: the old program stays, nothing new starts.
    script(kB, QStringLiteral("RefuseClose"), 1);
    QProcess* first = launch({}, QStringLiteral("30066"));
    ASSERT_TRUE(waitFor(QStringLiteral("Probe.Running")));
    ASSERT_TRUE(waitFor(QStringLiteral("Beta.CanClose")));
    // Gives a wrongly started second program about a second to appear in the journal before the
    // count is taken.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 500);
    QThread::msleep(500);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(lines().filter(QStringLiteral("Probe.Start")).size(), 1);
    script(kB, QStringLiteral("RefuseClose"), 0);
    quitFirst(first);

    // Closing allowed: the new one starts with "-nosplash" after the old one let go of its lock,
    // so it is not refused as a second instance.
    QFile::remove(journalFile);
    QProcess* second = launch({}, QStringLiteral("30066"));
    ASSERT_TRUE(second->waitForFinished(30000));
    ASSERT_TRUE(waitFor(QStringLiteral("Probe.Start -nosplash")));
    ASSERT_TRUE(waitFor(QStringLiteral("Probe.Running"), 2));
    const QStringList l = lines();
    // The order of these two lines is the core of the test: a successor started before the exit
    // would find the lock taken and be refused with 30007.
    EXPECT_LT(l.indexOf(QStringLiteral("Probe.Exit 0")), l.indexOf(QStringLiteral("Probe.Start -nosplash")));
    EXPECT_FALSE(l.contains(QStringLiteral("Message 30007")));
    // The restarted one would log out again: it runs without the command and is closed here.
    QFile q(quitFile);
    ASSERT_TRUE(q.open(QIODevice::WriteOnly));
    q.close();
    EXPECT_TRUE(waitFor(QStringLiteral("Probe.Exit 0"), 2));
}

// ---- Registered user, report fields, About box, start-up picture, user tools -------------------

TEST_F(ContainerAppTest, RegisteredUserIsReadFromTheProductKeyOnly)
{
    // The application is started once for all cases, so the values have to be read from the
    // registry at the time of each call and not kept from the start.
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
        // Removes what the case before left, so that a null entry in the table really means a
        // missing value.
        Key::localMachine().deleteTree(keyPath);
        if (c.name)
            appKey(QStringLiteral("RegisteredInfo")).setString(QStringLiteral("Name"), QString::fromUtf8(c.name));
        if (c.company)
            appKey(QStringLiteral("RegisteredInfo")).setString(QStringLiteral("Company"), QString::fromUtf8(c.company));
        QString name, company;
        EXPECT_EQ(user->GetUserName(&name), c.nameResult) << c.name;
        EXPECT_EQ(user->GetCompany(&company), c.companyResult) << c.name;
        // fromUtf8 turns a null pointer into a null string, which compares equal to an empty one.
        // A missing value therefore has to leave the text empty in addition to returning S_FALSE.
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        EXPECT_EQ(company, QString::fromUtf8(c.company));
    }
    // Reading never creates the key.
    Key::localMachine().deleteTree(keyPath);
    QString name;
    user->GetUserName(&name);
    Key k;
    // Opened directly and for reading, since appKey would create the key and so spoil the check.
    EXPECT_NE(Key::localMachine().open(keyPath, k, Platform::Registry::Access::Read), ERROR_SUCCESS);
}

TEST_F(ContainerAppTest, ReportFieldsAnswerTheContainersTexts)
{
    standardSetup();
    appKey(QStringLiteral("RegisteredInfo")).setString(QStringLiteral("Name"), QStringLiteral("Ada Lovelace"));
    // Both passes use a new start, because the fields have to follow the ambient settings made
    // before it.
    for (const bool security : {true, false}) {
        SCOPED_TRACE(security);
        setAmbient(QStringLiteral("SecurityEnable"), security);
        setAmbient(QStringLiteral("GLPCompliant"), security);
        ASSERT_TRUE(start());
        ComPtr<ITEVReportMakerClient> client;
        ASSERT_EQ(app->instrumentBarSink()->QueryInterface(ITEVReportMakerClient::iid, client.putVoid()), S_OK);
        auto field = [&](const char* name) {
            // The starting text shows that the field is overwritten even for an unknown name,
            // which gives an empty text and S_OK, not an error.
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
        EXPECT_EQ(field("Orvexa Version Number"), QStringLiteral("Orvexa Version: 1.0"));
        EXPECT_EQ(field("Application shell Version Number"),
                  QStringLiteral("Application shell Version: ") + app->containerVersion());
        EXPECT_FALSE(app->containerVersion().isEmpty());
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
        frame()->close();
    }

    // Without a report generator nothing is registered, and the version fields stay empty.
    Testing::clearDoubleJournal();
    // Removing the Report key leaves an installation whose modules are still there, so the missing
    // registration below comes from the report generator's absence alone.
    Key::localMachine().deleteTree(kApp + QStringLiteral("\\Report"));
    ASSERT_TRUE(start());
    EXPECT_TRUE(journalStarting(QStringLiteral("Report.")).isEmpty());
    EXPECT_FALSE(app->RegisterReportClient());
    EXPECT_EQ(app->GetFieldText(QStringLiteral("Orvexa Version Number")), QString());
}

TEST_F(ContainerAppTest, AboutBoxListsTheComponents)
{
    standardSetup();
    appKey(QStringLiteral("RegisteredInfo")).setString(QStringLiteral("Name"), QStringLiteral("Ada Lovelace"));
    appKey(QStringLiteral("RegisteredInfo")).setString(QStringLiteral("Company"), QStringLiteral("Analytical Engines"));
    ASSERT_TRUE(start());
    QStringList seen;
    // The About command does not return until its dialog closes, so the inspection is queued
    // beforehand and runs inside the dialog's own event loop.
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
        // Closes the dialog as a user would. Without it the OnCommand call below would keep
        // waiting.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(about, &escape);
    });
    frame()->OnCommand(ID_APP_ABOUT);
    // The order is the window title, the two registration lines, then the container itself, the
    // report generator and the modules in the order in which they are loaded.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("About Orvexa"), QStringLiteral("Ada Lovelace"),
                                 QStringLiteral("Analytical Engines"),
                                 QStringLiteral("Application shell ") + app->containerVersion(),
                                 QStringLiteral("Report ") + app->reportRecord().GetVersionText(),
                                 QStringLiteral("Alpha ") + app->modules()[0].GetVersionText(),
                                 QStringLiteral("Beta ") + app->modules()[1].GetVersionText(),
                                 QStringLiteral("Gamma ") + app->modules()[2].GetVersionText()}));
}

TEST_F(ContainerAppTest, TheStartUpPictureStepsAsideForTheLogin)
{
    // A small picture made on the spot is enough, because what matters is whether it is shown at
    // the moment the store is asked for the login.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    const QString path = root + QStringLiteral("/splash.png");
    ASSERT_TRUE(picture.save(path));
    appKey(QStringLiteral("Settings")).setString(QStringLiteral("SplashScreenImage"), path);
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
    // The store's double notes the picture's state during the login: hidden with security on,
    // since the dialog must not be covered, and shown when the login is silent. With the flag
    // there is no picture and so no line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString() + (c.security ? " security" : ""));
        Testing::clearDoubleJournal();
        setAmbient(QStringLiteral("SecurityEnable"), c.security);
        ASSERT_TRUE(start(c.arguments));
        EXPECT_EQ(journalStarting(QStringLiteral("Store.Splash")), c.expected);
        // Gone when start-up ends.
        EXPECT_EQ(app->splashScreen(), nullptr);
        // Looks through all top-level windows as well, in case the application has forgotten the
        // picture while its window still exists.
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_NE(w->objectName(), QStringLiteral("TEVSplashScreen"));
        frame()->close();
    }

    // A picture that cannot be read: no picture, and start-up goes on.
    Testing::clearDoubleJournal();
    appKey(QStringLiteral("Settings")).setString(QStringLiteral("SplashScreenImage"), root + QStringLiteral("/none.png"));
    ASSERT_TRUE(start());
    EXPECT_TRUE(journalStarting(QStringLiteral("Store.Splash")).isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Follows user tools from the menu to the registry and back: added tools appear, run or report an
// error, are saved at once and are read in again at the next start.
TEST_F(ContainerAppTest, UserToolsStandOnTheToolsMenu)
{
    ASSERT_TRUE(start());
    QMenu* tools = frame()->toolsMenu();
    auto texts = [&] {
        // The menu's tool part is rebuilt just before it opens, so the signal is sent by hand in
        // place of a user opening it.
        emit tools->aboutToShow();
        QStringList out;
        for (QAction* a : tools->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    };
    EXPECT_EQ(texts(), QStringList{QStringLiteral("&Customize...")});
    // Without the container's secure object the right to customise is missing.
    CCmdUI customize(ID_TOOLS_CUSTOMIZE);
    update(ID_TOOLS_CUSTOMIZE, customize);
    EXPECT_FALSE(customize.enabled());

    // AddTool returns 0 for success and does not test whether the program exists; that comes out
    // when the tool is run.
    ASSERT_EQ(frame()->userTools()->AddTool(QStringLiteral("&Missing"), QStringLiteral("/no/such/tool -x")), 0);
    ASSERT_EQ(frame()->userTools()->AddTool(QStringLiteral("&True"), QStringLiteral("true")), 0);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("&Customize..."), QStringLiteral("-"), QStringLiteral("&Missing"),
                                    QStringLiteral("&True")}));
    EXPECT_EQ(texts().size(), 4); // rebuilt, not appended again
    EXPECT_EQ(appKey(QStringLiteral("Tools")).dwordValue(QStringLiteral("NumberOfTools")), 2u);

    // Index 2 is the first tool: Customize stands at 0 and the separator at 1. The tool's action
    // at 3 runs an existing program and must stay without a message.
    tools->actions()[2]->trigger();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().front().text, QStringLiteral("Error running tool : Executable not found."));
    messages.clear();
    tools->actions()[3]->trigger();
    EXPECT_TRUE(messages.messages().isEmpty());
    frame()->close();

    // With the right (token 1) Customize is enabled; a denied right disables it again.
    registerContainerObjects();
    for (DWORD deny : {0u, 1u}) {
        script(QStringLiteral("SecurityStore"), QStringLiteral("DenyRights"), deny);
        ASSERT_TRUE(start());
        CCmdUI ui(ID_TOOLS_CUSTOMIZE);
        update(ID_TOOLS_CUSTOMIZE, ui);
        // The new start applies the rights again, so the state follows the denial set before it.
        // The two tools remain on the list in both passes, because the right governs changing them
        // and not having them.
        EXPECT_EQ(ui.enabled(), !deny) << deny;
        EXPECT_EQ(frame()->userTools()->count(), 2); // read back at start
        frame()->close();
    }
}
