// The analysis control libraries as the installer meets them: their classes and control keys
// written and removed (leaving the classes another library serves), the secure object, failures when the
// registry cannot be written, and the module start with and without a language library.
#include "Spectro/SpectrumComponents/SpectroControl/ControlLibrary.h"

#include "Common/TevUtil/SecureObject.h"
#include "Common/TevUtil/TevUtil.h"
#include "Platform/Locale/Locale.h"
#include "Platform/Registry/Registry.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"
#include "Spectro/SpectrumComponents/DataList/DataListIds.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderIds.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerIds.h"
#include "Testing/TestEnvironment.h"
#include "Testing/UnwritableRegistry.h"

#include <gtest/gtest.h>

#include <clocale>
#include <dlfcn.h>
#include <vector>

using Platform::Registry::Key;

namespace {

// One control library with what it is expected to register. The last entry of classes also
// matters: the test with a second library uses it as the shared class.
struct LibraryCase {
    const char* file;
    CLSID control;
    std::vector<std::pair<CLSID, const char*>> classes; // class and ProgID, the control first
};

// The table is built on the first call and lives until the program ends, so the tests can hold
// references into it while they loop.
const std::vector<LibraryCase>& libraries()
{
    static const std::vector<LibraryCase> cases = {
        {PEAKFINDER_LIBRARY,
         PeakFinder::CLSID_PeakFinderCtrl,
         {{PeakFinder::CLSID_PeakFinderCtrl, "Tessarin.PEAKFINDER.PeakFinderCtrl.1"},
          {PeakFinder::CLSID_PeakFinderPropPage, "PEAKFINDER.PeakFinderPropPage.1"},
          {PeakFinder::CLSID_PeaksPage, "PeakFinder.CPeaksPPG"},
          {PeakFinder::CLSID_ValleysPage, "PeakFinder.CValleysPPG"},
          {PeakFinder::CLSID_DebugPage, "PeakFinder.CDebugPPG"},
          {PeakFinder::CLSID_DataSetObj, "PeakFinder.DataSetObj"}}},
        {DATALIST_LIBRARY,
         DataList::CLSID_DataListCtrl,
         {{DataList::CLSID_DataListCtrl, "Tessarin.DATALIST.DataListCtrl.1"},
          {DataList::CLSID_DataListPropPage, "DATALIST.DataListPropPage.1"},
          {DataList::CLSID_ColumnsPage, "DataList.CColsPPG"},
          {DataList::CLSID_PeaksPage, "DataList.CPeaksPPG"},
          {DataList::CLSID_SymbolPage, "DataList.CSymbolPPG"},
          {DataList::CLSID_DebugPage, "DataList.CDebugPPG"}}},
        {AREAMETER_LIBRARY,
         AreaMeter::CLSID_AreameterCtrl,
         {{AreaMeter::CLSID_AreameterCtrl, "Tessarin.AREAMETER.AreameterCtrl.1"},
          {AreaMeter::CLSID_AreameterPropPage, "AREAMETER.AreameterPropPage.1"},
          {AreaMeter::CLSID_DebugPage, "areameter.CDebugPpg"}}},
        {POINTFINDER_LIBRARY,
         PointFinder::CLSID_PointFinderCtrl,
         {{PointFinder::CLSID_PointFinderCtrl, "Tessarin.POINTFINDER.PointFinderCtrl.1"},
          {PointFinder::CLSID_PointFinderPropPage, "POINTFINDER.PointFinderPropPage.1"}}},
        {SPLICER_LIBRARY,
         Splicer::CLSID_SplicerCtrl,
         {{Splicer::CLSID_SplicerCtrl, "Tessarin.SPLICER.SplicerCtrl.1"},
          {Splicer::CLSID_SplicerPropPage, "Splicer.CSplicerPPG"},
          {Splicer::CLSID_SplicerDebugPage, "Splicer.CDebugPPG"}}},
    };
    return cases;
}

// Loads a library and looks up one exported function by name. The handle is never closed, so the
// returned pointer stays valid for the rest of the run. The result is null when the library does
// not load or lacks the name.
template <class F> F* entry(const char* file, const char* name)
{
    // RTLD_NOW makes an unresolved symbol fail here, with a text from dlerror, instead of at a
    // later call. The libraries export the same names, so each lookup goes through its own handle
    // and RTLD_LOCAL keeps the symbols out of the global scope.
    void* handle = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
    EXPECT_TRUE(handle) << ::dlerror();
    return handle ? reinterpret_cast<F*>(::dlsym(handle, name)) : nullptr;
}

// The marker text tells a missing key apart from a key whose default value is empty, so a failed
// comparison shows which of the two happened.
QString defaultValue(const QString& path)
{
    Key key;
    if (Key::classesRoot().open(path, key) != ERROR_SUCCESS)
        return QStringLiteral("<missing>");
    return key.stringValue(QString());
}

bool classesKeyExists(const QString& path)
{
    Key key;
    return Key::classesRoot().open(path, key) == ERROR_SUCCESS;
}

class ControlLibraryTest : public Testing::TempEnvTest {};

// Each library goes through a full cycle: register, compare the keys, unregister, and check that
// they are gone. The links are checked in both directions, from the class id to the library file
// and from the ProgID back to the class id.
TEST_F(ControlLibraryTest, EveryClassIsRegisteredWithItsServerAndTheControlWithItsKeys)
{
    for (const LibraryCase& lib : libraries()) {
        ASSERT_EQ(entry<HRESULT()>(lib.file, "DllRegisterServer")(), S_OK) << lib.file;
        for (const auto& [clsid, progId] : lib.classes) {
            const QString id = StringFromGUID(clsid);
            const QString key = QStringLiteral("CLSID\\") + id;
            EXPECT_EQ(defaultValue(key + QStringLiteral("\\InprocServer32")), QString::fromUtf8(lib.file))
                << progId;
            EXPECT_EQ(defaultValue(QString::fromUtf8(progId) + QStringLiteral("\\CLSID")), id) << progId;
            // Property pages and other helper classes must not carry the Control and Insertable
            // keys, so their absence is checked as well as their presence on the control.
            const bool control = clsid == lib.control;
            EXPECT_EQ(classesKeyExists(key + QStringLiteral("\\Control")), control) << progId;
            EXPECT_EQ(classesKeyExists(key + QStringLiteral("\\Insertable")), control) << progId;
            if (control) {
                EXPECT_EQ(defaultValue(key + QStringLiteral("\\MiscStatus")), QStringLiteral("131473"));
                EXPECT_EQ(defaultValue(key + QStringLiteral("\\ToolboxBitmap32")),
                          QString::fromUtf8(lib.file) + QStringLiteral(", 1"));
                EXPECT_EQ(defaultValue(key + QStringLiteral("\\Version")), QStringLiteral("1.0"));
            }
        }
        ASSERT_EQ(entry<HRESULT()>(lib.file, "DllUnregisterServer")(), S_OK) << lib.file;
        // Both the class id key and the ProgID key have to disappear; a ProgID left behind would
        // point to a class that no longer exists.
        for (const auto& [clsid, progId] : lib.classes) {
            EXPECT_FALSE(classesKeyExists(QStringLiteral("CLSID\\") + StringFromGUID(clsid))) << progId;
            EXPECT_FALSE(classesKeyExists(QString::fromUtf8(progId))) << progId;
        }
    }
}

// Unregistering has to look at which server a class names before removing it. The test registers a
// library, redirects one of its classes to a foreign path, and expects exactly that class to
// survive.
TEST_F(ControlLibraryTest, UnregisteringLeavesTheClassesAnotherLibraryServes)
{
    const QString other = QStringLiteral("/opt/other/libothercontrol.so");
    for (const LibraryCase& lib : libraries()) {
        SCOPED_TRACE(lib.file);
        ASSERT_EQ(entry<HRESULT()>(lib.file, "DllRegisterServer")(), S_OK);
        // Another library registered the last class id of the table after this one.
        const auto& [shared, sharedProgId] = lib.classes.back();
        const QString sharedKey = QStringLiteral("CLSID\\") + StringFromGUID(shared);
        Key inproc;
        // Registration has already made this key, so create opens it and the next write replaces
        // the library's own path with the foreign one.
        ASSERT_EQ(Key::classesRoot().create(sharedKey + QStringLiteral("\\InprocServer32"), inproc),
                  ERROR_SUCCESS);
        ASSERT_EQ(inproc.setString(QString(), other), ERROR_SUCCESS);
        ASSERT_EQ(entry<HRESULT()>(lib.file, "DllUnregisterServer")(), S_OK);
        for (const auto& [clsid, progId] : lib.classes) {
            // The class id and its ProgID share one fate: both stay for the redirected class and
            // both go for the others.
            const bool kept = clsid == shared;
            EXPECT_EQ(classesKeyExists(QStringLiteral("CLSID\\") + StringFromGUID(clsid)), kept) << progId;
            EXPECT_EQ(classesKeyExists(QString::fromUtf8(progId)), kept) << progId;
        }
        EXPECT_EQ(defaultValue(sharedKey + QStringLiteral("\\InprocServer32")), other);
        // Unregistering left these two keys in place on purpose, so the test deletes them itself
        // before it turns to the next library.
        ASSERT_EQ(Key::classesRoot().deleteTree(sharedKey), ERROR_SUCCESS);
        ASSERT_EQ(Key::classesRoot().deleteTree(QString::fromUtf8(sharedProgId)), ERROR_SUCCESS);
    }
}

// Loading a library and making its control must not change the process locale, which all code in
// the process shares. It is compared after each library, so a failure names the one that changed
// it.
TEST_F(ControlLibraryTest, EveryControlIsMadeAndTheStartKeepsTheCLocale)
{
    // The name is copied into a string because later setlocale calls may overwrite the buffer the
    // pointer refers to.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const LibraryCase& lib : libraries()) {
        auto* get = entry<HRESULT(REFCLSID, REFIID, void**)>(lib.file, "DllGetClassObject");
        ASSERT_TRUE(get) << lib.file;
        // Every library makes its control.
        void* factory = reinterpret_cast<void*>(0x1);
        EXPECT_EQ(get(lib.control, IClassFactory::iid, &factory), S_OK) << lib.file;
        ASSERT_NE(factory, nullptr);
        // The class factory comes back with a reference that belongs to the caller, so it is
        // released here.
        static_cast<IClassFactory*>(factory)->Release();
        EXPECT_EQ(std::string(std::setlocale(LC_ALL, nullptr)), before) << lib.file;
        char text[16];
        // This checks the effect as well as the name: under a numeric locale with a decimal comma
        // the text would be "0,5".
        std::snprintf(text, sizeof text, "%.1f", 0.5);
        EXPECT_STREQ(text, "0.5") << lib.file;
    }
}

// Builds the key path from the common root, the parent if there is one, and the class id in upper
// case. A null parent puts the class id directly below the root.
QString secureKey(const char* parent, REFCLSID clsid)
{
    QString path = QString::fromLatin1(TevUtil::kSecureObjectsKey);
    if (parent)
        path += QLatin1Char('\\') + QString::fromUtf8(parent);
    return path + QLatin1Char('\\') + StringFromGUID(clsid).toUpper();
}

bool machineKeyExists(const QString& path)
{
    Key key;
    return Key::localMachine().open(path, key) == ERROR_SUCCESS;
}

// Adds and removes the control's key twice, once directly below the root and once below a parent
// named "Analysis". The key is checked after each step, so a removal that only reports success
// would be noticed.
TEST_F(ControlLibraryTest, TheControlIsASecureObjectDirectlyOrBelowAParent)
{
    for (const LibraryCase& lib : libraries()) {
        auto* add = entry<LONG(const char*)>(lib.file, "DllRegisterSecureObject");
        auto* remove = entry<LONG(const char*)>(lib.file, "DllUnregisterSecureObject");
        ASSERT_TRUE(add && remove) << lib.file;
        // The cast gives both list elements the type const char*; a bare nullptr beside a string
        // literal would leave the loop's list type undeducible.
        for (const char* parent : {static_cast<const char*>(nullptr), "Analysis"}) {
            ASSERT_EQ(add(parent), 0) << lib.file;
            EXPECT_TRUE(machineKeyExists(secureKey(parent, lib.control))) << lib.file;
            EXPECT_EQ(remove(parent), 0) << lib.file;
            EXPECT_FALSE(machineKeyExists(secureKey(parent, lib.control))) << lib.file;
        }
        // The key name is the class id in upper case.
        ASSERT_EQ(add(nullptr), 0);
        QStringList names;
        Key root;
        ASSERT_EQ(Key::localMachine().open(QString::fromLatin1(TevUtil::kSecureObjectsKey), root),
                  ERROR_SUCCESS);
        // The stored names are listed and compared with case, which holds however opening a path
        // treats upper and lower case.
        EXPECT_TRUE(root.subKeyNames().contains(StringFromGUID(lib.control).toUpper()));
        remove(nullptr);
    }
}

// Registration reports the self-registration code for classes, while the secure object functions
// return the plain write error. Removal is expected to fail too, although this test has added
// nothing beforehand.
TEST_F(ControlLibraryTest, AnUnwritableRegistryFailsWithTheInstallersCodes)
{
    const Testing::ScopedUnwritableRegistry unwritable(env().root());
    // If the registry could still be written, the failures expected below would say nothing, so
    // the test stops here.
    ASSERT_TRUE(unwritable.active());
    for (const LibraryCase& lib : libraries()) {
        EXPECT_EQ(entry<HRESULT()>(lib.file, "DllRegisterServer")(), SELFREG_E_CLASS) << lib.file;
        EXPECT_EQ(entry<LONG(const char*)>(lib.file, "DllRegisterSecureObject")(nullptr),
                  LONG(ERROR_CANTWRITE))
            << lib.file;
        EXPECT_EQ(entry<LONG(const char*)>(lib.file, "DllUnregisterSecureObject")("Analysis"),
                  LONG(ERROR_CANTWRITE))
            << lib.file;
    }
}

// --- module start and texts -----------------------------------------------------------------------

const OrvexaStringEntry kChinese[] = {{1, "Tessarin峰值检测控件"}, {128, "峰值检测"}};
const Platform::Com::ServerClass kClasses[] = {
    {PeakFinder::CLSID_PeakFinderCtrl, "Tessarin峰值检测控件", nullptr, nullptr, nullptr, nullptr}};

// Both frames hold the same values; the outcome differs only through the thread locale set before
// each start. The first start finds no library for its language and keeps the built-in caption,
// the second takes its texts from the English library.
TEST_F(ControlLibraryTest, TheCaptionComesFromTheLanguageLibraryWhenOneIsRegistered)
{
    const SpectroControl::ControlLibraryFrame withEnglish{
        "peakfinder", kClasses, PeakFinder::LIBID_PeakFinder, kChinese, 2, 128, true};
    const SpectroControl::ControlLibraryFrame withoutEnglish{
        "peakfinder", kClasses, PeakFinder::LIBID_PeakFinder, kChinese, 2, 128, true};
    ASSERT_TRUE(Platform::Locale::setThreadLocale(0x0804)); // nothing registered for Chinese
    // Language 9 is the primary language of locale 0x0409 (0x0409 & 0x3ff = 9). Locale 0x0804 has
    // primary language 4, so this entry does not serve the first start.
    ASSERT_TRUE(
        TevUtil::AddLanguageDLL(PeakFinder::CLSID_PeakFinderCtrl, 9, QString::fromUtf8(PEAKFINDER_ENGLISH)));
    SpectroControl::StartControlLibrary(withoutEnglish);
    EXPECT_EQ(SpectroControl::ControlLibraryCaption(withoutEnglish), QStringLiteral("峰值检测"));

    ASSERT_TRUE(Platform::Locale::setThreadLocale(0x0409));
    SpectroControl::StartControlLibrary(withEnglish);
    EXPECT_EQ(SpectroControl::ControlLibraryCaption(withEnglish), QStringLiteral("Peak Finder"));
    EXPECT_EQ(SpectroControl::ControlLibraryString(withEnglish, 1),
              QStringLiteral("Tessarin Peak Finder Control"));
    // The thread outlives this test, so its locale is set back to the user's default for whatever
    // runs next.
    Platform::Locale::setThreadLocale(Platform::Locale::userDefaultLcid());
}

} // namespace
