// The photometric module end to end, by keys alone: a method made in the wizard, standards read
// from the simulated instrument into a calibration curve, samples read against it.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

namespace WholeProgram {
namespace {

// In a photometric window the method wizard makes a Multi Point method at a band of the simulator;
// F9 connects to the simulated instrument and F10 disconnects.
TEST_F(WholeProgramTest, APhotometricMethodIsMadeInTheWizardAndTheInstrumentConnected)
{
    ASSERT_FALSE(installedInstruments().isEmpty()) << "the first start adds the instrument";
    // The plain instrument, whatever the cases before left running.
    ASSERT_NO_FATAL_FAILURE(startKineticsSimulator({}));
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    // Window > Close All: the windows the cases before left open to come back stay closed.
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+W"), QStringLiteral("A")}));
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QStringLiteral("Photometric")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return !widget(*program, QStringLiteral("StandardTablePane")).isEmpty(); }, 60s))
        << program->state().describe().toStdString();
    const QString dataFile = machine->accounts.first.home + QStringLiteral("/assay.pho");
    ASSERT_NO_FATAL_FAILURE(
        photometricMethodWizardByKeys(*program, QStringLiteral("565"), QStringLiteral("mg/l"), dataFile));
    ASSERT_NO_FATAL_FAILURE(connectPhotometerByF9(*program));
    ASSERT_NO_FATAL_FAILURE(disconnectPhotometerByF10(*program));
    // F9 connects again.
    ASSERT_NO_FATAL_FAILURE(connectPhotometerByF9(*program));
    // The standard table's pane has the focus; keys reach its grid.
    ASSERT_TRUE(program->waitUntil([](const WindowState& s) {
        return s.focusClass() == QStringLiteral("PhotoTbl::CTblGrid");
    })) << program->last().describe().toStdString();
}

} // namespace
} // namespace WholeProgram
