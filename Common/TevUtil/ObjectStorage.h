// Objects through compound files in memory: saving an object's state and loading it into
// another object (copies, the clipboard), loading a control whose state a storage holds, and
// the quoting of CSV fields.
#pragma once

#include "Platform/Storage/Storage.h"

#include <QString>

namespace TevUtil {

constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_ISTORAGE = 8;

// A storage handed over for data transfer. The receiver releases pstg (pUnkForRelease null).
struct STGMEDIUM {
    DWORD tymed = TYMED_NULL;
    IStorage* pstg = nullptr;
    IUnknown* pUnkForRelease = nullptr;
};
// Releases what the medium holds and empties it.
ORVEXA_EXPORT void ReleaseStgMedium(STGMEDIUM& medium);

// Saves object (IPersistStorage) into a new compound file in memory; bytes receives it (the
// caller releases it) and is null after a failure. useOleSave also records the class id.
ORVEXA_EXPORT HRESULT SaveToLockBytes(IUnknown* object, ILockBytes*& bytes, int useOleSave);
// The same, leaving the compound file open: with STGM_TRANSACTED in extraMode nothing reaches
// bytes until the caller commits storage (a copy written only when someone asks for it).
ORVEXA_EXPORT HRESULT SaveToMemoryStorage(IUnknown* object, DWORD extraMode, int useOleSave,
                                          ComPtr<ILockBytes>& bytes, ComPtr<IStorage>& storage);
// Loads object from the compound file in bytes.
ORVEXA_EXPORT HRESULT LoadFromLockBytes(IUnknown* object, ILockBytes* bytes);
// source's state into target through memory; target stays unchanged when it cannot load.
ORVEXA_EXPORT HRESULT CopyObject(IUnknown* source, IUnknown* target);
// source saved, with its class id, as a storage medium for data transfer.
ORVEXA_EXPORT HRESULT CopyObject(IUnknown* source, STGMEDIUM& medium);

// Creation of controls from storages: the control object is not created from a class id of the
// caller's but loaded from the storage, which names its class and holds its state.
class ORVEXA_EXPORT COleControlSiteEx {
public:
    // The object that storage holds, created, loaded and asked for iid; OleLoad's result.
    static HRESULT CreateControlEx(IStorage* storage, REFIID iid, void** control);
    template <class T> static HRESULT CreateControlEx(IStorage* storage, ComPtr<T>& control)
    {
        return CreateControlEx(storage, T::iid, control.putVoid());
    }
};

// Quotes a CSV field in place. With quote set and the double or single quote as qualifier, the
// field is always enclosed and the qualifier doubled inside it. Otherwise a field that holds the
// delimiter, the qualifier or a line break is quoted all the same (with the double quote when
// the qualifier is neither quote), because it would split the record; other fields stay as they are.
ORVEXA_EXPORT void ConvertToCSV(QString& field, int quote, char qualifier, char delimiter);

} // namespace TevUtil
