// ITevEnumDatasets: how the data tree control reads the data sets of a document's memory, one
// record per data set, with the usual enumerator operations.
#pragma once

#include "Platform/Com/Unknown.h"

#include <QString>

namespace Spectrum {

// One data set as the enumerator hands it out; the caller owns the record's text.
struct DATASET_ENTRY {
    QString name;             // canonical name "file?storage|data set"
    BOOL saved = FALSE;       // the data set's file has no unsaved changes
    DWORD color = 0xFF000000; // no colour of its own
    BOOL shown = TRUE;
};

struct ITevEnumDatasets : IUnknown {
    static constexpr IID iid = makeGuid("{754CDB00-3FFA-11D1-9DCE-080009EC5D5D}");
    // Fills up to count records from the current position: S_OK when count were filled, S_FALSE
    // when fewer were (at or past the end nothing is written, fetched included).
    virtual HRESULT Next(ULONG count, DATASET_ENTRY* records, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    // A new enumerator at the same position: E_FAIL for a null out pointer.
    virtual HRESULT Clone(ITevEnumDatasets** out) = 0;
};

} // namespace Spectrum
