// CSpectrumData: one data storage, the group of data sets that a storage of a spectrum data file
// holds. Each data set is one entry: its method object, its point buffers, count and photometric
// mode, its history and its header, all owned by the entry.
#pragma once

#include "Spectro/ModuleFramework/HistoryEvent.h"
#include "Spectro/ModuleFramework/MemoryStorage.h"
#include "Spectro/Spectrum/Files/DataSetInfo.h"

#include <memory>
#include <vector>

namespace Spectrum {

struct CDataSetEntry {
    std::unique_ptr<CMemoryStorage> method; // the method text object's state; may be null
    std::unique_ptr<double[]> x;            // wavelengths, one per point
    std::unique_ptr<double[]> y;
    long count = 0;
    long mode = 0; // 1 T%, 2 absorbance, 3 energy, 4 R%
    std::unique_ptr<CHistoryEventArray> history;
    std::unique_ptr<CSpcDataSetInfo> info;
};

class CSpectrumData {
public:
    CSpectrumData() = default;
    CSpectrumData(const CSpectrumData&) = delete;
    CSpectrumData& operator=(const CSpectrumData&) = delete;

    int GetCount() const { return int(m_entries.size()); }
    CDataSetEntry& GetEntry(int index) { return m_entries[size_t(index)]; }
    const CDataSetEntry& GetEntry(int index) const { return m_entries[size_t(index)]; }
    CSpcDataSetInfo* GetInfo(int index) const { return m_entries[size_t(index)].info.get(); }
    // The first header whose name equals name ignoring case; its index into *index. Null when
    // none matches.
    CSpcDataSetInfo* FindInfo(const QString& name, int* index = nullptr) const;

    void Append(CDataSetEntry entry) { m_entries.push_back(std::move(entry)); }
    void RemoveAt(int index) { m_entries.erase(m_entries.begin() + index); }

private:
    std::vector<CDataSetEntry> m_entries;
};

} // namespace Spectrum
