/*
 * Draws the small arrow and square symbols of table cells and places them inside static grid
 * cells. A cell turns its id into a symbol when it is constructed, through one of two id mappings,
 * and renders the picture once into an image that it keeps. Draw then lets the base class paint
 * the cell and stretches the kept image into the rectangle SymbolRect computes from the cell's
 * current size. An id without a symbol leaves the image null, which both Draw and PreferredWidth
 * check.
 */
#include "Spectro/SpectrumComponents/SpectroControl/SymbolCell.h"

#include "Common/TevUtil/MessageService.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace SpectroControl {

QImage SymbolImage(Symbol symbol)
{
    if (symbol == Symbol::None)
        return {};
    QImage image(kSymbolSide, kSymbolSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before painting; what stays
    // transparent lets the cell's background show through.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (symbol == Symbol::Blank) {
        p.setPen(QColor(128, 128, 128));
        // A one-pixel outline of width 11 covers pixels 1 to 12, so a clear pixel remains on each
        // side of the 14.
        p.drawRect(1, 1, kSymbolSide - 3, kSymbolSide - 3);
        return image;
    }
    // A filled arrow with a stem: red up for a peak, blue down for a valley.
    const bool up = symbol == Symbol::UpArrow;
    const QColor colour = up ? QColor(192, 0, 0) : QColor(0, 0, 192);
    p.setPen(colour);
    p.setBrush(colour);
    QPolygon head;
    if (up)
        head << QPoint(7, 1) << QPoint(1, 7) << QPoint(12, 7);
    else
        head << QPoint(7, 12) << QPoint(1, 6) << QPoint(12, 6);
    p.drawPolygon(head);
    p.fillRect(up ? QRect(5, 7, 4, 6) : QRect(5, 1, 4, 6), colour);
    return image;
}

// For a cell 20 high and 50 wide, m is raised from 0 to 1 and s is 18. Centred, the picture starts
// 16 from the left and 2 from the top and is 18 wide but 17 high; from the left edge it is 18
// square at offset (3, 1).
QRect SymbolRect(const QRect& cell, SymbolPlacement placement)
{
    const double h = cell.height();
    const int m = std::max(1, int(std::trunc((h - 0.95 * h) / 2)));
    const int s = int(std::trunc(h - 2 * m));
    if (placement == SymbolPlacement::Left)
        return QRect(cell.left() + 3 * m, cell.top() + m, s, s);
    const int left = cell.left() + (cell.width() - s) / 2;
    const int top = cell.top() + m + 1;
    const int bottom = cell.top() + s + m; // exclusive, as the margins are counted
    return QRect(left, top, s, bottom - top);
}

namespace {

Symbol peakFinderSymbol(UINT id)
{
    return id == kPeakSymbolCell     ? Symbol::UpArrow
           : id == kValleySymbolCell ? Symbol::DownArrow
                                     : Symbol::None;
}

Symbol dataListSymbol(UINT id)
{
    switch (id) {
    case kListUpSymbolCell:
        return Symbol::UpArrow;
    case kListDownSymbolCell:
        return Symbol::DownArrow;
    case kListBlankSymbolCell:
        return Symbol::Blank;
    default:
        return Symbol::None;
    }
}

} // namespace

CBmpBtnStatic::CBmpBtnStatic(TevGrid::CGXGridCore* grid, UINT id)
    : CBmpBtnStatic(grid, peakFinderSymbol(id), SymbolPlacement::Centred)
{
}

CBmpBtnStatic::CBmpBtnStatic(TevGrid::CGXGridCore* grid, Symbol symbol, SymbolPlacement placement)
    : TevGrid::CGXStatic(grid), m_symbol(symbol), m_placement(placement), m_image(SymbolImage(symbol))
{
}

std::unique_ptr<CBmpBtnStatic> CBmpBtnStatic::ForDataList(TevGrid::CGXGridCore* grid, UINT id)
{
    return std::make_unique<CBmpBtnStatic>(grid, dataListSymbol(id), SymbolPlacement::Left);
}

int CBmpBtnStatic::PreferredWidth(int staticWidth) const
{
    return staticWidth + (m_image.isNull() ? 0 : m_image.width()) + 3;
}

BOOL CBmpBtnStatic::ValidateString(const QString& text)
{
    // Read as the run-time library reads a whole number: its leading digits.
    const QByteArray digits = text.toUtf8();
    // "100.9" reads as 100 and passes, "101x" reads as 101 and is refused; text without leading
    // digits reads as 0 and passes.
    const long value = std::strtol(digits.constData(), nullptr, 10);
    if (value > 100) {
        TevUtil::AfxMessageBox(QString::fromLatin1(kValuesAbove100), MB_ICONEXCLAMATION);
        return FALSE;
    }
    return TRUE;
}

void CBmpBtnStatic::Draw(QPainter* painter, const QRect& rect, TevGrid::ROWCOL row, TevGrid::ROWCOL col,
                         const TevGrid::CGXStyle& style, const TevGrid::CGXStyle* standard)
{
    // The base class paints first, since its background would otherwise cover the picture.
    TevGrid::CGXStatic::Draw(painter, rect, row, col, style, standard);
    if (m_image.isNull())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->drawImage(SymbolRect(rect, m_placement), m_image);
    painter->restore();
}

} // namespace SpectroControl
