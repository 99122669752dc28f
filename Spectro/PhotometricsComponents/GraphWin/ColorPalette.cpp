/*
 * Shows colours as a grid of swatches, eight to a row, and reports the one picked by mouse or
 * Space. Two positions are kept apart: m_current is where the keyboard stands, m_selected the
 * swatch marked as chosen; Pick sets both and emits colorPicked. The colours are not copied:
 * m_colors points to the library's basic colours or to an array given to SetColors, which must
 * outlive its use here. Painting and mouse hits both take their geometry from SwatchRects, so they
 * agree.
 */
#include "Spectro/PhotometricsComponents/GraphWin/ColorPalette.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorLibrary.h"
#include "Spectro/PhotometricsComponents/GraphWin/ColorRef.h"
#include "Spectro/PhotometricsComponents/GraphWin/DialogItems.h"

#include <QKeyEvent>
#include <QPainter>
#include <qdrawutil.h>

using namespace GraphWin;

CColorPalette::CColorPalette(int controlId, QWidget* parent)
    : QWidget(parent), m_controlId(controlId), m_count(kBasicColorCount),
      m_colors(colorLibrary().basicColors.data())
{
    withId(this, controlId);
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

BOOL CColorPalette::SetColors(COLORREF* colors, int count)
{
    // Only full rows of eight are accepted: 16 colours pass, 12 are refused and the old ones stay.
    if (!colors || count <= 0 || count % 8 != 0)
        return FALSE;
    m_colors = colors;
    m_count = count;
    // Going from 48 colours to 16 moves a current position of 40 to 15, while a selection of 40 is
    // dropped.
    m_current = std::min(m_current, count - 1);
    if (m_selected >= count)
        m_selected = kNoSelection;
    return TRUE;
}

int CColorPalette::SelectColor(COLORREF color)
{
    for (int i = 0; i < m_count; ++i) {
        // The first match wins: 0x400040 stands at 38 and 46 of the basic colours, so 38 is
        // selected. Without a match nothing changes.
        if (m_colors[i] == color) {
            m_current = m_selected = i;
            update();
            return 1;
        }
    }
    return 0;
}

int CColorPalette::ClearSelection()
{
    m_selected = kNoSelection;
    m_current = 0;
    update();
    return 1;
}

int CColorPalette::SetCurrentColor(COLORREF color)
{
    if (m_mode != 1)
        return 0;
    // Writes into the array behind m_colors, so its owner sees the new colour. The position then
    // moves on and wraps after the last swatch, so repeated calls fill the palette in turn.
    m_colors[m_current] = color;
    m_current = m_current == m_count - 1 ? 0 : m_current + 1;
    update();
    return 1;
}

std::vector<QRect> CColorPalette::SwatchRects() const
{
    std::vector<QRect> rects;
    const int r = rows();
    if (r <= 0)
        return rects;
    // Swatches are three pixels apart. A width of 201 gives w = 21 and a step of 24, so the last
    // column starts at 171. Pixels left over by the division stay free at the right and bottom.
    const int w = (width() - 25) / 8 - 1;
    const int h = (height() - 3 * r - 1) / r - 1;
    for (int i = 0; i < m_count; ++i) {
        const int column = i % 8, row = i / 8;
        const int left = (w + 3) * column + 3, top = 3 + (h + 3) * row;
        rects.emplace_back(QPoint(left, top), QPoint(left + w - 1, top + h - 1));
    }
    return rects;
}

void CColorPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const std::vector<QRect> rects = SwatchRects();
    for (int i = 0; i < int(rects.size()); ++i) {
        qDrawWinPanel(&painter, rects[size_t(i)], palette(), true);
        painter.fillRect(rects[size_t(i)].adjusted(2, 2, -2, -2), ToQColor(m_colors[i]));
    }
    if (m_selected >= 0 && m_selected < int(rects.size())) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        // The outline runs one pixel outside the swatch. The dotted focus outline runs three
        // pixels outside, still within the gap, so both can be seen on one swatch.
        painter.drawRect(rects[size_t(m_selected)].adjusted(-1, -1, 0, 0));
    }
    if (hasFocus() && m_current >= 0 && m_current < int(rects.size())) {
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rects[size_t(m_current)].adjusted(-3, -3, 2, 2));
    }
}

void CColorPalette::Pick(int index)
{
    // The index must be within the palette, as it is used on m_colors unchecked.
    m_current = m_selected = index;
    update();
    Q_EMIT colorPicked(m_controlId, quint32(m_colors[index]));
}

void CColorPalette::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const std::vector<QRect> rects = SwatchRects();
    for (int i = 0; i < int(rects.size()); ++i) {
        // A click in the gap between swatches matches none and changes nothing.
        if (rects[size_t(i)].contains(event->position().toPoint())) {
            if (!hasFocus())
                setFocus(Qt::MouseFocusReason);
            Pick(i);
            return;
        }
    }
}

void CColorPalette::keyPressEvent(QKeyEvent* event)
{
    // Arrows move only the current position and stop at the ends. Left from 8 goes to 7, the end
    // of the row above; Down with 48 colours works up to 39, which goes to 47.
    int next = m_current;
    switch (event->key()) {
    case Qt::Key_Left:
        if (m_current != 0)
            next = m_current - 1;
        break;
    case Qt::Key_Right:
        if (m_current != m_count - 1)
            next = m_current + 1;
        break;
    case Qt::Key_Up:
        if (m_current > 7)
            next = m_current - 8;
        break;
    case Qt::Key_Down:
        if (m_current < m_count - 8)
            next = m_current + 8;
        break;
    case Qt::Key_Space:
        Pick(m_current);
        return;
    default:
        // Other keys go to the base class, so the parent can still handle them.
        QWidget::keyPressEvent(event);
        return;
    }
    if (next != m_current) {
        m_current = next;
        update();
    }
}

void CColorPalette::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The dotted outline is drawn only with the focus, so gaining or losing it needs a repaint.
    update();
}

void CColorPalette::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
