// The program as a user first meets it, by keyboard alone: on a fresh registry and home with the
// built components registered as scripts/register does, and the simulated RX-230 on a
// pseudo-terminal mapped to COM3. The first start logs in as Admin (changing the first password),
// adds the instrument, opens the spectrum window, connects, scans, names the data set and saves
// it as "first.spc"; the next start opens that file and finds the same spectrum and method,
// exports it to the earlier package's format and opens that copy, and imports a CSV file; the
// kinetics window opens beside the spectrum window; a report saved in the report window, chosen
// for the graph on the print presets' page, prints in the background from File > Print; a report of
// the measured spectrum is made, printed, saved, opened and printed again, all by keys.
// Pictures of every step go to $ORVEXA_SCREENSHOTS when it is set; a failed case keeps its own in
// the build folder.
//
// As on a laboratory's machine, root registers and an ordinary account uses the program: run as
// root (as CI does), the tests make the group "orvexa" when the machine lacks it and run the
// simulator and the program as an account without a name of its own in that group; a second
// such account logs in to the same store. Run as another user, they run as that user.
#include "Platform/Base/MachineData.h"
#include "Platform/Registry/Registry.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/SavedFile.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace WholeProgram {
namespace {

using Platform::Registry::Key;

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

    ASSERT_NO_FATAL_FAILURE(measureFirstSpectrum(*program));

    // Graph > Customize: a title of the laboratory's, kept for the next start.
    ASSERT_NO_FATAL_FAILURE(openGraphProperties(*program));
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program->type(QStringLiteral("Lab bench 3")));
    shot(*program, QStringLiteral("graph-title"));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*program));

    ASSERT_NO_FATAL_FAILURE(saveAsFirstSpc(*program));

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

    ASSERT_NO_FATAL_FAILURE(recentFilesAndSaveAll(*program, saved));

    // The graph's title, set at the first start, is kept.
    ASSERT_NO_FATAL_FAILURE(openGraphProperties(*program));
    EXPECT_EQ(text(*program, QStringLiteral("title")), QStringLiteral("Lab bench 3"));
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForMainFrame(*program));

    ASSERT_NO_FATAL_FAILURE(exportAndOpenTheCopy(*program));
    ASSERT_NO_FATAL_FAILURE(importCsv(*program));
    ASSERT_NO_FATAL_FAILURE(openStartsInTheFolderLastUsed(*program));
    ASSERT_NO_FATAL_FAILURE(closeWithCtrlF4FromTheDataList(*program));
    ASSERT_NO_FATAL_FAILURE(keysAfterUseAndAnInstrumentGoneMidScan(*program));

    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

// A text file named on the command line comes in through the import wizard once the user has
// logged in; the wizard proposes the file's own delimiter and first line of numbers, so that
// Next and Finish take the file as it is.
TEST_F(WholeProgramTest, ATextFileNamedOnTheCommandLineComesInThroughTheImport)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    const QString csv = machine->env.homeDir() + QStringLiteral("/bench.csv");
    ASSERT_TRUE(writeAbsorbanceCsv(csv));
    RemoteProgram* program = startProgram(machine->accounts.first, {}, {csv});
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(program->waitUntil(
        [](const WindowState& s) { return s.activeName() == QStringLiteral("TextImportWizard"); }, 60s))
        << program->last().describe().toStdString();
    // The proposal needs no change: Next to the columns, Finish.
    EXPECT_EQ(text(*program, QStringLiteral("Delimiter")), QStringLiteral("Comma"));
    shot(*program, QStringLiteral("command-line-import"));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+N")));
    ASSERT_TRUE(
        program->waitUntil([](const WindowState& s) { return s.focusName() == QStringLiteral("XColumn"); }));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return text(*program, QStringLiteral("21102"))
                .contains(QStringLiteral(" - Manipulated - ") + machine->env.homeDir() +
                          QStringLiteral("/bench_"));
        },
        60s))
        << text(*program, QStringLiteral("21102")).toStdString();
    // Every line of numbers came in, the heading line left out.
    const QString method = text(*program, QStringLiteral("text"));
    EXPECT_TRUE(method.contains(QStringLiteral("Points:\t401"))) << method.toStdString();
    shot(*program, QStringLiteral("command-line-imported"), true);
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

// The kinetics module loads beside the spectrum module: its window opens from the Window menu with
// its four panes, both tool bars and the legend bar; a new enzyme data set is made from the enzyme
// table and its graph shown, all by keys.
TEST_F(WholeProgramTest, TheKineticsWindowOpensWithItsPanesAndBars)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(kineticsWindowByKeys(*program));
    ASSERT_NO_FATAL_FAILURE(newEnzymeDataSetByKeys(*program));
    ASSERT_NO_FATAL_FAILURE(quitWithoutSavingKinetics(*program));
}

// The photometric module loads beside the others: the Window menu lists it, its window opens from
// there and File > New starts a document in it, with its panes, both tool bars and the auto-scan
// window, all by keys.
TEST_F(WholeProgramTest, ThePhotometricWindowOpensFromTheWindowMenuAndFileNew)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(photometricWindowByKeys(*program));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

// The report generator is registered beside the modules: Window > Report Generator opens its
// window with its panes and bars; its menus open by keys and Save As writes into the reports folder.
TEST_F(WholeProgramTest, TheReportWindowOpensAndSavesAReportByKeys)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(reportWindowByKeys(*program));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

// The report saved in the report window prints the spectrum window's graph: chosen on the print
// presets' page of the window's settings, it is printed in the background by File > Print.
TEST_F(WholeProgramTest, AReportChosenForTheGraphPrintsInTheBackground)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    const QString report =
        QDir(machine->accounts.first.containerHome).filePath(QStringLiteral("Reports/layout.rpt"));
    ASSERT_TRUE(QFile::exists(report)) << "the report window's case saves it";
    const QString saved = machine->env.homeDir() + QStringLiteral("/first.spc");
    RemoteProgram* program = startProgram(machine->accounts.first, {}, {saved});
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return text(*program, QStringLiteral("21102")) ==
                   QStringLiteral("Active Spectrum: Sample 1 - RawData - ") + saved;
        },
        60s))
        << text(*program, QStringLiteral("21102")).toStdString();
    ASSERT_NO_FATAL_FAILURE(printPresetReportInTheBackground(*program, report));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

// The report of the measured spectrum, made by keys in the report window: the graph, the method and
// the data list of first.spc, a field with the data set's name and the page number; printed to a PDF
// and saved. The next start opens it with the same objects, saves and prints it again alike, and
// prints it in the background from the spectrum window once it is chosen for the active graph.
TEST_F(WholeProgramTest, AReportOfFirstSpcIsMadePrintedSavedAndOpenedAgainByKeys)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    const QString saved = machine->env.homeDir() + QStringLiteral("/first.spc");
    const QDir reports(QDir(machine->accounts.first.containerHome).filePath(QStringLiteral("Reports")));
    const QString report = reports.filePath(QStringLiteral("first-report.rpt"));
    const QString dataSet = QStringLiteral("Sample 1 - RawData - ") + saved;
    // first.spc open, its data list shown (the report's table takes the list's ranges): the list's
    // first row.
    auto openFirstSpc = [&](RemoteProgram& program, QString& firstRow) {
        ASSERT_NO_FATAL_FAILURE(logIn(program, kNewPassword));
        ASSERT_TRUE(waitForMainFrame(program));
        ASSERT_TRUE(Testing::waitFor(
            [&] {
                return text(program, QStringLiteral("21102")) ==
                       QStringLiteral("Active Spectrum: ") + dataSet;
            },
            60s))
            << text(program, QStringLiteral("21102")).toStdString();
        ASSERT_NO_FATAL_FAILURE(menuPath(program, {QStringLiteral("Alt+O"), QStringLiteral("D")}));
        ASSERT_TRUE(
            Testing::waitFor([&] { return dataList(program).size() == machine->firstCurve.size(); }, 60s));
        firstRow = dataList(program).first();
    };

    QString firstText;
    {
        RemoteProgram* program = startProgram(machine->accounts.first, {}, {saved});
        ASSERT_TRUE(program);
        QString firstRow;
        ASSERT_NO_FATAL_FAILURE(openFirstSpc(*program, firstRow));
        ASSERT_NO_FATAL_FAILURE(openReportWindow(*program));
        ASSERT_NO_FATAL_FAILURE(insertSpectrumReportObjects(*program));

        // File > Print Preview, Escape back to the layout.
        const QString preview = QStringLiteral("ReportMaker::CReportMakerPreviewView");
        ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+F"), QStringLiteral("V")}));
        ASSERT_NO_FATAL_FAILURE(acceptMultiPageNotice(*program));
        ASSERT_TRUE(Testing::waitFor([&] { return !widget(*program, preview).isEmpty(); }, 60s))
            << program->state().describe().toStdString();
        shot(*program, QStringLiteral("report-preview"), true);
        ASSERT_TRUE(program->key(QStringLiteral("Escape")));
        ASSERT_TRUE(Testing::waitFor([&] { return widget(*program, preview).isEmpty(); }, 60s))
            << program->state().describe().toStdString();

        ASSERT_NO_FATAL_FAILURE(printReportToPdf(*program, QStringLiteral("first-report.pdf"), firstText));
        // Every page numbered of all; the linked field's data set; the method; the data list's first
        // row as the window's list shows it.
        const qsizetype pages = firstText.count(QLatin1Char('\f'));
        EXPECT_GT(pages, 1) << "the data list's table goes on over pages";
        for (qsizetype page = 1; page <= pages; ++page)
            EXPECT_TRUE(firstText.contains(QStringLiteral("Page %1 / %2").arg(page).arg(pages)))
                << page << "\n"
                << firstText.toStdString();
        EXPECT_TRUE(firstText.contains(dataSet)) << firstText.toStdString();
        EXPECT_TRUE(firstText.contains(
            QRegularExpression(QStringLiteral("Wavelength range \\(nm\\):\\s+400\\.00 to 800\\.00"))))
            << firstText.toStdString();
        const QStringList cells = firstRow.split(QLatin1Char('\t'));
        ASSERT_EQ(cells.size(), 2) << firstRow.toStdString();
        EXPECT_TRUE(firstText.contains(QRegularExpression(QRegularExpression::escape(cells[0]) +
                                                          QStringLiteral("\\s+") +
                                                          QRegularExpression::escape(cells[1]))))
            << firstRow.toStdString() << "\n"
            << firstText.toStdString();
        ASSERT_NO_FATAL_FAILURE(saveReportAs(*program, QStringLiteral("first-report.rpt")));
        ASSERT_NO_FATAL_FAILURE(quit(*program));
    }

    RemoteProgram* program = startProgram(machine->accounts.first, {}, {saved});
    ASSERT_TRUE(program);
    QString firstRow;
    ASSERT_NO_FATAL_FAILURE(openFirstSpc(*program, firstRow));
    ASSERT_NO_FATAL_FAILURE(openReportWindow(*program));
    // File > Open offers the reports folder.
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+O")));
    ASSERT_TRUE(waitForDialog(*program, QStringLiteral("QFileDialog"), QStringLiteral("fileNameEdit")));
    ASSERT_TRUE(program->type(QStringLiteral("first-report.rpt")));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*program));
    EXPECT_EQ(text(*program, QStringLiteral("30749")), QStringLiteral("Page 1 / 1"));
    shot(*program, QStringLiteral("report-opened"), true);

    // Saved again: the same objects, only the modification date is new.
    ASSERT_NO_FATAL_FAILURE(saveReportAs(*program, QStringLiteral("again.rpt")));
    const QMap<QString, QByteArray> first = streamsOf(report),
                                    again = streamsOf(reports.filePath(QStringLiteral("again.rpt")));
    QByteArray contents = first.value(QStringLiteral("Contents")),
               contentsAgain = again.value(QStringLiteral("Contents"));
    // After the signature and fifteen 32-bit settings: the modification date's status, then its value.
    constexpr qsizetype kModifiedValue = 4 + 15 * 4 + 4;
    ASSERT_GT(contents.size(), kModifiedValue + 8);
    ASSERT_EQ(contentsAgain.size(), contents.size());
    EXPECT_NE(contentsAgain.mid(kModifiedValue, 8), contents.mid(kModifiedValue, 8));
    contents.replace(kModifiedValue, 8, QByteArray(8, '\0'));
    contentsAgain.replace(kModifiedValue, 8, QByteArray(8, '\0'));
    EXPECT_EQ(contentsAgain.toHex().toStdString(), contents.toHex().toStdString());
    // Every object's storage, stream by stream.
    const QStringList embedded = first.keys().filter(QRegularExpression(QStringLiteral("^Embedding \\d+/")));
    EXPECT_GE(embedded.size(), 5) << first.keys().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(again.keys().filter(QRegularExpression(QStringLiteral("^Embedding \\d+/"))), embedded);
    for (const QString& stream : embedded)
        EXPECT_EQ(again.value(stream), first.value(stream)) << stream.toStdString();

    QString againText;
    ASSERT_NO_FATAL_FAILURE(printReportToPdf(*program, QStringLiteral("again.pdf"), againText));
    EXPECT_EQ(againText.toStdString(), firstText.toStdString());

    // Ctrl+F4 closes the report; Graph > Active shows the active graph, for which the presets page
    // chooses the report: File > Print prints it in the background.
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+F4")));
    ASSERT_TRUE(Testing::waitFor([&] { return text(*program, QStringLiteral("30749")).isEmpty(); }, 60s))
        << program->state().describe().toStdString();
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+G"), QStringLiteral("A")}));
    ASSERT_NO_FATAL_FAILURE(
        printPresetReportInTheBackground(*program, report, QStringLiteral("Active Spectrum Graph"), dataSet));
    // The graph and the data list read from the report are linked to first.spc again.
    EXPECT_TRUE(everyObjectLinked(*program));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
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
} // namespace WholeProgram
