#include "Spectro/SpectrumComponents/PeakFinder/TblGrid.h"

#include "Spectro/SpectrumComponents/SpectroControl/SymbolCell.h"

namespace PeakFinder {

using TevGrid::CGXRange;
using TevGrid::CGXStyle;
using TevGrid::ROWCOL;

CTblGrid::CTblGrid(QWidget* parent) : CGXGridWnd(parent)
{
    setObjectName(QStringLiteral("peakTable"));
    RegisterControl(SpectroControl::kPeakSymbolCell,
                    std::make_unique<SpectroControl::CBmpBtnStatic>(this, SpectroControl::kPeakSymbolCell));
    RegisterControl(SpectroControl::kValleySymbolCell,
                    std::make_unique<SpectroControl::CBmpBtnStatic>(this, SpectroControl::kValleySymbolCell));
    SetColCount(kColumns);
    SetRowCount(1);
    ApplyColumnWidths({-1, -1, -1, -1, -1});
}

void CTblGrid::SetHeadings(const std::array<QString, kColumns>& headings)
{
    for (int c = 0; c < kColumns; ++c)
        SetHeading(c + 1, headings[size_t(c)]);
}

void CTblGrid::SetHeading(int col, const QString& text)
{
    SetValueRange(CGXRange(0, ROWCOL(col)), text);
}

void CTblGrid::ApplyColumnWidths(const std::array<LONG, kColumns>& widths)
{
    for (int c = 0; c < kColumns; ++c) {
        const LONG w = widths[size_t(c)];
        SetColWidth(ROWCOL(c + 1), ROWCOL(c + 1), w == -1 ? kDefaultWidths[size_t(c)] : int(w));
    }
}

void CTblGrid::Fill(const std::vector<PeakTableRow>& rows)
{
    SetRowCount(0);
    if (rows.empty()) {
        SetRowCount(1);
        return;
    }
    SetRowCount(ROWCOL(rows.size()));
    ROWCOL r = 1;
    for (const PeakTableRow& row : rows) {
        SetStyleRange(CGXRange(r, 1), CGXStyle().SetValue(row.number).SetReadOnly(true));
        SetStyleRange(CGXRange(r, 2), CGXStyle()
                                          .SetControl(row.peak ? SpectroControl::kPeakSymbolCell
                                                               : SpectroControl::kValleySymbolCell)
                                          .SetReadOnly(true));
        SetStyleRange(CGXRange(r, 3), CGXStyle().SetValue(row.x).SetReadOnly(true));
        SetStyleRange(CGXRange(r, 4), CGXStyle().SetValue(row.y).SetReadOnly(true));
        SetStyleRange(CGXRange(r, 5), CGXStyle().SetValue(row.description).SetReadOnly(true));
        ++r;
    }
}

} // namespace PeakFinder
