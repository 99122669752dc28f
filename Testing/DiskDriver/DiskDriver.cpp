// The test driver library of an installation disk: its version and a self-registration that
// writes CLSID\{...}\InprocServer32 with the library's own path and "Version" with its version.
#include "Platform/Com/Activation.h"
#include "Platform/Registry/Registry.h"

#define DISK_DRIVER_EXPORT extern "C" __attribute__((visibility("default")))

// Texts handed to the registry are built on the heap (QString::fromLatin1), never literals kept in
// this library's own data: the library is unloaded after registering, the registry lives on.
namespace {
const char kClassKey[] = "CLSID\\{7A4C19E2-5B3D-4F60-8E21-C3D4B5A69F01}\\InprocServer32";
}

DISK_DRIVER_EXPORT const char* OrvexaComponentVersion()
{
    return DISK_DRIVER_VERSION;
}

DISK_DRIVER_EXPORT HRESULT DllRegisterServer()
{
    Platform::Registry::Key k;
    if (Platform::Registry::Key::classesRoot().create(QString::fromLatin1(kClassKey), k) != ERROR_SUCCESS)
        return E_FAIL;
    const QString path = libraryPathOf(reinterpret_cast<const void*>(&DllRegisterServer));
    return k.setString(QString(), path) == ERROR_SUCCESS &&
                   k.setString(QString::fromLatin1("Version"), QString::fromLatin1(DISK_DRIVER_VERSION)) == ERROR_SUCCESS
               ? S_OK
               : E_FAIL;
}
