// CPointFinderGridWnd: the table of one point finder data set. Row 1..n show the picked points
// (number, X, Y, description), row n + 1 is the empty entry row into which new X values are typed.
// The rows mirror the data set's point list: the control changes the points and tells the table
// which rows to refill; typed cells, keys, the current row and column widths go to the control.
#pragma once

#include "Common/TevGrid/GridWnd.h"

#include <array>

namespace PointFinder {

class CDataSet;
class CPointFinderCtrl;
struct CDataPoint;

class ORVEXA_EXPORT CPointFinderGridWnd : public TevGrid::CGXGridWnd {
    Q_OBJECT
public:
    static constexpr TevGrid::ROWCOL kColumnX = 1;
    static constexpr TevGrid::ROWCOL kColumnY = 2;
    static constexpr TevGrid::ROWCOL kColumnDescription = 3;
    static constexpr int kColumns = 3;

    CPointFinderGridWnd(CPointFinderCtrl& control, CDataSet& set, QWidget* parent);

    CDataSet& dataSet() const { return m_set; }

    // Headings of columns 0-3 (No., X, Y, Description) and the widths the control remembers
    // (-1: from the heading's length).
    void SetHeadings(const std::array<QString, 4>& headings);
    void SetYHeading(const QString& heading);
    void ApplyColumnWidths(const std::array<LONG, 4>& widths);
    // Columns 1 and 3 take typing only with the right "Edit".
    void ApplyEditRights(bool canEdit);
    void SetTableFont(const QFont& font);

    // Row operations.
    void FillRow(int row, const CDataPoint& point, bool insert);
    BOOL RemoveRow(int row);
    void ClearRows();
    void Rebuild();
    void ReformatValues();
    // The current row when it holds a point (1..n), else -1.
    int GetCurrentPointRow() const;
    // Moves the current cell without asking the control (it asked for the move).
    void MoveCurrentCell(int row, TevGrid::ROWCOL col);
    // Ends an open editor, keeping what was typed when it validates.
    void EndEditing();
    void SelectAllCells();
    // Rows first..last of the selection; false without one that covers every column.
    bool SelectedWholeRows(int& first, int& last) const;

    // The cells as text: one line per row, TAB between cells, CR LF after each line. The whole
    // table (all) or the selection; with nothing selected the current cell's text.
    QString CopyText(bool all) const;

    BOOL OnStartEditing(TevGrid::ROWCOL row, TevGrid::ROWCOL col) override;
    BOOL OnEndEditing(TevGrid::ROWCOL row, TevGrid::ROWCOL col) override;
    void OnMovedCurrentCell(TevGrid::ROWCOL row, TevGrid::ROWCOL col) override;
    BOOL OnTrackColWidthEnd(TevGrid::ROWCOL col, int width) override;
    BOOL OnRButtonClickedRowCol(TevGrid::ROWCOL row, TevGrid::ROWCOL col, UINT flags, QPoint point) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // The checks of a typed X (warnings 200 and 202, history at acceptance); true when it stands.
    bool validateX(int row, const QString& text, double& x);
    bool endXEdit(int row, const QString& text);
    bool endDescriptionEdit(int row, const QString& text);
    // Tab, Shift+Tab and Enter after the current cell's edit: true when the key was one of them.
    bool moveByKey(int key, Qt::KeyboardModifiers modifiers);
    void writeRow(TevGrid::ROWCOL row, const CDataPoint& point);
    void renumber(TevGrid::ROWCOL from);
    void ensureEntryRow();
    void restoreRow(int row);

    CPointFinderCtrl& m_control;
    CDataSet& m_set;
    bool m_lastEditAccepted = true;
    bool m_storing = false;
    QString m_textAtStart;
};

} // namespace PointFinder
