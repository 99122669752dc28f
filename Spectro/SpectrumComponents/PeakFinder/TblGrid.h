// CTblGrid: the peak finder's table window. Five columns under one heading row: the running
// number, the peak or valley symbol (cells 101 and 102), X, Y and the description. The control
// fills it; the table keeps nothing of the data set itself. Only descriptions edit, and only for
// a user with the control's edit right; an edited description goes to the control.
#pragma once

#include "Common/TevGrid/GridWnd.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderSettings.h"

#include <array>
#include <vector>

namespace PeakFinder {

// What the table needs of its control.
class TableOwner {
public:
    virtual ~TableOwner() = default;
    virtual bool CanEditDescriptions() const = 0;
    // The tab value of the data set shown.
    virtual int SelectedTab() const = 0;
    // A description cell of row (1-based) changed while the data set of tab was shown.
    virtual void DescriptionEdited(int tab, int row, const QString& oldText, const QString& newText) = 0;
    // The user gave column col (1-5) a width.
    virtual void ColumnWidthChanged(int col, int width) = 0;
};

class ORVEXA_EXPORT CTblGrid : public TevGrid::CGXGridWnd {
    Q_OBJECT
public:
    static constexpr int kColumns = 5;
    static constexpr int kDescriptionColumn = 5;
    static constexpr std::array<int, kColumns> kDefaultWidths{40, 40, 100, 75, 100};

    explicit CTblGrid(QWidget* parent = nullptr, TableOwner* owner = nullptr);

    // Headings of columns 1-5.
    void SetHeadings(const std::array<QString, kColumns>& headings);
    void SetHeading(int col, const QString& text);
    // Stored widths (-1 keeps the default).
    void ApplyColumnWidths(const std::array<LONG, kColumns>& widths);
    // The rows of one data set; none leaves one empty row.
    void Fill(const std::vector<PeakTableRow>& rows);
    // Whether the rows are a data set's (not the one empty row of no data set).
    bool HasDataRows() const { return m_dataRows; }

    // The cells as text: one line per row, TAB between cells, CR LF after each line. The whole
    // table (all) or the selection; with nothing selected the current cell's text, and nothing
    // without one.
    QString CopyText(bool all) const;
    bool CanCopy() const { return m_dataRows; }
    // Columns 1 to 5 of every row.
    void SelectAllRows();

    BOOL OnStartEditing(TevGrid::ROWCOL row, TevGrid::ROWCOL col) override;
    BOOL OnEndEditing(TevGrid::ROWCOL row, TevGrid::ROWCOL col) override;
    // Widths the user sets are the control's to store.
    BOOL OnTrackColWidthEnd(TevGrid::ROWCOL col, int width) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // Tab in the description column: to column 1 of the next row (the last row stays); Enter: one
    // row down. FALSE when the key is not one of these.
    bool moveFromDescription(bool tab);
    void fillRows(const std::vector<PeakTableRow>& rows);

    TableOwner* m_owner;
    bool m_dataRows = false;
    QString m_oldDescription;
    int m_editTab = 0;
};

} // namespace PeakFinder
