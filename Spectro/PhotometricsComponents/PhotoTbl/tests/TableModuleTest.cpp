// The three table libraries as an installer and a host meet them: registration key by key in a
// temporary registry, unregistration of one beside the others, the secure-object entry and the
// class objects they hand out.
#include "Common/TevOcx/InvokeMember.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/ControlRegistration.h"
#include "Platform/Com/PropertyPage.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/PhotometricsComponents/StandardGrid/IStandardGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/IUnknownGrid.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"
#include "Testing/UnwritableRegistry.h"

#include <QFileInfo>

#include <dlfcn.h>

#include <set>
#include <vector>

using Platform::Registry::Key;

// Registry texts in failure messages.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace TableModuleTesting {

// The CLSID text and the exact default value expected under the page's CLSID key. expectRegistered
// recognises the shared view pages by comparing the clsid pointer, not the text, so their entries
// have to use kViewCols and kViewRows themselves rather than a second copy of the literal.
struct Page {
    const char* clsid;
    const char* name;
};

// The registration expected of one library, as plain data that the tests walk through. The
// typeName, help and page names are read as UTF-8, while the CLSIDs, the program ID and the libid
// are read as Latin-1.
struct Module {
    const char* path;
    const char* control;
    const char* progId;
    const char* typeName;
    // Becomes kRegInsertable in the flags that expectRegistered passes on; apartment becomes
    // kRegApartment in the same way.
    bool insertable;
    bool apartment;
    const char* libid;
    const char* help;
    // The order matters: tests reach pages by index and through front(), so a library's own pages
    // have to stay ahead of the shared ones.
    std::vector<Page> pages; // own pages, then the two view pages of the framework
};

const char* const kViewCols = "{90007DC1-E6C9-11CF-9B12-0800096BCA25}";
const char* const kViewRows = "{7CF74DE1-E6CD-11CF-9B12-0800096BCA25}";

// Three own pages at indexes 0 to 2, then the shared pages at 3 and 4. The unregistration test
// loops over exactly those first three.
const Module kUnknown{UNKNOWNGRID_LIBRARY,
                      "{1175B9D1-67D4-11D0-BF7E-0800096B09FF}",
                      "TESSARIN.UNKNOWNGRID.UnknownGridCtrl.1",
                      "Tessarin Sample Table Control",
                      true,
                      true,
                      "{1175B9CE-67D4-11D0-BF7E-0800096B09FF}",
                      "UnknownGrid OLE Control module",
                      {{"{1175B9D2-67D4-11D0-BF7E-0800096B09FF}", "UnknownGrid Property Page"},
                       {"{73E91481-BD51-11D0-BF7E-0800096B09FF}", "UnknownViewColsPropPage"},
                       {"{73E91484-BD51-11D0-BF7E-0800096B09FF}", "UnknownViewRowsPropPage"},
                       {kViewCols, " "},
                       {kViewRows, " "}}};
// This table has four own pages, so the shared ones start at index 4. The blank at the end of
// "StandardViewColsPropPage " is part of the expected value, because the names are compared
// exactly.
const Module kStandard{STANDARDGRID_LIBRARY,
                       "{1175B9C9-67D4-11D0-BF7E-0800096B09FF}",
                       "TESSARIN.STANDARDGRID.StandardGridCtrl.1",
                       "Tessarin Standard Table Control",
                       true,
                       false,
                       "{1175B9C6-67D4-11D0-BF7E-0800096B09FF}",
                       "StandardGrid OLE Control module",
                       {{"{1175B9CA-67D4-11D0-BF7E-0800096B09FF}", "StandardGrid Property Page"},
                        {"{4F55C762-1EC4-11D1-BF7E-0800096B09FF}", "StandardFactorPropPage"},
                        {"{BDA68421-BC95-11D0-BF7E-0800096B09FF}", "StandardViewColsPropPage "},
                        {"{BDA68425-BC95-11D0-BF7E-0800096B09FF}", "StandardViewRowsPropPage"},
                        {kViewCols, " "},
                        {kViewRows, " "}}};
// Here the shared view pages carry real names where the other two tables expect a single blank.
// The default value of a view page's key therefore depends on which library registered last.
const Module kSep{SEPGRID_LIBRARY,
                  "{644AC589-FEB2-11D0-BF7E-0800096B09FF}",
                  "TESSARIN.SEPGRID.SepGridCtrl.1",
                  "Tessarin SEP 表控件",
                  false,
                  true,
                  "{644AC586-FEB2-11D0-BF7E-0800096B09FF}",
                  "SepGrid ActiveX Control module",
                  {{"{644AC58A-FEB2-11D0-BF7E-0800096B09FF}", "SEP 表属性页"},
                   {"{8F097662-FF46-11D0-BF7E-0800096B09FF}", "SepViewColsPropPage"},
                   {"{8F097665-FF46-11D0-BF7E-0800096B09FF}", "SepViewRowsPropPage"},
                   {kViewCols, "ViewColsPropPage"},
                   {kViewRows, "ViewRowsPropPage"}}};

// Tests register in this order, and the unregistration test relies on kSep being last: it expects
// the view pages to point at that library. Reordering the array changes the owner.
const Module* const kModules[] = {&kUnknown, &kStandard, &kSep};

// Builds a path below the classes root: classKey(c) gives CLSID\c, and classKey(c, "ProgID") gives
// CLSID\c\ProgID. A null sub asks for the class key itself.
QString classKey(const char* clsid, const char* sub = nullptr)
{
    QString key = QStringLiteral("CLSID\\") + QLatin1String(clsid);
    if (sub)
        key += QLatin1Char('\\') + QLatin1String(sub);
    return key;
}

// Reports false for any failure to open the key, not only for an absent one.
bool hasKey(const QString& path)
{
    Key k;
    return Key::classesRoot().open(path, k) == ERROR_SUCCESS;
}

// Reads a string value, by default the key's unnamed one. Failures come back as marker texts, so a
// failed comparison shows whether the key could not be opened ("<missing>") or lacked the value
// ("<no value>").
QString value(const QString& path, const QString& name = {})
{
    Key k;
    if (Key::classesRoot().open(path, k) != ERROR_SUCCESS)
        return QStringLiteral("<missing>");
    return k.stringValue(name, QStringLiteral("<no value>"));
}

// A text that does not parse is recorded as a failure but does not stop the test; the caller still
// gets a GUID back.
GUID guid(const char* text)
{
    GUID g = GUID_NULL;
    EXPECT_EQ(GUIDFromString(QLatin1String(text), g), S_OK) << text;
    return g;
}

// Resolves links and relative parts so that a path from the build can be compared with the one in
// the registry. Qt returns an empty string when the file does not exist.
QString canonical(const char* path)
{
    return QFileInfo(QString::fromUtf8(path)).canonicalFilePath();
}

// Looks up an exported function through the library's own handle, since the three libraries export
// the same entry names. The handle is not closed, so the library stays loaded and the returned
// pointer stays valid after this call. The result is null if either the library or the symbol
// cannot be found; callers check for that before calling.
template <class F> F entry(const Module& m, const char* name)
{
    void* handle = ::dlopen(m.path, RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    return reinterpret_cast<F>(::dlsym(handle, name));
}

// Key by key; the two view pages only when this library registered last (it owns them then).
void expectRegistered(const Module& m, bool ownsViewPages)
{
    SCOPED_TRACE(m.progId);
    const QString library = canonical(m.path);
    // The flags differ per table: kUnknown yields both, kStandard only kRegInsertable and kSep
    // only kRegApartment.
    Testing::expectRegisteredClass(m.progId, guid(m.control), true,
                                   (m.insertable ? Platform::Com::kRegInsertable : 0) |
                                       (m.apartment ? Platform::Com::kRegApartment : 0));
    EXPECT_EQ(value(QLatin1String(m.progId) + QStringLiteral("\\CLSID")), QLatin1String(m.control));
    // Reports hold each table, the SEP table too, though Insert Object does not offer it.
    EXPECT_TRUE(IsLoadableClass(guid(m.control)));
    EXPECT_EQ(value(classKey(m.control)), QString::fromUtf8(m.typeName));
    EXPECT_EQ(value(classKey(m.control, "InprocServer32")), library);
    EXPECT_EQ(value(classKey(m.control, "ProgID")), QLatin1String(m.progId));
    EXPECT_EQ(value(classKey(m.control, "TypeLib")), QLatin1String(m.libid));
    EXPECT_EQ(value(classKey(m.control, "Version")), QStringLiteral("1.0"));
    EXPECT_EQ(value(classKey(m.control, "ToolboxBitmap32")), library + QStringLiteral(", 1"));
    EXPECT_EQ(value(QStringLiteral("TypeLib\\%1\\1.0").arg(QLatin1String(m.libid))),
              QString::fromUtf8(m.help));
    for (const Page& p : m.pages) {
        // The pointer comparison works because the tables store these very constants. Without the
        // skip, a library whose view pages were taken over by a later one would fail on the path
        // and possibly on the name.
        if (!ownsViewPages && (p.clsid == kViewCols || p.clsid == kViewRows))
            continue;
        SCOPED_TRACE(p.clsid);
        EXPECT_EQ(value(classKey(p.clsid)), QString::fromUtf8(p.name));
        EXPECT_EQ(value(classKey(p.clsid, "InprocServer32")), library);
        // A page is a plain in-process class, so the keys that belong to a control must be absent.
        for (const char* sub : {"ProgID", "Control", "MiscStatus"})
            EXPECT_FALSE(hasKey(classKey(p.clsid, sub))) << sub;
    }
}

// The libraries asked for a class object in this process so far (each starts with the first).
std::set<const Module*> g_started;

// Asks the library directly, without going through the registry. On success the caller owns one
// reference in *factory and has to release it. If the entry point is missing, *factory is left as
// it was and E_FAIL is returned.
HRESULT classObject(const Module& m, const char* clsid, void** factory)
{
    auto getClassObject = entry<HRESULT (*)(REFCLSID, REFIID, void**)>(m, "DllGetClassObject");
    if (!getClassObject) {
        ADD_FAILURE() << m.path << " has no DllGetClassObject";
        return E_FAIL;
    }
    // Recorded before the call and whatever its result, because even a refused request counts as
    // the library's first one.
    g_started.insert(&m);
    return getClassObject(guid(clsid), IClassFactory::iid, factory);
}

// The fixture is built anew for each test, but loaded libraries and g_started last for the whole
// process. A test must not assume that a library has not been started yet.
class TableModuleTest : public Testing::TempEnvTest {};

TEST_F(TableModuleTest, EachLibraryRegistersItsControlTypeLibraryAndPages)
{
    for (const Module* m : kModules) {
        ASSERT_TRUE(Testing::loadAndRegister(m->path));
        // Each library is checked straight after its own registration, before the next one takes
        // over the view pages, so ownership is expected every time.
        expectRegistered(*m, true);
    }
    // The framework's own class is not registered by any of them.
    EXPECT_FALSE(hasKey(classKey("{B4E2D84C-E46C-11CF-9B12-0800096BCA25}")));
    EXPECT_FALSE(hasKey(QStringLiteral("PHOTOTBL.PhotoTblCtrl.1")));
}

TEST_F(TableModuleTest, UnregisteringOneLibraryLeavesTheViewPagesTheOthersServe)
{
    for (const Module* m : kModules)
        ASSERT_TRUE(Testing::loadAndRegister(m->path));
    // The library registered last owns the two shared view pages.
    EXPECT_EQ(value(classKey(kViewCols, "InprocServer32")), canonical(kSep.path));
    // kUnknown registered first and no longer owns the view pages, so its removal must take only
    // its control, program ID, type library and three own pages.
    auto unregister = entry<HRESULT (*)()>(kUnknown, "DllUnregisterServer");
    ASSERT_TRUE(unregister);
    ASSERT_EQ(unregister(), S_OK);
    EXPECT_FALSE(hasKey(classKey(kUnknown.control)));
    EXPECT_FALSE(hasKey(QLatin1String(kUnknown.progId)));
    EXPECT_FALSE(hasKey(QStringLiteral("TypeLib\\") + QLatin1String(kUnknown.libid)));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_FALSE(hasKey(classKey(kUnknown.pages[i].clsid))) << kUnknown.pages[i].name;
    // kStandard is checked without the view pages, whose keys name the kSep library at this point.
    expectRegistered(kStandard, false);
    expectRegistered(kSep, true);

    // The owner of the view pages takes them along.
    auto unregisterSep = entry<HRESULT (*)()>(kSep, "DllUnregisterServer");
    ASSERT_TRUE(unregisterSep);
    ASSERT_EQ(unregisterSep(), S_OK);
    EXPECT_FALSE(hasKey(classKey(kViewCols)));
    EXPECT_FALSE(hasKey(classKey(kViewRows)));
    // Losing the shared pages must not take another library's control with them.
    EXPECT_TRUE(hasKey(classKey(kStandard.control)));
}

TEST_F(TableModuleTest, UnregisteringWithoutTheTypeLibraryRemovesNoClass)
{
    for (const Module* m : kModules) {
        SCOPED_TRACE(m->progId);
        ASSERT_TRUE(Testing::loadAndRegister(m->path));
        // Removing the type library key first makes the library's own attempt to unregister it
        // fail.
        ASSERT_EQ(Key::classesRoot().deleteTree(QStringLiteral("TypeLib\\") + QLatin1String(m->libid)),
                  ERROR_SUCCESS);
        auto unregister = entry<HRESULT (*)()>(*m, "DllUnregisterServer");
        ASSERT_TRUE(unregister);
        EXPECT_EQ(unregister(), Platform::Com::SELFREG_E_TYPELIB);
        // Control, program ID and first page must all survive. The type library step therefore has
        // to fail before any of these keys is deleted; deleting classes first would leave a
        // half-removed registration behind the error.
        EXPECT_TRUE(hasKey(classKey(m->control, "InprocServer32")));
        EXPECT_TRUE(hasKey(QLatin1String(m->progId)));
        EXPECT_TRUE(hasKey(classKey(m->pages.front().clsid)));
    }
}

TEST_F(TableModuleTest, SecureObjectEntriesListTheControl)
{
    const QString root = QStringLiteral("Software\\Tessarin\\Security\\Secure Objects\\");
    for (const Module* m : kModules) {
        SCOPED_TRACE(m->progId);
        auto secure = entry<LONG (*)(const char*)>(*m, "DllRegisterSecureObject");
        auto unsecure = entry<LONG (*)(const char*)>(*m, "DllUnregisterSecureObject");
        ASSERT_TRUE(secure && unsecure);
        Key k;
        // A null argument puts the control directly below the root key, while a name puts it below
        // a subkey of that name. The two entries are independent.
        ASSERT_EQ(secure(nullptr), 0);
        EXPECT_EQ(Key::localMachine().open(root + QLatin1String(m->control), k), ERROR_SUCCESS);
        ASSERT_EQ(secure("Photometric"), 0);
        EXPECT_EQ(
            Key::localMachine().open(root + QStringLiteral("Photometric\\") + QLatin1String(m->control), k),
            ERROR_SUCCESS);
        EXPECT_EQ(unsecure(nullptr), 0);
        EXPECT_NE(Key::localMachine().open(root + QLatin1String(m->control), k), ERROR_SUCCESS);
        // Removing the entry made with null must leave the one under Photometric in place.
        EXPECT_EQ(
            Key::localMachine().open(root + QStringLiteral("Photometric\\") + QLatin1String(m->control), k),
            ERROR_SUCCESS);
        // Declared inside the loop so that the block is lifted at the end of each pass; otherwise
        // the next library could not write its entries.
        Testing::ScopedUnwritableRegistry blocked(env().root());
        // Without this check, the expectation below would prove nothing if the block had not taken
        // hold.
        ASSERT_TRUE(blocked.active());
        EXPECT_EQ(secure(nullptr), 1013);
    }
}

TEST_F(TableModuleTest, ClassesNotMadeYetAreRegisteredButHandOutNoFactory)
{
    // The framework's view pages are made in every library, each table's pages in its own.
    const std::set<QString> made{QLatin1String(kViewCols),
                                 QLatin1String(kViewRows),
                                 QLatin1String(kUnknown.pages[0].clsid),
                                 QLatin1String(kUnknown.pages[1].clsid),
                                 QLatin1String(kUnknown.pages[2].clsid),
                                 QLatin1String(kStandard.pages[0].clsid),
                                 QLatin1String(kStandard.pages[1].clsid),
                                 QLatin1String(kStandard.pages[2].clsid),
                                 QLatin1String(kStandard.pages[3].clsid),
                                 QLatin1String(kSep.pages[0].clsid),
                                 QLatin1String(kSep.pages[1].clsid),
                                 QLatin1String(kSep.pages[2].clsid)};
    for (const Module* m : kModules) {
        SCOPED_TRACE(m->progId);
        std::vector<const char*> classes;
        for (const Page& p : m->pages)
            classes.push_back(p.clsid);
        for (const char* clsid : classes) {
            // Starts as a non-null pointer on purpose: the nullptr check after a refusal then
            // shows that the library cleared the output, not that it was null all along.
            void* factory = &factory;
            // Looked up by text, unlike the pointer comparison in expectRegistered. A page added
            // to a table but not to this set is expected to be refused.
            if (!made.count(QLatin1String(clsid))) {
                EXPECT_EQ(classObject(*m, clsid, &factory), CLASS_E_CLASSNOTAVAILABLE) << clsid;
                EXPECT_EQ(factory, nullptr);
                continue;
            }
            // A made page comes out of its factory as a property page.
            ASSERT_EQ(classObject(*m, clsid, &factory), S_OK) << clsid;
            ComPtr<IClassFactory> pages(static_cast<IClassFactory*>(factory));
            // The smart pointer holds its own reference, so the one handed over by classObject is
            // dropped here.
            static_cast<IClassFactory*>(factory)->Release();
            ComPtr<IPropertyPage> page;
            EXPECT_EQ(pages->CreateInstance(nullptr, IPropertyPage::iid, page.putVoid()), S_OK) << clsid;
            EXPECT_TRUE(page) << clsid;
        }
    }
    // The SEP table's control comes out of its library's factory.
    void* factory = nullptr;
    ASSERT_EQ(classObject(kSep, kSep.control, &factory), S_OK);
    ComPtr<IClassFactory> controls(static_cast<IClassFactory*>(factory));
    static_cast<IClassFactory*>(factory)->Release();
    ComPtr<IUnknown> control;
    EXPECT_EQ(controls->CreateInstance(nullptr, IUnknown::iid, control.putVoid()), S_OK);
    EXPECT_TRUE(control);
}

// Creation by program ID goes through the registry, so the library has to be registered first. The
// property read then shows that the object made is a working table and not just any IDispatch.
TEST_F(TableModuleTest, TheSampleTableIsMadeByProgramIdInEitherSpelling)
{
    ASSERT_TRUE(Testing::loadAndRegister(kUnknown.path));
    // Activation bypasses classObject, so the start is noted by hand. Otherwise the resource chain
    // test, if run later in the same process, would expect two additions that have already
    // happened.
    g_started.insert(&kUnknown);
    for (const char* progId : {kUnknown.progId, UnknownGrid::kUnknownGridProgId}) {
        SCOPED_TRACE(progId);
        ComPtr<IDispatch> table;
        ASSERT_EQ(CoCreateInstanceByProgID(QLatin1String(progId), IDispatch::iid, table.putVoid()), S_OK);
        Platform::Com::Variant answer;
        ASSERT_EQ(TevOcx::InvokeMember(table.get(), UnknownGrid::DISPID_UNK_DATAACQUIREDSETTING,
                                       DISPATCH_PROPERTYGET, {}, &answer),
                  S_OK);
        ASSERT_EQ(answer.vt, VT_BSTR);
        // The trailing blanks count: the text is ten letters padded to fifteen characters, and a
        // trimmed answer would not match.
        EXPECT_EQ(QStringFromBSTR(answer.bstrVal), QStringLiteral("Instrument     "));
    }
}

TEST_F(TableModuleTest, TheStandardsTableIsMadeByProgramId)
{
    ASSERT_TRUE(Testing::loadAndRegister(kStandard.path));
    // Same bookkeeping as for the sample table, since this library is also started without
    // classObject.
    g_started.insert(&kStandard);
    ComPtr<IDispatch> table;
    ASSERT_EQ(CoCreateInstanceByProgID(QLatin1String(kStandard.progId), IDispatch::iid, table.putVoid()),
              S_OK);
    Platform::Com::Variant answer;
    ASSERT_EQ(TevOcx::InvokeMember(table.get(), StandardGrid::DISPID_STD_DATAACQUIREDSETTING,
                                   DISPATCH_PROPERTYGET, {}, &answer),
              S_OK);
    ASSERT_EQ(answer.vt, VT_BSTR);
    EXPECT_EQ(QStringFromBSTR(answer.bstrVal), QStringLiteral("Instrument     "));
}

TEST_F(TableModuleTest, EachLibraryStartsOnceWithItsFirstClassObject)
{
    // The start adds tevutil's and tevcalc's texts to the resource chain, once per library.
    for (const Module* m : kModules) {
        SCOPED_TRACE(m->progId);
        // Has to be read before classObject, which may start the library and lengthen the chain.
        const int before = Platform::Resources::resourceChainLength();
        // Also taken before the call, since classObject enters the library in g_started. Run
        // alone, the test expects 2 more per library, 6 in all; after tests that started a
        // library, it expects 0 for that one. This keeps it independent of test order and filters.
        const int added = g_started.count(m) ? 0 : 2;
        void* factory = nullptr;
        classObject(*m, m->pages.front().clsid, &factory);
        EXPECT_EQ(Platform::Resources::resourceChainLength(), before + added);
        if (factory)
            static_cast<IClassFactory*>(factory)->Release();
        // Cleared so that the second release cannot act on the pointer already released above,
        // should the call leave the output untouched.
        factory = nullptr;
        classObject(*m, m->pages.front().clsid, &factory);
        if (factory)
            static_cast<IClassFactory*>(factory)->Release();
        // Still before + added: the second request must not add the texts again.
        EXPECT_EQ(Platform::Resources::resourceChainLength(), before + added);
    }
}

} // namespace TableModuleTesting
