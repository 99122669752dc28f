// The SEP table's deletion, clearing and restoring of rows: the result row belongs to the whole
// set and goes only with it, and a sample's repeats go and come back with its average.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableRowOperations.h"

namespace SepGrid {

class CSepGridCtrl;
class CSepReadings;

class CSepRowOperations : public PhotoTbl::CTableRowOperations {
public:
    CSepRowOperations(CSepGridCtrl& table, CSepReadings& readings);

    // The automatic ID after a read row.
    void AutoFillNextSample(const QString& sampleName, short row, BOOL afterAverage) override;
    // A full clearing starts a new set of the default size.
    void ClearTableSettings(BOOL full) override;
    // The result row goes only with all of the set's rows (527 otherwise, nothing deleted); the
    // set's last sample takes the result row with it.
    BOOL DeleteTblRows(short row, BOOL useRow, BOOL undo, long extra) override;
    // 1 when the sample's rows went.
    BOOL DeleteRowHelper(const QString& sampleId) override;
    // Undo of a deletion: a sample (with repeats an average brings its repeats first), or the
    // result row, which closes the grid again.
    void UnDeleteRowWithRepeats(short row, const QString& sampleId) override;

private:
    CSepGridCtrl& m_table;
    CSepReadings& m_readings;
};

} // namespace SepGrid
