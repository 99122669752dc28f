// How a print from a module window ends, as an ordinary account meets it with no printer installed:
// the spectrum window's active graph printed by File > Print comes out in a PDF that shows the
// window's curve; when the item has no report, when the folder of printed reports may not be
// written to and when the printing program is not installed, a message says what failed and why,
// and nothing is printed or left behind.
#include "Platform/Registry/Registry.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>

#include <sys/stat.h>

namespace WholeProgram {
namespace {

using Platform::Registry::Key;

const QString kItem = QStringLiteral("Active Spectrum Graph");
const QString kPresetKey =
    QStringLiteral("Software\\Tessarin\\Orvexa\\Modules\\Spectrum\\PrintPresets\\") + kItem;

QString defaultReport()
{
    return buildDir() + QStringLiteral("/share/orvexa/Reports/Spectrum/") + kItem + QStringLiteral(".rpt");
}

QString printedFolder()
{
    return QDir(machine->accounts.first.containerHome).filePath(QStringLiteral("Reports/Printed"));
}

QStringList printedPdfs()
{
    return QDir(printedFolder()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

QStringList copiesLeft()
{
    return QDir(machine->accounts.first.tmp).entryList({QStringLiteral("RPT*")}, QDir::Files);
}

// The first page of a PDF at 72 dpi (a pixel a point).
QImage firstPage(const QString& pdf)
{
    const QString base = QDir(machine->accounts.first.tmp).filePath(QStringLiteral("curve-page"));
    if (QProcess::execute(QStringLiteral("pdftoppm"),
                          {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                           QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                           QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base}) != 0)
        return {};
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The pixels of a curve inside the rectangle: dark or of a colour, where the grid is light grey.
int curvePixels(const QImage& page, const QRect& area)
{
    int n = 0;
    const QRect r = area.intersected(page.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = page.pixelColor(x, y);
            n += c.value() < 120 || c.hsvSaturation() > 100;
        }
    return n;
}

} // namespace

RemoteProgram* WholeProgramTest::startWithTheFirstSpectrum()
{
    const QString saved = machine->env.homeDir() + QStringLiteral("/first.spc");
    EXPECT_TRUE(QFileInfo::exists(saved)) << "the first start saves " << saved.toStdString();
    RemoteProgram* program = startProgram(machine->accounts.first, {}, {saved});
    if (!program)
        return nullptr;
    logIn(*program, kNewPassword);
    if (::testing::Test::HasFatalFailure() || !waitForMainFrame(*program) ||
        !Testing::waitFor([&] { return text(*program, QStringLiteral("21102")).endsWith(saved); }, 60s)) {
        ADD_FAILURE() << "the spectrum window did not open " << saved.toStdString();
        return nullptr;
    }
    menuPath(*program, {QStringLiteral("Alt+G"), QStringLiteral("A")});
    return ::testing::Test::HasFatalFailure() ? nullptr : program;
}

void WholeProgramTest::printFailsSaying(RemoteProgram& program, const QString& says)
{
    const QStringList before = printedPdfs();
    for (const QString& key : kSpectrumPrintCommands.print) {
        ASSERT_TRUE(program.key(key));
        if (&key != &kSpectrumPrintCommands.print.last()) {
            ASSERT_TRUE(program.waitUntil(
                [](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }));
        }
    }
    ASSERT_TRUE(program.waitUntil(
        [&](const WindowState& s) {
            return s.activeClass() == QStringLiteral("QMessageBox") && s.activeText().contains(says);
        },
        60s))
        << says.toStdString() << "\n"
        << program.last().describe().toStdString();
    shot(program, QStringLiteral("print-failure"));
    ASSERT_TRUE(program.key(QStringLiteral("Return")));
    ASSERT_TRUE(program.waitUntil(
        [](const WindowState& s) { return s.activeClass() != QStringLiteral("QMessageBox"); }));
    EXPECT_EQ(printedPdfs(), before);
    EXPECT_TRUE(Testing::waitFor([] { return copiesLeft().isEmpty(); }, 60s))
        << copiesLeft().join(QLatin1Char(' ')).toStdString();
}

namespace {

TEST_F(WholeProgramTest, TheSpectrumGraphsDefaultReportPrintsTheCurveTheWindowShows)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    RemoteProgram* program = startWithTheFirstSpectrum();
    ASSERT_TRUE(program);
    QString pdf;
    ASSERT_NO_FATAL_FAILURE(
        printInTheBackground(*program, defaultReport(), kSpectrumPrintCommands, {}, &pdf));
    ASSERT_NO_FATAL_FAILURE(renderFirstPage(pdf, QStringLiteral("spectrum-graph-curve-page")));
    const QImage page = firstPage(pdf);
    ASSERT_FALSE(page.isNull()) << pdf.toStdString();
    // Inside the graph's plot (the object spans the page's width inside one-inch margins and 4 in
    // below the top margin; its axes and their texts lie along its edges): the curve.
    const QRect plot(150, 110, 370, 200);
    EXPECT_GT(curvePixels(page, plot), 150) << "no curve in the printed graph of " << pdf.toStdString();
    // Below the object the page stays white.
    EXPECT_EQ(curvePixels(page, QRect(0, 380, page.width(), page.height() - 380)), 0);
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

// Ctrl+P in the spectrum window prints the active graph's default report, and the output window
// names the PDF it went to.
TEST_F(WholeProgramTest, CtrlPInTheSpectrumWindowPrintsAndNamesThePdf)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    RemoteProgram* program = startWithTheFirstSpectrum();
    ASSERT_TRUE(program);
    PrintCommands byCtrlP = kSpectrumPrintCommands;
    byCtrlP.print = {QStringLiteral("Ctrl+P")};
    QString pdf;
    ASSERT_NO_FATAL_FAILURE(printInTheBackground(*program, defaultReport(), byCtrlP, {}, &pdf));
    EXPECT_TRUE(outputNamesPdf(*program, pdf));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

// The install names a report for every item the module windows print (their print presets' pages
// list them), and each file is there.
TEST_F(WholeProgramTest, EveryPrintItemOfTheInstallHasItsDefaultReport)
{
    const std::pair<const char*, DWORD> modules[] = {{"Spectrum", 8}, {"Photometric", 6}, {"Kinetics", 23}};
    for (const auto& [module, items] : modules) {
        SCOPED_TRACE(module);
        Key presets;
        ASSERT_EQ(
            Key::localMachine().open(QStringLiteral("Software\\Tessarin\\Orvexa\\Modules\\%1\\PrintPresets")
                                         .arg(QLatin1String(module)),
                                     presets),
            ERROR_SUCCESS);
        QString item;
        DWORD count = 0;
        for (DWORD i = 0; presets.enumKey(i, item) == ERROR_SUCCESS; ++i, ++count) {
            Key preset;
            ASSERT_EQ(presets.open(item, preset), ERROR_SUCCESS);
            const QString report = preset.stringValue(QString());
            EXPECT_TRUE(QFileInfo(report).isReadable()) << item.toStdString() << ": " << report.toStdString();
        }
        EXPECT_EQ(count, items);
    }
}

TEST_F(WholeProgramTest, AnItemWithoutAReportIsNamedInAMessage)
{
    Key preset;
    ASSERT_EQ(Key::localMachine().create(kPresetKey, preset), ERROR_SUCCESS);
    const QString defaultPath = preset.stringValue(QString()),
                  custom = preset.stringValue(QStringLiteral("Custom"));
    ASSERT_EQ(preset.setString(QString(), QString()), ERROR_SUCCESS);
    ASSERT_EQ(preset.setString(QStringLiteral("Custom"), QString()), ERROR_SUCCESS);
    RemoteProgram* program = startWithTheFirstSpectrum();
    if (program) {
        EXPECT_NO_FATAL_FAILURE(printFailsSaying(
            *program,
            QStringLiteral("\"%1\" cannot be printed: no report is chosen to print it.").arg(kItem)));
        EXPECT_NO_FATAL_FAILURE(quit(*program));
    }
    EXPECT_EQ(preset.setString(QString(), defaultPath), ERROR_SUCCESS);
    EXPECT_EQ(preset.setString(QStringLiteral("Custom"), custom), ERROR_SUCCESS);
    ASSERT_TRUE(program);
}

TEST_F(WholeProgramTest, AFolderOfPrintedReportsThatMayNotBeWrittenToIsNamedInAMessage)
{
    const QString folder = printedFolder();
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), machine->accounts.first.uid,
                      machine->accounts.first.gid),
              0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    RemoteProgram* program = startWithTheFirstSpectrum();
    if (program) {
        EXPECT_NO_FATAL_FAILURE(printFailsSaying(
            *program, QStringLiteral("could not be written to %1/").arg(QDir::toNativeSeparators(folder))));
        EXPECT_TRUE(text(*program, QStringLiteral("OutputTab"))
                        .contains(QStringLiteral("The report was not printed: ")))
            << text(*program, QStringLiteral("OutputTab")).toStdString();
        EXPECT_NO_FATAL_FAILURE(quit(*program));
    }
    EXPECT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_TRUE(program);
}

TEST_F(WholeProgramTest, APrintingProgramThatIsNotInstalledIsNamedInAMessage)
{
    // The background printer's library installed where no printing program stands beside it.
    const QString prefix = QDir(machine->accounts.first.tmp).filePath(QStringLiteral("no-printing-program"));
    const QString library = prefix + QStringLiteral("/lib/libbackgroundprint.so");
    ASSERT_TRUE(QDir().mkpath(prefix + QStringLiteral("/lib")));
    QFile::remove(library);
    ASSERT_TRUE(QFile::copy(buildDir() + QStringLiteral("/lib/libbackgroundprint.so"), library));
    for (const QString& path : {prefix, prefix + QStringLiteral("/lib")})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    const QString regsvr = buildDir() + QStringLiteral("/bin/orvexa-regsvr");
    ASSERT_EQ(QProcess::execute(regsvr, {QStringLiteral("/s"), library}), 0);
    RemoteProgram* program = startWithTheFirstSpectrum();
    if (program) {
        EXPECT_NO_FATAL_FAILURE(printFailsSaying(
            *program, QStringLiteral("The report %1 was not printed: the printing program %2 is missing.")
                          .arg(defaultReport(), prefix + QStringLiteral("/bin/orvexa-report-print"))));
        EXPECT_NO_FATAL_FAILURE(quit(*program));
    }
    EXPECT_EQ(QProcess::execute(
                  regsvr, {QStringLiteral("/s"), buildDir() + QStringLiteral("/lib/libbackgroundprint.so")}),
              0);
    ASSERT_TRUE(program);
}

} // namespace
} // namespace WholeProgram
