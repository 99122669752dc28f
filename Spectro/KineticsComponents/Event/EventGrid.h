// The grid window of the event table: one row per event of the bound list, the columns No.
// (the row header), Date and Time, Length and Description, and the table's own quoting of CSV
// exports.
#pragma once

#include "Common/TevGrid/DatasetGrid.h"
#include "Spectro/KineticsComponents/Event/EventData.h"

namespace Event {

class ORVEXA_EXPORT CEventGrid : public TevGrid::CGridWnd {
    Q_OBJECT
public:
    CEventGrid(TevGrid::CTevGridCallback* callback, QWidget* parent = nullptr);

    CEventDataset* Dataset() { return dynamic_cast<CEventDataset*>(GetDataset()); }

    // ---- CGridWnd ----
    void InitColStyles(int glp) override;
    void OnAddRow(DWORD row) override;
    // CSV: the header row always in the qualifier, of the data rows the Date and Time, Length and
    // Description cells, never the No. cell; nothing outside CSV.
    void PreProcessExportedText(QString& text, TevGrid::ROWCOL row, TevGrid::ROWCOL col) const override;
};

} // namespace Event
