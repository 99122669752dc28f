#include "Spectro/PhotometricsComponents/PhotoTbl/TitleStrip.h"

#include "Common/TevGrid/GridPrint.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace PhotoTbl {

QString CTitleStrip::CaptionText(const QString& caption, const QString& activeText, bool active)
{
    return QStringLiteral("%1 %2").arg(caption, active ? activeText : QString());
}

void CTitleStrip::Layout(const QRect& client, int fontHeight)
{
    m_rect = QRect(client.left(), client.top(), client.width(), fontHeight + fontHeight / 4);
}

void CTitleStrip::DrawInPlace(QPainter& painter, const QRect& bounds, const QString& text,
                              const QString& face) const
{
    const QPalette palette = QApplication::palette();
    painter.save();
    painter.fillRect(bounds, palette.color(QPalette::Button));
    QFont font(face);
    font.setPointSize(8);
    painter.setFont(font);
    const int h = QFontMetrics(font, painter.device()).height();
    const QRect title(bounds.left(), bounds.top(), bounds.width(), h + h / 2);
    painter.setPen(palette.color(QPalette::ButtonText));
    painter.drawText(title.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text);
    // The etched edge: a dark line over a light one.
    painter.setPen(palette.color(QPalette::Dark));
    painter.drawLine(title.left(), title.bottom() - 1, title.right(), title.bottom() - 1);
    painter.setPen(palette.color(QPalette::Light));
    painter.drawLine(title.left(), title.bottom(), title.right(), title.bottom());
    painter.restore();
}

int CTitleStrip::DrawForReport(QPainter& painter, const QRect& bounds, const QString& text,
                               const QFont& font) const
{
    painter.save();
    painter.setFont(font);
    const int line = QFontMetrics(font, painter.device()).height();
    const int slice = m_reportSlice == ReportSlice::LineAndQuarter ? line + line / 4 : line;
    painter.setPen(Qt::black);
    painter.drawText(QRect(bounds.left(), bounds.top(), bounds.width(), slice),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter.restore();
    return slice;
}

void ApplyColumnLayout(CPhotoTblCtrl& table)
{
    CTblGrid* grid = table.Grid();
    if (!grid)
        return;
    const std::vector<int>& widths = table.View().ColumnLayout();
    for (size_t col = 0; col < widths.size() && TevGrid::ROWCOL(col) <= grid->GetColCount(); ++col)
        if (widths[col] != -1)
            grid->SetColWidth(TevGrid::ROWCOL(col), TevGrid::ROWCOL(col), widths[col]);
}

void DrawTableWithTitle(CPhotoTblCtrl& table, const CTitleStrip& strip, const QString& text, TevOcx::CDC& dc,
                        const QRect& rc)
{
    if (!dc.painter)
        return;
    QPainter& painter = *dc.painter;
    if (painter.device() == &table) {
        strip.DrawInPlace(painter, rc, text, table.font().family());
        return;
    }
    // A table that a report or a printer draws may never have been shown: the grid that showing
    // makes is made now, or its rows would stay out.
    if (!table.Grid())
        table.OnCreate();
    // A painter gives fonts the size of its device, while the grid's widths and heights are the
    // screen's pixels: on a device of another resolution (a printer, a PDF, whose painter counts
    // in screen pixels) the text would come out that many times too large. There the fonts take
    // the size in pixels they have on the screen; the text stays text (a PDF's words can be
    // searched and copied).
    const int screenDpi = table.logicalDpiY();
    const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : screenDpi;
    const bool otherDpi = deviceDpi != screenDpi && deviceDpi > 0 && screenDpi > 0;
    const auto screenSized = [otherDpi, screenDpi](QFont font) {
        if (otherDpi && font.pointSizeF() > 0)
            font.setPixelSize(std::max(1, int(std::lround(font.pointSizeF() * screenDpi / 72.0))));
        return font;
    };
    painter.save();
    // The cells' text takes the painter's font.
    painter.setFont(screenSized(painter.font()));
    const int slice = strip.DrawForReport(painter, rc, text, screenSized(table.GetControlFont()));
    if (CTblGrid* grid = table.Grid()) {
        ApplyColumnLayout(table);
        // Every column is printed: a table wider than its object is drawn smaller.
        TevGrid::DrawGrid(*grid, dc, QRect(rc.left(), rc.top() + slice, rc.width(), rc.height() - slice),
                          true);
    }
    painter.restore();
}

} // namespace PhotoTbl
