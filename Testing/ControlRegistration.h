// What a host finds after a control library registers itself: shared by the libraries' tests.
#pragma once

#include "Platform/Com/ComServer.h"
#include "Platform/Com/Guid.h"
#include "Platform/Registry/Registry.h"

#include <QString>

#include <dlfcn.h>

#include <optional>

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
// MiscStatus bits of an activate-when-visible control), a page none of them. Without flags a
// control is "Insertable" and the threading model is not looked at; with the class's registration
// flags (Platform::Com::kRegInsertable, kRegApartment) a control has "Insertable" only with the
// first, and InprocServer32's "ThreadingModel" is "Apartment" with the second, else absent.
inline void expectRegisteredClass(const char* progId, const CLSID& clsid, bool control,
                                  std::optional<DWORD> regFlags = std::nullopt)
{
    SCOPED_TRACE(progId);
    using Platform::Registry::Key;
    CLSID found = GUID_NULL;
    EXPECT_EQ(CLSIDFromProgID(QString::fromLatin1(progId), found), S_OK);
    EXPECT_EQ(found, clsid);
    const QString key = QStringLiteral("CLSID\\") + StringFromGUID(clsid);
    auto has = [&key](const char* sub) {
        Key k;
        return Key::classesRoot().open(key + QLatin1Char('\\') + QLatin1String(sub), k) == ERROR_SUCCESS;
    };
    const bool insertable = control && (!regFlags || (*regFlags & Platform::Com::kRegInsertable));
    EXPECT_EQ(has("Insertable"), insertable) << "Insertable";
    for (const char* sub : {"Control", "MiscStatus"})
        EXPECT_EQ(has(sub), control) << sub;
    if (regFlags) {
        Key inproc;
        ASSERT_EQ(Key::classesRoot().open(key + QStringLiteral("\\InprocServer32"), inproc), ERROR_SUCCESS);
        const bool apartment = *regFlags & Platform::Com::kRegApartment;
        EXPECT_EQ(inproc.stringValue(QStringLiteral("ThreadingModel"), QStringLiteral("<no value>")),
                  apartment ? QStringLiteral("Apartment") : QStringLiteral("<no value>"));
    }
    if (!control)
        return;
    Key k;
    QString misc;
    ASSERT_EQ(Key::classesRoot().open(key + QStringLiteral("\\MiscStatus"), k), ERROR_SUCCESS);
    ASSERT_EQ(k.queryString(QString(), misc), ERROR_SUCCESS);
    EXPECT_EQ(misc, QStringLiteral("131473"));
}

} // namespace Testing
