/*
 * Shows rows of text under captioned columns and turns the user's clicks and keys into calls on an
 * owner object. The column count and captions must be set before CreateEntries, which turns them
 * into the header, the widths and m_nRows blank rows. Afterwards insertions and removals by text
 * set m_nRows back to the number of rows present. CollectSelection takes a snapshot of the
 * selected rows, which the getters read until ClearSelection drops it. A double-click and Enter
 * both end in ActivateCurrent, while Delete is reported when the key is released.
 */
#include "Spectro/PhotometricsComponents/PhotoTbl/EntriesListCtrl.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTabWidget>

#include <algorithm>

namespace PhotoTbl {

namespace {

// A list on a page of a tab control (whose pages sit in the control's stack).
bool onTabPage(const QWidget* list)
{
    // The walk ends at the list's own window, so a tab control further out, beyond a dialog that
    // holds the list, does not count.
    for (const QWidget* w = list->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<const QTabWidget*>(w))
            return true;
        else if (w->isWindow())
            break;
    return false;
}

} // namespace

CListViewTasks::~CListViewTasks() = default;
void CListViewTasks::OnEntryDoubleClick(const QString&, int) {}
void CListViewTasks::OnEntriesDelete() {}

CEntriesListCtrl::CEntriesListCtrl(CListViewTasks* owner, QWidget* parent)
    : QTreeWidget(parent), m_owner(owner)
{
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAllColumnsShowFocus(true);
    if (parent)
        setFont(parent->font());
}

void CEntriesListCtrl::SetEntryCount(int n)
{
    // FitColumns indexes captions and widths by column number, so each column needs its entry in
    // both before the columns are built.
    m_nColumns = n;
    for (int i = 0; i < n; ++i) {
        m_captions.append(QString());
        m_widths.push_back(5);
    }
}

void CEntriesListCtrl::SetColumnCaption(int index, const QString& text)
{
    if (index >= 0 && index < m_captions.size())
        m_captions[index] = text;
}

void CEntriesListCtrl::CreateEntries()
{
    // Rows present before are deleted with their texts; callers fill the new blank rows
    // afterwards.
    clear();
    setColumnCount(m_nColumns);
    setHeaderLabels(m_captions.mid(0, m_nColumns));
    FitColumns();
    for (int r = 0; r < m_nRows; ++r)
        addTopLevelItem(new QTreeWidgetItem(QStringList(QVector<QString>(m_nColumns))));
}

void CEntriesListCtrl::FitColumns()
{
    const int charWidth = QFontMetrics(font()).averageCharWidth();
    int total = 0;
    for (int i = 0; i < m_nColumns; ++i) {
        m_widths[size_t(i)] = int(m_captions[i].size()) * charWidth;
        total += m_widths[size_t(i)];
    }
    const int client = viewport()->width();
    if (m_nColumns > 0) {
        // The difference is shared equally and may be negative. Captions of 5 and 10 characters at
        // 6 pixels need 30 and 60; in a list 201 wide each gains 55, giving 85 and 115, and the
        // last column takes the pixel lost by the division. In a list 60 wide each loses 15.
        const int extra = (client - total) / m_nColumns;
        int running = 0;
        for (int i = 0; i < m_nColumns; ++i) {
            m_widths[size_t(i)] += extra;
            running += m_widths[size_t(i)];
        }
        if (running < client)
            ++m_widths.back();
        for (int i = 0; i < m_nColumns; ++i)
            setColumnWidth(i, m_widths[size_t(i)]);
    }
}

bool CEntriesListCtrl::LayoutColumns()
{
    // With a row count of zero CreateEntries builds the header and nothing below it.
    m_nRows = 0;
    CreateEntries();
    return true;
}

void CEntriesListCtrl::insertRow(const QStringList& texts, int index)
{
    QStringList row = texts;
    while (row.size() < columnCount())
        row.append(QString());
    // An index out of range still inserts: a negative one puts the row on top, one past the end
    // appends it.
    insertTopLevelItem(std::clamp(index, 0, topLevelItemCount()), new QTreeWidgetItem(row));
    m_nRows = topLevelItemCount();
}

void CEntriesListCtrl::AddItem(const QString& text, int index)
{
    insertRow({text}, index);
}

void CEntriesListCtrl::AddItem2(const QString& first, const QString& second, int index)
{
    insertRow({first, second}, index);
}

void CEntriesListCtrl::AddItem3(const QString& first, const QString& second, const QString& third, int index)
{
    insertRow({first, second, third}, index);
}

void CEntriesListCtrl::RemoveItemsByText(const QString& text)
{
    // Going from the bottom up keeps the indices of the rows still to be tested unchanged.
    // takeTopLevelItem gives up ownership, hence the delete.
    for (int i = topLevelItemCount() - 1; i >= 0; --i)
        if (topLevelItem(i)->text(0).compare(text, Qt::CaseInsensitive) == 0)
            delete takeTopLevelItem(i);
    m_nRows = topLevelItemCount();
}

void CEntriesListCtrl::SetEntries(const QStringList& texts)
{
    // The count must be set first, because CreateEntries builds that many rows.
    SetRowCount(int(texts.size()));
    CreateEntries();
    for (int i = 0; i < int(texts.size()) && i < topLevelItemCount(); ++i)
        topLevelItem(i)->setText(0, texts[i]);
}

int CEntriesListCtrl::EntryOf(const QString& text) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->text(0).compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void CEntriesListCtrl::SetEntryStatus(int row, const QString& status)
{
    // A row that does not exist, such as the -1 of GetSelectedRow, is ignored.
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setText(1, status);
}

void CEntriesListCtrl::ApplyToSelection(const std::function<bool(const QString&)>& apply,
                                        const QString& status)
{
    // Statuses go to the row indices noted at collection, so apply must not insert, remove or
    // reorder rows.
    const int n = CollectSelection();
    for (int i = 0; i < n; ++i)
        if (apply(GetSelectedText(i)))
            SetEntryStatus(GetSelectedRow(i), status);
    ClearSelection();
}

int CEntriesListCtrl::ClearSelection()
{
    m_selectedTexts.clear();
    m_selectedRows.clear();
    for (int r = 0; r < m_nRows && r < topLevelItemCount(); ++r)
        topLevelItem(r)->setSelected(false);
    return m_nRows;
}

int CEntriesListCtrl::CollectSelection()
{
    // A held collection is answered unchanged even if the user has selected other rows since;
    // ClearSelection must come before a fresh one. Texts and rows are added in pairs, so one index
    // serves both.
    if (m_selectedTexts.isEmpty()) {
        for (int r = 0; r < m_nRows && r < topLevelItemCount(); ++r) {
            if (topLevelItem(r)->isSelected()) {
                m_selectedRows.push_back(r);
                m_selectedTexts.append(topLevelItem(r)->text(0));
            }
        }
    }
    return int(m_selectedTexts.size());
}

void CEntriesListCtrl::ActivateCurrent()
{
    QTreeWidgetItem* item = currentItem();
    // The current row can be unselected, for instance after a Ctrl-click on it, and is then not
    // reported.
    if (!item || !item->isSelected())
        return;
    const QString text = item->text(0);
    if (!text.isEmpty() && m_owner)
        m_owner->OnEntryDoubleClick(text, indexOfTopLevelItem(item));
}

void CEntriesListCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTreeWidget::mouseDoubleClickEvent(event);
    ActivateCurrent();
}

void CEntriesListCtrl::keyPressEvent(QKeyEvent* event)
{
    // Enter does by keyboard what a double-click does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ActivateCurrent();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CEntriesListCtrl::keyReleaseEvent(QKeyEvent* event)
{
    // A tab control's page list (the history of a summary) has nothing to delete.
    if (event->key() == Qt::Key_Delete && m_owner && !onTabPage(this))
        m_owner->OnEntriesDelete();
    QTreeWidget::keyReleaseEvent(event);
}

void CEntriesListCtrl::focusInEvent(QFocusEvent* event)
{
    // The current row set below uses NoUpdate, so it gives the keyboard a start without selecting
    // that row.
    QTreeWidget::focusInEvent(event);
    // The keyboard needs a current row to start from.
    if (topLevelItemCount() > 0 && !currentIndex().isValid())
        selectionModel()->setCurrentIndex(model()->index(0, 0), QItemSelectionModel::NoUpdate);
}

} // namespace PhotoTbl
