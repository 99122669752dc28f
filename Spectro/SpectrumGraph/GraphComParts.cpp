#include "Spectro/SpectrumGraph/GraphComParts.h"

#include <algorithm>
#include <cstring>

namespace SpectrumGraph {

HRESULT CSpectrumGraph::OcxDataPart::GetSelectedData(char* buffer, UINT size)
{
    if (!buffer || size == 0)
        return E_INVALIDARG;
    const QByteArray name = m_g->m_view.selected.toUtf8();
    UINT n = std::min<UINT>(UINT(name.size()), size - 1);
    while (n > 0 && n < UINT(name.size()) && (uchar(name[n]) & 0xC0) == 0x80)
        --n; // never cut a character
    std::memcpy(buffer, name.constData(), n);
    buffer[n] = 0;
    return (name.isEmpty() || n < UINT(name.size())) ? S_FALSE : S_OK;
}

HRESULT CSpectrumGraph::DataSetObject::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_GraphDataSet;
    return S_OK;
}

HRESULT CSpectrumGraph::DataSetObject::IsDirty()
{
    const DataSet* set = target();
    return set && set->revision != set->savedRevision ? S_OK : S_FALSE;
}

HRESULT CSpectrumGraph::DataSetObject::Load(IStorage* storage)
{
    DataSet* set = target();
    if (!set)
        return E_UNEXPECTED;
    SpectrumRecord record;
    const HRESULT hr = LoadSpectrumRecord(storage, record);
    if (FAILED(hr))
        return hr;
    GraphModel::applyRecord(*set, record);
    m_g->dataChanged(set);
    set->savedRevision = set->revision;
    return S_OK;
}

HRESULT CSpectrumGraph::DataSetObject::Save(IStorage* storage, BOOL)
{
    if (m_g)
        m_g->flushLiveData();
    DataSet* set = target();
    if (!set)
        return E_UNEXPECTED;
    const HRESULT hr = SaveSpectrumRecord(storage, GraphModel::recordOf(*set));
    if (SUCCEEDED(hr))
        set->savedRevision = set->revision;
    return hr;
}

} // namespace SpectrumGraph
