// CEnumDatasets: the enumerator through which the data tree control lists every data set of a
// document's memory. The names are taken anew whenever the memory's names have changed since the
// last call, so data sets added or removed between calls shift what follows the position.
#pragma once

#include "Platform/Com/Unknown.h"
#include "Spectro/ModuleFramework/EnumDatasets.h"

#include <QStringList>

namespace Spectrum {

class CMemoryManager;

class CEnumDatasets : public Platform::Com::ComObject<ITevEnumDatasets> {
public:
    // The manager is not owned: it outlives the enumerator (the control releases the enumerator
    // right after filling itself).
    explicit CEnumDatasets(CMemoryManager* manager, ULONG position = 0);

    HRESULT Next(ULONG count, DATASET_ENTRY* records, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(ITevEnumDatasets** out) override;

private:
    const QStringList& names();

    ULONG m_nPos;
    CMemoryManager* m_pMemoryManager;
    QStringList m_names;
    quint64 m_generation = ~quint64(0);
};

} // namespace Spectrum
