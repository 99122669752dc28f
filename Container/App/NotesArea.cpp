/*
 * Draws the notes, one per line, over the normal background while no subwindow is visible; hidden
 * subwindows do not count.
 */
#include "Container/App/NotesArea.h"

#include <QMdiSubWindow>
#include <QPainter>

namespace Container {

void CNotesArea::paintEvent(QPaintEvent* event)
{
    QMdiArea::paintEvent(event);
    if (notes.isEmpty())
        return;
    for (QMdiSubWindow* w : subWindowList())
        if (w->isVisible())
            return;
    // A QMdiArea is a scroll area, so painting has to go to its viewport.
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Light));
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.2);
    p.setFont(f);
    p.drawText(viewport()->rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap,
               notes.join(QLatin1Char('\n')));
}

} // namespace Container
