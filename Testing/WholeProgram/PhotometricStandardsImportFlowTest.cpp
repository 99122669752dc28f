// The standards of a standards file imported into a document of samples, by keys alone: the file
// made from standards read on the simulated instrument, then opened into a document whose sample
// table reads the same wavelength under another name.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/PhotometricExitSteps.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

namespace WholeProgram {
namespace {

// Three standards read at WL260.0 saved as "assay.std"; a new document at A260 (260.0 nm) with two
// samples read opens it: asked whether to import, with the note on the renaming, Yes renames the
// sample column after the standards' wavelength, the samples get their concentrations from the
// imported curve and the file history names the import.
TEST_F(WholeProgramTest, TheStandardsOfAStandardsFileComeIntoTheSampleTableByKeys)
{
    ASSERT_FALSE(installedInstruments().isEmpty()) << "the first start adds the instrument";
    ASSERT_NO_FATAL_FAILURE(startKineticsSimulator({}));
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));

    // The standards file.
    const QString standardsColumn = QStringLiteral("WL260.0");
    ASSERT_NO_FATAL_FAILURE(
        methodWizardByKeys(*program, {{QStringLiteral("260"), {}}}, QStringLiteral("standards.pho")));
    ASSERT_NO_FATAL_FAILURE(connectPhotometerByF9(*program));
    ASSERT_NO_FATAL_FAILURE(readStandardsByKeys(*program, standardsColumn, {0.5, 1.0, 2.0}));
    // In the home folder: the photometric files case keeps its own "assay.std" in the data folder.
    const QString standards = machine->accounts.first.home + QStringLiteral("/assay.std");
    ASSERT_NO_FATAL_FAILURE(photometricSaveAs(*program, QStringLiteral("Standard Files (*.std)"),
                                              QStringLiteral("Saves the standard table."), standards));
    // The standards document itself was never saved: the program's end asks; Yes saves it.
    ASSERT_TRUE(
        quitAnsweringPhotometricQuestion(*program, QStringLiteral("standards.pho"), QStringLiteral("Alt+Y")));

    // The samples' document names its wavelength A260; its samples are read before any curve.
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    const QString samplesColumn = QStringLiteral("A260");
    ASSERT_NO_FATAL_FAILURE(methodWizardByKeys(*program, {{QStringLiteral("260"), samplesColumn}},
                                               QStringLiteral("samples.pho")));
    ASSERT_NO_FATAL_FAILURE(connectPhotometerByF9(*program));
    ASSERT_NO_FATAL_FAILURE(activateSampleTableByShiftF6(*program));
    const QList<double> samples{0.8, 1.5};
    ASSERT_NO_FATAL_FAILURE(readSamplesByKeys(*program, samples, samplesColumn));

    // File > Open: the changed samples are saved first (Yes), then the import is offered.
    ASSERT_NO_FATAL_FAILURE(photometricOpen(*program, standards));
    const auto question = [&](const QString& text) {
        return program->waitUntil(
            [&](const WindowState& s) {
                return s.activeClass() == QStringLiteral("QMessageBox") && s.activeText().startsWith(text);
            },
            60s);
    };
    ASSERT_TRUE(question(QStringLiteral("Save changes to samples.pho?")))
        << methodScreenOf(*program).toStdString();
    shot(*program, QStringLiteral("standards-import-save-samples"));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+Y")));
    ASSERT_TRUE(question(QStringLiteral("Do you want to import"))) << methodScreenOf(*program).toStdString();
    EXPECT_EQ(program->last().activeText(),
              QStringLiteral("Do you want to import Standards: 'assay.std' to Sample table?\n"
                             "Note: Sample table's wavelength column name(s) will be updated to match "
                             "imported\nStandards wavelength column name(s)."));
    shot(*program, QStringLiteral("standards-import-question"));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+Y")));
    ASSERT_TRUE(waitForMainFrame(*program));

    Table imported;
    const auto concentrationsFromTheCurve = [&] {
        imported = photometricGrid(*program, QStringLiteral("Sample Table"));
        if (!imported.headers.contains(standardsColumn) || imported.headers.contains(samplesColumn))
            return false;
        for (int i = 0; i < samples.size(); ++i)
            if (cellOf(imported, i, QStringLiteral("Conc")).isEmpty())
                return false;
        return true;
    };
    ASSERT_TRUE(Testing::waitFor(concentrationsFromTheCurve, 60s))
        << tableText(imported).toStdString() << "\n"
        << methodScreenOf(*program).toStdString();
    shot(*program, QStringLiteral("standards-imported"), true);
    for (int i = 0; i < samples.size(); ++i)
        EXPECT_NEAR(cellOf(imported, i, QStringLiteral("Conc")).toDouble(), samples[i], 0.01 * samples[i])
            << tableText(imported).toStdString();

    // Saved under a name of its own (the samples' file may not be overwritten), the file history
    // names the import.
    ASSERT_NO_FATAL_FAILURE(savePhotometricByCtrlS(*program, machine->photometricFolder +
                                                                 QStringLiteral("samples-imported.pho")));
    ASSERT_NO_FATAL_FAILURE(openPhotometricFileProperties(*program));
    QStringList history;
    for (const QString& row : photometricFileHistory(*program))
        history << row.section(u'\t', 0, 0);
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForMainFrame(*program));
    EXPECT_TRUE(history.contains(QStringLiteral("Imported Standards - assay.std")))
        << history.join(u'\n').toStdString();
}

} // namespace
} // namespace WholeProgram
