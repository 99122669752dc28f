/*
 * Writes or reads one registry value per call, through a key resolved for that call from root and
 * subkey. If the key cannot be resolved, the call ends with false before any value is touched. The
 * text overloads convert to or from UTF-8 and rely on the raw ones; reading text takes two
 * queries, first for the size and then for the bytes.
 */
#include "Common/TevUtil/RegValue.h"

namespace TevUtil {

using Platform::Registry::Access;
using Platform::Registry::Key;
using Platform::Registry::ValueType;

namespace {

// The key to work on: root itself, or its subkey opened (or created) with full access.
bool keyFor(const Key& root, const QString& subkey, bool create, Key& out)
{
    if (subkey.isEmpty()) {
        out = root;
        return true;
    }
    // Only writing creates a missing subkey; reading fails instead.
    const LONG rc =
        create ? root.create(subkey, out, {}, Access::ReadWrite) : root.open(subkey, out, Access::ReadWrite);
    return rc == ERROR_SUCCESS;
}

} // namespace

bool SetRegValue(const Key& root, const QString& subkey, const QString& name, const void* data, DWORD size,
                 DWORD type)
{
    Key key;
    if (!keyFor(root, subkey, true, key))
        return false;
    return key.setValue(name, ValueType(type), data, size) == ERROR_SUCCESS;
}

bool SetRegValue(const Key& root, const QString& subkey, const QString& name, const QString& text, DWORD type)
{
    const QByteArray bytes = text.toUtf8();
    return SetRegValue(root, subkey, name, bytes.constData(), DWORD(bytes.size()), type);
}

bool GetRegValue(const Key& root, const QString& subkey, const QString& name, void* buffer, DWORD size,
                 CRegResults* results)
{
    Key key;
    if (!keyFor(root, subkey, false, key))
        return false;
    ValueType type = ValueType::None;
    const LONG rc = key.queryValue(name, &type, buffer, &size);
    // A buffer that is too small still yields the reported size and type, although the call
    // returns false.
    if (results && (rc == ERROR_SUCCESS || rc == ERROR_MORE_DATA)) {
        results->size = size;
        results->type = DWORD(type);
    }
    return rc == ERROR_SUCCESS;
}

bool GetRegValue(const Key& root, const QString& subkey, const QString& name, QString& text,
                 const QString& defaultText, CRegResults* results)
{
    CRegResults found;
    if (GetRegValue(root, subkey, name, nullptr, 0, &found)) {
        if (results)
            *results = found;
        QByteArray buffer(qsizetype(found.size), '\0');
        if (!GetRegValue(root, subkey, name, buffer.data(), found.size, nullptr))
            return false;
        // Text written by SetRegValue carries no zero byte, while a value stored with one ends
        // there: the three bytes "ab\0" give "ab".
        const qsizetype end = buffer.indexOf('\0');
        text = QString::fromUtf8(end >= 0 ? buffer.left(end) : buffer);
        return true;
    }
    if (!defaultText.isEmpty()) {
        text = defaultText;
        // The size is in UTF-8 bytes plus a terminator, so "ab" reports 3.
        if (results)
            *results = CRegResults{DWORD(defaultText.toUtf8().size() + 1), DWORD(ValueType::String)};
        return true;
    }
    return false;
}

} // namespace TevUtil
