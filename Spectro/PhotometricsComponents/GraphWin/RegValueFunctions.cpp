/*
 * Reads and writes single registry values, with the public functions as thin wrappers around one
 * shared read and one shared write. Both first open the caller's key again with the access they
 * need, then go to the sub-key if one is named. A read answers a missing or wrongly sized value
 * with the caller's default, so 0 reports only that the key itself could not be opened.
 */
#include "Spectro/PhotometricsComponents/GraphWin/RegValueFunctions.h"

#include <cstring>

namespace GraphWin {

using Platform::Registry::Access;
using Platform::Registry::Key;
using Platform::Registry::ValueType;

namespace {

QString fromUtf8(const char* s)
{
    return QString::fromUtf8(s);
}

// Reads exactly size bytes of the value into out; false when it is missing or of another size.
bool readExact(const Key& key, const char* subKey, const char* name, BYTE* out, DWORD size)
{
    Key where = key;
    if (subKey && key.open(fromUtf8(subKey), where, Access::Read) != ERROR_SUCCESS)
        return false;
    ValueType type = ValueType::None;
    DWORD got = size;
    // Only the size is compared, not the type: a 4-byte binary value also passes as a DWORD.
    return where.queryValue(fromUtf8(name), &type, out, &got) == ERROR_SUCCESS && got == size;
}

int read(const Key& key, const char* subKey, const char* name, BYTE* out, const BYTE* defaultValue,
         DWORD size)
{
    Key self;
    if (!key.isOpen() || key.open(QString(), self, Access::Read) != ERROR_SUCCESS)
        return 0;
    // The value lands in a scratch buffer first, so a failed or short read cannot leave part of
    // itself in out.
    std::vector<BYTE> buffer(size);
    if (readExact(self, subKey, name, buffer.data(), size))
        std::memcpy(out, buffer.data(), size);
    else if (size)
        std::memcpy(out, defaultValue, size);
    return 1;
}

bool write(const Key& key, const char* subKey, const char* name, ValueType type, const BYTE* data, DWORD size)
{
    Key self;
    if (!key.isOpen() || key.open(QString(), self, Access::ReadWrite) != ERROR_SUCCESS)
        return false;
    Key where = self;
    // With a null subKey, where stays the key itself and the value goes directly under it.
    if (subKey && self.create(fromUtf8(subKey), where) != ERROR_SUCCESS)
        return false;
    return where.setValue(fromUtf8(name), type, data, size) == ERROR_SUCCESS;
}

} // namespace

int RegReadDwordValue(const Key& key, const char* subKey, const char* name, DWORD* out, DWORD defaultValue)
{
    BYTE bytes[4];
    BYTE fallback[4];
    std::memcpy(fallback, &defaultValue, 4);
    const int result = read(key, subKey, name, bytes, fallback, 4);
    // On 0 the caller's out is left as it was; not even the default is stored.
    if (result)
        std::memcpy(out, bytes, 4);
    return result;
}

bool RegWriteDwordValue(const Key& key, const char* subKey, const char* name, DWORD value)
{
    BYTE bytes[4];
    std::memcpy(bytes, &value, 4);
    return write(key, subKey, name, ValueType::DWord, bytes, 4);
}

int RegReadBinaryValue(const Key& key, const char* subKey, const char* name, BYTE* out,
                       const BYTE* defaultValue, DWORD size)
{
    return read(key, subKey, name, out, defaultValue, size);
}

bool RegWriteBinaryValue(const Key& key, const char* subKey, const char* name, const BYTE* data, DWORD size)
{
    return write(key, subKey, name, ValueType::Binary, data, size);
}

} // namespace GraphWin
