// CAreaMeterGridWnd: the table of one area meter data set. One row per region, the last row the
// empty new-region row; columns colour, start, end, divisor, area, result, description. The table
// keeps no region itself: typed cells, the current row and the Delete key go to the control,
// which decides and refills the rows.
#pragma once

#include "Common/TevGrid/GridWnd.h"

#include <QStringList>

namespace AreaMeter {

class CAreaMeterCtrl;
class CHatchWell;

class ORVEXA_EXPORT CAreaMeterGridWnd : public TevGrid::CGXGridWnd {
    Q_OBJECT
public:
    static constexpr int kColumns = 7;

    CAreaMeterGridWnd(CAreaMeterCtrl& owner, QWidget* parent);

    // Headings of columns 0-7 ("," title "," width, as the string table gives them).
    void SetHeadings(const QStringList& headings);
    // The control's font for the cells, in bold for the headings.
    void SetTableFont(const QFont& font);
    // One row's texts (columns 1-7) and its colour swatch.
    void FillRow(int row, const QStringList& texts, QColor colour);
    // The colour and hatch chooser for a row, below its colour cell (a click on the cell or Space
    // on it opens it). It reports to the control when it closes.
    CHatchWell* OpenChooser(int row);

protected:
    BOOL OnEndEditing(TevGrid::ROWCOL row, TevGrid::ROWCOL col) override;
    // A number the control could not read stays in its editor.
    void OnEditRefused(TevGrid::ROWCOL row, TevGrid::ROWCOL col, const QString& text) override;
    // A width the user gives a column holds for every table.
    BOOL OnTrackColWidthEnd(TevGrid::ROWCOL col, int width) override;
    void OnMovedCurrentCell(TevGrid::ROWCOL row, TevGrid::ROWCOL col) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CAreaMeterCtrl& m_owner;
};

} // namespace AreaMeter
