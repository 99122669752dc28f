/*
 * Builds and maintains a grid of activity rows followed by three rows of its own: the load row and
 * a two-row block with the fit's result. m_nLoadRow marks the border between them, and nearly
 * every operation checks it so that edits, deletions and exports touch activity rows only. Changes
 * to the data lead to UpdateResultText, which refits at once or, between BeginBulk and EndBulk,
 * notes that a refit is due. Loading and the confirmed deletion of rows are passed to the
 * callback, which decides what happens.
 */
#include "Spectro/KineticsComponents/EnzymeFit/MmGridBase.h"

#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUtil/MessageService.h"

#include <QHeaderView>
#include <QIODevice>
#include <QKeyEvent>

#include <algorithm>
#include <set>

namespace EnzymeFit {

using TevGrid::CGXRange;
using TevGrid::CGXStyle;

// ---- Cell controls -----------------------------------------------------------------------------

BOOL CConcUnit::GetControlText(QString& out, ROWCOL row, ROWCOL col, const QString* raw,
                               const CGXStyle& style)
{
    CGXStatic::GetControlText(out, row, col, raw, style);
    // Only the heading row gets the unit: "[S]" with unit "mM" is shown as "[S] mM". This changes
    // the displayed text, not the cell's value.
    if (row == 0 && m_callback) {
        const QString unit = m_callback->GetConcentrationUnit();
        if (!unit.isEmpty())
            out = QStringLiteral("%1 %2").arg(out, unit);
    }
    return TRUE;
}

BOOL CGXWeight::ValidateString(const QString& text)
{
    // The largest weight, 2147483647, has ten digits. Longer text is refused before conversion,
    // and ten digits such as 9999999999 still fit 64 bits and fail the range check below.
    if (text.isEmpty() || text.size() > 10)
        return FALSE;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return FALSE;
    const qlonglong weight = text.toLongLong();
    return weight > 0 && weight <= kMaxWeight ? TRUE : FALSE;
}

void CGXWeight::OnInvalidKeyPressed(const QString&)
{
    TevUI::MessageBeep(0xFFFFFFFF);
}

// ---- CMmGridBase -------------------------------------------------------------------------------

CMmGridBase::CMmGridBase(const QString& defaultColumns, CMmGridCallback* callback, TevGrid::ur_callback* undo,
                         CDecimal_callback* decimals, QWidget* parent)
    : CGridWnd(defaultColumns, 1, InitOnCreate, callback, undo, parent), m_callback(callback),
      m_decimals(decimals)
{
    // Header sections count from 0 and grid rows from 1, with row 0 as the heading; section 5 is
    // therefore row 6. Column 0 stands for the row header.
    connect(verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { OnLButtonClickedRowCol(ROWCOL(section + 1), 0); });
}

CMmGridBase::~CMmGridBase() = default;

short CMmGridBase::decimals(short (CDecimal_callback::*getter)(), short fallback) const
{
    return m_decimals ? (m_decimals->*getter)() : fallback;
}

// With five activity rows the load row is 6, and rows 1 to 5 qualify. While m_nLoadRow is -1,
// during a rebuild, no row does.
bool CMmGridBase::isActivityRow(ROWCOL row) const
{
    return row >= 1 && m_nLoadRow > 0 && long(row) < m_nLoadRow;
}

void CMmGridBase::SetDatasetFormat(int format)
{
    // Before RegisterControls has run there is nothing to update; the control then takes its first
    // format from the callback.
    if (m_datasetControl)
        m_datasetControl->SetFormat(format);
}

void CMmGridBase::RegisterControls()
{
    RegisterControl(kFloatControl, std::make_unique<TevGrid::CGXFloat>(this, kDecimalsAttribute,
                                                                       kSuffixAttribute, kNoValueAttribute));
    auto names = std::make_unique<TevGrid::CGXDataset>(
        this, TevUtil::CDatasetName::Format(m_callback ? m_callback->GetDatasetFormat() : 0));
    // The plain pointer must be taken before the move, which hands the control to the grid and
    // leaves names empty.
    m_datasetControl = names.get();
    RegisterControl(kDatasetControl, std::move(names));
    RegisterControl(kConcUnitControl, std::make_unique<CConcUnit>(this, m_callback));
    RegisterControl(kWeightControl, std::make_unique<CGXWeight>(this));
}

// A nonzero glp locks the weight and the otherwise editable number columns. File name and velocity
// are read-only in either case.
void CMmGridBase::InitColStyles(int glp)
{
    SetColStyle(EnzymeData::KindFile, CGXStyle().SetControl(TevGrid::GX_IDS_CTRL_STATIC).SetReadOnly(true));
    SetColStyle(
        EnzymeData::KindWeight,
        CGXStyle().SetControl(kWeightControl).SetReadOnly(glp != 0).SetUserAttribute(kWeightAttribute, "1"));
    SetColStyle(EnzymeData::KindVelocity,
                CGXStyle()
                    .SetControl(kFloatControl)
                    .SetReadOnly(true)
                    .SetUserAttribute(kDecimalsAttribute,
                                      QString::number(decimals(&CDecimal_callback::GetVelocityDecimals))));
    for (const NumberColumn& column : NumberColumns())
        SetColStyle(column.kind,
                    CGXStyle()
                        .SetControl(kFloatControl)
                        .SetReadOnly(!column.editable || glp != 0)
                        .SetUserAttribute(kDecimalsAttribute, QString::number(decimals(column.decimals))));
}

void CMmGridBase::SetupGrid()
{
    CGridWnd::SetupGrid();
    // The load row and the result block stay below the activity rows; the columns keep their order.
    verticalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionsMovable(false);
}

void CMmGridBase::InitRows()
{
    // The old border is void as soon as the base rebuilds the rows. With -1, OnAddRow treats each
    // new row as an ordinary one instead of skipping rows at or past the former load row.
    m_nLoadRow = -1;
    CGridWnd::InitRows();
    const ROWCOL rows = GetRowCount();
    // With five activity rows, the load row becomes 6 and the result block rows 7 and 8.
    InsertRows(rows + 1, 3);
    m_nLoadRow = long(rows + 1);
    const ROWCOL load = ROWCOL(m_nLoadRow);
    const BOOL wasReadOnly = IsReadOnly();
    SetReadOnly(FALSE);
    SetStyleRange(CGXRange().SetRows(load, load + 2),
                  CGXStyle().SetControl(TevGrid::GX_IDS_CTRL_STATIC).SetReadOnly(true));
    SetStyleRange(CGXRange(load, 0), CGXStyle().SetValue(enzymeFitString(IDS_MM_LOAD_ROW)));
    if (GetColCount() >= 1) {
        // The block's two rows are joined into one cell at (load + 1, 1), the cell that
        // writeResultBlock fills and ResultText reads.
        SetCoveredCellsRowCol(load + 1, 1, load + 2, GetColCount());
        SetStyleRange(CGXRange(load + 1, 1),
                      CGXStyle().SetWrapText(true).SetVerticalAlignment(CGXStyle::top));
    }
    SetReadOnly(wasReadOnly);
    // The result line follows from ReInitialize (one refit per rebuild).
}

void CMmGridBase::InitCols()
{
    CGridWnd::InitCols();
    for (UINT kind : {EnzymeData::KindSubstrate, EnzymeData::KindInhibitor}) {
        const DWORD col = FindCol(kind);
        // A kind that this grid lacks, or whose column is hidden, keeps its plain heading.
        if (col != TevGrid::GX_INVALID && col <= GetColCount() && !IsColHidden(col))
            SetStyleRange(CGXRange(0, col), CGXStyle().SetControl(kConcUnitControl));
    }
}

void CMmGridBase::OnAddRow(DWORD row)
{
    if (m_nLoadRow > 0 && long(row) >= m_nLoadRow)
        return; // the load row and the result block are the grid's own
    SetStyleRange(CGXRange(row, 0), CGXStyle().SetControl(kDatasetControl));
    CGridWnd::OnAddRow(row);
}

BOOL CMmGridBase::AddGridRow()
{
    if (m_nLoadRow <= 0)
        return CGridWnd::AddGridRow();
    // The new row takes the load row's place and pushes the grid's own rows down: with the load
    // row at 6, the new row is 6 and the load row 7. The border moves only if the insertion
    // succeeded.
    if (!InsertRows(ROWCOL(m_nLoadRow), 1))
        return FALSE;
    ++m_nLoadRow;
    return TRUE;
}

BOOL CMmGridBase::RemoveGridRows(DWORD first, DWORD last)
{
    if (m_nLoadRow <= 0)
        return CGridWnd::RemoveGridRows(first, last);
    // Cuts the range off above the load row, so the grid's own rows survive whatever range is
    // asked for.
    last = std::min<DWORD>(last, DWORD(m_nLoadRow - 1));
    const BOOL removed = first <= last && CGridWnd::RemoveGridRows(first, last);
    // Counted from the end, since the three own rows are always last: of 8 rows, removing 2 leaves
    // 6, and the load row is 4.
    m_nLoadRow = long(GetRowCount()) - 2;
    return removed;
}

BOOL CMmGridBase::AddData(TevGrid::CGridData* row)
{
    // Outside a bulk, or before the grid is set up, the base adds the row and the result follows
    // at once.
    if (m_bulk > 0 && row && m_pDataset && Initialized()) {
        // A bulk add fills the data set only; the rows are built once when it ends.
        if (m_pDataset->AddData(row) == TevGrid::CGridDataset::failed) {
            // The grid has taken over the caller's reference and gives it up for a refused row;
            // after FALSE the caller must not use the row unless it holds another reference.
            row->Release();
            return FALSE;
        }
        row->OnAdded();
        m_rebuildPending = true;
        record(TevGrid::ur_grid());
        return TRUE;
    }
    const BOOL added = CGridWnd::AddData(row);
    if (added)
        UpdateResultText();
    return added;
}

BOOL CMmGridBase::RemoveData(DWORD row)
{
    // Refuses the heading, the load row and the result block. Before the grid is initialised
    // m_nLoadRow says nothing, so the check is left to the base.
    if (!isActivityRow(row) && Initialized())
        return FALSE;
    const BOOL removed = CGridWnd::RemoveData(row);
    if (removed)
        UpdateResultText();
    return removed;
}

BOOL CMmGridBase::RemoveData(const QString& name)
{
    const BOOL removed = CGridWnd::RemoveData(name);
    if (removed)
        UpdateResultText();
    return removed;
}

void CMmGridBase::RemoveAllData()
{
    CGridWnd::RemoveAllData();
    ReInitialize();
}

void CMmGridBase::ReInitialize()
{
    CGridWnd::ReInitialize();
    // Must follow the base call, which builds the rows anew and with them an empty result block.
    UpdateResultText();
}

// Zero means that the grid has no such axis; UpdateCell then leaves the cell alone.
unsigned CMmGridBase::XKindOf(int) const
{
    return 0;
}

unsigned CMmGridBase::YKindOf(int) const
{
    return 0;
}

void CMmGridBase::UpdateCell(UINT id, TevGrid::CGridData* row, DWORD gridRow, DWORD col, DWORD)
{
    auto* data = dynamic_cast<CMmData*>(row);
    if (!data)
        return;
    // X and Y are placeholders: the current transform decides which concrete kind the row writes
    // into the column. Other ids are already the kind itself.
    UINT kind = id;
    if (id == EnzymeData::KindX)
        kind = XKindOf(m_nTransform);
    else if (id == EnzymeData::KindY)
        kind = YKindOf(m_nTransform);
    if (kind != 0)
        data->UpdateCellStyle(kind, *this, gridRow, col, CellVmax());
}

void CMmGridBase::UpdateRow(DWORD row, UINT idMask)
{
    CGridWnd::UpdateRow(row, idMask);
    // Only a change of the file name can need a wider column.
    if (idMask & EnzymeData::KindFile)
        FitFileColumn(ROWCOL(row), ROWCOL(row));
}

void CMmGridBase::OnChangedCols(int rebuild)
{
    CGridWnd::OnChangedCols(rebuild);
    if (Initialized())
        FitFileColumn(1, m_nLoadRow > 0 ? ROWCOL(m_nLoadRow - 1) : GetRowCount());
}

// Widens the file column to fit its heading and the names in the given rows. It never narrows the
// column, so checking just the changed row is enough after an edit.
void CMmGridBase::FitFileColumn(ROWCOL first, ROWCOL last)
{
    const DWORD col = FindCol(EnzymeData::KindFile);
    if (col == TevGrid::GX_INVALID || col > GetColCount() || IsColHidden(col))
        return;
    // The column string's width stays the least; a full path needs more.
    int width = std::max(GetColWidth(col), TextFitWidth(GetValueRowCol(0, col)));
    // Row 0 is skipped because the heading is already measured, and the loop ends at the load row
    // even if last lies beyond it.
    for (ROWCOL row = std::max<ROWCOL>(first, 1); row <= last && isActivityRow(row); ++row)
        width = std::max(width, TextFitWidth(GetValueRowCol(row, col)));
    if (width != GetColWidth(col))
        SetColWidth(col, col, width);
}

BOOL CMmGridBase::OnChangedRowCol(ROWCOL row, ROWCOL col)
{
    // The base takes the edit into the row first; a refit before that would use the old value.
    if (!CGridWnd::OnChangedRowCol(row, col))
        return FALSE;
    const DWORD kind = FieldIdOf(col);
    // These are the kinds a user can edit that enter the fit.
    if (kind == EnzymeData::KindSubstrate || kind == EnzymeData::KindInhibitor ||
        kind == EnzymeData::KindWeight)
        UpdateResultText();
    return TRUE;
}

BOOL CMmGridBase::CanEdit(ROWCOL row, ROWCOL col) const
{
    return isActivityRow(row) && CGridWnd::CanEdit(row, col) ? TRUE : FALSE;
}

// ---- Transform and result line -----------------------------------------------------------------

void CMmGridBase::SetMethod(int transform)
{
    // Stored even before the grid is set up, so that the cells built later use the right
    // transform.
    m_nTransform = transform;
    if (!Initialized())
        return;
    UpdateAllRows();
    UpdateResultText();
}

// Single entry for all refits. During a bulk, any number of calls leaves one pending flag, which
// EndBulk turns into one refit.
void CMmGridBase::UpdateResultText()
{
    if (!Initialized() || !GetDataset())
        return;
    if (m_bulk > 0) {
        m_refitPending = true;
        return;
    }
    writeResultBlock();
}

void CMmGridBase::writeResultBlock()
{
    CGdsBase* set = Dataset();
    if (!set || m_nLoadRow <= 0 || GetColCount() < 1)
        return;
    // The data set's former results are dropped first, so that the text is worked out from the
    // present rows.
    set->ResetResults();
    const QString line = set->GetResultText(m_nTransform);
    // Counts the refits actually made; deferred ones are not included.
    ++m_refits;
    const BOOL wasReadOnly = IsReadOnly();
    SetReadOnly(FALSE);
    SetValueRange(CGXRange(ROWCOL(m_nLoadRow) + 1, 1), line);
    SetReadOnly(wasReadOnly);
}

// Reads the cell rather than the data set, so during a bulk it still gives the text from before
// the bulk.
QString CMmGridBase::ResultText() const
{
    return m_nLoadRow > 0 && GetColCount() >= 1 ? GetValueRowCol(ROWCOL(m_nLoadRow) + 1, 1) : QString();
}

// Bulks may be nested, and only the outermost one freezes the display. m_bulkFroze remembers
// whether that took effect, so that EndBulk does not lift a freeze set by someone else.
void CMmGridBase::BeginBulk()
{
    if (m_bulk++ == 0)
        m_bulkFroze = FreezeUpdate(TRUE);
}

void CMmGridBase::EndBulk()
{
    // An unmatched call is ignored. For two nested bulks the counter runs 1, 2, 1, 0, and only the
    // last step does the pending work. It must be 0 by then, or UpdateResultText would defer the
    // refit again.
    if (m_bulk == 0 || --m_bulk > 0)
        return;
    if (m_rebuildPending) {
        m_rebuildPending = false;
        // The rebuild refits anyway, so a refit noted earlier in the bulk is covered by it.
        m_refitPending = false;
        ReInitialize(); // refits once
    } else if (m_refitPending) {
        m_refitPending = false;
        UpdateResultText();
    }
    // Unfrozen last, so that the rebuild is not drawn in stages.
    if (m_bulkFroze) {
        m_bulkFroze = FALSE;
        FreezeUpdate(FALSE);
    }
}

// ---- Load row ----------------------------------------------------------------------------------

BOOL CMmGridBase::IsLoadRowHighlighted() const
{
    ROWCOL row = 0, col = 0;
    return m_nLoadRow > 0 && GetCurrentCell(row, col) && long(row) == m_nLoadRow ? TRUE : FALSE;
}

// The argument is the hidden state: TRUE hides the load row and FALSE shows it.
void CMmGridBase::ShowLoadRow(BOOL hide)
{
    if (!Initialized() || m_nLoadRow <= 0)
        return;
    const ROWCOL load = ROWCOL(m_nLoadRow);
    // Both sides are reduced to bool, because any nonzero BOOL means true and two true values may
    // differ as numbers.
    if (bool(IsRowHidden(load)) != bool(hide))
        HideRows(load, load, hide);
}

// Reached from a click on the row header and from ProcessKeys; only the load row's header asks for
// loading.
void CMmGridBase::OnLButtonClickedRowCol(ROWCOL row, ROWCOL col)
{
    if (col == 0 && m_nLoadRow > 0 && long(row) == m_nLoadRow && m_callback)
        m_callback->RequestLoad(this);
}

// ---- Selection and deleting --------------------------------------------------------------------

std::vector<ROWCOL> CMmGridBase::GetSelectedDataRows() const
{
    // A selection may run over the load row and the result block; those rows are filtered out here
    // for all callers.
    std::vector<ROWCOL> rows;
    for (ROWCOL row : GetSelectedRows())
        if (isActivityRow(row))
            rows.push_back(row);
    return rows;
}

ROWCOL CMmGridBase::GetSelRowCount() const
{
    return ROWCOL(GetSelectedDataRows().size());
}

BOOL CMmGridBase::IsEnabled(TevOcx::OcxClipOp op) const
{
    // Other operations follow the base. Copy and cut need an activity row, either selected or
    // holding the current cell.
    if (op != TevOcx::OcxCopy && op != TevOcx::OcxCut)
        return CGridWnd::IsEnabled(op);
    if (!GetDataset() || GetDataset()->RowCount() == 0)
        return FALSE;
    ROWCOL row = 0, col = 0;
    return !GetSelectedDataRows().empty() || (GetCurrentCell(row, col) && isActivityRow(row)) ? TRUE : FALSE;
}

void CMmGridBase::DeleteRowsWithConfirm(ROWCOL row)
{
    if (!m_callback)
        return;
    // An existing selection takes precedence over the row passed in. Without one, that row is
    // selected, so the user sees what the question is about.
    if (GetSelectedDataRows().empty()) {
        if (!isActivityRow(row))
            return;
        ClearSelection();
        SelectRange(CGXRange().SetRows(row));
        // Checked again, since the deletion works on the selection and there is nothing to ask if
        // the row could not be selected.
        if (GetSelectedDataRows().empty())
            return;
    }
    TevUtil::Message question;
    question.text = enzymeFitString(IDS_MM_DELETE_ROWS);
    question.style = MB_YESNO | MB_ICONQUESTION;
    question.id = kDeleteRowsMessage;
    question.parent = this;
    // The deletion itself is left to the callback; this method only selects and asks.
    if (TevUtil::messageService().show(question) == IDYES)
        m_callback->DeleteSelectedRows();
}

BOOL CMmGridBase::DeleteSelectedDataRows()
{
    try {
        TevGrid::CGridDataset* set = GetDataset();
        if (!set)
            return FALSE;
        std::vector<ROWCOL> rows = GetSelectedDataRows();
        ROWCOL row = 0, col = 0;
        if (rows.empty() && GetCurrentCell(row, col) && isActivityRow(row)) {
            SelectRange(CGXRange().SetRows(row));
            rows.push_back(row);
        }
        bool removed = false;
        // Runs from the back, so that a removal does not shift rows still to come: for rows 2 and
        // 4, removing 2 first would turn 4 into 3.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            // A refused removal ends the loop, but the rows already removed stay removed and are
            // shown by the rebuild below.
            if (!set->Remove(DWORD(*it)))
                break;
            removed = true;
        }
        // The rows went from the data set directly, so the grid is rebuilt and refitted once for
        // all of them.
        if (removed)
            ReInitialize();
        return removed ? TRUE : FALSE;
    } catch (...) {
        return FALSE;
    }
}

// Returns true when the key is used up; keyPressEvent then keeps it from the base grid.
bool CMmGridBase::ProcessKeys(int key, Qt::KeyboardModifiers modifiers)
{
    ROWCOL row = 0, col = 0;
    const bool current = GetCurrentCell(row, col) && row > 0;
    if (key == Qt::Key_Delete && modifiers == Qt::NoModifier) {
        // Without the right to delete, the key counts as handled, so the base does not act on it
        // either.
        if (!m_callback || !m_callback->IsTokenEnabled(this, kDeleteRowsRight))
            return true; // swallowed
        if (!current)
            return false;
        DeleteRowsWithConfirm(row);
        return true;
    }
    // The keyboard's way to the load row's header click.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
        modifiers == Qt::NoModifier && current && m_nLoadRow > 0 && long(row) == m_nLoadRow) {
        OnLButtonClickedRowCol(row, 0);
        return true;
    }
    return false;
}

bool CMmGridBase::event(QEvent* event)
{
    // Tab and Shift+Tab move between the cells; Ctrl+Tab and Ctrl+Shift+Tab leave the grid for the
    // controls beside it (the transform box), as elsewhere where Tab stays inside.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & Qt::ControlModifier) &&
            (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            // Shift+Tab usually arrives as Key_Backtab, but Key_Tab with the Shift modifier is
            // taken as backwards too.
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            // Named with its class, so that the plain widget's focus change runs and not an
            // override that moves between cells.
            QWidget::focusNextPrevChild(!back);
            key->accept();
            return true;
        }
    }
    return CGridWnd::event(event);
}

void CMmGridBase::keyPressEvent(QKeyEvent* event)
{
    // While a cell is being edited the keys belong to the editor; otherwise Delete would remove
    // rows instead of characters.
    if (state() != QAbstractItemView::EditingState && ProcessKeys(event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    CGridWnd::keyPressEvent(event);
}

// ---- Text export -------------------------------------------------------------------------------

void CMmGridBase::PreProcessExportedText(QString& text, ROWCOL row, ROWCOL col) const
{
    if (!m_bCSV)
        return;
    // Headings and the lines below the load row are qualified whole; the activity rows and the
    // load row in their file column (numbers that would split the record are qualified too).
    const bool whole = row == 0 || m_nLoadRow <= 0 || long(row) > m_nLoadRow;
    if (m_chQualifier != 0 && (whole || FieldIdOf(col) == EnzymeData::KindFile)) {
        AddTextQualifiers(text, m_chQualifier);
        return;
    }
    // Without a configured qualifier the double quote is used. With a comma as delimiter, the
    // number "1,5" would otherwise be read as two fields.
    const char q = m_chQualifier ? m_chQualifier : '"';
    if ((m_chDelimiter != 0 && text.contains(QLatin1Char(m_chDelimiter))) || text.contains(QLatin1Char(q)) ||
        text.contains(u'\r') || text.contains(u'\n'))
        AddTextQualifiers(text, q);
}

BOOL CMmGridBase::CopyTextToFile(QIODevice& file, const TevGrid::CGXRangeList& ranges) const
{
    if (m_nLoadRow <= 0)
        return CGridWnd::CopyTextToFile(file, ranges);
    // Exports in two parts: the requested ranges without the grid's own rows, and then, for a
    // whole table, the result line. With the load row at 6, a full export writes rows 0 to 5 and
    // adds the result after them.
    const ROWCOL load = ROWCOL(m_nLoadRow);
    bool whole = false;
    TevGrid::CGXRangeList kept;
    for (const CGXRange& range : ranges) {
        // Ranges given as whole rows, columns or table get real borders here, which the
        // comparisons below need.
        CGXRange r = range.ExpandTo(GetRowCount(), GetColCount());
        if (range.kind == CGXRange::table ||
            (r.top == 0 && r.left == 0 && r.bottom >= GetRowCount() && r.right >= GetColCount())) {
            whole = true;
            r = CGXRange(0, r.left, GetRowCount(), r.right);
        }
        // The load row and the result block are cut out.
        if (r.top < load)
            kept.push_back(CGXRange(r.top, r.left, std::min(r.bottom, load - 1), r.right));
        // Applies only to a range that reaches past the result block; its part below the block is
        // kept separately.
        if (r.bottom > load + 2)
            kept.push_back(CGXRange(std::max(r.top, load + 3), r.left, r.bottom, r.right));
    }
    // A selection made up only of the load row and the result block has nothing to export and
    // reports failure.
    if (kept.empty() || !CGridWnd::CopyTextToFile(file, kept))
        return FALSE;
    if (!whole)
        return TRUE;
    auto* set = const_cast<CMmGridBase*>(this)->Dataset();
    if (!set)
        return TRUE;
    // The result is worked out anew rather than read from the cell, which may be out of date
    // during a bulk.
    set->ResetResults();
    QString line = set->GetResultText(m_nTransform);
    // Row load + 1 lies below the load row, so in CSV the line is qualified as a whole.
    PreProcessExportedText(line, load + 1, 1);
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toUtf8();
    // A partial write counts as failure.
    return file.write(bytes) == bytes.size() ? TRUE : FALSE;
}

} // namespace EnzymeFit
