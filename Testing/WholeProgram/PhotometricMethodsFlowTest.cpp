// The photometric method by keys alone, after the first start: a method of two wavelengths made in
// the wizard, with a factor, a pass/fail criterion, an equation and a transform added on the method
// and manipulation sheets; the sample table shows their columns.
#include "Platform/Registry/Registry.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace WholeProgram {
namespace {

using Platform::Registry::Key;

TEST_F(WholeProgramTest, ThePhotometricMethodSheetsAddTheirColumnsByKeys)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QStringLiteral("Photometric")));
    ASSERT_TRUE(
        Testing::waitFor([&] { return !widget(*program, QStringLiteral("SampleTablePane")).isEmpty(); }, 60s))
        << program->state().describe().toStdString();
    ASSERT_NO_FATAL_FAILURE(methodWizardByKeys(
        *program, {{QStringLiteral("260"), {}}, {QStringLiteral("280"), {}}}, QStringLiteral("assay.pho")));
    ASSERT_NO_FATAL_FAILURE(methodSheetByKeys(*program));
    ASSERT_NO_FATAL_FAILURE(transformByKeys(*program));
    const Table empty = sampleTable(*program);
    for (const char* column : {"DIL", "PF_1", "EQU_1", "TRANSFORM_1"})
        EXPECT_TRUE(empty.headers.contains(QLatin1String(column)))
            << column << " not in " << empty.headers.join(u'|').toStdString() << "\n"
            << methodScreenOf(*program).toStdString();
    shot(*program, QStringLiteral("photometric-sample-columns"), true);
    // The document stays unsaved; the program ends with the test.
}

// Ctrl+T: four decimals for the sample table and the semicolon delimiter; the registry holds ";"
// under the module's "Text Export", and after a restart the sheet and a sample read show the four
// decimals.
TEST_F(WholeProgramTest, ThePhotometricSettingsLastBeyondARestart)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    for (const bool again : {false, true}) {
        RemoteProgram* program = startProgram();
        ASSERT_TRUE(program);
        ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
        ASSERT_TRUE(waitForMainFrame(*program));
        ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QStringLiteral("Photometric")));
        ASSERT_TRUE(Testing::waitFor(
            [&] { return !widget(*program, QStringLiteral("SampleTablePane")).isEmpty(); }, 60s))
            << program->state().describe().toStdString();
        ASSERT_TRUE(program->key(QStringLiteral("Ctrl+T")));
        ASSERT_TRUE(waitForActive(*program, QStringLiteral("Photometric::CPhotoSettingsSheet")));
        ASSERT_TRUE(program->key(QStringLiteral("Alt+A")));
        if (again) {
            EXPECT_EQ(program->state().focusText(), QStringLiteral("4"))
                << methodScreenOf(*program).toStdString();
            shot(*program, QStringLiteral("photometric-settings-kept"));
            ASSERT_TRUE(program->key(QStringLiteral("Escape")));
        } else {
            ASSERT_TRUE(program->key(QStringLiteral("Ctrl+A")));
            ASSERT_TRUE(program->type(QStringLiteral("4")));
            shot(*program, QStringLiteral("photometric-settings-general"));
            ASSERT_NO_FATAL_FAILURE(sheetPage(*program, QStringLiteral("Text Export")));
            // The mnemonic reaches the button; Space checks it.
            ASSERT_TRUE(keys(*program, {QStringLiteral("Alt+M"), QStringLiteral("Space")}));
            shot(*program, QStringLiteral("photometric-settings-text-export"));
            ASSERT_TRUE(program->key(QStringLiteral("Return")));
        }
        ASSERT_TRUE(waitForActive(*program, QStringLiteral("Container::CMainFrame")));
        if (again) {
            // A sample read shows its reading with the four decimals.
            ASSERT_NO_FATAL_FAILURE(startKineticsSimulator({}));
            ASSERT_NO_FATAL_FAILURE(
                methodWizardByKeys(*program, {{QStringLiteral("260"), {}}}, QStringLiteral("decimals.pho")));
            ASSERT_NO_FATAL_FAILURE(connectPhotometerByF9(*program));
            ASSERT_NO_FATAL_FAILURE(activateSampleTableByShiftF6(*program));
            ASSERT_NO_FATAL_FAILURE(readSampleReadingsByKeys(*program, QStringLiteral("WL260.0"), {1.0}));
            // The grid scrolls its reading into view.
            ASSERT_NO_FATAL_FAILURE(
                cellByKeys(*program, QStringLiteral("Sample Table"), 0, QStringLiteral("WL260.0")));
            shot(*program, QStringLiteral("photometric-sample-four-decimals"), true);
            const QString reading = cellOf(photometricGrid(*program, QStringLiteral("Sample Table")), 0,
                                           QStringLiteral("WL260.0"));
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d{4}$")).match(reading).hasMatch())
                << reading.toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(quit(*program));
        // The module's settings are the machine's.
        Key textExport;
        ASSERT_EQ(Key::localMachine().open(kProduct + QStringLiteral("\\Modules\\Photometric\\Text Export"),
                                           textExport),
                  ERROR_SUCCESS);
        EXPECT_EQ(textExport.stringValue(QStringLiteral("Delimiter")), QStringLiteral(";"));
    }
}

} // namespace
} // namespace WholeProgram
