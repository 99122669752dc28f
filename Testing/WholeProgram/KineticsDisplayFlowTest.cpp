// The kinetics window as the user sees it after the run (e2e.kin of the kinetics case): the
// activity table's headings follow File > Save As; the photometer status bar comes back after a
// print preview; pictures of the texts that must fit (the status pane,
// the settings' link list and print presets, the baseline dialog, the security sheet's event log).
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QFileInfo>
#include <QJsonArray>

#include <functional>

#include <gtest/gtest.h>

namespace WholeProgram {
namespace {

// Everything the activity table shows, headings and cells, as one text.
QString activityText(RemoteProgram& program)
{
    QStringList parts;
    const QJsonArray found = program.find(QStringLiteral("Activity::CActivityGrid"), true);
    if (!found.isEmpty()) {
        const QJsonObject grid = found.first().toObject();
        for (const char* key : {"headers", "cells"})
            for (const QJsonValue& v : grid.value(QLatin1String(key)).toArray())
                parts << v.toString();
    }
    return parts.join(u'\n');
}

// Only what is visible is found.
bool photometerBarShown(RemoteProgram& program)
{
    return !program.find(QStringLiteral("PhotometerBar")).isEmpty();
}

} // namespace

TEST_F(WholeProgramTest, TheKineticsWindowKeepsUpWithSaveAsAndPrintPreviewAndItsTextsFit)
{
    const QString home = machine->accounts.first.home;
    const QString e2e = home + QStringLiteral("/e2e.kin"), renamed = home + QStringLiteral("/renamed.kin");
    ASSERT_TRUE(QFileInfo::exists(e2e)) << "the kinetics case saves " << e2e.toStdString();
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startInKineticsWindow(program));
    ASSERT_NO_FATAL_FAILURE(openKineticsFile(*program, e2e));

    // Operations > Activity Table: its headings name the file; after Save As the new one.
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+O"), QStringLiteral("C")}));
    ASSERT_TRUE(
        Testing::waitFor([&] { return activityText(*program).contains(QStringLiteral("e2e.kin")); }, 60s))
        << activityText(*program).toStdString();
    ASSERT_NO_FATAL_FAILURE(saveKineticsFileAs(*program, renamed));
    EXPECT_TRUE(
        Testing::waitFor([&] { return activityText(*program).contains(QStringLiteral("renamed.kin")); }, 30s))
        << activityText(*program).toStdString();
    EXPECT_FALSE(activityText(*program).contains(QStringLiteral("e2e.kin")))
        << activityText(*program).toStdString();
    shot(*program, QStringLiteral("kinetics-activity-headings-after-save-as"), true);
    // The status bar's panes with the window's photometer status bar, whatever an earlier session
    // left it as.
    EXPECT_TRUE(Testing::waitFor([&] { return photometerBarShown(*program); }, 30s));
    shot(*program, QStringLiteral("kinetics-status-pane"), true);

    // View > Settings (Ctrl+T): the link list of the time courses and the print presets.
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+T")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Kinetics::CViewSettings")));
    // Ctrl+Tab, a page at a time, until the sheet shows that page.
    const auto page = [&](const QString& caption) {
        // The tab bar of the sheet in front (the main window has tab bars of its own).
        const auto current = [&] {
            const QString sheet = program->state().activeTitle();
            for (const QJsonValue& bar : program->find(QStringLiteral("QTabBar")))
                if (bar.toObject().value(QStringLiteral("title")).toString() == sheet)
                    return bar.toObject().value(QStringLiteral("current")).toString();
            return QString();
        };
        for (int i = 0; i < 12 && current() != caption; ++i) {
            const QString from = current();
            ASSERT_TRUE(program->key(QStringLiteral("Ctrl+Tab")));
            Testing::waitFor([&] { return current() != from; }, 10s);
        }
        ASSERT_EQ(current(), caption) << program->state().describe().toStdString();
    };
    ASSERT_NO_FATAL_FAILURE(page(QStringLiteral("Link(Time)")));
    shot(*program, QStringLiteral("kinetics-settings-link-list"));
    ASSERT_NO_FATAL_FAILURE(page(QStringLiteral("Print Presets")));
    shot(*program, QStringLiteral("kinetics-settings-print-presets"));
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForMainFrame(*program));

    // Edit > Security: the event log's columns.
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+E"), QStringLiteral("S")}));
    ASSERT_TRUE(program->waitUntil(
        [](const WindowState& s) { return !activeIs(s, QStringLiteral("Container::CMainFrame")); }, 30s));
    ASSERT_NO_FATAL_FAILURE(page(QStringLiteral("Event Log")));
    shot(*program, QStringLiteral("kinetics-security-event-log"));
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForMainFrame(*program));

    // F9 connects; Base Line (F7): the baseline dialog's title.
    ASSERT_TRUE(program->key(QStringLiteral("F9")));
    ASSERT_TRUE(Testing::waitFor([&] { return toolButtonEnabled(*program, QStringLiteral("Start")); }, 60s))
        << program->state().describe().toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("F7")));
    ASSERT_TRUE(program->waitUntil(
        [](const WindowState& s) { return s.activeTitle() == QStringLiteral("Baseline Parameters"); }, 30s))
        << program->last().describe().toStdString();
    shot(*program, QStringLiteral("kinetics-baseline-dialog"));
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForMainFrame(*program));

    // File > Print Preview: the report window shows the item's report; back in the kinetics window
    // the photometer status bar is there again.
    // Without a printer the report window says so instead of previewing.
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+F"), QStringLiteral("V")}));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return activeIs(program->state(), QStringLiteral("QDialog")) ||
                   !program->find(QStringLiteral("PreviewBar")).isEmpty();
        },
        60s))
        << program->last().describe().toStdString();
    EXPECT_FALSE(photometerBarShown(*program));
    const auto previewing = [&] { return !program->find(QStringLiteral("PreviewBar")).isEmpty(); };
    // The notice that a table takes more than one page comes first: OK, and the preview follows.
    if (activeIs(program->state(), QStringLiteral("QDialog"))) {
        shot(*program, QStringLiteral("kinetics-print-preview-notice"));
        ASSERT_TRUE(program->key(QStringLiteral("Return")));
        ASSERT_TRUE(Testing::waitFor(previewing, 60s)) << program->state().describe().toStdString();
    }
    shot(*program, QStringLiteral("kinetics-print-preview"), true);
    // The preview's Close (Escape).
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(Testing::waitFor([&] { return !previewing(); }, 30s))
        << program->state().describe().toStdString();
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QStringLiteral("Kinetics")));
    EXPECT_TRUE(Testing::waitFor([&] { return photometerBarShown(*program); }, 30s))
        << program->state().describe().toStdString();
    shot(*program, QStringLiteral("kinetics-after-print-preview"), true);
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

// The photometer status bar stands with the kinetics window and with the photometric window opened
// after it, at this start and at the next one after the program was left with the report window in
// front (which hides the bar).
TEST_F(WholeProgramTest, ThePhotometerStatusBarStandsWithTheMeasuringWindowsAcrossARestart)
{
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        RemoteProgram* program = nullptr;
        for (const QString& module : {QStringLiteral("Kinetics"), QStringLiteral("Photometric")}) {
            if (program)
                ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, module));
            else
                ASSERT_NO_FATAL_FAILURE(startInKineticsWindow(program));
            EXPECT_TRUE(Testing::waitFor([&] { return photometerBarShown(*program); }, 30s))
                << module.toStdString() << "\n"
                << program->state().describe().toStdString();
            shot(*program, QStringLiteral("photometer-bar-%1-%2").arg(module.toLower()).arg(start), true);
        }
        ASSERT_NO_FATAL_FAILURE(openReportWindow(*program));
        EXPECT_TRUE(Testing::waitFor([&] { return !photometerBarShown(*program); }, 30s));
        ASSERT_NO_FATAL_FAILURE(quit(*program));
    }
}

} // namespace WholeProgram

namespace WholeProgram {
namespace {

// A module window of the Window menu and what shows that it is the one in front.
struct WindowOfMenu {
    const char* name;
    std::function<bool(RemoteProgram&)> inFront;
};

} // namespace

// Window > each window from each other window: the chosen one comes to the front every time.
TEST_F(WholeProgramTest, TheWindowMenuSwitchesBetweenEveryPairOfWindows)
{
    const auto shown = [](const char* widgetName) {
        return [widgetName](RemoteProgram& p) { return !p.find(QString::fromLatin1(widgetName)).isEmpty(); };
    };
    const WindowOfMenu windows[] = {
        {"Spectrum",
         [](RemoteProgram& p) {
             return WholeProgramTest::text(p, QStringLiteral("21102"))
                 .startsWith(QStringLiteral("Active Spectrum"));
         }},
        {"Kinetics", shown("KineticsToolBar")},
        {"Report Generator", shown("ReportStyleBar")},
    };
    const auto choose = [&](RemoteProgram& p, const WindowOfMenu& w) {
        if (QString::fromLatin1(w.name) == QStringLiteral("Report Generator")) {
            ASSERT_TRUE(p.key(QStringLiteral("Alt+W")));
            ASSERT_TRUE(p.waitUntil([](const WindowState& s) {
                return s.activeName() == QStringLiteral("WindowMenu");
            })) << p.last().describe().toStdString();
            ASSERT_TRUE(p.key(QStringLiteral("R")));
        } else {
            ASSERT_NO_FATAL_FAILURE(openModuleWindow(p, QString::fromLatin1(w.name)));
        }
    };
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    for (const WindowOfMenu& from : windows)
        for (const WindowOfMenu& to : windows) {
            if (&from == &to)
                continue;
            SCOPED_TRACE(std::string(from.name) + " > " + to.name);
            ASSERT_NO_FATAL_FAILURE(choose(*program, from));
            ASSERT_TRUE(Testing::waitFor([&] { return from.inFront(*program); }, 60s))
                << program->state().describe().toStdString();
            ASSERT_NO_FATAL_FAILURE(choose(*program, to));
            EXPECT_TRUE(Testing::waitFor([&] { return to.inFront(*program); }, 30s))
                << program->state().describe().toStdString();
            // It stays in front once the keys have settled.
            ASSERT_TRUE(waitForMainFrame(*program));
            EXPECT_TRUE(to.inFront(*program)) << program->state().describe().toStdString();
            EXPECT_FALSE(from.inFront(*program)) << program->last().describe().toStdString();
        }
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

// Graph > Customize gives the time-course graph a title and View > Time Course Graph Legend hides
// the legend: both stay when the window is maximised (Ctrl+F10) and restored, and at the next start.
TEST_F(WholeProgramTest, ACustomisedTitleAndAHiddenLegendSurviveMaximiseRestoreAndRestart)
{
    const QString mine = QStringLiteral("Lactate run 3");
    // The titles the graphs shown paint (the enzyme graphs' among them).
    const auto graphTitles = [](RemoteProgram& p) {
        QStringList titles;
        for (const QJsonValue& v : p.find(QStringLiteral("SpectrumGraph::CSpectrumGraph")))
            titles << v.toObject().value(QStringLiteral("description")).toString();
        return titles;
    };
    const auto legendShown = [](RemoteProgram& p) {
        return !p.find(QStringLiteral("KineticsLegendBar")).isEmpty();
    };
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startInKineticsWindow(program));
    ASSERT_TRUE(Testing::waitFor([&] { return legendShown(*program); }, 60s));
    // Graph > Customize Time Course Graph: the title typed on its sheet.
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+G"), QStringLiteral("I")}));
    ASSERT_TRUE(program->waitUntil(
        [](const WindowState& s) { return s.focusName() == QStringLiteral("title"); }, 30s))
        << program->last().describe().toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+A")));
    ASSERT_TRUE(program->type(mine));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*program));
    // Graph > Time Course Graph Legend hides the legend.
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+G"), QStringLiteral("L")}));
    ASSERT_TRUE(Testing::waitFor([&] { return !legendShown(*program); }, 30s));
    const std::pair<const char*, const char*> steps[] = {{"maximised", "Ctrl+F10"}, {"restored", "Ctrl+F5"}};
    for (const auto& [step, key] : steps) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(program->key(QString::fromLatin1(key)));
        ASSERT_TRUE(waitForMainFrame(*program));
        EXPECT_TRUE(Testing::waitFor([&] { return graphTitles(*program).contains(mine); }, 10s))
            << graphTitles(*program).join(u'|').toStdString();
        EXPECT_FALSE(legendShown(*program));
        shot(*program, QStringLiteral("kinetics-title-legend-%1").arg(QLatin1String(step)), true);
    }
    ASSERT_NO_FATAL_FAILURE(quit(*program));
    ASSERT_NO_FATAL_FAILURE(startInKineticsWindow(program));
    EXPECT_TRUE(Testing::waitFor([&] { return graphTitles(*program).contains(mine); }, 60s))
        << graphTitles(*program).join(u'|').toStdString();
    EXPECT_FALSE(legendShown(*program));
    // Shown again for the cases that follow.
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+G"), QStringLiteral("L")}));
    ASSERT_TRUE(Testing::waitFor([&] { return legendShown(*program); }, 30s));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

} // namespace WholeProgram
