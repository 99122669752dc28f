/*
 * Reads and writes a module's registry values through a key that the constructor opens from the
 * container's and the destructor closes. The typed getters and setters check that key first, then
 * open or create the place of the value through one of two helpers. Reading falls back to the
 * caller's default, while writing reports failure. Read and Write are the DWORD forms, passing
 * through the int methods with an empty subkey.
 */
#include "Container/Glue/TEVContainerUtl.h"

using Platform::Registry::Access;
using Platform::Registry::Key;

namespace {

// The key that a value lives in: the subkey when one is named, else the module key itself.
LONG openForReading(const Key& moduleKey, const QString& subKey, Key& out)
{
    return moduleKey.open(subKey, out, Access::Read);
}

LONG openForWriting(const Key& moduleKey, const QString& subKey, Key& out)
{
    // An empty name leaves nothing to create, so the module key itself is reopened for writing.
    if (subKey.isEmpty())
        return moduleKey.open(QString(), out, Access::ReadWrite);
    return moduleKey.create(subKey, out);
}

} // namespace

CTEVModuleRegKey::CTEVModuleRegKey(REFCLSID module)
{
    // A handle of our own on the container's key, with write access, closed by the destructor.
    const Key containerKey = TEVModuleGetRegKey(module);
    // When either key fails to open, m_key stays closed, and the getters and setters then return
    // FALSE.
    if (containerKey.isOpen() && containerKey.open(QString(), m_key, Access::ReadWrite) != ERROR_SUCCESS)
        m_key = Key();
}

CTEVModuleRegKey::~CTEVModuleRegKey()
{
    m_key.close();
}

BOOL CTEVModuleRegKey::GetRegistryInt(const QString& subKey, const QString& name, int& value,
                                      int defaultValue) const
{
    if (!m_key.isOpen())
        return FALSE;
    Key k;
    DWORD v = 0;
    // The query runs only after the subkey has opened. A missing subkey or value still ends in
    // TRUE, so the caller cannot tell a default from a stored value.
    if (openForReading(m_key, subKey, k) == ERROR_SUCCESS && k.queryDWord(name, v) == ERROR_SUCCESS)
        value = int(v);
    else
        value = defaultValue;
    return TRUE;
}

BOOL CTEVModuleRegKey::SetRegistryInt(const QString& subKey, const QString& name, int value) const
{
    if (!m_key.isOpen())
        return FALSE;
    Key k;
    if (openForWriting(m_key, subKey, k) != ERROR_SUCCESS)
        return FALSE;
    // The cast keeps the bits: -1 is stored as 0xFFFFFFFF, and GetRegistryInt's int(v) turns it
    // back into -1.
    return k.setDWord(name, DWORD(value)) == ERROR_SUCCESS;
}

BOOL CTEVModuleRegKey::GetRegistryString(const QString& subKey, const QString& name, QString& value,
                                         const QString& defaultValue) const
{
    if (!m_key.isOpen())
        return FALSE;
    Key k;
    QString v;
    if (openForReading(m_key, subKey, k) == ERROR_SUCCESS && k.queryString(name, v) == ERROR_SUCCESS)
        value = v;
    else
        value = defaultValue;
    return TRUE;
}

BOOL CTEVModuleRegKey::SetRegistryString(const QString& subKey, const QString& name,
                                         const QString& value) const
{
    if (!m_key.isOpen())
        return FALSE;
    Key k;
    if (openForWriting(m_key, subKey, k) != ERROR_SUCCESS)
        return FALSE;
    return k.setString(name, value) == ERROR_SUCCESS;
}

BOOL CTEVModuleRegKey::Read(const QString& name, DWORD& value, DWORD defaultValue) const
{
    // The local keeps the caller's value untouched on FALSE. A default of 0xFFFFFFFF travels as -1
    // and comes back unchanged.
    int v = 0;
    if (!GetRegistryInt(QString(), name, v, int(defaultValue)))
        return FALSE;
    value = DWORD(v);
    return TRUE;
}

BOOL CTEVModuleRegKey::Write(const QString& name, DWORD value) const
{
    return SetRegistryInt(QString(), name, int(value));
}
