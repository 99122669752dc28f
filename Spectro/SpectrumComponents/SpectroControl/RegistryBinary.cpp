/*
 * Writes and reads settings as binary registry values, reporting every failure as false. Writing
 * works through a second, writable handle and does not depend on the access of the caller's key;
 * reading uses that key directly.
 */
#include "Spectro/SpectrumComponents/SpectroControl/RegistryBinary.h"

#include <cstring>

namespace SpectroControl {

using Platform::Registry::Access;
using Platform::Registry::Key;
using Platform::Registry::ValueType;

bool RegWriteBinaryValue(const Key& key, const char* subKey, const char* name, const void* data, DWORD size)
{
    // Null data is allowed only with size 0, which writes an empty value.
    if (!key.isOpen() || (!data && size))
        return false;
    // The caller's key may be read-only: open it again with write access.
    Key writable, target;
    if (key.open(QString(), writable, Access::ReadWrite) != ERROR_SUCCESS)
        return false;
    if (subKey && *subKey) {
        if (writable.create(QString::fromUtf8(subKey), target) != ERROR_SUCCESS)
            return false;
    } else {
        target = writable;
    }
    return target.setValue(QString::fromUtf8(name ? name : ""), ValueType::Binary, data, size) ==
           ERROR_SUCCESS;
}

bool RegReadBinaryValue(const Key& key, const char* name, void* data, DWORD size)
{
    if (!key.isOpen() || !data)
        return false;
    Platform::Registry::Value value;
    // The size must match before the copy: a 16-byte value is refused for a 20-byte struct, which
    // would otherwise be filled from beyond the value's end.
    if (key.queryValue(QString::fromUtf8(name ? name : ""), value) != ERROR_SUCCESS ||
        value.type != ValueType::Binary || DWORD(value.data.size()) != size)
        return false;
    std::memcpy(data, value.data.constData(), size);
    return true;
}

} // namespace SpectroControl
