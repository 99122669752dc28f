/*
 * Moves the state of COM objects through compound files held in memory, and quotes CSV fields.
 * Saving asks the object for IPersistStorage and writes it into a storage over an ILockBytes;
 * loading opens a storage over such bytes and hands it to the target. Both CopyObject forms build
 * on SaveToLockBytes, one loading the bytes into an existing object, the other passing on the
 * opened storage. Results travel as HRESULTs, and ComPtr locals release whatever a failed step
 * leaves behind.
 */
#include "Common/TevUtil/ObjectStorage.h"

namespace TevUtil {

void ReleaseStgMedium(STGMEDIUM& medium)
{
    if (medium.pstg)
        medium.pstg->Release();
    if (medium.pUnkForRelease)
        medium.pUnkForRelease->Release();
    // Emptied so that a second call finds nothing to release.
    medium = STGMEDIUM();
}

HRESULT SaveToMemoryStorage(IUnknown* object, DWORD extraMode, int useOleSave, ComPtr<ILockBytes>& bytes,
                            ComPtr<IStorage>& storage)
{
    // Cleared first and filled only at the end, so a failure at any step leaves the caller with
    // two null pointers.
    bytes = nullptr;
    storage = nullptr;
    if (!object)
        return E_FAIL;
    ComPtr<IPersistStorage> persist;
    HRESULT hr = object->QueryInterface(IPersistStorage::iid, persist.putVoid());
    if (FAILED(hr))
        return hr;
    ComPtr<ILockBytes> memory;
    hr = CreateILockBytesOnHGlobal(nullptr, TRUE, memory.put());
    if (FAILED(hr))
        return hr;
    ComPtr<IStorage> file;
    hr = StgCreateDocfileOnILockBytes(
        memory.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE | extraMode, 0, file.put());
    if (FAILED(hr))
        return hr;
    if (useOleSave) {
        hr = OleSave(persist.get(), file.get(), FALSE);
    } else {
        // FALSE says this is not the storage the object was loaded from. Save bars the object from
        // writing to its storage until SaveCompleted, where null lets it go on with the one it
        // had.
        hr = persist->Save(file.get(), FALSE);
        if (SUCCEEDED(hr))
            hr = persist->SaveCompleted(nullptr);
    }
    if (FAILED(hr))
        return hr;
    bytes = std::move(memory);
    storage = std::move(file);
    return S_OK;
}

HRESULT SaveToLockBytes(IUnknown* object, ILockBytes*& bytes, int useOleSave)
{
    bytes = nullptr;
    ComPtr<ILockBytes> memory;
    HRESULT hr;
    {
        ComPtr<IStorage> storage;
        hr = SaveToMemoryStorage(object, 0, useOleSave, memory, storage);
        if (SUCCEEDED(hr))
            hr = storage->Commit(STGC_DEFAULT);
    } // the storage's release writes the compound file into memory
    if (FAILED(hr))
        return hr;
    // The local reference passes to the caller without a further AddRef.
    bytes = memory.detach();
    return hr;
}

HRESULT LoadFromLockBytes(IUnknown* object, ILockBytes* bytes)
{
    if (!object || !bytes)
        return E_FAIL;
    ComPtr<IPersistStorage> persist;
    HRESULT hr = object->QueryInterface(IPersistStorage::iid, persist.putVoid());
    if (FAILED(hr))
        return hr;
    ComPtr<IStorage> storage;
    hr = StgOpenStorageOnILockBytes(bytes, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                    storage.put());
    if (FAILED(hr))
        return hr;
    return persist->Load(storage.get());
}

HRESULT CopyObject(IUnknown* source, IUnknown* target)
{
    if (!source || !target)
        return E_FAIL;
    // A target that cannot load is refused before the source is saved.
    ComPtr<IPersistStorage> targetPersist;
    HRESULT hr = target->QueryInterface(IPersistStorage::iid, targetPersist.putVoid());
    if (FAILED(hr))
        return hr;
    ILockBytes* raw = nullptr;
    // No class id is recorded, because the target object already exists and only needs the state.
    hr = SaveToLockBytes(source, raw, FALSE);
    // Takes over the reference without adding one; after a failure raw is null, so attaching
    // before the check is harmless.
    ComPtr<ILockBytes> bytes = ComPtr<ILockBytes>::attach(raw);
    if (FAILED(hr))
        return hr;
    return LoadFromLockBytes(target, bytes.get());
}

HRESULT CopyObject(IUnknown* source, STGMEDIUM& medium)
{
    if (!source)
        return E_FAIL;
    ILockBytes* raw = nullptr;
    HRESULT hr = SaveToLockBytes(source, raw, TRUE);
    ComPtr<ILockBytes> bytes = ComPtr<ILockBytes>::attach(raw);
    if (FAILED(hr))
        return hr;
    ComPtr<IStorage> storage;
    hr = StgOpenStorageOnILockBytes(bytes.get(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                    storage.put());
    if (FAILED(hr))
        return hr;
    // The medium is written only on success, and former contents are overwritten without being
    // released, so it should come in empty.
    medium.tymed = TYMED_ISTORAGE;
    medium.pstg = storage.detach();
    medium.pUnkForRelease = nullptr;
    return hr;
}

HRESULT COleControlSiteEx::CreateControlEx(IStorage* storage, REFIID iid, void** control)
{
    if (!control)
        return E_POINTER;
    *control = nullptr;
    if (!storage)
        return E_INVALIDARG;
    return OleLoad(storage, iid, nullptr, control);
}

void ConvertToCSV(QString& field, int quote, char qualifier, char delimiter)
{
    const bool knownQualifier = qualifier == '"' || qualifier == '\'';
    const QChar q = QLatin1Char(knownQualifier ? qualifier : '"');
    const bool splitsRecord = (delimiter != '\0' && field.contains(QLatin1Char(delimiter))) ||
                              field.contains(u'\r') || field.contains(u'\n') ||
                              (knownQualifier && field.contains(q));
    // With quote set and '#' as qualifier, abc stays as it is, while a,b with a comma as delimiter
    // is still enclosed in double quotes.
    if (!(quote && knownQualifier) && !splitsRecord)
        return;
    // Doubling comes before enclosing, or the outer quotes would be doubled too: a"b becomes a""b
    // and then "a""b".
    field.replace(q, QString(2, q));
    field = q + field + q;
}

} // namespace TevUtil
