// The unknown-sample table's equations part: how it computes its equation-like columns (everything
// again, over the whole table, one column, one row, and after a reading reached a row), which rows
// count as blanks and as complete, and how it takes the host's calibration and equation settings.
// The table installs it as its Equations().
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableEquations.h"

#include <QString>
#include <QStringList>

namespace PhotoTbl {
class CColumnNode;
class CEquationColNode;
} // namespace PhotoTbl

namespace UnknownGrid {

class CUnknownGridCtrl;

class CEquationEvaluation : public PhotoTbl::CTableEquations {
public:
    explicit CEquationEvaluation(CUnknownGridCtrl& table);

    // The statistics inputs, then the equations (with repeats on the averages, the statistics
    // columns in the averaged pass), the view showing the cells once at the end; then
    // RecalibratedTable while events are on, unless the rows are being cleared (which tells the
    // host once, at its end).
    void Recalculate() override;
    bool IsRecalculating() const { return m_recalculating; }
    // Area, nothing and three-wavelength columns row by row for the measured samples, statistics
    // at its result rows, every other kind over its whole column; statisticsOnly: the averaged
    // pass, which evaluates the statistics columns only.
    void CalculateColumns(BOOL write, bool statisticsOnly);
    void CalculateAllEquationCols(BOOL write) override { CalculateColumns(write, false); }
    // A formula column over the table's rows; TRUE when the last row computed. "Unknown Formula."
    // fails with the control's message and leaves the cells as they were.
    BOOL DoCustomEquation(PhotoTbl::CEquationColNode* column, double& value, BOOL write) override;
    // One row of one column; -1 for a blank row. With repeats only while averaging.
    int DoCustomEquation(PhotoTbl::CEquationColNode& column, short row, double& value, BOOL write) override;
    // After a reading reached a column: the curve point and the row's equation columns with their
    // events, or, with repeats, whether the sequence is complete.
    void ComputeForCurve(const QString& sampleName, const QString& columnName, short row,
                         double value) override;
    // A blank read once keeps its own name; the rows of a repeated blank are known by its average.
    bool IsBlankRow(int row) override;
    BOOL IsRowComplete(short row) override;
    // Typed values end the recalculation a load left pending.
    void EndPendingRecalculation(short row) override;
    // Only the typed record: the automation form that carried a record's address is refused.
    BOOL SetCalibrationParameters(const PhotoTbl::CTableCalibrationData& record) override;
    BOOL SetEquationParams(const QString& column, SHORT type, const QString& formula,
                           const QString& unmodifiedFormula, const QString& operand1, const QString& operand2,
                           const QString& operand3, const QString& operators) override;
    // The wavelength columns less the external data-set ones, as an array of names.
    void GetCurveSourceColumns(VARIANT* out) override;

private:
    // The whole-column evaluation's answer for one row (status of the computation; the value out).
    int evaluateFormulaRow(PhotoTbl::CEquationColNode& column, short row, const QStringList& operands,
                           BOOL acceptMarker, double& value, BOOL write);
    bool repeatReady(const PhotoTbl::CEquationColNode& column, short row);
    BOOL applyCurveRecord(PhotoTbl::CColumnNode& column, const PhotoTbl::CTableCalibrationData& record);

    CUnknownGridCtrl& m_table;
    bool m_recalculating = false;
};

} // namespace UnknownGrid
