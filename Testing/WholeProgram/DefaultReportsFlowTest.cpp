// A fresh laboratory prints from its module windows with no set-up: no print preset is chosen by
// the test, so Ctrl+P (or File > Print) prints the item's default report that the install made and
// registered, in the background into a PDF, and the output window names the PDF.
#include "Testing/PdfText.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace WholeProgram {
namespace {

// The default report of a module's item, where scripts/register has the install make it.
QString defaultReport(const QString& module, const QString& item)
{
    return buildDir() + QStringLiteral("/share/orvexa/Reports/") + module + QLatin1Char('/') + item +
           QStringLiteral(".rpt");
}

// What the output window tells the user once the background print has ended: where the PDF went.
QString printedTo(const QString& pdf)
{
    return QStringLiteral("The report was printed to %1.").arg(pdf);
}

} // namespace

// The photometric sample table: the saved assay opened, the sample pane active, Ctrl+P prints the
// table's default report; every sample's ID, concentration and reading are on one printed line.
TEST_F(WholeProgramTest, ThePhotometricSampleTablePrintsItsDefaultReportByCtrlP)
{
    const QString dataFile = machine->accounts.first.home + QStringLiteral("/assay.pho");
    ASSERT_TRUE(QFileInfo::exists(dataFile)) << "the photometric assay case saves " << dataFile.toStdString();
    const QString report = defaultReport(QStringLiteral("Photometric"), QStringLiteral("Sample Table"));
    ASSERT_TRUE(QFileInfo(report).isReadable()) << "the install makes " << report.toStdString();
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    ASSERT_NO_FATAL_FAILURE(openPhotometricDataFile(*program, dataFile));
    const Table samples = photometricGrid(*program, QStringLiteral("Sample Table"));
    QList<QStringList> rows;
    for (int row = 0; row < 2; ++row) {
        const QString id = cellOf(samples, row, QStringLiteral("Sample ID"));
        ASSERT_FALSE(id.isEmpty()) << tableText(samples).toStdString();
        rows << QStringList{id, cellOf(samples, row, QStringLiteral("Conc")),
                            cellOf(samples, row, QStringLiteral("WL565.0"))};
    }
    ASSERT_NO_FATAL_FAILURE(activateSampleTableByShiftF6(*program));
    ASSERT_NO_FATAL_FAILURE(printSampleTableByCtrlP(*program, report, rows));
    const QDir printed(
        QDir(machine->accounts.first.containerHome).filePath(QStringLiteral("Reports/Printed")));
    const QStringList pdfs =
        printed.entryList({QStringLiteral("Sample Table *.pdf")}, QDir::Files, QDir::Time);
    ASSERT_FALSE(pdfs.isEmpty());
    EXPECT_TRUE(Testing::waitFor(
        [&] {
            return text(*program, QStringLiteral("OutputTab"))
                .contains(printedTo(printed.filePath(pdfs.first())));
        },
        60s))
        << text(*program, QStringLiteral("OutputTab")).toStdString();
    EXPECT_TRUE(everyObjectLinked(*program));
}

// The photometric window in standard error prediction mode: the S.E.P. table takes the sample
// table's place, and Ctrl+P there prints its default report with the table's column titles and
// rows; the mode is left again for the later cases.
TEST_F(WholeProgramTest, ThePhotometricSepTablePrintsItsDefaultReportByCtrlP)
{
    const QString dataFile = machine->accounts.first.home + QStringLiteral("/assay.pho");
    ASSERT_TRUE(QFileInfo::exists(dataFile)) << "the photometric assay case saves " << dataFile.toStdString();
    const QString report =
        defaultReport(QStringLiteral("Photometric"), QStringLiteral("Standard Error Prediction Table"));
    ASSERT_TRUE(QFileInfo(report).isReadable()) << "the install makes " << report.toStdString();
    const QString sepTable = QStringLiteral("Standard Error Prediction Table");
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    ASSERT_NO_FATAL_FAILURE(openPhotometricDataFile(*program, dataFile));
    // Operations > Standard Error Prediction.
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+O"), QStringLiteral("E")}));
    ASSERT_NO_FATAL_FAILURE(focusPhotometricTable(*program, sepTable));
    const Table sep = photometricGrid(*program, sepTable);
    ASSERT_FALSE(sep.headers.isEmpty()) << methodScreenOf(*program).toStdString();
    shot(*program, QStringLiteral("photometric-sep-table"), true);
    QString pdf;
    ASSERT_NO_FATAL_FAILURE(printInTheBackground(*program, report, kPhotometricPrintCommands, {}, &pdf));
    EXPECT_TRUE(outputNamesPdf(*program, pdf));
    EXPECT_TRUE(everyObjectLinked(*program));
    QString why;
    const std::optional<QString> printed = Testing::pdfText(pdf, why);
    ASSERT_TRUE(printed) << why.toStdString();
    // The table's title and the column titles the window shows (its Date and Time columns are
    // hidden), and every row's first cell.
    QStringList wanted{QStringLiteral("S.E.P. Table")};
    for (const char* title :
         {"Sample ID", "Type", "WL565.0", "Predicted Conc.", "Lab Control Conc.", "Difference"}) {
        EXPECT_TRUE(sep.headers.contains(QString::fromLatin1(title)))
            << title << ": " << tableText(sep).toStdString();
        wanted << QString::fromLatin1(title);
    }
    // Every column the window shows is printed, the last ones too, however wide the table is.
    EXPECT_TRUE(sep.headers.contains(QStringLiteral("Comments"))) << tableText(sep).toStdString();
    for (const QString& title : sep.headers)
        if (!title.isEmpty() && title != QStringLiteral("Date") && title != QStringLiteral("Time"))
            wanted << title;
    for (const QStringList& row : sep.rows)
        if (!row.value(0).isEmpty())
            wanted << row.value(0);
    const QString words = printed->simplified();
    for (const QString& w : wanted)
        EXPECT_TRUE(words.contains(w)) << w.toStdString() << " not in\n" << printed->toStdString();
    ASSERT_NO_FATAL_FAILURE(renderFirstPage(pdf, QStringLiteral("photometric-sep-default-report-page")));
    // Back to the sample table.
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+O"), QStringLiteral("E")}));
}

// The spectrum window's active graph, whose preset an earlier case chose: on the print presets'
// page Reset brings every item back to the report the install made for it, and File > Print then
// prints the active graph's default report with first.spc's spectrum.
TEST_F(WholeProgramTest, TheSpectrumActiveGraphPrintsItsDefaultReportAgainAfterReset)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    const QString saved = machine->env.homeDir() + QStringLiteral("/first.spc");
    const QString report = defaultReport(QStringLiteral("Spectrum"), QStringLiteral("Active Spectrum Graph"));
    ASSERT_TRUE(QFileInfo(report).isReadable()) << "the install makes " << report.toStdString();
    RemoteProgram* program = startProgram(machine->accounts.first, {}, {saved});
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_TRUE(
        Testing::waitFor([&] { return text(*program, QStringLiteral("21102")).endsWith(saved); }, 60s))
        << text(*program, QStringLiteral("21102")).toStdString();
    // File > Settings, the print presets' page, the active graph's item: its report is the one the
    // earlier case chose until Reset.
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, kSpectrumPrintCommands.settings));
    ASSERT_TRUE(waitForActive(*program, kSpectrumPrintCommands.settingsClass));
    for (int page = 0; page < 12 && widget(*program, QStringLiteral("13302")).isEmpty(); ++page)
        ASSERT_TRUE(program->key(QStringLiteral("Ctrl+Tab")));
    ASSERT_TRUE(Testing::waitFor([&] { return !widget(*program, QStringLiteral("13302")).isEmpty(); }, 60s))
        << program->state().describe().toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Alt+P")));
    ASSERT_TRUE(program->type(QStringLiteral("Active")));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return widget(*program, QStringLiteral("13302"))
                .value(QStringLiteral("current"))
                .toString()
                .contains(QStringLiteral("Active Spectrum Graph"));
        },
        60s));
    EXPECT_NE(text(*program, QStringLiteral("13303")), report);
    ASSERT_TRUE(program->key(QStringLiteral("Alt+R")));
    ASSERT_TRUE(Testing::waitFor([&] { return text(*program, QStringLiteral("13303")) == report; }, 60s))
        << text(*program, QStringLiteral("13303")).toStdString();
    shot(*program, QStringLiteral("print-presets-reset"));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+P")));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*program));
    // Graph > Active, File > Print.
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+G"), QStringLiteral("A")}));
    QString pdf;
    ASSERT_NO_FATAL_FAILURE(printInTheBackground(*program, report, kSpectrumPrintCommands, {}, &pdf));
    EXPECT_TRUE(Testing::waitFor(
        [&] { return text(*program, QStringLiteral("OutputTab")).contains(printedTo(pdf)); }, 60s))
        << text(*program, QStringLiteral("OutputTab")).toStdString();
    EXPECT_TRUE(everyObjectLinked(*program));
    QString why;
    const std::optional<QString> printed = Testing::pdfText(pdf, why);
    ASSERT_TRUE(printed) << why.toStdString();
    // The window's graph settings, copied to the linked object: its absorbance axis's title, which
    // an object that is not linked leaves out. (The curve in the window's range: PrintOutcomesFlowTest.)
    EXPECT_TRUE(printed->contains(QStringLiteral("Abs"))) << printed->toStdString();
    ASSERT_NO_FATAL_FAILURE(renderFirstPage(pdf, QStringLiteral("spectrum-default-report-page")));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

// The install makes the default reports in English: an object keeps the texts its control had
// when the report was made, and a report's layout shows them until the object gets its window's
// data (the kinetics main table's column titles).
TEST_F(WholeProgramTest, TheInstallsDefaultReportsAreMadeInEnglish)
{
    QFile report(defaultReport(QStringLiteral("Kinetics"), QStringLiteral("Main Table")));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly)) << report.fileName().toStdString();
    const QByteArray bytes = report.readAll();
    const auto utf16 = [](const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    EXPECT_TRUE(bytes.contains(utf16(QStringLiteral("Sample ID"))));
    EXPECT_FALSE(bytes.contains(utf16(QStringLiteral("ｻﾝﾌﾟﾙ ID"))));
}

} // namespace WholeProgram
