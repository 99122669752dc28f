// CMemoryStorage: one object's persisted state (IPersistStorage), or a copy of any sub-storage,
// kept as a compound file in memory, as a data set's method text object and its analysis results
// live between loading and saving.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/ModuleFramework/HistoryEvent.h"

namespace Spectrum {

struct ITEVHistoryControl;

class ORVEXA_EXPORT CMemoryStorage {
public:
    CMemoryStorage() = default;
    CMemoryStorage(const CMemoryStorage& other) { *this = other; }
    // Copies the other's whole compound file into a new one of its own.
    CMemoryStorage& operator=(const CMemoryStorage& other);

    // Saves the object, with its class id, only while this storage is empty. lockExtent and
    // noFontSerialize ask the control (ITevOleControl) to keep its extent and font out of the
    // saved state; the object is saved only when it granted what was asked. FALSE when nothing
    // was saved; data already held are never overwritten.
    BOOL Store(IUnknown* object, BOOL lockExtent, BOOL noFontSerialize);
    // Loads the object from the state held; FALSE when empty or when the object cannot load.
    BOOL Restore(IUnknown* object, BOOL lockExtent, BOOL noFontSerialize) const;

    // Replaces what is held by a copy of the whole storage (its elements and class id). FALSE, and
    // the holder empty, when a step fails.
    BOOL CopyFrom(IStorage* storage);
    // Copies the compound file held into the storage; FALSE when empty or when a step fails.
    BOOL CopyTo(IStorage* storage) const;

    bool IsEmpty() const { return !m_pLockBytes; }
    void Empty() { m_pLockBytes.reset(); }
    ILockBytes* GetLockBytes() const { return m_pLockBytes.get(); }

private:
    ComPtr<ILockBytes> m_pLockBytes;
};

// The persisted state of source loaded into target through a compound file in memory (the same
// operation as CopyControlState); TRUE when both the save and the load succeeded.
ORVEXA_EXPORT BOOL CopyPersistedState(IUnknown* source, IUnknown* target);

// Hands the history control copies of the events (it keeps them); FALSE, and nothing sent, for
// no events or no control.
ORVEXA_EXPORT BOOL HistoryEventsToSafeArray(const CHistoryEventArray& events, ITEVHistoryControl* control);

} // namespace Spectrum
