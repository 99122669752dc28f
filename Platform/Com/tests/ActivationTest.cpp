// The test server is registered by the registration tool in its own process, then created here.
#include "Platform/Com/Activation.h"
#include "Platform/Registry/Registry.h"
#include "Testing/ComTestServer/TestServer.h"
#include "Testing/TestEnvironment.h"

#include <QFileInfo>
#include <QProcess>

using Platform::Registry::Key;

namespace ActivationTesting {

class ActivationTest : public Testing::TempEnvTest {
protected:
    QString serverLibrary() const { return Testing::buildLibDir() + QStringLiteral("/libOrvexaComTestServer.so"); }
    // Runs the tool to its end and gives its exit status. -1 means it did not start or did not
    // finish within 30 seconds, which cannot be confused with the tool's own statuses 0 to 7.
    int regsvr(const QStringList& args)
    {
        QProcess p;
        p.start(Testing::buildBinDir() + QStringLiteral("/orvexa-regsvr"), args);
        if (!p.waitForFinished(30000))
            return -1;
        return p.exitCode();
    }
};

TEST_F(ActivationTest, RegisteredServerIsCreatedByClassIdAndProgIdAndUnloadsWhenReleased)
{
    // The tool takes the word after /secure as the parent, so "Modules" is not treated as a
    // library. The secure key checked below lies under that name.
    ASSERT_EQ(regsvr({QStringLiteral("/s"), QStringLiteral("/secure"), QStringLiteral("Modules"), serverLibrary()}), 0);

    Key server;
    ASSERT_EQ(Key::classesRoot().open(QStringLiteral("CLSID\\") + StringFromGUID(CLSID_TestCalc) +
                                          QStringLiteral("\\InprocServer32"),
                                      server),
              ERROR_SUCCESS);
    // The registered path is expected with symbolic links resolved, hence the canonical form on
    // the right.
    EXPECT_EQ(server.stringValue(QString()), QFileInfo(serverLibrary()).canonicalFilePath());
    Key secure;
    EXPECT_EQ(Key::localMachine().open(QStringLiteral("Software\\Tessarin\\Security\\Secure Objects\\Modules\\") +
                                           StringFromGUID(CLSID_TestCalc),
                                       secure),
              ERROR_SUCCESS);
    Key curVer;
    ASSERT_EQ(Key::classesRoot().open(QStringLiteral("Orvexa.TestCalc\\CurVer"), curVer), ERROR_SUCCESS);
    EXPECT_EQ(curVer.stringValue(QString()), QString::fromLatin1(kTestCalcProgId));

    // The tool loaded the library only in its own process. Checking this first shows that the
    // later load comes from creating the object.
    EXPECT_FALSE(CoIsLibraryLoaded(serverLibrary()));
    {
        // The inner scope releases every interface pointer at its end, which the unload check
        // after it depends on.
        ComPtr<ITestCalc> calc;
        ASSERT_EQ(CoCreateInstance(CLSID_TestCalc, calc), S_OK);
        LONG sum = 0;
        ASSERT_EQ(calc->Add(2, 40, &sum), S_OK);
        EXPECT_EQ(sum, 42);
        EXPECT_TRUE(CoIsLibraryLoaded(serverLibrary()));

        ComPtr<ITestCalc> byProgId;
        ASSERT_EQ(CoCreateInstanceByProgID(QString::fromLatin1(kTestCalcProgId), ITestCalc::iid, byProgId.putVoid()),
                  S_OK);
        LONG live = 0;
        byProgId->LiveObjects(&live);
        // calc and byProgId come from separate creations, so the server must count two objects.
        EXPECT_EQ(live, 2);

        // Starts as a non-null value so that the check below proves a failed query resets the
        // pointer to null.
        void* nothing = reinterpret_cast<void*>(1);
        EXPECT_EQ(calc->QueryInterface(makeGuid("11111111-2222-3333-4444-555555555555"), &nothing), E_NOINTERFACE);
        EXPECT_EQ(nothing, nullptr);
        ComPtr<IUnknown> unk = calc.as<IUnknown>();
        ASSERT_TRUE(unk);
        // Going to IUnknown and back must lead to the same interface pointer of the same object.
        EXPECT_EQ(unk.as<ITestCalc>().get(), calc.get());

        // While objects live, the library stays.
        CoFreeUnusedLibraries();
        EXPECT_TRUE(CoIsLibraryLoaded(serverLibrary()));
    }
    // With all objects gone the library may now be unloaded, but that happens only on this call,
    // not on the last Release.
    CoFreeUnusedLibraries();
    EXPECT_FALSE(CoIsLibraryLoaded(serverLibrary()));

    // A locked server stays loaded too.
    {
        ComPtr<IClassFactory> factory;
        ASSERT_EQ(CoGetClassObject(CLSID_TestCalc, CLSCTX_INPROC_SERVER, IClassFactory::iid, factory.putVoid()), S_OK);
        factory->LockServer(TRUE);
        // Dropping the factory leaves the lock as the only thing that can keep the library loaded,
        // which is what the next check is about.
        factory.reset();
        CoFreeUnusedLibraries();
        EXPECT_TRUE(CoIsLibraryLoaded(serverLibrary()));
        // A factory is needed again to undo the lock. It must be undone before the scope ends, or
        // the library would stay loaded and the check after the block would fail.
        ASSERT_EQ(CoGetClassObject(CLSID_TestCalc, CLSCTX_INPROC_SERVER, IClassFactory::iid, factory.putVoid()), S_OK);
        factory->LockServer(FALSE);
        ComPtr<IUnknown> aggregate;
        // Any non-null outer object is enough to be refused, so the factory simply passes itself.
        EXPECT_EQ(factory->CreateInstance(factory.get(), IUnknown::iid, aggregate.putVoid()), CLASS_E_NOAGGREGATION);
    }
    CoFreeUnusedLibraries();
    EXPECT_FALSE(CoIsLibraryLoaded(serverLibrary()));

    // Unregistering removes the class: creating it fails again.
    ASSERT_EQ(regsvr({QStringLiteral("/u"), QStringLiteral("/s"), serverLibrary()}), 0);
    // Both ways in must be closed: the class id is no longer found, and the ProgID no longer
    // resolves to one.
    ComPtr<ITestCalc> gone;
    EXPECT_EQ(CoCreateInstance(CLSID_TestCalc, gone), REGDB_E_CLASSNOTREG);
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(QString::fromLatin1(kTestCalcProgId), clsid), CO_E_CLASSSTRING);
}

TEST_F(ActivationTest, FailuresOfActivation)
{
    ComPtr<IUnknown> p;
    // Nothing is registered under this id, so the lookup itself fails. The cases below have an
    // entry and fail later, each with its own code.
    EXPECT_EQ(CoCreateInstance(makeGuid("00000000-1111-2222-3333-444444444444"), p), REGDB_E_CLASSNOTREG);

    // A class whose library is missing.
    constexpr CLSID missing = makeGuid("00000000-1111-2222-3333-555555555555");
    Key k;
    // The entry is written by hand, without the tool, so that it can name a library that could
    // never register itself.
    ASSERT_EQ(Key::classesRoot().create(QStringLiteral("CLSID\\") + StringFromGUID(missing) + "\\InprocServer32", k),
              ERROR_SUCCESS);
    k.setString(QString(), env().root() + QStringLiteral("/nowhere.so"));
    EXPECT_EQ(CoCreateInstance(missing, p), CO_E_DLLNOTFOUND);

    // A library that is no server.
    k.setString(QString(), Testing::buildLibDir() + QStringLiteral("/libPlatformRegistry.so"));
    // Here the file does exist, so the error must differ from the one for a missing library.
    EXPECT_EQ(CoCreateInstance(missing, p), CO_E_ERRORINDLL);

    // The tool cannot load this path and should end with status 3; the test asks only for a
    // nonzero status.
    EXPECT_NE(regsvr({QStringLiteral("/s"), env().root() + QStringLiteral("/nowhere.so")}), 0);
    // Without any library the tool prints its usage and returns 2.
    EXPECT_EQ(regsvr({}), 2);
}

// An implementation inside the test program itself. ComObject supplies the reference count and
// QueryInterface, so only the two methods of ITestCalc remain to be written.
class LocalCalc final : public Platform::Com::ComObject<ITestCalc> {
public:
    HRESULT Add(LONG a, LONG b, LONG* sum) override
    {
        *sum = a * b; // tells this class apart from the server's
        return S_OK;
    }
    // Gives a fixed 0, since the test that uses this class never asks for the count.
    HRESULT LiveObjects(LONG* count) override
    {
        *count = 0;
        return S_OK;
    }
};

TEST_F(ActivationTest, ClassesRegisteredInTheProcessComeFirst)
{
    // A new factory starts with no reference; the ComPtr takes the first one and so keeps it alive
    // through the registration.
    ComPtr<IClassFactory> factory(new Platform::Com::ClassFactory<LocalCalc>());
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(CLSID_TestCalc, factory.get(), &cookie), S_OK);
    ComPtr<ITestCalc> calc;
    ASSERT_EQ(CoCreateInstance(CLSID_TestCalc, calc), S_OK);
    LONG r = 0;
    calc->Add(6, 7, &r);
    // 6 and 7 give 42 only when multiplied; an adding server would give 13. The result thus shows
    // which class was created.
    EXPECT_EQ(r, 42);
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    // A cookie is good for one revocation, so the second call with it must be refused.
    EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
    ComPtr<ITestCalc> none;
    // With the factory revoked and no registry entry for the class, creation fails, although calc
    // still holds an object made earlier.
    EXPECT_EQ(CoCreateInstance(CLSID_TestCalc, none), REGDB_E_CLASSNOTREG);
}

} // namespace ActivationTesting
