// CSepGridAutomation: the SEP table's automation members (ISepGrid.h), its automation part
// (typed SepAutomation()), which its dispatch rows call. It answers the table's own members and,
// in place of the framework's, GetNextSampleIDToRead, AddData and what follows the Auto Fill
// switch; the framework members it answers alike are rows of the framework's and the titled
// tables' part, and RecalculateSep is the SEP part's.
//
// User-interface thread only.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableAutomation.h"

#include <QString>

namespace SepGrid {

class CSepGridCtrl;

class CSepGridAutomation : public PhotoTbl::CTitledTableAutomation {
public:
    CSepGridAutomation(CSepGridCtrl& table, const PhotoTbl::TitledTableKind& kind, const QString& caption);

    // ---- the framework's members answered otherwise ----
    // The framework's answer, never the result row.
    QString GetNextSampleIDToRead() override;
    // The SEP part's: the set, the concentrations and the result row follow the value.
    LONG AddData(const QString& column, const QString& sampleId, const VARIANT& data) override;

    // ---- properties ----
    // The automatic-ID stem, following the stem the grid's last row shows.
    QString GetDefaultSampleIDName();
    // A new stem renames the set's automatic IDs from the row after the rows read.
    void SetDefaultSampleIDName(const QString& name);
    // An empty table takes the sample-ID column's repeat count as its own.
    SHORT GetRepeatCount() override;
    // Taken only before the first measurement; the control is modified either way.
    void SetRepeatCount(SHORT count);
    BOOL GetUpDatePage() const { return TRUE; }
    void SetUpDatePage(BOOL);

    // ---- the SEP columns and the method ----
    QString GetLabConcColName() const;
    QString GetPredictedConcColName() const;
    QString GetDiffColName() const;
    BOOL HaveCalibrationData() const;
    // 0 for an empty name; a wavelength column of the name is the calibration column (1);
    // otherwise a new equation column.
    LONG AddCalibrationColumn(const QString& name, BOOL show, const QString& description);
    // A new name first renames the calibration column (the equation column that is not the
    // difference).
    LONG AddCalibrationColParams(const QString& name, SHORT type, const QString& formula,
                                 const QString& operand1, const QString& operand2, const QString& operand3,
                                 const QString& operators);

    // ---- the table's state ----
    // Stores the flag; before the result row the sample-ID cells of the rows read are locked.
    void SetInstrumentReading(BOOL on);
    // Only with rights token 0: every sample row goes, one history text, RecalibratedTable.
    void ClearAllData();
    // The framework's ClearAllData(keepBlank) beside it, for the framework's callers.
    using CTableAutomation::ClearAllData;

protected:
    // Once measured, the switch changes nothing the table holds.
    void AutoFillTaken(bool refilled) override;

private:
    CSepGridCtrl& m_table;
};

} // namespace SepGrid
