// The history control's read-only grid: description, date and time, user. Row headers are hidden;
// a finished column-border drag is reported to the control.
#pragma once

#include "Common/TevGrid/TevGridWnd.h"

namespace History {

class CHistoryCtrl;

class ORVEXA_EXPORT CHistoryGrid : public TevGrid::CTevGridWnd {
    Q_OBJECT
public:
    CHistoryGrid(CHistoryCtrl* control, QWidget* parent);

    // The three column headers, taken when the grid initialises.
    void setHeaders(const QStringList& headers) { m_headers = headers; }

    void SetupGrid() override;
    void InitCols() override;
    BOOL CanEdit(TevGrid::ROWCOL, TevGrid::ROWCOL) const override { return FALSE; }
    BOOL OnTrackColWidthEnd(TevGrid::ROWCOL col, int width) override;

private:
    CHistoryCtrl* m_control;
    QStringList m_headers;
};

} // namespace History
