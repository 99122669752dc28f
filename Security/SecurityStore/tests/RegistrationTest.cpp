// Self-registration of the store's server library below HKEY_CLASSES_ROOT.
#include "SecurityTestSupport.h"

#include "Security/SecurityStore/ComRegistration.h"
#include "Security/SecurityStore/SecurityStoreIds.h"

#include <QFileInfo>

#include <dlfcn.h>

using namespace Security;
using Platform::Registry::Key;

namespace {

// The same class ID is kept as a value for the calls and as text for the registry paths, so both
// constants have to change together.
constexpr CLSID kClsid = makeGuid("{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}");
constexpr char kClsidText[] = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

QString defaultValue(const QString& path)
{
    // A key that does not exist gives "<missing>", which keeps it apart from a key that exists
    // with an empty default value. The empty name passed to stringValue stands for the default
    // value.
    Key k;
    if (Key::classesRoot().open(path, k) != ERROR_SUCCESS)
        return QStringLiteral("<missing>");
    return k.stringValue(QString());
}

QByteArray classesHive()
{
    // Exports everything below the classes root as one text. Comparing two exports finds any
    // added, lost or changed key, including those a test did not think to name.
    QByteArray text;
    Key::classesRoot().exportText(text);
    return text;
}

class StoreRegistrationTest : public Testing::TempEnvTest {};

TEST_F(StoreRegistrationTest, WritesEveryKeyAndRegisteringAgainChangesNothing)
{
    // The library path is expected back exactly as given. The names are the bare one, the
    // version-independent ProgID and the versioned ProgID, in that order.
    EXPECT_EQ(RegisterComServer(QStringLiteral("/opt/orvexa/lib/libx.so"), kClsid, "Thing", "ACME.Thing",
                                "ACME.Thing.1", "2.5"),
              0);
    const QString c = QStringLiteral("CLSID\\") + QLatin1String(kClsidText);
    // Each of the three names leads back to the class ID through its own CLSID subkey. CurVer
    // stands only below the version-independent name, where it points to the versioned one.
    const std::pair<QString, QString> expected[] = {
        {c, QStringLiteral("Thing")},
        {c + QStringLiteral("\\InprocServer32"), QStringLiteral("/opt/orvexa/lib/libx.so")},
        {c + QStringLiteral("\\ProgID"), QStringLiteral("ACME.Thing.1")},
        {c + QStringLiteral("\\VersionIndependentProgID"), QStringLiteral("ACME.Thing")},
        {c + QStringLiteral("\\Version"), QStringLiteral("2.5")},
        {QStringLiteral("ACME.Thing"), QStringLiteral("Thing")},
        {QStringLiteral("ACME.Thing\\CLSID"), QLatin1String(kClsidText)},
        {QStringLiteral("ACME.Thing\\CurVer"), QStringLiteral("ACME.Thing.1")},
        {QStringLiteral("ACME.Thing.1"), QStringLiteral("Thing")},
        {QStringLiteral("ACME.Thing.1\\CLSID"), QLatin1String(kClsidText)},
        {QStringLiteral("Thing"), QStringLiteral("Thing")},
        {QStringLiteral("Thing\\CLSID"), QLatin1String(kClsidText)},
    };
    for (const auto& [path, value] : expected)
        EXPECT_EQ(defaultValue(path), value) << path.toStdString();
    // The names are also resolved through the lookup that clients use, which shows that the keys
    // work together and not just that each holds its text.
    CLSID byProgId{}, byName{};
    ASSERT_EQ(CLSIDFromProgID(QStringLiteral("ACME.Thing"), byProgId), S_OK);
    ASSERT_EQ(CLSIDFromProgID(QStringLiteral("Thing"), byName), S_OK);
    EXPECT_EQ(byProgId, kClsid);
    EXPECT_EQ(byName, kClsid);

    // The export is taken between the two registrations, so a second run that added or altered a
    // value would show up as a difference.
    const QByteArray once = classesHive();
    EXPECT_EQ(RegisterComServer(QStringLiteral("/opt/orvexa/lib/libx.so"), kClsid, "Thing", "ACME.Thing",
                                "ACME.Thing.1", "2.5"),
              0);
    EXPECT_EQ(classesHive(), once);
}

TEST_F(StoreRegistrationTest, UnregisteringRemovesTheKeysWithEverythingBelowThem)
{
    Key unrelated;
    ASSERT_EQ(Key::classesRoot().create(QStringLiteral("Other.Thing\\CLSID"), unrelated), ERROR_SUCCESS);
    // With the parent key created before the snapshot, the final comparison also shows that
    // unregistering removes only the class's own key and leaves the CLSID key that other classes
    // share.
    ASSERT_EQ(Key::classesRoot().create(QStringLiteral("CLSID"), unrelated), ERROR_SUCCESS); // always there
    const QByteArray before = classesHive();
    // Unregistering a class that has no keys counts as success and must not touch the unrelated
    // ones.
    EXPECT_EQ(UnregisterComServer(kClsid, "Thing", "ACME.Thing", "ACME.Thing.1"), 0); // never registered
    EXPECT_EQ(classesHive(), before);

    RegisterComServer(QStringLiteral("/x.so"), kClsid, "Thing", "ACME.Thing", "ACME.Thing.1", "1.0");
    // These subkeys and the value are not written by RegisterComServer. Unregistering has to
    // delete whole trees, since removing just the keys it knows would leave these behind.
    Key extra;
    ASSERT_EQ(Key::classesRoot().create(QStringLiteral("ACME.Thing.1\\Shell\\Open\\Command"), extra),
              ERROR_SUCCESS);
    extra.setString(QStringLiteral("Verb"), QStringLiteral("written by someone else"));
    ASSERT_EQ(Key::classesRoot().create(QStringLiteral("CLSID\\") + QLatin1String(kClsidText) +
                                            QStringLiteral("\\Implemented Categories\\{X}"),
                                        extra),
              ERROR_SUCCESS);
    EXPECT_EQ(UnregisterComServer(kClsid, "Thing", "ACME.Thing", "ACME.Thing.1"), 0);
    for (const char* gone :
         {"CLSID\\{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}", "ACME.Thing", "ACME.Thing.1", "Thing"}) {
        Key k;
        EXPECT_EQ(Key::classesRoot().open(QString::fromLatin1(gone), k), ERROR_FILE_NOT_FOUND) << gone;
    }
    // Everything the registration and the extra writes added is gone and the unrelated keys are
    // intact. The conversion to std::string makes a mismatch readable in the test output.
    EXPECT_EQ(classesHive().toStdString(), before.toStdString());
}

TEST_F(StoreRegistrationTest, ServerLibraryRegistersTheStoreClassAndItsProgIds)
{
    const QString library = Testing::buildLibDir() + QStringLiteral("/libsecuritystore.so");
    ASSERT_TRUE(QFileInfo::exists(library)) << library.toStdString();
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call, and RTLD_LOCAL
    // keeps the library's symbols from being used to resolve those of libraries loaded afterwards.
    void* handle = ::dlopen(QFile::encodeName(library).constData(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    using Fn = HRESULT (*)();
    auto reg = reinterpret_cast<Fn>(::dlsym(handle, "DllRegisterServer"));
    auto unreg = reinterpret_cast<Fn>(::dlsym(handle, "DllUnregisterServer"));
    ASSERT_TRUE(reg && unreg);
    EXPECT_EQ(reg(), S_OK);
    const QString c = QStringLiteral("CLSID\\{F7C95E81-D74C-11D0-BFE1-080009A418EF}");
    EXPECT_EQ(defaultValue(c), QStringLiteral("SecurityStore"));
    // Both sides are made canonical, because the library may record its path in another spelling,
    // for instance through a symbolic link.
    EXPECT_EQ(QFileInfo(defaultValue(c + QStringLiteral("\\InprocServer32"))).canonicalFilePath(),
              QFileInfo(library).canonicalFilePath());
    EXPECT_EQ(defaultValue(c + QStringLiteral("\\Version")), QStringLiteral("1.0"));
    CLSID clsid{};
    // The version-independent, the versioned and the bare name all have to give the class ID that
    // the program itself is built with.
    for (const char* progId : {"TESSARIN.SecurityStore", "TESSARIN.SecurityStore.1", "SecurityStore"}) {
        ASSERT_EQ(CLSIDFromProgID(QString::fromLatin1(progId), clsid), S_OK) << progId;
        EXPECT_EQ(clsid, CLSID_SecurityStore);
    }
    EXPECT_EQ(defaultValue(QStringLiteral("TESSARIN.SecurityStore\\CurVer")),
              QStringLiteral("TESSARIN.SecurityStore.1"));
    // Called while the library is still loaded, since the function pointer is worthless after
    // dlclose. Afterwards the name no longer resolves and the class key is gone.
    EXPECT_EQ(unreg(), S_OK);
    EXPECT_EQ(CLSIDFromProgID(QStringLiteral("TESSARIN.SecurityStore"), clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(defaultValue(c), QStringLiteral("<missing>"));
    ::dlclose(handle);
}

} // namespace
