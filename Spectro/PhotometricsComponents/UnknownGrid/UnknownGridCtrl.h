// CUnknownGridCtrl: the table in which the photometric module lists its unknown samples, one row
// per sample, repeat, blank, average and statistics row. It adds to the framework's table its
// title strip and activation, the row kinds of readings and blanks, the checks and storing of
// user edits, automatic sample IDs and the history lines it reports.
//
// Its own concerns are parts it holds, each with its state and a reference back to the control:
// UnknownAutomation() (its own automation members, IUnknownGrid.h), Results() (the derived result
// columns and their automation members), StatisticsRows() (the statistics column's mean and SD
// rows), its equations part (EquationEvaluation.h: its evaluation of equation columns, its blank
// and complete rows, the host's calibration and equation settings; installed as Equations()); it
// installs its own forms of the framework's parts too: user entry (UnknownEntry(),
// UnknownUserEntry.h: typed texts and the instrument's readings), blanks (UnknownBlanks.h:
// corrections of the rows after a blank), row parts (UnknownUndo.h, UnknownRowOperations.h,
// UnknownSampleRows.h), the row sequence (automatic IDs and the walk to the next row to read,
// NextRowWalk.h), the repeat rows (UnknownRepeatRows.h), the column placement
// (UnknownColumnPlacement.h), storage steps (UnknownGridStorage.h, which puts aside what a
// template write leaves out) and history lines. Its dispatch rows call the parts; the framework
// operations it overrides hand their work to them.
//
// User-interface thread only; no threads, no locks.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitledTableCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/EquationEvaluation.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/IUnknownGrid.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/NextRowWalk.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/ResultColumns.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/StatisticsRows.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnkTitleWnd.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownBlanks.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridAutomation.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridSupport.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownRowOperations.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownSampleRows.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownUndo.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownUserEntry.h"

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
    CUnknownGridAutomation& UnknownAutomation() { return *m_automation; }
    CResultColumns& Results() { return m_results; }
    CStatisticsRows& StatisticsRows() { return m_statistics; }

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

    // ---- title strip ----
    const CUnkTitleWnd& TitleWnd() const { return static_cast<const CUnkTitleWnd&>(Strip()); }

    // ---- context menu ----
    bool LoadContextMenu(UINT id, QMenu& menu) override;
    void OnMenuCommand(UINT id) override;

    // ---- blanks ----
    // Withdraws again every excluded blank of the grid (after an exclusion, a digit change or
    // a load; never while painting).
    void RecheckExcludedBlanks();

    // ---- framework operations ----
    CLSID GetControlClassID() const override { return CLSID_UnknownGridCtrl; }
    // The typed entry and the instrument's readings.
    CUnknownUserEntry& UnknownEntry() { return static_cast<CUnknownUserEntry&>(UserEntry()); }
    using CTitledTableCtrl::sampleIdColumn;

    // ---- saving and loading (the steps are its storage part's, UnknownGridStorage.h) ----
    // The framework's write; statistics inputs refreshed first.
    HRESULT WriteToStg(IStorage* storage);
    // Sample IDs in table order, repeat rows included when repeats run.
    QStringList tableSampleIds() const;

    // Takes a column out of the grid for good: its grid column, its width entry, and the positions
    // of the columns after it move up by one.
    BOOL PermanentlyDeleteColFromGrid(const QString& name, short gridColumn);
    // Each operand shows a text in the row ("*****" only with acceptMarker); a statistics column
    // by one of its result rows; other equations pass while result columns stand in the table.
    BOOL OperandsValid(const QStringList& operands, short row, BOOL acceptMarker);

    // ---- clearing ----

    // Deletes the sample rows; keepBlank keeps a blank that stands in row 1 with its reading.
    void ClearAllRows(BOOL keepBlank);
    // While ClearAllRows deletes the rows (a recalculation then leaves the host's notice to it).
    bool IsClearingRows() const { return m_bClearingRows != 0; }

signals:
    void DeletedStatsColumn(const QString& name);
    void UnDeletedStatsColumn(const QString& name);
    void DoManipulate();

protected:
private:
    // The equations part the table installed.
    CEquationEvaluation& evaluation() { return static_cast<CEquationEvaluation&>(Equations()); }

    BYTE m_bClearingRows = 0;
    CUnknownGridAutomation* m_automation = nullptr; // installed as the automation part
    CResultColumns m_results{*this};
    CStatisticsRows m_statistics{*this};
};

} // namespace UnknownGrid
