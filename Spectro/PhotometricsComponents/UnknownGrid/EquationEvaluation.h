// How the unknown-sample table computes its equation-like columns: everything again, over the
// whole table, one column, one row, and after a reading reached a row. The control's evaluation
// operations hand their work to it.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>
#include <QStringList>

namespace PhotoTbl {
class CEquationColNode;
}

namespace UnknownGrid {

class CUnknownGridCtrl;

class CEquationEvaluation {
public:
    explicit CEquationEvaluation(CUnknownGridCtrl& table) : m_table(table) {}

    // The statistics inputs, then the equations (with repeats on the averages, the statistics
    // columns in the averaged pass), the view showing the cells once at the end.
    void Recalculate();
    bool IsRecalculating() const { return m_recalculating; }
    // Area, nothing and three-wavelength columns row by row for the measured samples, statistics
    // at its result rows, every other kind over its whole column; statisticsOnly: the averaged
    // pass, which evaluates the statistics columns only.
    void CalculateColumns(BOOL write, bool statisticsOnly);
    // A formula column over the table's rows; TRUE when the last row computed.
    BOOL EvaluateColumn(PhotoTbl::CEquationColNode* column, double& value, BOOL write);
    // One row of one column; -1 for a blank row. With repeats only while averaging.
    int EvaluateRow(PhotoTbl::CEquationColNode& column, short row, double& value, BOOL write);
    // After a reading reached a column: the curve point and the row's equation columns with their
    // events, or, with repeats, whether the sequence is complete.
    void AfterReading(const QString& sampleName, const QString& columnName, short row, double value);

private:
    // The whole-column evaluation's answer for one row (status of the computation; the value out).
    int evaluateFormulaRow(PhotoTbl::CEquationColNode& column, short row, const QStringList& operands,
                           BOOL acceptMarker, double& value, BOOL write);
    bool repeatReady(const PhotoTbl::CEquationColNode& column, short row);

    CUnknownGridCtrl& m_table;
    bool m_recalculating = false;
};

} // namespace UnknownGrid
