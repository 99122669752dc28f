// The grid window's side of a table: cells, rows and the column layout.
#include "Spectro/PhotometricsComponents/PhotoTbl/TableView.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/TableConfigRecord.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableRepeatState.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

#include <QFontMetrics>
#include <QHeaderView>

#include <algorithm>
#include <new>

using TevGrid::CGXRange;
using TevGrid::ROWCOL;

namespace PhotoTbl {

// Needs the grid from SetGrid first: m_pGrid is used here without a null check, unlike in most
// methods below.
void CTableView::TakeGridMetrics()
{
    const QFontMetrics metrics(m_pGrid->font());
    m_nCharWidth = short(metrics.averageCharWidth());
    m_nSecondMetric = short(metrics.height());
    m_nDefaultColWidth = short(m_pGrid->GetDefaultColWidth());
    m_nDefaultRowHeight = short(m_pGrid->GetDefaultRowHeight());
    // Rows get a quarter more than the grid's default height, in whole pixels: a default of 22
    // gives 22 + 5 = 27.
    m_nRowHeight = short(m_nDefaultRowHeight + m_nDefaultRowHeight / 4);
    m_pGrid->SetRowHeight(0, m_pGrid->GetRowCount(), m_nRowHeight);
    m_pGrid->SetRowHeightValue(m_nRowHeight);
}

// With a character width of 7 and a default column width of 60, a name of 10 characters gives 11 *
// 7 = 77, while one of 4 characters gives 35 and so falls back to 60.
short CTableView::NameWidth(const QString& name) const
{
    return std::max(short((name.size() + 1) * m_nCharWidth), m_nDefaultColWidth);
}

// One filled cell in a wavelength column that is not marked deleted is enough.
BOOL CTableView::HasWavelengthReading(const QString& sampleId) const
{
    if (!m_pGrid)
        return FALSE;
    const short row = m_viewModel.GetRowPosBySampleIdName(sampleId);
    // The row comes from the model, which can be ahead of the grid, so it is checked against the
    // grid's rows before a cell is read.
    if (row < 1 || ROWCOL(row) > m_pGrid->GetRowCount())
        return FALSE;
    for (const auto& c : m_viewModel.Columns())
        if (!c->m_bDeleted && c->m_nColumnType == colWavelength &&
            !m_pGrid->GetValueRowCol(ROWCOL(row), ROWCOL(c->m_nTablePos)).isEmpty())
            return TRUE;
    return FALSE;
}

void CTableView::SetColumnLayoutValue(short tablePos, int width)
{
    if (tablePos < 0 || tablePos >= kMaxColumns)
        return;
    // Position 0 holds the row numbers and has no column node, so its width goes straight into the
    // layout.
    if (tablePos == 0) {
        m_columnLayout[0] = width;
        return;
    }
    if (CColumnNode* column = m_viewModel.FindColumnByTblPos(tablePos, TRUE)) {
        column->m_nWidth = short(width);
        // The slot is chosen by the position the found node itself holds, not by the argument, and
        // is therefore checked against the layout's range once more.
        if (column->m_nTablePos >= 0 && column->m_nTablePos < kMaxColumns)
            m_columnLayout[size_t(column->m_nTablePos)] = width;
    }
}

void CTableView::SetCellText(short row, short col, const QString& text)
{
    // Row 0 is allowed, as the header cells are written this way too. A row past the grid's end is
    // dropped without a word.
    if (m_pGrid && row >= 0 && col >= 0 && ROWCOL(row) <= m_pGrid->GetRowCount())
        m_pGrid->SetCellText(ROWCOL(row), ROWCOL(col), text);
}

short CTableView::GridRows() const
{
    return m_pGrid ? short(m_pGrid->GetRowCount()) : short(0);
}

void CTableView::RenameSampleAtRow(short row, const QString& oldId, const QString& newId)
{
    // RenameSampleId takes the new ID first and the old one second, the reverse of this method's
    // own order.
    m_viewModel.RenameSampleId(newId, oldId);
    if (m_pGrid)
        m_pGrid->SetCellText(ROWCOL(row), 1, newId);
}

void CTableView::MakeCellEditable(const CColumnNode& column, short row, short col, BOOL read)
{
    // The grid's MakeCellEditable writes the cell control and the read-only flag into the node
    // when it opens a cell for input, so the column can change here in spite of the const
    // reference.
    if (m_pGrid)
        m_pGrid->MakeCellEditable(const_cast<CColumnNode*>(&column), ROWCOL(row), col, read);
}

void CTableView::SetExcludeCell(short row, short col, short mark)
{
    // Row 0 is refused, since a mark there would replace the header cell's control.
    if (m_pGrid && row >= 1 && ROWCOL(row) <= m_pGrid->GetRowCount())
        m_pGrid->SetCellCheckValue(ROWCOL(row), ROWCOL(col), mark != 0);
}

void CTableView::SetRowHeaderText(short row, const QString& text)
{
    if (m_pGrid && row >= 0 && ROWCOL(row) <= m_pGrid->GetRowCount())
        m_pGrid->SetValueRange(CGXRange(ROWCOL(row), 0), text);
}

short CTableView::SampleTypeAtRow(short row) const
{
    return m_viewModel.SampleTypeOf(SampleIdAtRow(row));
}

// The grid and the sample-ID column decide whether the row can answer at all, but the text itself
// comes from the model. GridIdAtRow makes the same checks and then reads the cell, so the two
// differ just in the source of the ID.
QString CTableView::SampleIdAtRow(int row) const
{
    if (!m_pGrid || row < 1 || ROWCOL(row) > m_pGrid->GetRowCount())
        return {};
    const CColumnNode* ids = m_viewModel.FindColumnByType(colSampleId);
    if (!ids || ids->m_nTablePos < 1)
        return {};
    return m_viewModel.ShownIdAtRow(short(row));
}

// The smaller of both counts: with 5 grid rows and 8 shown rows in the model the answer is 5, so
// callers can use it as a row of the grid.
short CTableView::LastShownRow() const
{
    return m_pGrid ? short(std::min<ROWCOL>(m_pGrid->GetRowCount(), ROWCOL(m_viewModel.ShownRowCount())))
                   : short(0);
}

QString CTableView::GridIdAtRow(int row) const
{
    if (!m_pGrid || row < 1 || ROWCOL(row) > m_pGrid->GetRowCount())
        return {};
    const CColumnNode* ids = m_viewModel.FindColumnByType(colSampleId);
    if (!ids || ids->m_nTablePos < 1)
        return {};
    return m_pGrid->GetValueRowCol(ROWCOL(row), ROWCOL(ids->m_nTablePos));
}

void CTableView::FollowGridValues(int top, int bottom, int left, int right)
{
    // The row numbers (column 0) are not what a row shows.
    if (right >= 1)
        noteChangedRow(top);
    const CColumnNode* ids = m_viewModel.FindColumnByType(colSampleId);
    // A change that does not touch the sample-ID column leaves the entry rows alone: with the IDs
    // at position 1, a change in columns 2 to 4 is noted above and ends here.
    if (!m_pGrid || !ids || ids->m_nTablePos < left || ids->m_nTablePos > right)
        return;
    // The header row is skipped, as entry rows start at 1. An emptied ID cell drops the entry
    // row's ID instead of storing an empty one.
    for (int row = std::max(top, 1); row <= bottom; ++row) {
        const QString id = m_pGrid->GetValueRowCol(ROWCOL(row), ROWCOL(ids->m_nTablePos));
        if (id.isEmpty())
            m_viewModel.DropEntryRowId(short(row));
        else
            m_viewModel.SetEntryRow(short(row), id);
    }
}

void CTableView::FollowGridRowsInserted(int before, int count)
{
    noteChangedRow(before);
    m_viewModel.InsertEntryRowSpace(short(before), short(count));
}

void CTableView::FollowGridRowsRemoved(int first, int last)
{
    noteChangedRow(first);
    // Both ends are included: removing rows 3 to 5 takes out 5 - 3 + 1 = 3 entry rows.
    m_viewModel.RemoveEntryRowSpace(short(first), short(last - first + 1));
}

void CTableView::FollowGridRowsMoved(int first, int last, int to)
{
    // A move shifts the rows between its two ends as well, so the change starts at the upper one:
    // moving row 6 to row 2 marks row 2 and below.
    noteChangedRow(std::min(first, to));
    m_viewModel.MoveEntryRows(short(first), short(last), short(to));
}

// The comparison ignores case, so "abc" and "ABC" count as the same ID. The row given is left out,
// which lets a sample keep its own ID.
BOOL CTableView::IsSampleIdUsedElsewhere(const QString& sampleId, short row) const
{
    if (!m_pGrid)
        return FALSE;
    for (short r = 1; ROWCOL(r) <= m_pGrid->GetRowCount(); ++r)
        if (r != row && SampleIdAtRow(r).compare(sampleId, Qt::CaseInsensitive) == 0)
            return TRUE;
    return FALSE;
}

// Positions are appended to what the caller already has, while second is emptied and gets nothing.
// Empty IDs are skipped, so the added positions need not line up with the entries of ids.
void CTableView::GetSampleTblPositions(std::vector<short>& positions, const QStringList& ids,
                                       std::vector<short>& second) const
{
    second.clear();
    for (const QString& id : ids)
        if (!id.isEmpty())
            positions.push_back(m_viewModel.GetSampleIDCurrentTblPos(id));
}

BOOL CTableView::IsSampleInSelection(const QString& sampleId) const
{
    if (!m_pGrid)
        return FALSE;
    for (const TevGrid::CGXRange& r : m_pGrid->GetSelection()) {
        // A selection of whole rows or columns is given real bounds first, and the header row is
        // then left out by starting at 1.
        const TevGrid::CGXRange e = r.ExpandTo(m_pGrid->GetRowCount(), m_pGrid->GetColCount());
        for (ROWCOL row = std::max<ROWCOL>(1, e.top); row <= e.bottom; ++row)
            if (SampleIdAtRow(int(row)).compare(sampleId, Qt::CaseInsensitive) == 0)
                return TRUE;
    }
    return FALSE;
}

BOOL CTableView::IsSampleIdListed(const std::vector<short>& rows, int index) const
{
    if (!m_pGrid || index < 0 || size_t(index) >= rows.size())
        return FALSE;
    // The index counts from 0 within rows, while the value found there is a grid row counted from
    // 1. The average row is found by the name built from the sample's ID; a position above 0 means
    // the model has it.
    const QString id = SampleIdAtRow(rows[size_t(index)]);
    return !id.isEmpty() && m_viewModel.GetSampleIDCurrentTblPos(CTableRepeatState::AverageRowName(id)) > 0;
}

void CTableView::StoreColumnLayout()
{
    for (const auto& column : m_viewModel.Columns())
        if (column->m_nTablePos >= 0 && column->m_nTablePos < kMaxColumns)
            m_columnLayout[size_t(column->m_nTablePos)] = column->m_nWidth;
    // Slot 0 belongs to no column node, so the loop above cannot fill it. It is read from the grid
    // while it is still -1; a width stored earlier is kept.
    if (m_columnLayout[0] == -1 && m_pGrid)
        m_columnLayout[0] = m_pGrid->GetColWidth(0);
}

void CTableView::SetSampleShown(const QString& sampleId, BOOL shown)
{
    for (const auto& column : m_viewModel.Columns())
        if (!column->m_bDeleted)
            column->SetCellShowAttribute(sampleId, shown);
}

BOOL CTableView::GetSampleDeleteStatus(const QString& sampleId) const
{
    CColumnNode* ids = m_viewModel.FindColumnByType(colSampleId);
    // Without a sample-ID column there is no mark to read. The exception keeps this case apart
    // from FALSE, which tells the caller that the sample is not deleted.
    if (!ids)
        throw std::bad_alloc();
    return ids->GetCellDeleteStatus(sampleId);
}

void CTableView::CaptureViewRecord(TableConfigRecord& record) const
{
    record.charWidth = m_nCharWidth;
    record.secondMetric = m_nSecondMetric;
    record.defaultColWidth = m_nDefaultColWidth;
    record.defaultRowHeight = m_nDefaultRowHeight;
    record.rowHeight = m_nRowHeight;
    record.layout.assign(m_columnLayout.begin(), m_columnLayout.end());
}

// Changes the view's stored values and nothing in the grid itself; heights and widths on the
// screen stay as they are until other code applies them.
void CTableView::ApplyViewRecord(const TableConfigRecord& record)
{
    m_nCharWidth = record.charWidth;
    m_nSecondMetric = record.secondMetric;
    m_nDefaultColWidth = record.defaultColWidth;
    m_nDefaultRowHeight = record.defaultRowHeight;
    m_nRowHeight = record.rowHeight;
    m_columnLayout.assign(record.layout.begin(), record.layout.end());
    // The layout must have kMaxColumns slots, because the other methods index it after checking
    // against that constant alone. A record with 40 widths gets -1 in slots 40 to 99, and a longer
    // one is cut.
    m_columnLayout.resize(size_t(kMaxColumns), -1);
}

QPoint CTableView::HitTestGrid(const QPoint& global) const
{
    if (!m_pGrid)
        return {-1, -1};
    const QHeaderView* top = m_pGrid->horizontalHeader();
    const QHeaderView* left = m_pGrid->verticalHeader();
    const QPoint inView = m_pGrid->viewport()->mapFromGlobal(global);
    if (m_pGrid->viewport()->rect().contains(inView)) {
        const QModelIndex index = m_pGrid->indexAt(inView);
        // The view counts from 0 and the table from 1: view column 2, row 4 becomes (3, 5). A
        // point in the empty area behind the cells has no valid index and counts as outside.
        return index.isValid() ? QPoint(index.column() + 1, index.row() + 1) : QPoint(-1, -1);
    }
    const QPoint inTop = top->mapFromGlobal(global);
    // The headers lie outside the viewport, so each is tested in its own coordinates, and a hidden
    // one is passed over.
    if (top->isVisible() && top->rect().contains(inTop)) {
        const int section = top->logicalIndexAt(inTop);
        return section >= 0 ? QPoint(section + 1, 0) : QPoint(-1, -1);
    }
    const QPoint inLeft = left->mapFromGlobal(global);
    if (left->isVisible() && left->rect().contains(inLeft)) {
        const int section = left->logicalIndexAt(inLeft);
        return section >= 0 ? QPoint(0, section + 1) : QPoint(-1, -1);
    }
    // The corner above the row numbers belongs to neither header; it stands for position 0 in row
    // 0.
    if (const QWidget* corner = m_pGrid->cornerButton();
        corner && corner->rect().contains(corner->mapFromGlobal(global)))
        return {0, 0};
    return {-1, -1};
}

} // namespace PhotoTbl
