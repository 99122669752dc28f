// The photometric module library as the installer and the container meet it: its exports, the
// keys its registration writes and removes, and its start-up with or without a language library.
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/PhotometricStrings.h"

#include "Common/TevUtil/SecureObject.h"
#include "Container/Interfaces/ITEVModule.h"
#include "Platform/Com/Activation.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Testing/ModuleServer.h"
#include "Testing/TestEnvironment.h"
#include "Testing/UnwritableRegistry.h"

#include <gtest/gtest.h>

using Platform::Registry::Key;

namespace {

// One loaded module serves every test in this file. It is built during static initialisation,
// before any fixture's set-up runs.
const Testing::ModuleServer kServer(PHOTOMETRIC_LIBRARY);

// F is the plain function type, such as HRESULT(), so the result is a typed pointer that a test
// can check for null before calling.
template <class F> F* entry(const char* name)
{
    return kServer.entry<F>(name);
}

// Lists the class keys as they stand at the moment of the call, so the registration test can
// compare the state before, during and after registration.
QStringList classesKeys()
{
    QStringList keys = Testing::classesRootKeys();
    // CLSID is the parent shared by all registered classes, not a key of this module. Leaving it
    // out keeps the comparisons independent of whether it existed before the first registration.
    keys.removeAll(QStringLiteral("CLSID"));
    return keys;
}

class PhotometricLibraryTest : public Testing::TempEnvTest {
protected:
    void TearDown() override
    {
        // The locale belongs to the thread and would outlast the test, so it goes back to the
        // user's default before the base class takes its environment down.
        Platform::Locale::setThreadLocale(Platform::Locale::userDefaultLcid());
        TempEnvTest::TearDown();
    }
};

TEST_F(PhotometricLibraryTest, RegistrationWritesTheTwelveModuleKeysAndUnregisteringRemovesThem)
{
    const QString clsidKey = QStringLiteral("CLSID\\") + StringFromGUID(Photometric::CLSID_PhotometricModule);
    const QStringList before = classesKeys();
    auto* registerServer = entry<HRESULT()>("DllRegisterServer");
    auto* unregisterServer = entry<HRESULT()>("DllUnregisterServer");
    ASSERT_TRUE(registerServer && unregisterServer);
    for (int pass = 0; pass < 2; ++pass) // registering again leaves the same keys
        ASSERT_EQ(registerServer(), S_OK);

    // The map pairs each key's path with the text its default value must hold, so the loop below
    // checks contents as well as existence.
    const std::map<QString, QString> expected = Testing::moduleRegistrationKeys(
        {Photometric::CLSID_PhotometricModule, QStringLiteral("Photometric"),
         QStringLiteral("PHOTOMETRIC.PHOTOMETRICMODULE.1"), QStringLiteral("PHOTOMETRIC.PHOTOMETRICMODULE"),
         QStringLiteral("1.0")},
        QString::fromUtf8(PHOTOMETRIC_LIBRARY));
    ASSERT_EQ(expected.size(), 12u);
    QStringList added = classesKeys();
    // What remains after this loop is what registration created. A key left behind by a second
    // pass under another name would show up here too.
    for (const QString& k : before)
        added.removeAll(k);
    QStringList expectedKeys;
    for (const auto& [path, value] : expected) {
        expectedKeys << path;
        Key key;
        ASSERT_EQ(Key::classesRoot().open(path, key), ERROR_SUCCESS) << path.toStdString();
        EXPECT_EQ(key.stringValue(QString()), value) << path.toStdString();
    }
    // The map yields its paths in case-sensitive order. List equality depends on order, so they
    // are sorted again without regard to case to line up with the keys read from the registry.
    expectedKeys.sort(Qt::CaseInsensitive);
    EXPECT_EQ(added, expectedKeys);

    // Keys that others added below the module's keys go as well; a second removal answers 0.
    Key extra;
    ASSERT_EQ(Key::classesRoot().create(clsidKey + QStringLiteral("\\Languages"), extra), ERROR_SUCCESS);
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(unregisterServer(), S_OK);
        EXPECT_EQ(classesKeys(), before);
    }
}

TEST_F(PhotometricLibraryTest, AFailedRegistryWriteAnswersSelfRegClassAndSecureObjects1013)
{
    Testing::expectSecureObjectEntries(kServer, Photometric::CLSID_PhotometricModule, env().root());

    const Testing::ScopedUnwritableRegistry unwritable(env().root());
    // Were the block not in force, registration could succeed and the next check would fail for
    // the wrong reason.
    ASSERT_TRUE(unwritable.active());
    EXPECT_EQ(entry<HRESULT()>("DllRegisterServer")(), SELFREG_E_CLASS);
}

TEST_F(PhotometricLibraryTest, TheModuleClassIsMadeByItsFactory)
{
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(entry<HRESULT(REFCLSID, REFIID, void**)>("DllGetClassObject")(
                  Photometric::CLSID_PhotometricModule, IClassFactory::iid, factory.putVoid()),
              S_OK);
    ComPtr<ITEVModule> module;
    ASSERT_EQ(factory->CreateInstance(nullptr, ITEVModule::iid, module.putVoid()), S_OK);
    QString name;
    EXPECT_EQ(module->GetName(&name), S_OK);
    EXPECT_EQ(name, QStringLiteral("Photometric"));
    ComPtr<ITEVContainerClient> client = module.as<ITEVContainerClient>();
    ASSERT_TRUE(client);
    // Starts as FALSE so that a call which answers S_OK without writing its result still fails the
    // test.
    BOOL canClose = FALSE;
    EXPECT_EQ(client->CanClose(&canClose), S_OK);
    EXPECT_TRUE(canClose);
    ComPtr<ISecurity> security = module.as<ISecurity>();
    ASSERT_TRUE(security);
    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    // The expected answer is 1, not S_OK, so a plain comparison with S_OK would be wrong here. A
    // success test such as SUCCEEDED would accept both.
    EXPECT_EQ(security->GetRights(&tokens, &count), 1);
    EXPECT_EQ(count, 15);
    // The module allocates the token array and the caller owns it, so it is released with the COM
    // task allocator.
    CoTaskMemFree(tokens);
}

TEST_F(PhotometricLibraryTest, StartUpTakesTheLanguageLibraryOfTheThreadLocaleElseTheBuiltInTexts)
{
    // 0x0409 is US English, under which the test language library's text must win. 0x0407 must
    // fall back to the text built into the module.
    const Testing::StartUpCase cases[] = {
        {0x0409, Photometric::IDS_MODULE_NAME, QStringLiteral("Fotometrie")},
        {0x0407, Photometric::IDS_MODULE_NAME, QStringLiteral("Photometric")}, // none for German
    };
    for (const Testing::StartUpCase& run : cases)
        Testing::expectStartUpInFreshRun(kServer, Photometric::CLSID_PhotometricModule,
                                         PHOTOMETRIC_TEST_LANGUAGE, run);
}

} // namespace
