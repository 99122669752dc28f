// CTableView: the grid window that shows a table's model, and what is written into it or read
// from it with no other state of the table's: the columns' cells (IColumnGrid: texts, editable
// cells, exclude marks, row headers), the sample a row shows, the rows a selection holds, the
// column widths and the grid's metrics, and where a screen point falls. The control holds it
// (View()), creates the grid and hands it over; the model is the control's.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableModel.h"

#include <QPoint>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <vector>

namespace PhotoTbl {

class CTblGrid;
struct TableConfigRecord;

class ORVEXA_EXPORT CTableView : public IColumnGrid {
public:
    explicit CTableView(CTableModel& model) : m_viewModel(model) {}
    CTableView(const CTableView&) = delete;
    CTableView& operator=(const CTableView&) = delete;

    static constexpr short kMaxColumns = 100;
    BOOL HasWindow() const { return m_pGrid != nullptr; }
    CTblGrid* Grid() const { return m_pGrid; }
    // The grid the control made; its font and defaults give the metrics and the row height.
    void SetGrid(CTblGrid* grid) { m_pGrid = grid; }
    void TakeGridMetrics();
    // A column's width for its name: one character more than the name, at least the default.
    short NameWidth(const QString& name) const;
    BOOL HasWavelengthReading(const QString& sampleId) const;
    // The sample ID a grid row shows (empty when none, or past the grid's rows): the model's
    // (CTableModel::ShownIdAtRow: the row's sample, else the ID its entry row shows).
    QString SampleIdAtRow(int row) const;
    // The sample type of a grid row (sampleNone when it shows no sample).
    short SampleTypeAtRow(short row) const;
    short GetRowSampleType(short row) override { return SampleTypeAtRow(row); }
    // The ID text in the grid's cell itself, for the steps in which the grid and the model differ
    // while a change is half done: a restored sample is in the model before its grid row is back,
    // a template save moves the model's later samples up while the grid keeps its rows, a
    // repetition layout names its repeat rows in the grid before the model.
    QString GridIdAtRow(int row) const;
    // The last grid row that shows a sample ID (0: none); every row below shows none.
    short LastShownRow() const;
    // The grid's rows (0 without a grid).
    short GridRows() const;
    // The sample a row shows takes a new ID, in the model and in the row's ID cell.
    void RenameSampleAtRow(short row, const QString& oldId, const QString& newId);
    BOOL IsSampleIdUsedElsewhere(const QString& sampleId, short row) const;
    void GetSampleTblPositions(std::vector<short>& positions, const QStringList& ids,
                               std::vector<short>& second) const;
    BOOL IsSampleInSelection(const QString& sampleId) const;
    // Whether the sample of the indexed row already has an average row.
    BOOL IsSampleIdListed(const std::vector<short>& rows, int index) const;
    void SetColumnLayoutValue(short tablePos, int width);
    const std::vector<int>& ColumnLayout() const { return m_columnLayout; }
    std::vector<int>& ColumnLayout() { return m_columnLayout; }
    // The stored metrics and column layout of the configuration record, and back.
    void CaptureViewRecord(TableConfigRecord& record) const;
    void ApplyViewRecord(const TableConfigRecord& record);
    void SetCellText(short row, short col, const QString& text) override;
    void MakeCellEditable(const CColumnNode& column, short row, short col, BOOL read) override;
    void SetExcludeCell(short row, short col, short mark) override;
    void SetRowHeaderText(short row, const QString& text) override;
    // The cell under a global point: (table position, row); row 0 is the header, position 0 the
    // row numbers. (-1, -1) when the point is outside the grid.
    QPoint HitTestGrid(const QPoint& global) const;
    // Every column's width into the layout table.
    void StoreColumnLayout();
    void SetSampleShown(const QString& sampleId, BOOL shown);
    // The deleted mark of the sample's cell in the sample-ID column.
    BOOL GetSampleDeleteStatus(const QString& sampleId) const;
    // What the grid stores, followed by the model's entry rows: the ID a row's sample-ID cell
    // shows is its entry row's (hidden while a sample stands at the row), and the entry rows move
    // with the grid's rows.
    void FollowGridValues(int top, int bottom, int left, int right);
    void FollowGridRowsInserted(int before, int count);
    void FollowGridRowsRemoved(int first, int last);
    void FollowGridRowsMoved(int first, int last, int to);
    // The first grid row whose stored values or place changed since ForgetChangedRows (INT_MAX:
    // none): rows above it still hold what was seen of them then.
    int FirstChangedRow() const { return m_firstChangedRow; }
    void ForgetChangedRows() { m_firstChangedRow = INT_MAX; }
    // Set by a table that hides some of its default columns once it made them; cleared when its
    // rows are cleared down to a kept blank.
    BOOL AreColumnsHidden() const { return m_bColumnsHidden; }
    void SetColumnsHidden(BOOL on) { m_bColumnsHidden = on; }

private:
    void noteChangedRow(int row) { m_firstChangedRow = std::min(m_firstChangedRow, row); }

    short m_nCharWidth = 0;
    short m_nSecondMetric = 0;
    short m_nDefaultColWidth = 0;
    short m_nDefaultRowHeight = 0;
    short m_nRowHeight = 0;
    CTblGrid* m_pGrid = nullptr; // a child widget
    std::vector<int> m_columnLayout = std::vector<int>(kMaxColumns, -1);

    CTableModel& m_viewModel;
    int m_firstChangedRow = INT_MAX;
    BOOL m_bColumnsHidden = FALSE;
};

} // namespace PhotoTbl
