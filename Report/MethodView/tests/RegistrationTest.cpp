// The two control libraries as a host registers them: class keys of a control, program ids, and
// the method text's secure-object export (the summary has none).
#include "Common/TevUtil/SecureObject.h"
#include "Platform/Com/Guid.h"
#include "Platform/Registry/Registry.h"
#include "Report/MethodView/IMethodView.h"
#include "Report/Summary/ISummary.h"
#include "Testing/TestEnvironment.h"
#include "Testing/UnwritableRegistry.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

using Platform::Registry::Key;

struct Library {
    const char* path;
    CLSID clsid;
    const char* progId;
    bool secureObject;
};

const Library kLibraries[] = {
    {METHODVIEW_LIBRARY, MethodView::CLSID_MethodViewCtrl, "Tessarin.METHODVIEW.MethodViewCtrl.1", true},
    {SUMMARY_LIBRARY, Summary::CLSID_SummaryCtrl, "Tessarin.SUMMARY.SummaryCtrl.1", false},
};

} // namespace

TEST(MethodTextRegistration, ControlKeysProgramIdsAndTheSecureObject)
{
    for (const Library& library : kLibraries) {
        SCOPED_TRACE(library.progId);
        Testing::ScopedTestEnvironment env;
        void* handle = ::dlopen(library.path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(handle) << ::dlerror();
        auto registerServer = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer"));
        ASSERT_TRUE(registerServer);
        ASSERT_EQ(registerServer(), S_OK);

        CLSID found = GUID_NULL;
        EXPECT_EQ(CLSIDFromProgID(QString::fromLatin1(library.progId), found), S_OK);
        EXPECT_EQ(found, library.clsid);
        const QString key = QStringLiteral("CLSID\\") + StringFromGUID(library.clsid);
        Key k;
        for (const char* sub : {"Insertable", "Control"})
            EXPECT_EQ(Key::classesRoot().open(key + QLatin1Char('\\') + QLatin1String(sub), k), ERROR_SUCCESS)
                << sub;
        ASSERT_EQ(Key::classesRoot().open(key + QStringLiteral("\\MiscStatus"), k), ERROR_SUCCESS);
        QString misc;
        ASSERT_EQ(k.queryString(QString(), misc), ERROR_SUCCESS);
        EXPECT_EQ(misc, QStringLiteral("131473"));

        auto secure = reinterpret_cast<LONG (*)(const char*)>(::dlsym(handle, "DllRegisterSecureObject"));
        ASSERT_EQ(secure != nullptr, library.secureObject);
        if (!secure)
            continue;
        EXPECT_EQ(secure("Orvexa"), 0);
        EXPECT_EQ(Key::localMachine().open(QStringLiteral("%1\\Orvexa\\%2")
                                               .arg(QString::fromLatin1(TevUtil::kSecureObjectsKey),
                                                    StringFromGUID(library.clsid)),
                                           k),
                  ERROR_SUCCESS);
        const Testing::ScopedUnwritableRegistry unwritable(env.root());
        ASSERT_TRUE(unwritable.active());
        EXPECT_EQ(secure("Orvexa"), LONG(ERROR_CANTWRITE));
    }
}
