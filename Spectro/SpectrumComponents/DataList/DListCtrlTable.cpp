// The data list's table: the fills (positions, and per data set the point and symbol of every
// listed row), the ranges and fits, the cells the grid asks for, the grid's clicks and column
// moves, the context menu and its commands.
#include "Spectro/SpectrumComponents/DataList/DListCtrl.h"

#include "Common/TevGrid/GridPrint.h"
#include "Common/TevOcx/ScreenFont.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/SpectrumComponents/DataList/DataListShared.h"
#include "Spectro/SpectrumComponents/DataList/MoveColTask.h"
#include "Spectro/SpectrumComponents/SpectroControl/SymbolCell.h"

#include <QLocale>
#include <QMenu>
#include <QPainter>

#include <cfloat>

namespace DataList {

// ---- fills ----

void CDListCtrl::setRangeBounds()
{
    // The plan orders the ends itself; nothing else keeps them.
}

// Formats in the default locale with a fixed number of decimals; a negative count is taken as 0.
QString CDListCtrl::number(double value, SHORT decimals) const
{
    return QLocale().toString(value, 'f', std::max<int>(0, decimals));
}

BOOL CDListCtrl::FillXColumn()
{
    // The plan is built in a local, so a range that gives no plan leaves the rows shown untouched.
    RowPlan plan;
    if (!BuildRowPlan(m_start, m_end, m_interval, m_rowLimit, m_sortType == 2, plan))
        return FALSE;
    m_plan = std::move(plan);
    // SupplyCell formats with the shown decimals, so a changed XDecimalPoints has no effect on the
    // cells until the next fill.
    m_shownXDecimals = m_xDecimals;
    // The row indexes of every data set refer to a plan, so all of them have to be rebuilt for the
    // new one before the grid asks for cells.
    for (auto& [name, set] : m_sets)
        set->IndexRows(m_plan, m_markPeaks, m_markValleys);
    // The row count changes under the update lock, and the lock state found before is put back
    // afterwards.
    const BOOL locked = m_table->LockUpdate(TRUE);
    m_table->SetRowCount(TevGrid::ROWCOL(m_plan.listed()));
    m_table->LockUpdate(locked);
    // The list is limited when the row limit cuts in or the plan lists fewer positions than the
    // range calls for. Without a display limit the range then shrinks to what is listed: if 601
    // positions run from 200 to 800 and only 200 to 299 are listed, m_end becomes 299.
    const bool limited = (m_rowLimit > 0 && m_rowLimit <= m_plan.count) || m_plan.listed() < m_plan.count;
    if (m_limitDisplay == 0 && limited) {
        m_start = m_plan.positions.front();
        m_end = m_plan.positions.back();
    }
    BoundPropertyChanged(DISPID_ENDVALUE);
    m_table->Redraw();
    return TRUE;
}

BOOL CDListCtrl::FillDataSetColumn(CYDataObj& set)
{
    // Without a countable range or a filled plan there are no rows to index, and the shown
    // decimals stay as they are.
    if (CountRows(m_start, m_end, m_interval) == 0 || m_plan.positions.empty())
        return FALSE;
    set.IndexRows(m_plan, m_markPeaks, m_markValleys);
    m_shownYDecimals = m_yDecimals;
    m_table->Redraw();
    return TRUE;
}

void CDListCtrl::RefillTable()
{
    setRangeBounds();
    // The Y decimals are taken over only when the fill succeeded, so a failed one leaves the
    // values formatted as before.
    if (FillXColumn())
        m_shownYDecimals = m_yDecimals;
    BoundPropertyChanged(DISPID_STARTVALUE);
}

void CDListCtrl::recompute(CYDataObj& set)
{
    setRangeBounds();
    // Peaks come first, because the fill then indexes the rows with their marks. FillDataSetColumn
    // also brings the shown Y decimals up to date.
    set.DetectPeaks(m_threshold);
    FillXColumn();
    FillDataSetColumn(set);
}

// Joins the extents of all shown data sets that have points and finds their smallest spacing: 200
// to 400 in steps of 2 and 300 to 700 in steps of 0.5 give 200 to 700 and 0.5. ApplyAutoFit uses
// the result for mode 2.
void CDListCtrl::ComputeDataRange()
{
    double smallest = double(FLT_MAX);
    bool any = false, spacing = false;
    for (const auto& [name, set] : m_sets) {
        const Extent& e = set->extent();
        if (!set->shown || !e.hasPoints)
            continue;
        // The first data set replaces the range of the last call; only the following ones widen
        // it.
        if (!any) {
            m_rangeLowest = e.lowest;
            m_rangeHighest = e.highest;
        } else {
            m_rangeLowest = std::min(m_rangeLowest, e.lowest);
            m_rangeHighest = std::max(m_rangeHighest, e.highest);
        }
        any = true;
        // A data set of fewer than two points has no spacing to offer.
        if (e.hasSpacing && e.spacing <= smallest) {
            smallest = e.spacing;
            spacing = true;
        }
    }
    // Without any points the spacing falls back to 1.0 and the bounds keep their old values. With
    // points but no usable spacing, the old spacing stays.
    if (!any)
        m_rangeSpacing = 1.0;
    else if (spacing)
        m_rangeSpacing = smallest;
}

void CDListCtrl::ApplyAutoFit()
{
    // Runs after each fit. The fit writes the range without an undo task, and the tasks recorded
    // until then are dropped. A display limit takes precedence over the fit's own row limit.
    auto fitted = [this] {
        if (m_limitDisplay == 0)
            m_rowLimit = kFitRowLimit;
        RemoveAllUndoRedoTasks();
    };
    // Mode 0 fits nothing, 1 follows the selected data set and 2 the joined range. Mode 2 reads
    // what ComputeDataRange left, so that must have run on the current data before.
    switch (m_autoFit) {
    case 0:
        if (m_limitDisplay == 0)
            m_rowLimit = 0;
        break;
    case 1:
        if (const CYDataObj* set = dataSet(m_selected)) {
            const Extent& e = set->extent();
            if (e.hasPoints) {
                m_start = e.lowest;
                m_end = e.highest;
            }
            if (e.hasSpacing)
                m_interval = e.spacing;
        }
        fitted();
        break;
    case 2:
        m_start = m_rangeLowest;
        m_end = m_rangeHighest;
        if (IsValidInterval(m_rangeSpacing))
            m_interval = m_rangeSpacing;
        fitted();
        break;
    default:
        break;
    }
}

// A single fit to the selected data set, offered while automatic fitting is off. Unlike
// ApplyAutoFit it keeps the undo tasks, and it sets m_rebuildPending before it calls CloseBatch.
void CDListCtrl::fitToActive()
{
    const CYDataObj* set = dataSet(m_selected);
    if (!set)
        return;
    const Extent& e = set->extent();
    if (e.hasPoints) {
        m_start = e.lowest;
        m_end = e.highest;
    }
    if (e.hasSpacing)
        m_interval = e.spacing;
    if (m_limitDisplay == 0)
        m_rowLimit = kFitRowLimit;
    m_rebuildPending = true;
    CloseBatch();
    BoundPropertyChanged(DISPID_STARTVALUE);
}

// ---- the grid's cells and clicks ----

bool CDListCtrl::SupplyCell(TevGrid::ROWCOL row, TevGrid::ROWCOL col, QString& value, UINT& kind) const
{
    // A negative index means that the row is not in the plan; returning false tells the grid that
    // nothing is supplied for the cell.
    const int j = m_plan.indexOfRow(std::int64_t(row));
    if (j < 0)
        return false;
    if (col == 1) {
        value = number(m_plan.positions[size_t(j)], m_shownXDecimals);
        kind = TevGrid::GX_IDS_CTRL_STATIC;
        return true;
    }
    const CYDataObj* set = dataSetInColumn(int(col));
    if (!set)
        return false;
    // The plan row leads to a point index of the data set. A row without a point, or with an index
    // outside the points, shows a single space.
    const std::int32_t point = set->pointAt(j);
    value = point >= 0 && point < set->points().count() ? number(set->points().y()[point], m_shownYDecimals)
                                                        : QStringLiteral(" ");
    // The symbol picks the cell kind, and a row that is neither peak nor valley gets the blank
    // kind.
    switch (set->symbolAt(j)) {
    case kPeakSymbol:
        kind = SpectroControl::kListUpSymbolCell;
        break;
    case kValleySymbol:
        kind = SpectroControl::kListDownSymbolCell;
        break;
    default:
        kind = SpectroControl::kListBlankSymbolCell;
        break;
    }
    return true;
}

void CDListCtrl::DataSetHeaderClicked(TevGrid::ROWCOL col)
{
    // A click on a column without a data set reports an empty name. The signal goes out before the
    // selection changes, which happens only in fit mode 1.
    const CYDataObj* set = dataSetInColumn(int(col));
    const QString name = set ? set->name : QString();
    emit DataSetSelected(name);
    if (m_autoFit == 1)
        SelectData(name.toUtf8().constData());
}

void CDListCtrl::XHeaderClicked()
{
    m_table->ClearSelection();
    // Sort type 1 becomes 2 and any other value becomes 1; FillXColumn hands the test for 2 to the
    // row plan.
    SetSortType(m_sortType == 1 ? 2 : 1);
}

void CDListCtrl::ColumnWidthTracked(TevGrid::ROWCOL col, int width)
{
    // The width of the X column is kept in the control, that of any other column in its data set.
    if (col == 1) {
        m_xColumnWidth = width;
        return;
    }
    if (CYDataObj* set = dataSetInColumn(int(col))) {
        set->width = width;
        writeHeader(*set);
    }
}

// The numbers come in the order of m_sets, not from left to right. RenumberDataSets assigns them
// back by the same order, so no data set may be added or removed between the two.
std::vector<int> CDListCtrl::DataSetColumns() const
{
    std::vector<int> columns;
    for (const auto& [name, set] : m_sets)
        columns.push_back(set->column);
    return columns;
}

void CDListCtrl::RenumberDataSets(const std::vector<int>& newColumns)
{
    size_t i = 0;
    for (auto& [name, set] : m_sets)
        if (i < newColumns.size())
            set->column = newColumns[i++];
    // The lookup by column has to be rebuilt after the numbers changed and before anyone is told
    // about them.
    reindexColumns();
    announceColumnInfo();
}

void CDListCtrl::RecordColumnMove(int from, int dest, int newFirst, int count)
{
    // A move replayed by undo or redo must not record itself as a new task.
    if (m_replayingMove || !CanUndoRedo())
        return;
    // The destination is the column in front of which the block lands. Column 2 moved to 4 goes
    // back in front of 2; column 5 moved to 2 goes back in front of 6, since the block itself
    // still counts while it stands to the left.
    const int undoDest = from > newFirst ? from + count : from;
    AddUndoTask(new CMoveColTask(*this, from, dest, newFirst, undoDest, count, text(IDS_MOVE_COLUMNS)));
}

BOOL CDListCtrl::ReplayColumnMove(int first, int last, int dest)
{
    const int count = last - first + 1;
    // Taking out the block shifts what is behind it: columns 2 and 3 moved in front of 6 start at
    // 4, but moved in front of a column to their left they start right there.
    const int newFirst = dest > first ? dest - count : dest;
    m_replayingMove = true;
    BOOL moved = m_table->MoveCols(TevGrid::ROWCOL(first), TevGrid::ROWCOL(last), TevGrid::ROWCOL(dest));
    // The data sets are renumbered only when the grid really moved its columns. The replay flag
    // covers both steps and is cleared on failure too.
    if (moved)
        moved = m_table->RenumberMovedColumns(first, last, newFirst, count);
    m_replayingMove = false;
    return moved;
}

// The task keeps a plain pointer to the control, so it must not outlive it.
CMoveColTask::CMoveColTask(CDListCtrl& control, int first, int dest, int undoFirst, int undoDest, int count,
                           const QString& description)
    : TevUtil::CTevUndoRedoTask(description.toUtf8().constData()), m_control(&control), m_first(first),
      m_dest(dest), m_undoFirst(undoFirst), m_undoDest(undoDest), m_count(count)
{
    m_bValid = true;
}

HRESULT CMoveColTask::Undo()
{
    // The block is taken from where the move left it; the last column is inclusive, hence count -
    // 1.
    return m_control->ReplayColumnMove(m_undoFirst, m_undoFirst + m_count - 1, m_undoDest) ? S_OK : E_FAIL;
}

HRESULT CMoveColTask::Redo()
{
    return m_control->ReplayColumnMove(m_first, m_first + m_count - 1, m_dest) ? S_OK : E_FAIL;
}

// ---- selection, menu, commands ----

void CDListCtrl::SelectAll()
{
    m_table->ClearSelection();
    // The X column plus one column per data set, so the last one is the number of data sets + 1.
    m_table->SelectRange(TevGrid::CGXRange().SetCols(1, TevGrid::ROWCOL(m_sets.size() + 1)));
    m_table->viewport()->update();
}

BOOL CDListCtrl::DoSelectAll()
{
    SelectAll();
    return TRUE;
}

void CDListCtrl::ContextMenuAt(const QPoint& gridPoint)
{
    QPoint global = m_table->mapToGlobal(gridPoint);
    DoContextMenu(global);
}

UINT CDListCtrl::GetContextMenuID(const QPoint&) const
{
    return IDR_CONTEXT_MENU;
}

bool CDListCtrl::LoadContextMenu(UINT id, QMenu& menu)
{
    if (id != IDR_CONTEXT_MENU)
        return false;
    int at = 0;
    auto add = [&](UINT command, bool checkable, bool checked, bool enabled) {
        QAction* action = TevUtil::InsertContextMenuCommand(&menu, at++, command, text(command));
        action->setCheckable(checkable);
        action->setChecked(checked);
        action->setEnabled(enabled);
    };
    add(ID_COPY, false, false, IsEnabled(TevOcx::OcxCopy) != FALSE);
    add(ID_SELECT_ALL, false, false, true);
    // Past the end of the list value() yields a null action, and the separator is then appended;
    // otherwise it goes in front of the action at that position.
    menu.insertSeparator(menu.actions().value(at++));
    // The same condition is tested again in OnMenuCommand, so the command does nothing in another
    // fit mode even when it does not come from this menu.
    add(ID_FIT_TO_ACTIVE, false, false, m_autoFit == 0);
    add(ID_HIDE, false, false, m_table->HasSelectedRows() != FALSE);
    add(ID_MARK_PEAKS, true, m_markPeaks, true);
    add(ID_MARK_VALLEYS, true, m_markValleys, true);
    return true;
}

void CDListCtrl::hideMenuColumns()
{
    // The columns are fetched once, before the first data set is hidden.
    const std::vector<TevGrid::ROWCOL> columns = m_table->GetMenuColumns();
    for (TevGrid::ROWCOL col : columns)
        if (CYDataObj* set = dataSetInColumn(int(col)))
            HideData(set->name.toUtf8().constData());
    if (!columns.empty())
        m_table->SelectRange(TevGrid::CGXRange().SetCols(columns.front(), columns.back()), FALSE);
    announceColumnInfo();
}

void CDListCtrl::toggleMarks(bool peaks)
{
    // The reference lets one routine flip either flag. The flags enter when the rows are indexed,
    // so every data set is indexed again.
    bool& flag = peaks ? m_markPeaks : m_markValleys;
    flag = !flag;
    for (auto& [name, set] : m_sets)
        FillDataSetColumn(*set);
}

void CDListCtrl::OnMenuCommand(UINT id)
{
    switch (id) {
    case ID_COPY:
        DoCopy(0);
        break;
    case ID_HIDE:
        hideMenuColumns();
        break;
    case ID_MARK_PEAKS:
    case ID_MARK_VALLEYS:
        toggleMarks(id == ID_MARK_PEAKS);
        break;
    // Printing and properties are only signalled here; whoever is connected carries them out.
    case ID_PRINT:
        emit Print();
        break;
    case ID_PROPERTIES:
        emit Properties(static_cast<IDispatch*>(this), text(IDS_PROPERTIES_TITLE));
        break;
    case ID_SELECT_ALL:
        SelectAll();
        break;
    case ID_FIT_TO_ACTIVE:
        if (m_autoFit == 0)
            fitToActive();
        break;
    default:
        break;
    }
}

// ---- rights, pages, colours, font, drawing, about ----

BOOL CDListCtrl::InitRights()
{
    m_tokenMap.AddToken(text(IDS_RIGHT_CLIPBOARD), kClipboardRight, TRUE);
    return TRUE;
}

const GUID* const* CDListCtrl::GetRawPropPageIDs() const
{
    // The list ends with a null pointer, and being static it stays valid after the return.
    static const GUID* const pages[] = {&CLSID_DataListPropPage, &CLSID_ColumnsPage, &CLSID_StockFontPage,
                                        &CLSID_PeaksPage, nullptr};
    return pages;
}

bool CDListCtrl::OnCfgSysColors()
{
    CSpectroControl::OnCfgSysColors();
    m_table->viewport()->update();
    return true;
}

void CDListCtrl::OnFontChanged()
{
    CSpectroControl::OnFontChanged();
    m_table->tableFont = GetControlFont();
    m_table->setFont(m_table->tableFont);
    // The row height is measured from the new font plus 6 pixels, so a font 15 pixels high gives
    // rows of 21.
    m_table->SetDefaultRowHeight(QFontMetrics(m_table->tableFont).height() + 6);
    m_table->Redraw();
    SetModifiedFlag();
}

void CDListCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    QPainter* p = dc.painter;
    if (!p)
        return;
    p->fillRect(rc, Qt::white);
    // Logical units are screen pixels also on a printer: a font in points would grow twice.
    p->setFont(TevOcx::ScreenPixelFont(m_table->tableFont));
    m_table->Initialize();
    m_table->SetColWidth(1, 1, int(m_xColumnWidth));
    TevGrid::DrawGrid(*m_table, dc, rc);
}

void CDListCtrl::AboutBox()
{
    TevUtil::Message about;
    about.caption = text(IDS_CAPTION);
    about.text = text(IDS_TYPE_NAME) + QStringLiteral(", Version 1.0");
    about.parent = this;
    TevUtil::messageService().show(about);
}

} // namespace DataList
