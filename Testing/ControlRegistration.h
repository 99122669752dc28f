// What a host finds after a control library registers itself: shared by the libraries' tests.
#pragma once

#include "Platform/Com/Guid.h"
#include "Platform/Registry/Registry.h"

#include <QString>

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace Testing {

// Loads the library at path and runs its DllRegisterServer; null (with the failure reported)
// when it does not load, has no such entry or does not answer S_OK. The library stays loaded.
inline void* loadAndRegister(const char* path)
{
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        ADD_FAILURE() << ::dlerror();
        return nullptr;
    }
    auto registerServer = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllRegisterServer"));
    if (!registerServer) {
        ADD_FAILURE() << path << " has no DllRegisterServer";
        return nullptr;
    }
    const HRESULT hr = registerServer();
    if (hr != S_OK) {
        ADD_FAILURE() << path << ": DllRegisterServer answered " << hr;
        return nullptr;
    }
    return handle;
}

// The program id names the class; a control has the class keys a host looks for (with the
// MiscStatus bits of an insertable, activate-when-visible control), a page none of them.
inline void expectRegisteredClass(const char* progId, const CLSID& clsid, bool control)
{
    SCOPED_TRACE(progId);
    using Platform::Registry::Key;
    CLSID found = GUID_NULL;
    EXPECT_EQ(CLSIDFromProgID(QString::fromLatin1(progId), found), S_OK);
    EXPECT_EQ(found, clsid);
    const QString key = QStringLiteral("CLSID\\") + StringFromGUID(clsid);
    Key k;
    for (const char* sub : {"Insertable", "Control", "MiscStatus"})
        EXPECT_EQ(Key::classesRoot().open(key + QLatin1Char('\\') + QLatin1String(sub), k) == ERROR_SUCCESS,
                  control)
            << sub;
    if (!control)
        return;
    QString misc;
    ASSERT_EQ(Key::classesRoot().open(key + QStringLiteral("\\MiscStatus"), k), ERROR_SUCCESS);
    ASSERT_EQ(k.queryString(QString(), misc), ERROR_SUCCESS);
    EXPECT_EQ(misc, QStringLiteral("131473"));
}

} // namespace Testing
