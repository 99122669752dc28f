// One deletion of the standards table's rows. The samples leave the columns at once; their grid
// rows are gathered and leave the grid together at the end (the rows are numbered again once, not
// once per row), also after a failure half-way. Until then a row's place is counted as if the
// gathered rows had gone.
#pragma once

#include "Common/TevGrid/GridCore.h"
#include "Platform/Base/WinTypes.h"

#include <QString>
#include <QStringList>

#include <set>

namespace StandardGrid {

class CStandardGridCtrl;

class CStandardRowDeletion {
public:
    // undo: each row leaves an undo task and, unless it was a blank, its history line.
    CStandardRowDeletion(CStandardGridCtrl& table, BOOL undo) : m_table(table), m_undo(undo) {}

    // Each sample's row alone (a blank's correction withdrawn first). clearingAll: the blanks are
    // reset with the table's settings and no row has an undo task or history line of its own.
    void DeletePlainRows(const QStringList& ids, bool clearingAll = false);
    // Under repeats: an average row takes its repeats and its statistics row along; a repeat of an
    // unfinished set takes the whole set (its readings start again).
    void DeleteRowsWithRepeats(const QStringList& ids);
    // The gathered rows leave the grid.
    void RemoveGridRows();
    bool AnyGone() const { return !m_gone.empty(); }

private:
    void deletePlainRow(const QString& id, short at);
    // A deleted row counts as gone; with undo its task (restored at undoRow) and, unless it was a
    // blank, its history line.
    void recordDeletedRow(const QString& id, short at, short undoRow, bool blank);
    // The row at will have once the gathered rows have left the grid.
    short rowOnceGoneRowsLeft(short at) const;

    CStandardGridCtrl& m_table;
    BOOL m_undo;
    std::set<TevGrid::ROWCOL> m_gone;
};

} // namespace StandardGrid
