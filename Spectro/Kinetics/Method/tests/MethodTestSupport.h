// What the kinetics method tests share: a temporary home with the kinetics module known to the
// container, a scripted fake driver behind an instrument wrapper, recorded messages, and a sheet
// with its pages made.
#pragma once

#include "Spectro/Kinetics/Files/Data/KineFileVersion.h"
#include "Spectro/Kinetics/Method/FileOptionPage.h"
#include "Spectro/Kinetics/Method/KineMeasurePage.h"
#include "Spectro/Kinetics/Method/KineMethodStrings.h"
#include "Spectro/Kinetics/Method/MethodPropSheet.h"
#include "Spectro/Kinetics/Method/SampPrepPage.h"

#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/ModuleFramework/DataFolder.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace KineMethodTests {

using namespace Kinetics;
using Testing::FakeDriver;

// A window's picture into $ORVEXA_SCREENSHOT_DIR (or /tmp), to be looked at.
inline void saveShot(QWidget* window, const char* name)
{
    // With the name "prep" the picture is written to kinetics-prep.png in the chosen folder.
    QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        dir = QStringLiteral("/tmp");
    window->grab().save(QDir(dir).filePath(QStringLiteral("kinetics-%1.png").arg(QLatin1String(name))));
}

// Fixture that builds its world in dependency order: environment, container, services, driver,
// instrument, data folder and last the sheet. A failed ASSERT leaves SetUp at once, so later
// members may still be null; TearDown copes, because resetting an empty unique_ptr does nothing.
class MethodTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        // The base goes first, since the registry key and the home folder used below belong to its
        // temporary environment.
        TempEnvTest::SetUp();
        Platform::Registry::Key key;
        ASSERT_EQ(
            Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Test\\Kinetics"), key),
            ERROR_SUCCESS);
        container->addModule(CLSID_KineticsModule, nullptr, key);
        services = std::make_unique<Testing::ScopedContainerServices>(container);
        driver = FakeDriver::create();
        driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instrument");
        instrument =
            std::make_unique<Spectrum::CInstrument>(static_cast<ISpectroInstrument*>(driver.get()), nullptr);
        dataDir = env().homeDir() + QStringLiteral("/data/");
        QDir().mkpath(dataDir);
        Spectrum::SetDefaultDataDir(CLSID_KineticsModule, dataDir + QStringLiteral("x.kin"));
        // Made last, so that the pages are created with the module, the instrument and the data
        // folder already in place.
        sheet = std::make_unique<CMethodPropSheet>();
        ASSERT_TRUE(sheet->CreatePages());
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp, and before the base ends the environment.
        sheet.reset();
        instrument.reset();
        services.reset();
        TempEnvTest::TearDown();
    }
    QString configPath() { return env().homeDir() + QStringLiteral("/kinetics.cfg"); }
    // This and the next two accessors dereference the sheet, so they are valid only between a
    // successful SetUp and TearDown.
    CKineMeasurePPG& measure() { return *sheet->GetMeasurePage(); }
    CSampPrepPPG& prep() { return *sheet->GetSampPrepPage(); }
    CFileOptionPPG& options() { return *sheet->GetFileOptionPage(); }

    TevUtil::ScopedRecordingMessages messages;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    // Kept beside the wrapper so that a test can script it; it is declared before the instrument
    // and therefore destroyed after it.
    ComPtr<FakeDriver> driver;
    std::unique_ptr<Spectrum::CInstrument> instrument;
    QString dataDir;
    std::unique_ptr<CMethodPropSheet> sheet;
};

} // namespace KineMethodTests
