/*
 * Serves a library's table of ServerClass entries: it hands out class factories by class id, and
 * writes or deletes the registry keys that describe those classes. Registration and removal walk
 * the same table and build the same top-level key names, so a new top-level key in one needs its
 * counterpart in the other. Before removing a class, the code compares the library registered for
 * it with the caller's, and leaves it alone if they differ. The table and the registry are the
 * only state.
 */
#include "Platform/Com/ComServer.h"
#include "Platform/Registry/Registry.h"

#include <QFileInfo>

using Platform::Registry::Key;

namespace Platform::Com {

// The first entry with the class id decides, even one without a factory. *ppv is nulled before the
// search, so it is null when no entry matches.
HRESULT serverGetClassObject(std::span<const ServerClass> classes, REFCLSID clsid, REFIID riid, void** ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    for (const ServerClass& c : classes)
        if (c.clsid == clsid)
            return c.createFactory ? c.createFactory(riid, ppv) : CLASS_E_CLASSNOTAVAILABLE;
    return CLASS_E_CLASSNOTAVAILABLE;
}

namespace {

bool setDefault(const QString& path, const QString& value)
{
    Key k;
    return Key::classesRoot().create(path, k) == ERROR_SUCCESS &&
           k.setString(QString(), value) == ERROR_SUCCESS;
}

} // namespace

// A failed write neither stops the loop nor undoes earlier keys: SELFREG_E_CLASS can mean a
// partial registration.
HRESULT registerServerClasses(std::span<const ServerClass> classes, const QString& libraryPath)
{
    if (libraryPath.isEmpty())
        return E_UNEXPECTED;
    bool ok = true;
    for (const ServerClass& c : classes) {
        const QString id = StringFromGUID(c.clsid);
        const QString name = QString::fromUtf8(c.name ? c.name : "");
        const QString clsidKey = QStringLiteral("CLSID\\") + id;
        // &= on a bool does not short-circuit, so later keys are still attempted after a failure.
        ok &= setDefault(clsidKey, name);
        ok &= setDefault(clsidKey + QStringLiteral("\\InprocServer32"), libraryPath);
        Key inproc;
        if ((c.regFlags & kRegApartment) &&
            Key::classesRoot().open(clsidKey + QStringLiteral("\\InprocServer32"), inproc,
                                    Platform::Registry::Access::ReadWrite) == ERROR_SUCCESS)
            inproc.setString(QStringLiteral("ThreadingModel"), QStringLiteral("Apartment"));
        // The links run both ways: the class key names the ProgID, and the ProgID's CLSID subkey
        // leads back to the class id.
        if (c.progId) {
            const QString progId = QString::fromUtf8(c.progId);
            ok &= setDefault(clsidKey + QStringLiteral("\\ProgID"), progId);
            ok &= setDefault(progId, name);
            ok &= setDefault(progId + QStringLiteral("\\CLSID"), id);
        }
        if (c.versionIndependentProgId) {
            const QString vi = QString::fromUtf8(c.versionIndependentProgId);
            ok &= setDefault(clsidKey + QStringLiteral("\\VersionIndependentProgID"), vi);
            ok &= setDefault(vi, name);
            ok &= setDefault(vi + QStringLiteral("\\CLSID"), id);
            if (c.progId)
                ok &= setDefault(vi + QStringLiteral("\\CurVer"), QString::fromUtf8(c.progId));
        }
        if (c.version)
            ok &= setDefault(clsidKey + QStringLiteral("\\Version"), QString::fromUtf8(c.version));
        // With a zero miscStatus the insertable and loadable flags have no effect here. The status
        // is stored as decimal text, so 0x20 becomes "32".
        if (c.miscStatus) {
            if (c.regFlags & kRegInsertable)
                ok &= setDefault(clsidKey + QStringLiteral("\\Insertable"), QString());
            // Reports and other documents may hold an insertable or loadable control: it is
            // created from the class id such a file names.
            if (c.regFlags & (kRegInsertable | kRegLoadable))
                ok &= MarkClassLoadable(c.clsid) != FALSE;
            ok &= setDefault(clsidKey + QStringLiteral("\\Control"), QString());
            ok &= setDefault(clsidKey + QStringLiteral("\\MiscStatus"), QString::number(c.miscStatus));
        }
        if (c.registerNameKey && !name.isEmpty()) {
            ok &= setDefault(name, name);
            ok &= setDefault(name + QStringLiteral("\\CLSID"), id);
        }
    }
    return ok ? S_OK : SELFREG_E_CLASS;
}

namespace {

// canonicalFilePath is empty for a file that does not exist; the path as given is then compared
// instead.
QString canonicalLibrary(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

} // namespace

// A missing key or empty server path yields false, so removal goes ahead.
bool classServedElsewhere(REFCLSID clsid, const QString& libraryPath)
{
    Key inproc;
    if (Key::classesRoot().open(QStringLiteral("CLSID\\%1\\InprocServer32").arg(StringFromGUID(clsid)),
                                inproc) != ERROR_SUCCESS)
        return false;
    const QString served = inproc.stringValue(QString());
    return !served.isEmpty() && canonicalLibrary(served) != canonicalLibrary(libraryPath);
}

// An empty libraryPath skips the ownership check and removes every listed class.
HRESULT unregisterServerClasses(std::span<const ServerClass> classes, const QString& libraryPath)
{
    const Key root = Key::classesRoot();
    for (const ServerClass& c : classes) {
        if (!libraryPath.isEmpty() && classServedElsewhere(c.clsid, libraryPath))
            continue;
        root.deleteTree(QStringLiteral("CLSID\\") + StringFromGUID(c.clsid));
        if (c.progId)
            root.deleteTree(QString::fromUtf8(c.progId));
        if (c.versionIndependentProgId)
            root.deleteTree(QString::fromUtf8(c.versionIndependentProgId));
        // An empty name must not reach deleteTree, as it would name no subkey of the root.
        if (c.registerNameKey && c.name && *c.name)
            root.deleteTree(QString::fromUtf8(c.name));
    }
    return S_OK;
}

} // namespace Platform::Com
