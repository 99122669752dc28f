/*
 * Draws a page ruler with two margin markers and turns a drag of a marker into a margin change.
 * Marker positions are kept in unzoomed pixels from the page's leading edge, while margins and
 * page sizes are in twips; Pixels and Twips convert between them, and zoom comes in only for
 * drawing and mouse points. SetRulerInfo, SetScrollPos and SetMapping feed in the view's state,
 * and PageEdge combines it into the origin that painting and hit testing share. A drag runs from
 * press through moves to release, telling the client at each stage, and only the release sets a
 * margin.
 */
#include "Report/ReportMaker/RulerBar.h"

#include "Common/TevUI/SysColors.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace ReportMaker {

namespace {

// Pixels. The constructor's marker offsets and thickness() both count three of these, so the two
// must stay in step.
constexpr int kBorder = 2;
// The printable width between two margins is never less than half an inch.
constexpr double kMinPrintable = 720;

// Indexed by the unit setting. An inch is 1440 twips, with ticks at each eighth and half and
// snapping to sixteenths; a centimetre is taken as 567 twips, with its quarter rounded to 142 for
// both ticks and snapping.
const CRulerUnits kUnits[] = {
    {1440, 180, 720, 1440, 90, 30534},
    {567, 142, 284, 567, 142, 30538},
};

// A marker: a filled triangle pointing at the page, on a transparent ground.
QImage markerPicture(bool horizontal)
{
    const QSize size = horizontal ? QSize(9, 8) : QSize(8, 9);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(GetSysColor(COLOR_WINDOWTEXT));
    p.setBrush(GetSysColor(COLOR_BTNFACE));
    // The tip lies in the last row or column of the picture, at offset 4 along the ruler, which is
    // the half size that Rect subtracts to centre the marker.
    const QPolygon shape =
        horizontal ? QPolygon({QPoint(0, 0), QPoint(8, 0), QPoint(8, 3), QPoint(4, 7), QPoint(0, 3)})
                   : QPolygon({QPoint(0, 0), QPoint(3, 0), QPoint(7, 4), QPoint(3, 8), QPoint(0, 8)});
    p.drawPolygon(shape);
    return image;
}

} // namespace

const CRulerUnits& RulerUnitsOf(int index)
{
    // An unexpected setting falls back to inches instead of reading past the table.
    return kUnits[index == 1 ? 1 : 0];
}

std::vector<CRulerMark> RulerMarks(int pageLength, int unitIndex)
{
    const CRulerUnits& u = RulerUnitsOf(unitIndex);
    std::vector<CRulerMark> out;
    const int label = int(u.labelStep);
    for (double t = u.minorStep; t < pageLength; t += u.minorStep) {
        // A label will stand here. In inches 180, 360 and 540 give short ticks, 720 a medium one,
        // and 1440 is left to the label loop.
        if (int(t) % label == 0)
            continue;
        const double medium = std::fmod(t, u.mediumStep);
        out.push_back({int(t), medium == 0 ? 5 : 2, 0});
    }
    for (double t = u.mediumStep; t < pageLength; t += u.mediumStep)
        if (int(t) % label != 0 && std::fmod(t, u.minorStep) != 0)
            out.push_back({int(t), 5, 0});
    // Labels are added last, so the ruler paints their boxes over ticks already drawn. The half
    // rounds the quotient to the nearest whole unit: 2880 twips in inches gives 2.
    for (double t = u.labelStep; t < pageLength; t += u.labelStep)
        out.push_back({int(t), 0, int(t / u.twipsPerUnit + 0.5)});
    return out;
}

// ---- CRulerItem ---------------------------------------------------------------------------------

CRulerItem::CRulerItem(bool horizontal, int thickness)
    : m_picture(markerPicture(horizontal)), m_width(m_picture.width()), m_height(m_picture.height()),
      m_horizontal(horizontal)
{
    // Only the coordinate across the ruler is fixed here, at its inner edge; the one along it
    // stays 0 until placeMarkers sets it.
    if (horizontal)
        m_y = thickness;
    else
        m_x = thickness;
}

// The position along the ruler is zoomed but the picture keeps its size. At zoom 1 a marker at x
// 96 starts at 96 - 4 = 92, which puts its tip on 96. Across the ruler the picture ends at the
// edge facing the page.
QRect CRulerItem::Rect() const
{
    if (m_horizontal) {
        const int left = int(double(m_x - m_width / 2) * double(m_zoom));
        return QRect(left, m_y - m_height, m_width, m_height);
    }
    const int top = int(double(m_y - m_height / 2) * double(m_zoom));
    return QRect(m_x - m_width, top, m_width, m_height);
}

void CRulerItem::MoveToX(int x)
{
    // std::clamp needs an upper bound no lower than the lower one. The range turns over when the
    // other marker leaves less than the minimum printable width, and the marker then goes to
    // m_min.
    SetX(std::clamp(x, m_min, std::max(m_min, m_max)));
}

void CRulerItem::MoveToY(int y)
{
    SetY(std::clamp(y, m_min, std::max(m_min, m_max)));
}

void CRulerItem::Draw(QPainter& painter, QPoint pageOrigin) const
{
    painter.drawImage(Rect().topLeft() + pageOrigin, m_picture);
}

// ---- CRulerBar ----------------------------------------------------------------------------------

CRulerBar::CRulerBar(bool horizontal, QWidget* parent, int density)
    : QWidget(parent), m_horizontal(horizontal),
      m_first(horizontal, style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 3 * kBorder),
      m_second(horizontal, style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 3 * kBorder)
{
    setObjectName(horizontal ? QStringLiteral("HorizontalRuler") : QStringLiteral("VerticalRuler"));
    // A given density makes the conversions independent of the screen; otherwise the mapping is
    // taken from this widget.
    if (density > 0)
        m_map = CMapMode(density, density);
    else
        m_map = CMapMode(*this);
    QFont f = font();
    f.setPixelSize(std::max(6, style()->pixelMetric(QStyle::PM_ScrollBarExtent) - (horizontal ? 0 : 2)));
    setFont(f);
    if (horizontal)
        setFixedHeight(thickness());
    else
        setFixedWidth(thickness());
    // paintEvent fills the whole widget first, so Qt need not erase the background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    placeMarkers();
}

CRulerBar::~CRulerBar() = default;

int CRulerBar::thickness() const
{
    return 3 * kBorder + style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// Rounds to the nearest pixel, so a round trip through Twips can shift a value: at 96 pixels per
// inch 100 twips become 7 pixels, which give back 105 twips.
int CRulerBar::Pixels(double twips) const
{
    const int axis = m_horizontal ? kLogPixelsX : kLogPixelsY;
    return int(twips * m_map.Density(axis) / kTwipsPerInch + 0.5);
}

int CRulerBar::Twips(int pixels) const
{
    const int axis = m_horizontal ? kLogPixelsX : kLogPixelsY;
    const int density = m_map.Density(axis);
    return density == 0 ? 0 : int(double(pixels) * kTwipsPerInch / density + 0.5);
}

// The scroll position is already in device pixels and is not zoomed. With a viewport offset of 20,
// a page offset of 720 twips at 96 pixels per inch, zoom 2 and scroll 30, the edge is 20 + 96 - 30
// = 86.
int CRulerBar::PageEdge() const
{
    return m_viewportOffset + int(double(Pixels(m_pageOffset)) * double(m_zoom)) - m_scroll;
}

void CRulerBar::SetRulerInfo(QSize page, const QMargins& margins, int units, int pageOffsetTwips)
{
    // An empty page size keeps the last one, while the margins and units are taken all the same.
    if (page.width() > 0 && page.height() > 0)
        m_page = page;
    m_margins = margins;
    m_units = units;
    m_pageOffset = pageOffsetTwips;
    // During a drag the marker follows the mouse, so new margins are stored without moving it.
    if (!m_dragging)
        placeMarkers();
    update();
}

void CRulerBar::SetRulerInfo(QSize page, const QMargins& margins, const QRect& pageInView, int units,
                             int pageOffsetTwips)
{
    m_pageInView = pageInView;
    SetRulerInfo(page, margins, units, pageOffsetTwips);
}

void CRulerBar::SetScrollPos(int position)
{
    if (position == m_scroll)
        return;
    m_scroll = position;
    update();
}

void CRulerBar::SetMapping(float zoom, int viewportOffset)
{
    // Written as a negation so that NaN is replaced too, along with zero and negative zooms.
    // mouseMoveEvent divides by this value.
    if (!(zoom > 0))
        zoom = 1.0f;
    if (zoom == m_zoom && viewportOffset == m_viewportOffset)
        return;
    m_zoom = zoom;
    m_viewportOffset = viewportOffset;
    m_first.SetZoom(zoom);
    m_second.SetZoom(zoom);
    update();
}

// The second marker is measured from the page's far edge: a width of 12240 twips with a right
// margin of 1440 puts it at 10800, or 720 pixels at 96 per inch. SetX and SetY do not clamp, so
// margins outside the draggable range are still shown where they are.
void CRulerBar::placeMarkers()
{
    if (m_horizontal) {
        m_first.SetX(Pixels(m_margins.left()));
        m_second.SetX(Pixels(m_page.width() - m_margins.right()));
    } else {
        m_first.SetY(Pixels(m_margins.top()));
        m_second.SetY(Pixels(m_page.height() - m_margins.bottom()));
    }
    updateRanges();
}

// Each marker's limit comes from the other's position, so this runs after either has moved. With
// the default page at 96 pixels per inch the gap is 48: the first marker may go from 0 to 672, the
// second from 144 to 818. A drag moves one marker only, so its own range holds until release.
void CRulerBar::updateRanges()
{
    const int gap = Pixels(kMinPrintable);
    if (m_horizontal) {
        m_first.SetRange(0, m_second.x() - gap);
        m_second.SetRange(m_first.x() + gap, Pixels(m_page.width()) + 2);
    } else {
        m_first.SetRange(2, m_second.y() - gap);
        m_second.SetRange(m_first.y() + gap, Pixels(m_page.height()) - 2);
    }
}

// Shifts only the coordinate along the ruler; the result is still zoomed, as CRulerItem::Rect
// expects.
QPoint CRulerBar::fromPage(QPoint point) const
{
    return m_horizontal ? QPoint(point.x() - PageEdge(), point.y())
                        : QPoint(point.x(), point.y() - PageEdge());
}

const CRulerItem* CRulerBar::MarkerAt(QPoint point) const
{
    const QPoint p = fromPage(point);
    if (m_first.HitTest(p))
        return &m_first;
    if (m_second.HitTest(p))
        return &m_second;
    return nullptr;
}

void CRulerBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), GetSysColor(COLOR_BTNFACE));
    const int length = m_horizontal ? m_page.width() : m_page.height();
    const int edge = PageEdge();
    const int end = edge + int(double(Pixels(length)) * double(m_zoom));
    const int across = thickness();
    // The page strip, sunken, filled with the window colour.
    QRect strip = m_horizontal ? QRect(QPoint(edge, kBorder), QPoint(end, across - kBorder - 1))
                               : QRect(QPoint(kBorder, edge), QPoint(across - kBorder - 1, end));
    p.setPen(GetSysColor(COLOR_3DSHADOW));
    p.drawLine(strip.topLeft(), strip.topRight());
    p.drawLine(strip.topLeft(), strip.bottomLeft());
    p.setPen(GetSysColor(COLOR_3DHILIGHT));
    p.drawLine(strip.bottomLeft(), strip.bottomRight());
    p.drawLine(strip.topRight(), strip.bottomRight());
    strip.adjust(2, 2, -1, -1);
    p.fillRect(strip, GetSysColor(COLOR_WINDOW));
    p.save();
    // Keeps ticks and label boxes near the ends inside the strip. The clip is lifted again before
    // the markers, which stand at the ruler's edge.
    p.setClipRect(strip);
    p.setPen(GetSysColor(COLOR_WINDOWTEXT));
    const int middle = across / 2;
    for (const CRulerMark& m : RulerMarks(length, m_units)) {
        // Zooms the exact position rather than whole pixels from Pixels, so rounding errors do not
        // grow with the zoom. At 96 pixels per inch and zoom 1.5, 1440 twips give int(96.5 * 1.5)
        // = 144 from the edge.
        const int at =
            edge +
            int((double(m.twips) * m_map.Density(m_horizontal ? kLogPixelsX : kLogPixelsY) / kTwipsPerInch +
                 0.5) *
                double(m_zoom));
        if (m.length > 0) {
            const int from = middle - m.length / 2;
            if (m_horizontal)
                p.drawLine(at, from, at, from + m.length - 1);
            else
                p.drawLine(from, at, from + m.length - 1, at);
            continue;
        }
        const QString text = QString::asprintf("%d", m.label);
        const QFontMetrics fm(font());
        if (m_horizontal) {
            p.drawLine(at, across - kBorder - 3, at, across - kBorder - 2);
            const QRect box(at - fm.horizontalAdvance(text) / 2 - 1, middle - fm.height() / 2,
                            fm.horizontalAdvance(text) + 2, fm.height());
            // Clears whatever ticks lie under the number.
            p.fillRect(box, GetSysColor(COLOR_WINDOW));
            p.drawText(box, Qt::AlignCenter, text);
        } else {
            p.drawLine(across - kBorder - 3, at, across - kBorder - 2, at);
            p.save();
            // The origin moves to the label's centre before the turn, so the box can be laid out
            // around 0, 0 and the number reads upwards.
            p.translate(middle, at);
            p.rotate(-90);
            const QRect box(-fm.horizontalAdvance(text) / 2 - 1, -fm.height() / 2,
                            fm.horizontalAdvance(text) + 2, fm.height());
            p.fillRect(box, GetSysColor(COLOR_WINDOW));
            p.drawText(box, Qt::AlignCenter, text);
            p.restore();
        }
    }
    p.restore();
    const QPoint origin = m_horizontal ? QPoint(edge, 0) : QPoint(0, edge);
    m_first.Draw(p, origin);
    m_second.Draw(p, origin);
}

void CRulerBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_dragging)
        return;
    const QPoint point = event->position().toPoint();
    const CRulerItem* hit = MarkerAt(point);
    if (!hit)
        return;
    // A margin is the report's: without the right to change it no drag starts.
    if (m_client && !m_client->MayChangeMargins())
        return;
    m_dragging = true;
    // MarkerAt returns the address of one of the two members, so comparing pointers tells which
    // was hit.
    m_draggingFirst = hit == &m_first;
    // Moves and the release keep arriving when the pointer leaves the narrow ruler;
    // mouseReleaseEvent gives the mouse back.
    grabMouse();
    if (m_client)
        m_client->BeginTrack(m_horizontal ? FALSE : TRUE, hit->position());
}

void CRulerBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const int p = along(fromPage(event->position().toPoint()));
    // The snap step is in screen pixels and applies before the zoom is divided out. In inches at
    // 96 pixels per inch it is 6: a point at 100 becomes 103 - 1 = 102, which at zoom 2 is
    // position 51. The minimum of 1 keeps the remainder below from dividing by zero.
    const int s = std::max(1, Pixels(RulerUnitsOf(m_units).snapStep));
    const int q = (p + s / 2) - ((p + s / 2) % s);
    const int position = int(double(q) / double(m_zoom));
    CRulerItem& item = m_draggingFirst ? m_first : m_second;
    if (m_horizontal)
        item.MoveToX(position);
    else
        item.MoveToY(position);
    if (m_client)
        m_client->MoveTrack(item.position(), TRUE);
    update();
}

void CRulerBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    // Cleared before the client is called, so a SetRulerInfo made from within SetMargin puts the
    // markers at the new margins.
    m_dragging = false;
    releaseMouse();
    // With no client the marker stays where it was dropped, and only the limits follow.
    if (!m_client) {
        updateRanges();
        return;
    }
    m_client->EndTrack();
    const CRulerItem& item = m_draggingFirst ? m_first : m_second;
    int side = 0;
    int pixels = 0;
    if (m_horizontal) {
        side = m_draggingFirst ? 0 : 1;
        // The far margin is the distance back from the page's end: a marker at 720 on a page 816
        // pixels wide leaves 96, or 1440 twips at 96 pixels per inch.
        pixels = m_draggingFirst ? item.x() : Pixels(m_page.width()) - item.x();
    } else {
        side = m_draggingFirst ? 2 : 3;
        pixels = m_draggingFirst ? item.y() : Pixels(m_page.height()) - item.y();
    }
    updateRanges();
    // The marker may stand just past the page's edge: the margin is then 0, never less.
    m_client->SetMargin(side, std::max(0, Twips(pixels)));
}

void CRulerBar::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // The marker pictures hold the colours they were painted with, and their place across the
        // ruler depends on the style's scroll bar. New items start at zoom 1 and position 0, so
        // both are set again.
        m_first = CRulerItem(m_horizontal, thickness());
        m_second = CRulerItem(m_horizontal, thickness());
        m_first.SetZoom(m_zoom);
        m_second.SetZoom(m_zoom);
        placeMarkers();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace ReportMaker
