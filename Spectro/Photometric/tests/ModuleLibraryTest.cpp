// The photometric module library as the installer and the container meet it: its exports, the
// keys its registration writes and removes, and its start-up with or without a language library.
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/PhotometricStrings.h"

#include "Common/TevUtil/SecureObject.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"
#include "Testing/UnwritableRegistry.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <map>

using Platform::Registry::Key;

namespace {

void* library()
{
    void* handle = ::dlopen(PHOTOMETRIC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    EXPECT_TRUE(handle) << ::dlerror();
    return handle;
}

template <class F> F* entry(const char* name)
{
    return reinterpret_cast<F*>(::dlsym(library(), name));
}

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
    keys.removeAll(QStringLiteral("CLSID"));
    keys.sort(Qt::CaseInsensitive);
    return keys;
}

class PhotometricLibraryTest : public Testing::TempEnvTest {
protected:
    void TearDown() override
    {
        Platform::Locale::setThreadLocale(Platform::Locale::userDefaultLcid());
        TempEnvTest::TearDown();
    }
};

TEST_F(PhotometricLibraryTest, RegistrationWritesTheTwelveModuleKeysAndUnregisteringRemovesThem)
{
    const QString id = StringFromGUID(Photometric::CLSID_PhotometricModule);
    const QString clsidKey = QStringLiteral("CLSID\\") + id;
    const QStringList before = classesKeys();
    auto* registerServer = entry<HRESULT()>("DllRegisterServer");
    auto* unregisterServer = entry<HRESULT()>("DllUnregisterServer");
    ASSERT_TRUE(registerServer && unregisterServer);
    for (int pass = 0; pass < 2; ++pass) // registering again leaves the same keys
        ASSERT_EQ(registerServer(), S_OK);

    const std::map<QString, QString> expected = {
        {clsidKey, QStringLiteral("Photometric")},
        {clsidKey + QStringLiteral("\\InprocServer32"), QStringLiteral(PHOTOMETRIC_LIBRARY)},
        {clsidKey + QStringLiteral("\\ProgID"), QStringLiteral("PHOTOMETRIC.PHOTOMETRICMODULE.1")},
        {clsidKey + QStringLiteral("\\VersionIndependentProgID"),
         QStringLiteral("PHOTOMETRIC.PHOTOMETRICMODULE")},
        {clsidKey + QStringLiteral("\\Version"), QStringLiteral("1.0")},
        {QStringLiteral("PHOTOMETRIC.PHOTOMETRICMODULE"), QStringLiteral("Photometric")},
        {QStringLiteral("PHOTOMETRIC.PHOTOMETRICMODULE\\CLSID"), id},
        {QStringLiteral("PHOTOMETRIC.PHOTOMETRICMODULE\\CurVer"),
         QStringLiteral("PHOTOMETRIC.PHOTOMETRICMODULE.1")},
        {QStringLiteral("PHOTOMETRIC.PHOTOMETRICMODULE.1"), QStringLiteral("Photometric")},
        {QStringLiteral("PHOTOMETRIC.PHOTOMETRICMODULE.1\\CLSID"), id},
        {QStringLiteral("Photometric"), QStringLiteral("Photometric")},
        {QStringLiteral("Photometric\\CLSID"), id},
    };
    QStringList added = classesKeys();
    for (const QString& k : before)
        added.removeAll(k);
    QStringList expectedKeys;
    for (const auto& [path, value] : expected) {
        expectedKeys << path;
        Key key;
        ASSERT_EQ(Key::classesRoot().open(path, key), ERROR_SUCCESS) << path.toStdString();
        EXPECT_EQ(key.stringValue(QString()), value) << path.toStdString();
    }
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
    auto* add = entry<LONG(const char*)>("DllRegisterSecureObject");
    auto* remove = entry<LONG(const char*)>("DllUnregisterSecureObject");
    ASSERT_TRUE(add && remove);
    const QString objectKey = QStringLiteral("%1\\Orvexa\\%2")
                                  .arg(QString::fromLatin1(TevUtil::kSecureObjectsKey),
                                       StringFromGUID(Photometric::CLSID_PhotometricModule));
    EXPECT_EQ(add("Orvexa"), 0);
    Key object;
    EXPECT_EQ(Key::localMachine().open(objectKey, object), ERROR_SUCCESS);
    EXPECT_EQ(remove("Orvexa"), 0);
    EXPECT_NE(Key::localMachine().open(objectKey, object), ERROR_SUCCESS);

    const Testing::ScopedUnwritableRegistry unwritable(env().root());
    ASSERT_TRUE(unwritable.active());
    EXPECT_EQ(entry<HRESULT()>("DllRegisterServer")(), SELFREG_E_CLASS);
    EXPECT_EQ(add("Orvexa"), LONG(ERROR_CANTWRITE));
    EXPECT_EQ(remove("Orvexa"), LONG(ERROR_CANTWRITE));
}

TEST_F(PhotometricLibraryTest, TheModuleClassIsNotAvailableYetAndTheLibraryMayUnload)
{
    void* factory = reinterpret_cast<void*>(1);
    EXPECT_EQ(entry<HRESULT(REFCLSID, REFIID, void**)>("DllGetClassObject")(
                  Photometric::CLSID_PhotometricModule, IClassFactory::iid, &factory),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
    EXPECT_EQ(entry<HRESULT()>("DllCanUnloadNow")(), S_OK);
}

// The start-up runs once per process, when the library loads, so the cases below load it in a
// fresh run of this program. There, under the thread language and with a language library
// registered for English, the library loads and the run exits 0 when the resource chain and the
// module's name are the expected ones.
[[noreturn]] void loadAndReport(LCID language, const char* name)
{
    const bool setUp = Platform::Locale::setThreadLocale(language) &&
                       TevUtil::AddLanguageDLL(Photometric::CLSID_PhotometricModule, 9,
                                               QStringLiteral(PHOTOMETRIC_TEST_LANGUAGE));
    Platform::Resources::resetResourceChain();
    void* handle = ::dlopen(PHOTOMETRIC_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    const int chain = Platform::Resources::resourceChainLength();
    const QString text = Platform::Resources::loadString(Photometric::IDS_MODULE_NAME);
    std::fprintf(stderr, "set up %d, loaded %d %s, chain %d (the module, tevui, tevutil: 3), name \"%s\"\n",
                 int(setUp), int(handle != nullptr), handle ? "" : ::dlerror(), chain,
                 text.toUtf8().constData());
    std::fflush(stderr);
    std::_Exit(setUp && handle && chain == 3 && text == QString::fromUtf8(name) ? 0 : 1);
}

TEST_F(PhotometricLibraryTest, StartUpTakesTheLanguageLibraryOfTheThreadLocaleElseTheBuiltInTexts)
{
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a new run of the program, not a fork of this one
    EXPECT_EXIT(loadAndReport(0x0409, "Fotometrie"), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(loadAndReport(0x0407, "Photometric"), ::testing::ExitedWithCode(0), ""); // none for German
    GTEST_FLAG_SET(death_test_style, style);
}

} // namespace
