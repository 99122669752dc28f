// The report generator library as the installer and the container meet it: its exports, the keys
// its registration writes and removes, its secure-object entries and its class object.
#include "Report/ReportMaker/ReportMakerLibrary.h"

#include "Container/Interfaces/ITEVReportMaker.h"
#include "Platform/Registry/Registry.h"
#include "Testing/ModuleServer.h"
#include "Testing/TestEnvironment.h"
#include "Testing/UnwritableRegistry.h"

#include <gtest/gtest.h>

using Platform::Registry::Key;

namespace {

// Drives the built library from outside, through exported functions looked up by name in this one
// server object that the tests share. The registration tests call an export and then compare the
// registry with what they expect; the last test goes from a class object to a report maker and
// back to an idle library. Objects made in a test have to be released there, since the unload
// check asks about the library as a whole.
const Testing::ModuleServer kServer(REPORTMAKER_LIBRARY);

// F is a function type such as HRESULT(), not a pointer type. Nothing can compare it with the real
// export, so the signature given by the caller must be kept in step by hand.
template <class F> F* entry(const char* name)
{
    return kServer.entry<F>(name);
}

QStringList classesKeys()
{
    QStringList keys = Testing::classesRootKeys();
    // Drops only the bare parent key, by exact match, so its coming or going is no difference;
    // keys below it still count.
    keys.removeAll(QStringLiteral("CLSID"));
    return keys;
}

using ReportMakerLibraryTest = Testing::TempEnvTest;

TEST_F(ReportMakerLibraryTest,
       RegistrationWritesTheTwelveKeysWithoutThreadingModelAndUnregisteringRemovesThem)
{
    const QString clsidKey = QStringLiteral("CLSID\\") + StringFromGUID(ReportMaker::CLSID_RGModule);
    auto* registerServer = entry<HRESULT()>("DllRegisterServer");
    auto* unregisterServer = entry<HRESULT()>("DllUnregisterServer");
    ASSERT_TRUE(registerServer && unregisterServer);
    // The baseline for the checks below, so classes registered beforehand do not disturb them.
    const QStringList before = classesKeys();
    EXPECT_EQ(unregisterServer(), S_OK); // nothing registered yet
    EXPECT_EQ(classesKeys(), before);

    const std::map<QString, QString> expected = Testing::moduleRegistrationKeys(
        {ReportMaker::CLSID_RGModule, QStringLiteral("ReportMaker"), QStringLiteral("REPORTMAKER.RGMODULE.1"),
         QStringLiteral("REPORTMAKER.RGMODULE"), QStringLiteral("1.0")},
        QString::fromUtf8(REPORTMAKER_LIBRARY));
    ASSERT_EQ(expected.size(), 12u);
    QStringList expectedKeys;
    for (const auto& [path, value] : expected)
        expectedKeys << path;
    // The map orders paths by case, but the listing is compared in an order without it:
    // REPORTMAKER.RGMODULE comes before ReportMaker in the map and after it here, where the
    // shorter name is a prefix.
    expectedKeys.sort(Qt::CaseInsensitive);
    for (int pass = 0; pass < 2; ++pass) { // registering again changes nothing
        SCOPED_TRACE(pass);
        ASSERT_EQ(registerServer(), S_OK);
        QStringList added = classesKeys();
        for (const QString& k : before)
            added.removeAll(k);
        EXPECT_EQ(added, expectedKeys);
        for (const auto& [path, value] : expected) {
            Key key;
            ASSERT_EQ(Key::classesRoot().open(path, key), ERROR_SUCCESS) << path.toStdString();
            EXPECT_EQ(key.stringValue(QString()), value) << path.toStdString();
            // Registry value names ignore case. Without this value COM keeps the objects in the
            // main single-threaded apartment.
            EXPECT_FALSE(key.valueNames().contains(QStringLiteral("ThreadingModel"), Qt::CaseInsensitive))
                << path.toStdString();
        }
    }

    // Keys that others added below the four trees go with them.
    for (const QString& extra :
         {clsidKey + QStringLiteral("\\Languages\\9"), QStringLiteral("REPORTMAKER.RGMODULE\\Extra"),
          QStringLiteral("REPORTMAKER.RGMODULE.1\\Extra"), QStringLiteral("ReportMaker\\Extra\\Deeper")}) {
        Key key;
        // For the last path this makes two levels at once, so the removal has to recurse.
        ASSERT_EQ(Key::classesRoot().create(extra, key), ERROR_SUCCESS);
    }
    // The second pass finds nothing left and must still succeed.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(unregisterServer(), S_OK);
        EXPECT_EQ(classesKeys(), before);
    }
}

TEST_F(ReportMakerLibraryTest, AFailedRegistryWriteAnswersSelfRegClass)
{
    const Testing::ScopedUnwritableRegistry unwritable(env().root());
    ASSERT_TRUE(unwritable.active());
    EXPECT_EQ(entry<HRESULT()>("DllRegisterServer")(), SELFREG_E_CLASS);
}

TEST_F(ReportMakerLibraryTest, SecureObjectKeysGoBelowTheGroupOrDirectlyBelowSecureObjects)
{
    Testing::expectSecureObjectEntries(kServer, ReportMaker::CLSID_RGModule, env().root());

    auto* add = entry<LONG(const char*)>("DllRegisterSecureObject");
    auto* remove = entry<LONG(const char*)>("DllUnregisterSecureObject");
    const QString direct = QStringLiteral("%1\\%2").arg(QString::fromLatin1(TevUtil::kSecureObjectsKey),
                                                        StringFromGUID(ReportMaker::CLSID_RGModule));
    Key key;
    // A null group puts the class id directly below the secure objects key.
    EXPECT_EQ(add(nullptr), 0);
    EXPECT_EQ(Key::localMachine().open(direct, key), ERROR_SUCCESS);
    EXPECT_EQ(remove(nullptr), 0);
    EXPECT_NE(Key::localMachine().open(direct, key), ERROR_SUCCESS);
}

TEST_F(ReportMakerLibraryTest, TheClassObjectMakesTheModuleAndTheLibraryMayUnloadOnceItIsGone)
{
    auto* getClassObject = entry<HRESULT(REFCLSID, REFIID, void**)>("DllGetClassObject");
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(getClassObject(ReportMaker::CLSID_RGModule, IClassFactory::iid,
                             reinterpret_cast<void**>(factory.put())),
              S_OK);
    ComPtr<ITEVReportMaker> maker;
    ASSERT_EQ(factory->CreateInstance(nullptr, ITEVReportMaker::iid, reinterpret_cast<void**>(maker.put())),
              S_OK);
    QString extension, filter;
    EXPECT_EQ(maker->GetFileType(&extension, &filter), S_OK);
    EXPECT_EQ(extension, QStringLiteral(".rpt"));
    EXPECT_EQ(filter, QStringLiteral("Report Files (*.rpt)|*.rpt|All Files (*.*)|*.*||"));
    // The maker and the factory are both held here; the question is asked again once both are
    // released.
    EXPECT_EQ(entry<HRESULT()>("DllCanUnloadNow")(), S_FALSE);
    maker.reset();
    factory.reset();
    EXPECT_EQ(entry<HRESULT()>("DllCanUnloadNow")(), S_OK);

    // A non-null start value, so that null afterwards shows that the failed call cleared it.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(getClassObject(IClassFactory::iid, IClassFactory::iid, &none), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(none, nullptr);
}

} // namespace
