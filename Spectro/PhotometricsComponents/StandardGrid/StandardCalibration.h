// The standards table's side of the calibration: the calibration settings the host hands it (the
// curve column and its type, a single-point concentration, kept in the columns and the model), the
// curve's inputs in the standards' rows (their concentrations and weight factors) and the
// recalculation after which the host takes the curve again. It knows while a recalculation runs.
// It is the table's equations part (installed as its Equations()), with the standards' own
// evaluation of equation columns and the host's equation settings.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableEquations.h"

#include <QString>

namespace PhotoTbl {
class CColumnNode;
class CEquationColNode;
class CTableCalibrationData;
} // namespace PhotoTbl

namespace StandardGrid {

class CStandardGridCtrl;

class CStandardCalibration : public PhotoTbl::CTableEquations {
public:
    explicit CStandardCalibration(CStandardGridCtrl& table);

    // TRUE only when the record is ignored (change flag 0 while a curve column exists); FALSE
    // after acting on it (so AddCalcCurveParams answers 1 for an ignored record). A change between
    // single and multiple points before any measurement clears the standards.
    BOOL SetCalibrationParameters(const PhotoTbl::CTableCalibrationData& record) override;
    BOOL IsSinglePointCalibration() const;
    // The single-point concentration; FALSE (out unchanged) without a single-point calibration.
    BOOL GetSinglePointConc(double& concentration) const;
    // A standard's concentration cell under a single-point calibration.
    void FillSinglePointConc(PhotoTbl::CColumnNode& column, const QString& sampleId, short row,
                             double single);
    // Every equation column again; RecalibratedTable follows while events are on.
    void Recalculate() override;
    bool IsRecalculating() const { return m_recalculating; }

    // A new row's initial weight factors, which the columns hold, shown in the grid too (not on
    // statistics rows, which have none).
    void ShowFactors(const QString& name, short row);
    // A repeat or average row: an empty concentration takes the row above's, and each weight
    // factor the row above's when they differ. TRUE.
    BOOL CopyConcAndFactorFromRowAbove(short row);
    // After a load: the read status of the weight factors (locked on read rows under GLP only).
    void RestoreFactorReadStatus();

    // ---- equation columns (StandardGridEquations.cpp) ----
    // Kind 6 takes the formula and its typed form only; the other kinds their operands too.
    BOOL SetEquationParams(const QString& column, SHORT kind, const QString& formula,
                           const QString& unmodifiedFormula, const QString& operand1, const QString& operand2,
                           const QString& operand3, const QString& operators) override;
    // One row: blank rows are skipped (-1); with repeats only an average row being built is
    // computed; a formula never on repeat, statistics, blank-repeat and untyped rows.
    int DoCustomEquation(PhotoTbl::CEquationColNode& column, short row, double& value, BOOL write) override;
    // Every row whose operands hold values, skipping repeat, blank, statistics and untyped rows; a
    // column without formula (or "Unknown Formula.") is left alone. Whether the last evaluation
    // succeeded, TRUE when nothing was evaluated.
    BOOL DoCustomEquation(PhotoTbl::CEquationColNode* column, double& value, BOOL write) override;
    // An exclusion sent to the host may make the latest blank's exclusion due.
    void SendExcludedSampleIDToClient(const QString& sampleId, BOOL excluded) override;

private:
    CStandardGridCtrl& m_table;
    bool m_recalculating = false;
};

} // namespace StandardGrid
