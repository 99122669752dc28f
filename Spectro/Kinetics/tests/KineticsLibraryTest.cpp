// The kinetics module library: the four key trees its registration writes and removes, a
// registration that cannot write reported as failed, its secure-object entries, and its module
// class.
#include "Container/Interfaces/ITEVModule.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/Kinetics/Files/Data/KineFileVersion.h"
#include "Testing/ModuleServer.h"
#include "Testing/TestEnvironment.h"
#include "Testing/UnwritableRegistry.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using Platform::Registry::Key;

namespace {

// One instance for the whole program: the tests here call the entry points of the same library.
const Testing::ModuleServer kServer(KINETICS_LIBRARY);

// F is the function type of the export. Nothing checks it against the library, so it has to match
// the real signature exactly.
template <class F> F* entry(const char* name)
{
    return kServer.entry<F>(name);
}

class KineticsLibraryTest : public Testing::TempEnvTest {};

TEST_F(KineticsLibraryTest, RegistrationWritesTheFourKeyTreesAndRemovesThemAgain)
{
    // Taken before registering, so that the comparison covers just the keys which the registration
    // added, whatever the registry held already.
    const QStringList before = Testing::classesRootKeys();
    ASSERT_EQ(entry<HRESULT()>("DllRegisterServer")(), S_OK);
    QStringList added = Testing::classesRootKeys();
    for (const QString& k : before)
        added.removeAll(k);
    // Maps each expected key path to its default value, worked out from the class id, the names,
    // the version and the library's path.
    const std::map<QString, QString> defaults =
        Testing::moduleRegistrationKeys({Kinetics::CLSID_KineticsModule, QStringLiteral("Kinetics"),
                                         QStringLiteral("KINETICS.KINETICSMODULE.1"),
                                         QStringLiteral("KINETICS.KINETICSMODULE"), QStringLiteral("1.0")},
                                        QString::fromUtf8(KINETICS_LIBRARY));
    QStringList expected;
    for (const auto& row : defaults)
        expected << row.first;
    // The parent key CLSID counts as added only if it was not there before; otherwise the
    // subtraction above has removed it.
    if (!before.contains(QStringLiteral("CLSID"), Qt::CaseInsensitive))
        expected << QStringLiteral("CLSID");
    // The lists are compared in order, and the map sorts by case, so the expected paths are sorted
    // again without it.
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(added, expected);
    for (const auto& [path, value] : defaults) {
        Key key;
        ASSERT_EQ(Key::classesRoot().open(path, key), ERROR_SUCCESS) << path.toStdString();
        // The empty value name reads the key's default value.
        EXPECT_EQ(key.stringValue(QString()), value) << path.toStdString();
    }
    // The ".1" program id has no current version of its own.
    Key curVer;
    EXPECT_NE(Key::classesRoot().open(QStringLiteral("KINETICS.KINETICSMODULE.1\\CurVer"), curVer),
              ERROR_SUCCESS);

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass); // the second pass finds nothing to remove
        ASSERT_EQ(entry<HRESULT()>("DllUnregisterServer")(), S_OK);
        QStringList left = Testing::classesRootKeys();
        // Unregistering may leave the shared parent key CLSID behind, so it is left out on both
        // sides.
        left.removeAll(QStringLiteral("CLSID"));
        QStringList beforeWithoutClsid = before;
        beforeWithoutClsid.removeAll(QStringLiteral("CLSID"));
        EXPECT_EQ(left, beforeWithoutClsid);
    }
}

TEST_F(KineticsLibraryTest, ARegistrationThatCannotWriteIsReportedAsFailed)
{
    QTemporaryDir scratch;
    Testing::ScopedUnwritableRegistry unwritable(scratch.path());
    // If the registry could still be written, the registration would succeed and the next check
    // would mean nothing.
    ASSERT_TRUE(unwritable.active());
    EXPECT_EQ(entry<HRESULT()>("DllRegisterServer")(), SELFREG_E_CLASS);
    // Unregistering finds none of the keys and still reports success.
    EXPECT_EQ(entry<HRESULT()>("DllUnregisterServer")(), S_OK);
}

TEST_F(KineticsLibraryTest, SecureObjectEntriesAnswerZeroOr1013)
{
    Testing::expectSecureObjectEntries(kServer, Kinetics::CLSID_KineticsModule, env().root());
}

TEST_F(KineticsLibraryTest, TheModuleClassIsMadeByItsFactory)
{
    ComPtr<IClassFactory> factory;
    // Goes through the library's own entry point, so the class need not be registered.
    ASSERT_EQ(entry<HRESULT(REFCLSID, REFIID, void**)>("DllGetClassObject")(
                  Kinetics::CLSID_KineticsModule, IClassFactory::iid, factory.putVoid()),
              S_OK);
    ComPtr<ITEVModule> module;
    ASSERT_EQ(factory->CreateInstance(nullptr, ITEVModule::iid, module.putVoid()), S_OK);
    QString name;
    EXPECT_EQ(module->GetName(&name), S_OK);
    EXPECT_EQ(name, QStringLiteral("Kinetics"));
    // Starts as FALSE, so that the TRUE checked below has to come from the call.
    BOOL canClose = FALSE;
    ComPtr<ITEVContainerClient> client = module.as<ITEVContainerClient>();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->CanClose(&canClose), S_OK);
    EXPECT_TRUE(canClose);
}

} // namespace
