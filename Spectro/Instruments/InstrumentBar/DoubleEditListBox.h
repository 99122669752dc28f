// A list of two-column rows edited in place, with column titles and an empty row at the end for
// new entries (the serial numbers of the add-instrument wizard). The parent decides which edits
// are accepted: each notification goes to the validator (or, without one, to the parent as a
// record notice); 0 accepts, anything else refuses.
#pragma once

#include "Common/TevUI/ControlNotify.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>

#include <functional>
#include <vector>

class QLabel;

namespace InstrumentBar {

struct DOUBLE_EDIT_ROW {
    QString left, right;
    bool enabled = true;
    bool committed = false; // false only for the empty row at the end
};

// The notification codes and their record.
enum : UINT {
    DEN_ADDING = 1524,   // the empty row's edit ended: text included
    DEN_ADDED = 1525,    // the row was added
    DEN_CHANGING = 1526, // a committed row's cell changed: text included
    DEN_CHANGED = 1527,  // the row was changed
    DEN_DELETING = 1528, // Delete on a committed row
};
struct NMDOUBLEEDIT {
    NMHDR hdr;
    LONG mask = 3; // 7 with the text
    LONG row = -1;
    LONG column = 0;
    QString text;
};

class CDoubleEditListBox;

// The in-place edit box: Return or leaving ends the edit, Escape cancels it, Tab and Shift+Tab
// move between the columns; Insert is swallowed.
class CDoubleEditBox final : public QLineEdit {
    Q_OBJECT
public:
    enum End { Return, Escape, Tab, BackTab };
    CDoubleEditBox(CDoubleEditListBox* list, QWidget* parent);

protected:
    bool event(QEvent* e) override; // Tab and Shift+Tab are the box's own keys
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void finish(End how);
    CDoubleEditListBox* m_list;
    bool m_ended = false;
};

class CDoubleEditListBox final : public QListWidget {
    Q_OBJECT
public:
    enum : UINT { IDC_EDIT = 1001, IDC_LEFT_TITLE = 1002, IDC_RIGHT_TITLE = 1003, IDC_TITLE_REST = 1004 };

    CDoubleEditListBox(bool withTitles, const QString& leftTitle, const QString& rightTitle, QWidget* parent = nullptr);

    std::function<LRESULT(const NMDOUBLEEDIT&)> validator;

    bool SetColumnTitle(int column, const QString& title);
    int InsertRow(int row, const QString& left, const QString& right);
    void SetRowEnabled(int row, bool enabled);
    bool IsRowEnabled(int row) const;
    bool GetRow(int row, QString& left, QString& right) const;
    // Deletes a committed row without asking; false for the empty row or one that does not exist.
    bool DeleteRow(int row);
    // The committed rows (the empty row at the end is not counted).
    int GetCount() const;
    const DOUBLE_EDIT_ROW* rowData(int row) const;

    void StartEdit(int column, int row, const QString* initial = nullptr);
    CDoubleEditBox* editBox() const { return m_edit; }
    int editColumn() const { return m_editColumn; }
    // Ends the active edit; true when the edit ended (an accepted or unchanged text).
    bool EndEdit(CDoubleEditBox::End how);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    LRESULT notify(UINT code, int row, int column, const QString* text);
    void appendEmptyRow();
    void deleteRow(int row);
    void placeTitles();

    std::vector<DOUBLE_EDIT_ROW> m_rows;
    bool m_withTitles;
    QLabel* m_titles[3] = {};
    QPointer<CDoubleEditBox> m_edit;
    int m_editColumn = 0;
    int m_editRow = -1;
};

} // namespace InstrumentBar
