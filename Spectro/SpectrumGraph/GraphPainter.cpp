/*
 * Paints one spectrum graph from a scene of model, look and view state. paint() clears the
 * background, places the plot with plotRect(), and splits it into bands: one for all shown sets,
 * or one per set when stacked. Each band draws its axes first, then marks, lines and labels, so
 * later layers lie on top; cursor, drag rectangle and focus frame follow. Every mapping from data
 * to pixels goes through a PlotMapping built from the band's ranges and rectangle. Two things
 * outlive a call: the cache of reduced lines, and the tick count and text list, which each paint()
 * resets.
 */
#include "Spectro/SpectrumGraph/GraphPainter.h"

#include "Common/TevUI/HatchStyle.h"
#include "Spectro/SpectrumGraph/AxisTicks.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace SpectrumGraph {

namespace {

// The lowest byte is red, then green, then blue, and anything above 24 bits is ignored: 0x0000FF
// gives pure red, 0xFF0000 pure blue.
QColor fromColorRef(LONG c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// A style number outside 1 to 4 draws a solid line. Style 4 has to stay in step with kPointsOnly,
// which makes drawDataSet() skip the line altogether.
Qt::PenStyle penStyleOf(LONG style)
{
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

constexpr LONG kPointsOnly = 4;         // the line style that draws markers and no line
constexpr LONG kMaxMarkedPoints = 2000; // more points than this get no markers
constexpr LONG kMaxPenWidth = 32;       // pixels; a wider pen hides the data and takes long to stroke

// Builds the outline of the area under the points whose x lies in a.start to a.end, both ends
// included. With no such point the path stays empty, which drawMarks() tests for.
QPainterPath areaPath(const DataSet& set, const Area& a, const PlotMapping& map)
{
    QPainterPath path;
    bool started = false;
    double firstX = 0, lastX = 0;
    for (LONG i = 0; i < set.count(); ++i) {
        const double x = set.xs()[i], y = set.ys()[i];
        // A point without a finite y is skipped and not treated as a gap, so the outline runs
        // straight from its left neighbour to its right one.
        if (x < a.start || x > a.end || !std::isfinite(y))
            continue;
        const QPointF pt(map.toX(x), map.toY(y));
        if (!started)
            path.moveTo(pt), firstX = x, started = true;
        else
            path.lineTo(pt);
        lastX = x;
    }
    if (!started)
        return path;
    // With a zero baseline the outline drops to y = 0 under the last point used and returns under
    // the first. Without it, closing the path joins the last point to the first directly, which
    // leaves the area between the curve and its chord.
    if (a.zeroBaseline) {
        path.lineTo(map.toX(lastX), map.toY(0));
        path.lineTo(map.toX(firstX), map.toY(0));
    }
    path.closeSubpath();
    return path;
}

} // namespace

// The step must be the distance between neighbouring ticks and above zero, since its logarithm
// decides how many digits are shown. The text follows the default locale, so its width has to be
// measured and not assumed.
QString AxisNumberText(double v, double step, LONG decimals)
{
    // Tick arithmetic can leave a tiny remainder where zero is meant; without this it could be
    // written as "-0" or "-0.00".
    if (std::abs(v) < step * 1e-9)
        v = 0;
    // Beyond this, fixed notation writes every digit of the integer part: exponent notation with
    // as many significant digits as neighbouring ticks need to differ.
    constexpr double kLargestFixed = 1e15;
    if (std::abs(v) >= kLargestFixed) {
        // For v = 2e15 and step 1e14 the ratio is 20, its logarithm rounds up to 2, and one more
        // makes 3 significant digits, enough to tell 2e15 from 2.1e15. A double holds no more than
        // 17 useful digits, hence the upper limit.
        const int digits = std::clamp(int(std::ceil(std::log10(std::abs(v) / step))) + 1, 1, 17);
        return QLocale().toString(v, 'g', digits);
    }
    int d = decimals;
    // A negative setting derives the decimals from the step: 0.05 gives 2, and 50 gives 0. The
    // small subtraction keeps a step of 0.01 at 2 decimals when its logarithm comes out a hair
    // above 2.
    if (d < 0)
        d = std::clamp(int(std::ceil(-std::log10(step) - 1e-9)), 0, 10);
    return QLocale().toString(v, 'f', d);
}

// One band of the plot: all shown data sets (overlaid) or one of them (stacked).
struct GraphPainter::Band {
    QRectF rect;
    AxisRanges ranges;
    std::vector<const DataSet*> sets;
    // When set, sets holds exactly one entry, so drawBand() may read sets[0]. An overlaid band can
    // have no sets at all and still shows its axes.
    bool stacked;
    bool first;    // the highest band: its numbers may reach into the margin above
    bool xNumbers; // the lowest band carries the X axis numbers
};

// The lines kept so far are dropped too, so switching back on starts with freshly reduced ones.
void GraphPainter::setDecimation(bool on)
{
    m_decimate = on;
    m_cacheValid = false;
}

// Works out the margins from the font and the look alone and needs no painter, so code outside a
// paint can get the same rectangle that paint() uses.
QRectF GraphPainter::plotRect(const QRectF& b, const QFont& font, const GraphLook& look)
{
    const QFontMetricsF fm(font);
    // With a 16 pixel line and no title the top margin is 1.5 * 16 + 4 = 28. The top Y number,
    // centred on the plot's edge, then starts at 20, and drawCursor() puts its readout at 3 to 19.
    // A title adds one line above both.
    const double line = fm.height();
    // The title's line, then the line of the cursor's readout, clear of the top Y number.
    const double top = line * (look.title.isEmpty() ? 1.5 : 2.5) + 4;
    const double bottom = line * 2 + 8;
    // Room for the widest Y number of the ranges (at least "-0000.000"), never half the width.
    double numbers = fm.horizontalAdvance(QStringLiteral("-0000.000"));
    const AxisRanges& r = look.ranges;
    // Ticks cannot be made for an invalid range, so such a range leaves the minimum width from
    // above. The divisor, 2.5 text lines per tick, is the one drawAxes() uses, so that the numbers
    // measured here resemble those drawn later.
    if (ValidRange(r.y0, r.y1)) {
        const AxisTicks ys =
            MakeAxisTicks(r.y0, r.y1, std::max(2, int((b.height() - top - bottom) / (line * 2.5))));
        for (double v : ys.values)
            numbers = std::max(numbers, fm.horizontalAdvance(AxisNumberText(v, ys.step, look.yDecimals)));
    }
    const double left = std::min(numbers + line + 8, b.width() / 2);
    // Half the last X number reaches beyond the plot's right end.
    double right = 12;
    if (ValidRange(r.x0, r.x1)) {
        const AxisTicks xs =
            MakeAxisTicks(r.x0, r.x1, std::max(2, int(b.width() / (fm.horizontalAdvance("00000.00") * 1.5))));
        right = std::max(right, fm.horizontalAdvance(AxisNumberText(r.x1, xs.step, look.xDecimals)) / 2 + 2);
    }
    // A second compared set gets its own Y axis on the right, whose numbers and title need the
    // same kind of room as the left one.
    if (!look.compare[1].isEmpty())
        right = std::max(right, left);
    QRectF rect = b.adjusted(left, top, -right, -bottom);
    // In a very small graph the margins would leave nothing or even a negative size. The plot then
    // takes nearly the whole bounds and the texts lose their room.
    if (rect.width() < 10 || rect.height() < 10)
        rect = b.adjusted(2, 2, -2, -2);
    return rect;
}

// Text goes through here and not straight to the painter, so that drawnTexts() is complete. The
// rectangles are mapped through the world transform, which puts a rotated axis title in the same
// coordinates as the level texts.
void GraphPainter::drawText(QPainter& p, const QRectF& rect, int flags, const QString& text, bool vertical)
{
    const QRectF ink = QFontMetricsF(p.font(), p.device()).boundingRect(rect, flags, text);
    m_texts.push_back({text, p.worldTransform().mapRect(rect), p.worldTransform().mapRect(ink), vertical});
    p.drawText(rect, flags, text);
}

// Draws from back to front; changing the order changes what covers what. The painter's font, pen
// and brush are left changed on return.
void GraphPainter::paint(QPainter& p, const QRectF& bounds, const GraphScene& s)
{
    m_mostTicks = 0;
    m_texts.clear();
    p.fillRect(bounds, fromColorRef(s.look.backColour));
    p.setFont(s.font);
    const QRectF plot = plotRect(bounds, s.font, s.look);
    drawTitles(p, bounds, plot, s);

    const std::vector<const DataSet*> shown = s.model.shownSets();
    // A single shown set is drawn as overlaid in every display mode, which also gives it the
    // cursor.
    const bool stacked = s.look.displayMode != Overlaid && shown.size() > 1;
    const int bands = stacked ? int(shown.size()) : 1;
    for (int b = 0; b < bands; ++b) {
        // Each top is computed from the whole height, so rounding does not add up from band to
        // band: a plot 300 high with 3 bands starts them at 0, 100 and 200.
        Band band{
            QRectF(plot.left(), plot.top() + plot.height() * b / bands, plot.width(), plot.height() / bands),
            s.look.ranges,
            stacked ? std::vector{shown[size_t(b)]} : shown,
            stacked,
            b == 0,
            b == bands - 1};
        // Each axis is replaced on its own: a set without a usable range of its own in X or Y
        // keeps the look's range for that axis. lo and hi are read only after ownRange() has
        // succeeded.
        if (stacked && s.look.displayMode == StackedOwnRanges) {
            double lo, hi;
            if (GraphModel::ownRange(*band.sets[0], false, lo, hi) && ValidRange(lo, hi))
                band.ranges.x0 = lo, band.ranges.x1 = hi;
            if (GraphModel::ownRange(*band.sets[0], true, lo, hi) && ValidRange(lo, hi))
                band.ranges.y0 = lo, band.ranges.y1 = hi;
        }
        drawBand(p, bounds, band, s);
    }
    // drawCursor() maps through the look's ranges and the whole plot, which does not match the
    // position of a point inside a stacked band.
    if (!stacked)
        drawCursor(p, bounds, plot, s);
    if (s.view.dragStart) {
        p.setPen(QPen(Qt::black, 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // Normalized, because a drag to the left or upwards gives a negative width or height.
        p.drawRect(QRectF(*s.view.dragStart, s.view.dragNow).normalized());
    }
    p.setBrush(Qt::NoBrush);
    if (s.focused) {
        p.setPen(QPen(s.focusColour, 0, Qt::DotLine));
        // Inset so that the one pixel frame falls inside the bounds on all four sides.
        p.drawRect(bounds.adjusted(0.5, 0.5, -1.5, -1.5));
    }
}

void GraphPainter::drawTitles(QPainter& p, const QRectF& bounds, const QRectF& plot, const GraphScene& s)
{
    const QFontMetricsF fm(p.font(), p.device());
    p.setPen(QPen(Qt::black, 0));
    if (!s.look.title.isEmpty())
        drawText(p, QRectF(bounds.left(), bounds.top() + 2, bounds.width(), fm.height()), Qt::AlignHCenter,
                 s.look.title);
    if (!s.look.xLabel.isEmpty())
        drawText(p, QRectF(plot.left(), bounds.bottom() - fm.height() - 2, plot.width(), fm.height()),
                 Qt::AlignHCenter, s.look.xLabel);
    // After the turn by -90 degrees the local x axis runs up the screen and the local y axis to
    // the right. The text is therefore laid out along the plot's height, centred on its middle,
    // and takes one line height to the right of x. save() and restore() keep the turn from
    // reaching later drawing.
    auto vertical = [&](double x, const QString& text) {
        if (text.isEmpty())
            return;
        p.save();
        p.translate(x, plot.center().y());
        p.rotate(-90);
        drawText(p, QRectF(-plot.height() / 2, 0, plot.height(), fm.height()), Qt::AlignHCenter, text, true);
        p.restore();
    };
    vertical(bounds.left() + 1, s.look.yLabel[0]);
    if (!s.look.compare[1].isEmpty())
        vertical(bounds.right() - fm.height() - 2, s.look.yLabel[1]);
}

// Draws one band from the frame up. The axes and the selected region come before the data, so that
// grid lines and tint stay behind the curves.
void GraphPainter::drawBand(QPainter& p, const QRectF& bounds, const Band& band, const GraphScene& s)
{
    const AxisRanges& r = band.ranges;
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(band.rect);
    // Ranges that cannot be mapped (only ever set from outside) show the frame alone.
    if (!ValidRange(r.x0, r.x1) || !ValidRange(r.y0, r.y1))
        return;
    drawAxes(p, bounds, band, r, 0, band.xNumbers, s.look);
    if (s.view.region) {
        const PlotMapping map{r.x0, r.x1, r.y0, r.y1, band.rect};
        const QColor blue(0, 0, 255);
        if (s.view.region->first == s.view.region->second) {
            // A picked point: a line through it.
            const double x = map.toX(s.view.region->first);
            if (x >= band.rect.left() && x <= band.rect.right()) {
                p.setPen(QPen(blue, 0));
                p.drawLine(QPointF(x, band.rect.top()), QPointF(x, band.rect.bottom()));
            }
        } else {
            // The region is cut to the band. One that lies wholly outside gives a >= c and fills
            // nothing: in a band from 100 to 500, a region at 520 to 600 yields a = 520 and c =
            // 500.
            const double a = std::max(map.toX(s.view.region->first), band.rect.left());
            const double c = std::min(map.toX(s.view.region->second), band.rect.right());
            if (a < c)
                p.fillRect(QRectF(QPointF(a, band.rect.top()), QPointF(c, band.rect.bottom())),
                           QColor(blue.red(), blue.green(), blue.blue(), 40));
        }
    }
    // One mapping per set, in the same order as band.sets; the three passes below rely on equal
    // indices.
    std::vector<PlotMapping> maps;
    for (const DataSet* set : band.sets) {
        // Two compared sets: each against its own axis, scaled to one height.
        PlotMapping map{r.x0, r.x1, r.y0, r.y1, band.rect};
        const bool compared = !s.look.compare[0].isEmpty() &&
                              (set->name == s.look.compare[0] || set->name == s.look.compare[1]);
        double lo, hi;
        // A compared set is stretched over its own Y extent, so that curves of very different
        // height can be laid over each other. A set without a valid extent keeps the band's
        // mapping. Only the set named in compare[1] gets the right axis drawn for it.
        if (!band.stacked && compared && GraphModel::extent(*set, true, lo, hi) && ValidRange(lo, hi)) {
            if (set->name == s.look.compare[1])
                drawAxes(p, bounds, band, {r.x0, r.x1, lo, hi}, 1, false, s.look);
            map.y0 = lo, map.y1 = hi;
        }
        maps.push_back(map);
    }
    // Areas and markers first, so that no line disappears under another set's area.
    for (size_t i = 0; i < band.sets.size(); ++i)
        drawMarks(p, *band.sets[i], maps[i]);
    for (size_t i = 0; i < band.sets.size(); ++i)
        drawDataSet(p, *band.sets[i], maps[i]);
    for (size_t i = 0; i < band.sets.size(); ++i)
        drawLabels(p, *band.sets[i], maps[i]);
    // A stacked band holds one set, so its name in the set's colour serves as the caption.
    if (band.stacked) {
        const DataSet& set = *band.sets[0];
        p.setPen(QPen(fromColorRef(set.attr.colour), 0));
        drawText(p, band.rect.adjusted(4, 2, -4, -2), Qt::AlignTop | Qt::AlignRight,
                 s.look.displayName(set.name));
    }
}

// yAxis 0 puts the numbers on the left and draws the horizontal grid; 1 puts them on the right
// without a grid, since a second set of lines at other heights would confuse the first. The range
// r must have passed ValidRange().
void GraphPainter::drawAxes(QPainter& p, const QRectF& bounds, const Band& band, const AxisRanges& r,
                            int yAxis, bool xNumbers, const GraphLook& look)
{
    const QRectF& plot = band.rect;
    const QFontMetricsF fm(p.font(), p.device());
    const QColor fore = Qt::black;
    const QColor grid(0xD0, 0xD0, 0xD0);
    const PlotMapping map{r.x0, r.x1, r.y0, r.y1, plot};
    // Asks for one tick per 2.5 text lines, at least 2: a band 400 pixels high with a 16 pixel
    // font asks for 10.
    const AxisTicks ys = MakeAxisTicks(r.y0, r.y1, std::max(2, int(plot.height() / (fm.height() * 2.5))));
    m_mostTicks = std::max(m_mostTicks, int(ys.values.size()));
    // A number stays beside its band: where stacked bands meet, the numbers of both ends move
    // into their own bands instead of writing over each other.
    const double highest = band.first ? bounds.top() : plot.top();
    const double lowest = band.xNumbers ? bounds.bottom() : plot.bottom();
    for (double v : ys.values) {
        const double py = map.toY(v);
        if (look.showGrid && yAxis == 0) {
            p.setPen(QPen(grid, 0));
            p.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
        }
        p.setPen(QPen(fore, 0));
        const QString text = AxisNumberText(v, ys.step, look.yDecimals);
        // The number is centred on its tick and ends or begins 6 pixels from the plot, 2 pixels
        // beyond the 4 pixel tick mark. On the right the width is kept from going negative when
        // the plot reaches the edge.
        QRectF rect = yAxis == 0 ? QRectF(bounds.left(), py - fm.height() / 2,
                                          plot.left() - 6 - bounds.left(), fm.height())
                                 : QRectF(plot.right() + 6, py - fm.height() / 2,
                                          std::max(0.0, bounds.right() - plot.right() - 6), fm.height());
        if (rect.top() < highest)
            rect.moveTop(highest);
        if (rect.bottom() > lowest)
            rect.moveBottom(lowest);
        if (yAxis == 0) {
            p.drawLine(QPointF(plot.left() - 4, py), QPointF(plot.left(), py));
            drawText(p, rect, Qt::AlignRight | Qt::AlignVCenter, text);
        } else {
            p.drawLine(QPointF(plot.right(), py), QPointF(plot.right() + 4, py));
            drawText(p, rect, Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }
    if (!xNumbers)
        return;
    constexpr double kLabelGap = 12; // pixels between neighbouring X numbers
    // The width depends on the step as well as the value, because with automatic decimals a finer
    // step gives longer numbers.
    const auto xLabelWidth = [&](double v, double step) {
        return fm.horizontalAdvance(AxisNumberText(v, step, look.xDecimals));
    };
    // The first guess allows one and a half times a typical number per tick: a plot 600 pixels
    // wide with a 60 pixel sample text asks for 6.
    const AxisTicks xs =
        FitAxisTicks(r.x0, r.x1, std::max(2, int(plot.width() / (fm.horizontalAdvance("00000.00") * 1.5))),
                     plot.width(), kLabelGap, xLabelWidth);
    m_mostTicks = std::max(m_mostTicks, int(xs.values.size()));
    for (double v : xs.values) {
        const double px = map.toX(v);
        if (look.showGrid) {
            p.setPen(QPen(grid, 0));
            p.drawLine(QPointF(px, plot.top()), QPointF(px, plot.bottom()));
        }
        p.setPen(QPen(fore, 0));
        p.drawLine(QPointF(px, plot.bottom()), QPointF(px, plot.bottom() + 4));
        const QString text = AxisNumberText(v, xs.step, look.xDecimals);
        const double width = fm.horizontalAdvance(text) + 2;
        // Centred on its tick, but never beyond the graph's edges.
        QRectF rect(px - width / 2, plot.bottom() + 5, width, fm.height());
        if (rect.right() > bounds.right())
            rect.moveRight(bounds.right());
        if (rect.left() < bounds.left())
            rect.moveLeft(bounds.left());
        drawText(p, rect, Qt::AlignHCenter | Qt::AlignTop, text);
    }
}

// Draws what lies behind the curves of a set: its areas, then its range marker on top of them.
void GraphPainter::drawMarks(QPainter& p, const DataSet& set, const PlotMapping& map)
{
    for (const Area& a : set.areas) {
        const QPainterPath path = areaPath(set, a, map);
        if (path.isEmpty())
            continue;
        const QColor fill = fromColorRef(a.colour);
        // The pen is off so that an area has no outline, which could be taken for a curve.
        p.setPen(Qt::NoPen);
        const Qt::BrushStyle style = TevUI::HatchBrushStyle(a.hatch);
        // A solid area is lightened so that the curve stays visible over it.
        p.setBrush(style == Qt::SolidPattern ? QBrush(fill.lighter(130)) : QBrush(fill, style));
        p.drawPath(path);
        p.setBrush(Qt::NoBrush);
    }
    if (!set.marker)
        return;
    const RangeMarker& m = *set.marker;
    const QColor c = fromColorRef(m.colour);
    const double a = map.toX(m.first), b = map.toX(m.last);
    const double top = map.device.top(), bottom = map.device.bottom();
    // The tint is mostly transparent, so grid and areas remain visible through it; without
    // filling, just the two dashed edge lines are drawn.
    if (m.filled)
        p.fillRect(QRectF(QPointF(a, top), QPointF(b, bottom)), QColor(c.red(), c.green(), c.blue(), 60));
    p.setPen(QPen(c, std::clamp<LONG>(m.width, 1, kMaxPenWidth), Qt::DashLine));
    p.drawLine(QPointF(a, top), QPointF(a, bottom));
    p.drawLine(QPointF(b, top), QPointF(b, bottom));
}

// Draws the line and the point markers in device pixels. map is in the painter's logical
// coordinates; device is the same mapping with its rectangle carried through the world transform,
// so the transform can then be reset without moving anything.
void GraphPainter::drawDataSet(QPainter& p, const DataSet& set, const PlotMapping& map)
{
    // The line in device pixels (also when printing), so that it is reduced per device column.
    const QTransform t = p.worldTransform();
    PlotMapping device = map;
    device.device = t.mapRect(map.device);
    // With the transform reset, pen widths and marker sizes no longer scale by themselves. At a
    // scale of 4, a pen of 2 becomes 8 device pixels and a marker 20 pixels square.
    const double scale = std::max(1.0, t.m11());
    p.save();
    p.resetTransform();
    // Points outside the ranges map outside the plot, and the clip cuts them off. One extra pixel
    // on each side keeps a line that runs along the frame from being halved. The clip is
    // intersected with one already set, and restore() lifts it.
    p.setClipRect(device.device.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
    const QColor colour = fromColorRef(set.attr.colour);
    if (set.attr.style != kPointsOnly) {
        const LONG width = std::clamp<LONG>(set.attr.width, 1, kMaxPenWidth);
        // A width of 1 becomes pen width 0, which Qt draws one device pixel wide at any scale.
        p.setPen(QPen(colour, width > 1 ? width * scale : 0, penStyleOf(set.attr.style)));
        p.setBrush(Qt::NoBrush);
        if (m_decimate) {
            for (const auto& line : reducedLine(set, device, map))
                p.drawPolyline(line.data(), int(line.size()));
        } else {
            drawLine(p, set, device);
        }
    }
    // The points-only style implies markers, even when the set's marker flag is off.
    if ((set.attr.marker || set.attr.style == kPointsOnly) && set.count() <= kMaxMarkedPoints) {
        p.setPen(QPen(colour, 0));
        const double r = 2.5 * scale;
        for (LONG i = 0; i < set.count(); ++i) {
            const QPointF pt(device.toX(set.xs()[i]), device.toY(set.ys()[i]));
            if (std::isfinite(pt.x()) && std::isfinite(pt.y()))
                p.drawRect(QRectF(pt.x() - r, pt.y() - r, 2 * r, 2 * r));
        }
    }
    p.restore();
}

void GraphPainter::drawLabels(QPainter& p, const DataSet& set, const PlotMapping& map)
{
    const QFontMetricsF fm(p.font(), p.device());
    const QRectF& band = map.device;
    const QColor colour = fromColorRef(set.attr.colour);
    for (const auto& [id, l] : set.labels) {
        // A label whose point the ranges leave out is not drawn (it would sit on the axes).
        const QPointF pt(map.toX(l.x), map.toY(l.y));
        if (!std::isfinite(pt.x()) || !std::isfinite(pt.y()) || !band.contains(pt))
            continue;
        p.setPen(QPen(l.highlighted ? QColor(Qt::red) : colour, 0));
        p.setBrush(l.highlighted ? QBrush(Qt::red) : Qt::NoBrush);
        p.drawEllipse(pt, 3, 3);
        p.setBrush(Qt::NoBrush);
        if (l.text.isEmpty())
            continue;
        // Above and right of the point; below or left of it where the band ends.
        const double width = fm.horizontalAdvance(l.text) + 2;
        QRectF rect(pt.x() + 4, pt.y() - 4 - fm.height(), width, fm.height());
        // The two shifts are independent, so in the top right corner the text ends up below and to
        // the left. Moving it off the point by 4 pixels keeps it clear of the circle of radius 3.
        if (rect.right() > band.right())
            rect.moveRight(pt.x() - 4);
        if (rect.top() < band.top())
            rect.moveTop(pt.y() + 4);
        p.setPen(QPen(Qt::black, 0));
        drawText(p, rect, Qt::AlignLeft | Qt::AlignVCenter, l.text);
    }
}

// Draws each point without reduction, for when decimation is off.
void GraphPainter::drawLine(QPainter& p, const DataSet& set, const PlotMapping& device)
{
    QPolygonF line;
    for (LONG i = 0; i < set.count(); ++i) {
        const QPointF pt(device.toX(set.xs()[i]), device.toY(set.ys()[i]));
        // A point that cannot be mapped ends the current piece and the next good one starts a new
        // piece, so a gap in the data stays a gap. Qt draws nothing for fewer than two points, so
        // several gaps in a row need no test.
        if (!std::isfinite(pt.x()) || !std::isfinite(pt.y())) {
            p.drawPolyline(line);
            line.clear();
            continue;
        }
        line << pt;
    }
    p.drawPolyline(line);
}

// Returns the set's line cut down by DecimatePolyline(), from the cache when nothing it depends on
// has changed. The reference points into the cache and holds until that entry is replaced, cleared
// or removed by forget().
const std::vector<std::vector<QPointF>>&
GraphPainter::reducedLine(const DataSet& set, const PlotMapping& device, const PlotMapping& data)
{
    const std::array<double, 4> ranges{data.x0, data.x1, data.y0, data.y1};
    // invalidate() just lowers the flag; the entries are thrown away here, at the next use.
    if (!m_cacheValid) {
        m_cache.clear();
        m_cacheValid = true;
    }
    auto it = m_cache.find(&set);
    // The key is the address of the set, so forget() must be called when a set goes, or a later
    // set at the same address could find its entry. The ranges are compared as well because a
    // compared set has its own Y range. There is one entry per set, so painting to a printer
    // replaces the screen's line.
    if (it == m_cache.end() || it->second.revision != set.revision || it->second.device != device.device ||
        it->second.ranges != ranges) {
        CacheEntry entry{set.revision, device.device, ranges, {}};
        DecimatePolyline(set.xs(), set.ys(), size_t(set.count()), device, entry.lines);
        it = m_cache.insert_or_assign(&set, std::move(entry)).first;
    }
    return it->second.lines;
}

// Marks the selected point with a dotted vertical line and a red cross, and writes the readout
// above the plot.
void GraphPainter::drawCursor(QPainter& p, const QRectF& bounds, const QRectF& plot, const GraphScene& s)
{
    const DataSet* sel = s.model.find(s.view.selected);
    // Nothing is drawn without a selected set or when the index lies outside its points, as it can
    // after the set became shorter.
    if (s.view.selected.isEmpty() || !sel || s.view.cursor < 0 || s.view.cursor >= sel->count())
        return;
    const AxisRanges& r = s.look.ranges;
    const PlotMapping map{r.x0, r.x1, r.y0, r.y1, plot};
    const QPointF pt(map.toX(sel->xs()[s.view.cursor]), map.toY(sel->ys()[s.view.cursor]));
    // Only the cross depends on the point being in view; the readout appears even when the point
    // is zoomed out of the plot.
    if (plot.contains(pt)) {
        p.setPen(QPen(Qt::darkGray, 0, Qt::DotLine));
        p.drawLine(QPointF(pt.x(), plot.top()), QPointF(pt.x(), plot.bottom()));
        p.setPen(QPen(Qt::red, 0));
        p.drawLine(pt - QPointF(5, 0), pt + QPointF(5, 0));
        p.drawLine(pt - QPointF(0, 5), pt + QPointF(0, 5));
    }
    if (s.cursorText.isEmpty())
        return;
    // The readout has the line above the plot and its top number, so that it covers neither the
    // data nor an axis: from the plot's left end, or further left where the graph is narrow; a
    // text wider than the graph loses the start of the data set's name.
    const QFontMetricsF fm(p.font(), p.device());
    const double room = std::max(0.0, bounds.width() - 6);
    const QString text = fm.horizontalAdvance(s.cursorText) + 2 <= room
                             ? s.cursorText
                             : fm.elidedText(s.cursorText, Qt::ElideLeft, room - 2);
    const double width = fm.horizontalAdvance(text) + 2;
    // In a graph from 0 to 200 with the plot at 60, a text 150 wide cannot start at 62; it moves
    // left to 200 - 3 - 150 = 47. Since the width never exceeds the room, the text stays 3 pixels
    // inside both edges.
    const double left = std::max(bounds.left() + 3, std::min(plot.left() + 2, bounds.right() - 3 - width));
    const QRectF box(left, plot.top() - fm.height() * 1.5 - 1, width, fm.height());
    p.fillRect(box.adjusted(-2, 0, 2, 0), QColor(255, 255, 225));
    p.setPen(QPen(Qt::black, 0));
    drawText(p, box, Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace SpectrumGraph
