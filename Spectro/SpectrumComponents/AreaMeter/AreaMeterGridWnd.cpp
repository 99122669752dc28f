#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterGridWnd.h"

#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"

#include <QKeyEvent>

namespace AreaMeter {

using TevGrid::CGXRange;
using TevGrid::CGXStyle;
using TevGrid::ROWCOL;

CAreaMeterGridWnd::CAreaMeterGridWnd(CAreaMeterCtrl& owner, QWidget* parent)
    : CGXGridWnd(parent), m_owner(owner)
{
    setObjectName(QStringLiteral("areaTable"));
    SetColCount(kColumns);
    SetRowCount(1);
}

void CAreaMeterGridWnd::SetHeadings(const QStringList& headings)
{
    for (int c = 0; c < headings.size() && c <= kColumns; ++c) {
        // ",title,width"
        const QStringList parts = headings[c].split(QLatin1Char(','));
        const QString title = parts.value(1);
        const int width = parts.value(2).toInt();
        SetValueRange(CGXRange(0, ROWCOL(c)), title);
        if (width > 0)
            SetColWidth(ROWCOL(c), ROWCOL(c), width);
    }
}

void CAreaMeterGridWnd::FillRow(int row, const QStringList& texts, QColor colour)
{
    if (ROWCOL(row) > GetRowCount())
        SetRowCount(ROWCOL(row));
    SetStyleRange(CGXRange(ROWCOL(row), kColumnColour), CGXStyle().SetInterior(colour).SetReadOnly(true));
    for (int c = kColumnStart; c <= kColumnDescription && c - 1 < texts.size(); ++c) {
        CGXStyle style;
        style.SetValue(texts[c - 1]);
        if (c == kColumnArea || c == kColumnResult)
            style.SetReadOnly(true);
        if (c != kColumnDescription)
            style.SetHorizontalAlignment(CGXStyle::right);
        SetStyleRange(CGXRange(ROWCOL(row), ROWCOL(c)), style);
    }
}

BOOL CAreaMeterGridWnd::OnEndEditing(ROWCOL row, ROWCOL col)
{
    // The control stores the region and refills the row, refused or not.
    return m_owner.CommitCell(int(row), int(col), PendingEditText());
}

BOOL CAreaMeterGridWnd::OnTrackColWidthEnd(ROWCOL col, int width)
{
    const BOOL done = CGXGridWnd::OnTrackColWidthEnd(col, width);
    m_owner.SetColumnWidth(int(col), width, this, true);
    return done;
}

void CAreaMeterGridWnd::OnMovedCurrentCell(ROWCOL row, ROWCOL col)
{
    CGXGridWnd::OnMovedCurrentCell(row, col);
    m_owner.SetCurrentCell(int(row));
}

void CAreaMeterGridWnd::keyPressEvent(QKeyEvent* event)
{
    ROWCOL row = 0, col = 0;
    if (event->key() == Qt::Key_Delete && GetCurrentCell(row, col)) {
        // Taken here whether or not the user may delete: never the grid's own clearing.
        m_owner.DeleteKey();
        event->accept();
        return;
    }
    CGXGridWnd::keyPressEvent(event);
}

} // namespace AreaMeter
