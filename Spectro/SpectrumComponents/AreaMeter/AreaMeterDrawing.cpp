// The area meter's look outside its tables' own painting: the caption, the stock font and the
// drawing a host asks for when it prints or makes a picture of the control.
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"

#include "Common/TevGrid/GridPrint.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterGridWnd.h"
#include "Spectro/SpectrumComponents/SpectroControl/TableStrip.h"

#include <QPainter>

namespace AreaMeter {

void CAreaMeterCtrl::SetCaption(const QString& caption)
{
    if (caption == windowTitle())
        return;
    setWindowTitle(caption);
    SetModifiedFlag();
    update();
}

void CAreaMeterCtrl::OnFontChanged()
{
    const QFont font = GetControlFont();
    for (auto& [name, set] : m_sets)
        if (set->table)
            set->table->SetTableFont(font);
    CSpectroControl::OnFontChanged();
}

void CAreaMeterCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    QPainter* p = dc.painter;
    if (!p)
        return;
    CAreaMeterGridWnd* table = shownTable();
    if (!table || !table->Initialized()) {
        p->save();
        p->setFont(GetControlFont());
        p->drawText(rc, Qt::AlignCenter | Qt::TextSingleLine, windowTitle());
        p->restore();
        return;
    }
    // The live window shows the table windows themselves; drawing one here would disturb its
    // editing.
    if (p->device() == this)
        return;
    SpectroControl::DrawTableFromColumn(*table, dc, rc, m_firstColumn, [this] { ApplyColumnWidths(); });
}

} // namespace AreaMeter
