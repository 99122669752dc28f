/*
 * Joins a cell store, counted from 1 with row 0 and column 0 as headers, to a Qt table view that
 * counts from 0. Qt reads cells through the model, which asks the grid for texts, styles and
 * controls; typed text comes back through the delegate into storeEditedText and OnEndEditing.
 * Changes in the store reach the view through CellsChanged, RowsInserted, RowsRemoved,
 * LayoutChanged and SelectionChanged. Both directions share m_syncing, which is set while one side
 * is copied to the other so that the echo is not taken for a user's action.
 */
#include "Common/TevGrid/GridWnd.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cmath>
#include <map>

namespace TevGrid {

// ---- Model -------------------------------------------------------------------------------------

class CGXGridModel final : public QAbstractTableModel {
public:
    explicit CGXGridModel(CGXGridWnd* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    // Gives the published count rather than the grid's own, which may already have changed: Qt
    // needs the old count until the matching begin call has been made.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_rows; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_cols; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        // Model index (0, 0) is grid cell (1, 1). The headers have no index and are reached
        // through headerData.
        return cellData(ROWCOL(index.row() + 1), ROWCOL(index.column() + 1), role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal)
            return cellData(0, ROWCOL(section + 1), role);
        return cellData(ROWCOL(section + 1), 0, role);
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        const ROWCOL row = ROWCOL(index.row() + 1), col = ROWCOL(index.column() + 1);
        const CGXStyle style = m_grid->ComposeStyleRowCol(row, col);
        Qt::ItemFlags f = Qt::ItemIsSelectable;
        if (style.GetEnabled())
            f |= Qt::ItemIsEnabled;
        // A cell can be changed only if neither its style nor the whole grid is read-only; the
        // control then decides between typing and ticking.
        const bool writable = !style.GetReadOnly() && !m_grid->IsReadOnly();
        CGXControl* control = m_grid->GetControl(row, col);
        if (writable && control && control->CanEditInPlace())
            f |= Qt::ItemIsEditable;
        if (writable && control && control->IsCheckBox())
            f |= Qt::ItemIsUserCheckable;
        return f;
    }

    // Takes check box clicks only, and ignores the value passed in: ClickButton works out the new
    // state from the stored one. Typed text goes through the delegate's setModelData instead.
    bool setData(const QModelIndex& index, const QVariant&, int role) override
    {
        if (!index.isValid() || role != Qt::CheckStateRole)
            return false;
        return m_grid->ClickButton(ROWCOL(index.row() + 1), ROWCOL(index.column() + 1));
    }

    void publish(int rows, int cols)
    {
        m_rows = rows;
        m_cols = cols;
    }
    void reset()
    {
        // The counts change between the begin and end calls, so the view drops its old state
        // before it asks for the new size.
        beginResetModel();
        publish(int(m_grid->GetRowCount()), int(m_grid->GetColCount()));
        endResetModel();
    }
    void insertRows(ROWCOL first, ROWCOL count)
    {
        // Qt wants the first and last new index, both counted from 0: two rows inserted at row 3
        // are given as 2 and 3.
        beginInsertRows({}, int(first - 1), int(first + count - 2));
        m_rows += int(count);
        endInsertRows();
    }
    void removeRows(ROWCOL first, ROWCOL last)
    {
        beginRemoveRows({}, int(first - 1), int(last - 1));
        m_rows -= int(last - first + 1);
        endRemoveRows();
    }
    void cellsChanged(const CGXRange& r)
    {
        // With no rows or no columns, the last section index below would be -1.
        if (m_rows == 0 || m_cols == 0)
            return;
        if (r.top == 0)
            headerDataChanged(Qt::Horizontal, 0, m_cols - 1);
        if (r.left == 0)
            headerDataChanged(Qt::Vertical, 0, m_rows - 1);
        const int top = int(std::max<ROWCOL>(r.top, 1)) - 1;
        const int left = int(std::max<ROWCOL>(r.left, 1)) - 1;
        // The bound is cut to the int range before the cast, so a very large row number cannot
        // turn negative. Rows 0..2 of ten give top 0 and bottom 1; a range of header cells alone
        // gives bottom -1 and sends no dataChanged.
        const int bottom = std::min(int(std::min<ROWCOL>(r.bottom, 0x7FFFFFFF)), m_rows) - 1;
        const int right = std::min(int(std::min<ROWCOL>(r.right, 0x7FFFFFFF)), m_cols) - 1;
        if (top <= bottom && left <= right)
            dataChanged(index(top, left), index(bottom, right));
    }

private:
    QVariant cellData(ROWCOL row, ROWCOL col, int role) const
    {
        switch (role) {
        case Qt::DisplayRole: {
            // A check box shows no text, or its stored value would appear beside the box.
            CGXControl* control = m_grid->GetControl(row, col);
            if (control && control->IsCheckBox())
                return {};
            return m_grid->GetTextRowCol(row, col);
        }
        case Qt::EditRole: {
            const CGXStyle style = m_grid->ComposeStyleRowCol(row, col);
            QString text;
            // The control supplies the text to edit, which may differ from the text displayed. A
            // cell without a control yields an empty text.
            if (CGXControl* control = m_grid->GetControl(row, col))
                control->GetControlText(text, row, col, &style.GetValue(), style);
            return text;
        }
        case Qt::CheckStateRole: {
            CGXControl* control = m_grid->GetControl(row, col);
            if (!control || !control->IsCheckBox())
                return {};
            // Only the text "1" is ticked; anything else, an empty cell included, is unticked.
            return m_grid->GetTextRowCol(row, col) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
        }
        case Qt::TextAlignmentRole: {
            const CGXStyle style = m_grid->ComposeStyleRowCol(row, col);
            // The style's alignment values index these tables directly, so they must stay within
            // 0..2 and in this order.
            static const Qt::Alignment horz[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
            static const Qt::Alignment vert[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
            return QVariant::fromValue(horz[style.GetHorizontalAlignment()] |
                                       vert[style.GetVerticalAlignment()]);
        }
        case Qt::ForegroundRole: {
            const CGXStyle style = m_grid->ComposeStyleRowCol(row, col);
            return style.GetIncludeTextColor() ? QVariant(style.GetTextColor()) : QVariant();
        }
        case Qt::BackgroundRole: {
            // Header cells give no background here, even if their style has an interior colour.
            if (row == 0 || col == 0)
                return {};
            const CGXStyle style = m_grid->ComposeStyleRowCol(row, col);
            return style.GetIncludeInterior() ? QVariant(style.GetInterior()) : QVariant();
        }
        default:
            return {};
        }
    }

    CGXGridWnd* m_grid;
    int m_rows = 0;
    int m_cols = 0;
};

// ---- Delegate ----------------------------------------------------------------------------------

class CGXGridDelegate final : public QStyledItemDelegate {
public:
    explicit CGXGridDelegate(CGXGridWnd* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        const ROWCOL row = ROWCOL(index.row() + 1), col = ROWCOL(index.column() + 1);
        CGXControl* control = m_grid->GetControl(row, col);
        // A null editor tells the view that the cell is not to be edited. OnStartEditing is asked
        // last, once the control is known to edit in place.
        if (!control || !control->CanEditInPlace() || !m_grid->OnStartEditing(row, col))
            return nullptr;
        return control->CreateEditor(parent, row, col, m_grid->ComposeStyleRowCol(row, col));
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Filled once, when it opens: the view fills an open editor again on every change of its
        // cell, and the windows refresh their tables while the user types (a text typed into the
        // enzyme table's [S] was replaced before it could be kept).
        if (editor->property(kFilled).toBool())
            return;
        editor->setProperty(kFilled, true);
        const ROWCOL row = ROWCOL(index.row() + 1), col = ROWCOL(index.column() + 1);
        if (CGXControl* control = m_grid->GetControl(row, col))
            control->SetEditorText(editor, index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const ROWCOL row = ROWCOL(index.row() + 1), col = ROWCOL(index.column() + 1);
        // The text goes to the grid, not to the model's setData, so that the control can validate
        // and convert it. A refused text is handed to OnEditRefused along with its cell.
        if (CGXControl* control = m_grid->GetControl(row, col)) {
            const QString text = control->GetEditorText(editor);
            if (!m_grid->storeEditedText(row, col, text))
                m_grid->OnEditRefused(row, col, text);
        }
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ROWCOL row = ROWCOL(index.row() + 1), col = ROWCOL(index.column() + 1);
        CGXControl* control = m_grid->GetControl(row, col);
        if (!control || !control->OwnDrawing()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        CGXStyle style = m_grid->ComposeStyleRowCol(row, col);
        // A selected cell is drawn in the palette's highlight colours. They are set on a local
        // copy of the style, so the stored cell keeps its own.
        if (option.state & QStyle::State_Selected)
            style.SetInterior(option.palette.highlight().color())
                .SetTextColor(option.palette.highlightedText().color());
        control->Draw(painter, option.rect, row, col, style, &m_grid->StandardStyle());
    }

private:
    static constexpr const char* kFilled = "orvexaEditorFilled";
    CGXGridWnd* m_grid;
};

// ---- Row headers that derived grids may paint ----------------------------------------------------

class CGXRowHeader final : public QHeaderView {
public:
    explicit CGXRowHeader(CGXGridWnd* grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        // Saving and restoring around the hook keeps its pen, font or clip changes out of the
        // standard painting below and out of the next section.
        painter->save();
        const bool painted = m_grid->OnDrawRowHeader(painter, rect, ROWCOL(logicalIndex + 1));
        painter->restore();
        if (!painted)
            QHeaderView::paintSection(painter, rect, logicalIndex);
    }

private:
    CGXGridWnd* m_grid;
};

// ---- CGXGridWnd --------------------------------------------------------------------------------

CGXGridWnd::CGXGridWnd(QWidget* parent) : QTableView(parent), m_model(new CGXGridModel(this))
{
    // The header is installed before the connections below, which belong to the header object that
    // exists when they are made. Likewise the selection model comes from setModel, so its signal
    // is connected after that.
    setVerticalHeader(new CGXRowHeader(this));
    setModel(m_model);
    setItemDelegate(new CGXGridDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    SetObserver(this);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { selectionFromView(); });
    connect(verticalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        if (m_syncing)
            return;
        // Moving the section back emits sectionMoved again, and the flag makes that second call
        // return at once.
        m_syncing = true;
        verticalHeader()->moveSection(to, from); // the store decides the order
        m_syncing = false;
        // The target is the row in front of which the dragged one goes, in the numbering before
        // the move. Dragging row 2 down to place 4 (from 1, to 3) gives 5; dragging row 4 up to
        // place 2 (from 3, to 1) gives 2.
        OnDropRows(ROWCOL(from + 1), ROWCOL(from + 1), ROWCOL(to > from ? to + 2 : to + 1));
    });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int, int from, int to) {
        if (m_syncing)
            return;
        m_syncing = true;
        horizontalHeader()->moveSection(to, from);
        m_syncing = false;
        OnDropCols(ROWCOL(from + 1), ROWCOL(from + 1), ROWCOL(to > from ? to + 2 : to + 1));
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int width) {
        // Hiding a section reports a width of 0, which must not replace the stored width. Widths
        // set by applyViewState are passed over through m_syncing.
        if (!m_syncing && width > 0)
            OnTrackColWidthEnd(ROWCOL(section + 1), width);
    });
    // The view has no accessor for its corner button, so it is looked up by class name among the
    // direct children. If none is found, m_corner is not set here and no event filter is
    // installed.
    for (QAbstractButton* button : findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->parentWidget() == this &&
            qstrcmp(button->metaObject()->className(), "QTableCornerButton") == 0)
            m_corner = button;
    }
    if (m_corner)
        m_corner->installEventFilter(this);
}

// The corner cell (row 0, column 0) is the view's corner button: it shows that cell's text, the
// title of column 0, drawn as a header section.
bool CGXGridWnd::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_corner && event->type() == QEvent::Paint) {
        QStyleOptionHeader option;
        option.initFrom(m_corner);
        option.rect = m_corner->rect();
        option.position = QStyleOptionHeader::OnlyOneSection;
        option.text = GetTextRowCol(0, 0);
        option.textAlignment = Qt::AlignCenter;
        option.state |= QStyle::State_Raised | QStyle::State_Horizontal;
        if (m_corner->isDown())
            option.state |= QStyle::State_Sunken;
        QStylePainter painter(m_corner);
        painter.drawControl(QStyle::CE_Header, option);
        // Returning true ends the paint event, so the button does not draw its own face over the
        // text.
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

CGXGridWnd::~CGXGridWnd()
{
    // Detaches the store from the view before the view's parts are torn down, so that no late
    // notice reaches them.
    SetObserver(nullptr);
}

QAbstractItemModel* CGXGridWnd::gridModel() const
{
    return m_model;
}

QModelIndex CGXGridWnd::IndexOf(ROWCOL row, ROWCOL col) const
{
    // Header cells have no model index and give an invalid one.
    if (row == 0 || col == 0)
        return {};
    return m_model->index(int(row - 1), int(col - 1));
}

void CGXGridWnd::Initialize()
{
    if (m_initialized)
        return;
    // Set before the hook runs, so a call to Initialize from within it returns at once.
    m_initialized = true;
    OnGridInitialUpdate();
    Redraw();
}

void CGXGridWnd::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
}

BOOL CGXGridWnd::OnStartEditing(ROWCOL row, ROWCOL col)
{
    // The bounds are checked before the style and control are looked up. Both the model's user
    // interface and EditCell pass through this test, so an override restricts typing and
    // programmed edits alike.
    if (IsReadOnly() || row == 0 || col == 0 || row > GetRowCount() || col > GetColCount())
        return FALSE;
    const CGXStyle style = ComposeStyleRowCol(row, col);
    CGXControl* control = GetControl(row, col);
    return !style.GetReadOnly() && style.GetEnabled() && control && control->CanEditInPlace();
}

BOOL CGXGridWnd::OnEndEditing(ROWCOL row, ROWCOL col)
{
    CGXControl* control = GetControl(row, col);
    if (!control)
        return FALSE;
    // The text comes from m_editText, which storeEditedText fills just before the call. A text
    // that fails validation leaves the cell and the modified flag untouched.
    if (!control->ValidateString(m_editText)) {
        control->OnInvalidKeyPressed(m_editText);
        return FALSE;
    }
    SetValueRange(CGXRange(row, col), control->ValueFromEditText(m_editText));
    SetModifiedFlag(TRUE);
    return TRUE;
}

BOOL CGXGridWnd::storeEditedText(ROWCOL row, ROWCOL col, const QString& text)
{
    // The text is held in the member only while OnEndEditing runs, where overrides can read it,
    // and is cleared whether it was accepted or not.
    m_editText = text;
    const BOOL ok = OnEndEditing(row, col);
    m_editText.clear();
    return ok;
}

BOOL CGXGridWnd::EditCell(ROWCOL row, ROWCOL col, const QString& text)
{
    // Follows the same path as an editor in the view, but a refusal is only returned:
    // OnEditRefused is not called.
    if (!OnStartEditing(row, col))
        return FALSE;
    return storeEditedText(row, col, text);
}

BOOL CGXGridWnd::ClickButton(ROWCOL row, ROWCOL col)
{
    const CGXStyle style = ComposeStyleRowCol(row, col);
    CGXControl* control = GetControl(row, col);
    if (!control || IsReadOnly() || style.GetReadOnly() || row == 0 || col == 0 || !OnCanChangeCell(row, col))
        return FALSE;
    // Kept before the toggle, so that OnClickedButtonRowCol can still find the earlier value.
    m_valueBeforeClick = GetValueRowCol(row, col);
    if (control->IsCheckBox()) {
        // "1" becomes "0"; any other text, an empty one included, becomes "1". Buttons that are
        // not check boxes change nothing here and just run the hook.
        SetValueRange(CGXRange(row, col), GetTextRowCol(row, col) == QLatin1String("1") ? "0" : "1");
        SetModifiedFlag(TRUE);
    }
    return OnClickedButtonRowCol(row, col);
}

BOOL CGXGridWnd::OnClickedButtonRowCol(ROWCOL, ROWCOL)
{
    return TRUE;
}

BOOL CGXGridWnd::OnRButtonClickedRowCol(ROWCOL, ROWCOL, UINT, QPoint)
{
    // FALSE means not handled, and contextMenuEvent then passes the event to the base class.
    return FALSE;
}

void CGXGridWnd::OnMovedCurrentCell(ROWCOL, ROWCOL) {}

BOOL CGXGridWnd::DndStartDragDrop(ROWCOL, ROWCOL)
{
    return TRUE;
}

BOOL CGXGridWnd::OnDropRows(ROWCOL first, ROWCOL last, ROWCOL dest)
{
    // By default the store moves the rows at once. An override can refuse or redirect the drop,
    // since the view's own section move has already been taken back.
    return MoveRows(first, last, dest);
}

BOOL CGXGridWnd::OnDropCols(ROWCOL first, ROWCOL last, ROWCOL dest)
{
    return MoveCols(first, last, dest);
}

int CGXGridWnd::TextFitWidth(const QString& text) const
{
    // Header sections and cells pad their text differently; the larger pad keeps both whole,
    // plus the grid line.
    const int pad = std::max(style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this),
                             style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    // An advance of 40.2 with a pad of 4 gives 41 + 8 + 1 = 50. Rounding up keeps the last letter
    // from being cut.
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text))) + 2 * pad + 1;
}

BOOL CGXGridWnd::OnTrackColWidthEnd(ROWCOL col, int width)
{
    return SetColWidth(col, col, width);
}

void CGXGridWnd::contextMenuEvent(QContextMenuEvent* event)
{
    // The global position is mapped to the viewport because indexAt counts from there, not from
    // the widget's edge with its headers. A click outside the cells is reported as row 0, column
    // 0.
    const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    const ROWCOL row = index.isValid() ? ROWCOL(index.row() + 1) : 0;
    const ROWCOL col = index.isValid() ? ROWCOL(index.column() + 1) : 0;
    if (!OnRButtonClickedRowCol(row, col, 0, event->pos()))
        QTableView::contextMenuEvent(event);
}

void CGXGridWnd::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (!current.isValid() || m_syncing)
        return;
    // The store takes the new current cell before the hook is called, so an override already finds
    // it there.
    SetCurrentCell(ROWCOL(current.row() + 1), ROWCOL(current.column() + 1));
    OnMovedCurrentCell(ROWCOL(current.row() + 1), ROWCOL(current.column() + 1));
}

// ---- The store's changes reach the view ----------------------------------------------------------

void CGXGridWnd::CellsChanged(const CGXRange& cells)
{
    m_model->cellsChanged(cells);
    // The corner button is not part of the model, so a change of cell (0, 0) has to refresh it
    // separately.
    if (cells.top == 0 && cells.left == 0)
        fitCorner();
}

// The row headers are column 0: with a title in the corner they take column 0's width, so the
// title has the room the column gives it (as on paper).
void CGXGridWnd::fitCorner()
{
    if (!m_corner)
        return;
    // Without a title the minimum goes back to 0, which undoes the width an earlier title asked
    // for.
    verticalHeader()->setMinimumWidth(GetTextRowCol(0, 0).isEmpty() ? 0 : GetColWidth(0));
    m_corner->update();
}

void CGXGridWnd::RowsInserted(ROWCOL first, ROWCOL count)
{
    m_model->insertRows(first, count);
    // New sections start out visible in the view, so rows that the store already holds as hidden
    // are hidden here.
    for (ROWCOL r = first; r < first + count; ++r)
        if (IsRowHidden(r))
            setRowHidden(int(r - 1), true);
}

void CGXGridWnd::RowsRemoved(ROWCOL first, ROWCOL last)
{
    m_model->removeRows(first, last);
}

void CGXGridWnd::LayoutChanged(bool structure)
{
    // A reset makes the view drop its selection and open editors, so it is used only when the
    // structure changed or the counts differ. Otherwise the cells and headers are just announced
    // as changed.
    if (structure || m_model->rowCount() != int(GetRowCount()) ||
        m_model->columnCount() != int(GetColCount()))
        m_model->reset();
    else
        m_model->cellsChanged(CGXRange(0, 0, GetRowCount(), GetColCount()));
    applyViewState();
}

void CGXGridWnd::applyViewState()
{
    // Held through the whole copy, or each size set below would come back from the header as a
    // column width dragged by the user.
    m_syncing = true;
    horizontalHeader()->setVisible(!IsRowHidden(0));
    verticalHeader()->setVisible(!IsColHidden(0));
    fitCorner();
    // The height most rows have is the header's default, so that only the other rows are sized
    // one by one (each sizing moves every row below it).
    verticalHeader()->setDefaultSectionSize(commonRowHeight());
    // The defaults are set before the loops, which then correct the sections that differ.
    horizontalHeader()->setDefaultSectionSize(GetDefaultColWidth());
    if (GetRowHeight(0) > 0)
        horizontalHeader()->setFixedHeight(GetRowHeight(0));
    for (ROWCOL c = 1; c <= GetColCount(); ++c) {
        const bool hidden = IsColHidden(c);
        // View and store are compared first, since each call that changes a section makes the
        // header lay itself out again.
        if (isColumnHidden(int(c - 1)) != hidden)
            setColumnHidden(int(c - 1), hidden);
        if (!hidden && columnWidth(int(c - 1)) != GetColWidth(c))
            setColumnWidth(int(c - 1), GetColWidth(c));
    }
    for (ROWCOL r = 1; r <= GetRowCount(); ++r) {
        const bool hidden = IsRowHidden(r);
        if (isRowHidden(int(r - 1)) != hidden)
            setRowHidden(int(r - 1), hidden);
        if (!hidden && rowHeight(int(r - 1)) != GetRowHeight(r))
            setRowHeight(int(r - 1), GetRowHeight(r));
    }
    // Spans are rebuilt from nothing, so cells no longer covered come apart. Ranges that touch a
    // header are left out, as the view spans body cells only. Rows 2..3 by columns 1..2 become
    // setSpan(1, 0, 2, 2).
    clearSpans();
    for (const CGXRange& c : CoveredCells())
        if (c.top >= 1 && c.left >= 1)
            setSpan(int(c.top - 1), int(c.left - 1), int(c.bottom - c.top + 1), int(c.right - c.left + 1));
    m_syncing = false;
    viewport()->update();
}

int CGXGridWnd::commonRowHeight() const
{
    std::map<int, ROWCOL> rows;
    for (ROWCOL r = 1; r <= GetRowCount(); ++r)
        if (!IsRowHidden(r))
            ++rows[GetRowHeight(r)];
    int common = GetDefaultRowHeight();
    ROWCOL most = 0;
    // The map runs from the smallest height up and only a larger count wins, so in a tie the
    // smaller height is taken: three rows of 20 and three of 30 give 20. With no visible rows the
    // default height remains.
    for (const auto& [height, count] : rows)
        if (count > most)
            common = height, most = count;
    return common;
}

void CGXGridWnd::SelectionChanged()
{
    if (m_syncing)
        return;
    m_syncing = true;
    QItemSelection selection;
    for (const CGXRange& r : GetSelection()) {
        // Whole-row and whole-column ranges get real bounds here, and header cells are then cut
        // off by starting at 1. A range that holds headers alone ends up empty and is skipped.
        const CGXRange e = r.ExpandTo(GetRowCount(), GetColCount());
        const ROWCOL top = std::max<ROWCOL>(e.top, 1), left = std::max<ROWCOL>(e.left, 1);
        if (top <= e.bottom && left <= e.right)
            selection.select(IndexOf(top, left), IndexOf(e.bottom, e.right));
    }
    // The view's selection is replaced in one step while m_syncing is set, so selectionFromView
    // does not write it back.
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

void CGXGridWnd::selectionFromView()
{
    if (m_syncing)
        return;
    // Clearing and selecting in the store would otherwise call SelectionChanged, which would alter
    // the view's selection while it is being read.
    m_syncing = true;
    ClearSelection();
    for (const QItemSelectionRange& r : selectionModel()->selection()) {
        CGXRange range(ROWCOL(r.top() + 1), ROWCOL(r.left() + 1), ROWCOL(r.bottom() + 1),
                       ROWCOL(r.right() + 1));
        // A range across all columns is stored as whole rows, and one down all rows as whole
        // columns. With five columns, cells (2, 1) to (3, 5) become rows 2..3. A selection of
        // everything takes the row form, because that is tested first.
        if (range.left == 1 && range.right == GetColCount())
            range.SetRows(range.top, range.bottom);
        else if (range.top == 1 && range.bottom == GetRowCount())
            range.SetCols(range.left, range.right);
        SelectRange(range);
    }
    m_syncing = false;
}

} // namespace TevGrid
