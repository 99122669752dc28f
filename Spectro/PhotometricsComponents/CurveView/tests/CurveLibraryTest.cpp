// The control library as a host meets it: registration in a temporary registry, creation by
// program id and a host's script through IDispatch, unregistration (leaving classes another library
// serves) and the secure-object entry.
#include "Spectro/PhotometricsComponents/CurveView/ICurveView.h"
#include "Spectro/PhotometricsComponents/CurveView/tests/CurveControlSupport.h"
#include "Spectro/PhotometricsComponents/CurveView/tests/CurveTestSupport.h"

#include "Common/TevOcx/InvokeMember.h"
#include "Common/TevOcx/TevOleControl.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/ControlRegistration.h"
#include "Platform/Com/PropertyPage.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"
#include "Testing/UnwritableRegistry.h"

#include <QSignalSpy>

#include <dlfcn.h>

using namespace CurveView;
using namespace CurveViewTest;
using Platform::Registry::Key;

namespace {

// Loads the built control library, lets it register itself and checks the result from the outside:
// by reading registry entries, creating objects by program id and calling exported functions found
// with dlsym. A scoped test environment comes first in each test, because registering writes to
// the registry. Registration has to precede creation by program id, and the unregister tests need
// it as their starting state. defaultValue turns a missing key and a missing value into two
// different marker texts, so a failed comparison says which one it was.
QString defaultValue(const QString& path, const QString& name = {})
{
    Key k;
    if (Key::classesRoot().open(path, k) != ERROR_SUCCESS)
        return QStringLiteral("<missing>");
    return k.stringValue(name, QStringLiteral("<no value>"));
}

const QString kClassKey = QStringLiteral("CLSID\\") + StringFromGUID(CLSID_CurveViewCtrl);
// Ends at the version, where the library's title is the default value. One test further down
// deletes the key above it, and with it the whole type library entry.
const QString kTypeLibKey =
    QStringLiteral("TypeLib\\") + StringFromGUID(LIBID_CURVEVIEWLib) + QStringLiteral("\\1.0");

} // namespace

TEST(CurveLibraryTest, RegistersTheControlItsTypeLibraryAndPages)
{
    Testing::ScopedTestEnvironment env;
    void* handle = Testing::loadAndRegister(CURVEVIEW_LIBRARY);
    ASSERT_TRUE(handle);
    Testing::expectRegisteredClass("Tessarin.CurveViewCtrl.1", CLSID_CurveViewCtrl, true);
    EXPECT_EQ(defaultValue(kClassKey + QStringLiteral("\\InprocServer32"), QStringLiteral("ThreadingModel")),
              QStringLiteral("Apartment"));
    // The entry is the library's path, a comma and the number of the bitmap in it, so the
    // registered path has to be the very one the library was loaded from.
    EXPECT_EQ(defaultValue(kClassKey + QStringLiteral("\\ToolboxBitmap32")),
              QString::fromUtf8(CURVEVIEW_LIBRARY) + QStringLiteral(", 1"));
    EXPECT_EQ(defaultValue(kClassKey + QStringLiteral("\\TypeLib")), StringFromGUID(LIBID_CURVEVIEWLib));
    EXPECT_EQ(defaultValue(kClassKey + QStringLiteral("\\Version")), QStringLiteral("1.0"));
    EXPECT_EQ(defaultValue(kTypeLibKey), QStringLiteral("CurveView ActiveX Control module"));
    Testing::expectRegisteredClass("Calibration.CEquationPropPage", CLSID_EquationPropPage, false);
    Testing::expectRegisteredClass("Photometric.CalCrvStatsPPG", CLSID_StatsPropPage, false);
}

TEST(CurveLibraryTest, PagesAreMadeByTheirProgramIds)
{
    Testing::ScopedTestEnvironment env;
    ASSERT_TRUE(Testing::loadAndRegister(CURVEVIEW_LIBRARY));
    for (const char* progId : {"Calibration.CEquationPropPage", "Photometric.CalCrvStatsPPG"}) {
        ComPtr<IPropertyPage> page;
        EXPECT_EQ(CoCreateInstanceByProgID(QString::fromLatin1(progId), IPropertyPage::iid, page.putVoid()),
                  S_OK)
            << progId;
        PROPPAGEINFO info;
        ASSERT_TRUE(page);
        EXPECT_EQ(page->GetPageInfo(&info), S_OK);
        EXPECT_FALSE(info.title.isEmpty()) << progId;
    }
}

TEST(CurveLibraryTest, AHostScriptOnAControlMadeByProgramId)
{
    Testing::ScopedTestEnvironment env;
    ASSERT_TRUE(Testing::loadAndRegister(CURVEVIEW_LIBRARY));
    ComPtr<IDispatch> curve;
    ASSERT_EQ(
        CoCreateInstanceByProgID(QStringLiteral("Tessarin.CurveViewCtrl.1"), IDispatch::iid, curve.putVoid()),
        S_OK);
    // Update is a Qt signal, which IDispatch doesn't carry, so the QObject behind the interface is
    // needed to count it. The calls themselves go through InvokeMember, as a script's would.
    TevOcx::CTevOleControl* control = TevOcx::CTevOleControl::FromUnknown(curve.get());
    ASSERT_TRUE(control);
    QSignalSpy updates(control, SIGNAL(Update()));
    const Platform::Com::Variant on = i4(TRUE), off = i4(FALSE), none;
    const Platform::Com::Variant x1 = doubles({1, 2}), y1 = doubles({0.49, 0.99});
    const Platform::Com::Variant x2 = doubles({3, 4}), y2 = doubles({1.49, 1.99});
    Platform::Com::Variant answer;
    ASSERT_EQ(TevOcx::InvokeMember(curve.get(), DISPID_FREEZEUPDATE, DISPATCH_METHOD, {&on}, &answer), S_OK);
    ASSERT_EQ(TevOcx::InvokeMember(curve.get(), DISPID_ADDSTANDARDS, DISPATCH_METHOD,
                                   {&x1, &y1, &none, &none}, &answer),
              S_OK);
    EXPECT_EQ(answer.lVal, 0);
    ASSERT_EQ(TevOcx::InvokeMember(curve.get(), DISPID_ADDSTANDARDS, DISPATCH_METHOD,
                                   {&x2, &y2, &none, &none}, &answer),
              S_OK);
    // Both calls added points while updates were frozen. Lifting the freeze then gives one Update
    // for the two of them.
    EXPECT_EQ(updates.count(), 0);
    ASSERT_EQ(TevOcx::InvokeMember(curve.get(), DISPID_FREEZEUPDATE, DISPATCH_METHOD, {&off}, &answer), S_OK);
    EXPECT_EQ(answer.lVal, TRUE);
    EXPECT_EQ(updates.count(), 1);
    double x = 0;
    Platform::Com::Variant reading, px;
    reading.vt = VT_R8;
    reading.dblVal = 1.49;
    // The result comes back through a by-reference double, so x has to outlive the call. The four
    // standards lie on y = 0.5 x - 0.01, and a reading of 1.49 gives (1.49 + 0.01) / 0.5 = 3.
    px.vt = VT_BYREF | VT_R8;
    px.pdblVal = &x;
    ASSERT_EQ(TevOcx::InvokeMember(curve.get(), DISPID_YTOX, DISPATCH_METHOD, {&reading, &px}, &answer),
              S_OK);
    EXPECT_EQ(answer.lVal, 0);
    EXPECT_NEAR(x, 3.0, 1e-12);
}

TEST(CurveLibraryTest, UnregisteringWithoutTheTypeLibraryLeavesTheClasses)
{
    Testing::ScopedTestEnvironment env;
    void* handle = Testing::loadAndRegister(CURVEVIEW_LIBRARY);
    ASSERT_TRUE(handle);
    auto unregister = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllUnregisterServer"));
    ASSERT_TRUE(unregister);
    ASSERT_EQ(Key::classesRoot().deleteTree(QStringLiteral("TypeLib\\") + StringFromGUID(LIBID_CURVEVIEWLib)),
              0);
    // With the type library entry gone the unregister call fails and leaves the class in place, as
    // the MiscStatus value read next shows.
    EXPECT_EQ(unregister(), Platform::Com::SELFREG_E_TYPELIB);
    EXPECT_EQ(defaultValue(kClassKey + QStringLiteral("\\MiscStatus")), QStringLiteral("131473"));
    // Registered again, it unregisters everything.
    ASSERT_TRUE(Testing::loadAndRegister(CURVEVIEW_LIBRARY));
    EXPECT_EQ(unregister(), S_OK);
    Key k;
    EXPECT_NE(Key::classesRoot().open(kClassKey, k), ERROR_SUCCESS);
    EXPECT_NE(Key::classesRoot().open(kTypeLibKey, k), ERROR_SUCCESS);
}

TEST(CurveLibraryTest, UnregisteringLeavesAClassAnotherLibraryServes)
{
    Testing::ScopedTestEnvironment env;
    void* handle = Testing::loadAndRegister(CURVEVIEW_LIBRARY);
    ASSERT_TRUE(handle);
    Testing::expectRegisteredClass("Tessarin.CurveViewCtrl.1", CLSID_CurveViewCtrl, true,
                                   Platform::Com::kRegInsertable | Platform::Com::kRegApartment);
    // Another library registered the statistics page's class id after this one.
    const QString statsKey = QStringLiteral("CLSID\\") + StringFromGUID(CLSID_StatsPropPage);
    const QString other = QStringLiteral("/opt/other/libothercurve.so");
    Key inproc;
    // Creating a key that exists opens it, so this overwrites the server path the library had just
    // registered. That path is what tells whose class it is.
    ASSERT_EQ(Key::classesRoot().create(statsKey + QStringLiteral("\\InprocServer32"), inproc),
              ERROR_SUCCESS);
    ASSERT_EQ(inproc.setString(QString(), other), ERROR_SUCCESS);
    auto unregister = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllUnregisterServer"));
    ASSERT_TRUE(unregister);
    // A class left to its new owner isn't a failure, so the call still answers S_OK.
    EXPECT_EQ(unregister(), S_OK);
    Key k;
    EXPECT_NE(Key::classesRoot().open(kClassKey, k), ERROR_SUCCESS);
    EXPECT_NE(Key::classesRoot().open(QStringLiteral("Tessarin.CurveViewCtrl.1"), k), ERROR_SUCCESS);
    EXPECT_NE(Key::classesRoot().open(QStringLiteral("CLSID\\") + StringFromGUID(CLSID_EquationPropPage), k),
              ERROR_SUCCESS);
    EXPECT_NE(Key::classesRoot().open(kTypeLibKey, k), ERROR_SUCCESS);
    EXPECT_EQ(defaultValue(statsKey + QStringLiteral("\\InprocServer32")), other);
    // The program id has to stay with the class it points to, or the other library's page could no
    // longer be made by name.
    EXPECT_EQ(defaultValue(QStringLiteral("Photometric.CalCrvStatsPPG\\CLSID")),
              StringFromGUID(CLSID_StatsPropPage));
}

TEST(CurveLibraryTest, SecureObjectEntryAnswersAWin32Code)
{
    Testing::ScopedTestEnvironment env;
    // Loaded without registering, since these two functions work without the class entries.
    // RTLD_NOW resolves the library's undefined symbols at once, so a missing one fails here and
    // not in a later call.
    void* handle = ::dlopen(CURVEVIEW_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(handle) << ::dlerror();
    auto secure = reinterpret_cast<LONG (*)(const char*)>(::dlsym(handle, "DllRegisterSecureObject"));
    auto unsecure = reinterpret_cast<LONG (*)(const char*)>(::dlsym(handle, "DllUnregisterSecureObject"));
    ASSERT_TRUE(secure && unsecure);
    EXPECT_EQ(secure("Photometric"), 0);
    EXPECT_EQ(unsecure("Photometric"), 0);
    Testing::ScopedUnwritableRegistry blocked(env.root());
    // If the block didn't take hold, the write would go through and the last check would fail for
    // the wrong reason. The expected answer is a plain Win32 code, not an HRESULT.
    ASSERT_TRUE(blocked.active());
    EXPECT_EQ(secure("Photometric"), 1013);
}
