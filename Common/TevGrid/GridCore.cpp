/*
 * Holds a grid as styles in memory, with the controls that turn them into text and drawings. Row 0
 * and column 0 are the headers, so counts leave them out and each array has one entry more than
 * its count. What a cell looks like is composed on demand in ComposeStyleRowCol from the table,
 * column, row and cell styles; text, drawing and printing go through that. Changes are reported to
 * an observer; while LockUpdate is on, changes of cells and layout are only noted and later
 * reported together by Redraw. Operations that renumber rows or columns must keep cells, line data
 * and covers in step.
 */
#include "Common/TevGrid/GridCore.h"
#include "Platform/Base/CNumeric.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cstdlib>

namespace TevGrid {

// ---- CGXStyle ----------------------------------------------------------------------------------

CGXStyle& CGXStyle::SetValue(double value)
{
    // Fifteen significant digits keep 0.1 as "0.1" instead of showing its binary rounding error.
    // The decimal point does not depend on the locale, which GetDoubleValue relies on.
    return SetValue(QString::number(value, 'g', 15));
}

double CGXStyle::GetDoubleValue() const
{
    return Platform::cAtof(m_value.toUtf8().constData());
}

CGXStyle& CGXStyle::SetIncludeValue(bool on)
{
    if (on)
        m_include |= incValue;
    else {
        // The value is cleared with its bit, so GetValue cannot return a leftover of a value that
        // no longer counts.
        m_include &= ~UINT(incValue);
        m_value.clear();
    }
    return *this;
}

// Lays o over this style: attributes that o includes replace the ones here, the others stay. User
// attributes have no include bit and are merged key by key, with those of o winning.
void CGXStyle::ChangeStyle(const CGXStyle& o)
{
    const UINT inc = o.m_include;
    if (inc & incValue)
        m_value = o.m_value;
    if (inc & incControl)
        m_control = o.m_control;
    if (inc & incReadOnly)
        m_readOnly = o.m_readOnly;
    if (inc & incHorzAlign)
        m_horz = o.m_horz;
    if (inc & incVertAlign)
        m_vert = o.m_vert;
    if (inc & incTextColor)
        m_text = o.m_text;
    if (inc & incInterior)
        m_interior = o.m_interior;
    if (inc & incWrapText)
        m_wrap = o.m_wrap;
    if (inc & incEnabled)
        m_enabled = o.m_enabled;
    m_include |= inc;
    for (auto it = o.m_user.cbegin(); it != o.m_user.cend(); ++it)
        m_user.insert(it.key(), it.value());
}

// ---- CGXRange ----------------------------------------------------------------------------------

CGXRange& CGXRange::SetCells(ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r)
{
    kind = cells;
    // The corners may come in any order: rows 5 and 2 are stored as top 2 and bottom 5.
    top = std::min(t, b);
    bottom = std::max(t, b);
    left = std::min(l, r);
    right = std::max(l, r);
    return *this;
}

CGXRange& CGXRange::SetRows(ROWCOL first, ROWCOL last)
{
    kind = rows;
    top = std::min(first, last);
    bottom = std::max(first, last);
    // Header column 0 belongs to the range, and the open right end covers whatever columns the
    // grid has when the range is used.
    left = 0;
    right = GX_MAXROWCOL;
    return *this;
}

CGXRange& CGXRange::SetCols(ROWCOL first, ROWCOL last)
{
    kind = cols;
    left = std::min(first, last);
    right = std::max(first, last);
    top = 0;
    bottom = GX_MAXROWCOL;
    return *this;
}

CGXRange& CGXRange::SetTable()
{
    kind = table;
    top = left = 0;
    bottom = right = GX_MAXROWCOL;
    return *this;
}

bool CGXRange::IsCellInRange(ROWCOL row, ROWCOL col) const
{
    return row >= top && row <= bottom && col >= left && col <= right;
}

// Cuts the open ends down to the grid: rows 2 to 3 in a grid of 4 columns become columns 0 to 4 of
// these rows. Top and left are left alone, so a range entirely below or right of the grid comes
// back with its start after its end, and loops over it do nothing.
CGXRange CGXRange::ExpandTo(ROWCOL rowCount, ROWCOL colCount) const
{
    CGXRange r = *this;
    r.bottom = std::min(r.bottom, rowCount);
    r.right = std::min(r.right, colCount);
    return r;
}

// ---- Controls ----------------------------------------------------------------------------------

CGXControl::~CGXControl() = default;

// A given raw text takes precedence over the style's value. The answer is FALSE for an empty text,
// but out is set in either case.
BOOL CGXControl::GetControlText(QString& out, ROWCOL, ROWCOL, const QString* raw, const CGXStyle& style)
{
    out = raw ? *raw : style.GetValue();
    return !out.isEmpty();
}

void CGXControl::DrawBackground(QPainter* painter, const QRect& rect, const CGXStyle& style) const
{
    painter->fillRect(rect, style.GetInterior());
    painter->save();
    painter->setPen(QColor(192, 192, 192));
    // Each cell draws just its right and bottom lines; the left and upper ones belong to its
    // neighbours, so no line is doubled.
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

void CGXControl::DrawText(QPainter* painter, const QRect& rect, const QString& text,
                          const CGXStyle& style) const
{
    if (text.isEmpty() || rect.width() <= 1 || rect.height() <= 1)
        return;
    int flags = 0;
    switch (style.GetHorizontalAlignment()) {
    case CGXStyle::left:
        flags |= Qt::AlignLeft;
        break;
    case CGXStyle::center:
        flags |= Qt::AlignHCenter;
        break;
    case CGXStyle::right:
        flags |= Qt::AlignRight;
        break;
    }
    switch (style.GetVerticalAlignment()) {
    case CGXStyle::top:
        flags |= Qt::AlignTop;
        break;
    case CGXStyle::vcenter:
        flags |= Qt::AlignVCenter;
        break;
    case CGXStyle::bottom:
        flags |= Qt::AlignBottom;
        break;
    }
    flags |= style.GetWrapText() ? Qt::TextWordWrap : Qt::TextSingleLine;
    painter->save();
    painter->setPen(style.GetTextColor());
    // The text is inset by 2 pixels at the sides and 1 above and below, which keeps it off the
    // grid lines.
    painter->drawText(rect.adjusted(2, 1, -2, -1), flags, text);
    painter->restore();
}

void CGXControl::Draw(QPainter* painter, const QRect& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                      const CGXStyle*)
{
    DrawBackground(painter, rect, style);
    QString text;
    GetControlText(text, row, col, nullptr, style);
    DrawText(painter, rect, text, style);
}

QWidget* CGXControl::CreateEditor(QWidget* parent, ROWCOL, ROWCOL, const CGXStyle&)
{
    // The editor is a child of parent, which deletes it in the Qt way. A control that creates
    // another kind of widget must also override GetEditorText and SetEditorText, since both act
    // only on a QLineEdit.
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    return edit;
}

QString CGXControl::GetEditorText(const QWidget* editor) const
{
    const auto* edit = qobject_cast<const QLineEdit*>(editor);
    return edit ? edit->text() : QString();
}

void CGXControl::SetEditorText(QWidget* editor, const QString& text) const
{
    if (auto* edit = qobject_cast<QLineEdit*>(editor))
        edit->setText(text);
}

BOOL CGXControl::ValidateString(const QString&)
{
    return TRUE;
}

void CGXControl::OnInvalidKeyPressed(const QString&)
{
    QApplication::beep();
}

BOOL CGXCheckBox::GetControlText(QString& out, ROWCOL, ROWCOL, const QString* raw, const CGXStyle& style)
{
    const QString v = raw ? *raw : style.GetValue();
    // Only an empty value and exactly "0" are unchecked; any other text, even "0.0", is checked.
    out = (!v.isEmpty() && v != QLatin1String("0")) ? QStringLiteral("1") : QStringLiteral("0");
    return TRUE;
}

void CGXCheckBox::Draw(QPainter* painter, const QRect& rect, ROWCOL row, ROWCOL col, const CGXStyle& style,
                       const CGXStyle*)
{
    DrawBackground(painter, rect, style);
    QString text;
    GetControlText(text, row, col, nullptr, style);
    // The box is at most 13 pixels wide and keeps 2 pixels free on each side: a cell 60 wide and
    // 18 high gives 13, one 12 high gives 8. Cells too small for a visible box stay empty.
    const int side = std::min({rect.width() - 4, rect.height() - 4, 13});
    if (side <= 2)
        return;
    const QRect box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter->save();
    painter->setPen(style.GetTextColor());
    painter->drawRect(box);
    if (text == QLatin1String("1")) {
        // The tick goes from the middle of the left side down to the bottom and from there up to
        // the top right corner.
        painter->drawLine(box.topLeft() + QPoint(2, side / 2), box.bottomLeft() + QPoint(side / 2, -2));
        painter->drawLine(box.bottomLeft() + QPoint(side / 2, -2), box.topRight() + QPoint(-2, 2));
    }
    painter->restore();
}

// ---- CGXGridCore -------------------------------------------------------------------------------

CGXGridCore::CGXGridCore() : m_cells(1, std::vector<CGXStyle>(1)), m_rowInfo(1), m_colInfo(1)
{
    RegisterControl(GX_IDS_CTRL_EDIT, std::make_unique<CGXControl>(this));
    RegisterControl(GX_IDS_CTRL_STATIC, std::make_unique<CGXStatic>(this));
    RegisterControl(GX_IDS_CTRL_CHECKBOX, std::make_unique<CGXCheckBox>(this));
    // Headers are static cells; on paper they keep a shade, as on screen.
    const QColor headerShade(235, 235, 235);
    m_rowInfo[0]
        .style.SetControl(GX_IDS_CTRL_STATIC)
        .SetHorizontalAlignment(CGXStyle::center)
        .SetInterior(headerShade);
    m_colInfo[0].style.SetControl(GX_IDS_CTRL_STATIC).SetInterior(headerShade);
}

CGXGridCore::~CGXGridCore() = default;

// Null for a cell outside the grid. Testing col against m_colCount is enough because every row
// holds m_colCount + 1 cells.
CGXStyle* CGXGridCore::cell(ROWCOL row, ROWCOL col)
{
    if (row >= m_cells.size() || col > m_colCount)
        return nullptr;
    return &m_cells[row][col];
}

const CGXStyle* CGXGridCore::cell(ROWCOL row, ROWCOL col) const
{
    if (row >= m_cells.size() || col > m_colCount)
        return nullptr;
    return &m_cells[row][col];
}

void CGXGridCore::cellsChanged(const CGXRange& cells)
{
    // The range is not kept during a lock; Redraw reports the whole grid instead.
    if (m_lockUpdate)
        m_pendingCells = true;
    else if (m_observer)
        m_observer->CellsChanged(cells);
}

void CGXGridCore::layoutChanged(bool structure)
{
    if (m_lockUpdate) {
        m_pendingLayout = true;
        // One structural change during the lock is enough to make the collected report structural,
        // even if plain layout changes follow.
        m_pendingStructure = m_pendingStructure || structure;
    } else if (m_observer)
        m_observer->LayoutChanged(structure);
}

// Rows are added and dropped at the end: from 5 to 8 inserts 3 rows before row 6, and from 8 to 5
// removes rows 6 to 8.
BOOL CGXGridCore::SetRowCount(ROWCOL count)
{
    const ROWCOL now = GetRowCount();
    if (count > now)
        return InsertRows(now + 1, count - now);
    if (count < now)
        return RemoveRows(count + 1, now);
    return TRUE;
}

BOOL CGXGridCore::SetColCount(ROWCOL count)
{
    if (count > m_colCount)
        return InsertCols(m_colCount + 1, count - m_colCount);
    if (count < m_colCount)
        return RemoveCols(count + 1, m_colCount);
    return TRUE;
}

BOOL CGXGridCore::InsertRows(ROWCOL before, ROWCOL count)
{
    // Nothing can go before the header row; a position one past the last row appends.
    if (before == 0 || before > GetRowCount() + 1 || count == 0)
        return FALSE;
    m_cells.insert(m_cells.begin() + before, count, std::vector<CGXStyle>(m_colCount + 1));
    m_rowInfo.insert(m_rowInfo.begin() + before, count, Line());
    // Covers that start at or below the new rows move down. A cover that starts above them keeps
    // its place and size.
    for (CGXRange& c : m_covered)
        if (c.top >= before) {
            c.top += count;
            c.bottom += count;
        }
    // Called during a lock as well, since the lock holds back only the observer.
    StoredRowsInserted(before, count);
    if (m_lockUpdate)
        m_pendingLayout = m_pendingStructure = true;
    else if (m_observer)
        m_observer->RowsInserted(before, count);
    return TRUE;
}

void CGXGridCore::removeCoversIn(ROWCOL first, ROWCOL last, bool rows)
{
    const ROWCOL n = last - first + 1;
    CGXRangeList kept;
    for (CGXRange c : m_covered) {
        // The references point into the copy c, so one loop serves rows and columns and the
        // shifted copy is what gets kept. Removing rows 3 to 4 turns a cover of rows 6 to 7 into 4
        // to 5, drops one of rows 4 to 5 and leaves one of rows 1 to 2.
        ROWCOL& lo = rows ? c.top : c.left;
        ROWCOL& hi = rows ? c.bottom : c.right;
        if (hi < first) {
            kept.push_back(c);
        } else if (lo > last) {
            lo -= n;
            hi -= n;
            kept.push_back(c);
        } // a cover that meets the removed lines is dropped
    }
    m_covered.swap(kept);
}

BOOL CGXGridCore::RemoveRows(ROWCOL first, ROWCOL last)
{
    // A last row beyond the end is cut to the last one, so GX_MAXROWCOL means up to the end. The
    // header row cannot be removed.
    last = std::min(last, GetRowCount());
    if (first == 0 || first > last)
        return FALSE;
    m_cells.erase(m_cells.begin() + first, m_cells.begin() + last + 1);
    m_rowInfo.erase(m_rowInfo.begin() + first, m_rowInfo.begin() + last + 1);
    removeCoversIn(first, last, true);
    // Selected ranges hold row numbers that no longer fit after the removal.
    m_selection.clear();
    // When the last data row goes, the current row becomes 0, which GetCurrentCell reports as no
    // current cell.
    if (m_currentRow > GetRowCount())
        m_currentRow = GetRowCount();
    StoredRowsRemoved(first, last);
    if (m_lockUpdate)
        m_pendingLayout = m_pendingStructure = true;
    else if (m_observer)
        m_observer->RowsRemoved(first, last);
    return TRUE;
}

BOOL CGXGridCore::InsertCols(ROWCOL before, ROWCOL count)
{
    if (before == 0 || before > m_colCount + 1 || count == 0)
        return FALSE;
    // The header row is in m_cells too, so each row, titles included, gets the new cells and keeps
    // the common length.
    for (auto& row : m_cells)
        row.insert(row.begin() + before, count, CGXStyle());
    m_colInfo.insert(m_colInfo.begin() + before, count, Line());
    m_colCount += count;
    for (CGXRange& c : m_covered)
        if (c.left >= before) {
            c.left += count;
            c.right += count;
        }
    layoutChanged(true);
    return TRUE;
}

BOOL CGXGridCore::RemoveCols(ROWCOL first, ROWCOL last)
{
    last = std::min(last, m_colCount);
    if (first == 0 || first > last)
        return FALSE;
    for (auto& row : m_cells)
        row.erase(row.begin() + first, row.begin() + last + 1);
    m_colInfo.erase(m_colInfo.begin() + first, m_colInfo.begin() + last + 1);
    m_colCount -= last - first + 1;
    removeCoversIn(first, last, false);
    m_selection.clear();
    layoutChanged(true);
    return TRUE;
}

namespace {

// Moves the elements first..last of v in front of element dest (numbers before the move); the
// element where the block now starts, 0 when the range is not in v.
template <class V> size_t moveBlock(V& v, size_t first, size_t last, size_t dest)
{
    if (first == 0 || last < first || last >= v.size())
        return 0;
    const size_t count = last - first + 1;
    if (first < dest)
        dest = dest >= count ? dest - count : 0;
    // Keeps the header element 0 in front and the whole block inside the vector.
    dest = std::clamp<size_t>(dest, 1, v.size() - count);
    if (dest < first)
        std::rotate(v.begin() + dest, v.begin() + first, v.begin() + last + 1);
    else if (dest > first)
        std::rotate(v.begin() + first, v.begin() + last + 1, v.begin() + dest + count);
    return dest;
}

} // namespace

BOOL CGXGridCore::MoveRows(ROWCOL first, ROWCOL last, ROWCOL dest)
{
    const size_t to = moveBlock(m_cells, first, last, dest);
    if (to == 0)
        return FALSE;
    // m_rowInfo has as many entries as m_cells, so the same numbers give the same move, and
    // heights and row styles stay with their rows.
    moveBlock(m_rowInfo, first, last, dest);
    m_covered.clear();
    m_selection.clear();
    if (to != first)
        StoredRowsMoved(first, last, ROWCOL(to));
    layoutChanged(true);
    return TRUE;
}

BOOL CGXGridCore::MoveCols(ROWCOL first, ROWCOL last, ROWCOL dest)
{
    // Checked up front because the results of moveBlock are not looked at below; a refused range
    // must not reach any row.
    if (first == 0 || last < first || last > m_colCount)
        return FALSE;
    for (auto& row : m_cells)
        moveBlock(row, first, last, dest);
    moveBlock(m_colInfo, first, last, dest);
    m_covered.clear();
    m_selection.clear();
    layoutChanged(true);
    return TRUE;
}

// The kind of range decides which layer takes the style. Table, row and column ranges change one
// shared style, which also holds for cells added later but stays hidden where a higher layer
// includes the same attribute. A cell range writes into each cell.
BOOL CGXGridCore::SetStyleRange(const CGXRange& range, const CGXStyle& style)
{
    switch (range.kind) {
    case CGXRange::table:
        // The standard style lies under every cell, so the whole layout is reported instead of a
        // range.
        m_standard.ChangeStyle(style);
        layoutChanged(false);
        return TRUE;
    case CGXRange::rows:
        if (range.top > GetRowCount())
            return FALSE;
        for (ROWCOL r = range.top; r <= std::min(range.bottom, GetRowCount()); ++r)
            m_rowInfo[r].style.ChangeStyle(style);
        break;
    case CGXRange::cols:
        if (range.left > m_colCount)
            return FALSE;
        for (ROWCOL c = range.left; c <= std::min(range.right, m_colCount); ++c)
            m_colInfo[c].style.ChangeStyle(style);
        break;
    case CGXRange::cells: {
        if (range.top > GetRowCount() || range.left > m_colCount)
            return FALSE;
        const CGXRange r = range.ExpandTo(GetRowCount(), m_colCount);
        for (ROWCOL row = r.top; row <= r.bottom; ++row)
            for (ROWCOL col = r.left; col <= r.right; ++col)
                m_cells[row][col].ChangeStyle(style);
        // Reported only when a value was written into cells; other attributes leave the stored
        // values as they are.
        if (style.GetIncludeValue())
            StoredValuesChanged(r);
        break;
    }
    }
    cellsChanged(range.ExpandTo(GetRowCount(), m_colCount));
    return TRUE;
}

BOOL CGXGridCore::SetValueRange(const CGXRange& range, const QString& value)
{
    // The style includes nothing but the value, so colours, control and alignment of the cells are
    // kept.
    return SetStyleRange(range, CGXStyle().SetValue(value));
}

BOOL CGXGridCore::SetValueRange(const CGXRange& range, double value)
{
    return SetStyleRange(range, CGXStyle().SetValue(value));
}

// Gives the cell's own layer alone; what is shown comes from ComposeStyleRowCol.
BOOL CGXGridCore::GetStyleRowCol(ROWCOL row, ROWCOL col, CGXStyle& style) const
{
    const CGXStyle* c = cell(row, col);
    if (!c)
        return FALSE;
    style = *c;
    return TRUE;
}

// The layers are laid over each other from general to specific: table, column, row, cell. Row 0
// therefore has centred titles even above a column that is aligned to the right, unless the title
// cell itself says otherwise. Outside the grid the standard style is returned.
CGXStyle CGXGridCore::ComposeStyleRowCol(ROWCOL row, ROWCOL col) const
{
    const CGXStyle* c = cell(row, col);
    if (!c)
        return m_standard;
    CGXStyle s = m_standard;
    s.ChangeStyle(m_colInfo[col].style);
    s.ChangeStyle(m_rowInfo[row].style);
    s.ChangeStyle(*c);
    QString value;
    UINT control = s.GetControl();
    // A supplied cell comes after the layers and so replaces a stored value. control goes in with
    // the composed id, which stays in force if the supplier leaves it alone.
    if (GetSuppliedCell(row, col, value, control))
        s.SetValue(value).SetControl(control);
    // Comes last, because the supplied cell may have changed the control, and the default
    // alignment belongs to the control finally used.
    if (!s.GetIncludeHorizontalAlignment())
        if (const CGXControl* control = GetRegisteredControl(s.GetControl()))
            s.SetDefaultHorizontalAlignment(control->DefaultHorizontalAlignment());
    return s;
}

BOOL CGXGridCore::GetSuppliedCell(ROWCOL, ROWCOL, QString&, UINT&) const
{
    return FALSE;
}

QString CGXGridCore::GetValueRowCol(ROWCOL row, ROWCOL col) const
{
    return ComposeStyleRowCol(row, col).GetValue();
}

// The text as the control shows it, as opposed to the stored value of GetValueRowCol: a check box
// cell with an empty value gives "0" here. Without a registered control the value itself is the
// text.
QString CGXGridCore::GetTextRowCol(ROWCOL row, ROWCOL col)
{
    const CGXStyle style = ComposeStyleRowCol(row, col);
    QString text;
    if (CGXControl* control = GetRegisteredControl(style.GetControl()))
        control->GetControlText(text, row, col, nullptr, style);
    else
        text = style.GetValue();
    return text;
}

void CGXGridCore::RegisterControl(UINT id, std::unique_ptr<CGXControl> control)
{
    // The grid owns the control. Registering under an id in use destroys the former control, so
    // pointers obtained for it must not be kept.
    m_controls[id] = std::move(control);
}

CGXControl* CGXGridCore::GetRegisteredControl(UINT id) const
{
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second.get();
}

CGXControl* CGXGridCore::GetControl(ROWCOL row, ROWCOL col) const
{
    CGXControl* c = GetRegisteredControl(ComposeStyleRowCol(row, col).GetControl());
    return c ? c : GetRegisteredControl(GX_IDS_CTRL_EDIT);
}

// The height stays stored while a row is hidden, so it comes back at its former size. Row 0 is
// allowed and hides the titles.
BOOL CGXGridCore::HideRows(ROWCOL first, ROWCOL last, BOOL hide)
{
    last = std::min(last, GetRowCount());
    if (first > last)
        return FALSE;
    for (ROWCOL r = first; r <= last; ++r)
        m_rowInfo[r].hidden = hide;
    layoutChanged(false);
    return TRUE;
}

BOOL CGXGridCore::HideCols(ROWCOL first, ROWCOL last, BOOL hide)
{
    last = std::min(last, m_colCount);
    if (first > last)
        return FALSE;
    for (ROWCOL c = first; c <= last; ++c)
        m_colInfo[c].hidden = hide;
    layoutChanged(false);
    return TRUE;
}

BOOL CGXGridCore::IsRowHidden(ROWCOL row) const
{
    return row < m_rowInfo.size() && m_rowInfo[row].hidden;
}

BOOL CGXGridCore::IsColHidden(ROWCOL col) const
{
    return col < m_colInfo.size() && m_colInfo[col].hidden;
}

BOOL CGXGridCore::SetFrozenRows(ROWCOL count)
{
    if (count > GetRowCount())
        return FALSE;
    // Counts rows below the titles: 2 freezes rows 1 and 2, with row 0 not included.
    m_frozenRows = count;
    layoutChanged(false);
    return TRUE;
}

BOOL CGXGridCore::SetFrozenCols(ROWCOL count)
{
    if (count > m_colCount)
        return FALSE;
    m_frozenCols = count;
    layoutChanged(false);
    return TRUE;
}

BOOL CGXGridCore::SetColWidth(ROWCOL first, ROWCOL last, int width)
{
    last = std::min(last, m_colCount);
    if (first > last)
        return FALSE;
    // Zero and negative widths are stored as 0, which GetColWidth answers with the default width.
    // A column is made to vanish with HideCols, not with a width of 0.
    for (ROWCOL c = first; c <= last; ++c)
        m_colInfo[c].size = std::max(0, width);
    layoutChanged(false);
    return TRUE;
}

// The width used for drawing: 0 for a hidden or unknown column, else the stored width, or the
// default if none is stored.
int CGXGridCore::GetColWidth(ROWCOL col) const
{
    if (col >= m_colInfo.size() || m_colInfo[col].hidden)
        return 0;
    return m_colInfo[col].size > 0 ? m_colInfo[col].size : m_defaultColWidth;
}

BOOL CGXGridCore::SetRowHeight(ROWCOL first, ROWCOL last, int height)
{
    last = std::min(last, GetRowCount());
    if (first > last)
        return FALSE;
    for (ROWCOL r = first; r <= last; ++r)
        m_rowInfo[r].size = std::max(0, height);
    layoutChanged(false);
    return TRUE;
}

int CGXGridCore::GetRowHeight(ROWCOL row) const
{
    if (row >= m_rowInfo.size() || m_rowInfo[row].hidden)
        return 0;
    return m_rowInfo[row].size > 0 ? m_rowInfo[row].size : m_defaultRowHeight;
}

BOOL CGXGridCore::SetCoveredCellsRowCol(ROWCOL top, ROWCOL left, ROWCOL bottom, ROWCOL right)
{
    if (bottom < top || right < left || bottom > GetRowCount() || right > m_colCount)
        return FALSE;
    const CGXRange cover(top, left, bottom, right);
    // Covers never overlap: any older cover that shares a cell with the new one is dropped first.
    // A range of a single cell adds no cover and so serves to undo the one over that cell.
    m_covered.erase(std::remove_if(m_covered.begin(), m_covered.end(),
                                   [&](const CGXRange& c) {
                                       return !(c.bottom < top || c.top > bottom || c.right < left ||
                                                c.left > right);
                                   }),
                    m_covered.end());
    if (bottom > top || right > left)
        m_covered.push_back(cover);
    layoutChanged(false);
    return TRUE;
}

BOOL CGXGridCore::GetCoveredCellsRowCol(ROWCOL row, ROWCOL col, CGXRange& cover) const
{
    // The first hit is the only one, as covers do not overlap. If none is found, cover keeps its
    // contents.
    for (const CGXRange& c : m_covered)
        if (c.IsCellInRange(row, col)) {
            cover = c;
            return TRUE;
        }
    return FALSE;
}

BOOL CGXGridCore::SelectRange(const CGXRange& range, BOOL select)
{
    if (select)
        m_selection.push_back(range);
    else
        m_selection.erase(std::remove(m_selection.begin(), m_selection.end(), range), m_selection.end());
    if (m_observer)
        m_observer->SelectionChanged();
    return TRUE;
}

void CGXGridCore::ClearSelection()
{
    m_selection.clear();
    if (m_observer)
        m_observer->SelectionChanged();
}

// Rows selected over their full width, ascending and each once, however the ranges overlap. Row 0
// is among them when a range starts there, as a table range does.
std::vector<ROWCOL> CGXGridCore::GetSelectedRows() const
{
    std::vector<bool> whole(GetRowCount() + 1, false);
    for (const CGXRange& r : m_selection) {
        // The header column need not be selected: with 4 columns, a range over columns 1 to 4
        // counts and one over 2 to 4 does not. Each range is judged alone, so two halves do not
        // make a whole row.
        const bool allCols =
            r.kind == CGXRange::rows || r.kind == CGXRange::table || (r.left <= 1 && r.right >= m_colCount);
        if (!allCols)
            continue;
        for (ROWCOL row = r.top; row <= std::min(r.bottom, GetRowCount()); ++row)
            whole[row] = true;
    }
    std::vector<ROWCOL> out;
    for (ROWCOL row = 0; row < whole.size(); ++row)
        if (whole[row])
            out.push_back(row);
    return out;
}

std::vector<ROWCOL> CGXGridCore::GetSelectedCols() const
{
    std::vector<bool> whole(m_colCount + 1, false);
    for (const CGXRange& r : m_selection) {
        const bool allRows = r.kind == CGXRange::cols || r.kind == CGXRange::table ||
                             (r.top <= 1 && r.bottom >= GetRowCount());
        if (!allRows)
            continue;
        for (ROWCOL col = r.left; col <= std::min(r.right, m_colCount); ++col)
            whole[col] = true;
    }
    std::vector<ROWCOL> out;
    for (ROWCOL col = 0; col < whole.size(); ++col)
        if (whole[col])
            out.push_back(col);
    return out;
}

BOOL CGXGridCore::SetCurrentCell(ROWCOL row, ROWCOL col)
{
    // Header cells cannot become current, which leaves 0 free to mean no current cell.
    if (row == 0 || col == 0 || row > GetRowCount() || col > m_colCount)
        return FALSE;
    m_currentRow = row;
    m_currentCol = col;
    return TRUE;
}

BOOL CGXGridCore::GetCurrentCell(ROWCOL& row, ROWCOL& col) const
{
    row = m_currentRow;
    col = m_currentCol;
    return m_currentRow != 0 && m_currentCol != 0;
}

// Returns the former state so that locks can be nested: a caller restores what it got, and only
// the outermost unlock redraws, provided something changed meanwhile.
BOOL CGXGridCore::LockUpdate(BOOL lock)
{
    const BOOL previous = m_lockUpdate;
    m_lockUpdate = lock;
    if (previous && !lock && (m_pendingLayout || m_pendingCells))
        Redraw();
    return previous;
}

void CGXGridCore::Redraw()
{
    if (m_lockUpdate)
        return;
    // The flags are copied and cleared before the observer is called, so a Redraw from within its
    // callback does not report the same changes again.
    const bool layout = m_pendingLayout;
    const bool structure = m_pendingStructure;
    m_pendingLayout = m_pendingCells = m_pendingStructure = false;
    if (!m_observer)
        return;
    // A layout report takes the place of the cell report. Without any noted change the call still
    // has all cells repainted.
    if (layout)
        m_observer->LayoutChanged(structure);
    else
        m_observer->CellsChanged(CGXRange(0, 0, GetRowCount(), m_colCount));
}

// An override that returns TRUE has drawn the header cell itself, and DrawRows then skips the
// control.
BOOL CGXGridCore::OnDrawRowHeader(QPainter*, const QRect&, ROWCOL)
{
    return FALSE;
}

// ---- Printing ----------------------------------------------------------------------------------

void CGXGridCore::SetPrinting(BOOL printing, const QRect& rect)
{
    m_printing = printing;
    if (printing)
        m_printRect = rect;
}

void CGXGridCore::SetPrintRowRange(ROWCOL first, ROWCOL last)
{
    m_printFirst = first;
    m_printLast = last;
}

// Finds the last row of a page that begins with first. With all rows 20 high and a height of 100,
// the titles leave room for rows 1 to 4. If not even the first row fits, the result is the row
// before it, so a caller that continues at the result plus 1 must handle that case or it never
// advances.
ROWCOL CGXGridCore::LastRowThatFits(ROWCOL first, int height) const
{
    // The header row and the frozen rows head every page.
    int used = GetRowHeight(0);
    for (ROWCOL r = 1; r <= std::min(m_frozenRows, GetRowCount()); ++r)
        used += GetRowHeight(r);
    first = std::max(first, m_frozenRows + 1);
    ROWCOL last = first - 1;
    for (ROWCOL r = first; r <= GetRowCount(); ++r) {
        const int h = GetRowHeight(r);
        // Hidden rows have height 0 and never end a page, so those behind the last visible row are
        // counted in.
        if (h > 0 && used + h > height)
            break;
        used += h;
        last = r;
    }
    return last;
}

void CGXGridCore::DrawRows(QPainter* painter, const QRect& rect, ROWCOL first, ROWCOL last)
{
    last = std::min(last, GetRowCount());
    painter->save();
    painter->setClipRect(rect);
    // The titles and the visible frozen rows come first on each page. The requested rows start
    // after the frozen ones, so a first row inside the frozen part does not draw them twice.
    std::vector<ROWCOL> rows{0};
    for (ROWCOL r = 1; r <= std::min(m_frozenRows, GetRowCount()); ++r)
        if (!IsRowHidden(r))
            rows.push_back(r);
    for (ROWCOL r = std::max(first, m_frozenRows + 1); r <= last && r != 0; ++r)
        if (!IsRowHidden(r))
            rows.push_back(r);
    int y = rect.top();
    for (ROWCOL r : rows) {
        const int h = GetRowHeight(r);
        int x = rect.left();
        for (ROWCOL c = 0; c <= m_colCount; ++c) {
            const int w = GetColWidth(c);
            if (w <= 0)
                continue;
            // x moves on only for columns with a width, so the visible columns join without gaps.
            const QRect cellRect(x, y, w, h);
            if (c == 0 && r != 0 && OnDrawRowHeader(painter, cellRect, r)) {
                x += w;
                continue;
            }
            const CGXStyle style = ComposeStyleRowCol(r, c);
            if (CGXControl* control = GetControl(r, c))
                control->Draw(painter, cellRect, r, c, style, &m_standard);
            x += w;
        }
        y += h;
    }
    painter->restore();
}

} // namespace TevGrid
