// The photometric method by keys alone, after the first start: a method of two wavelengths made in
// the wizard, with a factor, a pass/fail criterion, an equation and a transform added on the method
// and manipulation sheets; the sample table shows their columns.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <gtest/gtest.h>

namespace WholeProgram {
namespace {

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

} // namespace
} // namespace WholeProgram
