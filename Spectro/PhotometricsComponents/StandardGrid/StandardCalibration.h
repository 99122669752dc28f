// The standards table's side of the calibration: the calibration settings the host hands it (the
// curve column and its type, a single-point concentration, kept in the columns and the model), the
// curve's inputs in the standards' rows (their concentrations and weight factors) and the
// recalculation after which the host takes the curve again. It knows while a recalculation runs.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <QString>

namespace PhotoTbl {
class CColumnNode;
class CTableCalibrationData;
} // namespace PhotoTbl

namespace StandardGrid {

class CStandardGridCtrl;

class CStandardCalibration {
public:
    explicit CStandardCalibration(CStandardGridCtrl& table) : m_table(table) {}
    CStandardCalibration(const CStandardCalibration&) = delete;
    CStandardCalibration& operator=(const CStandardCalibration&) = delete;

    // TRUE only when the record is ignored (change flag 0 while a curve column exists); FALSE
    // after acting on it. A change between single and multiple points before any measurement
    // clears the standards.
    BOOL Take(const PhotoTbl::CTableCalibrationData& record);
    BOOL IsSinglePointCalibration() const;
    // The single-point concentration; FALSE (out unchanged) without a single-point calibration.
    BOOL GetSinglePointConc(double& concentration) const;
    // A standard's concentration cell under a single-point calibration.
    void FillSinglePointConc(PhotoTbl::CColumnNode& column, const QString& sampleId, short row,
                             double single);
    // Every equation column again; RecalibratedTable follows while events are on.
    void Recalculate();
    bool IsRecalculating() const { return m_recalculating; }

    // A new row's initial weight factors, which the columns hold, shown in the grid too (not on
    // statistics rows, which have none).
    void ShowFactors(const QString& name, short row);
    // A repeat or average row: an empty concentration takes the row above's, and each weight
    // factor the row above's when they differ. TRUE.
    BOOL CopyConcAndFactorFromRowAbove(short row);
    // After a load: the read status of the weight factors (locked on read rows under GLP only).
    void RestoreFactorReadStatus();

private:
    CStandardGridCtrl& m_table;
    bool m_recalculating = false;
};

} // namespace StandardGrid
