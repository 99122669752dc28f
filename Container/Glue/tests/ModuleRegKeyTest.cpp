/*
 * Checks how a module's settings are found and stored: TEVModuleGetRegKey gets a registry key for
 * a class id from the registered container, and CTEVModuleRegKey reads and writes values under it.
 * The fixture creates real keys in the test environment, gives them to a fake container and
 * registers that, so the tests can compare what the class writes with what a plain Key reads. Two
 * kinds of failure are kept apart: a missing value gives the default, a missing module key gives
 * false.
 */
#include "Container/Glue/TEVContainerUtl.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Testing;
using Platform::Registry::Key;

namespace {

constexpr CLSID kSpectrum = makeGuid("{24EC9629-1CFE-11D0-BFE1-080009A418EF}");
constexpr CLSID kReport = makeGuid("{5C1D2E30-6A41-4F0B-9E7C-2B8D4A6F1E90}");
// Not given to the container in SetUp, so it stands for a module without a key.
constexpr CLSID kUnknownModule = makeGuid("{0F0E0D0C-0B0A-0908-0706-050403020100}");

class ModuleRegKeyTest : public TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        container = FakeContainer::create();
        // Opened for reading only, although the tests write through CTEVModuleRegKey: the class
        // has to get write access by itself and cannot count on the container's handle having it.
        ASSERT_EQ(Key::localMachine().create(QStringLiteral("Software\\Tessarin\\Orvexa\\Modules\\Spectrum"),
                                             moduleKey, {}, Platform::Registry::Access::Read),
                  ERROR_SUCCESS);
        ASSERT_EQ(Key::localMachine().create(QStringLiteral("Software\\Tessarin\\Orvexa\\Report"), reportKey,
                                             {}, Platform::Registry::Access::Read),
                  ERROR_SUCCESS);
        container->addModule(kSpectrum, ComPtr<IUnknown>(static_cast<ITEVContainer*>(container.get())),
                             moduleKey);
        // The report generator is not among the modules and has no object here, just a key, so
        // finding its key must not depend on either.
        container->setReportMaker(kReport, {}, reportKey);
        TEVRegisterContainerServices({container, {}, {}, {}});
    }
    void TearDown() override
    {
        // The glue's reference goes first, then the fixture's own, both before the base class
        // takes the environment down.
        TEVRevokeContainerServices();
        container = nullptr;
        TempEnvTest::TearDown();
    }

    ComPtr<FakeContainer> container;
    Key moduleKey, reportKey;
};

TEST_F(ModuleRegKeyTest, ModuleKeyIsTheContainersKeyOfThatModuleOrOfTheReportGenerator)
{
    EXPECT_EQ(TEVModuleGetRegKey(kSpectrum).path(),
              QStringLiteral("Software\\Tessarin\\Orvexa\\Modules\\Spectrum"));
    EXPECT_EQ(TEVModuleGetRegKey(kReport).path(), QStringLiteral("Software\\Tessarin\\Orvexa\\Report"));
    EXPECT_FALSE(TEVModuleGetRegKey(kUnknownModule).isOpen());
}

TEST_F(ModuleRegKeyTest, StringAndIntegerValuesRoundTripUnderSubkeysAndDirectly)
{
    {
        // The block ends this object before the values are read again, so they must come from the
        // registry and not from anything it remembered.
        CTEVModuleRegKey key(kSpectrum);
        ASSERT_TRUE(key.isOpen());
        EXPECT_TRUE(key.SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("XDecimals"), 4));
        // Integers are kept as DWORDs, as dwordValue shows below for XDecimals, so -7 is stored as
        // 0xFFFFFFF9 and has to come back signed.
        EXPECT_TRUE(key.SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("Offset"), -7));
        EXPECT_TRUE(key.SetRegistryString(QStringLiteral("Settings"), QStringLiteral("TextDelimiter"),
                                          QStringLiteral(";")));
        // Neither level of this path exists yet, so the write must create both.
        EXPECT_TRUE(key.SetRegistryString(QStringLiteral("Pane Layout\\Inner"), QStringLiteral("Name"),
                                          QStringLiteral("Überblick")));
        EXPECT_TRUE(key.Write(QStringLiteral("Baseline Start WL"), 7000));
    }
    // Written where a module's own code and other processes find them.
    Key settings;
    ASSERT_EQ(moduleKey.open(QStringLiteral("Settings"), settings), ERROR_SUCCESS);
    EXPECT_EQ(settings.dwordValue(QStringLiteral("XDecimals")), 4u);
    EXPECT_EQ(settings.stringValue(QStringLiteral("TextDelimiter")), QStringLiteral(";"));
    EXPECT_EQ(moduleKey.dwordValue(QStringLiteral("Baseline Start WL")), 7000u);

    CTEVModuleRegKey key(kSpectrum);
    int i = 0;
    // The defaults passed here differ from the stored values, 2 against 4 for this one, so a read
    // that fell back to its default would be noticed.
    EXPECT_TRUE(key.GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("XDecimals"), i, 2));
    EXPECT_EQ(i, 4);
    EXPECT_TRUE(key.GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("Offset"), i, 0));
    EXPECT_EQ(i, -7);
    QString s;
    EXPECT_TRUE(key.GetRegistryString(QStringLiteral("Settings"), QStringLiteral("TextDelimiter"), s,
                                      QStringLiteral(",")));
    EXPECT_EQ(s, QStringLiteral(";"));
    EXPECT_TRUE(key.GetRegistryString(QStringLiteral("Pane Layout\\Inner"), QStringLiteral("Name"), s, {}));
    EXPECT_EQ(s, QStringLiteral("Überblick"));
    DWORD d = 0;
    EXPECT_TRUE(key.Read(QStringLiteral("Baseline Start WL"), d, 1));
    EXPECT_EQ(d, 7000u);
}

TEST_F(ModuleRegKeyTest, MissingSubkeysAndValuesGiveTheDefaultWithoutCreatingAnything)
{
    CTEVModuleRegKey key(kSpectrum);
    int i = 0;
    // True although the value is missing: the result tells that the module has a key, not that the
    // value was found.
    EXPECT_TRUE(key.GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("YDecimals"), i, 3));
    EXPECT_EQ(i, 3);
    QString s;
    EXPECT_TRUE(key.GetRegistryString(QString(), QStringLiteral("TextQualifier"), s, QStringLiteral("\"")));
    EXPECT_EQ(s, QStringLiteral("\""));
    DWORD d = 0;
    EXPECT_TRUE(key.Read(QStringLiteral("Baseline End WL"), d, 3000));
    EXPECT_EQ(d, 3000u);
    // Reading from Settings above must not have created it.
    EXPECT_TRUE(moduleKey.subKeyNames().isEmpty());

    // A value of the wrong type reads as missing.
    ASSERT_EQ(moduleKey.open(QString(), moduleKey, Platform::Registry::Access::ReadWrite), ERROR_SUCCESS);
    // Needs the read-write handle opened just above, as SetUp opened this key for reading only.
    ASSERT_EQ(moduleKey.setString(QStringLiteral("Baseline End WL"), QStringLiteral("abc")), ERROR_SUCCESS);
    EXPECT_TRUE(key.Read(QStringLiteral("Baseline End WL"), d, 3000));
    EXPECT_EQ(d, 3000u);
}

TEST_F(ModuleRegKeyTest, AModuleWithoutKeyReadsFalseAndLeavesTheValueAlone)
{
    CTEVModuleRegKey key(kUnknownModule);
    EXPECT_FALSE(key.isOpen());
    int i = 42;
    // Without a module key even the default is not applied: i stays 42 and does not become 2.
    EXPECT_FALSE(key.GetRegistryInt(QStringLiteral("Settings"), QStringLiteral("XDecimals"), i, 2));
    EXPECT_EQ(i, 42);
    QString s = QStringLiteral("kept");
    EXPECT_FALSE(key.GetRegistryString(QStringLiteral("Settings"), QStringLiteral("X"), s, {}));
    EXPECT_EQ(s, QStringLiteral("kept"));
    EXPECT_FALSE(key.SetRegistryInt(QStringLiteral("Settings"), QStringLiteral("XDecimals"), 1));
    EXPECT_FALSE(key.Write(QStringLiteral("X"), 1));
}

} // namespace
