// The title strip above the unknown-sample table's grid: its rectangle and its caption, drawn
// in place (button face, etched edge) or into a report's painter (the control's font).
#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

namespace UnknownGrid {

class CUnkTitleWnd {
public:
    // "Sample Table" and, while the table is active, "- ( Active )", joined by a blank (so an
    // inactive caption ends in one).
    static QString CaptionText(const QString& caption, bool active);

    // Left, top and right of the client rectangle with the height of the font's line and a
    // quarter of it.
    void Layout(const QRect& client, int fontHeight);
    const QRect& Rect() const { return m_rect; }
    int Height() const { return m_rect.height(); }

    // The in-place form: the bounds filled with the button face, the caption in an 8-point font
    // of the given face centred on one line, an etched edge along the title's bottom.
    void DrawInPlace(QPainter& painter, const QRect& bounds, const QString& text, const QString& face) const;
    // The report form: the caption in the control's font in the top slice of the bounds; answers
    // the slice's height.
    int DrawForReport(QPainter& painter, const QRect& bounds, const QString& text, const QFont& font) const;

private:
    QRect m_rect;
};

} // namespace UnknownGrid
