// CStandardGridCtrl: the table of calibration standards of the photometric module, one row per
// standard (or per repeat reading, its average and statistics rows). It adds to the framework's
// table its caption strip and activation and the row kinds of standards; its own concerns are parts
// it holds, each with a reference back to the control: OwnAutomation() (its own automation members,
// IStandardGrid.h, which its own dispatch rows call), Calibration() (the calibration settings, the
// standards' curve inputs and the recalculation), EntryRows() (where entry stands, the rows of a
// table just read), BlankCorrections() (the blanks' corrections of the standards after them), the
// storing of accepted cell edits and the instrument's readings. A deletion of rows
// (CStandardRowDeletion) and a write to storage (CStandardTableWrite) are objects of their own.
// The framework's operations the table answers otherwise stay on the control and hand on to them.
//
// User-interface thread only; no threads, no locks.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/IStandardGrid.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardBlankCorrections.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardCalibration.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardCellEdits.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardEntryRows.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridAutomation.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardReadings.h"

#include <set>

namespace PhotoTbl {
class CConcColNode;
class CFactorColNode;
class CWavelengthColNode;
} // namespace PhotoTbl

namespace StandardGrid {

// Row kinds of the standards table beside the framework's.
inline constexpr short sampleStandard = 1;
inline constexpr short sampleBlankAverage = 9;

using PhotoTbl::CColumnNode;
using PhotoTbl::CEquationColNode;

class CStandardGridCtrl : public PhotoTbl::CTitledTableCtrl {
    Q_OBJECT
public:
    explicit CStandardGridCtrl(QWidget* parent = nullptr);
    ~CStandardGridCtrl() override;

    // ---- automation ----
    using OwnDispatchTable = TevOcx::DispatchTable<CStandardGridCtrl>;
    static const OwnDispatchTable& ownDispatchTable();

    // The own members' part, which the rows of the own dispatch table call.
    CStandardGridAutomation& OwnAutomation() { return m_ownAutomation; }
    // The repetition count of the sample-ID column; the pages hear of it.
    void SetRepeatCount(SHORT count);
    // The names of the wavelength columns that are not deleted (VT_EMPTY without one).
    Platform::Com::Variant GetWLColNames() override;

    // The framework's steps the table's parts take as the table does.
    using CTitledTableCtrl::m_bRenaming;
    using CTitledTableCtrl::PageChanged;
    using CTitledTableCtrl::sampleIdColumn;
    using CTitledTableCtrl::SettingsPageChanged;
    using CTitledTableCtrl::tableModified;
    using CTitledTableCtrl::TakeNewStem;
    using CTitledTableCtrl::TitledRows;

    // ---- caption strip and printing ----
    const PhotoTbl::CTitleStrip& TitleStrip() const { return Strip(); }

    // ---- context menu ----
    // The method dialog's command (and the separator before it) leave unless the host's
    // provider allows its standard command.
    bool FilterContextMenu(QMenu* menu) override;

    // ---- row kinds ----
    // The type text of a one-letter type code (A, B, R, S); empty for any other.
    static QString ExpandSampleTypeCode(const QString& code);

    // ---- framework operations ----
    CLSID GetControlClassID() const override { return CLSID_StandardGridCtrl; }
    BOOL IsStandardsTable() const override { return TRUE; }
    void ClearTableSettings(BOOL full) override;
    void ComputeForCurveAll(const QString& sampleName, const QString& columnName, short row,
                            double value) override
    {
        ComputeForCurve(sampleName, columnName, row, value);
    }
    // The sample's row as a single row, without undo.
    BOOL DeleteRowHelper(const QString& sampleId) override;
    // Every sample row goes (keepBlank: but a blank in row 1); RecalibratedTable fires once.
    void ClearAllData(BOOL keepBlank) override;
    void ClearAllRows() override { ClearAllData(FALSE); }
    // With repeats an average goes with its repeat set (and statistics row); a repeat or statistics
    // row stays, only deselected, unless the instrument has not finished its set, which then goes
    // as a whole.
    BOOL DeleteTblRows(short row, BOOL useRow, BOOL undo, long extra) override;
    // Comments always editable; concentration (not on repeat, average and statistics rows in
    // user entry) and weight factor (not on those rows nor once the row's data are locked)
    // editable; readings only in user entry and not on average rows; the rest read-only.
    void MakeCellsEditable(const QString& sampleId, short row) override;
    // The calibration part's answer (so AddCalcCurveParams answers 1 for an ignored record).
    BOOL SetCalibrationParameters(const PhotoTbl::CTableCalibrationData& record) override;
    // The calibration settings, the standards' curve inputs and the recalculation.
    CStandardCalibration& Calibration() { return m_calibration; }
    // Kind 6 takes the formula and its typed form only; the other kinds their operands too.
    BOOL SetEquationParams(const QString& column, SHORT kind, const QString& formula,
                           const QString& unmodifiedFormula, const QString& operand1, const QString& operand2,
                           const QString& operand3, const QString& operators) override;
    // After the stored table is in place: its rows locked and its next standard as after a reading.
    void AfterLoad() override { m_entryRows.InitEntryState(); }
    void Recalculate() override;
    using CPhotoTblCtrl::AddParameterHistory;
    // One "Calib. Param." line per changed item with a label.
    void AddParameterHistory(const PhotoTbl::CHistoryItemList& earlier,
                             const PhotoTbl::CHistoryItemList& changes, int code) override;
    // ---- blanks ----
    // The corrections the blanks make of the standards after them.
    CStandardBlankCorrections& BlankCorrections() { return m_blankCorrections; }
    void ApplyBlankToFollowingRows(short row, BOOL withdraw, BOOL redraw) override;
    // An exclusion sent to the host may make the latest blank's exclusion due.
    void SendExcludedSampleIDToClient(const QString& sampleId, BOOL excluded) override;
    // A restored row's cells from the columns, and the row's calibration point again.
    void ShowRestoredSampleRow(const QString& sampleId, short row) override;
    // Restores a deleted standard: an average with its repeats and statistics row, a blank with
    // UnDeletedBlank. Nothing happens when the row already shows the ID.
    void UnDeleteRowWithRepeats(short row, const QString& sampleId) override;
    // Rebuilds the sample's cells in the grid from the columns.
    void RefreshSampleRow(const QString& sampleId);
    // Ignored once the table holds a measurement; user entry shows repeats and opens the
    // concentration and wavelength cells again. FALSE without a sample-ID column.
    BOOL SetDataAcquireModeHelper(BOOL fromInstrument) override;

    // ---- readings ----
    // A new sample at an empty row: its cells in every column, typed as a new row is.
    void AddSampleAtRow(const QString& name, short row) override;
    // The readings part's answer.
    LONG DoAddInstrumentData(const QString& column, const QString& sampleId, const QString& sampleType,
                             const VARIANT& x, const VARIANT& y, const QString& time,
                             const QString& date) override;

    // ---- equations ----
    // One row: blank rows are skipped (-1); with repeats only an average row being built is
    // computed; a formula never on repeat, statistics, blank-repeat and untyped rows.
    int DoCustomEquation(CEquationColNode& column, short row, double& value, BOOL write) override;
    // Every row whose operands hold values, skipping repeat, blank, statistics and untyped rows; a
    // column without formula (or "Unknown Formula.") is left alone. Whether the last evaluation
    // succeeded, TRUE when nothing was evaluated.
    BOOL DoCustomEquation(CEquationColNode* column, double& value, BOOL write) override;

    // ---- entry state ----
    // Where entry stands, and the rows of a table just read.
    CStandardEntryRows& EntryRows() { return m_entryRows; }
    void SetRowEditability(const QString& sampleId, short row, BOOL readOnly) override
    {
        m_entryRows.SetRowCellsLocked(sampleId, row, readOnly);
    }

    // ---- storage ----
    // A template keeps one row per standard (the single standard under a single-point
    // calibration), an ordinary save may leave out unmeasured standards after asking; what is
    // left out is back in the table on every way out.
    HRESULT SaveToStorage(IStorage* storage, BOOL sameStorage) override;
    QString WriteFailureText(BOOL columnData) const override;

signals:
    void UnDeletedBlank(const QString& sampleId, short tablePos);

protected:
    // A refused text shows its message and keeps the edit open.
    BOOL ValidateTypedEntry(CColumnNode& column, short row, short col, const QString& text) override;
    // A typed sample ID: a new standard in an empty row, else a rename (under auto-fill in the
    // automatic form).
    void StoreSampleIdEdit(short row, const QString& text) override;
    // Concentration and weight-factor values stored with their history.
    void StoreCellEdit(CColumnNode& column, short row, short col, const QString& text, double value) override;
    // Only a valid mean of standards is reported.
    bool ReportsAverageReading(double mean) const override;

private:
    CStandardBlankCorrections m_blankCorrections{*this};
    CStandardGridAutomation m_ownAutomation{*this};
    CStandardCellEdits m_cellEdits{*this};
    CStandardCalibration m_calibration{*this};
    CStandardEntryRows m_entryRows{*this};
    CStandardReadings m_readings{*this};
};

} // namespace StandardGrid
