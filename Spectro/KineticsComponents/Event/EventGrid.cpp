/*
 * Sets the look of the event columns and decides which exported cells are quoted. Cells are picked
 * by field code, the same codes the column spec carries, and not by a fixed column position.
 */
#include "Spectro/KineticsComponents/Event/EventGrid.h"

#include "Spectro/KineticsComponents/Event/EventStrings.h"

namespace Event {

using TevGrid::CGXRange;
using TevGrid::CGXStyle;

CEventGrid::CEventGrid(TevGrid::CTevGridCallback* callback, QWidget* parent)
    : CGridWnd(eventString(IDS_EVENT_COLUMNS), 1, InitOnCreate, callback, nullptr, parent)
{
}

void CEventGrid::InitColStyles(int)
{
    // Events are shown, never edited in the table.
    const struct {
        UINT field;
        CGXStyle::HorzAlign alignment;
    } columns[] = {
        {FieldDateTime, CGXStyle::right},
        {FieldLength, CGXStyle::right},
        {FieldDescription, CGXStyle::left},
    };
    for (const auto& c : columns)
        SetColStyle(c.field, CGXStyle().SetReadOnly(true).SetHorizontalAlignment(c.alignment));
}

void CEventGrid::OnAddRow(DWORD row)
{
    SetStyleRange(CGXRange(row, 0), CGXStyle().SetHorizontalAlignment(CGXStyle::center));
    CGridWnd::OnAddRow(row);
}

void CEventGrid::PreProcessExportedText(QString& text, TevGrid::ROWCOL row, TevGrid::ROWCOL col) const
{
    // Row 0 is the header and column 0 the No. column. The test lets cell (0, 0) through, so the
    // caption "No." is quoted while the numbers below it, such as (3, 0), stay bare.
    if (!m_bCSV || (row != 0 && col == 0))
        return;
    if (m_chQualifier == 0) {
        // Without a qualifier a field that would split the record is still quoted.
        CGridWnd::PreProcessExportedText(text, row, col);
        return;
    }
    const DWORD field = FieldIdOf(col);
    if (row == 0 || field == FieldDateTime || field == FieldLength || field == FieldDescription)
        AddTextQualifiers(text, m_chQualifier);
}

} // namespace Event
