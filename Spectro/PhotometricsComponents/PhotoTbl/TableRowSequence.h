// CTableRowSequence: the order in which a table's rows are filled and read: the automatic sample ID
// of the next row, the row that takes a sample's next repeat or its average, a new sample ID typed
// by a host into the first free entry row, the row numbers in the row headers and the last row
// read. The control holds it (RowSequence()); a table that orders its rows otherwise installs a
// subclass that overrides these steps. The framework fills in no IDs and keeps no row read.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>

namespace PhotoTbl {

class CPhotoTblCtrl;

class ORVEXA_EXPORT CTableRowSequence {
public:
    explicit CTableRowSequence(CPhotoTblCtrl& table) : m_table(table) {}
    virtual ~CTableRowSequence() = default;
    CTableRowSequence(const CTableRowSequence&) = delete;
    CTableRowSequence& operator=(const CTableRowSequence&) = delete;

    // The automatic sample ID for the row (withRepeats: only where a sample's repeats are complete).
    virtual void AutoFillSampleIds(short row, BOOL withRepeats) {}
    // The last row read, from the start or from the current entry row on.
    virtual void FindNextRowToRead(int fromStart) {}
    // A repeat or average row at row takes over the factors of the row above it.
    virtual long UpdateFactorColumnsForRepeats(short row) { return 0; }
    // Whether the grid may offer a new entry row.
    virtual BOOL CanAddEntryRow() { return TRUE; }
    // The grid row that takes the sample's next repeat or its average row, inserted when needed.
    virtual short InsertRowAfter(const QString& sampleName);
    // Writes a new sample ID into the first free entry row; FALSE for an empty or existing ID and
    // while the take-over hold suspends row entry.
    virtual BOOL AddSampleIdRow(const QString& sampleId);
    // Row numbers in the row headers, then the next row to read.
    virtual void NumberRowHeaders();

protected:
    CPhotoTblCtrl& m_table;
};

} // namespace PhotoTbl
