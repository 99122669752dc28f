// CTableEquations: the table's equation columns and what the calibration curve is sent: the
// recalculation passes over average rows, one row or every row, the custom formulas of a ratio,
// difference or three-wavelength calibration and their evaluation, the operand values a formula
// reads (IEquationHost), and the curve point, weight and exclusion events of a value. The control
// holds it (Equations()); the steps a derived table may change are the control's virtual members,
// whose framework form is the member of the same name here. Within the part those steps are reached
// through the control, so that a table's own form runs.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationHost.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace PhotoTbl {

class CPhotoTblCtrl;
class CEquationColNode;
class CTableCalibrationData;
class CWavelengthColNode;

class ORVEXA_EXPORT CTableEquations : public IEquationHost {
public:
    explicit CTableEquations(CPhotoTblCtrl& table) : m_table(table) {}
    ~CTableEquations() override = default;
    CTableEquations(const CTableEquations&) = delete;
    CTableEquations& operator=(const CTableEquations&) = delete;

    // The formulas of a ratio (1), difference (2) or three-wavelength (5) calibration from the
    // record's wavelength columns; FALSE when it lists none.
    BOOL BuildCustomEquation(CEquationColNode& column, const CTableCalibrationData& record);
    // Indices 0…2 of three values, largest first.
    static void SortThreeDescending(const double values[3], int& largest, int& middle, int& smallest);
    // The names an equation refers to, in order.
    static void GetEquationOperands(const QString& equation, QStringList& names);
    // Writes a computed value into its cell; answers the value as written (see the definition).
    double PutCellValue(CEquationColNode& column, short row, short gridCol, const QString& text, double value,
                        BOOL write);
    // The column form over every row; TRUE when the last evaluation succeeded.
    BOOL EvaluateColumn(CEquationColNode* column, double& value, BOOL write);
    // One row of the column form: the formula's value goes into the cell (write; value: as
    // written) or to the table as a typed value would. The computation's status.
    int ComputeIntoRow(CEquationColNode& column, short row, double& value, BOOL write);
    // The row form; 1 success, 0 failure, -1 for a locked row.
    int EvaluateRow(CEquationColNode& column, short row, double& value, BOOL write);
    // An operand's value in a row, with the row's blank applied when one applies.
    BOOL GetOperandValue(short row, const QString& name, double& value);
    // A point's weight: DBL_MAX in a standards table without a factor column, the sample's value
    // of a weighting factor column (kind 19), else 1.0.
    double CurveWeight(const QString& sampleId) const;
    // CalCurveData for a value (never for a blank row) and for a value given as text.
    void SendCalCurveDataEvent(const QString& sampleId, const QString& column, double value);
    void FireCalCurveData(const QString& sampleId, const QString& column, const QString& valueText);
    // The curve value and equation values of an average row (or an edited repeat).
    void ComputeForRow(const QString& sampleName, const QString& columnName, short row, double value);
    // ---- IEquationHost (a blank row and the operands' check are the control's steps) ----
    double GetOperandValue(const QString& column, int row) override;
    QString GetSampleIdRowName(int row) override;
    bool GetColumnSpectrum(const QString& column, std::vector<double>& x, std::vector<double>& y) override;
    bool OperandsValid(const QStringList& columns, int row) override;
    bool GetWavelengthValues(const QStringList& columns, std::vector<double>& wavelengths) override;
    CWavelengthColNode* GetWavelengthColumn(const QString& column) override;
    bool IsBlankActive() override;
    bool IsBlankRow(int row) override;
    bool IsSampleDeleted(const QString& sampleId) override;
    // The framework forms of the blank row and the operands' check: a pending blank's row (its
    // average row with repeats), and every operand with a valid value in the row.
    bool IsPendingBlankRow(int row);
    bool OperandsHaveValues(const QStringList& columns, int row);
    // ---- the framework forms of the control's equation steps ----
    // After a reading of a wavelength column arrived: the curve point, the equation columns of
    // the row and their events, or, with repeats, whether the average is due.
    void ComputeForCurve(const QString& sampleName, const QString& columnName, short row, double value);
    // ExcludeSampleID with the sample's curve value, when it has a valid one.
    void SendExcludedSampleIDToClient(const QString& sampleId, BOOL excluded);
    // The recalculation passes; write puts the computed values into the grid. An average row (or
    // every sample's row) with the averaging flag set, one row, every equation column.
    void CalculateAllAvgEquationCols(short averageRow, BOOL write);
    void CalculateAllAvgEquationCols(BOOL write);
    void CalculateRowEquationCols(short row, BOOL write);
    void CalculateAllEquationCols(BOOL write);
    // A row beyond the grid counts as valid; "*****" only with acceptMarker.
    BOOL HasValidCell(const QString& column, short row, BOOL acceptMarker);
    // Whether every column but the exclude and comments columns shows a text in the row.
    BOOL IsRowComplete(short row);

private:
    // Whether the formula can be evaluated, and whether it reads a wavelength column with repeats.
    bool formulaUsable(const CEquationColNode& column) const;
    BOOL dependsOnRepeatedWavelength(const CEquationColNode& column);
    BOOL averageOperandsReady(const CEquationColNode& column, short row);
    BOOL operandCellsValid(const QStringList& operands, short row, BOOL acceptMarker);

    CPhotoTblCtrl& m_table;
};

} // namespace PhotoTbl
