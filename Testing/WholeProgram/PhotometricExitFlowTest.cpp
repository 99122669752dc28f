// The program's end with a photometric file open, by keys as an ordinary account under GLP: a
// view setting changed (the sample graph customised, OK) is no box and no write behind the user's
// back; unsaved data gets the question Save, Discard or Cancel, Cancel keeps the window and
// Discard leaves the file as it was, byte for byte, with no save in its history.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/PhotometricExitSteps.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QFile>
#include <QFileInfo>

namespace WholeProgram {

// Named: the whole-program tests build as one unit.
namespace photometric_exit {

const QString kExitStandards = QStringLiteral("Standard Table");

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(WholeProgramTest, ExitWritesNothingUnaskedAndOffersSaveDiscardOrCancel)
{
    ASSERT_FALSE(installedInstruments().isEmpty()) << "the first start adds the instrument";
    ASSERT_NO_FATAL_FAILURE(startKineticsSimulator({}));
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    const QString path = machine->accounts.first.home + QStringLiteral("/exit.pho");
    const QString fileName = QFileInfo(path).fileName();
    QFile::remove(path);
    ASSERT_NO_FATAL_FAILURE(
        photometricMethodWizardByKeys(*program, QStringLiteral("565"), QStringLiteral("mg/l"), path));
    ASSERT_NO_FATAL_FAILURE(cellByKeys(*program, kExitStandards, 0, QStringLiteral("Sample ID")));
    ASSERT_TRUE(program->type(QStringLiteral("Std1")));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return cellOf(photometricGrid(*program, kExitStandards), 0, QStringLiteral("Sample ID")) ==
                   QStringLiteral("Std1");
        },
        30s));
    ASSERT_NO_FATAL_FAILURE(savePhotometricByCtrlS(*program, path));
    const QByteArray saved = bytesOf(path);
    const QStringList history = photometricFileHistoryOf(path);
    ASSERT_FALSE(saved.isEmpty());

    // Graph > Customize Sample Graph, OK: the account is refused nothing, so no box follows (a
    // refusal would stand in front of the File menu opened next).
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+G"), QStringLiteral("U")}));
    ASSERT_TRUE(program->waitUntil([](const WindowState& s) {
        return s.activeClass() != QStringLiteral("Container::CMainFrame") &&
               s.activeClass() != QStringLiteral("QMenu");
    })) << program->last().describe().toStdString();
    shot(*program, QStringLiteral("photometric-customize-sample-graph"));
    ASSERT_NE(program->last().activeClass(), QStringLiteral("QMessageBox"))
        << program->last().activeText().toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+F")));
    ASSERT_TRUE(program->waitUntil([](const WindowState& s) {
        return s.activeClass() == QStringLiteral("QMenu") || s.activeClass() == QStringLiteral("QMessageBox");
    }));
    ASSERT_EQ(program->last().activeClass(), QStringLiteral("QMenu"))
        << program->last().activeText().toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForMainFrame(*program));

    // Alt+F4 after that view change: the question (the file keeps the graph's settings) answered
    // No, or none; either way the file stays as saved.
    ASSERT_TRUE(program->key(QStringLiteral("Alt+F4")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return !program->running() || isPhotometricExitQuestion(program->state(), fileName); }, 60s))
        << program->last().describe().toStdString();
    if (program->running()) {
        shot(*program, QStringLiteral("photometric-exit-view-change"));
        ASSERT_TRUE(program->key(QStringLiteral("Alt+N")));
    }
    ASSERT_TRUE(program->waitForExit(60s)) << program->state().describe().toStdString();
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_FALSE(program->output().contains(QStringLiteral("access denied"), Qt::CaseInsensitive))
        << program->output().toStdString();
    EXPECT_EQ(bytesOf(path), saved);

    // Unsaved data: a standard read into the file opened again.
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    ASSERT_NO_FATAL_FAILURE(openPhotometricDataFile(*program, path));
    ASSERT_NO_FATAL_FAILURE(connectPhotometerByF9(*program));
    ASSERT_NO_FATAL_FAILURE(readStandardsByKeys(*program, QStringLiteral("WL565.0"), {0.5}));
    // Alt+F4 asks Save, Discard or Cancel; Cancel keeps the window and what was read.
    ASSERT_TRUE(program->key(QStringLiteral("Alt+F4")));
    ASSERT_TRUE(
        program->waitUntil([&](const WindowState& s) { return isPhotometricExitQuestion(s, fileName); }, 60s))
        << program->last().describe().toStdString();
    shot(*program, QStringLiteral("photometric-exit-asks"));
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForMainFrame(*program));
    EXPECT_FALSE(cellOf(photometricGrid(*program, kExitStandards), 0, QStringLiteral("WL565.0")).isEmpty())
        << tableText(photometricGrid(*program, kExitStandards)).toStdString();
    EXPECT_EQ(bytesOf(path), saved);
    // No (Discard): the program ends and the file is as it was.
    ASSERT_TRUE(program->key(QStringLiteral("Alt+F4")));
    ASSERT_TRUE(
        program->waitUntil([&](const WindowState& s) { return isPhotometricExitQuestion(s, fileName); }, 60s))
        << program->last().describe().toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Alt+N")));
    ASSERT_TRUE(program->waitForExit(60s)) << program->state().describe().toStdString();
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_EQ(bytesOf(path), saved);
    EXPECT_EQ(photometricFileHistoryOf(path), history);
}

} // namespace photometric_exit
} // namespace WholeProgram
