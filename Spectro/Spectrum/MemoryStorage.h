// CMemoryStorage: one object's persisted state (IPersistStorage) kept as a compound file in memory,
// as a data set's method text object lives between loading and saving.
#pragma once

#include "Platform/Storage/Storage.h"

namespace Spectrum {

class CMemoryStorage {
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
    BOOL Load(IUnknown* object, BOOL lockExtent, BOOL noFontSerialize) const;

    bool IsEmpty() const { return !m_pLockBytes; }
    ILockBytes* GetLockBytes() const { return m_pLockBytes.get(); }

private:
    ComPtr<ILockBytes> m_pLockBytes;
};

} // namespace Spectrum
