#include "Spectro/KineticsComponents/EnzymeFit/MmCtrlPainter.h"

#include "Spectro/KineticsComponents/EnzymeFit/TableWnd.h"

#include <QPainter>

namespace EnzymeFit {

void PaintMmCtrl(QPainter& painter, const QRect& rect, const MmCtrlScene& scene)
{
    // A page keeps its paper below and beside the table, as a printed table of rows does.
    if (!scene.onPaper)
        painter.fillRect(rect, scene.palette.color(QPalette::Window));
    painter.save();
    painter.setFont(scene.font);
    painter.setPen(scene.palette.color(QPalette::WindowText));
    // The control base's painter draws in screen pixels already, also when printing.
    if (scene.table)
        scene.table->DrawTable(&painter, rect, false);
    else
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, scene.caption);
    painter.restore();
}

void EraseMmCtrlBackground(QPainter* painter, const QRect& rect, const QPalette& palette)
{
    if (painter)
        painter->fillRect(rect, palette.color(QPalette::Window));
}

} // namespace EnzymeFit
