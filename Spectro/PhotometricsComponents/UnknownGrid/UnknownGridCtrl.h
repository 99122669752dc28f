// CUnknownGridCtrl: the table in which the photometric module lists its unknown samples, one row
// per sample, repeat, blank, average and statistics row. It adds to the framework's table its
// title strip and activation, the row kinds of readings and blanks, the checks and storing of
// user edits, automatic sample IDs and the history lines it reports.
//
// Its own concerns are parts it holds, each with its state and a reference back to the control:
// UnknownAutomation() (its own automation members, IUnknownGrid.h), Results() (the derived result
// columns and their automation members), StatisticsRows() (the statistics column's mean and SD
// rows), the evaluation of its equation columns (EquationEvaluation.h) and what a template write
// leaves out (PostAnalysisRows.h). Its dispatch rows call the parts; the framework operations it
// overrides hand their work to them. It installs its own forms of framework parts: the row
// sequence (automatic IDs and the walk to the next row to read, NextRowWalk.h), the repeat rows
// (UnknownRepeatRows.h) and the column placement (UnknownColumnPlacement.h).
//
// User-interface thread only; no threads, no locks.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/EquationEvaluation.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/IUnknownGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/NextRowWalk.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/PostAnalysisRows.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/ResultColumns.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/StatisticsRows.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnkTitleWnd.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridAutomation.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridSupport.h"

namespace UnknownGrid {

class CUnknownGridCtrl : public PhotoTbl::CTitledTableCtrl {
    Q_OBJECT
public:
    explicit CUnknownGridCtrl(QWidget* parent = nullptr);
    ~CUnknownGridCtrl() override;

    // ---- automation ----
    using OwnDispatchTable = TevOcx::DispatchTable<CUnknownGridCtrl>;
    static const OwnDispatchTable& ownDispatchTable();

    // The table's own automation members (the dispatch rows call them), its result columns and
    // its statistics rows.
    CUnknownGridAutomation& UnknownAutomation() { return m_automation; }
    CResultColumns& Results() { return m_results; }
    CStatisticsRows& StatisticsRows() { return m_statistics; }

    void SetRepeatCount(SHORT count);
    BOOL GetUpdateUnkPage() { return TRUE; }
    void SetUpdateUnkPage(BOOL) { SettingsPageChanged(); }
    // The names of the wavelength columns that are not deleted, less those of external data sets
    // (VT_EMPTY without one).
    Platform::Com::Variant GetWLColNames() override;

    // Column kinds of the result columns (the equation column's kind field).
    enum ResultKind : short {
        kindPassFailCol = 10,
        kindArithmeticCol = 11,
        kindTransforms = 12,
        kindDataSetCalc = 14,
        kindBlankColumn = 15,
        kindStatisticsCol = 16,
        kindExternalData = 20,
    };
    static constexpr short kEquationKindStatistics = 7;
    // Row types of the statistics column's result rows.
    static constexpr short kMeanRowType = 8;
    static constexpr short kSDRowType = 10;

    // ---- statistics rows and their deletion ----
    // Drops the undo history, then removes data-set calculations whose values are all gone.
    void ResetUndoState() override;
    void DeleteSample(const QString& sampleId) override;
    void UnDeleteSample(const QString& sampleId) override;

    // ---- title strip ----
    const CUnkTitleWnd& TitleWnd() const { return static_cast<const CUnkTitleWnd&>(Strip()); }

    // ---- context menu ----
    bool LoadContextMenu(UINT id, QMenu& menu) override;
    void OnMenuCommand(UINT id) override;

    // ---- blanks ----
    // Withdraws again every excluded blank of the grid (after an exclusion, a digit change or
    // a load; never while painting).
    void RecheckExcludedBlanks();
    void ApplyBlankToFollowingRows(short row, BOOL withdraw, BOOL redraw) override;
    BOOL ExcludeBlank(const QString& sampleId, BOOL exclude) override;
    // A blank read once keeps its own name; the rows of a repeated blank are known by its average.
    bool IsBlankRow(int row) override;

    // ---- framework operations ----
    // The table's edit, and the automatic-ID stem's notice after it (also after a failure).
    void GetUserEdit(short row, short col, const QString& text, double value) override;
    // A new sample at an empty row: its cells in every column, typed as a new row is.
    void AddSampleAtRow(const QString& name, short row) override;
    // The framework's steps the table's parts take as the table does.
    using CTitledTableCtrl::sampleIdColumn;
    void ComputeForCurveAll(const QString& sampleName, const QString& columnName, short row,
                            double value) override
    {
        ComputeForCurve(sampleName, columnName, row, value);
    }
    void MakeCellsEditable(const QString& sampleId, short row) override;
    BOOL SetEquationParams(const QString& column, SHORT type, const QString& formula,
                           const QString& unmodifiedFormula, const QString& operand1, const QString& operand2,
                           const QString& operand3, const QString& operators) override;
    void AfterLoad() override;
    void Recalculate() override;
    // Cell by cell, as its column shows such a row; a blank corrects its rows again.
    void ShowRestoredSampleRow(const QString& sampleId, short row) override;
    // A deleted row back in place; an average brings its repeats and spread row along.
    void UnDeleteRowWithRepeats(short row, const QString& sampleId) override;
    CLSID GetControlClassID() const override { return CLSID_UnknownGridCtrl; }
    // Ignored once the table holds a measurement; user entry shows repeats and opens the
    // wavelength cells of existing rows. FALSE without a sample-ID column.
    BOOL SetDataAcquireModeHelper(BOOL fromInstrument) override;
    LONG DoAddInstrumentData(const QString& column, const QString& sampleId, const QString& sampleType,
                             const VARIANT& x, const VARIANT& y, const QString& time,
                             const QString& date) override;

    // ---- saving and loading ----
    // The table into a host storage: a normal save (asking about unmeasured samples at the end),
    // or a template with or without sample IDs. The live table is the same afterwards, whatever
    // the write answered.
    HRESULT SaveToStorage(IStorage* storage, BOOL sameStorage) override;
    // The framework's write; statistics inputs refreshed first.
    HRESULT WriteToStg(IStorage* storage);
    BOOL WritesModifiedColumn(PhotoTbl::CColumnNode& column) override;
    QString WriteFailureText(BOOL columnData) const override;
    // Trailing samples to drop before a normal save: how many are kept (position); TRUE when some
    // are dropped, FALSE when none are or the user declined (result E_ABORT).
    BOOL ConfirmUnmeasuredTail(int count, int& position, const QStringList& ids, HRESULT& result);
    // With repeats (the framework's ConfirmUnmeasuredSamples): averages and blanks keep their
    // samples with the rows after them, and result rows are kept; they are computed, never read.
    UnreadRow UnreadRowRule(short type) const override
    {
        if (type == PhotoTbl::sampleAverage || type == PhotoTbl::sampleBlank || type == 9)
            return UnreadRow::KeepWithItsRows;
        return type == kMeanRowType || type == kSDRowType ? UnreadRow::Keep : UnreadRow::Drop;
    }
    long RemovePostAnalysisRowsFromTemplateFile() override { return m_postAnalysis.SetAside(); }
    // Sample IDs in table order, repeat rows included when repeats run.
    QStringList tableSampleIds() const;
    BOOL IsRowComplete(short row) override;
    // Typed values end the recalculation a load left pending.
    void EndPendingRecalculation(short row) override;
    // ---- recalculation, calibration and deletion ----
    // Only the typed record: the automation form that carried a record's address is refused.
    BOOL SetCalibrationParameters(const PhotoTbl::CTableCalibrationData& record) override;
    // "Unknown Formula." fails with the control's message and leaves the cells as they were.
    BOOL DoCustomEquation(PhotoTbl::CEquationColNode* column, double& value, BOOL write) override;
    using CPhotoTblCtrl::DoCustomEquation;
    // The wavelength columns less the external data-set ones, as an array of names.
    void GetCurveSourceColumns(VARIANT* out) override;
    // Average rows take their repeats along; in user entry a single repeat is only hidden.
    BOOL DeleteTblRows(short row, BOOL useRow, BOOL undo, long extra) override;
    BOOL DeleteRowHelper(const QString& sampleId) override;

    // ---- evaluations and row states ----
    // Area (3), nothing (4) and three-wavelength (5) columns row by row for the measured samples,
    // statistics (7) at its result rows, every other kind over its whole column.
    void CalculateAllEquationCols(BOOL write) override;
    // One row of one column; -1 for a blank row. With repeats only while averaging.
    int DoCustomEquation(PhotoTbl::CEquationColNode& column, short row, double& value, BOOL write) override
    {
        return m_evaluation.EvaluateRow(column, row, value, write);
    }
    // After a reading reached a column: the curve point and the row's equation columns with their
    // events, or, with repeats, whether the sequence is complete.
    void ComputeForCurve(const QString& sampleName, const QString& columnName, short row,
                         double value) override;
    // Every wavelength column but the external data-set ones marks the sample's cell as averaged.
    BOOL IsSampleAveraged(const QString& sampleId) override;
    // Outside a recalculation, a complete row.
    BOOL IsPostAnalysisRow(short row) override;
    // An unknown or average sample that a statistics column started from.
    BOOL HasDependentRows(const QString& sampleId) override;
    // Deleted columns of the name give it up for good; a data-set calculation takes its source
    // column along.
    void PurgeDeletedColumn(const QString& name) override;
    // Takes a column out of the grid for good: its grid column, its width entry, and the positions
    // of the columns after it move up by one.
    BOOL PermanentlyDeleteColFromGrid(const QString& name, short gridColumn);
    using CPhotoTblCtrl::OperandsValid;
    // Each operand shows a text in the row ("*****" only with acceptMarker); a statistics column
    // by one of its result rows; other equations pass while result columns stand in the table.
    BOOL OperandsValid(const QStringList& operands, short row, BOOL acceptMarker);

    // ---- clearing ----
    void ClearAllData(BOOL keepBlank) override { ClearAllRows(keepBlank); }
    void ClearAllRows() override { ClearAllRows(FALSE); }
    // Deletes the sample rows; keepBlank keeps a blank that stands in row 1 with its reading.
    void ClearAllRows(BOOL keepBlank);
    void ClearTableSettings(BOOL full) override;

    // ---- history ----
    using CPhotoTblCtrl::AddParameterHistory;
    // One line per changed calibration item, with its earlier and its new value.
    void AddParameterHistory(const PhotoTbl::CHistoryItemList& earlier,
                             const PhotoTbl::CHistoryItemList& changes, int code) override;

signals:
    void DeletedStatsColumn(const QString& name);
    void UnDeletedStatsColumn(const QString& name);
    void DoManipulate();

protected:
    BOOL ValidateTypedEntry(PhotoTbl::CColumnNode& column, short row, short col,
                            const QString& text) override;
    // The sample-ID edit of a row: rename (refusing an ID in use) or a new sample.
    void StoreSampleIdEdit(short row, const QString& text) override;
    void StoreCellEdit(PhotoTbl::CColumnNode& column, short row, short col, const QString& text,
                       double value) override;
    void StepValueTaken() override;
    void AutoFillTaken(bool refilled) override;

private:
    // The blank (as the blank manager names it) nearest above a row; empty when none.
    QString blankAbove(short row);
    BOOL applyCurveRecord(PhotoTbl::CColumnNode& column, const PhotoTbl::CTableCalibrationData& record);
    void reapplyRestoredBlank(const QString& sampleId, short row, short type);
    // Samples read before the blank at blankRow arrived get its correction in the column.
    void correctReadSamplesAfterBlank(PhotoTbl::CWavelengthColNode& column, short blankRow);
    // A reading into a wavelength column; 1 written, 0 not.
    long enterReading(const QString& column, const QString& sampleId, const QString& typeText,
                      const VARIANT& x, const VARIANT& y, const QString& time, const QString& date);

    // After a data file with repeats: the stem, names and number of a group still being read.
    void rebuildRepeatState();
    BYTE m_bClearingRows = 0;
    CUnknownGridAutomation m_automation{*this, TitledRows()};
    CResultColumns m_results{*this};
    CStatisticsRows m_statistics{*this};
    CEquationEvaluation m_evaluation{*this};
    CPostAnalysisRows m_postAnalysis{*this};
};

} // namespace UnknownGrid
