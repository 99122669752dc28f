#include "Platform/Registry/KeyHandles.h"

#include <map>
#include <mutex>

namespace Platform::Registry {

namespace {

struct KeyHandleTable {
    std::mutex mutex;
    std::map<LONG, Key> keys;
    LONG next = 0x4B000; // far from small numbers a caller might make up
};

KeyHandleTable& keyHandleTable()
{
    static KeyHandleTable t;
    return t;
}

} // namespace

ScopedKeyHandle::ScopedKeyHandle(const Key& key)
{
    KeyHandleTable& t = keyHandleTable();
    std::lock_guard lock(t.mutex);
    // Positive and nonzero; after 2^31 handles a number would come back, far beyond any session.
    if (t.next <= 0)
        t.next = 0x4B000;
    m_handle = t.next++;
    t.keys.emplace(m_handle, key);
}

ScopedKeyHandle::~ScopedKeyHandle()
{
    KeyHandleTable& t = keyHandleTable();
    std::lock_guard lock(t.mutex);
    t.keys.erase(m_handle);
}

bool keyOfHandle(LONG handle, Key& key)
{
    if (handle == 0)
        return false;
    KeyHandleTable& t = keyHandleTable();
    std::lock_guard lock(t.mutex);
    const auto it = t.keys.find(handle);
    if (it == t.keys.end())
        return false;
    key = it->second;
    return true;
}

} // namespace Platform::Registry
