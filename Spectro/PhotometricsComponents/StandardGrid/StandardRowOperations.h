// The standards table's deletion, clearing and restoring of rows: with repeats an average goes and
// comes back with its repeat set and statistics row, and a blank's rows tell the host.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableRowOperations.h"

namespace StandardGrid {

class CStandardGridCtrl;

class CStandardRowOperations : public PhotoTbl::CTableRowOperations {
public:
    explicit CStandardRowOperations(CStandardGridCtrl& table);

    // Every sample row goes (the table's ClearAllData without keeping a blank).
    void ClearAllRows() override;
    // A full clearing tells the settings page.
    void ClearTableSettings(BOOL full) override;
    // The sample's row as a single row, without undo.
    BOOL DeleteRowHelper(const QString& sampleId) override;
    // With repeats an average goes with its repeat set (and statistics row); a repeat or statistics
    // row stays, only deselected, unless the instrument has not finished its set, which then goes
    // as a whole.
    BOOL DeleteTblRows(short row, BOOL useRow, BOOL undo, long extra) override;
    // Restores a deleted standard: an average with its repeats and statistics row, a blank with
    // UnDeletedBlank. Nothing happens when the row already shows the ID.
    void UnDeleteRowWithRepeats(short row, const QString& sampleId) override;

private:
    CStandardGridCtrl& m_table;
};

} // namespace StandardGrid
