/*
 * Linear search for a data set's header, which its entry goes on owning.
 */
#include "Spectro/Spectrum/Files/SpectrumData.h"

namespace Spectrum {

CSpcDataSetInfo* CSpectrumData::FindInfo(const QString& name, int* index) const
{
    for (size_t i = 0; i < m_entries.size(); ++i) {
        CSpcDataSetInfo* info = m_entries[i].info.get();
        // Entries without a header are skipped but still count toward the index.
        if (info && info->m_strName.compare(name, Qt::CaseInsensitive) == 0) {
            if (index)
                *index = int(i);
            return info;
        }
    }
    // On a miss *index is left unwritten.
    return nullptr;
}

} // namespace Spectrum
