// CSepGridCtrl: the table that validates a calibration. The user types laboratory concentrations,
// the host writes predicted ones, a difference column follows and a closing result row carries
// the standard error of prediction. It adds to the framework's table its caption strip and
// activation and its own automation members (ISepGrid.h), which are the only ones it offers.
//
// Its own concerns are parts it holds, each with a reference back to the control:
// SepAutomation() (the members of ISepGrid.h that the framework does not answer, which its
// dispatch rows call), Sep() (the set, the concentrations, the standard error of prediction and
// the result row), SepColumns() (its columns and their places), SepRows() (where the samples stand
// in the grid), SampleIds() (automatic and typed sample IDs) and the readings part (readings from
// the instrument). The control's overrides of the framework's operations hand on to them.
//
// User-interface thread only; no threads, no locks.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableCtrl.h"
#include "Spectro/PhotometricsComponents/SepGrid/ISepGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepCalculation.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepColumns.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridAutomation.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepReadings.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepSampleIds.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepSampleRows.h"

namespace SepGrid {

// Row kinds of the SEP table beside the framework's.
inline constexpr short sampleValidation = 1;
inline constexpr short sampleSepResult = 7;

class CSepGridCtrl : public PhotoTbl::CTitledTableCtrl {
    Q_OBJECT
public:
    explicit CSepGridCtrl(QWidget* parent = nullptr);
    ~CSepGridCtrl() override;

    // ---- automation: the table's own members only ----
    using OwnDispatchTable = TevOcx::DispatchTable<CSepGridCtrl>;
    static const OwnDispatchTable& ownDispatchTable();

    CSepGridAutomation& SepAutomation() { return m_automation; }
    SHORT GetSepSamplesCnt() const { return m_sep.SampleCount(); }
    void SetSepSamplesCnt(SHORT count);
    // The undeleted wavelength columns' names; empty when there is none.
    Platform::Com::Variant GetWLColNames() override;
    // The framework's answer, never the result row.
    QString GetNextSampleIDToRead() override;
    // A save that drops unmeasured samples keeps a set's result row.
    UnreadRow UnreadRowRule(short type) const override
    {
        return type == sampleSepResult ? UnreadRow::Keep : CTableOperations::UnreadRowRule(type);
    }

    // ---- caption strip and printing ----
    const PhotoTbl::CTitleStrip& TitleStrip() const { return Strip(); }
    // The menu stays as the framework made it.
    bool FilterContextMenu(QMenu*) override { return true; }

    // ---- row kinds ----
    // The type text of a one-letter code (A, R, S); empty for any other.
    static QString ExpandSampleTypeCode(const QString& code);

    // ---- framework operations ----
    CLSID GetControlClassID() const override { return CLSID_SepGridCtrl; }
    void ComputeForCurveAll(const QString& sampleName, const QString& columnName, short row,
                            double value) override
    {
        ComputeForCurve(sampleName, columnName, row, value);
    }
    BOOL SetCalibrationParameters(const PhotoTbl::CTableCalibrationData&) override { return FALSE; }
    // A complete set ends at its result row (its SEP computed again): no entry row follows it.
    void AfterLoad() override;
    // The equation columns again; RecalibratedTable when events are on.
    void Recalculate() override;

    // ---- columns ----
    // Column kinds of the table's own columns beside the framework's types.
    enum SepKind : short { kindDifference = 13, kindPredicted = 17, kindLabConc = 18 };
    CSepColumns& SepColumns() { return *m_columns; }
    BOOL SetEquationParams(const QString& column, SHORT type, const QString& formula,
                           const QString& unmodifiedFormula, const QString&, const QString&, const QString&,
                           const QString&) override
    {
        return m_columns->SetEquationParams(column, type, formula, unmodifiedFormula);
    }

    // ---- SEP and its result row ----
    CSepCalculation& Sep() { return m_sep; }
    const CSepCalculation& Sep() const { return m_sep; }
    BOOL AddSepResultRow() { return m_sep.AddSepResultRow(); }
    BOOL IsSepCalcComplete() const { return m_sep.IsSepCalcComplete(); }
    LONG AddData(const QString& column, const QString& sampleId, const VARIANT& data) override
    {
        return m_sep.AddData(column, sampleId, data);
    }

    // ---- readings ----
    LONG DoAddInstrumentData(const QString& column, const QString& sampleId, const QString& sampleType,
                             const VARIANT& x, const VARIANT& y, const QString& time,
                             const QString& date) override
    {
        return m_readings.Add(column, sampleId, sampleType, x, y, time, date);
    }
    void ComputeForCurve(const QString& sampleId, const QString& columnName, short row, double value) override
    {
        m_readings.AfterReading(sampleId, columnName, row, value);
    }

    // ---- entry state ----
    CSepSampleRows& SepRows() { return m_sampleRows; }
    CSepSampleIds& SampleIds() { return m_sampleIds; }
    // After a table was made or read: no open repeat group, the current cell at row 1, the entry
    // state from the rows read.
    void InitEntryState();
    void AutoFillNextSample(const QString&, short row, BOOL) override { m_sampleIds.FillAfterRead(row); }

    // ---- editing and keys ----
    BOOL OnGridKeyDown(int key, Qt::KeyboardModifiers modifiers) override;
    // A sample's laboratory, exclude and comments cells (and, typed by the user, its readings) are
    // open; the rest is read-only.
    void MakeCellsEditable(const QString& sampleId, short row) override;
    // Only a sample's row that is not the result row; otherwise the mark is cleared (FALSE).
    BOOL ToggleExclude(short row, short tablePos) override;
    // ExcludeSampleID without a value.
    void SendExcludedSampleIDToClient(const QString& sampleId, BOOL excluded) override;

    // ---- deletion ----
    // The result row goes only with all of the set's rows (527 otherwise, nothing deleted); the
    // set's last sample takes the result row with it.
    BOOL DeleteTblRows(short row, BOOL useRow, BOOL undo, long extra) override;
    // A sample whose repeats are still open: all its rows go (history when asked), the repeat
    // readings start again, and with automatic fill the set shrinks by one.
    void DeleteSampleWithRepeats(const QString& sampleId, BOOL history);
    // 1 when the sample's rows went.
    BOOL DeleteRowHelper(const QString& sampleId) override;
    // Undo of a deletion: a sample (with repeats an average brings its repeats first), or the
    // result row, which closes the grid again.
    void UnDeleteRowWithRepeats(short row, const QString& sampleId) override;
    // A restored sample's cells shown again from the columns, then the SEP.
    void ShowRestoredSampleRow(const QString& sampleId, short row) override;
    // ---- clearing ----
    void ClearTableSettings(BOOL full) override;
    // Back to a new table: the default columns, no rows, no calibration data, a set of 2.
    void ClearTable();

    // ---- storage ----
    // Mode 0 (ordinary) may leave out an incomplete set after asking; mode 1 (template with IDs)
    // writes nothing and answers 1; mode 2 writes a template without rows. The rows taken out
    // for the write come back on every failure; after a confirmed ordinary save the left-out set
    // leaves the open table.
    HRESULT SaveToStorage(IStorage* storage, BOOL sameStorage) override;
    // Yes without a question (clearing the flag) after AutoSaving(TRUE); otherwise asks.
    int AskContinueWithIncompleteSet();
    void WriteConfigTail(CArchive& ar) override;
    // A set size outside 2 ... 1000 is damage.
    void ReadConfigTail(CArchive& ar) override;
    void ApplyConfigTail() override;
    QString WriteFailureText(BOOL columnData) const override;

    // A new sample at an empty row: its cells in every column, typed as a new row is.
    void AddSampleAtRow(const QString& name, short row) override;
    // The framework's steps its parts take as the control does.
    using CTitledTableCtrl::m_bRenaming;
    using CTitledTableCtrl::sampleIdColumn;
    using CTitledTableCtrl::SettingsPageChanged;
    using CTitledTableCtrl::ShowTableMessage;
    using CTitledTableCtrl::tableModified;
    using CTitledTableCtrl::TakeNewStem;
    using CTitledTableCtrl::withSampleIds;

protected:
    // A refused text keeps the cell in editing with its message.
    BOOL ValidateTypedEntry(PhotoTbl::CColumnNode& column, short row, short col,
                            const QString& text) override;
    // A typed sample ID in an empty row makes the row a validation sample; one in a sample's row
    // renames it.
    void StoreSampleIdEdit(short row, const QString& text) override;
    // Laboratory concentrations, exclusion and comments are taken per column.
    void StoreCellEdit(PhotoTbl::CColumnNode& column, short row, short col, const QString& text,
                       double value) override;
    void AutoFillTaken(bool refilled) override;

private:
    // After a load: equation cells never computed stay empty, as they were shown.
    void showUncomputedCellsEmpty();
    // editing
    void storeSampleId(PhotoTbl::CSampleIDColNode& ids, short row, const QString& text);

    CSepColumns* m_columns = nullptr; // the installed placement
    CSepSampleRows m_sampleRows{*this};
    CSepSampleIds m_sampleIds{*this};
    CSepCalculation m_sep{*this};
    CSepGridAutomation m_automation{*this};
    CSepReadings m_readings{*this};
};

} // namespace SepGrid
