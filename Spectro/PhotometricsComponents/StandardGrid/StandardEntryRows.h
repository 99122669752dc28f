// Where entry in the standards table stands: the leading complete rows, the next standard to read
// and the rows of a table just read from storage (as after their readings, or a template's rows
// open to be read again); the cells of a standard's row locked as a whole, or opened by their
// column's rule, and a restored row shown again. The table installs it as its sample-row part.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableSampleRows.h"

#include <QString>
#include <QStringList>

namespace StandardGrid {

class CStandardGridCtrl;
class CStandardCellEdits;

class CStandardEntryRows : public PhotoTbl::CTableSampleRows {
public:
    CStandardEntryRows(CStandardGridCtrl& table, CStandardCellEdits& cellEdits);

    // The last entry row (the leading complete rows) and the next standard to read; fromStart walks
    // from row 1 and, in instrument mode, marks the row after the complete ones as the next. Under
    // repeats or automatic IDs a complete row's ID is locked.
    void UpdateEntryState(BOOL fromStart);
    // The entry state of a table just read, by what was saved: data, a template with IDs or one
    // without rows.
    void InitEntryState();
    // In instrument mode the entry state follows a typed or renamed ID.
    void AfterSampleIdEdit(const QString& name);
    // Every cell of the row but the exclude, comments and factor cells.
    void SetRowCellsLocked(const QString& sampleId, short row, BOOL readOnly);
    void SetRowEditability(const QString& sampleId, short row, BOOL readOnly) override
    {
        SetRowCellsLocked(sampleId, row, readOnly);
    }
    // Comments always editable; concentration (not on repeat, average and statistics rows in
    // user entry) and weight factor (not on those rows nor once the row's data are locked)
    // editable; readings only in user entry and not on average rows; the rest read-only.
    void MakeCellsEditable(const QString& sampleId, short row) override;
    // A restored row's cells from the columns, and the row's calibration point again.
    void ShowRestoredSampleRow(const QString& sampleId, short row) override;

private:
    // Whether the row holds every reading and, without repeats, every equation value (a blank
    // needs none).
    bool isRowComplete(short row, const QStringList& equationColumns);
    QStringList equationColumnNames() const;
    // A loaded table's rows: read rows locked and marked read as after their readings, the others
    // open as a new row is.
    void restoreRowStates();
    // A template's rows: to be read again, each with an open concentration.
    void openTemplateRows();

    CStandardGridCtrl& m_table;
    CStandardCellEdits& m_cellEdits;
};

} // namespace StandardGrid
