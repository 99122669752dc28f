// The photometric sample table printed through its print preset, by keys alone: a report with the
// sample table object linked to the photometric window's table, the "Sample Table" preset set to it,
// Ctrl+P on the sample pane printing it in the background.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

namespace WholeProgram {

QString WholeProgramTest::reportsFile(const QString& fileName)
{
    return QDir(machine->accounts.first.containerHome).filePath(QStringLiteral("Reports/") + fileName);
}

void WholeProgramTest::activateSampleTableByShiftF6(RemoteProgram& program)
{
    const QString readSample = QStringLiteral("Read Next Unknown (F9)");
    const auto reached = [&] {
        return program.state().focusClass() == QStringLiteral("PhotoTbl::CTblGrid") &&
               toolButton(program, readSample);
    };
    for (int pane = 0; pane < 4 && !reached(); ++pane) {
        ASSERT_TRUE(program.key(QStringLiteral("Shift+F6")));
        // The read button names the table the focus reached once it is the active one.
        Testing::waitFor(reached, 5s);
    }
    ASSERT_TRUE(toolButton(program, readSample))
        << QJsonDocument(program.find(QStringLiteral("QToolButton"))).toJson().toStdString();
    ASSERT_EQ(program.state().focusClass(), QStringLiteral("PhotoTbl::CTblGrid"))
        << program.last().describe().toStdString();
}

void WholeProgramTest::samplesReportByKeys(RemoteProgram& program, const QString& fileName)
{
    ASSERT_NO_FATAL_FAILURE(openReportWindow(program));
    // Insert > Insert Object > Photometric > Sample Table, made large enough for its rows.
    ASSERT_NO_FATAL_FAILURE(menuPath(program, {QStringLiteral("Alt+I"), QStringLiteral("B"),
                                               QStringLiteral(">Photometric"), QStringLiteral("A")}));
    ASSERT_TRUE(waitForMainFrame(program));
    ASSERT_NO_FATAL_FAILURE(placeSelection(program, 0, 560, 300));
    shot(program, QStringLiteral("photometric-report-sample-table"), true);
    // Its properties (Alt+Return): the data settings page lists the object it links to, the
    // window's sample table; Tab goes into the list, Space checks it unless it is.
    ASSERT_TRUE(program.key(QStringLiteral("Alt+Return")));
    ASSERT_TRUE(waitForActive(program, QStringLiteral("Container::COlePinnedPropertySheet")));
    for (int page = 0; page < 6 && widget(program, QStringLiteral("links")).isEmpty(); ++page)
        ASSERT_TRUE(program.key(QStringLiteral("Ctrl+Tab")));
    ASSERT_TRUE(Testing::waitFor([&] { return !widget(program, QStringLiteral("links")).isEmpty(); }, 60s))
        << program.state().describe().toStdString();
    for (int i = 0; i < 6 && program.state().focusName() != QStringLiteral("links"); ++i) {
        const QJsonObject from = program.last().focus;
        ASSERT_TRUE(program.key(QStringLiteral("Tab")));
        program.waitUntil([&](const WindowState& s) { return s.focus != from; });
    }
    ASSERT_EQ(program.last().focusName(), QStringLiteral("links")) << program.last().describe().toStdString();
    const QJsonObject links = widget(program, QStringLiteral("links"));
    EXPECT_EQ(links.value(QStringLiteral("current")).toString(), QStringLiteral("Sample Table"))
        << QJsonDocument(links).toJson().toStdString();
    if (!links.value(QStringLiteral("currentChecked")).toBool()) {
        ASSERT_TRUE(program.key(QStringLiteral("Space")));
    }
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return widget(program, QStringLiteral("links")).value(QStringLiteral("currentChecked")).toBool();
        },
        30s))
        << QJsonDocument(widget(program, QStringLiteral("links"))).toJson().toStdString();
    shot(program, QStringLiteral("photometric-report-links"));
    ASSERT_TRUE(program.key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForMainFrame(program));
    ASSERT_NO_FATAL_FAILURE(saveReportAs(program, fileName));
}

void WholeProgramTest::setPhotometricPrintPreset(RemoteProgram& program, const QString& item,
                                                 const QString& report)
{
    ASSERT_NO_FATAL_FAILURE(choosePrintPreset(program, report, item, kPhotometricPrintCommands));
}

void WholeProgramTest::printSampleTableByCtrlP(RemoteProgram& program, const QString& report,
                                               const QStringList& mustHold)
{
    QString pdf;
    ASSERT_NO_FATAL_FAILURE(printInTheBackground(program, report, kPhotometricPrintCommands, mustHold, &pdf));
    ASSERT_NO_FATAL_FAILURE(renderFirstPage(pdf, QStringLiteral("photometric-printed-page")));
}

void WholeProgramTest::renderFirstPage(const QString& pdf, const QString& step)
{
    const QString page = QDir(machine->accounts.first.tmp).filePath(step);
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-f"),
                  QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                  QStringLiteral("-singlefile"), pdf, page});
    ASSERT_TRUE(render.waitForFinished(60000));
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    if (const QString shots = qEnvironmentVariable("ORVEXA_SCREENSHOTS"); !shots.isEmpty()) {
        QFile::remove(shots + QStringLiteral("/whole-program-") + step + QStringLiteral(".png"));
        QFile::copy(page + QStringLiteral(".png"),
                    shots + QStringLiteral("/whole-program-") + step + QStringLiteral(".png"));
    }
}

} // namespace WholeProgram
