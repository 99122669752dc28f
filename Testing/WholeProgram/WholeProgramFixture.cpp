/*
 * Runs the real program as laboratory accounts on test displays and drives it with keystrokes, as
 * a user would. The suite's setup builds one shared machine, which the cases use in turn, so
 * registry entries, the simulator and the picture counter carry over from case to case. Within a
 * case, a program is started, keys are sent to it, and a wait on its reported window state follows
 * wherever a key opens or changes a window. Helpers report through test assertions, and a fatal
 * one leaves only the helper it stands in. Each case's end checks and drops its programs, and the
 * suite's end stops the simulator before the machine goes.
 */
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include "Platform/Registry/Registry.h"
#include "Testing/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>

#include <algorithm>
#include <cstdio>
#include <tuple>

#include <sys/stat.h>

namespace WholeProgram {

using Platform::Registry::Key;

// Exists only between SetUpTestSuite and TearDownTestSuite. The helpers, and the default account
// of startProgram, dereference it without a check, so none of them may run outside that span.
std::unique_ptr<Machine> machine;

namespace {

// Where this test program keeps the pictures of its failed cases: a folder of its own in the build
// folder, so that test programs running side by side keep each other's.
QString keptShots()
{
    return buildDir() + QStringLiteral("/whole-program-screenshots/") +
           QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString programName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

// A line for the test's output and for the program's note in the build folder, which CI's log
// shows: where the programs ran and how the cases ended.
void note(const QString& line, bool first = false)
{
    std::printf("%s\n", qPrintable(line));
    // Standard output is usually block-buffered when it goes to a pipe or a file; the flush puts
    // the line in the log now, even if the test program dies later.
    std::fflush(stdout);
    QFile file(buildDir() + QStringLiteral("/whole-program-") + programName() + QStringLiteral(".log"));
    // The file is opened and closed for each line, so every line is on its way to disk when the
    // call returns. The suite's first line truncates the file and later ones append, which keeps
    // an earlier run's lines out.
    if (file.open(QIODevice::WriteOnly | QIODevice::Text | (first ? QIODevice::Truncate : QIODevice::Append)))
        file.write(line.toUtf8() + '\n');
}

QString runningCase()
{
    // There is no current test while the suite is being set up or torn down; the name is then
    // "suite". Inside a case it is the suite's and the case's names with a dot between, and
    // TearDown still gets the same name as the case's body.
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? QString::fromUtf8(info->test_suite_name()) + QLatin1Char('.') +
                      QString::fromUtf8(info->name())
                : QStringLiteral("suite");
}

} // namespace

QString buildDir()
{
    // With the programs in "/work/build/bin", the path "/work/build/bin/.." becomes "/work/build".
    // Symbolic links are resolved too, and the result is empty if the folder does not exist.
    return QFileInfo(Testing::buildBinDir() + QStringLiteral("/..")).canonicalFilePath();
}

void WholeProgramTest::SetUpTestSuite()
{
    // Comes first because all that follows lives in the machine: the accounts take their root,
    // registry and home folders from its environment, and the displays get folders under the same
    // root.
    machine = std::make_unique<Machine>();
    const QString problem = machine->accounts.setUp(machine->env.root(), machine->env.registryDir(),
                                                    machine->env.homeDir(), buildDir());
    // An empty text means success. A problem is recorded as a failure but setup goes on, so the
    // displays' own problems are reported in the same run.
    if (!problem.isEmpty())
        ADD_FAILURE() << problem.toStdString();
    // The accounts' programs write the pictures.
    if (const QString shots = qEnvironmentVariable("ORVEXA_SCREENSHOTS");
        machine->accounts.unprivileged && !shots.isEmpty()) {
        // The mode of a folder made by mkpath is cut down by the umask, and chmod is not subject
        // to it; without the second step the other accounts could be unable to write here.
        QDir().mkpath(shots);
        ::chmod(QFile::encodeName(shots).constData(), 0777);
    }
    // What an earlier run of this program kept of its failed cases goes.
    QDir(keptShots()).removeRecursively();
    // Each round pairs a screen with the one account let onto it and a folder of its own.
    // startProgram relies on the same pairing when it picks the display for an account.
    for (const auto& [screen, account, folder] :
         {std::tuple{&machine->display, &machine->accounts.first, QStringLiteral("/display")},
          std::tuple{&machine->secondDisplay, &machine->accounts.second, QStringLiteral("/second-display")}})
        if (const QString problem = screen->start(machine->env.root() + folder, {account});
            !problem.isEmpty())
            ADD_FAILURE() << problem.toStdString();
    // Written after the displays were started, so that the line can describe them. Passing the
    // three texts in one arg() call replaces them in a single pass, so a percent sign within one
    // of them is not taken for a place marker.
    note(QStringLiteral("whole-program: %1 runs the programs on %2; the second account's on %3")
             .arg(programName(), machine->display.describe(), machine->secondDisplay.describe()),
         true);
}

void WholeProgramTest::TearDownTestSuite()
{
    // The counts are read here, after the last case and before the machine is dropped, because the
    // line also describes the display.
    if (const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite()) {
        note(QStringLiteral("whole-program: %1 cases of %2 ran on %3: %4 passed, %5 failed")
                 .arg(suite->test_to_run_count())
                 .arg(QString::fromUtf8(suite->name()), machine->display.describe())
                 .arg(suite->successful_test_count())
                 .arg(suite->failed_test_count()));
    }
    // Asked to end and given ten seconds, since the destructor of a QProcess that is still running
    // kills it.
    if (machine->simulator.state() != QProcess::NotRunning) {
        machine->simulator.terminate();
        machine->simulator.waitForFinished(10000);
    }
    // Members are destroyed in the reverse of their declaration: the simulator's process object,
    // then the displays and the accounts, and last the environment whose folders they were given.
    // Keep that order in Machine when adding members.
    machine.reset();
}

// The components registered as the installer does, the way scripts/run does it.
void WholeProgramTest::registerComponents()
{
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // Removed from a copy that only the script receives; this test program keeps its own
    // environment.
    e.remove(QStringLiteral("ORVEXA_AS_ADMIN"));
    p.setProcessEnvironment(e);
    // Error output is merged into standard output so that the failure message below, which reads
    // one channel, shows both.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"),
            {qEnvironmentVariable("ORVEXA_SOURCE_DIR") + QStringLiteral("/scripts/register"), buildDir()});
    // False after two minutes, and also when bash could not be started. The assertion leaves only
    // this function, so a caller that needs the registration has to check for a fatal failure.
    ASSERT_TRUE(p.waitForFinished(120000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
}

// orvexa-instrument-sim --map 3 (and more options), as the first account: it prints the
// pseudo-terminal's path once COM3 points at it in that account's registry; the
// pseudo-terminal is the account's.
void WholeProgramTest::startSimulator(const QStringList& more)
{
    QProcess& sim = machine->simulator;
    const Account& user = machine->accounts.first;
    user.start(sim, buildDir() + QStringLiteral("/bin/orvexa-instrument-sim"),
               QStringList{QStringLiteral("--map"), QStringLiteral("3"), QStringLiteral("--scale"),
                           QStringLiteral("0")} +
                   more);
    // Waiting for the process to end as well keeps a simulator that fails at once from costing the
    // full 30 seconds. The path check below then fails and shows its error output.
    ASSERT_TRUE(
        Testing::waitFor([&] { return sim.canReadLine() || sim.state() == QProcess::NotRunning; }, 30s));
    machine->simulatorPath = QString::fromLocal8Bit(sim.readLine()).trimmed();
    ASSERT_TRUE(machine->simulatorPath.startsWith(QStringLiteral("/dev/pts/")))
        << sim.readAllStandardError().toStdString();
    Key ports;
    // Read from this test program's side, to prove that the mapping the simulator wrote is visible
    // here under the current user's key and names the same terminal.
    ASSERT_EQ(Key::currentUser().open(QStringLiteral("Software\\Tessarin\\Serial Ports"), ports),
              ERROR_SUCCESS);
    EXPECT_EQ(ports.stringValue(QStringLiteral("COM3")), machine->simulatorPath);
    struct stat st {};
    // The owner of the terminal tells whether the simulator really ran as the first account and
    // not as the user running the tests.
    ASSERT_EQ(::stat(QFile::encodeName(machine->simulatorPath).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, user.uid);
}

// A line to the running simulator and its answer, which quotes the line.
::testing::AssertionResult WholeProgramTest::tellSimulator(const QString& line)
{
    QProcess& sim = machine->simulator;
    if (sim.state() != QProcess::Running)
        return ::testing::AssertionFailure() << "the simulator does not run: " << line.toStdString();
    sim.write(line.toUtf8() + '\n');
    // The answer is recognised by the quoted line with its colon and space. For "cell 2 0.4" the
    // text sought is "cell 2 0.4" in quotes followed by ": ", so other output passes by unnoticed.
    const QByteArray quoted = '"' + line.toUtf8() + "\": ";
    QByteArray answer;
    Testing::waitFor(
        [&] {
            machine->simulatorAnswers += sim.readAllStandardError();
            // Splitting "one\ntwo" gives "one" to look at now and "two" to keep until its line end
            // arrives. When the output ends with a line end, the last piece is empty and nothing
            // is held back.
            QList<QByteArray> lines = machine->simulatorAnswers.split('\n');
            // The last piece may be a line still being written.
            machine->simulatorAnswers = lines.takeLast();
            for (const QByteArray& l : lines)
                if (l.contains(quoted))
                    answer = l;
            return !answer.isEmpty() || sim.state() != QProcess::Running;
        },
        30s);
    // Only an answer with ": took " before the quoted line is a success. A refusal, a simulator
    // that ended and a timeout all fail, the last two usually with an empty answer in the message.
    if (answer.contains(": took " + quoted))
        return ::testing::AssertionSuccess() << answer.toStdString();
    return ::testing::AssertionFailure() << "the simulator, told \"" << line.toStdString()
                                         << "\", answered \"" << answer.toStdString() << "\"";
}

void WholeProgramTest::TearDown()
{
    // A key that two actions claim acts for neither: Qt says so on the program's output.
    for (const auto& program : m_programs)
        EXPECT_FALSE(program->output().contains(QStringLiteral("Ambiguous shortcut")))
            << program->output().toStdString();
    // Dropped only after their output was checked above. Pointers that startProgram returned are
    // dangling from here on.
    m_programs.clear();
    if (!qEnvironmentVariableIsEmpty("ORVEXA_SCREENSHOTS"))
        return;
    const QString folder = keptShots() + QLatin1Char('/') + runningCase();
    // The shortcut check above counts as well, so a case that fails only there keeps its pictures.
    // A passing case's folder is removed.
    if (HasFailure() && QFileInfo::exists(folder)) {
        note(QStringLiteral("whole-program: %1 failed; its screenshots are kept in %2")
                 .arg(runningCase(), folder));
    } else {
        QDir(folder).removeRecursively();
    }
}

RemoteProgram* WholeProgramTest::startProgram(const Account& user, const QProcessEnvironment& extra,
                                              const QStringList& arguments)
{
    // The account is told by its address, not its contents: pass machine->accounts.second itself,
    // since a copy of it would be sent to the first display. The settings in extra go in last and
    // so win over the display's and the plugin path.
    QProcessEnvironment e = user.environment();
    (&user == &machine->accounts.second ? machine->secondDisplay : machine->display).addTo(e, user);
    e.insert(QStringLiteral("QT_PLUGIN_PATH"), buildDir() + QStringLiteral("/test-plugins"));
    e.insert(extra);
    auto program = std::make_unique<RemoteProgram>(buildDir() + QStringLiteral("/bin/orvexa"), user.run);
    program->setLauncher(user.launcher);
    if (!program->start(e, arguments)) {
        ADD_FAILURE() << program->error().toStdString();
        // Null after a recorded, non-fatal failure: the case runs on, so callers must check the
        // pointer before using it.
        return nullptr;
    }
    m_programs.push_back(std::move(program));
    // The vector owns the program through a unique_ptr, so this pointer stays good when further
    // programs make the vector grow.
    return m_programs.back().get();
}

namespace {

// Texts of the running program in Chinese or Japanese script: the program runs in English.
QStringList cjkTexts(const QJsonArray& widgets)
{
    // One matching character is enough. The ranges take in Hiragana and Katakana, the ideographs,
    // and the half-width and full-width forms, so a full-width colon in an otherwise English label
    // is found too.
    const auto cjk = [](const QString& text) {
        return std::any_of(text.begin(), text.end(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= 0x3040 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF) ||
                   (u >= 0xFF00 && u <= 0xFFEF);
        });
    };
    QStringList found;
    for (const QJsonValue& value : widgets) {
        const QJsonObject w = value.toObject();
        QStringList texts{w.value(QStringLiteral("title")).toString(),
                          w.value(QStringLiteral("text")).toString()};
        for (const char* list : {"items", "cells", "tabs"})
            for (const QJsonValue& item : w.value(QLatin1String(list)).toArray())
                texts << item.toString();
        // Each find is listed with its widget's class, as in "QLabel: ...", to help trace it. The
        // same text in several widgets of one class is listed once.
        for (const QString& text : texts)
            if (cjk(text))
                found << w.value(QStringLiteral("class")).toString() + QStringLiteral(": ") + text;
    }
    found.removeDuplicates();
    return found;
}

} // namespace

// A picture of the active window (or of the main window) for the step.
void WholeProgramTest::shot(RemoteProgram& program, const QString& step, bool mainWindow)
{
    // Looks at the program's widgets and not just the window pictured. The check is not fatal, so
    // the picture that shows the offending text is still taken.
    const QStringList chinese = cjkTexts(program.find(QStringLiteral("QWidget"), true));
    EXPECT_TRUE(chinese.isEmpty()) << step.toStdString() << ":\n" << chinese.join(u'\n').toStdString();
    // The counter runs through the whole suite, so the names sort in the order the pictures were
    // taken: the first, at step "login", is "whole-program-01-login.png".
    const QString file = QStringLiteral("%1/whole-program-%2-%3.png")
                             .arg(shotsFolder())
                             .arg(++machine->shots, 2, 10, QLatin1Char('0'))
                             .arg(step);
    EXPECT_TRUE(program.grab(file, mainWindow)) << file.toStdString();
}

QString WholeProgramTest::shotsFolder()
{
    if (const QString folder = qEnvironmentVariable("ORVEXA_SCREENSHOTS"); !folder.isEmpty())
        return folder;
    const QString folder = keptShots() + QLatin1Char('/') + runningCase();
    if (!QFileInfo::exists(folder)) {
        QDir().mkpath(folder);
        // The program that writes the picture may run under another account, which needs access to
        // every level it passes through: the common folder, this test program's folder and the
        // case's.
        for (const QString& made : {QFileInfo(keptShots()).path(), keptShots(), folder})
            ::chmod(QFile::encodeName(made).constData(), 0777);
    }
    return folder;
}

// Waits until the window keys go to is of that class.
::testing::AssertionResult WholeProgramTest::waitForActive(RemoteProgram& program, const QString& className,
                                                           std::chrono::milliseconds deadline)
{
    if (program.waitUntil([&](const WindowState& s) { return activeIs(s, className); }, deadline))
        return ::testing::AssertionSuccess();
    // The last state seen goes into the message, as does whether the program has ended, which
    // tells a wrong window from a crash.
    return ::testing::AssertionFailure()
           << "waiting for " << className.toStdString() << ", the program shows\n"
           << program.last().describe().toStdString() << (program.running() ? "" : "\n(it has ended)");
}

// Waits until a dialog of that class is active with the focus in the named widget.
::testing::AssertionResult WholeProgramTest::waitForDialog(RemoteProgram& program, const QString& className,
                                                           const QString& focus)
{
    // Both conditions must hold in one and the same state, so keys sent next reach the named
    // widget of this dialog.
    if (program.waitUntil(
            [&](const WindowState& s) { return activeIs(s, className) && s.focusName() == focus; }, 60s))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waiting for " << className.toStdString() << " with the focus in "
                                         << focus.toStdString() << ", the program shows\n"
                                         << program.last().describe().toStdString();
}

// The first visible widget of that object or class name.
QJsonObject WholeProgramTest::widget(RemoteProgram& program, const QString& name)
{
    const QJsonArray found = program.find(name);
    // No match gives an empty object. Reading a field of it yields an empty text or false, so
    // callers need no check of their own, but text() cannot tell a missing widget from one without
    // text.
    return found.isEmpty() ? QJsonObject() : found.first().toObject();
}

QString WholeProgramTest::text(RemoteProgram& program, const QString& name)
{
    return widget(program, name).value(QStringLiteral("text")).toString();
}

void WholeProgramTest::logIn(RemoteProgram& program, const QString& password, const QString& user)
{
    ASSERT_TRUE(waitForActive(program, QStringLiteral("Security::CLoginDialog")));
    shot(program, QStringLiteral("login"));
    // By the labels' keys: after a failed login the dialog keeps the name, the focus in the
    // password.
    ASSERT_TRUE(program.key(QStringLiteral("Alt+U")));
    // Selects what the field holds, so that the typed name replaces it instead of being added to
    // it.
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(user));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+P")));
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(password));
    // Returns without waiting for the outcome. The caller goes on with waitForMainFrame for a good
    // login or, as failToLogIn does, waits for the message box.
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
}

::testing::AssertionResult WholeProgramTest::waitForMainFrame(RemoteProgram& program)
{
    // The title is checked along with the class, so this fits a login as Admin only; another
    // user's frame would run into the timeout.
    if (program.waitUntil([](const WindowState& s) {
            return activeIs(s, QStringLiteral("Container::CMainFrame")) &&
                   s.activeTitle().startsWith(QStringLiteral("Orvexa(Admin)"));
        }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no main frame of Admin:\n"
                                         << program.last().describe().toStdString();
}

// Keys pressed until the list's current item says what is wanted (at most ten presses).
bool WholeProgramTest::moveTo(RemoteProgram& program, const QString& listClass, const QString& wanted)
{
    for (int i = 0; i < 10; ++i) {
        // Looked at before each press, so a list already on the wanted item gets no key. The check
        // after the loop covers the item reached by the tenth press.
        if (widget(program, listClass).value(QStringLiteral("current")).toString().contains(wanted))
            return true;
        if (!program.key(QStringLiteral("Down")))
            return false;
    }
    return widget(program, listClass).value(QStringLiteral("current")).toString().contains(wanted);
}

bool WholeProgramTest::toolButton(RemoteProgram& program, const QString& label, bool* enabled)
{
    for (const QJsonValue& v : program.find(QStringLiteral("QToolButton"))) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("text")).toString() == label) {
            // Written only when the button is found. toolButtonEnabled therefore starts from
            // false, and a missing button counts as disabled.
            if (enabled)
                *enabled = o.value(QStringLiteral("enabled")).toBool();
            return true;
        }
    }
    return false;
}

bool WholeProgramTest::toolButtonEnabled(RemoteProgram& program, const QString& label)
{
    bool enabled = false;
    return toolButton(program, label, &enabled) && enabled;
}

QStringList WholeProgramTest::installedInstruments()
{
    Key k;
    // A key that cannot be opened gives the same empty list as one without instruments.
    if (Key::localMachine().open(kProduct + QStringLiteral("\\InstrumentManager"), k) != ERROR_SUCCESS)
        return {};
    return k.subKeyNames();
}

// Edit > Add Instrument: the wizard's model page, the name, the driver's connection sheet with
// COM3, the serial numbers, Finish.
void WholeProgramTest::addInstrument(RemoteProgram& program)
{
    ASSERT_TRUE(program.key(QStringLiteral("Alt+E")));
    ASSERT_TRUE(
        program.waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    ASSERT_TRUE(program.key(QStringLiteral("I")));
    ASSERT_TRUE(waitForActive(program, QStringLiteral("InstrumentBar::CAddInstrumentWiz")));
    shot(program, QStringLiteral("add-instrument"));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+N")));
    // The wizard's window class stays the same from page to page, so the class of the focused
    // widget tells that the next page has come.
    ASSERT_TRUE(program.waitUntil(
        [](const WindowState& s) { return s.focusClass() == QStringLiteral("QListWidget"); }));
    ASSERT_TRUE(moveTo(program, QStringLiteral("QListWidget"), QStringLiteral("RX-230")));
    shot(program, QStringLiteral("add-instrument-model"));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+N")));
    ASSERT_TRUE(program.waitUntil(
        [](const WindowState& s) { return s.focusClass() == QStringLiteral("QLineEdit"); }));
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program.type(QStringLiteral("RX-230")));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+C")));
    ASSERT_TRUE(waitForActive(program, QStringLiteral("UVCom::CConfigPps")));
    // Matches the port by its name in brackets, wherever it stands in the list within ten presses.
    // It is the port startSimulator mapped with "--map 3".
    ASSERT_TRUE(moveTo(program, QStringLiteral("QListWidget"), QStringLiteral("(COM3)")));
    shot(program, QStringLiteral("add-instrument-port"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    // Return closed the driver's sheet; the wizard has to be active again before Alt+N, or the key
    // could go to the sheet.
    ASSERT_TRUE(waitForActive(program, QStringLiteral("InstrumentBar::CAddInstrumentWiz")));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+N")));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.focusClass() == QStringLiteral("InstrumentBar::CDoubleEditListBox");
    }));
    // The first line takes both columns: typing starts the edit, Tab moves to the number.
    ASSERT_TRUE(program.type(QStringLiteral("Instrument")));
    ASSERT_TRUE(program.key(QStringLiteral("Tab")));
    ASSERT_TRUE(program.type(QStringLiteral("WP-0001")));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    shot(program, QStringLiteral("add-instrument-serial-numbers"));
    ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(waitForMainFrame(program));
    // Compares the whole list, so the step needs a registry without any instrument and cannot be
    // run twice on the same machine.
    ASSERT_EQ(installedInstruments(), QStringList{QStringLiteral("RX-230")});
    Key instrument;
    ASSERT_EQ(Key::localMachine().open(kProduct + QStringLiteral("\\InstrumentManager\\RX-230"), instrument),
              ERROR_SUCCESS);
    EXPECT_EQ(instrument.stringValue(QStringLiteral("ComName")), QStringLiteral("UVControl.RX23X.1"));
    Key port;
    ASSERT_EQ(instrument.open(QStringLiteral("Serial Port Settings"), port), ERROR_SUCCESS);
    // Starts at a value other than 3, so a failed read cannot pass the comparison below.
    DWORD number = 0;
    EXPECT_EQ(port.queryDWord(QStringLiteral("Port"), number), ERROR_SUCCESS);
    EXPECT_EQ(number, 3u);
}

bool WholeProgramTest::anyLabelSays(RemoteProgram& program, const QString& words)
{
    for (const QJsonValue& v : program.find(QStringLiteral("QLabel")))
        if (v.toObject().value(QStringLiteral("text")).toString().contains(words))
            return true;
    return false;
}

// Alt+F4, as the window manager passes it on: the frame closes and the program ends cleanly,
// having kept every setting it wrote.
void WholeProgramTest::quit(RemoteProgram& program)
{
    ASSERT_TRUE(program.key(QStringLiteral("Alt+F4")));
    // The exit code and the complete output are meaningful only once the process has ended, so
    // both are read after this.
    ASSERT_TRUE(program.waitForExit(60s)) << program.state().describe().toStdString();
    const QString output = program.output();
    EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("access denied"), Qt::CaseInsensitive))
        << output.toStdString();
}

// A login that fails: the message, Return, and the login dialog again.
void WholeProgramTest::failToLogIn(RemoteProgram& program, const QString& user, const QString& password)
{
    // The order of arguments differs: logIn takes the password first, this method the user first.
    // Both are texts, so the compiler would not notice a swap. The macro stops here if logIn
    // failed fatally, which would otherwise end only logIn.
    ASSERT_NO_FATAL_FAILURE(logIn(program, password, user));
    ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.activeClass() == QStringLiteral("QMessageBox");
    })) << program.last().describe().toStdString();
    shot(program, QStringLiteral("login-failed"));
    // Does not wait for the login dialog to return; the next logIn begins with that wait.
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
}

// The security store's record as root wrote it: the store in the laboratory's data folder.
QString WholeProgramTest::recordedStore()
{
    Key security;
    // An empty text stands for a key that cannot be opened, so a comparison with storePath() fails
    // rather than the read itself.
    if (Key::localMachine().open(QStringLiteral("Software\\Tessarin\\Security"), security) != ERROR_SUCCESS)
        return {};
    return security.stringValue(QStringLiteral("Store Path"));
}

QString WholeProgramTest::storePath()
{
    return QDir(qEnvironmentVariable("ORVEXA_DATA")).absoluteFilePath(QStringLiteral("Orvexa.sdb"));
}

// The store's audit log, "user<TAB>event" a line, read with the system's sqlcipher tool.
QStringList WholeProgramTest::auditLog()
{
    QFile keyFile(storePath() + QStringLiteral(".key"));
    // An unreadable key file gives an empty list, just as a log without events does; a test that
    // expects events sees both as a mismatch.
    if (!keyFile.open(QIODevice::ReadOnly))
        return {};
    QProcess p;
    p.start(QStringLiteral("sqlcipher"),
            {QStringLiteral("-batch"), QStringLiteral("-separator"), QStringLiteral("\t"), storePath()});
    p.write("PRAGMA key = \"x'" + keyFile.readAll().trimmed() +
            "'\";\n"
            "SELECT \"User Name\", \"Event\" FROM \"EventLog\" ORDER BY \"ID\";\n");
    // End of input is what makes the tool exit; without it the wait below would last its full
    // minute.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace WholeProgram
