/*
 * Implements buttons that show a colour, marker or line type and open a popup well of cells to
 * choose another. A click calls OpenWell, which lets the subclass make its well; the well tracks a
 * highlighted cell by mouse or keyboard and hands the chosen value back through the button's
 * SelectValue. That call stores and repaints the value and emits valueChosen. The base well
 * handles painting, input and closing, while the subclasses supply cell rectangles, hit testing
 * and cell contents. Wells delete themselves on closing, so pointers to wells and buttons that
 * must outlive a close or a dialog are guarded.
 */
#include "Spectro/PhotometricsComponents/GraphWin/Pickers.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorRef.h"
#include "Spectro/PhotometricsComponents/GraphWin/Markers.h"

#include <QColorDialog>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

using namespace GraphWin;

namespace GraphWin {

// Returned by reference, so the chooser can be replaced for the whole program. A cancelled dialog
// yields an invalid QColor, which becomes an empty optional.
ColorChooser& otherColorChooser()
{
    static ColorChooser chooser = [](const QColor& initial, QWidget* parent) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(initial, parent);
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    return chooser;
}

// Values are in COLORREF order, red in the lowest byte, so 0x0000FF is red. The position is the
// cell index in CColorWell, which needs exactly 20 entries.
const std::vector<COLORREF>& wellColors()
{
    static const std::vector<COLORREF> colors{
        0xFFFFFF, 0x000000, 0xC0C0C0, 0x808080, 0x0000FF, 0x000080, 0x00FFFF, 0x008080, 0x00FF00, 0x008000,
        0xFFFF00, 0x808000, 0xFF0000, 0x800000, 0xFF00FF, 0x800080, 0xC0DCC0, 0xF0CAA6, 0xFFFFFF, 0xC0C0C0};
    return colors;
}

// Index 5 is the invisible line; a value outside 0..5 is drawn solid.
Qt::PenStyle linePenStyle(int lineType)
{
    static const Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                          Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
    return lineType >= 0 && lineType < 6 ? styles[lineType] : Qt::SolidLine;
}

} // namespace GraphWin

namespace {

// The font the markers of the pickers are sized by.
QFont markerFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(8);
    return f;
}

// A Win32 rectangle (right and bottom outside) as a QRect.
QRect winRect(int l, int t, int r, int b)
{
    // QRect includes its last pixel, hence the - 1: winRect(4, 4, 20, 20) covers pixels 4 to 19,
    // 16 in each direction.
    return QRect(QPoint(l, t), QPoint(r - 1, b - 1));
}

void sunkenCell(QPainter& painter, const QRect& r, const QPalette& pal)
{
    qDrawWinPanel(&painter, r, pal, true);
}

} // namespace

// ---- buttons ----

CPickerButton::CPickerButton(UINT message, int controlId, QWidget* parent)
    : QPushButton(parent), m_message(message), m_controlId(controlId)
{
    withId(this, controlId);
    setMinimumSize(64, 22);
    // Enter belongs to the dialog's default button, not to a focused picker.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { OpenWell(); });
}

// Changes the display without a signal, so code that loads a value into the button does not
// trigger the handlers of a user's choice. SelectValue is the variant that reports.
void CPickerButton::SetValue(DWORD value)
{
    m_value = value;
    repaint();
}

void CPickerButton::SelectValue(DWORD value)
{
    SetValue(value);
    Q_EMIT valueChosen(m_controlId, quint32(value));
}

CPickerWell* CPickerButton::well() const
{
    return m_well.data();
}

// A well that is still open is closed before its successor is made, so one button shows one well
// at a time. The button does not delete the well; WA_DeleteOnClose, set in the well's constructor,
// does.
CPickerWell* CPickerButton::OpenWell()
{
    if (m_well)
        m_well->close();
    CPickerWell* w = MakeWell();
    // A popup is a top-level window, so its position must be in screen coordinates, here the
    // button's lower left corner.
    w->move(mapToGlobal(QPoint(0, height())));
    m_well = w;
    w->show();
    // Gives the arrow keys, Enter and Escape to the well instead of the button.
    w->setFocus(Qt::PopupFocusReason);
    return w;
}

// The offset moves the area one pixel right and down while the button is pressed, and the font's
// widest character is kept free on the right for the arrow.
QRect CPickerButton::ValueArea() const
{
    const int offset = isDown() ? 1 : 0;
    const int arrow = fontMetrics().maxWidth();
    return winRect(3 + offset + 2, 4 + offset, width() - 3 + offset - arrow, height() - 4 + offset);
}

void CPickerButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    const bool pressed = isDown();
    const int offset = pressed ? 1 : 0;
    painter.fillRect(rect(), pal.color(QPalette::Button));
    qDrawWinButton(&painter, rect(), pal, pressed);
    QRect area = ValueArea();
    if (isEnabled()) {
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws drawRect one pixel beyond the width and height, so the rectangle
        // is shrunk to keep the frame inside the area. The value then gets the space within that
        // frame.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        DrawValue(painter, area.adjusted(1, 1, -1, -1));
    }
    // The separator and the arrow right of the value area.
    const int sx = area.right() + 5;
    qDrawShadeLine(&painter, QPoint(sx, area.top() - 1), QPoint(sx, area.bottom() + 1), pal, true, 1, 0);
    const int x = sx, y = height() / 2 + offset;
    // Raised edges show their dark bottom, sunken (disabled) ones their light bottom.
    painter.setPen(isEnabled() ? pal.color(QPalette::Shadow) : pal.color(QPalette::Light));
    // Three shrinking rows of 5, 3 and 1 pixels form the downward arrow.
    painter.drawLine(x + 2, y, x + 6, y);
    painter.drawLine(x + 3, y + 1, x + 5, y + 1);
    painter.drawPoint(x + 4, y + 2);
    if (hasFocus()) {
        painter.setPen(QPen(pal.color(QPalette::ButtonText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(3 + offset, 3 + offset, -4 + offset, -4 + offset));
    }
}

CColorListBox::CColorListBox(int controlId, QWidget* parent) : CPickerButton(WM_APP_COLOR, controlId, parent)
{
}

void CColorListBox::DrawValue(QPainter& painter, const QRect& area) const
{
    painter.fillRect(area, ToQColor(value()));
}

CPickerWell* CColorListBox::MakeWell()
{
    return new CColorWell(this);
}

CAnnotationListBox::CAnnotationListBox(int controlId, QWidget* parent)
    : CPickerButton(WM_APP_MARKER, controlId, parent)
{
}

void CAnnotationListBox::DrawValue(QPainter& painter, const QRect& area) const
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::black);
    // A fixed font instead of the widget's own keeps the marker the same size here and in
    // CAnnotationWell.
    const QFont f = markerFont();
    DrawMarker(painter, area.center().x(), area.center().y(), int(value()), QFontMetrics(f));
}

CPickerWell* CAnnotationListBox::MakeWell()
{
    return new CAnnotationWell(this);
}

CLineTypeListBox::CLineTypeListBox(int controlId, QWidget* parent)
    : CPickerButton(WM_APP_LINE_TYPE, controlId, parent)
{
}

void CLineTypeListBox::DrawValue(QPainter& painter, const QRect& area) const
{
    const int mid = area.top() + area.height() / 2;
    painter.setBackground(palette().color(QPalette::Button));
    // Opaque mode fills the gaps of a dashed pen with the button colour. It is reset afterwards
    // because paintEvent goes on drawing with the same painter.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setPen(QPen(Qt::black, 1, linePenStyle(int(value()))));
    painter.drawLine(area.left(), mid, area.right(), mid);
    painter.setBackgroundMode(Qt::TransparentMode);
}

CPickerWell* CLineTypeListBox::MakeWell()
{
    // The option is read at this moment, so a change to it shows in the next well opened, not in
    // one already on screen.
    return new CLineTypeWell(this, m_wellOption);
}

// ---- wells ----

CPickerWell::CPickerWell(CPickerButton* owner, const QSize& size, const QString& title, int columns)
    : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint), m_owner(owner), m_columns(columns)
{
    // After close() the object lives just until control returns to the event loop, so nothing may
    // keep a plain pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setFixedSize(size);
    // Without tracking, move events would arrive only while a button is held, and the highlight
    // would not follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Accepts -1 for no highlight. An unchanged index returns early and saves a repaint on each mouse
// move within one cell.
void CPickerWell::Highlight(int index)
{
    if (index == m_highlighted || index < -1 || index >= cellCount())
        return;
    m_highlighted = index;
    update();
}

void CPickerWell::PickHighlighted()
{
    // Index and owner are copied first and the well closes before the value is reported, so
    // handlers of valueChosen run with the popup gone. ValueOf still works after close() because
    // the deletion is deferred. Without a highlighted cell the well closes and the button keeps
    // its value.
    const int index = m_highlighted;
    QPointer<CPickerButton> owner = m_owner;
    close();
    if (index >= 0 && owner)
        owner->SelectValue(ValueOf(index));
}

void CPickerWell::FrameCell(QPainter& painter, int index, const QColor& color) const
{
    painter.setPen(color);
    painter.setBrush(Qt::NoBrush);
    // The frame lies one pixel outside the cell: pixels 4 to 19 are framed at 3 and 20, in the
    // two-pixel gap before the next cell at 22.
    painter.drawRect(m_cells[size_t(index)].adjusted(-1, -1, 0, 0));
}

void CPickerWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Button));
    qDrawWinPanel(&painter, rect(), pal, false);
    for (int i = 0; i < cellCount(); ++i) {
        sunkenCell(painter, m_cells[size_t(i)], pal);
        PaintCell(painter, i, m_cells[size_t(i)].adjusted(2, 2, -2, -2));
    }
    // Comes after the cells, so a subclass can paint over one of them, as CColorWell does with its
    // button. The highlight is drawn last to stay visible on top of both.
    PaintExtra(painter);
    if (m_highlighted >= 0)
        FrameCell(painter, m_highlighted, Qt::black);
}

void CPickerWell::mouseMoveEvent(QMouseEvent* event)
{
    const int index = CellAt(event->position().toPoint());
    // Between or beside the cells the last highlight stays, so a press there still picks it.
    if (index >= 0 && index < cellCount())
        Highlight(index);
}

void CPickerWell::mousePressEvent(QMouseEvent* event)
{
    // A popup also receives presses outside its own rectangle.
    if (!rect().contains(event->position().toPoint())) {
        close(); // a click outside: the well goes, nothing changes
        return;
    }
    if (event->button() == Qt::LeftButton)
        PickHighlighted();
}

void CPickerWell::keyPressEvent(QKeyEvent* event)
{
    const int n = cellCount();
    // With nothing highlighted, any arrow key starts at cell 0.
    const int h = m_highlighted;
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        PickHighlighted();
        return;
    case Qt::Key_Left:
        Highlight(h < 0 ? 0 : std::max(0, h - 1));
        return;
    case Qt::Key_Right:
        Highlight(h < 0 ? 0 : std::min(n - 1, h + 1));
        return;
    case Qt::Key_Up:
        // In the top row the highlight stays put instead of jumping to the first cell.
        Highlight(h < 0 ? 0 : (h - m_columns >= 0 ? h - m_columns : h));
        return;
    case Qt::Key_Down:
        // Clamped to the last cell: in the colour well with 21 cells, Down from cell 18 gives
        // min(20, 22) = 20, the button below the grid.
        Highlight(h < 0 ? 0 : std::min(n - 1, h + m_columns));
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

CColorWell::CColorWell(CPickerButton* owner)
    : CPickerWell(owner, QSize(78, 120), QStringLiteral("Color Well"), 4)
{
    for (int i = 0; i < 20; ++i) {
        const int row = i / 4, col = i % 4;
        // Cells are 16 pixels wide at a pitch of 18: cell 7 is row 1, column 3 and starts at (58,
        // 22).
        m_cells.push_back(winRect(4 + 18 * col, 4 + 18 * row, 4 + 18 * col + 16, 4 + 18 * row + 16));
    }
    m_otherRect = winRect(4, height() - 22, 74, height() - 4);
    m_cells.push_back(m_otherRect); // the keyboard reaches the button as the last cell
}

int CColorWell::CellAt(const QPoint& p) const
{
    if (m_otherRect.contains(p))
        return kOtherCell;
    const QRect hit = rect().adjusted(3, 3, -3, -3 - 26);
    if (!hit.contains(p))
        return -1;
    // Divides by the pitch, so the gaps count as part of a cell: (60, 25) gives 4 * (22 / 18) + 57
    // / 18 = 4 + 3 = 7.
    const int index = 4 * ((p.y() - 3) / 18) + (p.x() - 3) / 18;
    return index < 20 ? index : -1;
}

// Valid for 0 to 19 only; the button's cell has no colour in the table.
DWORD CColorWell::ValueOf(int index) const
{
    return wellColors()[size_t(index)];
}

void CColorWell::PaintCell(QPainter& painter, int index, const QRect& inside) const
{
    if (index < 20)
        painter.fillRect(inside, ToQColor(wellColors()[size_t(index)]));
}

void CColorWell::PaintExtra(QPainter& painter) const
{
    const QPalette& pal = palette();
    painter.fillRect(m_otherRect, pal.color(QPalette::Button));
    qDrawWinButton(&painter, m_otherRect, pal, false);
    qDrawShadeLine(&painter, QPoint(3, m_otherRect.top() - 3), QPoint(width() - 4, m_otherRect.top() - 3),
                   pal, true, 1, 0);
    painter.setPen(pal.color(QPalette::ButtonText));
    painter.drawText(m_otherRect, Qt::AlignCenter | Qt::TextShowMnemonic, graphString(IDS_GRAPH_OTHER_COLOR));
}

void CColorWell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_otherRect.contains(event->position().toPoint())) {
        ChooseOtherColor();
        return;
    }
    CPickerWell::mousePressEvent(event);
}

void CColorWell::PickHighlighted()
{
    // The button's cell must branch off here, since the base method would look up a colour for it.
    if (highlighted() == kOtherCell)
        ChooseOtherColor();
    else
        CPickerWell::PickHighlighted();
}

void CColorWell::ChooseOtherColor()
{
    QPointer<CPickerButton> button = owner();
    // The dialog runs its own event loop, during which the well or the button can be destroyed;
    // both guarded pointers are tested again afterwards.
    QPointer<CColorWell> self = this;
    m_chooserOpen = true;
    // Hidden, not closed: close() would start the deletion while this method still needs the well.
    hide();
    const ColorChooser& chooser = otherColorChooser();
    // An empty chooser counts as a cancel. The parent is the button's parent and not the well,
    // which is about to go away.
    const std::optional<QColor> chosen =
        chooser ? chooser(QColor(Qt::black), button ? button->parentWidget() : nullptr) : std::nullopt;
    if (self) {
        m_chooserOpen = false;
        close();
    }
    // Cancel chose nothing: the button keeps its value.
    if (chosen && button)
        button->SelectValue(ToColorRef(*chosen));
}

CAnnotationWell::CAnnotationWell(CPickerButton* owner)
    : CPickerWell(owner, QSize(54, 78), QStringLiteral("Annotation Type Well"), 2)
{
    // The cell index is the marker style given to DrawMarker, so cell 0 stays blank and the two
    // arrow styles 8 and 9 are not offered.
    for (int i = 0; i < 8; ++i) {
        const int row = i / 2, col = i % 2;
        m_cells.push_back(winRect(4 + 24 * col, 4 + 18 * row, 4 + 24 * col + 22, 4 + 18 * row + 16));
    }
}

int CAnnotationWell::CellAt(const QPoint& p) const
{
    const QRect hit = rect().adjusted(3, 3, -3, -3 - 6);
    if (!hit.contains(p))
        return -1;
    // Columns are 24 pixels apart and rows 18: (30, 40) gives 2 * (37 / 18) + 27 / 24 = 4 + 1 = 5.
    const int index = 2 * ((p.y() - 3) / 18) + (p.x() - 3) / 24;
    return index < 8 ? index : -1;
}

void CAnnotationWell::PaintCell(QPainter& painter, int index, const QRect& inside) const
{
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::black);
    DrawMarker(painter, inside.center().x(), inside.center().y(), index, QFontMetrics(markerFont()));
}

CLineTypeWell::CLineTypeWell(CPickerButton* owner, int wellOption)
    : CPickerWell(owner, QSize(40, 18 * (wellOption ? 6 : 5) + 6), QStringLiteral("Line Type Well"), 1)
{
    // Must agree with the height computed above: 18 * 5 + 6 = 96 pixels, or 114 with the option.
    // The sixth row is index 5, the invisible line, so it shows an empty cell.
    const int rows = wellOption ? 6 : 5;
    for (int i = 0; i < rows; ++i)
        m_cells.push_back(winRect(4, 4 + 18 * i, 36, 4 + 18 * i + 16));
}

int CLineTypeWell::CellAt(const QPoint& p) const
{
    const QRect hit = rect().adjusted(3, 3, -3, -3 - 6);
    if (!hit.contains(p))
        return -1;
    const int index = (p.y() - 3) / 18;
    // Tested against the real number of rows, since that depends on the option.
    return index < cellCount() ? index : -1;
}

void CLineTypeWell::PaintCell(QPainter& painter, int index, const QRect& inside) const
{
    const QRect r = inside.adjusted(1, 1, -1, -1);
    const int mid = r.top() + r.height() / 2;
    painter.setBackground(palette().color(QPalette::Button));
    painter.setBackgroundMode(Qt::OpaqueMode);
    // The row index is the line type itself, drawn in the same opaque way as on the button so that
    // both look alike.
    painter.setPen(QPen(Qt::black, 1, linePenStyle(index)));
    painter.drawLine(r.left(), mid, r.right(), mid);
    painter.setBackgroundMode(Qt::TransparentMode);
}
