/*
 * Keeps a table and the strip below it in step: it divides the control's area between them,
 * scrolls the table to the column a strip action asks for, and draws the table from a given
 * column. Columns are 1-based here, while Qt's sections count from 0, hence the shifts by one.
 */
#include "Spectro/SpectrumComponents/SpectroControl/TableStrip.h"

#include "Common/TevGrid/GridPrint.h"

#include <QAbstractSlider>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace SpectroControl {

int ScrollTableToColumn(QTableView& table, int action, int position, int first, int last)
{
    int left = first;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd:
        ++left;
        break;
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub:
        --left;
        break;
    case QAbstractSlider::SliderToMinimum:
        left = 1;
        break;
    case QAbstractSlider::SliderToMaximum:
        left = last;
        break;
    default:
        left = position + 1;
        break;
    }
    // The inner max keeps the upper bound at 1 for a table without columns, because std::clamp
    // needs its bounds in order.
    left = std::clamp(left, 1, std::max(last, 1));
    QScrollBar* bar = table.horizontalScrollBar();
    // In per-item mode the bar counts columns; otherwise it counts pixels, so the column's offset
    // is looked up.
    if (table.horizontalScrollMode() == QAbstractItemView::ScrollPerItem)
        bar->setValue(left - 1);
    else
        bar->setValue(table.horizontalHeader()->sectionPosition(left - 1));
    // columnAt gives -1 when no column lies there, which becomes 1.
    return std::max(1, table.columnAt(0) + 1);
}

TableStripLayout LayOutTableAndStrip(const QSize& control, int stripHeight)
{
    const int tableHeight = std::max(0, control.height() - stripHeight);
    return {QRect(0, 0, control.width(), tableHeight), QRect(0, tableHeight, control.width(), stripHeight)};
}

void DrawTableFromColumn(TevGrid::CGXGridWnd& table, TevOcx::CDC& dc, const QRect& rc, int firstColumn,
                         const std::function<void()>& prepare)
{
    const BOOL locked = table.LockUpdate(TRUE);
    if (prepare)
        prepare();
    // First column 4 hides columns 1 to 3 for the drawing.
    const auto hidden = TevGrid::ROWCOL(firstColumn - 1);
    if (hidden > 0)
        table.HideCols(1, hidden);
    TevGrid::DrawGrid(table, dc, rc);
    if (hidden > 0)
        table.HideCols(1, hidden, FALSE);
    table.LockUpdate(locked);
}

} // namespace SpectroControl
