/*
 * Walks the manager's data sets by a plain index into its name list. Next joins each name with its
 * overlay colour, its show flag and the saved state of its file, then moves the index on; Skip,
 * Reset and Clone work on the index alone. Because the list is rebuilt on each Next, adding or
 * removing names between calls shifts what the index points at.
 */
#include "Spectro/Kinetics/Files/Data/EnumDatasets.h"

#include "Spectro/Kinetics/Files/Data/GraphManager.h"

namespace Kinetics {

CEnumDatasets::CEnumDatasets(CMMGraphManagerBase* manager, ULONG position)
    : m_pManager(manager), m_nPos(position)
{
}

HRESULT CEnumDatasets::Next(ULONG count, Spectrum::DATASET_ENTRY* records, ULONG* fetched)
{
    QStringList names;
    m_pManager->GetAllDataSetNames(names);
    IDataSetGraph* overlay = m_pManager->GetOverlayGraph();
    if (!overlay || m_nPos >= ULONG(names.size()) || !records)
        return S_FALSE;
    // Limited to what is left: with 5 names, position 3 and count 4, n is 2 and the call ends with
    // S_FALSE.
    const ULONG n = std::min<ULONG>(count, ULONG(names.size()) - m_nPos);
    for (ULONG i = 0; i < n; ++i) {
        const QString& name = names[qsizetype(m_nPos)];
        GraphDataAttributes attributes;
        CKineDataBase* dataSet = nullptr;
        if (!overlay->GetDataAttributes(name, attributes) || !m_pManager->FindDataSet(name, &dataSet)) {
            ++m_nPos;
            return S_FALSE;
        }
        Spectrum::CKineDataSetName parts;
        parts.ParsePackedName(name);
        records[i].name = name;
        // The modified state is kept per file, so data sets of one file share the same answer.
        records[i].saved = m_pManager->IsFileModified(parts.m_strFile) ? FALSE : TRUE;
        records[i].color = attributes.color;
        records[i].shown = dataSet->GetShowHideFlag();
        ++m_nPos;
    }
    if (fetched)
        *fetched = n;
    return n == count ? S_OK : S_FALSE;
}

HRESULT CEnumDatasets::Skip(ULONG count)
{
    m_nPos += count;
    return S_OK;
}

HRESULT CEnumDatasets::Reset()
{
    m_nPos = 0;
    return S_OK;
}

HRESULT CEnumDatasets::Clone(Spectrum::ITevEnumDatasets** out)
{
    if (!out)
        return E_FAIL;
    auto* copy = new CEnumDatasets(m_pManager, m_nPos);
    copy->AddRef();
    *out = copy;
    return S_OK;
}

} // namespace Kinetics
