// The program as a user first meets it, by keyboard alone: on a fresh registry and home with the
// built components registered as scripts/register does, and the simulated RX-230 on a
// pseudo-terminal mapped to COM3. The first start logs in as Admin (changing the first password),
// adds the instrument, opens the spectrum window, connects, scans, names the data set and saves
// it as "first.spc"; the next start opens that file and finds the same spectrum and method,
// exports it to the earlier package's format and opens that copy, and imports a CSV file.
// Pictures of every step go to $ORVEXA_SCREENSHOTS when it is set.
//
// As on a laboratory's machine, root registers and an ordinary account uses the program: run as
// root (as CI does), the tests make the group "orvexa" when the machine lacks it and run the
// simulator and the program as an account without a name of its own in that group; a second
// such account logs in to the same store. Run as another user, they run as that user.
#include "Platform/Base/MachineData.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/LabAccounts.h"
#include "Testing/WholeProgram/RemoteProgram.h"
#include "Testing/WholeProgram/SavedFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Platform::Registry::Key;
using WholeProgram::Account;
using WholeProgram::descriptions;
using WholeProgram::HistoryEvent;
using WholeProgram::historyEvents;
using WholeProgram::RemoteProgram;
using WholeProgram::streamsOf;
using WholeProgram::WindowState;

const QString kProduct = QStringLiteral("Software\\Tessarin\\Orvexa");
const QString kNewPassword = QStringLiteral("Lab-Bench-2026");

const QString kFirstHistory =
    QStringLiteral("DataStorage1/DataSetGroup/DataSet1/DataHistoryStorage/DataSetHistory");

QString buildDir()
{
    return QFileInfo(Testing::buildBinDir() + QStringLiteral("/..")).canonicalFilePath();
}

// What the whole suite shares: the registry and home, the simulator, and what the first start saw.
struct Machine {
    Testing::ScopedTestEnvironment env;
    WholeProgram::LabAccounts accounts;
    QProcess simulator;
    QString simulatorPath;
    int shots = 0;
    QStringList firstCurve;
    QString firstMethod;
    QMap<QString, QByteArray> firstDataSet; // the streams of the storage "Sample 1" in first.spc
};
std::unique_ptr<Machine> machine;

class WholeProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        machine = std::make_unique<Machine>();
        const QString problem = machine->accounts.setUp(machine->env.root(), machine->env.registryDir(),
                                                        machine->env.homeDir(), buildDir());
        if (!problem.isEmpty())
            ADD_FAILURE() << problem.toStdString();
        // The accounts' programs write the pictures.
        if (const QString shots = qEnvironmentVariable("ORVEXA_SCREENSHOTS");
            machine->accounts.unprivileged && !shots.isEmpty()) {
            QDir().mkpath(shots);
            ::chmod(QFile::encodeName(shots).constData(), 0777);
        }
    }
    static void TearDownTestSuite()
    {
        if (machine->simulator.state() != QProcess::NotRunning) {
            machine->simulator.terminate();
            machine->simulator.waitForFinished(10000);
        }
        machine.reset();
    }

    // The components registered as the installer does, the way scripts/run does it.
    static void registerComponents()
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove(QStringLiteral("ORVEXA_AS_ADMIN"));
        p.setProcessEnvironment(e);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(
            QStringLiteral("bash"),
            {qEnvironmentVariable("ORVEXA_SOURCE_DIR") + QStringLiteral("/scripts/register"), buildDir()});
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }
    // orvexa-instrument-sim --map 3 (and more options), as the first account: it prints the
    // pseudo-terminal's path once COM3 points at it in that account's registry; the
    // pseudo-terminal is the account's.
    static void startSimulator(const QStringList& more = {})
    {
        QProcess& sim = machine->simulator;
        const Account& user = machine->accounts.first;
        user.start(sim, buildDir() + QStringLiteral("/bin/orvexa-instrument-sim"),
                   QStringList{QStringLiteral("--map"), QStringLiteral("3"), QStringLiteral("--scale"),
                               QStringLiteral("0")} +
                       more);
        ASSERT_TRUE(
            Testing::waitFor([&] { return sim.canReadLine() || sim.state() == QProcess::NotRunning; }, 30s));
        machine->simulatorPath = QString::fromLocal8Bit(sim.readLine()).trimmed();
        ASSERT_TRUE(machine->simulatorPath.startsWith(QStringLiteral("/dev/pts/")))
            << sim.readAllStandardError().toStdString();
        Key ports;
        ASSERT_EQ(Key::currentUser().open(QStringLiteral("Software\\Tessarin\\Serial Ports"), ports),
                  ERROR_SUCCESS);
        EXPECT_EQ(ports.stringValue(QStringLiteral("COM3")), machine->simulatorPath);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(machine->simulatorPath).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, user.uid);
    }

    // Every program a test starts; each one's output is checked when the test ends.
    std::vector<std::unique_ptr<RemoteProgram>> m_programs;
    void TearDown() override
    {
        // A key that two actions claim acts for neither: Qt says so on the program's output.
        for (const auto& program : m_programs)
            EXPECT_FALSE(program->output().contains(QStringLiteral("Ambiguous shortcut")))
                << program->output().toStdString();
        m_programs.clear();
    }

    RemoteProgram* startProgram(const Account& user = machine->accounts.first,
                                const QProcessEnvironment& extra = {}, const QStringList& arguments = {})
    {
        QProcessEnvironment e = user.environment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        e.insert(QStringLiteral("QT_PLUGIN_PATH"), buildDir() + QStringLiteral("/test-plugins"));
        e.insert(extra);
        auto program = std::make_unique<RemoteProgram>(buildDir() + QStringLiteral("/bin/orvexa"), user.run);
        program->setLauncher(user.launcher);
        if (!program->start(e, arguments)) {
            ADD_FAILURE() << program->error().toStdString();
            return nullptr;
        }
        m_programs.push_back(std::move(program));
        return m_programs.back().get();
    }

    // A picture of the active window (or of the main window) for the step.
    void shot(RemoteProgram& program, const QString& step, bool mainWindow = false)
    {
        const QString folder = qEnvironmentVariable("ORVEXA_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        const QString file = QStringLiteral("%1/whole-program-%2-%3.png")
                                 .arg(folder)
                                 .arg(++machine->shots, 2, 10, QLatin1Char('0'))
                                 .arg(step);
        EXPECT_TRUE(program.grab(file, mainWindow)) << file.toStdString();
    }

    static bool activeIs(const WindowState& s, const QString& className)
    {
        return s.activeClass() == className;
    }
    // Waits until the window keys go to is of that class.
    ::testing::AssertionResult waitForActive(RemoteProgram& program, const QString& className,
                                             std::chrono::milliseconds deadline = 60s)
    {
        if (program.waitUntil([&](const WindowState& s) { return activeIs(s, className); }, deadline))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "waiting for " << className.toStdString() << ", the program shows\n"
               << program.last().describe().toStdString() << (program.running() ? "" : "\n(it has ended)");
    }
    // Waits until a dialog of that class is active with the focus in the named widget.
    ::testing::AssertionResult waitForDialog(RemoteProgram& program, const QString& className,
                                             const QString& focus)
    {
        if (program.waitUntil(
                [&](const WindowState& s) { return activeIs(s, className) && s.focusName() == focus; }, 60s))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "waiting for " << className.toStdString() << " with the focus in " << focus.toStdString()
               << ", the program shows\n"
               << program.last().describe().toStdString();
    }
    // The first visible widget of that object or class name.
    static QJsonObject widget(RemoteProgram& program, const QString& name)
    {
        const QJsonArray found = program.find(name);
        return found.isEmpty() ? QJsonObject() : found.first().toObject();
    }
    static QString text(RemoteProgram& program, const QString& name)
    {
        return widget(program, name).value(QStringLiteral("text")).toString();
    }
    // The rows of the spectrum window's data list, "wavelength<TAB>value".
    static QStringList dataList(RemoteProgram& program)
    {
        QStringList rows;
        for (const QJsonValue& v : program.find(QStringLiteral("DataList::CTblGrid"), true))
            for (const QJsonValue& row : v.toObject().value(QStringLiteral("cells")).toArray())
                rows << row.toString();
        return rows;
    }

    void logIn(RemoteProgram& program, const QString& password, const QString& user = QStringLiteral("Admin"))
    {
        ASSERT_TRUE(waitForActive(program, QStringLiteral("Security::CLoginDialog")));
        shot(program, QStringLiteral("login"));
        // By the labels' keys: after a failed login the dialog keeps the name, the focus in the
        // password.
        ASSERT_TRUE(program.key(QStringLiteral("Alt+U")));
        ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
        ASSERT_TRUE(program.type(user));
        ASSERT_TRUE(program.key(QStringLiteral("Alt+P")));
        ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
        ASSERT_TRUE(program.type(password));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
    }
    ::testing::AssertionResult waitForMainFrame(RemoteProgram& program)
    {
        if (program.waitUntil([](const WindowState& s) {
                return activeIs(s, QStringLiteral("Container::CMainFrame")) &&
                       s.activeTitle().startsWith(QStringLiteral("Orvexa(Admin)"));
            }))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no main frame of Admin:\n"
                                             << program.last().describe().toStdString();
    }
    // Window > "1 Spectrum": the spectrum module's window, its status pane naming no spectrum yet.
    void openSpectrumWindow(RemoteProgram& program)
    {
        ASSERT_TRUE(program.key(QStringLiteral("Alt+W")));
        ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
            return s.activeName() == QStringLiteral("WindowMenu");
        })) << program.last().describe().toStdString();
        ASSERT_TRUE(program.key(QStringLiteral("1")));
        ASSERT_TRUE(Testing::waitFor(
            [&] {
                return text(program, QStringLiteral("21102")).startsWith(QStringLiteral("Active Spectrum"));
            },
            60s));
    }
    // Keys pressed until the list's current item says what is wanted (at most ten presses).
    bool moveTo(RemoteProgram& program, const QString& listClass, const QString& wanted)
    {
        for (int i = 0; i < 10; ++i) {
            if (widget(program, listClass).value(QStringLiteral("current")).toString().contains(wanted))
                return true;
            if (!program.key(QStringLiteral("Down")))
                return false;
        }
        return widget(program, listClass).value(QStringLiteral("current")).toString().contains(wanted);
    }
    bool toolButton(RemoteProgram& program, const QString& label, bool* enabled = nullptr)
    {
        for (const QJsonValue& v : program.find(QStringLiteral("QToolButton"))) {
            const QJsonObject o = v.toObject();
            if (o.value(QStringLiteral("text")).toString() == label) {
                if (enabled)
                    *enabled = o.value(QStringLiteral("enabled")).toBool();
                return true;
            }
        }
        return false;
    }
    bool toolButtonEnabled(RemoteProgram& program, const QString& label)
    {
        bool enabled = false;
        return toolButton(program, label, &enabled) && enabled;
    }
    static QStringList installedInstruments()
    {
        Key k;
        if (Key::localMachine().open(kProduct + QStringLiteral("\\InstrumentManager"), k) != ERROR_SUCCESS)
            return {};
        return k.subKeyNames();
    }

    // Edit > Add Instrument: the wizard's model page, the name, the driver's connection sheet with
    // COM3, the serial numbers, Finish.
    void addInstrument(RemoteProgram& program)
    {
        ASSERT_TRUE(program.key(QStringLiteral("Alt+E")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
        ASSERT_TRUE(program.key(QStringLiteral("I")));
        ASSERT_TRUE(waitForActive(program, QStringLiteral("InstrumentBar::CAddInstrumentWiz")));
        shot(program, QStringLiteral("add-instrument"));
        ASSERT_TRUE(program.key(QStringLiteral("Alt+N")));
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
        ASSERT_TRUE(moveTo(program, QStringLiteral("QListWidget"), QStringLiteral("(COM3)")));
        shot(program, QStringLiteral("add-instrument-port"));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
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
        ASSERT_EQ(installedInstruments(), QStringList{QStringLiteral("RX-230")});
        Key instrument;
        ASSERT_EQ(
            Key::localMachine().open(kProduct + QStringLiteral("\\InstrumentManager\\RX-230"), instrument),
            ERROR_SUCCESS);
        EXPECT_EQ(instrument.stringValue(QStringLiteral("ComName")), QStringLiteral("UVControl.RX23X.1"));
        Key port;
        ASSERT_EQ(instrument.open(QStringLiteral("Serial Port Settings"), port), ERROR_SUCCESS);
        DWORD number = 0;
        EXPECT_EQ(port.queryDWord(QStringLiteral("Port"), number), ERROR_SUCCESS);
        EXPECT_EQ(number, 3u);
    }

    // One of the File menu's recent files ("&1 ...", "&2 ...") names that file.
    static bool hasRecentFile(const QJsonObject& menu, const QString& fileName)
    {
        for (const QJsonValue& item : menu.value(QStringLiteral("items")).toArray()) {
            const QString text = item.toString();
            if (text.size() > 3 && text[0] == u'&' && text[1].isDigit() && text[2] == u' ' &&
                text.endsWith(fileName))
                return true;
        }
        return false;
    }

    bool anyLabelSays(RemoteProgram& program, const QString& words)
    {
        for (const QJsonValue& v : program.find(QStringLiteral("QLabel")))
            if (v.toObject().value(QStringLiteral("text")).toString().contains(words))
                return true;
        return false;
    }
    // The rows of the data list once it shows columns of that many data sets.
    QStringList dataListWithColumns(RemoteProgram& program, int dataSets)
    {
        QStringList rows;
        Testing::waitFor(
            [&] {
                rows = dataList(program);
                return !rows.isEmpty() && rows.first().count(QLatin1Char('\t')) == dataSets;
            },
            60s);
        return rows;
    }

    // File > Save As, type "Lumeta Spectrum File": the export dialog, OK; then File > Open of the
    // copy, which comes in under a converted name beside the original's curve, point for point.
    void exportAndOpenTheCopy(RemoteProgram& program)
    {
        ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
        ASSERT_TRUE(program.key(QStringLiteral("A")));
        ASSERT_TRUE(
            waitForDialog(program, QStringLiteral("Spectrum::CSaveAsDlg"), QStringLiteral("fileNameEdit")));
        ASSERT_TRUE(program.key(QStringLiteral("Tab")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.focusName() == QStringLiteral("fileTypeCombo"); }));
        const QString lumeta = QStringLiteral("Lumeta Spectrum File (*.spc)");
        for (int i = 0; i < 10 && text(program, QStringLiteral("fileTypeCombo")) != lumeta; ++i)
            ASSERT_TRUE(program.key(QStringLiteral("Down")));
        ASSERT_EQ(text(program, QStringLiteral("fileTypeCombo")), lumeta);
        ASSERT_TRUE(program.key(QStringLiteral("Shift+Tab")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.focusName() == QStringLiteral("fileNameEdit"); }));
        ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
        ASSERT_TRUE(program.type(QStringLiteral("first-lumeta.spc")));
        shot(program, QStringLiteral("export-type"));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
        ASSERT_TRUE(waitForActive(program, QStringLiteral("Spectrum::CLumetaFileExportDlg")));
        // The dialog takes the focus once it is shown: wait for it rather than read it at once.
        EXPECT_TRUE(program.waitUntil([](const WindowState& s) {
            return s.focusText() == QStringLiteral("RX-230 Series");
        })) << program.last().describe().toStdString();
        shot(program, QStringLiteral("export-dialog"));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
        ASSERT_TRUE(waitForMainFrame(program));
        const QString copy = machine->env.homeDir() + QStringLiteral("/first-lumeta.spc");
        ASSERT_TRUE(Testing::waitFor([&] { return QFileInfo(copy).size() > 0; }, 60s));
        // The document keeps its own file.
        EXPECT_TRUE(text(program, QStringLiteral("21102")).endsWith(QStringLiteral("/first.spc")));

        ASSERT_TRUE(program.key(QStringLiteral("Ctrl+O")));
        ASSERT_TRUE(waitForDialog(program, QStringLiteral("QFileDialog"), QStringLiteral("fileNameEdit")));
        ASSERT_TRUE(program.type(QStringLiteral("first-lumeta.spc")));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
        // The notice that an earlier package's file becomes a new copy, then the question of the
        // slit width (No: not an RX-610).
        ASSERT_TRUE(program.waitUntil(
            [&](const WindowState& s) {
                return s.activeClass() == QStringLiteral("QDialog") &&
                       anyLabelSays(program, QStringLiteral("created by an older version"));
            },
            60s))
            << program.last().describe().toStdString();
        shot(program, QStringLiteral("open-export-notice"));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
        ASSERT_TRUE(waitForActive(program, QStringLiteral("QMessageBox")));
        EXPECT_TRUE(program.last().activeText().contains(QStringLiteral("RX-610")))
            << program.last().describe().toStdString();
        shot(program, QStringLiteral("open-export-question"));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
        ASSERT_TRUE(waitForMainFrame(program));
        ASSERT_TRUE(Testing::waitFor(
            [&] {
                const QString active = text(program, QStringLiteral("21102"));
                return active.contains(QStringLiteral(" - Manipulated - ") + machine->env.homeDir() +
                                       QStringLiteral("/first-lumeta_")) &&
                       active.endsWith(QStringLiteral(".SPC"));
            },
            60s))
            << text(program, QStringLiteral("21102")).toStdString();
        const QStringList rows = dataListWithColumns(program, 2);
        ASSERT_EQ(rows.size(), machine->firstCurve.size());
        for (int i = 0; i < rows.size(); ++i) {
            const QStringList cells = rows[i].split(QLatin1Char('\t'));
            ASSERT_EQ(cells.size(), 3) << rows[i].toStdString();
            EXPECT_EQ(cells[0] + QLatin1Char('\t') + cells[1], machine->firstCurve[i]);
            EXPECT_EQ(cells[2], cells[1]) << "the copy differs at " << cells[0].toStdString();
        }
        EXPECT_EQ(widget(program, QStringLiteral("legend")).value(QStringLiteral("rows")).toInt(), 2);
        // The copy's method text: the range with the word apart from the numbers, the mode by name.
        const QString method = text(program, QStringLiteral("text"));
        EXPECT_TRUE(method.contains(QStringLiteral("400.0 to 800.0"))) << method.toStdString();
        EXPECT_TRUE(method.contains(QStringLiteral("Measuring mode:\tAbsorbance"))) << method.toStdString();
        shot(program, QStringLiteral("export-opened"), true);
    }

    // File > Open of a CSV file: the text import wizard with comma-separated columns after a
    // heading line; the curve comes in as a new data set.
    void importCsv(RemoteProgram& program)
    {
        const QString csv = machine->env.homeDir() + QStringLiteral("/absorbance.csv");
        {
            QFile f(csv);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("Wavelength,Absorbance\r\n");
            for (int nm = 400; nm <= 800; ++nm)
                f.write(QStringLiteral("%1,%2\r\n")
                            .arg(nm)
                            .arg(0.5 + 0.4 * std::exp(-std::pow((nm - 550) / 30.0, 2)), 0, 'f', 4)
                            .toLatin1());
        }
        ASSERT_TRUE(program.key(QStringLiteral("Ctrl+O")));
        ASSERT_TRUE(waitForDialog(program, QStringLiteral("QFileDialog"), QStringLiteral("fileNameEdit")));
        ASSERT_TRUE(program.type(QStringLiteral("absorbance.csv")));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.activeName() == QStringLiteral("TextImportWizard"); }, 60s))
            << program.last().describe().toStdString();
        ASSERT_TRUE(program.key(QStringLiteral("Alt+D")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.focusName() == QStringLiteral("Delimiter"); }));
        for (int i = 0; i < 10 && text(program, QStringLiteral("Delimiter")) != QStringLiteral("Comma"); ++i)
            ASSERT_TRUE(program.key(QStringLiteral("Down")));
        ASSERT_EQ(text(program, QStringLiteral("Delimiter")), QStringLiteral("Comma"));
        ASSERT_TRUE(program.key(QStringLiteral("Tab")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.focusName() == QStringLiteral("FirstDataLine"); }));
        ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
        ASSERT_TRUE(program.type(QStringLiteral("2")));
        shot(program, QStringLiteral("import-format"));
        ASSERT_TRUE(program.key(QStringLiteral("Alt+N")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.focusName() == QStringLiteral("XColumn"); }));
        shot(program, QStringLiteral("import-columns"));
        ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
        ASSERT_TRUE(waitForMainFrame(program));
        ASSERT_TRUE(Testing::waitFor(
            [&] {
                return text(program, QStringLiteral("21102"))
                    .contains(QStringLiteral(" - Manipulated - ") + machine->env.homeDir() +
                              QStringLiteral("/absorbance_"));
            },
            60s))
            << text(program, QStringLiteral("21102")).toStdString();
        const QString method = text(program, QStringLiteral("text"));
        EXPECT_TRUE(method.contains(QStringLiteral("Delimiter:\tComma"))) << method.toStdString();
        EXPECT_TRUE(method.contains(QStringLiteral("Points:\t401"))) << method.toStdString();
        EXPECT_EQ(widget(program, QStringLiteral("legend")).value(QStringLiteral("rows")).toInt(), 3);
        // Its column in the data list: 0.5 far from the band.
        const QStringList rows = dataListWithColumns(program, 3);
        ASSERT_FALSE(rows.isEmpty());
        EXPECT_TRUE(rows.first().startsWith(QStringLiteral("400.00\t"))) << rows.first().toStdString();
        EXPECT_TRUE(rows.first().contains(QStringLiteral("\t0.500"))) << rows.first().toStdString();
        shot(program, QStringLiteral("csv-imported"), true);
    }

    // The instrument tool bar's button of that label is there and enabled.
    ::testing::AssertionResult waitForButtons(RemoteProgram& program, const QStringList& labels)
    {
        if (Testing::waitFor(
                [&] {
                    for (const QString& label : labels)
                        if (!toolButtonEnabled(program, label))
                            return false;
                    return true;
                },
                120s))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "no enabled " << labels.join(u',').toStdString();
    }

    // After much use of the window (panes, exports, imports, the window closed and opened again)
    // F9 and F10 still act; an instrument that goes away mid-scan is reported, naming itself and the
    // reason, in a message and its history, and the points it gave are kept.
    void keysAfterUseAndAnInstrumentGoneMidScan(RemoteProgram& program)
    {
        ASSERT_TRUE(program.key(QStringLiteral("Alt+W")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.activeName() == QStringLiteral("WindowMenu"); }));
        ASSERT_TRUE(program.key(QStringLiteral("L")));
        ASSERT_TRUE(Testing::waitFor(
            [&] { return program.find(QStringLiteral("Spectrum::CSpectrumChildFrame")).isEmpty(); }, 60s));
        // The container's own File menu lists the recent files too.
        ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
        const QJsonObject containerFile = widget(program, QStringLiteral("QMenu"));
        EXPECT_TRUE(hasRecentFile(containerFile, QStringLiteral("first.spc")))
            << QJsonDocument(containerFile).toJson().toStdString();
        shot(program, QStringLiteral("container-file-menu"), true);
        ASSERT_TRUE(program.key(QStringLiteral("Escape")));
        ASSERT_TRUE(program.key(QStringLiteral("Escape")));
        ASSERT_NO_FATAL_FAILURE(openSpectrumWindow(program));

        // The instrument again, one that goes away after 50 points of a scan; its points are
        // paced, so that the window has taken those it sent when the line dies.
        machine->simulator.terminate();
        ASSERT_TRUE(machine->simulator.waitForFinished(30000));
        ASSERT_NO_FATAL_FAILURE(
            startSimulator({QStringLiteral("--scale"), QStringLiteral("0.2"),
                            QStringLiteral("--gone-after-points"), QStringLiteral("50")}));

        // F9 connects, F10 disconnects, F9 connects again.
        ASSERT_TRUE(program.key(QStringLiteral("F9")));
        ASSERT_TRUE(
            waitForButtons(program, {QStringLiteral("Start (F9)"), QStringLiteral("Disconnect (F10)")}));
        ASSERT_TRUE(program.key(QStringLiteral("F10")));
        ASSERT_TRUE(waitForButtons(program, {QStringLiteral("Connect (F9)")}));
        ASSERT_TRUE(program.key(QStringLiteral("F9")));
        ASSERT_TRUE(
            waitForButtons(program, {QStringLiteral("Start (F9)"), QStringLiteral("Disconnect (F10)")}));

        // F9 scans; the data set is named (before or after the run, as the window asks) and the
        // instrument that goes away is reported by name, with the reason.
        ASSERT_TRUE(program.key(QStringLiteral("F9")));
        bool named = false, told = false;
        QString said;
        for (int step = 0; step < 4 && !(named && told); ++step) {
            ASSERT_TRUE(program.waitUntil(
                [&](const WindowState& s) {
                    return (!named && s.activeClass() == QStringLiteral("Spectrum::CStoreDataNameDlg")) ||
                           (!told && s.activeClass() == QStringLiteral("QMessageBox") &&
                            s.activeText().contains(QStringLiteral("ended before its end")));
                },
                120s))
                << program.last().describe().toStdString();
            if (program.last().activeClass() == QStringLiteral("QMessageBox")) {
                said = program.last().activeText();
                shot(program, QStringLiteral("instrument-gone"));
                told = true;
            } else {
                ASSERT_TRUE(program.key(QStringLiteral("Alt+S")));
                ASSERT_TRUE(program.type(QStringLiteral("Cut short")));
                named = true;
            }
            ASSERT_TRUE(program.key(QStringLiteral("Return")));
        }
        ASSERT_TRUE(named && told);
        EXPECT_TRUE(said.contains(QStringLiteral("RX-230"))) << said.toStdString();
        // The status bar's next reading of the instrument that is gone may say so once more.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
                return s.activeClass() == QStringLiteral("QMessageBox") ||
                       (s.activeClass() == QStringLiteral("Container::CMainFrame"));
            })) << program.last().describe().toStdString();
            if (program.last().activeClass() != QStringLiteral("QMessageBox"))
                break;
            ASSERT_TRUE(program.key(QStringLiteral("Return")));
        }
        ASSERT_TRUE(waitForMainFrame(program));
        // The 50 points are kept under the name given.
        ASSERT_TRUE(Testing::waitFor(
            [&] {
                return text(program, QStringLiteral("21102"))
                    .startsWith(QStringLiteral("Active Spectrum: Cut short - RawData - "));
            },
            60s))
            << text(program, QStringLiteral("21102")).toStdString();
        // The instrument's history holds the same words.
        const QMap<QString, QByteArray> log =
            streamsOf(machine->env.homeDir() + QStringLiteral("/RX-230.ilg"));
        EXPECT_TRUE(std::any_of(log.cbegin(), log.cend(), [&](const QByteArray& stream) {
            return stream == said.toLocal8Bit();
        })) << log.keys().join(u' ').toStdString();
        shot(program, QStringLiteral("instrument-gone-kept"), true);
    }

    // Alt+F4, as the window manager passes it on: the frame closes and the program ends cleanly,
    // having kept every setting it wrote.
    void quit(RemoteProgram& program)
    {
        ASSERT_TRUE(program.key(QStringLiteral("Alt+F4")));
        ASSERT_TRUE(program.waitForExit(60s)) << program.state().describe().toStdString();
        const QString output = program.output();
        EXPECT_EQ(program.exitCode(), 0) << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("access denied"), Qt::CaseInsensitive))
            << output.toStdString();
    }

    // A login that fails: the message, Return, and the login dialog again.
    void failToLogIn(RemoteProgram& program, const QString& user, const QString& password)
    {
        ASSERT_NO_FATAL_FAILURE(logIn(program, password, user));
        ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
            return s.activeClass() == QStringLiteral("QMessageBox");
        })) << program.last().describe().toStdString();
        shot(program, QStringLiteral("login-failed"));
        ASSERT_TRUE(program.key(QStringLiteral("Return")));
    }

    // Graph > Customize: the graph's properties with its title.
    void openGraphProperties(RemoteProgram& program)
    {
        ASSERT_TRUE(program.key(QStringLiteral("Alt+G")));
        ASSERT_TRUE(program.waitUntil(
            [](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
        ASSERT_TRUE(program.key(QStringLiteral("C")));
        ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
            return s.activeName() == QStringLiteral("GraphProperties");
        })) << program.last().describe().toStdString();
        for (int i = 0; i < 8 && program.state().focusName() != QStringLiteral("title"); ++i)
            ASSERT_TRUE(program.key(QStringLiteral("Tab")));
        ASSERT_EQ(program.state().focusName(), QStringLiteral("title"))
            << program.last().describe().toStdString();
    }

    // The security store's record as root wrote it: the store in the laboratory's data folder.
    static QString recordedStore()
    {
        Key security;
        if (Key::localMachine().open(QStringLiteral("Software\\Tessarin\\Security"), security) !=
            ERROR_SUCCESS)
            return {};
        return security.stringValue(QStringLiteral("Store Path"));
    }
    static QString storePath()
    {
        return QDir(qEnvironmentVariable("ORVEXA_DATA")).absoluteFilePath(QStringLiteral("Orvexa.sdb"));
    }

    // The store's audit log, "user<TAB>event" a line, read with the system's sqlcipher tool.
    static QStringList auditLog()
    {
        QFile keyFile(storePath() + QStringLiteral(".key"));
        if (!keyFile.open(QIODevice::ReadOnly))
            return {};
        QProcess p;
        p.start(QStringLiteral("sqlcipher"),
                {QStringLiteral("-batch"), QStringLiteral("-separator"), QStringLiteral("\t"), storePath()});
        p.write("PRAGMA key = \"x'" + keyFile.readAll().trimmed() +
                "'\";\n"
                "SELECT \"User Name\", \"Event\" FROM \"EventLog\" ORDER BY \"ID\";\n");
        p.closeWriteChannel();
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

TEST_F(WholeProgramTest, FirstStartMeasuresASpectrumAndSavesItAsFirstSpc)
{
    ASSERT_NO_FATAL_FAILURE(registerComponents());
    // Root made the laboratory's store in its data folder and recorded it.
    EXPECT_EQ(recordedStore(), storePath());
    if (machine->accounts.unprivileged) {
        struct Expect {
            QString path;
            mode_t mode;
        };
        const Expect expected[] = {
            {qEnvironmentVariable("ORVEXA_DATA"), 02770},
            {storePath(), 0660},
            {storePath() + QStringLiteral(".key"), 0640},
            {qEnvironmentVariable("ORVEXA_DATA") + QStringLiteral("/orvexa-auth.db.key"), 0640}};
        for (const Expect& e : expected) {
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(e.path).constData(), &st), 0) << e.path.toStdString();
            EXPECT_EQ(st.st_mode & 07777, e.mode) << e.path.toStdString();
            EXPECT_EQ(st.st_uid, 0u) << e.path.toStdString();
            EXPECT_TRUE(Platform::isMachineGroup(st.st_gid)) << e.path.toStdString();
        }
    }
    ASSERT_NO_FATAL_FAILURE(startSimulator());
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);

    // The first login with the default administrator password must change it.
    QString firstPassword;
    Key security;
    if (Key::localMachine().open(QStringLiteral("Software\\Tessarin\\Security"), security) == ERROR_SUCCESS)
        firstPassword = security.stringValue(QStringLiteral("Default Administrator Password"));
    if (firstPassword.isEmpty())
        firstPassword = QStringLiteral("Quorlind");
    ASSERT_NO_FATAL_FAILURE(logIn(*program, firstPassword));
    ASSERT_TRUE(program->waitUntil([](const WindowState& s) {
        return s.activeName() == QStringLiteral("changePasswordDialog");
    })) << program->last().describe().toStdString();
    shot(*program, QStringLiteral("change-password"));
    for (const QString& text : {firstPassword, kNewPassword, kNewPassword}) {
        ASSERT_TRUE(program->type(text));
        ASSERT_TRUE(program->key(QStringLiteral("Tab")));
    }
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*program));
    shot(*program, QStringLiteral("main-window"));

    if (installedInstruments().isEmpty()) {
        ASSERT_NO_FATAL_FAILURE(addInstrument(*program));
    }
    shot(*program, QStringLiteral("instrument-added"), true);

    ASSERT_NO_FATAL_FAILURE(openSpectrumWindow(*program));
    EXPECT_EQ(text(*program, QStringLiteral("21102")), QStringLiteral("Active Spectrum: None"));
    shot(*program, QStringLiteral("spectrum-window"), true);

    // F9 connects and initialises: the button becomes the scan's start, and F10 disconnects.
    ASSERT_TRUE(toolButton(*program, QStringLiteral("Connect (F9)")));
    ASSERT_TRUE(program->key(QStringLiteral("F9")));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return toolButtonEnabled(*program, QStringLiteral("Start (F9)")) &&
                   toolButtonEnabled(*program, QStringLiteral("Disconnect (F10)"));
        },
        120s));
    shot(*program, QStringLiteral("connected"), true);

    // F9 scans; first the new data set is named.
    ASSERT_TRUE(program->key(QStringLiteral("F9")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Spectrum::CStoreDataNameDlg")));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+S")));
    ASSERT_TRUE(program->type(QStringLiteral("Sample 1")));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+C")));
    ASSERT_TRUE(program->type(QStringLiteral("First spectrum")));
    shot(*program, QStringLiteral("name-data-set"));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+S")));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return text(*program, QStringLiteral("21102"))
                       .startsWith(QStringLiteral("Active Spectrum: Sample 1 - RawData - ")) &&
                   toolButtonEnabled(*program, QStringLiteral("Start (F9)"));
        },
        120s))
        << text(*program, QStringLiteral("21102")).toStdString();

    // The curve: the data list shows the scan's points from 400 nm up.
    ASSERT_TRUE(program->key(QStringLiteral("Alt+O")));
    ASSERT_TRUE(
        program->waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    ASSERT_TRUE(program->key(QStringLiteral("D")));
    ASSERT_TRUE(Testing::waitFor([&] { return dataList(*program).size() > 100; }, 60s));
    machine->firstCurve = dataList(*program);
    // On its first use the list shows the scan, every position with its value.
    EXPECT_TRUE(machine->firstCurve.first().startsWith(QStringLiteral("400.00\t")))
        << machine->firstCurve.first().toStdString();
    EXPECT_TRUE(machine->firstCurve.last().startsWith(QStringLiteral("800.00\t")))
        << machine->firstCurve.last().toStdString();
    for (const QString& row : machine->firstCurve)
        ASSERT_FALSE(row.section(QLatin1Char('\t'), 1, 1).isEmpty()) << "no value at " << row.toStdString();
    // The simulated sample's band at 418 nm stands above the valley at 480 nm.
    auto valueAt = [](const QStringList& rows, const QString& nm) {
        for (const QString& row : rows)
            if (row.startsWith(nm + QLatin1Char('\t')))
                return row.section(QLatin1Char('\t'), 1, 1).toDouble();
        return -1.0;
    };
    EXPECT_GT(valueAt(machine->firstCurve, QStringLiteral("418.00")),
              valueAt(machine->firstCurve, QStringLiteral("480.00")) + 0.2);
    EXPECT_GE(valueAt(machine->firstCurve, QStringLiteral("480.00")), 0.0);
    // The method view: the default method scanned 800 to 400 nm.
    machine->firstMethod = text(*program, QStringLiteral("text"));
    EXPECT_TRUE(machine->firstMethod.contains(QStringLiteral("Wavelength range (nm):\t400.00 to 800.00")))
        << machine->firstMethod.toStdString();
    const QJsonObject legend = widget(*program, QStringLiteral("legend"));
    EXPECT_EQ(legend.value(QStringLiteral("rows")).toInt(), 1);
    shot(*program, QStringLiteral("spectrum-measured"), true);

    // Graph > Customize: a title of the laboratory's, kept for the next start.
    ASSERT_NO_FATAL_FAILURE(openGraphProperties(*program));
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program->type(QStringLiteral("Lab bench 3")));
    shot(*program, QStringLiteral("graph-title"));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*program));

    // File > Save As "first.spc" in the data folder it offers.
    ASSERT_TRUE(program->key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(
        program->waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    // With the spectrum window open its File menu offers Lock and Log Out as the container's does.
    const QJsonArray fileItems =
        widget(*program, QStringLiteral("QMenu")).value(QStringLiteral("items")).toArray();
    EXPECT_TRUE(fileItems.contains(QStringLiteral("Loc&k")) && fileItems.contains(QStringLiteral("Log O&ut")))
        << QJsonDocument(fileItems).toJson().toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("A")));
    ASSERT_TRUE(
        waitForDialog(*program, QStringLiteral("Spectrum::CSaveAsDlg"), QStringLiteral("fileNameEdit")));
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program->type(QStringLiteral("first.spc")));
    shot(*program, QStringLiteral("save-as"));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*program));
    const QString saved = machine->env.homeDir() + QStringLiteral("/first.spc");
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return text(*program, QStringLiteral("21102")) ==
                   QStringLiteral("Active Spectrum: Sample 1 - RawData - ") + saved;
        },
        60s))
        << text(*program, QStringLiteral("21102")).toStdString();
    EXPECT_GT(QFileInfo(saved).size(), 0);
    machine->firstDataSet = streamsOf(saved, QStringLiteral("DataStorage1"));
    EXPECT_FALSE(machine->firstDataSet.isEmpty())
        << streamsOf(saved).keys().join(QLatin1Char(' ')).toStdString();
    // The header keeps the comment typed when the data set was named.
    const QByteArray header =
        machine->firstDataSet.value(QStringLiteral("DataStorage1/DataSetGroup/DataSet1/DataSetHeaderInfo"));
    EXPECT_TRUE(header.contains("First spectrum")) << header.toHex().toStdString();
    // Its history: the measurement, then the new name Save As gave the file (the name it was
    // measured under is another).
    const QList<HistoryEvent> history = historyEvents(machine->firstDataSet.value(kFirstHistory));
    ASSERT_EQ(history.size(), 2) << descriptions(history).join(u'|').toStdString();
    EXPECT_TRUE(history[0].description.startsWith(QStringLiteral("Created new data set:")) &&
                history[0].description.contains(QStringLiteral("Sample 1")))
        << history[0].description.toStdString();
    EXPECT_TRUE(
        history[1].description.startsWith(QStringLiteral("File renamed; its previous file name was ")) &&
        !history[1].description.contains(QStringLiteral("first.spc")))
        << history[1].description.toStdString();
    EXPECT_EQ(history[0].source, 1);
    EXPECT_EQ(history[1].source, 1);
    EXPECT_EQ(history[1].number, history[0].number + 1);
    shot(*program, QStringLiteral("saved-as-first-spc"), true);

    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

TEST_F(WholeProgramTest, NextStartOpensFirstSpcExportsItOpensTheCopyAndImportsCsv)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    // The file named on the command line opens once the user has logged in.
    const QString saved = machine->env.homeDir() + QStringLiteral("/first.spc");
    RemoteProgram* program = startProgram(machine->accounts.first, {}, {saved});
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(
        failToLogIn(*program, QStringLiteral("Admin"), QStringLiteral("not-the-password")));
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    // The instrument stays installed: no wizard this time.
    EXPECT_EQ(installedInstruments(), QStringList{QStringLiteral("RX-230")});
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return text(*program, QStringLiteral("21102")) ==
                   QStringLiteral("Active Spectrum: Sample 1 - RawData - ") + saved;
        },
        60s))
        << text(*program, QStringLiteral("21102")).toStdString();

    ASSERT_TRUE(program->key(QStringLiteral("Alt+O")));
    ASSERT_TRUE(
        program->waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    ASSERT_TRUE(program->key(QStringLiteral("D")));
    ASSERT_TRUE(
        Testing::waitFor([&] { return dataList(*program).size() == machine->firstCurve.size(); }, 60s));
    EXPECT_EQ(dataList(*program), machine->firstCurve);
    EXPECT_EQ(text(*program, QStringLiteral("text")), machine->firstMethod);
    shot(*program, QStringLiteral("first-spc-opened"), true);

    // Nothing has changed since the file was read: File > Save is disabled.
    ASSERT_TRUE(program->key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(
        program->waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
    const QJsonObject fileMenu = widget(*program, QStringLiteral("QMenu"));
    // The spectrum window's File menu lists the recent files: the file saved at the first start.
    EXPECT_TRUE(hasRecentFile(fileMenu, QStringLiteral("first.spc")))
        << QJsonDocument(fileMenu).toJson().toStdString();
    EXPECT_TRUE(fileMenu.value(QStringLiteral("items")).toArray().contains(QStringLiteral("&Save")))
        << QJsonDocument(fileMenu).toJson().toStdString();
    EXPECT_TRUE(fileMenu.value(QStringLiteral("disabled")).toArray().contains(QStringLiteral("&Save")))
        << QJsonDocument(fileMenu).toJson().toStdString();

    // Header, history and method as read: File > Save All writes the data set's header, history and
    // method streams of the storage "Sample 1" again byte for byte as the first start wrote them.
    const QDateTime before = QFileInfo(saved).lastModified();
    ASSERT_TRUE(program->key(QStringLiteral("L")));
    ASSERT_TRUE(Testing::waitFor([&] { return QFileInfo(saved).lastModified() != before; }, 60s));
    ASSERT_TRUE(waitForMainFrame(*program));
    const QMap<QString, QByteArray> again = streamsOf(saved, QStringLiteral("DataStorage1"));
    EXPECT_EQ(again.keys(), machine->firstDataSet.keys());
    int compared = 0;
    for (auto it = machine->firstDataSet.cbegin(); it != machine->firstDataSet.cend(); ++it) {
        if (!it.key().contains(QStringLiteral("/DataSetHeaderInfo")) &&
            !it.key().contains(QStringLiteral("/DataHistoryStorage/")) &&
            !it.key().contains(QStringLiteral("/MethodStorage/")))
            continue;
        ++compared;
        EXPECT_EQ(again.value(it.key()), it.value()) << "the stream " << it.key().toStdString() << " changed";
    }
    EXPECT_GE(compared, 5) << machine->firstDataSet.keys().join(QLatin1Char(' ')).toStdString();

    // The graph's title, set at the first start, is kept.
    ASSERT_NO_FATAL_FAILURE(openGraphProperties(*program));
    EXPECT_EQ(text(*program, QStringLiteral("title")), QStringLiteral("Lab bench 3"));
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForMainFrame(*program));

    ASSERT_NO_FATAL_FAILURE(exportAndOpenTheCopy(*program));
    ASSERT_NO_FATAL_FAILURE(importCsv(*program));
    ASSERT_NO_FATAL_FAILURE(keysAfterUseAndAnInstrumentGoneMidScan(*program));

    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

// A second account of the laboratory logs in to the same store with the users the first made;
// both accounts' logins and failures are in its one audit log, and neither account can read the
// other's own folder.
TEST_F(WholeProgramTest, ASecondAccountLogsInToTheSameStore)
{
    if (!machine->accounts.unprivileged)
        GTEST_SKIP() << "the accounts of a laboratory need root to be made";
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    RemoteProgram* program = startProgram(machine->accounts.second);
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(
        failToLogIn(*program, QStringLiteral("Second-Bench"), QStringLiteral("not-a-password")));
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    shot(*program, QStringLiteral("second-account"), true);
    ASSERT_NO_FATAL_FAILURE(quit(*program));

    const QStringList log = auditLog();
    const QString all = log.join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("Second-Bench"))) << all.toStdString();
    EXPECT_GE(log.filter(QRegularExpression(QStringLiteral("^Admin\t.*[Ll]og"))).size(), 3)
        << all.toStdString();

    for (const auto& [who, other] : {std::pair{&machine->accounts.first, &machine->accounts.second},
                                     std::pair{&machine->accounts.second, &machine->accounts.first}})
        for (const QString& folder : {other->containerHome, other->registry, other->home})
            EXPECT_NE(who->execute({QStringLiteral("ls"), folder}), 0)
                << folder.toStdString() << " is open to another account";
}

// A machine registry the user may change decides nothing about security: the program says why,
// and security is on (the login comes), whatever the registry's switch says.
TEST_F(WholeProgramTest, AMachineRegistryTheUserMayChangeLeavesSecurityOn)
{
    if (!machine->accounts.unprivileged)
        GTEST_SKIP() << "root may change any registry";
    const Account& user = machine->accounts.first;
    const QString own = user.home + QStringLiteral("/machine");
    ASSERT_TRUE(QDir().mkpath(own));
    for (const QString& hive :
         {QStringLiteral("HKEY_LOCAL_MACHINE.reg"), QStringLiteral("HKEY_CLASSES_ROOT.reg")})
        ASSERT_TRUE(QFile::copy(qEnvironmentVariable("ORVEXA_MACHINE_REGISTRY") + QLatin1Char('/') + hive,
                                own + QLatin1Char('/') + hive));
    {
        QFile admin(own + QStringLiteral("/HKEY_LOCAL_MACHINE.reg"));
        ASSERT_TRUE(admin.open(QIODevice::Append));
        admin.write("\r\n[HKEY_LOCAL_MACHINE\\Software\\Tessarin\\Orvexa\\AmbientProps]"
                    "\r\n\"SecurityEnable\"=dword:00000000\r\n");
    }
    for (const QString& f : {own, own + QStringLiteral("/HKEY_LOCAL_MACHINE.reg"),
                             own + QStringLiteral("/HKEY_CLASSES_ROOT.reg")})
        ASSERT_EQ(::chown(QFile::encodeName(f).constData(), user.uid, user.gid), 0);
    QProcessEnvironment e;
    e.insert(QStringLiteral("ORVEXA_MACHINE_REGISTRY"), own);
    RemoteProgram* program = startProgram(user, e);
    ASSERT_TRUE(program);
    ASSERT_TRUE(program->waitUntil(
        [](const WindowState& s) { return s.activeClass() == QStringLiteral("QMessageBox"); }, 60s))
        << program->last().describe().toStdString();
    EXPECT_TRUE(program->last().activeText().contains(QStringLiteral("security is on")))
        << program->last().describe().toStdString();
    EXPECT_TRUE(program->last().activeText().contains(own)) << program->last().describe().toStdString();
    shot(*program, QStringLiteral("untrusted-registry"));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    // No main frame without a login.
    ASSERT_TRUE(program->waitUntil(
        [](const WindowState& s) {
            return s.activeClass() == QStringLiteral("Security::CLoginDialog") ||
                   s.activeClass() == QStringLiteral("QMessageBox");
        },
        60s))
        << program->last().describe().toStdString();
    EXPECT_FALSE(program->last().activeClass() == QStringLiteral("Container::CMainFrame"));
}

} // namespace
