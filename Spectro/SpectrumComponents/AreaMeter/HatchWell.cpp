/*
 * Shows a pop-up of colour swatches and hatch samples and reports the pair picked. One item index
 * runs through swatches and then samples, and painting, mouse and keyboard all go through it and
 * ItemRect. Clicks and arrow keys end in choose(), which updates the current pair; OK, a press
 * outside, Enter and Escape end in close(), and closeEvent() emits the pair once.
 */
#include "Spectro/SpectrumComponents/AreaMeter/HatchWell.h"

#include "Common/TevUI/HatchStyle.h"
#include "Spectro/SpectrumComponents/AreaMeter/Regions.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QPainter>

namespace AreaMeter {

namespace {

// Red sits in the low byte: 0x0000FF becomes (255, 0, 0).
QColor toColor(std::uint32_t c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

std::uint32_t toColorRef(const QColor& c)
{
    return std::uint32_t(c.red() | (c.green() << 8) | (c.blue() << 16));
}

constexpr int kItems = CHatchWell::kSwatches + CHatchWell::kHatches;

} // namespace

CHatchWell::CHatchWell(std::uint32_t background, QWidget* owner)
    : QWidget(owner, Qt::Popup), m_background(background)
{
    // The widget deletes itself after closing, so the result has to be taken from chosen() and not
    // read from the object later.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Hatch Well"));
    setFixedSize(78, 172);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::ArrowCursor);
    const auto& palette = DefaultColourCycle::Palette();
    std::copy(palette.begin(), palette.end(), m_palette.begin());
    // The palette fills entries 0 to 17; the custom entry stays white until Preselect or the
    // colour dialog replaces it.
    m_palette[kCustom] = 0xFFFFFF;
}

// Item 18 lands at (40, 76), which leaves the next cell at x 58 for the C button; item 25 lands at
// (4, 152), beside OK.
QRect CHatchWell::ItemRect(int item)
{
    if (item < kSwatches)
        return {4 + 18 * (item % 4), 4 + 18 * (item / 4), 16, 16};
    const int h = item - kSwatches;
    return {4 + 36 * (h % 2), 98 + 18 * (h / 2), 34, 16};
}

void CHatchWell::Preselect(std::uint32_t colour, int hatch)
{
    m_swatch = -1;
    for (int i = 0; i < kSwatches && m_swatch < 0; ++i)
        if (m_palette[size_t(i)] == colour)
            m_swatch = i;
    if (m_swatch < 0) {
        m_palette[kCustom] = colour;
        m_swatch = kCustom;
    }
    m_colour = colour;
    // Kept even when no sample matches, so closing without picking a hatch reports the caller's
    // own value back.
    m_hatch = hatch;
    m_hatchItem = hatch >= 0 && hatch < kHatches ? hatch : -1;
    m_focus = m_swatch;
    update();
}

// Sets one half of the pair and leaves the other: item 3 changes only the colour, item 21 only the
// hatch (21 - 19 = 2).
void CHatchWell::choose(int item)
{
    if (item < 0 || item >= kItems)
        return;
    m_focus = item;
    if (item < kSwatches) {
        m_swatch = item;
        m_colour = m_palette[size_t(item)];
    } else {
        m_hatchItem = item - kSwatches;
        m_hatch = m_hatchItem;
    }
    update();
}

void CHatchWell::moveFocus(int dx, int dy)
{
    // Swatches are rows of four, samples rows of two; Up from the samples reaches the swatches.
    int item = m_focus;
    if (item < kSwatches) {
        // Down from swatch 15 (column 3, row 3) computes 19, past the swatches, and becomes sample
        // 20, the right-hand one. Up from the top row gives a negative item, which the range test
        // at the end drops.
        const int col = item % 4 + dx, row = item / 4 + dy;
        if (col < 0 || col > 3)
            return;
        item = row * 4 + col;
        if (item >= kSwatches) {
            if (dy <= 0)
                return; // no swatch right of the custom colour
            item = kSwatches + std::min(col / 2, 1);
        }
    } else {
        const int h = item - kSwatches;
        const int col = h % 2 + dx, row = h / 2 + dy;
        if (col < 0 || col > 1)
            return;
        // Up from the two top samples goes to swatches 16 and 17. Down from item 24 computes 26,
        // which is out of range, so the focus stays.
        item = row < 0 ? kSwatches - 3 + col : kSwatches + row * 2 + col;
    }
    if (item >= 0 && item < kItems)
        choose(item);
}

void CHatchWell::askCustomColour()
{
    // The dialog takes the focus: the pop-up stays while it is open.
    m_inDialog = true;
    const QColor c = QColorDialog::getColor(toColor(m_palette[kCustom]), this);
    m_inDialog = false;
    // A cancelled dialog returns an invalid colour and changes nothing. The custom entry is
    // written first because choose() copies the colour from it.
    if (c.isValid()) {
        m_palette[kCustom] = toColorRef(c);
        choose(kCustom);
    }
    // The dialog took the activation; without this the arrow keys would not reach the pop-up
    // again.
    activateWindow();
    setFocus();
}

void CHatchWell::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.button());
    p.setPen(pal.light().color());
    p.drawLine(0, 0, width() - 1, 0);
    p.drawLine(0, 0, 0, height() - 1);
    p.setPen(pal.dark().color());
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
    for (int i = 0; i < kSwatches; ++i) {
        const QRect r = ItemRect(i);
        p.setPen(pal.dark().color());
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the -1
        // on the right and bottom.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.fillRect(r.adjusted(2, 2, -2, -2), toColor(m_palette[size_t(i)]));
    }
    p.setPen(pal.dark().color());
    p.drawLine(2, 95, width() - 3, 95);
    p.setPen(pal.light().color());
    p.drawLine(2, 96, width() - 3, 96);
    const QColor ink = m_swatch >= 0 ? toColor(m_colour) : pal.windowText().color();
    for (int h = 0; h < kHatches; ++h) {
        const QRect r = ItemRect(kSwatches + h);
        // Hatch brushes paint only their lines, so the background has to go down first.
        p.fillRect(r, toColor(m_background));
        p.fillRect(r, QBrush(ink, TevUI::HatchBrushStyle(h)));
    }
    auto frame = [&](int item, const QColor& c, int inset) {
        if (item < 0)
            return;
        p.setPen(QPen(c, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(ItemRect(item).adjusted(-inset, -inset, inset - 1, inset - 1));
    };
    frame(m_swatch, Qt::black, 1);
    frame(m_hatchItem >= 0 ? kSwatches + m_hatchItem : -1, Qt::black, 1);
    // Where the keyboard is.
    if (hasFocus()) {
        p.setPen(QPen(pal.highlight().color(), 1, Qt::DotLine));
        // One pixel outside the selection frame, so both stay visible on the same item.
        p.drawRect(ItemRect(m_focus).adjusted(-2, -2, 1, 1));
    }
    for (const auto& [r, text] :
         {std::pair{OkRect(), tr("OK")}, std::pair{CustomRect(), QStringLiteral("C")}}) {
        p.setPen(pal.dark().color());
        p.setBrush(pal.button());
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(pal.buttonText().color());
        p.drawText(r, Qt::AlignCenter, text);
    }
}

void CHatchWell::mousePressEvent(QMouseEvent* event)
{
    // A Qt pop-up also receives presses outside its own area, so the position may lie beyond the
    // widget.
    const QPoint at = event->position().toPoint();
    if (!rect().contains(at)) {
        close();
        return;
    }
    if (OkRect().contains(at)) {
        close();
        return;
    }
    if (CustomRect().contains(at)) {
        askCustomColour();
        return;
    }
    // The items do not overlap, so at most one matches; a press in a gap does nothing.
    for (int i = 0; i < kItems; ++i)
        if (ItemRect(i).contains(at))
            choose(i);
}

void CHatchWell::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        moveFocus(-1, 0);
        break;
    case Qt::Key_Right:
        moveFocus(1, 0);
        break;
    case Qt::Key_Up:
        moveFocus(0, -1);
        break;
    case Qt::Key_Down:
        moveFocus(0, 1);
        break;
    // Escape does not cancel: like Enter, it closes and reports the current pair.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_C:
        askCustomColour();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CHatchWell::closeEvent(QCloseEvent* event)
{
    if (m_inDialog) {
        event->ignore();
        return;
    }
    // A further close event must not emit the signal a second time.
    if (!m_reported) {
        m_reported = true;
        emit chosen(m_colour, m_hatch);
    }
    QWidget::closeEvent(event);
}

} // namespace AreaMeter
