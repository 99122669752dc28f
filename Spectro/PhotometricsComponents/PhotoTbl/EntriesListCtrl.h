// CEntriesListCtrl: the report list that the column chooser, the view pages and the photometric
// method pages show entries in. It collects the user's selection once for its owner and hands a
// double-clicked entry and the Delete key to it.
#pragma once

#include "Platform/Base/Export.h"

#include <QStringList>
#include <QTreeWidget>

#include <functional>
#include <vector>

namespace PhotoTbl {

// The owner of an entries list; both callbacks do nothing unless overridden.
class ORVEXA_EXPORT CListViewTasks {
public:
    virtual ~CListViewTasks();
    virtual void OnEntryDoubleClick(const QString& text, int row);
    // The Delete key was released in the list (not told by a list on a tab control's page).
    virtual void OnEntriesDelete();
};

class ORVEXA_EXPORT CEntriesListCtrl : public QTreeWidget {
    Q_OBJECT
public:
    explicit CEntriesListCtrl(CListViewTasks* owner, QWidget* parent = nullptr);

    // n columns with empty captions and a width of 5 each.
    void SetEntryCount(int n);
    void SetColumnCaption(int index, const QString& text);
    void SetRowCount(int n) { m_nRows = n; }
    int GetRowCount() const { return m_nRows; }
    QString GetColumnCaption(int index) const { return m_captions.value(index); }
    // Builds the columns (widths from the captions, the rest of the width shared) and the rows.
    void CreateEntries();
    // The columns alone, for a list that a dialog made: no rows are kept afterwards.
    bool LayoutColumns();
    // The widths again for the list's present width: each caption's characters, and what is left
    // (or missing) shared out evenly.
    void FitColumns();
    int ColumnWidthOf(int index) const
    {
        return index >= 0 && size_t(index) < m_widths.size() ? m_widths[size_t(index)] : 0;
    }
    // One row at index with the texts in the first one, two or three columns; the kept row count
    // follows the list.
    void AddItem(const QString& text, int index);
    void AddItem2(const QString& first, const QString& second, int index);
    void AddItem3(const QString& first, const QString& second, const QString& third, int index);
    // Deletes every row whose first column names text, case aside.
    void RemoveItemsByText(const QString& text);
    // One row for each text, the text in its first column (the columns built as above).
    void SetEntries(const QStringList& texts);
    // The row whose first column names text, case aside; -1 when none does.
    int EntryOf(const QString& text) const;
    // The second column: whether the entry is shown or hidden.
    void SetEntryStatus(int row, const QString& status);
    // Hands each selected row's text to apply, sets the status of those it answers true for, and
    // clears the selection.
    void ApplyToSelection(const std::function<bool(const QString&)>& apply, const QString& status);
    // Empties the collection and deselects the rows; answers the row count.
    int ClearSelection();
    // Collects the selected rows' indices and first-column texts unless a collection is held;
    // answers the number of collected texts.
    int CollectSelection();
    QString GetSelectedText(int i) const { return m_selectedTexts.value(i); }
    int GetSelectedRow(int i) const
    {
        return i >= 0 && size_t(i) < m_selectedRows.size() ? m_selectedRows[size_t(i)] : -1;
    }
    // The row that is selected and current, as a double-click takes it.
    void ActivateCurrent();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void insertRow(const QStringList& texts, int index);

    int m_nColumns = 0;
    int m_nRows = 0;
    QStringList m_captions;
    std::vector<int> m_widths;
    QStringList m_selectedTexts;
    std::vector<int> m_selectedRows;
    CListViewTasks* m_owner; // not owned
};

} // namespace PhotoTbl
