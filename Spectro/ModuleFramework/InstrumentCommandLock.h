// CInstrumentCommandLock: the instrument lock for one instrument command of a module's document,
// given back however the command ends, unless the command keeps it beyond its end (a measurement
// whose end message gives it back). Owner is anything with BOOL LockInstrument() and
// UnlockInstrument().
#pragma once

#include "Platform/Base/WinTypes.h"

namespace Spectrum {

template <class Owner> class CInstrumentCommandLock {
public:
    explicit CInstrumentCommandLock(Owner* owner) : m_owner(owner), m_locked(owner->LockInstrument()) {}
    ~CInstrumentCommandLock()
    {
        if (m_locked)
            m_owner->UnlockInstrument();
    }
    CInstrumentCommandLock(const CInstrumentCommandLock&) = delete;
    CInstrumentCommandLock& operator=(const CInstrumentCommandLock&) = delete;

    explicit operator bool() const { return m_locked != FALSE; }
    // The lock stays held beyond the command.
    void keep() { m_locked = FALSE; }

private:
    Owner* m_owner;
    BOOL m_locked;
};

} // namespace Spectrum
