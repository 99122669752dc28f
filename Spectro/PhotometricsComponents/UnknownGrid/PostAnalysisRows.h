// What a template write of the unknown-sample table leaves out of the file: the statistics
// columns' mean and SD rows with their columns, and the data-set calculations (they belong to a
// run's data). They are put aside with their places and come back to the live table afterwards.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace UnknownGrid {

class CUnknownGridCtrl;

class CPostAnalysisRows {
public:
    explicit CPostAnalysisRows(CUnknownGridCtrl& table) : m_table(table) {}

    // Takes them out of the table, the samples after a removed row moved up into its place; the
    // number of rows put aside (0 after a failure, which is reported).
    long SetAside();
    // The columns and rows put aside come back (columns first: a sample's cells come back only in
    // columns that are not deleted); unless state is 1, so do the samples ids[first, count) that
    // lost their cells.
    void Restore(int state, int count, const QStringList& ids, int first);

private:
    CUnknownGridCtrl& m_table;
    QStringList m_columnNames;
    std::vector<short> m_columnPositions;
    QStringList m_rowNames;
    std::vector<short> m_rowPositions;
};

} // namespace UnknownGrid
