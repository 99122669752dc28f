/*
 * Writes and removes the registry entries of a control library and serves its class objects.
 * Registration writes the type library, then the classes through registerServerClasses, then the
 * extra keys below each control's CLSID key. Removal also begins with the type library and reaches
 * the classes only once that version key is gone. The ControlServer overloads are what the export
 * macro resolves to when given such a struct; they pass its parts on.
 */
#include "Platform/Com/ControlRegistration.h"

#include "Platform/Registry/Registry.h"

using Platform::Registry::Key;

namespace Platform::Com {

namespace {

QString typeLibraryKey(const TypeLibrary& t)
{
    return QStringLiteral("TypeLib\\%1\\%2").arg(StringFromGUID(t.libid), QString::fromUtf8(t.version));
}

// An empty value name addresses the key's default value. False when either the key or the value
// cannot be written.
bool setDefault(const Key& root, const QString& path, const QString& value)
{
    Key k;
    return root.create(path, k) == ERROR_SUCCESS && k.setString(QString(), value) == ERROR_SUCCESS;
}

} // namespace

HRESULT registerControlLibrary(std::span<const ServerClass> classes, const TypeLibrary& typeLibrary,
                               const QString& libraryPath, int toolboxResource)
{
    if (libraryPath.isEmpty())
        return E_UNEXPECTED;
    const Key root = Key::classesRoot();
    const QString lib = typeLibraryKey(typeLibrary);
    // Keeps the trailing slash: "/opt/app/libx.so" gives "/opt/app/". A path without a slash gives
    // an empty folder.
    const QString folder = libraryPath.left(libraryPath.lastIndexOf(QLatin1Char('/')) + 1);
    // The chain stops at the first key that fails; keys written before it stay in place.
    if (!setDefault(root, lib, QString::fromUtf8(typeLibrary.name)) ||
        !setDefault(root, lib + QStringLiteral("\\0\\win32"), libraryPath) ||
        !setDefault(root, lib + QStringLiteral("\\FLAGS"), QStringLiteral("0")) ||
        !setDefault(root, lib + QStringLiteral("\\HELPDIR"), folder))
        return SELFREG_E_TYPELIB;
    if (FAILED(registerServerClasses(classes, libraryPath)))
        return SELFREG_E_CLASS;
    const QString libid = StringFromGUID(typeLibrary.libid);
    for (const ServerClass& c : classes) {
        if (!c.miscStatus)
            continue;
        const QString clsidKey = QStringLiteral("CLSID\\") + StringFromGUID(c.clsid);
        if (!setDefault(root, clsidKey + QStringLiteral("\\ToolboxBitmap32"),
                        QStringLiteral("%1, %2").arg(libraryPath).arg(toolboxResource)) ||
            !setDefault(root, clsidKey + QStringLiteral("\\TypeLib"), libid))
            return SELFREG_E_CLASS;
    }
    return S_OK;
}

HRESULT unregisterControlLibrary(std::span<const ServerClass> classes, const TypeLibrary& typeLibrary,
                                 const QString& libraryPath)
{
    const Key root = Key::classesRoot();
    Key version;
    if (root.open(typeLibraryKey(typeLibrary), version) != ERROR_SUCCESS)
        return SELFREG_E_TYPELIB;
    // Opened only to learn whether the version is registered; the handle is closed before its key
    // is deleted.
    version.close();
    if (root.deleteTree(typeLibraryKey(typeLibrary)) != ERROR_SUCCESS)
        return SELFREG_E_TYPELIB;
    // The library's key goes with its last version.
    Key library;
    const QString libraryKey = QStringLiteral("TypeLib\\") + StringFromGUID(typeLibrary.libid);
    // Another version still registered shows up as a subkey and keeps the libid key alive. A
    // failure to delete the empty key does not change the result.
    if (root.open(libraryKey, library) == ERROR_SUCCESS && library.subKeyNames().isEmpty()) {
        library.close();
        root.deleteKey(libraryKey);
    }
    return unregisterServerClasses(classes, libraryPath);
}

HRESULT serverGetClassObject(const ControlServer& server, REFCLSID clsid, REFIID riid, void** ppv)
{
    // Concurrent first callers wait here until start has returned, so none gets a class object
    // from a half-started library.
    if (server.start)
        std::call_once(server.started, server.start);
    return serverGetClassObject(server.classes, clsid, riid, ppv);
}

HRESULT registerServerClasses(const ControlServer& server, const QString& libraryPath)
{
    return registerControlLibrary(server.classes, server.typeLibrary, libraryPath);
}

HRESULT unregisterServerClasses(const ControlServer& server, const QString& libraryPath)
{
    return unregisterControlLibrary(server.classes, server.typeLibrary, libraryPath);
}

} // namespace Platform::Com
