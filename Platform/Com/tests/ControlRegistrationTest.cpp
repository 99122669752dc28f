// Control libraries in the classes hive: the keys their flags give, pages by name, and libraries
// that share a class id leaving each other's registration alone.
#include "Platform/Com/ControlRegistration.h"
#include "Platform/Registry/Registry.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"

using Platform::Com::ServerClass;
using Platform::Registry::Key;

namespace ControlRegistrationTesting {

// kOwnPage is served by the first library alone, while kSharedPage is in the tables of both. The
// ids differ in a single digit, so a class key mixed up with another is easy to overlook in a
// failure message.
constexpr CLSID kControl = makeGuid("{0B3D6F10-5A2E-4C71-9E84-2F6A1D0C7B31}");
constexpr CLSID kOwnPage = makeGuid("{0B3D6F11-5A2E-4C71-9E84-2F6A1D0C7B31}");
constexpr CLSID kOtherControl = makeGuid("{0B3D6F12-5A2E-4C71-9E84-2F6A1D0C7B31}");
constexpr CLSID kSharedPage = makeGuid("{0B3D6F13-5A2E-4C71-9E84-2F6A1D0C7B31}");
constexpr GUID kLibId = makeGuid("{0B3D6F14-5A2E-4C71-9E84-2F6A1D0C7B31}");
constexpr GUID kOtherLibId = makeGuid("{0B3D6F15-5A2E-4C71-9E84-2F6A1D0C7B31}");

const QString kFirstLibrary = QStringLiteral("/opt/first/libfirst.so");
const QString kSecondLibrary = QStringLiteral("/opt/second/libsecond.so");

// Gives the path of a class below the classes root, with an optional subkey: CLSID\{...} or
// CLSID\{...}\InprocServer32.
QString classKey(const CLSID& clsid, const char* sub = nullptr)
{
    QString key = QStringLiteral("CLSID\\") + StringFromGUID(clsid);
    if (sub)
        key += QLatin1Char('\\') + QLatin1String(sub);
    return key;
}

bool hasKey(const QString& path)
{
    Key k;
    return Key::classesRoot().open(path, k) == ERROR_SUCCESS;
}

// Reads a value as text, the key's default value when no name is given. The two markers keep a
// missing key apart from a key that lacks the value, and neither can pass for an expected text.
QString value(const QString& path, const QString& name = {})
{
    Key k;
    if (Key::classesRoot().open(path, k) != ERROR_SUCCESS)
        return QStringLiteral("<missing>");
    return k.stringValue(name, QStringLiteral("<no value>"));
}

class ControlRegistrationTest : public Testing::TempEnvTest {};

TEST_F(ControlRegistrationTest, FlagsDecideInsertableAndThreadingModelOfAControl)
{
    struct Case {
        DWORD flags;
        bool insertable;
        const char* threading;
    };
    // Each round registers, checks and unregisters the same class. The third round expects no
    // Insertable key, so it depends on the rounds before it having removed theirs.
    for (const Case& c :
         {Case{Platform::Com::kRegInsertable | Platform::Com::kRegApartment, true, "Apartment"},
          Case{Platform::Com::kRegInsertable, true, "<no value>"},
          Case{Platform::Com::kRegApartment, false, "Apartment"}}) {
        SCOPED_TRACE(c.flags);
        const ServerClass classes[] = {
            {kControl, "Control", "Test.Control.1", nullptr, "1.0", nullptr, false, 131473, c.flags}};
        ASSERT_EQ(
            Platform::Com::registerControlLibrary(classes, {kLibId, "1.0", "Test module"}, kFirstLibrary),
            S_OK);
        EXPECT_EQ(hasKey(classKey(kControl, "Insertable")), c.insertable);
        // Files may name an insertable control, and no other.
        EXPECT_EQ(IsLoadableClass(kControl), c.insertable);
        // Without kRegApartment the InprocServer32 key is still there but has no ThreadingModel,
        // which gives "<no value>" and not "<missing>".
        EXPECT_EQ(value(classKey(kControl, "InprocServer32"), QStringLiteral("ThreadingModel")),
                  QLatin1String(c.threading));
        EXPECT_TRUE(hasKey(classKey(kControl, "Control")));
        EXPECT_EQ(value(classKey(kControl, "MiscStatus")), QStringLiteral("131473"));
        EXPECT_EQ(value(classKey(kControl, "TypeLib")), StringFromGUID(kLibId));
        EXPECT_EQ(value(classKey(kControl, "Version")), QStringLiteral("1.0"));
        // The program id has a key of its own outside CLSID that leads back to the class, so
        // unregistering has two places to clear.
        EXPECT_EQ(value(QStringLiteral("Test.Control.1\\CLSID")), StringFromGUID(kControl));
        Testing::expectRegisteredClass("Test.Control.1", kControl, true, c.flags);
        // The same table, type library and path go in as for registering: they tell which keys
        // belong to this library.
        ASSERT_EQ(
            Platform::Com::unregisterControlLibrary(classes, {kLibId, "1.0", "Test module"}, kFirstLibrary),
            S_OK);
        EXPECT_FALSE(hasKey(classKey(kControl)));
        EXPECT_FALSE(hasKey(QStringLiteral("Test.Control.1")));
        EXPECT_FALSE(IsLoadableClass(kControl));
    }
}

TEST_F(ControlRegistrationTest, UnregisteringOneLibraryLeavesTheClassesAnotherServes)
{
    // The shared page has a blank name here and a real one in the second table, so the name in the
    // registry shows whose registration is in force.
    const ServerClass first[] = {
        {kControl, "First", "Test.First.1", nullptr, "1.0", nullptr, false, 131473},
        {kOwnPage, "First page", nullptr, nullptr, nullptr, nullptr},
        {kSharedPage, " ", nullptr, nullptr, nullptr, nullptr},
    };
    const ServerClass second[] = {
        {kOtherControl, "Second", "Test.Second.1", nullptr, "1.0", nullptr, false, 131473},
        {kSharedPage, "Shared page", nullptr, nullptr, nullptr, nullptr},
    };
    const Platform::Com::TypeLibrary firstLib{kLibId, "1.0", "First module"};
    const Platform::Com::TypeLibrary secondLib{kOtherLibId, "1.0", "Second module"};
    // The order matters: the second registration overwrites the shared page's name and server
    // path, and the checks below rely on that.
    ASSERT_EQ(Platform::Com::registerControlLibrary(first, firstLib, kFirstLibrary), S_OK);
    ASSERT_EQ(Platform::Com::registerControlLibrary(second, secondLib, kSecondLibrary), S_OK);
    // The library registered last owns the shared page.
    EXPECT_EQ(value(classKey(kSharedPage)), QStringLiteral("Shared page"));
    EXPECT_EQ(value(classKey(kSharedPage, "InprocServer32")), kSecondLibrary);
    // A page is a class by name: no program id and none of a control's keys.
    EXPECT_EQ(value(classKey(kOwnPage)), QStringLiteral("First page"));
    for (const char* sub : {"ProgID", "Control", "Insertable", "MiscStatus", "TypeLib"})
        EXPECT_FALSE(hasKey(classKey(kOwnPage, sub))) << sub;

    // The first table lists the shared page too, but its server path now names the second library,
    // so the key has to stay. The control and the page that only the first library serves must go.
    ASSERT_EQ(Platform::Com::unregisterControlLibrary(first, firstLib, kFirstLibrary), S_OK);
    EXPECT_FALSE(hasKey(classKey(kControl)));
    EXPECT_FALSE(hasKey(QStringLiteral("Test.First.1")));
    EXPECT_FALSE(hasKey(classKey(kOwnPage)));
    EXPECT_EQ(value(classKey(kSharedPage)), QStringLiteral("Shared page"));
    EXPECT_TRUE(hasKey(classKey(kOtherControl)));

    // Now the path matches the library being removed, so the shared page goes as well.
    ASSERT_EQ(Platform::Com::unregisterControlLibrary(second, secondLib, kSecondLibrary), S_OK);
    EXPECT_FALSE(hasKey(classKey(kSharedPage)));
    EXPECT_FALSE(hasKey(classKey(kOtherControl)));
}

TEST_F(ControlRegistrationTest, AServerStartsOnceBeforeItsFirstClassObject)
{
    // A static local can be used in the lambda below without a capture. It is set to zero
    // separately because its value would outlast a repeated run of the test in one process.
    static int starts;
    starts = 0;
    const ServerClass classes[] = {{kControl, "Control", nullptr, nullptr, nullptr, nullptr, false, 131473}};
    const Platform::Com::ControlServer server{classes, {kLibId, "1.0", "Test module"}, [] { ++starts; }};
    IUnknown* object = nullptr;
    // kControl is in the server's table and kOwnPage, asked for next, is not. Both requests are
    // refused with the same code and leave the out pointer null.
    EXPECT_EQ(Platform::Com::serverGetClassObject(server, kControl, IUnknown::iid,
                                                  reinterpret_cast<void**>(&object)),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(Platform::Com::serverGetClassObject(server, kOwnPage, IUnknown::iid,
                                                  reinterpret_cast<void**>(&object)),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    // Two requests give one start, and even a refused request counts as the first.
    EXPECT_EQ(starts, 1);
    // Registration does not start it; unregistration without the type library touches no class.
    ASSERT_EQ(Platform::Com::registerServerClasses(server, kFirstLibrary), S_OK);
    EXPECT_EQ(value(QStringLiteral("TypeLib\\") + StringFromGUID(kLibId) + QStringLiteral("\\1.0")),
              QStringLiteral("Test module"));
    // Removing the type library key by hand makes the unregistration below fail.
    ASSERT_EQ(Key::classesRoot().deleteTree(QStringLiteral("TypeLib\\") + StringFromGUID(kLibId)),
              ERROR_SUCCESS);
    // The failure must come before any class is touched: the control's key is still there
    // afterwards.
    EXPECT_EQ(Platform::Com::unregisterServerClasses(server, kFirstLibrary),
              Platform::Com::SELFREG_E_TYPELIB);
    EXPECT_TRUE(hasKey(classKey(kControl)));
    // The count is still the one from the class object requests, so neither registering nor
    // unregistering ran the start function.
    EXPECT_EQ(starts, 1);
}

} // namespace ControlRegistrationTesting
