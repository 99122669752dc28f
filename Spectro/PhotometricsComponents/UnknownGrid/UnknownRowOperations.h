// The unknown-sample table's deletion, clearing and restoring of rows: typed repeats are only
// hidden, an average takes its repeats along, a blank read once stands alone, and the statistics
// rows and data-set calculations follow the samples they came from.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableRowOperations.h"

namespace UnknownGrid {

class CUnknownGridCtrl;

class CUnknownRowOperations : public PhotoTbl::CTableRowOperations {
public:
    explicit CUnknownRowOperations(CUnknownGridCtrl& table);

    // Every sample row goes, the blank too (the table's ClearAllRows(keepBlank)).
    void ClearAllRows() override;
    // A full clearing tells the settings page.
    void ClearTableSettings(BOOL full) override;
    // Average rows take their repeats along; in user entry a single repeat is only hidden.
    BOOL DeleteTblRows(short row, BOOL useRow, BOOL undo, long extra) override;
    BOOL DeleteRowHelper(const QString& sampleId) override;
    // A deleted row back in place; an average brings its repeats and spread row along.
    void UnDeleteRowWithRepeats(short row, const QString& sampleId) override;

private:
    CUnknownGridCtrl& m_table;
};

} // namespace UnknownGrid
