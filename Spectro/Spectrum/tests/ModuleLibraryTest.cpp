// The spectrum module library as the installer and the container meet it: its six exports, the
// keys its registration writes and removes, and its start-up with or without a language library.
#include "Container/Interfaces/ITEVModule.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Testing/ModuleServer.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

using Platform::Registry::Key;

namespace {

// One server object for the built library serves all the tests here, which reach the exports by
// name through it.
const Testing::ModuleServer kServer(SPECTRUM_LIBRARY);

// F is the function type of the export. The caller states it and it must match the real signature,
// as a name lookup cannot check it.
template <class F> F* entry(const char* name)
{
    return kServer.entry<F>(name);
}

QStringList classesKeys()
{
    return Testing::classesRootKeys();
}

class ModuleLibraryTest : public Testing::TempEnvTest {
protected:
    void TearDown() override
    {
        // The thread's locale outlives a single test, so it goes back to the user's default before
        // the base class cleans up. Otherwise a language set in one test could carry over to the
        // next.
        Platform::Locale::setThreadLocale(Platform::Locale::userDefaultLcid());
        TempEnvTest::TearDown();
    }
};

TEST_F(ModuleLibraryTest, RegistrationWritesExactlyTheModuleKeysAndRemovesThemWithExtraSubkeys)
{
    const QString id = StringFromGUID(Spectrum::CLSID_SpectrumModule);
    // The keys present beforehand are subtracted later, so only what the registration itself adds
    // is compared.
    const QStringList before = classesKeys();
    ASSERT_EQ(entry<HRESULT()>("DllRegisterServer")(), S_OK);

    QStringList added = classesKeys();
    for (const QString& k : before)
        added.removeAll(k);
    // Maps each key path to the default value it must hold. The paths are compared with the added
    // keys first, then every value is read back.
    const std::map<QString, QString> defaults =
        Testing::moduleRegistrationKeys({Spectrum::CLSID_SpectrumModule, QStringLiteral("Spectrum"),
                                         QStringLiteral("SPECTRUM.SPECTRUMMODULE.1"),
                                         QStringLiteral("SPECTRUM.SPECTRUMMODULE"), QStringLiteral("1.0")},
                                        QString::fromUtf8(SPECTRUM_LIBRARY));
    ASSERT_EQ(defaults.size(), 12u);
    QStringList expected;
    for (const auto& row : defaults)
        expected << row.first;
    // CLSID is a parent shared by all classes. It counts as added only when it was not there
    // before.
    if (!before.contains(QStringLiteral("CLSID"), Qt::CaseInsensitive))
        expected << QStringLiteral("CLSID");
    // The lists are compared element by element, so the expected paths need the case-insensitive
    // order of the added ones.
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(added, expected);

    for (const auto& [path, value] : defaults) {
        Key key;
        ASSERT_EQ(Key::classesRoot().open(path, key), ERROR_SUCCESS) << path.toStdString();
        EXPECT_EQ(key.stringValue(QString()), value) << path.toStdString();
    }

    // Keys that others added below the module's keys go as well.
    Key extra;
    ASSERT_EQ(
        Key::classesRoot().create(QStringLiteral("CLSID\\") + id + QStringLiteral("\\Languages"), extra),
        ERROR_SUCCESS);
    // Two levels are created below the module's key, so removal has to go through the whole
    // subtree and not just direct children.
    ASSERT_EQ(Key::classesRoot().create(QStringLiteral("Spectrum\\Extra\\Deeper"), extra), ERROR_SUCCESS);
    ASSERT_EQ(entry<HRESULT()>("DllUnregisterServer")(), S_OK);
    QStringList left = classesKeys();
    // Whether the shared CLSID key itself stays after unregistering is left open by dropping it
    // from both lists.
    left.removeAll(QStringLiteral("CLSID"));
    QStringList beforeWithoutClsid = before;
    beforeWithoutClsid.removeAll(QStringLiteral("CLSID"));
    EXPECT_EQ(left, beforeWithoutClsid);
}

TEST_F(ModuleLibraryTest, TheModuleClassIsMadeAndHoldsTheLibraryWhileItLives)
{
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(entry<HRESULT(REFCLSID, REFIID, void**)>("DllGetClassObject")(
                  Spectrum::CLSID_SpectrumModule, IClassFactory::iid, factory.putVoid()),
              S_OK);
    ASSERT_TRUE(factory);
    ComPtr<ITEVModule> module;
    ASSERT_EQ(factory->CreateInstance(nullptr, ITEVModule::iid, module.putVoid()), S_OK);
    ASSERT_TRUE(module);
    // The factory is released first, so the S_FALSE that follows is due to the module alone. Once
    // the module is released too, the library may unload.
    factory.reset();
    EXPECT_EQ(entry<HRESULT()>("DllCanUnloadNow")(), S_FALSE);
    QString name;
    EXPECT_EQ(module->GetName(&name), S_OK);
    EXPECT_FALSE(name.isEmpty());
    module.reset();
    EXPECT_EQ(entry<HRESULT()>("DllCanUnloadNow")(), S_OK);
}

TEST_F(ModuleLibraryTest, SecureObjectEntriesAnswerZeroOr1013)
{
    Testing::expectSecureObjectEntries(kServer, Spectrum::CLSID_SpectrumModule, env().root());
}

// The tests below differ only in the language and in the text expected for IDS_DATA_RAW.
void expectStartUp(LCID language, const QString& rawData)
{
    Testing::expectStartUpInFreshRun(kServer, Spectrum::CLSID_SpectrumModule, SPECTRUM_TEST_LANGUAGE,
                                     {language, Spectrum::IDS_DATA_RAW, rawData});
}

TEST_F(ModuleLibraryTest, ARegisteredLanguageLibraryReplacesTheModulesStrings)
{
    // 0x0409 is US English.
    expectStartUp(0x0409, QStringLiteral("raw"));
}

TEST_F(ModuleLibraryTest, WithoutALanguageLibraryTheModuleServesItsOwnStrings)
{
    expectStartUp(0x0407, QStringLiteral("原始的")); // nothing registered for German
}

} // namespace
