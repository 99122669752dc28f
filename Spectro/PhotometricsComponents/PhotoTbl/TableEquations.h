// CTableEquations: the table's equation columns and what the calibration curve is sent: the
// recalculation passes over average rows, one row or every row, the custom formulas of a ratio,
// difference or three-wavelength calibration and their evaluation, the operand values a formula
// reads (IEquationHost), and the curve point, weight and exclusion events of a value. It is also
// where the host's calibration and equation settings arrive and the table recalculates. The
// control holds it (Equations()); the steps a derived table changes are virtual members here, and
// a table installs its own subclass of the part (CPhotoTblCtrl::Parts()) to change them.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"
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
    // One row of the column form: the formula's value goes into the cell (write; value: as
    // written) or to the table as a typed value would. The computation's status.
    int ComputeIntoRow(CEquationColNode& column, short row, double& value, BOOL write);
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
    // ---- IEquationHost (a blank row and the operands' check are steps a table may change) ----
    double GetOperandValue(const QString& column, int row) override;
    QString GetSampleIdRowName(int row) override;
    bool GetColumnSpectrum(const QString& column, std::vector<double>& x, std::vector<double>& y) override;
    bool GetWavelengthValues(const QStringList& columns, std::vector<double>& wavelengths) override;
    CWavelengthColNode* GetWavelengthColumn(const QString& column) override;
    bool IsBlankActive() override;
    bool IsSampleDeleted(const QString& sampleId) override;
    // ---- the steps a table may change (framework forms) ----
    // After a reading of a wavelength column arrived: the curve point, the equation columns of
    // the row and their events, or, with repeats, whether the average is due.
    virtual void ComputeForCurve(const QString& sampleName, const QString& columnName, short row,
                                 double value);
    // The same for a reading of a sample from the instrument or typed in; every table takes the
    // curve step for it.
    virtual void ComputeForCurveAll(const QString& sampleName, const QString& columnName, short row,
                                    double value)
    {
        ComputeForCurve(sampleName, columnName, row, value);
    }
    // One row of an equation column (1 success, 0 failure, -1 for a locked row) and a whole
    // column (TRUE when the last evaluation succeeded).
    virtual int DoCustomEquation(CEquationColNode& column, short row, double& value, BOOL write);
    virtual BOOL DoCustomEquation(CEquationColNode* column, double& value, BOOL write);
    // ExcludeSampleID with the sample's curve value, when it has a valid one.
    virtual void SendExcludedSampleIDToClient(const QString& sampleId, BOOL excluded);
    // A pending blank's row (its average row with repeats).
    bool IsBlankRow(int row) override;
    // Every operand with a valid value in the row.
    bool OperandsValid(const QStringList& columns, int row) override;
    // After a value reached a row while a recalculation was pending.
    virtual void EndPendingRecalculation(short row);
    // The host's settings of an equation column; the framework keeps no equations (FALSE).
    virtual BOOL SetEquationParams(const QString& column, SHORT type, const QString& formula,
                                   const QString& unmodifiedFormula, const QString& operand1,
                                   const QString& operand2, const QString& operand3, const QString& operators)
    {
        return FALSE;
    }
    // The columns that feed the calibration curve (empty in the framework).
    virtual void GetCurveSourceColumns(VARIANT* out)
    {
        if (out)
            out->vt = VT_EMPTY;
    }
    // TRUE when the table took the calibration settings; the framework takes none.
    virtual BOOL SetCalibrationParameters(const CTableCalibrationData& record) { return FALSE; }
    // The table's recalculation (after a load, after blank marks changed); the framework's table
    // has nothing of its own to recompute.
    virtual void Recalculate() {}
    // The recalculation passes; write puts the computed values into the grid. An average row (or
    // every sample's row) with the averaging flag set, one row, every equation column.
    void CalculateAllAvgEquationCols(short averageRow, BOOL write);
    void CalculateAllAvgEquationCols(BOOL write);
    virtual void CalculateRowEquationCols(short row, BOOL write);
    virtual void CalculateAllEquationCols(BOOL write);
    // A row beyond the grid counts as valid; "*****" only with acceptMarker.
    BOOL HasValidCell(const QString& column, short row, BOOL acceptMarker);
    // Whether every column but the exclude and comments columns shows a text in the row.
    virtual BOOL IsRowComplete(short row);

private:
    // Whether the formula can be evaluated, and whether it reads a wavelength column with repeats.
    bool formulaUsable(const CEquationColNode& column) const;
    BOOL dependsOnRepeatedWavelength(const CEquationColNode& column);
    BOOL averageOperandsReady(const CEquationColNode& column, short row);
    BOOL operandCellsValid(const QStringList& operands, short row, BOOL acceptMarker);

    CPhotoTblCtrl& m_table;
};

} // namespace PhotoTbl
