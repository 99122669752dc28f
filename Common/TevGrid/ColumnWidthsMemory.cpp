/*
 * Passes a grid's column settings through a compound file in global memory, using the grid's own
 * save and load on an IStorage, so the bytes have the same layout as in an owner's storage.
 */
#include "Common/TevGrid/ColumnWidthsMemory.h"

namespace TevGrid {

BOOL SaveColumnWidthsToMemory(CGridWnd& grid, IUnknown** out)
{
    if (!out)
        return FALSE;
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> storage;
    // TRUE ties the global memory to the lock bytes: it is freed with their last release, so the
    // caller has only that one reference to look after.
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                            0, storage.put())))
        return FALSE;
    grid.SaveColumnWidthSettings(storage.get());
    storage->Commit(0);
    *out = bytes.detach();
    return TRUE;
}

BOOL LoadColumnWidthsFromMemory(CGridWnd& grid, IUnknown* lockBytes)
{
    ComPtr<ILockBytes> bytes;
    if (!lockBytes ||
        FAILED(lockBytes->QueryInterface(ILockBytes::iid, reinterpret_cast<void**>(bytes.put()))))
        return FALSE;
    ComPtr<IStorage> storage;
    if (FAILED(StgOpenStorageOnILockBytes(bytes.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                          storage.put())))
        return FALSE;
    return grid.LoadColumnWidthSettings(storage.get()) == S_OK;
}

} // namespace TevGrid
