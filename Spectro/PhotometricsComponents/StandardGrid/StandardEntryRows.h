// Where entry in the standards table stands: the leading complete rows, the next standard to read
// and the rows of a table just read from storage (as after their readings, or a template's rows
// open to be read again); the cells of a standard's row locked as a whole.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>
#include <QStringList>

namespace StandardGrid {

class CStandardGridCtrl;

class CStandardEntryRows {
public:
    explicit CStandardEntryRows(CStandardGridCtrl& table) : m_table(table) {}
    CStandardEntryRows(const CStandardEntryRows&) = delete;
    CStandardEntryRows& operator=(const CStandardEntryRows&) = delete;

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
};

} // namespace StandardGrid
