// A photometric document saved by keys under security and GLP: Ctrl+S after a change writes the
// file the method wizard named, and Alt+F4 then ends the program.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/SavedFile.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QFile>

namespace WholeProgram {
namespace {

TEST_F(WholeProgramTest, ATypedStandardIsSavedByCtrlSAndTheProgramEndsByAltF4)
{
    ASSERT_FALSE(installedInstruments().isEmpty()) << "the first start adds the instrument";
    ASSERT_NO_FATAL_FAILURE(startKineticsSimulator({}));
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    const QString path = machine->accounts.first.home + QStringLiteral("/saved.pho");
    QFile::remove(path);
    ASSERT_NO_FATAL_FAILURE(
        photometricMethodWizardByKeys(*program, QStringLiteral("565"), QStringLiteral("mg/l"), path));
    ASSERT_NO_FATAL_FAILURE(connectPhotometerByF9(*program));
    // A standard typed into the grid's first row (not read: the save leaves it out after asking).
    ASSERT_NO_FATAL_FAILURE(focusPhotometricTable(*program, QStringLiteral("Standard Table")));
    ASSERT_TRUE(program->type(QStringLiteral("S1")));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(Testing::waitFor(
        [&] {
            return cellOf(photometricGrid(*program, QStringLiteral("Standard Table")), 0,
                          QStringLiteral("Sample ID")) == QStringLiteral("S1");
        },
        60s))
        << methodScreenOf(*program).toStdString();
    shot(*program, QStringLiteral("photometric-standard-typed"), true);

    ASSERT_NO_FATAL_FAILURE(savePhotometricByCtrlS(*program, path));
    EXPECT_FALSE(streamsOf(path, QStringLiteral("Standard Table")).isEmpty());
    ASSERT_NO_FATAL_FAILURE(quitSavingPhotometric(*program, path));
}

} // namespace
} // namespace WholeProgram
