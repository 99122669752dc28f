// The statistics column's result rows in the unknown-sample table: its mean and SD rows at the
// end of the table with their values, the samples they are computed from, and their removal once
// none of those samples is left.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

namespace PhotoTbl {
class CEquationColNode;
}

namespace UnknownGrid {

class CUnknownGridCtrl;

class CStatisticsRows {
public:
    explicit CStatisticsRows(CUnknownGridCtrl& table) : m_table(table) {}

    // The mean or SD row of a statistics column: its value (written with write), the row's type.
    // FALSE for any other row.
    BOOL EvaluateStatisticsRow(PhotoTbl::CEquationColNode& column, short row, double& value, BOOL write);
    // Used samples = the initial ones still in the table (and, exclusionAware, not excluded), with
    // their values from the averaged column.
    void RefreshStatisticsInputs(BOOL exclusionAware);
    // The statistics column (deleted ones included) whose mean or SD row has that name; empty: none.
    QString StatisticsColumnOfRow(const QString& rowName) const;
    // Deletes the result rows of statistics columns none of whose samples is left.
    void RemoveStatisticalCols(BOOL undo);
    // Bit 0 of measurementType writes the column's SD row, bit 1 its mean row (in that order, at
    // the end of the table; with repeats as the averaging does).
    void WriteResultRows(PhotoTbl::CEquationColNode& column, SHORT measurementType);
    // While a result row is written its sample ID and cells are the column's, not typed ones.
    bool IsWritingResultRow() const { return m_writingMeanRow || m_writingSDRow; }

private:
    // The mean (mean) or SD row of the column at the end of the table.
    void writeResultRow(PhotoTbl::CEquationColNode& column, const QString& name, BOOL mean);
    void placeResultRow(const QString& name);

    CUnknownGridCtrl& m_table;
    bool m_writingMeanRow = false;
    bool m_writingSDRow = false;
    // A row deletion runs the clean-up again inside itself.
    int m_cleanupDepth = 0;
    // Result rows stand in the table since statistics were added.
    bool m_postAnalysis = false;
};

} // namespace UnknownGrid
