// Window > Close (Ctrl+F4) of a photometric window whose data changed: the question comes first;
// Cancel keeps the window and its changes, No drops them. The main title then no longer names the
// document, and the exit asks nothing more about it.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QFile>

namespace WholeProgram {
namespace {

const QString kCloseAsksStandards = QStringLiteral("Standard Table");

} // namespace

TEST_F(WholeProgramTest, CtrlF4OnChangedPhotometricDataAsksAndTheTitleForgetsTheClosedDocument)
{
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    const QString dataFile = machine->accounts.first.home + QStringLiteral("/close-asks.pho");
    QFile::remove(dataFile);
    ASSERT_NO_FATAL_FAILURE(
        photometricMethodWizardByKeys(*program, QStringLiteral("565"), QStringLiteral("mg/l"), dataFile));
    ASSERT_NO_FATAL_FAILURE(cellByKeys(*program, kCloseAsksStandards, 0, QStringLiteral("Sample ID")));
    ASSERT_TRUE(program->type(QStringLiteral("Std1")));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return cellOf(photometricGrid(*program, kCloseAsksStandards), 0, QStringLiteral("Sample ID")) ==
                   QStringLiteral("Std1");
        },
        30s))
        << tableText(photometricGrid(*program, kCloseAsksStandards)).toStdString();
    ASSERT_TRUE(waitForMainFrame(*program));
    const auto mainTitle = [&] { return program->state().activeTitle(); };
    // The program's name, then the document's.
    const QString titled = mainTitle();
    EXPECT_TRUE(titled.contains(QStringLiteral(" - "))) << titled.toStdString();

    const auto question = [](const WindowState& s) {
        return s.activeClass() == QStringLiteral("QMessageBox") &&
               s.activeText().startsWith(QStringLiteral("Save changes to close-asks.pho"));
    };
    // Cancel: the window and the typed standard stay.
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+F4")));
    ASSERT_TRUE(program->waitUntil(question)) << program->last().describe().toStdString();
    shot(*program, QStringLiteral("photometric-close-asks"));
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForMainFrame(*program));
    EXPECT_EQ(cellOf(photometricGrid(*program, kCloseAsksStandards), 0, QStringLiteral("Sample ID")),
              QStringLiteral("Std1"));
    EXPECT_EQ(mainTitle(), titled);

    // No: the window closes and the title names the document no more.
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+F4")));
    ASSERT_TRUE(program->waitUntil(question)) << program->last().describe().toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Alt+N")));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_TRUE(Testing::waitFor([&] { return titled.startsWith(mainTitle() + QStringLiteral(" - ")); }, 30s))
        << mainTitle().toStdString();
    shot(*program, QStringLiteral("photometric-closed-title"), true);
    // The exit asks nothing more about the dropped changes.
    ASSERT_NO_FATAL_FAILURE(quit(*program));
    EXPECT_FALSE(QFile::exists(dataFile));
}

} // namespace WholeProgram
