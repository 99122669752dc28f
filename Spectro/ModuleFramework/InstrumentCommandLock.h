// CInstrumentCommandLock: the instrument lock for one instrument command of a module's document,
// given back however the command ends, unless the command keeps it beyond its end (a measurement
// whose end message gives it back). Owner is anything with BOOL LockInstrument() and
// UnlockInstrument().
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

namespace Spectrum {

// Whether the container's current instrument is locked by another window: a module's window then
// neither measures nor lets its document close.
ORVEXA_EXPORT bool IsCurrentInstrumentLocked();
// Whether the container's current instrument is the one a document holds under lockCookie (still
// selected, the lock still the document's).
ORVEXA_EXPORT bool IsCurrentInstrumentHeldBy(DWORD lockCookie);
// Takes the named instrument's lock into lockCookie, which must be free (0): whether it was taken.
ORVEXA_EXPORT bool LockNamedInstrument(const QString& name, DWORD& lockCookie);
// Gives the lock in lockCookie back, freeing the cookie when the container agrees: its answer, or
// S_FALSE when no lock was held.
ORVEXA_EXPORT HRESULT UnlockNamedInstrument(const QString& name, DWORD& lockCookie);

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
