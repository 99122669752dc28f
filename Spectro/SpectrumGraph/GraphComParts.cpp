/*
 * Writes the control's data sets to storages and reads them back, singly through a data set's
 * object or together through the control, and copies out the selected set's name. Both ways pass
 * through a SpectrumRecord: recordOf fills one for saving, applyRecord puts a loaded one into the
 * set. The data set's object looks its set up by name on each Load, Save and IsDirty, and the
 * set's savedRevision, shared by its objects, decides whether it is dirty.
 */
#include "Spectro/SpectrumGraph/GraphComParts.h"

#include "Platform/Storage/Storage.h"
#include "Platform/Storage/StorageError.h"
#include "Spectro/SpectrumGraph/SpectrumRecord.h"

#include <algorithm>
#include <cstring>

namespace SpectrumGraph {

HRESULT CSpectrumGraph::OcxDataPart::GetSelectedData(char* buffer, UINT size)
{
    if (!buffer || size == 0)
        return E_INVALIDARG;
    const QByteArray name = m_g->m_view.selected.toUtf8();
    // One byte is kept for the closing zero. With size 4 and the name "abé" (bytes 61 62 C3 A9) n
    // starts at 3, finds the continuation byte A9 there and steps back to 2: the caller gets "ab"
    // and S_FALSE.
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
    // Taken last, because applyRecord itself raises the revision; noted before it, the mark would
    // leave a freshly loaded set dirty.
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
    // A failed write keeps the previous mark, so unsaved changes still count as unsaved.
    if (SUCCEEDED(hr))
        set->savedRevision = set->revision;
    return hr;
}

namespace {

constexpr DWORD kWriteMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;

// The storage of the control's n-th data set, in the graph's order.
QString dataSetStorageName(size_t n)
{
    return QStringLiteral("GraphData%1").arg(n);
}

} // namespace

HRESULT CSpectrumGraph::Save(IStorage* storage, BOOL)
{
    flushLiveData();
    // Numbers run from 0 without gaps, since Load stops at the first missing one. After the loop n
    // is the first unused number: saving two sets over five destroys GraphData2 to GraphData4.
    size_t n = 0;
    for (const auto& set : m_model.sets()) {
        ComPtr<IStorage> child;
        HRESULT hr = storage->CreateStorage(olestr(dataSetStorageName(n)), kWriteMode, 0, 0, child.put());
        if (SUCCEEDED(hr))
            hr = SaveSpectrumRecord(child.get(), GraphModel::recordOf(*set));
        if (SUCCEEDED(hr))
            hr = child->Commit(STGC_DEFAULT);
        if (FAILED(hr))
            return hr;
        ++n;
    }
    // Sets an earlier save of the same storage held beyond these are gone.
    while (SUCCEEDED(storage->DestroyElement(olestr(dataSetStorageName(n)))))
        ++n;
    return S_OK;
}

HRESULT CSpectrumGraph::Load(IStorage* storage)
{
    for (size_t n = 0;; ++n) {
        ComPtr<IStorage> child;
        const HRESULT opened =
            storage->OpenStorage(olestr(dataSetStorageName(n)), nullptr, kReadMode, nullptr, 0, child.put());
        // Storages written before the sets travelled with the control hold none.
        if (opened == STG_E_FILENOTFOUND) {
            viewChanged();
            return S_OK;
        }
        if (FAILED(opened))
            return opened;
        SpectrumRecord record;
        if (const HRESULT hr = LoadSpectrumRecord(child.get(), record); FAILED(hr))
            return hr;
        // A set of the same name in any case is overwritten in place and keeps its spelling, as
        // applyRecord leaves the name alone.
        DataSet* set = m_model.find(record.name);
        if (!set)
            set = &m_model.add(record.name);
        GraphModel::applyRecord(*set, record);
        // Loaded, the control is as its storage holds it: not modified.
        set->savedRevision = set->revision;
    }
}

} // namespace SpectrumGraph
