// CEntriesListCtrl: the report list that the column chooser and the view pages show entries in.
// It collects the user's selection once for its owner and hands a double-clicked entry to it.
#pragma once

#include "Platform/Base/Export.h"

#include <QStringList>
#include <QTreeWidget>

#include <functional>
#include <vector>

namespace PhotoTbl {

// The owner of an entries list.
class ORVEXA_EXPORT CListViewTasks {
public:
    virtual ~CListViewTasks();
    virtual void OnEntryDoubleClick(const QString& text, int row) = 0;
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
    // Builds the columns (widths from the captions, the rest of the width shared) and the rows.
    void CreateEntries();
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

private:
    int m_nColumns = 0;
    int m_nRows = 0;
    QStringList m_captions;
    std::vector<int> m_widths;
    QStringList m_selectedTexts;
    std::vector<int> m_selectedRows;
    CListViewTasks* m_owner; // not owned
};

} // namespace PhotoTbl
