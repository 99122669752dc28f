/*
 * Keeps the saved state of a COM object as a compound document in memory and loads it back into an
 * object or copies it to another storage. m_pLockBytes carries the whole state: null means empty,
 * and Store and CopyFrom set it only after a complete document has been committed, so a failure
 * never leaves half a document behind. Restore and CopyTo open it read-only and can be repeated.
 * PersistRequests surrounds the object's own Save or Load with the optional requests to the
 * control.
 */
#include "Spectro/ModuleFramework/MemoryStorage.h"

#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Spectro/ModuleFramework/ControlHelpers.h"
#include "Spectro/ModuleFramework/ManageState.h"

namespace Spectrum {

namespace {

// Asks a control to leave its extent and font out of its state for the length of one save or
// load, and takes the requests back afterwards (font first, then the extent).
class PersistRequests {
public:
    // With neither request the object is not queried at all, so objects without ITevOleControl can
    // still be saved and loaded. With either one, a missing interface counts as a refusal.
    PersistRequests(IUnknown* object, BOOL lockExtent, BOOL noFontSerialize)
        : m_lockExtent(lockExtent), m_noFont(noFontSerialize)
    {
        if (!m_lockExtent && !m_noFont)
            return;
        if (FAILED(object->QueryInterface(ITevOleControl::iid, m_control.putVoid())) || !m_control) {
            m_granted = false;
            return;
        }
        // Anything but S_OK is a refusal, even a success code such as S_FALSE. The destructor
        // still takes back both requests when only one was granted.
        if (m_lockExtent && m_control->LockExtent(TRUE) != S_OK)
            m_granted = false;
        if (m_noFont && m_control->DontSerializeOnFont(TRUE) != S_OK)
            m_granted = false;
    }
    ~PersistRequests()
    {
        if (!m_control)
            return;
        if (m_noFont)
            m_control->DontSerializeOnFont(FALSE);
        if (m_lockExtent)
            m_control->LockExtent(FALSE);
    }
    bool granted() const { return m_granted; }

private:
    ComPtr<ITevOleControl> m_control;
    BOOL m_lockExtent, m_noFont;
    bool m_granted = true;
};

} // namespace

// Copies the bytes, so the two objects share nothing afterwards. The old content goes first: an
// empty source or a failed copy leaves this one empty. Without the self test, that reset would
// discard the very content to be copied.
CMemoryStorage& CMemoryStorage::operator=(const CMemoryStorage& other)
{
    if (this == &other)
        return *this;
    m_pLockBytes.reset();
    QByteArray bytes;
    if (other.m_pLockBytes && SUCCEEDED(GetHGlobalFromILockBytes(other.m_pLockBytes.get(), &bytes)))
        CreateILockBytesOnHGlobal(&bytes, TRUE, m_pLockBytes.put());
    return *this;
}

BOOL CMemoryStorage::Store(IUnknown* object, BOOL lockExtent, BOOL noFontSerialize)
{
    // A filled storage is not overwritten; a second Store returns FALSE and keeps the first state.
    if (m_pLockBytes || !object)
        return FALSE;
    ComPtr<IPersistStorage> persist;
    if (FAILED(object->QueryInterface(IPersistStorage::iid, persist.putVoid())))
        return FALSE;
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> storage;
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                            0, storage.put())))
        return FALSE;
    // Preset so that a defined class id is written even if GetClassID fails.
    CLSID clsid = GUID_NULL;
    persist->GetClassID(&clsid);
    if (FAILED(WriteClassStg(storage.get(), clsid)))
        return FALSE;
    {
        // The inner block ends the requests before the commit, and the early return inside it ends
        // them too.
        PersistRequests flags(object, lockExtent, noFontSerialize);
        if (!flags.granted() || FAILED(persist->Save(storage.get(), FALSE)))
            return FALSE;
        // After Save an object may not write to its storage until this call; null tells it to stay
        // with the storage it had.
        persist->SaveCompleted(nullptr);
    }
    if (FAILED(storage->Commit(STGC_DEFAULT)))
        return FALSE;
    // Closes the exclusively opened document before its bytes are kept for later opening.
    storage.reset();
    m_pLockBytes = bytes;
    return TRUE;
}

BOOL CMemoryStorage::Restore(IUnknown* object, BOOL lockExtent, BOOL noFontSerialize) const
{
    if (!m_pLockBytes || !object)
        return FALSE;
    ComPtr<IPersistStorage> persist;
    if (FAILED(object->QueryInterface(IPersistStorage::iid, persist.putVoid())))
        return FALSE;
    ComPtr<IStorage> storage;
    if (FAILED(StgOpenStorageOnILockBytes(m_pLockBytes.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                          nullptr, 0, storage.put())))
        return FALSE;
    CLSID clsid;
    ReadClassStg(storage.get(), &clsid); // the object at hand decides how it loads
    // The return expression is evaluated before flags is destroyed, so the requests hold
    // throughout Load.
    PersistRequests flags(object, lockExtent, noFontSerialize);
    return flags.granted() && SUCCEEDED(persist->Load(storage.get()));
}

// Unlike Store, this replaces existing content, and drops it even when storage is null or the copy
// fails.
BOOL CMemoryStorage::CopyFrom(IStorage* storage)
{
    m_pLockBytes.reset();
    if (!storage)
        return FALSE;
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> copy;
    // Each step needs the one before it, and the first failure stops the chain. The zero and null
    // arguments of CopyTo exclude nothing from the copy.
    if (FAILED(CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())) ||
        FAILED(StgCreateDocfileOnILockBytes(bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                            0, copy.put())) ||
        FAILED(storage->CopyTo(0, nullptr, nullptr, copy.get())) || FAILED(copy->Commit(STGC_DEFAULT)))
        return FALSE;
    copy.reset();
    m_pLockBytes = bytes;
    return TRUE;
}

BOOL CMemoryStorage::CopyTo(IStorage* storage) const
{
    if (!m_pLockBytes || !storage)
        return FALSE;
    ComPtr<IStorage> held;
    if (FAILED(StgOpenStorageOnILockBytes(m_pLockBytes.get(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                          nullptr, 0, held.put())))
        return FALSE;
    // Elements already in the target under other names remain. The target is not committed here,
    // so with a transacted storage that is left to the caller.
    return SUCCEEDED(held->CopyTo(0, nullptr, nullptr, storage)) ? TRUE : FALSE;
}

BOOL CopyPersistedState(IUnknown* source, IUnknown* target)
{
    return CopyControlState(source, target);
}

// No array is built: the events go to the control as they are. An empty list returns FALSE without
// touching the control, so it cannot be used to clear it.
BOOL HistoryEventsToSafeArray(const CHistoryEventArray& events, ITEVHistoryControl* control)
{
    if (events.isEmpty() || !control)
        return FALSE;
    control->SetHistoryEvents(events);
    return TRUE;
}

} // namespace Spectrum
