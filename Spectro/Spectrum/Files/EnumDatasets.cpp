/*
 * Hands out the data set names of a memory manager in blocks, starting from a position that Next
 * and Skip advance and Reset returns to zero. The name list is cached and refreshed by generation
 * number, while the position is kept across a refresh.
 */
#include "Spectro/Spectrum/Files/EnumDatasets.h"

#include "Spectro/Spectrum/Files/MemoryManager.h"

#include <algorithm>

namespace Spectrum {

CEnumDatasets::CEnumDatasets(CMemoryManager* manager, ULONG position)
    : m_nPos(position), m_pMemoryManager(manager)
{
}

const QStringList& CEnumDatasets::names()
{
    // The stored generation starts at all ones, which makes the first call fetch the names.
    if (m_generation != m_pMemoryManager->GetNamesGeneration()) {
        m_names.clear();
        m_pMemoryManager->GetAllDataSetNames(m_names);
        m_generation = m_pMemoryManager->GetNamesGeneration();
    }
    return m_names;
}

HRESULT CEnumDatasets::Next(ULONG count, DATASET_ENTRY* records, ULONG* fetched)
{
    const QStringList& all = names();
    const ULONG total = ULONG(all.size());
    if (m_nPos >= total)
        return S_FALSE;
    if (!records)
        return E_POINTER;
    // With 5 names, position 3 and a count of 4, this gives 2 records and S_FALSE.
    const ULONG n = std::min(count, total - m_nPos);
    for (ULONG i = 0; i < n; ++i, ++m_nPos) {
        const QString& name = all[qsizetype(m_nPos)];
        DATASET_ENTRY& record = records[i];
        record.name = name;
        // The part before "?" names the file; without one, indexOf gives -1 and left(-1) keeps the
        // whole name.
        record.saved =
            m_pMemoryManager->IsFileModified(name.left(name.indexOf(QLatin1Char('?')))) ? FALSE : TRUE;
        record.color = 0xFF000000;
        record.shown = TRUE;
    }
    if (fetched)
        *fetched = n;
    return n == count ? S_OK : S_FALSE;
}

HRESULT CEnumDatasets::Skip(ULONG count)
{
    // The sum stops at the largest ULONG instead of wrapping round to an early position.
    m_nPos = count > ~ULONG(0) - m_nPos ? ~ULONG(0) : m_nPos + count;
    return S_OK;
}

HRESULT CEnumDatasets::Reset()
{
    m_nPos = 0;
    return S_OK;
}

HRESULT CEnumDatasets::Clone(ITevEnumDatasets** out)
{
    if (!out)
        return E_FAIL;
    CEnumDatasets* clone = new (std::nothrow) CEnumDatasets(m_pMemoryManager, m_nPos);
    if (!clone)
        return S_FALSE;
    // This reference belongs to the caller; the clone fetches its own names on first use.
    clone->AddRef();
    *out = clone;
    return S_OK;
}

} // namespace Spectrum
