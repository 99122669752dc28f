// The photometric sample table printed through its print preset, by keys alone: a report with the
// sample table object linked to the photometric window's table, the "Sample Table" preset set to it,
// Ctrl+P on the sample pane printing it in the background.
#include "Testing/PdfText.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

namespace WholeProgram {

QString WholeProgramTest::reportsFile(const QString& fileName)
{
    return QDir(machine->accounts.first.containerHome).filePath(QStringLiteral("Reports/") + fileName);
}

void WholeProgramTest::activateSampleTableByShiftF6(RemoteProgram& program)
{
    ASSERT_NO_FATAL_FAILURE(focusPhotometricTable(program, QStringLiteral("Sample Table")));
    // Connected, the read button names the table the focus reached once it is the active one.
    if (toolButtonEnabled(program, QStringLiteral("Disconnect From Instrument (F10)"))) {
        EXPECT_TRUE(Testing::waitFor(
            [&] { return toolButton(program, QStringLiteral("Read Next Unknown (F9)")); }, 30s))
            << QJsonDocument(program.find(QStringLiteral("QToolButton"))).toJson().toStdString();
    }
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

void WholeProgramTest::printSampleTableByCtrlP(RemoteProgram& program, const QString& report,
                                               const QList<QStringList>& rows)
{
    QString pdf;
    ASSERT_NO_FATAL_FAILURE(printInTheBackground(program, report, kPhotometricPrintCommands, {}, &pdf));
    // Each row's texts as words on one line of the page, in the table's order.
    QString why;
    const std::optional<QString> text = Testing::pdfText(pdf, why);
    ASSERT_TRUE(text) << why.toStdString();
    const QStringList lines = text->split(u'\n');
    for (const QStringList& row : rows) {
        QStringList words;
        for (const QString& cell : row)
            words << QStringLiteral("(?<!\\S)") + QRegularExpression::escape(cell) +
                         QStringLiteral("(?!\\S)");
        const QRegularExpression pattern(words.join(QStringLiteral(".*")));
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const QString& line) { return pattern.match(line).hasMatch(); }))
            << row.join(u' ').toStdString() << " not on one line of\n"
            << text->toStdString();
    }
    // Every sample printed is read: no row header carries the mark of the next sample to read.
    EXPECT_FALSE(text->contains(QRegularExpression(QStringLiteral("(?<!\\S)\\*(?!\\S)"))))
        << text->toStdString();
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
    const QString shots = shotsFolder();
    QFile::remove(shots + QStringLiteral("/whole-program-") + step + QStringLiteral(".png"));
    QFile::copy(page + QStringLiteral(".png"),
                shots + QStringLiteral("/whole-program-") + step + QStringLiteral(".png"));
}

} // namespace WholeProgram
