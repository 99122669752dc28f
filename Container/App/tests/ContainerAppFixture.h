// The fixture of the container application's tests: the doubles of the security store, the
// modules and the report generator loaded by class id from the test's registry, and what the tests
// share.
#pragma once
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

// A named namespace: the fixture is one class in every test file (GoogleTest requires it).
namespace ContainerAppTesting {

// Gives the container application's tests one fixture that builds a small registry, starts the
// application in it and takes it down again. A test calls the set-up helpers first, then start(),
// and afterwards reaches the application through app and frame(). What the doubles were asked to
// do is read back from a shared journal, and messages meant for the user are recorded. The small
// classes at the end stand in for objects that a test hands to the application.
const QString kApp = QStringLiteral("Software\\Tessarin\\Orvexa");
// Class ids are kept as text because the registry holds them so: as key names for modules and
// extensions, as values for the report generator and the instrument bar.
const QString kA = clsidText(Testing::CLSID_ModuleDoubleA);
const QString kB = clsidText(Testing::CLSID_ModuleDoubleB);
const QString kC = clsidText(Testing::CLSID_ModuleDoubleC);
const QString kReport = clsidText(Testing::CLSID_ReportMakerDouble);
const QString kBar = clsidText(Testing::CLSID_InstrumentBarDouble);
const QString kExtA = clsidText(Testing::CLSID_ExtensionDoubleA);
const QString kExtB = clsidText(Testing::CLSID_ExtensionDoubleB);
const QString kUnregistered = QStringLiteral("{0BADC0DE-0000-4000-8000-000000000001}");

using ContainerTesting::TestApp;

// A new fixture object is made for each test, so nothing held in its members passes from one test
// to the next.
class ContainerAppTest : public Testing::TempEnvTest {
public:
    void SetUp() override
    {
        // Must come first: the paths read below and the registration of the doubles rely on the
        // environment it sets up.
        TempEnvTest::SetUp();
        Testing::clearDoubleJournal();
        home = env().homeDir();
        data = qEnvironmentVariable("ORVEXA_DATA"); // the laboratory's data folder
        root = env().root();
        shared = env().root() + QStringLiteral("/share");
        QDir().mkpath(shared);
        // Gives each test a product name and version; a test may call writeConfig again before
        // start() to replace them.
        writeConfig("Orvexa\n1.0\n");
        ASSERT_EQ(Testing::registerContainerDoubles(), S_OK);
    }
    void TearDown() override
    {
        // The application goes first, while the test's registry and files still exist. The journal
        // is cleared after it, so entries made during its destruction are removed too.
        app.reset();
        Testing::clearDoubleJournal();
        TempEnvTest::TearDown();
    }

    // Replaces the whole file. A failed assertion here leaves only this helper, and the calling
    // test runs on.
    void writeConfig(const QByteArray& text)
    {
        QDir().mkpath(home);
        QFile f(home + QStringLiteral("/Config.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    // Creates the key when it is not there, so a mere look through this helper leaves a key
    // behind; to test that a key is absent, open it directly. With "Report" the path is
    // Software\Tessarin\Orvexa\Report, with no argument the application's own key.
    Key appKey(const QString& sub = {})
    {
        Key k;
        Key::localMachine().create(sub.isEmpty() ? kApp : kApp + QLatin1Char('\\') + sub, k);
        return k;
    }
    // The key's existence is the whole entry: its name is the class id and no value is written.
    void addModules(const QStringList& keys)
    {
        for (const QString& k : keys)
            appKey(QStringLiteral("Modules\\") + k);
    }
    // The empty value name stands for the key's default value.
    void setReport(const QString& classText) { appKey(QStringLiteral("Report")).setString(QString(), classText); }
    void setAmbient(const QString& name, DWORD value) { appKey(QStringLiteral("AmbientProps")).setDWord(name, value); }
    // The type of the last argument picks the overload: a number is stored as a DWORD, a text as a
    // string.
    void script(const QString& name, const QString& value, DWORD flag) { Testing::scriptKey(name).setDWord(value, flag); }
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
    // Writes the usual set of components but no ambient properties and no registered user. It has
    // to run before start().
    void standardSetup()
    {
        setReport(kReport);
        setInstrumentBar(kBar);
        addExtensions({kExtA, kExtB});
        addModules({kA, kB, kC});
    }
    bool start(const QStringList& arguments = {})
    {
        // Destroys the old application before the new one is built. Assigning alone would
        // construct the second while the first was still alive.
        app.reset();
        app = std::make_unique<TestApp>(shared);
        app->setCommandLine(arguments);
        // Runs the start-up only and not the event loop, so a test has to drive timers and events
        // itself.
        return app->InitInstance() != FALSE;
    }
    // Valid only after start(), as app is null until then.
    CMainFrame* frame() const { return app->frame(); }
    void registerContainerObjects() { ContainerTesting::registerContainerObjects(); }
    QString dbPath() const { return data + QStringLiteral("/Orvexa.sdb"); }
    // Keeps the order of the journal, so the result can be compared with an expected sequence of
    // calls.
    QStringList journalStarting(const QString& prefix) const
    {
        QStringList out;
        for (const QString& l : doubleJournal())
            if (l.startsWith(prefix))
                out << l;
        return out;
    }
    // Fails the test when the frame does not handle the command, so a disabled state in ui is a
    // real answer and not just an untouched default.
    void update(UINT id, CCmdUI& ui) { ASSERT_TRUE(frame()->OnUpdateCommand(id, &ui)) << id; }

    QString shared, home, data, root;
    // Declared before app and so destroyed after it, which means messages from the application's
    // last moments are still recorded.
    TevUtil::ScopedRecordingMessages messages;
    std::unique_ptr<TestApp> app;
};


// An element of known identity for the enumerator.
class Element final : public Platform::Com::ComObject<IUnknown> {};

// Records what each command id was set to.
class RecordingCmdUI : public CCmdUI {
public:
    // Stores the state under the current id, so one object can be passed over many commands; a
    // later call for the same id overwrites the earlier one. The base class is not called.
    void Enable(BOOL on) override { enabled[m_nID] = on; }
    // An id that is missing here was never enabled or disabled. Look it up with find or count,
    // since the index operator would add it as FALSE.
    std::map<UINT, BOOL> enabled;
};

// An undo step without any effect of its own: it writes its name and the call to the journal,
// which shows the order in which steps are undone, redone and let go.
class JournalTask final : public Platform::Com::ComObject<ITEVUndoRedo> {
public:
    explicit JournalTask(QString name) : m_name(std::move(name)) {}
    // Records the object's end, so a test can tell when the last reference was given up.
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

} // namespace ContainerAppTesting

using namespace ContainerAppTesting;
