/*
 * Builds a grid in a fixed order, asks the owner's callback for the right to edit, passes changes
 * on to it and writes cells as delimited text. InitGrid works under the same counted freeze that
 * callers can take, so the table is redrawn once when the outermost holder lets go. File export
 * and clipboard text both run through CopyTextToFile, which hands each cell to
 * PreProcessExportedText; SaveAsCSV switches the quoting there on through member fields for the
 * length of one call.
 */
#include "Common/TevGrid/TevGridWnd.h"

#include "Platform/Base/UserData.h"

#include <QBuffer>
#include <QMimeData>
#include <QSaveFile>

#include <algorithm>

namespace TevGrid {

CTevGridCallback::~CTevGridCallback() = default;

CTevGridWnd::CTevGridWnd(int coreFlag, UINT flags, CTevGridCallback* callback, QWidget* parent)
    : CGXGridWnd(parent), m_nFlags(flags), m_pCallback(callback), m_nCoreFlag(coreFlag)
{
}

CTevGridWnd::~CTevGridWnd() = default;

void CTevGridWnd::showEvent(QShowEvent* event)
{
    CGXGridWnd::showEvent(event);
    // A window can be shown many times; the Initialized check keeps the set-up to the first.
    if ((m_nFlags & InitOnCreate) && !Initialized())
        Initialize();
}

// ---- Guards ------------------------------------------------------------------------------------

BOOL CTevGridWnd::LockNotify(BOOL lock)
{
    if (lock) {
        // Refusing at the largest count keeps it from wrapping to 0, which DoNotify would read as
        // unlocked.
        if (m_nNotifyLock == 0xFFFFFFFF)
            return FALSE;
        ++m_nNotifyLock;
        return TRUE;
    }
    if (m_nNotifyLock == 0)
        return FALSE;
    --m_nNotifyLock;
    return TRUE;
}

BOOL CTevGridWnd::FreezeUpdate(BOOL freeze)
{
    if (freeze) {
        if (m_nFreeze == 0) {
            LockUpdate(TRUE);
            m_nFreeze = 1;
            return TRUE;
        }
        // Without CountNestedFreezes a second freeze returns FALSE, so an inner Freeze guard
        // releases nothing and the outer one stays in force. With the flag, two freezes count to 2
        // and the first release leaves 1, still frozen.
        if (m_nFlags & CountNestedFreezes) {
            ++m_nFreeze;
            return TRUE;
        }
        return FALSE;
    }
    if (m_nFreeze <= 0)
        return FALSE;
    // The count must reach 0 before UpdateTable is called, because UpdateTable does nothing while
    // Frozen.
    if (--m_nFreeze == 0) {
        LockUpdate(FALSE);
        UpdateTable();
    }
    return TRUE;
}

BOOL CTevGridWnd::UpdateTable()
{
    if (Frozen())
        return FALSE;
    Redraw();
    viewport()->update();
    return TRUE;
}

// ---- Selection ---------------------------------------------------------------------------------

ROWCOL CTevGridWnd::GetSelRowCount() const
{
    if (!Initialized())
        return 0;
    const std::vector<ROWCOL> rows = GetSelectedRows();
    // Row 0 holds the headings and is not counted: selected rows 0, 2 and 3 give 2.
    return ROWCOL(std::count_if(rows.begin(), rows.end(), [](ROWCOL r) { return r != 0; }));
}

ROWCOL CTevGridWnd::GetSelColCount() const
{
    if (!Initialized())
        return 0;
    const std::vector<ROWCOL> cols = GetSelectedCols();
    return ROWCOL(std::count_if(cols.begin(), cols.end(), [](ROWCOL c) { return c != 0; }));
}

BOOL CTevGridWnd::IsEnabled(TevOcx::OcxClipOp op) const
{
    if (op == TevOcx::OcxCopy || op == TevOcx::OcxCut)
        return GetSelRowCount() > 0 || GetSelColCount() > 0;
    return TRUE;
}

BOOL CTevGridWnd::SelectAll()
{
    ClearSelection();
    SelectRange(CGXRange().SetTable());
    return TRUE;
}

// ---- Initialisation ----------------------------------------------------------------------------

void CTevGridWnd::OnGridInitialUpdate()
{
    InitialInitGrid();
    ReInitialize();
}

void CTevGridWnd::InitialInitGrid()
{
    if (!(m_nFlags & AutoScroll))
        setAutoScroll(false);
    RegisterControls();
}

void CTevGridWnd::ReInitialize()
{
    if (Initialized())
        InitGrid();
}

// Can run again through ReInitialize, so it empties the grid before the virtual InitCols and
// InitRows fill it. Columns come before rows, and the font before both. The freeze ends as the
// method returns, after the last step.
void CTevGridWnd::InitGrid()
{
    const Freeze freeze(*this);
    if (m_nFlags & AutoScroll)
        setAutoScroll(false);
    SetupGrid();
    SetRowCount(0);
    SetColCount(0);
    InitFont();
    InitCols();
    InitRows();
    if (m_nFlags & AutoScroll)
        setAutoScroll(true);
}

void CTevGridWnd::SetupGrid()
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);
}

void CTevGridWnd::InitFont()
{
    QFont font;
    if (m_pCallback && m_pCallback->GetFont(font)) {
        setFont(font);
        Redraw();
    }
}

// ---- Editing and notices -----------------------------------------------------------------------

BOOL CTevGridWnd::CanEdit(ROWCOL, ROWCOL) const
{
    // A grid without a callback refuses editing, and through OnCanChangeCell the same answer
    // applies to check box clicks. The cast is needed because the callback takes a non-const grid.
    return m_pCallback ? m_pCallback->IsTokenEnabled(const_cast<CTevGridWnd*>(this), kEditCellRight) : FALSE;
}

BOOL CTevGridWnd::OnChangedRowCol(ROWCOL row, ROWCOL col)
{
    if (m_pCallback)
        m_pCallback->OnCellChanged(this, row, col);
    return TRUE;
}

BOOL CTevGridWnd::OnStartEditing(ROWCOL row, ROWCOL col)
{
    // The old value is taken before the right is checked, so it is replaced even when editing is
    // then refused.
    m_strEditText = GetValueRowCol(row, col);
    m_bEditing = CanEdit(row, col) && CGXGridWnd::OnStartEditing(row, col);
    return m_bEditing;
}

BOOL CTevGridWnd::OnEndEditing(ROWCOL row, ROWCOL col)
{
    // An end without a started edit stores nothing and sends no notice, yet returns TRUE.
    if (!m_bEditing)
        return TRUE;
    // Cleared before the base stores the text, so a nested call from there returns at once. A
    // refused text sends no change notice.
    m_bEditing = FALSE;
    if (!CGXGridWnd::OnEndEditing(row, col))
        return FALSE;
    OnChangedRowCol(row, col);
    return TRUE;
}

BOOL CTevGridWnd::OnClickedButtonRowCol(ROWCOL row, ROWCOL col)
{
    CGXGridWnd::OnClickedButtonRowCol(row, col);
    // Set before the notice, so that m_strEditText holds the value from before the change, as it
    // does after a typed edit.
    m_strEditText = ValueBeforeClick();
    return OnChangedRowCol(row, col);
}

BOOL CTevGridWnd::OnRButtonClickedRowCol(ROWCOL row, ROWCOL col, UINT flags, QPoint point)
{
    CGXGridWnd::OnRButtonClickedRowCol(row, col, flags, point);
    return FALSE; // the event goes on to the owner, which shows its context menu
}

BOOL CTevGridWnd::DndStartDragDrop(ROWCOL row, ROWCOL col)
{
    if (m_pCallback)
        m_pCallback->OnDragStart(this, row, col);
    return TRUE;
}

void CTevGridWnd::SetModifiedFlag(BOOL modified)
{
    CGXGridWnd::SetModifiedFlag(modified);
    // Clearing the flag is not reported to the owner.
    if (modified && m_pCallback)
        m_pCallback->OnModified(this);
}

void CTevGridWnd::OnMovedCurrentCell(ROWCOL row, ROWCOL col)
{
    CGXGridWnd::OnMovedCurrentCell(row, col);
    if (m_pCallback)
        m_pCallback->OnCurrentCellMoved(this, row, col);
}

// ---- Export ------------------------------------------------------------------------------------

void CTevGridWnd::GetRangesForSave(CGXRangeList& ranges) const
{
    // Starts at row 0 and column 0, so the headings are exported too.
    ranges.assign(1, CGXRange(0, 0, GetRowCount(), GetColCount()));
}

namespace {

// Doubles each q inside the text and then encloses it: with a double quote, a"b becomes "a""b".
QString qualified(const QString& text, QChar q)
{
    QString out = text;
    out.replace(q, QString(2, q));
    return q + out + q;
}

bool splitsRecord(const QString& text, char delimiter, QChar q)
{
    return (delimiter != 0 && text.contains(QLatin1Char(delimiter))) || text.contains(q) ||
           text.contains(u'\r') || text.contains(u'\n');
}

} // namespace

void CTevGridWnd::AddTextQualifiers(QString& text, char qualifier) const
{
    if (qualifier != 0)
        text = qualified(text, QLatin1Char(qualifier));
}

void CTevGridWnd::PreProcessExportedText(QString& text, ROWCOL row, ROWCOL col) const
{
    if (!m_bCSV)
        return;
    // Headings are qualified whatever they contain; with no qualifier set they fall through to the
    // check that data cells get.
    if ((row == 0 || col == 0) && m_chQualifier != 0) {
        AddTextQualifiers(text, m_chQualifier);
        return;
    }
    // A field that would split the record is qualified all the same.
    const QChar q = QLatin1Char(m_chQualifier ? m_chQualifier : '"');
    // With the delimiter ; and no qualifier, a;b is written as "a;b" while ab stays bare.
    if (splitsRecord(text, m_chDelimiter, q))
        text = qualified(text, q);
}

bool CTevGridWnd::OnExportProgress(int) const
{
    return true;
}

// Writes the cross product of all rows and columns the ranges touch, not the ranges alone: row 1
// of column 1 plus row 5 of column 3 gives rows 1 and 5 with columns 1 and 3, four cells. Sorting
// and removing duplicates puts overlapping ranges in table order, each line once.
BOOL CTevGridWnd::CopyTextToFile(QIODevice& file, const CGXRangeList& ranges) const
{
    std::vector<ROWCOL> rows, cols;
    for (const CGXRange& range : ranges) {
        const CGXRange r = range.ExpandTo(GetRowCount(), GetColCount());
        for (ROWCOL row = r.top; row <= r.bottom; ++row)
            rows.push_back(row);
        for (ROWCOL col = r.left; col <= r.right; ++col)
            cols.push_back(col);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::sort(cols.begin(), cols.end());
    cols.erase(std::unique(cols.begin(), cols.end()), cols.end());
    // Counted in double, as the product of two large counts could overflow an integer.
    const double cells = double(rows.size()) * double(cols.size());
    const QString separator = GetExportSeparator().isEmpty() ? QStringLiteral("\t") : GetExportSeparator();

    auto* self = const_cast<CTevGridWnd*>(this);
    bool written = false;
    double done = 0;
    int lastPercent = -1;
    for (ROWCOL row : rows) {
        QStringList kept;
        for (ROWCOL col : cols) {
            QString text = self->GetTextRowCol(row, col);
            PreProcessExportedText(text, row, col);
            // Hidden columns are left out of the line but still count as done, since the total
            // includes them; otherwise progress would not reach 100.
            if (!IsColHidden(col))
                kept << text;
        }
        const QByteArray line = (kept.join(separator) + QStringLiteral("\r\n")).toUtf8();
        // A short write counts as failure. Lines already written stay in the device, and the
        // caller has to discard them.
        if (file.write(line) != line.size())
            return FALSE;
        written = true;
        done += double(cols.size());
        const int percent = std::min(100, cells > 0 ? int(done * 100.0 / cells) : 100);
        // Reports just the changes: with 200 rows of 5 columns, row 1 gives 0 percent and row 2
        // gives 1.
        if (percent != lastPercent) {
            lastPercent = percent;
            if (!OnExportProgress(percent))
                return FALSE;
        }
    }
    return written;
}

BOOL CTevGridWnd::SaveAsASCII(const QString& path, const QString& delimiter)
{
    if (!delimiter.isEmpty())
        SetExportSeparator(delimiter);
    BOOL ok = FALSE;
    try {
        CGXRangeList ranges;
        GetRangesForSave(ranges);
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            Platform::makeFilePrivate(file, path);
            ok = CopyTextToFile(file, ranges);
            if (ok)
                ok = file.commit();
            else
                file.cancelWriting();
        }
    } catch (...) {
        ok = FALSE;
    }
    // Runs after failure as well, so later exports and clipboard text go back to the tab. A
    // separator set earlier is not restored.
    SetExportSeparator(QString());
    return ok;
}

BOOL CTevGridWnd::SaveAsCSV(const QString& path, char delimiter, char qualifier)
{
    m_chQualifier = qualifier;
    m_chDelimiter = delimiter;
    // PreProcessExportedText leaves text alone unless this is set, so it has to be on before the
    // export and off again afterwards.
    m_bCSV = true;
    const BOOL ok = SaveAsASCII(path, QString(QLatin1Char(delimiter)));
    m_bCSV = false;
    return ok;
}

BOOL CTevGridWnd::CacheData(QMimeData* source, int all) const
{
    if (!source)
        return FALSE;
    CGXRangeList ranges;
    if (all)
        GetRangesForSave(ranges);
    else
        ranges = GetSelection();
    if (ranges.empty())
        return FALSE;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Uses the current export separator and no CSV quoting. The source receives text only after
    // the whole copy has succeeded.
    if (!CopyTextToFile(buffer, ranges))
        return FALSE;
    source->setText(QString::fromUtf8(bytes));
    return TRUE;
}

} // namespace TevGrid
