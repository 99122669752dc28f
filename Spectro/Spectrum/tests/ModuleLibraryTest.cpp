// The spectrum module library as the installer and the container meet it: its six exports, the
// keys its registration writes and removes, and its start-up with or without a language library.
#include "Container/Interfaces/ITEVModule.h"
#include "Spectro/Spectrum/SpectrumLibrary.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include "Common/TevUtil/SecureObject.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"
#include "Testing/UnwritableRegistry.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <map>

using Platform::Registry::Key;

namespace {

void* library()
{
    void* handle = ::dlopen(SPECTRUM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    EXPECT_TRUE(handle) << ::dlerror();
    return handle;
}

template <class F> F* entry(const char* name)
{
    return reinterpret_cast<F*>(::dlsym(library(), name));
}

// Every key below a key, as paths relative to it.
void collectKeys(const Key& key, const QString& prefix, QStringList& out)
{
    for (const QString& name : key.subKeyNames()) {
        const QString path = prefix.isEmpty() ? name : prefix + QLatin1Char('\\') + name;
        out << path;
        Key child;
        if (key.open(name, child) == ERROR_SUCCESS)
            collectKeys(child, path, out);
    }
}

QStringList classesKeys()
{
    QStringList keys;
    collectKeys(Key::classesRoot(), QString(), keys);
    keys.sort(Qt::CaseInsensitive);
    return keys;
}

class ModuleLibraryTest : public Testing::TempEnvTest {
protected:
    void TearDown() override
    {
        Platform::Locale::setThreadLocale(Platform::Locale::userDefaultLcid());
        TempEnvTest::TearDown();
    }
};

TEST_F(ModuleLibraryTest, RegistrationWritesExactlyTheModuleKeysAndRemovesThemWithExtraSubkeys)
{
    const QString id = StringFromGUID(Spectrum::CLSID_SpectrumModule);
    const QStringList before = classesKeys();
    ASSERT_EQ(entry<HRESULT()>("DllRegisterServer")(), S_OK);

    QStringList added = classesKeys();
    for (const QString& k : before)
        added.removeAll(k);
    QStringList expected = {
        QStringLiteral("CLSID\\") + id,
        QStringLiteral("CLSID\\") + id + QStringLiteral("\\InprocServer32"),
        QStringLiteral("CLSID\\") + id + QStringLiteral("\\ProgID"),
        QStringLiteral("CLSID\\") + id + QStringLiteral("\\Version"),
        QStringLiteral("CLSID\\") + id + QStringLiteral("\\VersionIndependentProgID"),
        QStringLiteral("Spectrum"),
        QStringLiteral("Spectrum\\CLSID"),
        QStringLiteral("SPECTRUM.SPECTRUMMODULE"),
        QStringLiteral("SPECTRUM.SPECTRUMMODULE\\CLSID"),
        QStringLiteral("SPECTRUM.SPECTRUMMODULE\\CurVer"),
        QStringLiteral("SPECTRUM.SPECTRUMMODULE.1"),
        QStringLiteral("SPECTRUM.SPECTRUMMODULE.1\\CLSID"),
    };
    if (!before.contains(QStringLiteral("CLSID"), Qt::CaseInsensitive))
        expected << QStringLiteral("CLSID");
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(added, expected);

    const std::map<QString, QString> defaults = {
        {QStringLiteral("CLSID\\") + id, QStringLiteral("Spectrum")},
        {QStringLiteral("CLSID\\") + id + QStringLiteral("\\InprocServer32"),
         QStringLiteral(SPECTRUM_LIBRARY)},
        {QStringLiteral("CLSID\\") + id + QStringLiteral("\\ProgID"),
         QStringLiteral("SPECTRUM.SPECTRUMMODULE.1")},
        {QStringLiteral("CLSID\\") + id + QStringLiteral("\\VersionIndependentProgID"),
         QStringLiteral("SPECTRUM.SPECTRUMMODULE")},
        {QStringLiteral("CLSID\\") + id + QStringLiteral("\\Version"), QStringLiteral("1.0")},
        {QStringLiteral("SPECTRUM.SPECTRUMMODULE"), QStringLiteral("Spectrum")},
        {QStringLiteral("SPECTRUM.SPECTRUMMODULE\\CLSID"), id},
        {QStringLiteral("SPECTRUM.SPECTRUMMODULE\\CurVer"), QStringLiteral("SPECTRUM.SPECTRUMMODULE.1")},
        {QStringLiteral("SPECTRUM.SPECTRUMMODULE.1"), QStringLiteral("Spectrum")},
        {QStringLiteral("SPECTRUM.SPECTRUMMODULE.1\\CLSID"), id},
        {QStringLiteral("Spectrum"), QStringLiteral("Spectrum")},
        {QStringLiteral("Spectrum\\CLSID"), id},
    };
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
    ASSERT_EQ(Key::classesRoot().create(QStringLiteral("Spectrum\\Extra\\Deeper"), extra), ERROR_SUCCESS);
    ASSERT_EQ(entry<HRESULT()>("DllUnregisterServer")(), S_OK);
    QStringList left = classesKeys();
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
    auto* add = entry<LONG(const char*)>("DllRegisterSecureObject");
    auto* remove = entry<LONG(const char*)>("DllUnregisterSecureObject");
    ASSERT_TRUE(add && remove);
    const QString objectKey = QStringLiteral("%1\\Orvexa\\%2")
                                  .arg(QString::fromLatin1(TevUtil::kSecureObjectsKey),
                                       StringFromGUID(Spectrum::CLSID_SpectrumModule));
    EXPECT_EQ(add("Orvexa"), 0);
    Key object;
    EXPECT_EQ(Key::localMachine().open(objectKey, object), ERROR_SUCCESS);
    EXPECT_EQ(remove("Orvexa"), 0);
    EXPECT_NE(Key::localMachine().open(objectKey, object), ERROR_SUCCESS);

    const Testing::ScopedUnwritableRegistry unwritable(env().root());
    ASSERT_TRUE(unwritable.active());
    EXPECT_EQ(add("Orvexa"), LONG(ERROR_CANTWRITE));
    EXPECT_EQ(remove("Orvexa"), LONG(ERROR_CANTWRITE));
}

// The start-up runs once per process, when the library loads, so the cases below load it in a
// fresh run of this program, whatever this run loaded before. There, under the thread language and
// with the English language library registered, the library loads and the run tells what it found
// and exits 0 when the resource chain and the module's string are the expected ones.
[[noreturn]] void loadAndReport(LCID language, const QString& rawData)
{
    const bool setUp =
        Platform::Locale::setThreadLocale(language) &&
        TevUtil::AddLanguageDLL(Spectrum::CLSID_SpectrumModule, 9, QStringLiteral(SPECTRUM_TEST_LANGUAGE));
    Platform::Resources::resetResourceChain();
    void* handle = ::dlopen(SPECTRUM_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    const int chain = Platform::Resources::resourceChainLength();
    const QString text = Platform::Resources::loadString(Spectrum::IDS_DATA_RAW);
    std::fprintf(
        stderr, "set up %d, loaded %d %s, chain %d (the module, tevui, tevutil: 3), raw data \"%s\"\n",
        int(setUp), int(handle != nullptr), handle ? "" : ::dlerror(), chain, text.toUtf8().constData());
    std::fflush(stderr);
    std::_Exit(setUp && handle && chain == 3 && text == rawData ? 0 : 1);
}

void expectStartUp(LCID language, const QString& rawData)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a new run of the program, not a fork of this one
    EXPECT_EXIT(loadAndReport(language, rawData), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST_F(ModuleLibraryTest, ARegisteredLanguageLibraryReplacesTheModulesStrings)
{
    expectStartUp(0x0409, QStringLiteral("raw"));
}

TEST_F(ModuleLibraryTest, WithoutALanguageLibraryTheModuleServesItsOwnStrings)
{
    expectStartUp(0x0407, QStringLiteral("原始的")); // nothing registered for German
}

} // namespace
