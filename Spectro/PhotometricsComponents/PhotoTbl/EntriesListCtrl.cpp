#include "Spectro/PhotometricsComponents/PhotoTbl/EntriesListCtrl.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>

namespace PhotoTbl {

CListViewTasks::~CListViewTasks() = default;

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
    clear();
    setColumnCount(m_nColumns);
    setHeaderLabels(m_captions.mid(0, m_nColumns));
    const int charWidth = QFontMetrics(font()).averageCharWidth();
    int total = 0;
    for (int i = 0; i < m_nColumns; ++i) {
        m_widths[size_t(i)] = int(m_captions[i].size()) * charWidth;
        total += m_widths[size_t(i)];
    }
    const int client = viewport()->width();
    if (m_nColumns > 0) {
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
    for (int r = 0; r < m_nRows; ++r)
        addTopLevelItem(new QTreeWidgetItem(QStringList(QVector<QString>(m_nColumns))));
}

void CEntriesListCtrl::SetEntries(const QStringList& texts)
{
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
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setText(1, status);
}

void CEntriesListCtrl::ApplyToSelection(const std::function<bool(const QString&)>& apply,
                                        const QString& status)
{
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

} // namespace PhotoTbl
