/*
 * Implements a report list on a Qt tree view, with columns and rows kept in ListCtrlExModel. The
 * model's changing methods rely on the list to check row and column numbers first; selection and
 * focus live in the view's selection model, not in the rows. Initialize turns a spec into
 * headings, data types and width specs, applied at once and again on the first show if the list
 * was hidden. The delegate sends painting to paintCell. Sorting derives an order from one column's
 * texts and has the model rearrange its rows, and export reads the same texts row by row.
 */
#include "Common/TevUI/ListCtrlEx.h"

#include "Common/TevUI/ListCtrlExModel.h"
#include "Common/TevUI/ListCtrlExSort.h"
#include "Common/TevUI/SysColors.h"
#include "Common/TevUtil/DelimStr.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/ObjectStorage.h"
#include "Platform/Base/UserData.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSaveFile>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

#include <algorithm>
#include <cstdlib>

namespace TevUI::detail {

// ---- model

QVariant ListCtrlExModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows.size()))
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    if (role == Qt::TextAlignmentRole && index.column() < int(columns.size())) {
        // Formats are the LVCFMT values: 1 is right, 2 is centred, and anything else aligns left.
        const int format = columns[index.column()].format;
        return int((format == 1   ? Qt::AlignRight
                    : format == 2 ? Qt::AlignHCenter
                                  : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    }
    return {};
}

QVariant ListCtrlExModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns.size()))
        return {};
    if (role == Qt::DisplayRole)
        return columns[section].title;
    if (role == Qt::TextAlignmentRole) {
        const int format = columns[section].format;
        return int((format == 1   ? Qt::AlignRight
                    : format == 2 ? Qt::AlignHCenter
                                  : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    }
    return {};
}

Qt::ItemFlags ListCtrlExModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

// Rows may hold fewer texts than there are columns; a missing cell reads as empty, so painting,
// sorting widths and export need no check of their own.
QString ListCtrlExModel::text(int row, int column) const
{
    if (row < 0 || row >= int(rows.size()) || column < 0)
        return {};
    const QStringList& texts = rows[row].texts;
    return column < texts.size() ? texts[column] : QString();
}

// The row must exist and the column must not be negative, which SetItemText ensures. Short rows
// are padded with empty texts. A text beyond the last column is stored without a signal, as there
// is no valid index to report.
void ListCtrlExModel::setText(int row, int column, const QString& value)
{
    QStringList& texts = rows[row].texts;
    while (texts.size() <= column)
        texts.append(QString());
    texts[column] = value;
    if (column < int(columns.size()))
        emit dataChanged(index(row, column), index(row, column));
}

int ListCtrlExModel::insertColumn(int column, const ListColumn& info)
{
    // A negative place becomes the first and one past the end appends, so callers must use the
    // returned number, not the one they passed.
    column = std::clamp(column, 0, int(columns.size()));
    beginInsertColumns({}, column, column);
    columns.insert(columns.begin() + column, info);
    endInsertColumns();
    return column;
}

void ListCtrlExModel::setColumnFormat(int column, int format)
{
    columns[column].format = format;
    emit headerDataChanged(Qt::Horizontal, column, column);
    // With no rows there is no cell index to report, only the heading.
    if (!rows.empty())
        emit dataChanged(index(0, column), index(int(rows.size()) - 1, column));
}

int ListCtrlExModel::insertRow(int row, ListRow value)
{
    row = std::clamp(row, 0, int(rows.size()));
    beginInsertRows({}, row, row);
    rows.insert(rows.begin() + row, std::move(value));
    endInsertRows();
    return row;
}

void ListCtrlExModel::removeRow(int row)
{
    // The row must be in range, as DeleteItem checks; the begin and end calls have to enclose the
    // erase so that the view can adjust its indexes.
    beginRemoveRows({}, row, row);
    rows.erase(rows.begin() + row);
    endRemoveRows();
}

void ListCtrlExModel::clear()
{
    beginResetModel();
    rows.clear();
    endResetModel();
}

void ListCtrlExModel::rowChanged(int row)
{
    if (!columns.empty())
        emit dataChanged(index(row, 0), index(row, int(columns.size()) - 1));
}

// The order lists old row numbers in their new sequence and must name each row exactly once, since
// rows are moved out of the old vector. {2, 0, 1} puts old row 2 first and gives newPlace {1, 2,
// 0}.
void ListCtrlExModel::reorder(const std::vector<int>& order)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> newPlace(order.size());
    std::vector<ListRow> sorted;
    sorted.reserve(rows.size());
    for (size_t i = 0; i < order.size(); ++i) {
        newPlace[order[i]] = int(i);
        sorted.push_back(std::move(rows[order[i]]));
    }
    rows = std::move(sorted);
    // Selection and current item hang on persistent indexes; remapping them from old to new rows
    // makes them follow their rows instead of staying at the old positions.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& old : before)
        after.append(index(newPlace[old.row()], old.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// ---- delegate: every cell goes through the list's DrawItem

class ListCtrlExDelegate : public QStyledItemDelegate {
public:
    explicit ListCtrlExDelegate(CListCtrlEx* list) : QStyledItemDelegate(list), m_list(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The base class paint is not called, so what a cell shows is up to the list alone.
        m_list->paintCell(painter, index.row(), index.column(), option.rect,
                          option.state.testFlag(QStyle::State_Selected));
    }

private:
    CListCtrlEx* m_list;
};

} // namespace TevUI::detail

using TevUI::detail::ListCtrlExModel;
using TevUI::detail::ListRow;

namespace {

// MulDiv: a * b / c rounded half away from zero.
int mulDiv(int a, int b, int c)
{
    // The product is formed in 64 bits so that it cannot overflow, and c must be positive. 7 * 50
    // / 100 is 3.5: (350 + 50) / 100 gives 4, and -7 gives -4.
    const long long n = (long long)a * b;
    return int(n >= 0 ? (n + c / 2) / c : (n - c / 2) / c);
}

int atoiField(const QString& text)
{
    // Reading stops at the first character that is no digit, so "25%" yields 25; a text without a
    // leading number yields 0.
    return int(std::strtol(text.toLatin1().constData(), nullptr, 10));
}

} // namespace

// A letter's position is the number of its DataType, so this string and the enumeration must keep
// the same order.
const QString CListCtrlEx::s_csDataTypes = QStringLiteral("SDUFT$");

CListCtrlEx::CListCtrlEx(QWidget* parent)
    : QTreeView(parent), m_clrText(GetSysColor(COLOR_WINDOWTEXT)), m_clrTextBk(GetSysColor(COLOR_WINDOW)),
      m_clrBk(GetSysColor(COLOR_WINDOW)), m_model(new ListCtrlExModel(this))
{
    setModel(m_model);
    setItemDelegate(new TevUI::detail::ListCtrlExDelegate(this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The list sorts its own rows in SortOn; with the view's sorting off, setting the header's
    // indicator there starts no second sort.
    setSortingEnabled(false);
    setDragEnabled(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(false);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setMinimumSectionSize(1);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int column) { OnColumnClick(column); });
    // Goes through the setter so that the viewport's palette agrees with m_clrBk from the start.
    SetBkColor(m_clrBk);
}

CListCtrlEx::~CListCtrlEx()
{
    endDragImage();
}

// ---- columns

BOOL CListCtrlEx::Initialize(const QString& spec)
{
    // Each entry describes a column by title, width and type. The first type letter picks the data
    // type with its usual alignment, and a second one, C, L or R, overrides the alignment: "SR"
    // sorts as S but aligns right. A missing type counts as S.
    const TevUtil::CDelimStr columns(spec);
    if (columns.GetCount() == 0)
        return FALSE;
    // Gives each column of the spec a slot; the '-' is no type letter and would read as String.
    m_csDataTypes = QString(columns.GetCount(), u'-');
    m_widthSpecs.clear();
    for (int k = 0; k < columns.GetCount(); ++k) {
        const TevUtil::CDelimStr fields(columns[k]);
        QChar letter = u'S';
        int format = LVCFMT_LEFT;
        if (fields.GetCount() > 2 && !fields[2].isEmpty()) {
            const QString type = fields[2].toUpper();
            letter = type.at(0);
            format = DataType2ListAlign(Char2DataType(letter));
            if (type.size() > 1) {
                const QChar align = type.at(1);
                if (align == u'C')
                    format = LVCFMT_CENTER;
                else if (align == u'L')
                    format = LVCFMT_LEFT;
                else if (align == u'R')
                    format = LVCFMT_RIGHT;
            }
        }
        const int column = InsertColumn(k, fields[0], format);
        if (column < m_csDataTypes.size())
            m_csDataTypes[column] = letter;
        if (fields.GetCount() > 1 && !fields[1].isEmpty()) {
            const QString field = fields[1];
            // Widths are only collected here, because the fill column takes what the others leave
            // and that is known after the last one.
            m_widthSpecs.push_back({column, atoiField(field), field.contains(u'%')});
        }
    }
    applyWidthSpecs();
    // A list set up before it is first shown (in a dialog's opening, before the layout has sized
    // it) takes its shares again from the size it is shown with.
    m_widthsPending = !isVisible();
    return TRUE;
}

BOOL CListCtrlEx::Initialize(UINT id)
{
    TevUtil::CDelimStr spec;
    if (!spec.LoadString(id))
        return FALSE;
    return Initialize(spec[-1]);
}

int CListCtrlEx::InsertColumn(int column, const QString& title, int format, int width)
{
    // A width of 0 or less leaves the section at the header's default size.
    const int at = m_model->insertColumn(column, {title, format});
    if (width > 0)
        header()->resizeSection(at, width);
    return at;
}

int CListCtrlEx::GetColCount() const
{
    return header() ? header()->count() : 0;
}

int CListCtrlEx::GetColumnWidth(int column) const
{
    return column >= 0 && column < GetColCount() ? header()->sectionSize(column) : 0;
}

void CListCtrlEx::SetColumnWidth(int column, int width)
{
    if (column >= 0 && column < GetColCount())
        header()->resizeSection(column, width);
}

int CListCtrlEx::GetColumnFormat(int column) const
{
    return column >= 0 && column < int(m_model->columns.size()) ? m_model->columns[column].format
                                                                : LVCFMT_LEFT;
}

QString CListCtrlEx::GetColumnTitle(int column) const
{
    return column >= 0 && column < int(m_model->columns.size()) ? m_model->columns[column].title : QString();
}

void CListCtrlEx::applyWidthSpecs()
{
    // The room for the vertical scroll bar is taken once from the whole width inside the frame,
    // whether or not the bar shows yet, so the last column ends where the bar begins.
    int usable = clientWidth();
    if (m_bLeaveRoomForScrollbar)
        usable -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    // Percentages refer to the whole usable width, not to what is left, so column order does not
    // matter. With 400 usable, "25%" takes 100, "120" takes 120 and a column of -1 gets the
    // remaining 180.
    int remaining = usable;
    int fill = -1;
    for (const ColumnWidthSpec& spec : m_widthSpecs) {
        const int width = spec.percent ? mulDiv(usable, spec.value, 100) : spec.value;
        if (width > 0) {
            SetColumnWidth(spec.column, width);
            remaining -= width;
        } else if (width == -1) {
            // If several columns ask for the rest, the last one gets it.
            fill = spec.column;
        }
    }
    // When the others have used up the room, the fill column still gets 100 pixels and the list
    // scrolls sideways instead of hiding it.
    if (fill >= 0)
        SetColumnWidth(fill, remaining < 1 ? 100 : remaining);
}

void CListCtrlEx::showEvent(QShowEvent* event)
{
    QTreeView::showEvent(event);
    if (m_widthsPending) {
        // Cleared on the first show, so hiding and showing the list later keeps widths that were
        // changed since.
        m_widthsPending = false;
        applyWidthSpecs();
    }
}

int CListCtrlEx::clientWidth() const
{
    // The viewport and a shown vertical scroll bar share the contents rectangle.
    return contentsRect().width();
}

// ---- rows

int CListCtrlEx::AddRow(const QString& row, int image)
{
    const TevUtil::CDelimStr cells(row);
    if (cells.GetCount() == 0)
        return -1;
    ListRow value;
    for (int i = 0; i < cells.GetCount(); ++i)
        value.texts.append(cells[i]);
    value.image = image;
    return m_model->insertRow(GetItemCount(), std::move(value));
}

int CListCtrlEx::InsertItem(int row, const QString& text, int image)
{
    ListRow value;
    value.texts.append(text);
    value.image = image;
    // A negative row inserts at the top and one past the end appends; the result is the place
    // actually used.
    return m_model->insertRow(row < 0 ? 0 : row, std::move(value));
}

BOOL CListCtrlEx::DeleteItem(int row)
{
    if (row < 0 || row >= GetItemCount())
        return FALSE;
    m_model->removeRow(row);
    return TRUE;
}

BOOL CListCtrlEx::DeleteAllItems()
{
    m_model->clear();
    return TRUE;
}

int CListCtrlEx::GetItemCount() const
{
    return int(m_model->rows.size());
}

QString CListCtrlEx::GetItemText(int row, int column) const
{
    return m_model->text(row, column);
}

BOOL CListCtrlEx::SetItemText(int row, int column, const QString& text)
{
    if (row < 0 || row >= GetItemCount() || column < 0)
        return FALSE;
    m_model->setText(row, column, text);
    return TRUE;
}

std::uintptr_t CListCtrlEx::GetItemData(int row) const
{
    // An invalid row answers 0, which cannot be told apart from a stored 0.
    return row >= 0 && row < GetItemCount() ? m_model->rows[row].data : 0;
}

BOOL CListCtrlEx::SetItemData(int row, std::uintptr_t data)
{
    if (row < 0 || row >= GetItemCount())
        return FALSE;
    m_model->rows[row].data = data;
    return TRUE;
}

int CListCtrlEx::GetItemImage(int row) const
{
    return row >= 0 && row < GetItemCount() ? m_model->rows[row].image : -1;
}

UINT CListCtrlEx::GetItemState(int row, UINT mask) const
{
    if (row < 0 || row >= GetItemCount())
        return 0;
    // The selection model is the source for these two bits, so stored copies are masked out before
    // the current ones are added.
    UINT state = m_model->rows[row].state & ~(LVIS_SELECTED | LVIS_FOCUSED);
    const QModelIndex index = m_model->index(row, 0);
    if (selectionModel()->isRowSelected(row, {}))
        state |= LVIS_SELECTED;
    if (currentIndex().isValid() && currentIndex().row() == index.row())
        state |= LVIS_FOCUSED;
    return state & mask;
}

BOOL CListCtrlEx::SetItemState(int row, UINT state, UINT mask)
{
    if (row < 0 || row >= GetItemCount())
        return FALSE;
    const QModelIndex index = m_model->index(row, 0);
    // Only states named in the mask change; a state bit outside it is ignored.
    if (mask & LVIS_SELECTED) {
        selectionModel()->select(
            index, ((state & LVIS_SELECTED) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                       QItemSelectionModel::Rows);
    }
    if (mask & LVIS_FOCUSED) {
        // NoUpdate moves the focus without touching the selection, which has its own bit above.
        if (state & LVIS_FOCUSED)
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        else if (currentIndex().row() == row)
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    // The other bits are kept in the row. With 0x1000 stored, mask 0xF000 and state 0x2000, the
    // result is 0x2000, and bits outside the mask stay.
    const UINT own = mask & ~(LVIS_SELECTED | LVIS_FOCUSED);
    UINT& bits = m_model->rows[row].state;
    const UINT updated = (bits & ~own) | (state & own);
    if (updated != bits) {
        bits = updated;
        m_model->rowChanged(row);
        // The whole strip is repainted, including the room to the right of the last column, which
        // belongs to no cell.
        const QRect bounds = rowRect(row);
        viewport()->update(QRect(0, bounds.top(), viewport()->width(), bounds.height()));
    }
    return TRUE;
}

int CListCtrlEx::GetSelectedCount() const
{
    return int(selectionModel()->selectedRows().size());
}

void CListCtrlEx::SwapRows(int a, int b)
{
    const int count = GetItemCount();
    if (a < 0 || b < 0 || a >= count || b >= count || a == b)
        return;
    // Texts, data and image change places; state bits, selection and focus stay at their row
    // numbers.
    ListRow& first = m_model->rows[a];
    ListRow& second = m_model->rows[b];
    std::swap(first.texts, second.texts);
    std::swap(first.data, second.data);
    std::swap(first.image, second.image);
    m_model->rowChanged(a);
    m_model->rowChanged(b);
}

BOOL CListCtrlEx::MoveRow(int from, int to)
{
    if (from < 0 || from >= GetItemCount() || to < 0)
        return FALSE;
    // Inserts an empty row at the target, swaps the contents into it and deletes the emptied
    // source. In A B C D, moving 3 to 1 gives A D B C, while moving 1 to 3 gives A C B D: the row
    // lands before the one that stood at the target.
    const int at = InsertItem(to, QString());
    if (at < 0)
        return FALSE;
    // An insertion above the source pushes it down by one. If both places are equal, source is the
    // new blank row itself, the swap does nothing and the blank is deleted again.
    const int source = at < from ? from + 1 : from;
    SwapRows(source, at);
    DeleteItem(source);
    return TRUE;
}

// ---- sorting

CListCtrlEx::DataType CListCtrlEx::Char2DataType(QChar letter)
{
    // Unknown letters, the '-' placeholder among them, count as String.
    const qsizetype index = s_csDataTypes.indexOf(letter);
    return index < 0 ? String : DataType(index);
}

QChar CListCtrlEx::DataType2Char(DataType type)
{
    return type >= 0 && type < s_csDataTypes.size() ? s_csDataTypes.at(type) : u'S';
}

int CListCtrlEx::DataType2ListAlign(DataType type)
{
    return type == Long || type == ULong || type == Float || type == Currency ? LVCFMT_RIGHT : LVCFMT_LEFT;
}

CListCtrlEx::DataType CListCtrlEx::GetDataType(int column) const
{
    if (column < 0 || column >= m_csDataTypes.size())
        return String;
    return Char2DataType(m_csDataTypes.at(column));
}

BOOL CListCtrlEx::SetDataType(int column, DataType type, int alignment)
{
    // Type slots are created by Initialize alone, so a column inserted beyond them is refused here
    // and sorts as String.
    if (column < 0 || column >= m_csDataTypes.size() || type < String || type > Currency)
        return FALSE;
    m_csDataTypes[column] = DataType2Char(type);
    // A negative alignment asks for the type's usual one.
    const int format = alignment < 0 ? DataType2ListAlign(type) : alignment;
    if (column < GetColCount() && GetColumnFormat(column) != format)
        m_model->setColumnFormat(column, format);
    return TRUE;
}

void CListCtrlEx::SortOn(int column)
{
    if (column < 0)
        return;
    // Sorting the same column again flips the direction; another column starts ascending.
    const bool ascending = column != m_nSortColumn || !m_bSortAscending;
    QStringList texts;
    texts.reserve(GetItemCount());
    // One text per row, with empty ones for missing cells, keeps text positions equal to row
    // numbers, which reorder depends on.
    for (const ListRow& row : m_model->rows)
        texts.append(column < row.texts.size() ? row.texts[column] : QString());
    m_model->reorder(TevUI::detail::sortOrder(texts, GetDataType(column), ascending));
    m_nSortColumn = column;
    m_bSortAscending = ascending;
    if (column < GetColCount()) {
        header()->setSortIndicatorShown(true);
        header()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
}

void CListCtrlEx::OnColumnClick(int column)
{
    if (!m_bHeaderSortDisabled)
        SortOn(column);
}

// ---- export

void CListCtrlEx::ScanColumns(QList<DWORD>& widths) const
{
    widths.clear();
    for (int column = 0; column < GetColCount(); ++column)
        widths.append(ScanColumn(column));
}

DWORD CListCtrlEx::ScanColumn(int column) const
{
    DWORD longest = 0;
    for (int row = 0; row < GetItemCount(); ++row)
        longest = std::max<DWORD>(longest, DWORD(GetItemText(row, column).size()));
    return longest;
}

BOOL CListCtrlEx::Export(QIODevice* file, ExportFormat format, const QString& separator) const
{
    if (!file || !file->isWritable())
        return FALSE;
    const int columns = GetColCount();
    QList<DWORD> widths;
    // Only the plain format pads its cells, so CSV skips this extra pass over the list.
    if (format == Plain)
        ScanColumns(widths);
    for (int row = 0; row < GetItemCount(); ++row) {
        QString line;
        for (int column = 0; column < columns; ++column) {
            QString cell = GetItemText(row, column);
            const bool last = column == columns - 1;
            if (format == Plain) {
                // The width is the column's longest text, so the truncation flag never cuts:
                // beside "abc", the cell "a" becomes "a" and two blanks.
                cell = cell.leftJustified(int(widths[column]), u' ', true);
                if (!last)
                    cell += separator;
            } else {
                // A field that holds the comma, a quote or a line break is quoted, the quote doubled.
                TevUtil::ConvertToCSV(cell, 0, '"', ',');
                if (!last)
                    cell += u',';
            }
            line += cell;
        }
        line += QStringLiteral("\r\n");
        const QByteArray bytes = line.toUtf8();
        // A short write counts as failure too. Rows already written stay in the device, and the
        // caller has to discard them.
        if (file->write(bytes) != bytes.size())
            return FALSE;
    }
    return TRUE;
}

BOOL CListCtrlEx::Export(const QString& path, ExportFormat format, const QString& separator)
{
    // Data goes to a temporary file that replaces the target only on commit, so a failed export
    // leaves an existing file as it was.
    QSaveFile file(path);
    auto fail = [&](const QString& reason) {
        TevUtil::AfxMessageBox(QStringLiteral("%1\n%2").arg(QDir::toNativeSeparators(path), reason),
                               MB_OK | MB_ICONEXCLAMATION, this);
        return FALSE;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // Called while the file is still empty, before any list content goes in.
    Platform::makeFilePrivate(file, path);
    if (!Export(&file, format, separator)) {
        // Read before cancelling, so that the message describes the write that failed.
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    // Replacing the target happens here, so an export whose rows were all written can still fail.
    if (!file.commit())
        return fail(file.errorString());
    return TRUE;
}

// ---- view settings

void CListCtrlEx::SelAlways(BOOL always)
{
    // Compared as bool because a BOOL may hold any nonzero value: going from 1 to 2 is no change
    // and needs no repaint.
    if (bool(always) == bool(m_bSelAlways))
        return;
    m_bSelAlways = always;
    viewport()->update();
}

void CListCtrlEx::WideSelection(BOOL wide)
{
    if (bool(wide) == bool(m_bWideSelection))
        return;
    m_bWideSelection = wide;
    viewport()->update();
}

void CListCtrlEx::SetTextColor(const QColor& colour)
{
    m_clrText = colour;
    viewport()->update();
}

void CListCtrlEx::SetTextBkColor(const QColor& colour)
{
    m_clrTextBk = colour;
    viewport()->update();
}

void CListCtrlEx::SetBkColor(const QColor& colour)
{
    m_clrBk = colour;
    // The viewport fills its empty area from the Base colour, so m_clrBk alone would not reach the
    // space around the rows.
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, colour);
    viewport()->setPalette(palette);
    viewport()->update();
}

void CListCtrlEx::SetImageList(const QList<QPixmap>& images, int which)
{
    // The first state image sets the width reserved for all of them, and an empty list sets it to
    // 0. Kinds other than state and small are ignored.
    if (which == LVSIL_STATE) {
        m_stateImages = images;
        m_nStateImageWidth = images.isEmpty() ? 0 : images.first().width();
    } else if (which == LVSIL_SMALL) {
        m_smallImages = images;
    }
    viewport()->update();
}
