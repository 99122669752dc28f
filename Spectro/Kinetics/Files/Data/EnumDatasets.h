// CEnumDatasets: hands a kinetics manager's data sets to the kinetics dialogs and the data tree
// control, one record per data set with the colour the overlay graph gives it. The names are
// gathered afresh on every call.
#pragma once

#include "Platform/Com/Unknown.h"
#include "Spectro/ModuleFramework/EnumDatasets.h"

namespace Kinetics {

class CMMGraphManagerBase;

class CEnumDatasets : public Platform::Com::ComObject<Spectrum::ITevEnumDatasets> {
public:
    // The manager is not owned and outlives the enumerator.
    explicit CEnumDatasets(CMMGraphManagerBase* manager, ULONG position = 0);

    // S_FALSE, nothing written, without an overlay graph or at the end.
    HRESULT Next(ULONG count, Spectrum::DATASET_ENTRY* records, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(Spectrum::ITevEnumDatasets** out) override;

private:
    CMMGraphManagerBase* m_pManager;
    ULONG m_nPos;
};

} // namespace Kinetics
