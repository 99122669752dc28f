// Open keys named by numbers. Automation hands a control an open key as a number (the OLE_HANDLE
// of a dispatch member's long argument); a host registers the key it passes for as long as the
// call needs it, and the control turns the number back into the key. Numbers are never 0 and not
// given out twice (for 2^31 handles), so a stale or made-up number names no key.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Registry/Registry.h"

namespace Platform::Registry {

class ORVEXA_EXPORT ScopedKeyHandle {
public:
    explicit ScopedKeyHandle(const Key& key);
    ~ScopedKeyHandle();
    ScopedKeyHandle(const ScopedKeyHandle&) = delete;
    ScopedKeyHandle& operator=(const ScopedKeyHandle&) = delete;

    // The number to pass as the key argument.
    LONG handle() const { return m_handle; }

private:
    LONG m_handle;
};

// The key a live handle names; false (key untouched) for 0, an unknown or a released number.
ORVEXA_EXPORT bool keyOfHandle(LONG handle, Key& key);

// A registry hook called with the key a handle names: its answer, or FALSE when the number names
// no key.
template <class Hook> BOOL withKeyOfHandle(LONG handle, Hook&& hook)
{
    Key key;
    return keyOfHandle(handle, key) ? hook(key) : FALSE;
}

} // namespace Platform::Registry
