// CTableStoredSettings: the settings a table keeps only to write them back as it read them (the
// measurement selector, the pending statistics, the stored words and flag). They travel in the
// configuration record; no other part of the table reads them.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

namespace PhotoTbl {

struct TableConfigRecord;

class ORVEXA_EXPORT CTableStoredSettings {
public:
    // Into the record the table writes.
    void Capture(TableConfigRecord& record) const;
    // From a record read.
    void Apply(const TableConfigRecord& record);

private:
    short m_nStoredWord = 1;
    short m_nStoredWord2 = 0;
    LONG m_nMeasureSelector = -1;
    LONG m_nMeasureValue = -1;
    LONG m_nStatisticsPending[3] = {0, 0, 0};
    short m_nStatisticsGroupRow = -1;
    BYTE m_bStoredFlag = 0;
};

} // namespace PhotoTbl
