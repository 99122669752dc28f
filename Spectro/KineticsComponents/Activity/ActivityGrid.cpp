/*
 * Shows absorbance time courses side by side in a read-only table: time in column 0, then four
 * columns for each data set. m_sets and m_values run in parallel, and a set's index fixes its
 * columns, so adding and removing change both together. InitGrid lays out rows and columns from
 * the properties and the column string, fill computes a set's values into m_values, and
 * GetSuppliedCell formats them when the grid asks for a cell. RequestRefresh redoes the layout,
 * the column mask or the values, at once or when a deferral ends.
 */
#include "Spectro/KineticsComponents/Activity/ActivityGrid.h"

#include "Spectro/KineticsComponents/Activity/ActivityStrings.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

#include <climits>
#include <cmath>

namespace Activity {

using TevGrid::CGridCol;
using TevGrid::CGXRange;
using TevGrid::CGXStyle;

CActivityProps::~CActivityProps() = default;

namespace {

// The column header: a name cell covering a data set's columns is drawn once across them, and
// only the widths the user drags reach the grid.
class CActivityHeader final : public QHeaderView {
public:
    explicit CActivityHeader(CActivityGrid* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
    {
        setSectionsClickable(true);
        setHighlightSections(true);
        // Qt sends this signal for widths set by the program too, so only those between a mouse
        // press and its release go on. Sections count from 0 and grid columns from 1, so section 0
        // is column 1.
        connect(this, &QHeaderView::sectionResized, this, [this](int section, int, int width) {
            if (m_dragging && width > 0)
                m_grid->OnTrackColWidthEnd(ROWCOL(section + 1), width);
        });
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The flag goes up before the base class sees the press and down after it has seen the
        // release, so a resize made inside either call still counts as the user's.
        m_dragging = true;
        QHeaderView::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QHeaderView::mouseReleaseEvent(event);
        m_dragging = false;
    }
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        CGXRange cover;
        const ROWCOL col = ROWCOL(logicalIndex + 1);
        // A column without a cover, or covered by itself alone, is drawn by Qt in the usual way.
        if (!m_grid->GetCoveredCellsRowCol(0, col, cover) || cover.left == cover.right) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        // Adds up the visible part of the cover. With columns 1 to 4 at 60 pixels each and column
        // 3 hidden, the span runs over 180 pixels.
        int left = INT_MAX, right = INT_MIN;
        for (ROWCOL c = cover.left; c <= cover.right; ++c) {
            const int section = int(c - 1);
            if (section >= count() || isSectionHidden(section))
                continue;
            left = std::min(left, sectionViewportPosition(section));
            right = std::max(right, sectionViewportPosition(section) + sectionSize(section));
        }
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = QRect(left, rect.top(), right - left, rect.height());
        option.section = logicalIndex;
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.textAlignment = Qt::AlignCenter;
        option.text = m_grid->GetTextRowCol(0, cover.left);
        painter->save();
        // Each section draws the label of the whole span but is clipped to its own rectangle, so
        // the slices join into one centred name.
        painter->setClipRect(rect);
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
        painter->restore();
    }

private:
    CActivityGrid* m_grid;
    bool m_dragging = false;
};

bool finite(double v)
{
    return std::isfinite(v);
}

} // namespace

// props and callback may be null; the methods below then fall back on defaults, such as a factor
// of 1.0 and all columns shown.
CActivityGrid::CActivityGrid(CActivityProps* props, CActivityGridCallback* callback, QWidget* parent)
    : CTevGridWnd(1, InitOnCreate, callback, parent), m_props(props), m_owner(callback),
      m_columnString(activityString(IDS_ACT_DEFAULT_COLUMNS))
{
    setHorizontalHeader(new CActivityHeader(this));
    // The header takes section numbers for column numbers and a cover for neighbouring sections,
    // so moving a section would tear a data set's name cell apart.
    horizontalHeader()->setSectionsMovable(false);
}

// Gives back the grid's one reference to each set; a set that somebody else still holds a
// reference to lives on.
CActivityGrid::~CActivityGrid()
{
    for (CActivityDataset* set : m_sets)
        set->Release();
}

// ---- Data sets -----------------------------------------------------------------------------------

int CActivityGrid::Find(const QString& name) const
{
    // Letter case does not count, so "Run" and "RUN" are one data set, and adding points as "RUN"
    // refills "Run" under its old spelling.
    for (std::size_t i = 0; i < m_sets.size(); ++i)
        if (m_sets[i]->RowName().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The pointer is lent: no reference is added, so it is good only while the grid keeps the set.
CActivityDataset* CActivityGrid::Dataset(const QString& name) const
{
    const int i = Find(name);
    return i < 0 ? nullptr : m_sets[std::size_t(i)];
}

BOOL CActivityGrid::Add(const QString& name, const double* times, const double* absorbances, long count)
{
    int i = Find(name);
    if (i < 0) {
        auto* set = new (std::nothrow) CActivityDataset(name);
        if (!set)
            return FALSE;
        set->SetPoints(times, absorbances, count);
        appendDataset(set);
        return TRUE;
    }
    m_sets[std::size_t(i)]->SetPoints(times, absorbances, count);
    // Before the grid is built the points are just kept; InitGrid computes the values later.
    if (Initialized()) {
        const Freeze freeze(*this);
        fill(i);
    }
    return TRUE;
}

// Takes over the caller's reference. None is added here, and Remove, RemoveAll or the destructor
// releases it.
void CActivityGrid::appendDataset(CActivityDataset* set)
{
    m_sets.push_back(set);
    // The empty entry has to be there first, because fill writes to m_values by the set's index.
    m_values.emplace_back();
    if (!Initialized())
        return;
    const Freeze freeze(*this);
    addColumns(int(m_sets.size() - 1));
    fill(int(m_sets.size() - 1));
}

BOOL CActivityGrid::Remove(const QString& name)
{
    const int i = Find(name);
    if (i < 0)
        return FALSE;
    m_sets[std::size_t(i)]->Release();
    m_sets.erase(m_sets.begin() + i);
    m_values.erase(m_values.begin() + i);
    if (Initialized()) {
        const Freeze freeze(*this);
        // The sets behind the removed one have moved up in the vectors, and removing its four
        // columns moves theirs as well. Of three sets, removing index 1 takes columns 5 to 8, and
        // the third set then has both that index and those columns.
        RemoveCols(ColumnOf(i, 0), ColumnOf(i, 3));
    }
    return TRUE;
}

void CActivityGrid::RemoveAll()
{
    for (CActivityDataset* set : m_sets)
        set->Release();
    m_sets.clear();
    m_values.clear();
    ReInitialize();
}

BOOL CActivityGrid::Rename(const QString& oldName, const QString& newName)
{
    const int i = Find(oldName);
    const int other = Find(newName);
    // A name held by the same set is allowed, so a change of letter case alone works; a name held
    // by another set is refused.
    if (i < 0 || (other >= 0 && other != i))
        return FALSE;
    m_sets[std::size_t(i)]->SetName(newName);
    if (Initialized() && GetRowCount() >= 1)
        SetValueRange(CGXRange(0, ColumnOf(i, 0)), newName);
    if (m_owner)
        m_owner->OnModified(this);
    return TRUE;
}

BOOL CActivityGrid::Interface(const QString& name, IUnknown** out)
{
    CActivityDataset* set = Dataset(name);
    if (!out || !set)
        return FALSE;
    // QueryInterface adds a reference, which the caller has to release.
    return SUCCEEDED(set->QueryInterface(IUnknown::iid, reinterpret_cast<void**>(out))) ? TRUE : FALSE;
}

// ---- Columns -------------------------------------------------------------------------------------

void CActivityGrid::SetColumnString(const QString& columns)
{
    // Only the text is kept here. It is parsed in InitGrid, so new columns show after the next
    // rebuild.
    m_columnString = columns;
}

void CActivityGrid::SetNameFormat(int format)
{
    // Before RegisterControls has run there is no name control to tell; that method asks the owner
    // for the format itself.
    if (m_names)
        m_names->SetFormat(format);
}

const CGridCol* CActivityGrid::kindColumn(UINT kind) const
{
    // The result points into m_cols and is good until the columns are built again; null means that
    // the column string leaves the kind out.
    for (const CGridCol& c : m_cols)
        if (c.m_id == kind)
            return &c;
    return nullptr;
}

bool CActivityGrid::shown(UINT kind) const
{
    // A kind the column string leaves out follows the mask alone.
    const CGridCol* c = kindColumn(kind);
    return c ? c->m_visible : (UINT(m_props ? m_props->GetColumns() : kAllColumns) & kind) != 0;
}

int CActivityGrid::stringWidth(UINT kind) const
{
    const CGridCol* c = kindColumn(kind);
    return c && c->m_width > 0 ? c->m_width : GetDefaultColWidth();
}

void CActivityGrid::addColumns(int set)
{
    const CActivityDataset* data = m_sets[std::size_t(set)];
    const ROWCOL first = ColumnOf(set, 0);
    // All four columns are inserted even if some are hidden, which keeps the step from one set to
    // the next at four.
    InsertCols(first, 4);
    SetValueRange(CGXRange(0, first), data->RowName());
    SetStyleRange(CGXRange(0, first), CGXStyle().SetControl(kNameControl));
    SetCoveredCellsRowCol(0, first, 0, first + 3);
    for (int j = 0; j < 4; ++j) {
        const UINT kind = kDatasetKinds[j];
        const CGridCol* c = kindColumn(kind);
        const ROWCOL col = first + ROWCOL(j);
        SetValueRange(CGXRange(1, col), c ? c->m_title : QString());
        const int saved = data->SavedWidth(j);
        // A width saved with the data set goes before the column string's, so a width the user
        // dragged survives a rebuild.
        SetColWidth(col, col, saved == CActivityDataset::kUseStringWidth ? stringWidth(kind) : saved);
        HideCols(col, col, shown(kind) ? FALSE : TRUE);
    }
}

void CActivityGrid::applyMask()
{
    // The mask goes into m_cols first, because shown() reads the visible flags from there.
    TevGrid::SetColumnMask(m_cols, UINT(m_props ? m_props->GetColumns() : kAllColumns));
    HideCols(0, 0, shown(ColumnTime) ? FALSE : TRUE);
    for (std::size_t k = 0; k < m_sets.size(); ++k)
        for (int j = 0; j < 4; ++j) {
            const ROWCOL col = ColumnOf(int(k), j);
            HideCols(col, col, shown(kDatasetKinds[j]) ? FALSE : TRUE);
        }
}

void CActivityGrid::fill(int set)
{
    const CActivityDataset* data = m_sets[std::size_t(set)];
    m_values[std::size_t(set)] = FillColumns(data->Times(), data->Absorbances(), data->Rising(), m_rowsOf,
                                             m_props ? m_props->GetFactor() : 1.0);
    // The cells hold no text of their own; this makes the grid ask GetSuppliedCell again. Without
    // time rows there is no last row to name.
    if (m_timeRows > 0)
        cellsChanged(CGXRange(RowOfTime(0), ColumnOf(set, 0), RowOfTime(m_timeRows - 1), ColumnOf(set, 3)));
}

void CActivityGrid::setTimeWidth(int width)
{
    SetColWidth(0, 0, width);
    for (CGridCol& c : m_cols)
        if (c.m_id == ColumnTime)
            c.m_width = width;
    // Writes the new width back into the column string, so that a rebuild, which parses the string
    // again, keeps it.
    if (!m_columnString.isEmpty() && !m_cols.empty()) {
        // The column string keeps its own delimiters: outer first, inner second.
        const char outer = m_columnString.at(0).toLatin1();
        const char inner = m_columnString.size() > 1 ? m_columnString.at(1).toLatin1() : ',';
        TevGrid::BuildGridString(m_cols, m_columnString, outer, inner);
    }
    updateGeometries();
}

// Each RefreshDefer opens a deferral and a call with 0 closes one; in between, flags are only
// collected. Defer, then RefreshValues, then RefreshColumns, then 0 does both jobs once, at the 0,
// and two deferrals need two zeros. A 0 without a deferral does nothing.
void CActivityGrid::RequestRefresh(DWORD flags)
{
    if (flags & RefreshDefer) {
        ++m_deferrals;
        m_pending |= flags & ~DWORD(RefreshDefer);
        return;
    }
    if (m_deferrals > 0) {
        m_pending |= flags;
        if (flags != 0 || --m_deferrals > 0)
            return;
        flags = m_pending;
        m_pending = 0;
    }
    if (flags == 0 || !Initialized())
        return;
    const Freeze freeze(*this);
    // A rebuild applies the mask and fills the values itself, so the other flags need no work of
    // their own.
    if (flags & RefreshRebuild) {
        ReInitialize();
        return;
    }
    if (flags & RefreshColumns)
        applyMask();
    if (flags & RefreshValues)
        for (std::size_t k = 0; k < m_sets.size(); ++k)
            fill(int(k));
}

// ---- Building --------------------------------------------------------------------------------------

void CActivityGrid::RegisterControls()
{
    auto names = std::make_unique<TevGrid::CGXDataset>(
        this, TevUtil::CDatasetName::Format(m_owner ? m_owner->GetNameFormat() : 0));
    // The grid takes ownership in the next line; m_names stays as a plain pointer so that
    // SetNameFormat can reach the control.
    m_names = names.get();
    RegisterControl(kNameControl, std::move(names));
}

void CActivityGrid::SetupGrid()
{
    CTevGridWnd::SetupGrid();
    // Nothing of the table is typed in; the user selects, copies and sizes columns.
    SetReadOnly(TRUE);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setSectionsMovable(false);
}

void CActivityGrid::InitGrid()
{
    const Freeze freeze(*this);
    ++m_rebuilds;
    // Comes first because titles, widths and visibility below are all looked up in m_cols.
    TevGrid::BuildColumns(m_cols, m_columnString);
    CTevGridWnd::InitGrid();
    m_number = TevUtil::CIntlNumber(0.0, -1); // the user's locale as it is now
    if (m_props)
        m_rowsOf = {m_props->GetStartTime(), m_props->GetEndTime(), m_props->GetDisplayPitch()};
    m_timeRows = Activity::TimeRowCount(m_rowsOf.start, m_rowsOf.end, m_rowsOf.pitch);
    // Row 0 holds the names and row 1 the column titles, so times start at row 2. Eleven times
    // give a row count of 12 and fill rows 2 to 12.
    SetRowCount(ROWCOL(m_timeRows + 1));
    SetFrozenRows(1);
    StandardStyle().SetHorizontalAlignment(CGXStyle::right);
    const CGridCol* time = kindColumn(ColumnTime);
    SetValueRange(CGXRange(1, 0), time ? time->m_title : QString());
    SetColWidth(0, 0, stringWidth(ColumnTime));
    for (std::size_t k = 0; k < m_sets.size(); ++k)
        addColumns(int(k));
    // Needs the columns of all sets in place; until here they were hidden or shown by the column
    // string's own flags.
    applyMask();
    for (std::size_t k = 0; k < m_sets.size(); ++k)
        fill(int(k));
}

QString CActivityGrid::number(double value, int digits) const
{
    // Digits outside 0 to 15 are pulled to the nearer end, so a setting of 20 prints 15 decimals.
    return m_number.Format(value, std::clamp(digits, 0, 15));
}

BOOL CActivityGrid::GetSuppliedCell(ROWCOL row, ROWCOL col, QString& value, UINT& control) const
{
    // The name and title rows are stored cells; FALSE leaves them to the grid.
    if (row < 2 || row - 2 >= m_timeRows)
        return FALSE;
    const std::size_t i = row - 2;
    control = TevGrid::GX_IDS_CTRL_STATIC;
    if (col == 0) {
        value = number(TimeOfRow(m_rowsOf.start, m_rowsOf.end, m_rowsOf.pitch, i),
                       m_props ? m_props->GetDecimalPointsTime() : 2);
        return TRUE;
    }
    // Four columns to a set, after the time column: column 7 gives set 1 and kind 2, the step
    // column.
    const std::size_t set = (col - 1) / 4;
    if (set >= m_values.size())
        return FALSE;
    const ActivityColumns& v = m_values[set];
    const std::vector<double>* columns[4] = {&v.abs, &v.sinceFirst, &v.step, &v.activity};
    const int kind = int((col - 1) % 4);
    const std::vector<double>& column = *columns[kind];
    // A value that is missing or not finite leaves the cell blank, yet the cell still counts as
    // supplied.
    const double x = i < column.size() ? column[i] : NAN;
    const int digits = kind == 3 ? (m_props ? m_props->GetDecimalPointsActivity() : 4)
                                 : (m_props ? m_props->GetDecimalPointsAbsorbance() : 4);
    value = finite(x) ? number(x, digits) : QString();
    return TRUE;
}

// ---- User actions ----------------------------------------------------------------------------------

void CActivityGrid::OnMovedCurrentCell(ROWCOL row, ROWCOL col)
{
    CTevGridWnd::OnMovedCurrentCell(row, col);
    // Moves to the time column or outside the table belong to no data set and are not reported to
    // the owner.
    if (col == 0 || row > GetRowCount() || col > GetColCount() || !m_owner)
        return;
    const std::size_t set = (col - 1) / 4;
    if (set < m_sets.size())
        m_owner->OnDatasetClicked(m_sets[set]->RowName());
}

BOOL CActivityGrid::OnTrackColWidthEnd(ROWCOL col, int width)
{
    // The time width belongs to the whole table and goes into the column string, while a width of
    // the other columns is saved in its own data set. Column 6 is saved as width 1 of set 1.
    if (col == 0) {
        setTimeWidth(width);
        return TRUE;
    }
    const BOOL ok = CTevGridWnd::OnTrackColWidthEnd(col, width);
    const std::size_t set = (col - 1) / 4;
    if (set < m_sets.size())
        m_sets[set]->SetSavedWidth(int((col - 1) % 4), width);
    return ok;
}

void CActivityGrid::PreProcessExportedText(QString& text, ROWCOL row, ROWCOL) const
{
    if (!m_bCSV)
        return;
    // Names and titles go in the qualifier; numbers only when they would split the record (a
    // decimal comma under a comma delimiter).
    if (row <= 1 && m_chQualifier != 0) {
        AddTextQualifiers(text, m_chQualifier);
        return;
    }
    // Without a set qualifier the quote mark is used, but only on text that needs it: "0,25" is
    // wrapped when the delimiter is a comma and left alone when it is a semicolon.
    const char q = m_chQualifier ? m_chQualifier : '"';
    if ((m_chDelimiter != 0 && text.contains(QLatin1Char(m_chDelimiter))) || text.contains(QLatin1Char(q)) ||
        text.contains(u'\n') || text.contains(u'\r'))
        AddTextQualifiers(text, q);
}

void CActivityGrid::updateGeometries()
{
    // The row headers are the time column: they take its width.
    const int width = IsColHidden(0) ? 0 : GetColWidth(0);
    // Set only when it differs, since a new fixed width can bring on another geometry pass. A
    // hidden time column gives 0 and leaves the header's width alone.
    if (width > 0 && (verticalHeader()->minimumWidth() != width || verticalHeader()->maximumWidth() != width))
        verticalHeader()->setFixedWidth(width);
    CTevGridWnd::updateGeometries();
}

} // namespace Activity
