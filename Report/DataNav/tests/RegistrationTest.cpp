// The data tree library as a host registers it: the control's class keys and program id, the page
// registered by program id but no control, and no secure-object export.
#include "Platform/Com/Guid.h"
#include "Platform/Registry/Registry.h"
#include "Report/DataNav/IDataNav.h"
#include "Testing/TestEnvironment.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

using Platform::Registry::Key;

TEST(DataNavRegistration, TheControlAndItsPageByProgramId)
{
    Testing::ScopedTestEnvironment env;
    void* handle = ::dlopen(DATANAV_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(handle) << ::dlerror();
    auto registerServer = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer"));
    ASSERT_TRUE(registerServer);
    ASSERT_EQ(registerServer(), S_OK);
    EXPECT_EQ(::dlsym(handle, "DllRegisterSecureObject"), nullptr);

    const struct {
        const char* progId;
        CLSID clsid;
        bool control;
    } cases[] = {
        {"Tessarin.DataNav.1", DataNav::CLSID_DataNav, true},
        {"Tessarin.DataNav.PPG.1", DataNav::CLSID_DataNavPropPage, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.progId);
        CLSID found = GUID_NULL;
        EXPECT_EQ(CLSIDFromProgID(QString::fromLatin1(c.progId), found), S_OK);
        EXPECT_EQ(found, c.clsid);
        const QString key = QStringLiteral("CLSID\\") + StringFromGUID(c.clsid);
        Key k;
        for (const char* sub : {"Insertable", "Control", "MiscStatus"})
            EXPECT_EQ(Key::classesRoot().open(key + QLatin1Char('\\') + QLatin1String(sub), k) ==
                          ERROR_SUCCESS,
                      c.control)
                << sub;
        if (!c.control)
            continue;
        ASSERT_EQ(Key::classesRoot().open(key + QStringLiteral("\\MiscStatus"), k), ERROR_SUCCESS);
        QString misc;
        ASSERT_EQ(k.queryString(QString(), misc), ERROR_SUCCESS);
        EXPECT_EQ(misc, QStringLiteral("131473"));
    }
}
