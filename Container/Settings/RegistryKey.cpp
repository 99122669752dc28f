/*
 * Wraps a registry key so that a whole tree can be copied, and reads version texts from library
 * files. Opening or creating a subkey stores the key and the result in the object being opened,
 * while enumerating and setting values store the result in the object they are called on. CopyTree
 * relies on this split to tell the end of a list from a failure and to pass a nested error up as
 * its own last result.
 */
#include "Container/Settings/RegistryKey.h"

#include "Platform/Resources/Resources.h"

#include <QFile>

#include <dlfcn.h>

using Platform::Registry::Access;
using Platform::Registry::Key;
using Platform::Registry::Value;
using Platform::Registry::ValueType;

namespace Container {

Registry::Registry(const Key& parent, const QString& subKey, Access access, BOOL create)
{
    assign(parent, subKey, access, create);
}

Registry::~Registry()
{
    if (m_ownsKey)
        m_key.close();
}

void Registry::assign(const Key& parent, const QString& subKey, Access access, BOOL create)
{
    Key k;
    m_lastResult = create ? parent.create(subKey, k, {}, access) : parent.open(subKey, k, access);
    // On failure the object drops the key it held before, so it cannot go on working on an old
    // one.
    m_key = m_lastResult == ERROR_SUCCESS ? k : Key();
    m_ownsKey = TRUE;
}

BOOL Registry::CreateSubKey(Registry& out, const QString& subKey) const
{
    out.assign(m_key, subKey, Access::ReadWrite, TRUE);
    return out.m_lastResult == ERROR_SUCCESS;
}

BOOL Registry::OpenSubKey(Registry& out, const QString& subKey, Access access) const
{
    out.assign(m_key, subKey, access, FALSE);
    return out.m_lastResult == ERROR_SUCCESS;
}

BOOL Registry::EnumKey(DWORD index, QString& name) const
{
    m_lastResult = m_key.enumKey(index, name);
    return m_lastResult == ERROR_SUCCESS;
}

BOOL Registry::EnumValue(DWORD index, QString& name, Value& value) const
{
    m_lastResult = m_key.enumValue(index, name, &value);
    // Clears the value on failure, so that data of an earlier index is not taken for this one.
    if (m_lastResult != ERROR_SUCCESS)
        value = Value();
    return m_lastResult == ERROR_SUCCESS;
}

BOOL Registry::SetValue(const QString& name, DWORD type, const BYTE* data, DWORD size) const
{
    m_lastResult = m_key.setValue(name, ValueType(type), data, size);
    return m_lastResult == ERROR_SUCCESS;
}

// The target may already have content: a value of the same name is overwritten, and values that
// the source lacks stay.
BOOL Registry::CopyTree(const Registry& source) const
{
    QString name;
    DWORD index = 0;
    for (; source.EnumKey(index, name); ++index) {
        Registry from, to;
        if (!source.OpenSubKey(from, name, Access::Read)) {
            m_lastResult = from.lastResult();
            return FALSE;
        }
        if (!CreateSubKey(to, name)) {
            m_lastResult = to.lastResult();
            return FALSE;
        }
        if (!to.CopyTree(from)) {
            m_lastResult = to.lastResult();
            return FALSE;
        }
    }
    // EnumKey returns FALSE both at the end of the list and on an error. ERROR_NO_MORE_ITEMS is
    // the one result that means all subkeys were seen.
    if (source.lastResult() != ERROR_NO_MORE_ITEMS) {
        m_lastResult = source.lastResult();
        return FALSE;
    }

    Value value;
    for (index = 0; source.EnumValue(index, name, value); ++index) {
        if (!SetValue(name, DWORD(value.type), reinterpret_cast<const BYTE*>(value.data.constData()),
                      DWORD(value.data.size())))
            return FALSE;
    }
    if (source.lastResult() != ERROR_NO_MORE_ITEMS) {
        m_lastResult = source.lastResult();
        return FALSE;
    }
    // An empty source sets no value and creates no key, so without this line the result of an
    // earlier call would remain.
    m_lastResult = ERROR_SUCCESS;
    return TRUE;
}

BOOL GetVersionText(const QString& path, QString& text)
{
    const QString version = Platform::Resources::componentVersion(path);
    if (version.isEmpty())
        return FALSE;
    text = QStringLiteral("v%1").arg(version);
    return TRUE;
}

// dladdr finds the loaded library that holds the address and gives its file name. An address in no
// library makes it return 0, and text is then left as it was.
BOOL GetModuleVersionText(const void* addressInModule, QString& text)
{
    Dl_info info{};
    if (!addressInModule || ::dladdr(addressInModule, &info) == 0 || !info.dli_fname)
        return FALSE;
    return GetVersionText(QFile::decodeName(info.dli_fname), text);
}

} // namespace Container
