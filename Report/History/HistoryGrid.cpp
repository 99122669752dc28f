/*
 * Sets up the read-only history grid, which takes its columns from headers given beforehand and
 * passes finished border drags to its control; events and sort order stay with the control.
 */
#include "Report/History/HistoryGrid.h"

#include "Report/History/HistoryCtrl.h"

#include <QHeaderView>

namespace History {

using TevGrid::ROWCOL;

CHistoryGrid::CHistoryGrid(CHistoryCtrl* control, QWidget* parent)
    : CTevGridWnd(1, 0, control, parent), m_control(control)
{
    setObjectName(QStringLiteral("HistoryGrid"));
}

void CHistoryGrid::SetupGrid()
{
    CTevGridWnd::SetupGrid();
    verticalHeader()->hide();
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void CHistoryGrid::InitCols()
{
    SetColCount(ROWCOL(m_headers.size()));
    HideCols(0, 0); // no row headers, on screen or drawn
    // Row 0 is the header row and column 0 the hidden row header, so m_headers[0] goes to column
    // 1.
    for (int c = 0; c < m_headers.size(); ++c)
        SetValueRange(TevGrid::CGXRange(0, ROWCOL(c + 1)), m_headers[c]);
}

BOOL CHistoryGrid::OnTrackColWidthEnd(ROWCOL col, int width)
{
    const BOOL done = CTevGridWnd::OnTrackColWidthEnd(col, width);
    m_control->columnWidthDragged(int(col), width);
    return done;
}

} // namespace History
