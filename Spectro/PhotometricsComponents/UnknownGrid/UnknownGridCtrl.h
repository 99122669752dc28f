// CUnknownGridCtrl: the table in which the photometric module lists its unknown samples, one row
// per sample, repeat, blank, average and statistics row. It adds to the framework's table its
// title strip and activation, its own automation members (IUnknownGrid.h), the row kinds of
// readings and blanks, the checks and storing of user edits, automatic sample IDs and the
// history lines it reports.
//
// User-interface thread only; no threads, no locks.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/IUnknownGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/NextRowWalk.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/PostAnalysisRows.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/ResultColumns.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnkTitleWnd.h"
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

    QString GetDefaultSampleIDName();
    void SetDefaultSampleIDName(const QString& name);
    QString GetDataAcquiredSetting();
    void SetDataAcquiredSetting(const QString&) {}
    double GetInitialFactorValue();
    void SetInitialFactorValue(double value);
    void SetRepeatCount(SHORT count);
    BOOL GetUpdateUnkPage() { return TRUE; }
    void SetUpdateUnkPage(BOOL) { SettingsPageChanged(); }
    BOOL HaveCalibrationData() { return Storage().HasCalibrationDataFlag(); }
    // The names of the wavelength columns that are not deleted, less those of external data sets
    // (VT_EMPTY without one).
    Platform::Com::Variant GetWLColNames() override;
    LONG SetMeasureMode(SHORT) { return 0; }
    LONG AddBlankColumn(const QString&, BOOL, const QString&) { return 0; }
    LONG AddBlankColParams(const QString&, const QString&, const VARIANT&) { return 0; }
    void TableCoupled(BOOL coupled) { Storage().SetTableCoupled(coupled); }
    void SetInstrumentReadingMember(BOOL on);
    LONG AddBlankRow(const QString& blankName, QString* newBlankName);
    LONG ChangeWLColumnName(const QString& oldName, const QString& newName);
    void SetMeasuringMode(SHORT mode) { EntryState().m_nMeasuringMode = mode; }
    SHORT GetMeasuringMode() const { return SHORT(EntryState().m_nMeasuringMode); }

    // ---- derived result columns (members 12, 13, 16-23, 26-33) ----
    // pModEqu names an existing column to change; empty creates the column. 1 when it is missing.
    LONG AddPassFailColumn(const QString& name, BOOL show, const QString& desc, const QString& modEqu,
                           const QString& addEqu);
    LONG AddArithmeticColumn(const QString& name, BOOL show, const QString& desc, const QString& modEqu,
                             const QString& addEqu);
    LONG AddTransformsColumn(const QString& name, BOOL show, const QString& desc, const QString& modEqu,
                             const QString& addEqu);
    LONG AddDataCalcColumn(const QString& name, BOOL show, const QString& desc, const QString& modEqu,
                           const QString& addEqu);
    // Replaces any statistics column: the table holds at most one.
    LONG AddStatisticsColumn(const QString& name, BOOL show, const QString& desc);
    LONG AddPassFailColParams(const QString& name, SHORT type, const QString& formula,
                              const QString& unmodifiedFormula, const QString& passedText,
                              const QString& failedText);
    LONG AddArithmeticColParams(const QString& name, SHORT type, const QString& formula,
                                const QString& unmodifiedFormula, const QString& source, double value);
    LONG AddTransformsColParams(const QString& name, SHORT type, const QString& formula,
                                const QString& unmodifiedFormula, const QString& source);
    // The values go, in table order, to the rows that are neither blanks nor result rows; surplus
    // values are dropped, rows beyond the values stay unused.
    LONG AddDataCalcColParams(const QString& name, SHORT type, const QString& formula,
                              const QString& unmodifiedFormula, const QString& source,
                              const QString& fileName, const VARIANT& data);
    // Bit 0 of measurementType writes the SD row, bit 1 the mean row (in that order, at the end).
    LONG AddStatisticsColParams(const QString& name, SHORT calcType, SHORT measurementType,
                                const QString& averagedColumn, const QString& sdName, const QString& meanName,
                                const VARIANT& usedSamples);
    Platform::Com::Variant GetTransformsColNames() { return ResultColumnNames(Model(), kindTransforms); }
    Platform::Com::Variant GetBlankColNames() { return ResultColumnNames(Model(), kindBlankColumn); }
    Platform::Com::Variant GetDataSetCalcColNames() { return ResultColumnNames(Model(), kindDataSetCalc); }
    Platform::Com::Variant GetStatisticsColNames() { return ResultColumnNames(Model(), kindStatisticsCol); }
    LONG GetTransformsColParams(const QString& name, SHORT* type, QString* formula,
                                QString* unmodifiedFormula, QString* source);
    LONG GetArithmeticColParams(const QString& name, SHORT* type, QString* formula,
                                QString* unmodifiedFormula, QString* source, double* value);
    LONG GetDataCalcColParams(const QString& name, SHORT* type, QString* formula, QString* unmodifiedFormula,
                              QString* source, QString* fileName, VARIANT* externalData);
    // measurementType = has SD row + 2 x has mean row.
    LONG GetStatisticsColParams(const QString& name, SHORT* calcType, SHORT* measurementType,
                                QString* averagedColumn, QString* sdName, QString* meanName,
                                VARIANT* usedSamples);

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
    BOOL HasStatisticsColumns() override;
    // The mean or SD row of a statistics column: its value (written with write), the row's type.
    // FALSE for any other row.
    BOOL EvaluateStatisticsRow(PhotoTbl::CEquationColNode& column, short row, double& value, BOOL write);
    // Used samples = the initial ones still in the table (and, exclusionAware, not excluded), with
    // their values from the averaged column.
    void RefreshStatisticsInputs(BOOL exclusionAware);
    // The statistics column (deleted ones included) whose mean or SD row has that name; empty: none.
    QString StatisticsColumnOfRow(const QString& rowName) const;
    // Deletes the result rows of statistics columns none of whose samples is left.
    void RemoveStatisticalCols(BOOL undo);
    // Drops the undo history, then removes data-set calculations whose values are all gone.
    void ResetUndoState() override;
    void DeleteSample(const QString& sampleId) override;
    void UnDeleteSample(const QString& sampleId) override;
    int GetColumnInsertPosition(int kind, int freeColumn) override;
    short FindGridColumnOfType(short kind) override;

    // ---- title strip ----
    const CUnkTitleWnd& TitleWnd() const { return static_cast<const CUnkTitleWnd&>(Strip()); }

    // ---- context menu ----
    bool LoadContextMenu(UINT id, QMenu& menu) override;
    void OnMenuCommand(UINT id) override;

    // ---- row kinds ----

    // ---- blanks ----
    // Withdraws again every excluded blank of the grid (after an exclusion, a digit change or
    // a load; never while painting).
    void RecheckExcludedBlanks();
    void ApplyBlankToFollowingRows(short row, BOOL withdraw, BOOL redraw) override;
    BOOL ExcludeBlank(const QString& sampleId, BOOL exclude) override;
    // A blank read once keeps its own name; the rows of a repeated blank are known by its average.
    bool IsBlankRow(int row) override;

    // ---- framework operations ----
    BOOL CanAddEntryRow() override { return !EntryState().IsTakeOverHeld(); }
    // The table's edit, and the automatic-ID stem's notice after it (also after a failure).
    void GetUserEdit(short row, short col, const QString& text, double value) override;
    void AutoFillSampleIds(short row, BOOL withRepeats) override;
    void ComputeForCurveAll(const QString& sampleName, const QString& columnName, short row,
                            double value) override
    {
        ComputeForCurve(sampleName, columnName, row, value);
    }
    void MakeCellsEditable(const QString& sampleId, short row) override;
    void UpdateColumnsToDigitFormat(int places) override;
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
    // The current entry row becomes the last measured row (from the start or from the current
    // entry row on); in instrument mode the next sample follows it.
    void FindNextRowToRead(int fromStart) override;
    // Row 1 changes nothing.
    long UpdateFactorColumnsForRepeats(short row) override;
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
    BOOL CreateDefaultColumns() override;
    // Sample IDs in table order, repeat rows included when repeats run.
    QStringList tableSampleIds() const;
    // A cell's value for the host: a pass/fail column's text, else the number; empty when the
    // column or row is not shown.
    Platform::Com::Variant GetDataInAscii(const QString& sampleId, const QString& column);
    // The wavelength columns (external data-set columns included) show a reading in the row.
    BOOL HasAllWavelengthReadings(short row) override;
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
    int DoCustomEquationForRow(PhotoTbl::CEquationColNode& column, short row, double& value, BOOL write);
    int DoCustomEquation(PhotoTbl::CEquationColNode& column, short row, double& value, BOOL write) override
    {
        return DoCustomEquationForRow(column, row, value, write);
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
    // A new sample at an empty row: its cells in every column, typed as a new row is.
    void AddSampleAtRow(const QString& name, short row) override;
    void StepValueTaken() override;
    void AutoFillTaken(bool refilled) override;

private:
    // The blank (as the blank manager names it) nearest above a row; empty when none.
    QString blankAbove(short row);
    BOOL applyCurveRecord(PhotoTbl::CColumnNode& column, const PhotoTbl::CTableCalibrationData& record);
    void reapplyRestoredBlank(const QString& sampleId, short row, short type);
    // Whether the current entry row ends a group of repeats (so the next row may take an ID).
    bool repeatGroupComplete(short row);
    // Rows from row on that hold no reading take automatic IDs from the stem again.
    void renumberUnreadSampleIds(short row);
    // Samples read before the blank at blankRow arrived get its correction in the column.
    void correctReadSamplesAfterBlank(PhotoTbl::CWavelengthColNode& column, short blankRow);
    // A reading into a wavelength column; 1 written, 0 not.
    long enterReading(const QString& column, const QString& sampleId, const QString& typeText,
                      const VARIANT& x, const VARIANT& y, const QString& time, const QString& date);

    // ---- evaluations ----
    // statisticsOnly: the averaged pass, which evaluates the statistics columns only.
    void calculateEquationCols(BOOL write, bool statisticsOnly);
    // The whole-column evaluation's answer for one row (status of the computation; the value out).
    int evaluateFormulaRow(PhotoTbl::CEquationColNode& column, short row, const QStringList& operands,
                           BOOL acceptMarker, double& value, BOOL write);
    bool repeatReady(const PhotoTbl::CEquationColNode& column, short row);

    // ---- result columns ----
    // The mean (mean) or SD row of the column at the end of the table.
    void writeResultRow(PhotoTbl::CEquationColNode& column, const QString& name, BOOL mean);
    void placeResultRow(const QString& name);
    void checkDataSetColumns();
    // After a data file with repeats: the stem, names and number of a group still being read.
    void rebuildRepeatState();
    // Every grid row's cell of a result column gets the column's (locked) cell style again.
    void restyleColumnCells(PhotoTbl::CColumnNode& column);
    // Template reductions, remembered for the restore.
    int m_nStatisticsCleanupDepth = 0;
    BOOL m_bPostAnalysis = FALSE;

    BYTE m_bWritingMeanRows = 0;
    BYTE m_bWritingSDRows = 0;
    BYTE m_bRecalculating = 0;
    BYTE m_bClearingRows = 0;
    BOOL m_bDefaultNameChanged = FALSE;
    CNextRowWalk m_walk{*this};
    CResultColumns m_results{*this};
    CPostAnalysisRows m_postAnalysis{*this};
};

} // namespace UnknownGrid
