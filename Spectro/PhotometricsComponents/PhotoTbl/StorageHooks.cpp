// The table control's part in its host's storage life cycle: the storage state (0 none, 1 normal,
// 2 saved and not yet completed, 3 handed off), the storage it was given and its modified flag.
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"

namespace PhotoTbl {

namespace {
constexpr int kStateNormal = 1, kStateSaved = 2, kStateHandsOff = 3;
}

HRESULT CPhotoTblCtrl::IsDirty()
{
    return SaveState().m_bDirty ? S_OK : S_FALSE;
}

HRESULT CPhotoTblCtrl::InitNew(IStorage* storage)
{
    if (SaveState().m_nStorageState == kStateNormal)
        return E_UNEXPECTED;
    OnResetState();
    if (!storage)
        return E_POINTER;
    SaveState().m_pHeldStorage = storage;
    SaveState().m_nStorageState = kStateNormal;
    SaveState().m_bDirty = FALSE;
    return S_OK;
}

HRESULT CPhotoTblCtrl::Load(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    SaveState().m_pHeldStorage = storage;
    SaveState().m_nStorageState = kStateNormal;
    SaveState().m_bDirty = FALSE;
    return Storage().ReadFromStg(storage);
}

HRESULT CPhotoTblCtrl::Save(IStorage* storage, BOOL sameAsLoad)
{
    if (SaveState().m_nStorageState != kStateNormal)
        return E_UNEXPECTED;
    if (!storage)
        return E_POINTER;
    // A table loaded but never shown (a report's copy) keeps its columns aside until its grid is
    // made: made now, or the save would leave them and their rows out.
    if (!m_created && m_parts.storage->ColumnsPending())
        OnCreate();
    const HRESULT hr = m_parts.storage->SaveToStorage(storage, sameAsLoad);
    // A failed save leaves the table modified: the user's changes are not in any file yet.
    if (sameAsLoad && hr == S_OK)
        SaveState().m_bDirty = FALSE;
    SaveState().m_nStorageState = kStateSaved;
    return hr;
}

HRESULT CPhotoTblCtrl::SaveCompleted(IStorage* storage)
{
    if (SaveState().m_nStorageState != kStateSaved && SaveState().m_nStorageState != kStateHandsOff)
        return E_UNEXPECTED;
    if (storage) {
        SaveState().m_pHeldStorage = storage;
        SaveState().m_bDirty = FALSE;
    } else if (SaveState().m_nStorageState == kStateHandsOff) {
        return E_UNEXPECTED;
    }
    SaveState().m_nStorageState = kStateNormal;
    return S_OK;
}

HRESULT CPhotoTblCtrl::HandsOffStorage()
{
    SaveState().m_pHeldStorage = nullptr;
    SaveState().m_nStorageState = kStateHandsOff;
    return S_OK;
}

HRESULT CPhotoTblCtrl::PreSave(IStorage*, BOOL)
{
    SaveState().m_nStorageState = kStateNormal;
    return S_OK;
}

} // namespace PhotoTbl
