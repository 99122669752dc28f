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

QColor fromColorRef(LONG c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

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

QPainterPath areaPath(const DataSet& set, const Area& a, const PlotMapping& map)
{
    QPainterPath path;
    bool started = false;
    double firstX = 0, lastX = 0;
    for (LONG i = 0; i < set.count(); ++i) {
        const double x = set.xs()[i], y = set.ys()[i];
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
    if (a.zeroBaseline) {
        path.lineTo(map.toX(lastX), map.toY(0));
        path.lineTo(map.toX(firstX), map.toY(0));
    }
    path.closeSubpath();
    return path;
}

} // namespace

QString AxisNumberText(double v, double step, LONG decimals)
{
    if (std::abs(v) < step * 1e-9)
        v = 0;
    // Beyond this, fixed notation writes every digit of the integer part: exponent notation with
    // as many significant digits as neighbouring ticks need to differ.
    constexpr double kLargestFixed = 1e15;
    if (std::abs(v) >= kLargestFixed) {
        const int digits = std::clamp(int(std::ceil(std::log10(std::abs(v) / step))) + 1, 1, 17);
        return QLocale().toString(v, 'g', digits);
    }
    int d = decimals;
    if (d < 0)
        d = std::clamp(int(std::ceil(-std::log10(step) - 1e-9)), 0, 10);
    return QLocale().toString(v, 'f', d);
}

// One band of the plot: all shown data sets (overlaid) or one of them (stacked).
struct GraphPainter::Band {
    QRectF rect;
    AxisRanges ranges;
    std::vector<const DataSet*> sets;
    bool stacked;
    bool xNumbers; // the lowest band carries the X axis numbers
};

void GraphPainter::setDecimation(bool on)
{
    m_decimate = on;
    m_cacheValid = false;
}

QRectF GraphPainter::plotRect(const QRectF& b, const QFont& font, const GraphLook& look)
{
    const QFontMetricsF fm(font);
    const double line = fm.height();
    const double left = fm.horizontalAdvance(QStringLiteral("-0000.000")) + line + 6;
    const double right = look.compare[1].isEmpty() ? 12 : left;
    const double top = line * (look.title.isEmpty() ? 1 : 2) + 4;
    const double bottom = line * 2 + 8;
    QRectF r = b.adjusted(left, top, -right, -bottom);
    if (r.width() < 10 || r.height() < 10)
        r = b.adjusted(2, 2, -2, -2);
    return r;
}

void GraphPainter::paint(QPainter& p, const QRectF& bounds, const GraphScene& s)
{
    m_mostTicks = 0;
    p.fillRect(bounds, fromColorRef(s.look.backColour));
    p.setFont(s.font);
    const QRectF plot = plotRect(bounds, s.font, s.look);
    drawTitles(p, bounds, plot, s);

    const std::vector<const DataSet*> shown = s.model.shownSets();
    const bool stacked = s.look.displayMode != Overlaid && shown.size() > 1;
    const int bands = stacked ? int(shown.size()) : 1;
    for (int b = 0; b < bands; ++b) {
        Band band{
            QRectF(plot.left(), plot.top() + plot.height() * b / bands, plot.width(), plot.height() / bands),
            s.look.ranges, stacked ? std::vector{shown[size_t(b)]} : shown, stacked, b == bands - 1};
        if (stacked && s.look.displayMode == StackedOwnRanges) {
            double lo, hi;
            if (GraphModel::ownRange(*band.sets[0], false, lo, hi) && ValidRange(lo, hi))
                band.ranges.x0 = lo, band.ranges.x1 = hi;
            if (GraphModel::ownRange(*band.sets[0], true, lo, hi) && ValidRange(lo, hi))
                band.ranges.y0 = lo, band.ranges.y1 = hi;
        }
        drawBand(p, band, s);
    }
    if (!stacked)
        drawCursor(p, plot, s);
    if (s.view.dragStart) {
        p.setPen(QPen(Qt::black, 0, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(*s.view.dragStart, s.view.dragNow).normalized());
    }
    p.setBrush(Qt::NoBrush);
    if (s.focused) {
        p.setPen(QPen(s.focusColour, 0, Qt::DotLine));
        p.drawRect(bounds.adjusted(0.5, 0.5, -1.5, -1.5));
    }
}

void GraphPainter::drawTitles(QPainter& p, const QRectF& bounds, const QRectF& plot, const GraphScene& s)
{
    const QFontMetricsF fm(p.font());
    p.setPen(QPen(Qt::black, 0));
    if (!s.look.title.isEmpty())
        p.drawText(QRectF(bounds.left(), bounds.top() + 2, bounds.width(), fm.height()), Qt::AlignHCenter,
                   s.look.title);
    p.drawText(QRectF(plot.left(), bounds.bottom() - fm.height() - 2, plot.width(), fm.height()),
               Qt::AlignHCenter, s.look.xLabel);
    auto vertical = [&](double x, const QString& text) {
        p.save();
        p.translate(x, plot.center().y());
        p.rotate(-90);
        p.drawText(QRectF(-plot.height() / 2, 0, plot.height(), fm.height()), Qt::AlignHCenter, text);
        p.restore();
    };
    vertical(bounds.left() + 2, s.look.yLabel[0]);
    if (!s.look.compare[1].isEmpty())
        vertical(bounds.right() - fm.height() - 2, s.look.yLabel[1]);
}

void GraphPainter::drawBand(QPainter& p, const Band& band, const GraphScene& s)
{
    const AxisRanges& r = band.ranges;
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(band.rect);
    // Ranges that cannot be mapped (only ever set from outside) show the frame alone.
    if (!ValidRange(r.x0, r.x1) || !ValidRange(r.y0, r.y1))
        return;
    drawAxes(p, band.rect, r, 0, band.xNumbers, s.look);
    if (s.view.region) {
        const PlotMapping map{r.x0, r.x1, r.y0, r.y1, band.rect};
        const double a = std::max(map.toX(s.view.region->first), band.rect.left());
        const double c = std::min(map.toX(s.view.region->second), band.rect.right());
        p.fillRect(QRectF(QPointF(a, band.rect.top()), QPointF(c, band.rect.bottom())),
                   QColor(0, 0, 255, 40));
    }
    std::vector<PlotMapping> maps;
    for (const DataSet* set : band.sets) {
        // Two compared sets: each against its own axis, scaled to one height.
        PlotMapping map{r.x0, r.x1, r.y0, r.y1, band.rect};
        const bool compared = !s.look.compare[0].isEmpty() &&
                              (set->name == s.look.compare[0] || set->name == s.look.compare[1]);
        double lo, hi;
        if (!band.stacked && compared && GraphModel::extent(*set, true, lo, hi) && ValidRange(lo, hi)) {
            if (set->name == s.look.compare[1])
                drawAxes(p, band.rect, {r.x0, r.x1, lo, hi}, 1, false, s.look);
            map.y0 = lo, map.y1 = hi;
        }
        maps.push_back(map);
    }
    // Areas and markers first, so that no line disappears under another set's area.
    for (size_t i = 0; i < band.sets.size(); ++i)
        drawMarks(p, *band.sets[i], maps[i]);
    for (size_t i = 0; i < band.sets.size(); ++i)
        drawDataSet(p, *band.sets[i], maps[i]);
    if (band.stacked) {
        const DataSet& set = *band.sets[0];
        p.setPen(QPen(fromColorRef(set.attr.colour), 0));
        p.drawText(band.rect.adjusted(4, 2, -4, -2), Qt::AlignTop | Qt::AlignRight,
                   s.look.displayName(set.name));
    }
}

void GraphPainter::drawAxes(QPainter& p, const QRectF& plot, const AxisRanges& r, int yAxis, bool xNumbers,
                            const GraphLook& look)
{
    const QFontMetricsF fm(p.font());
    const QColor fore = Qt::black;
    const QColor grid(0xD0, 0xD0, 0xD0);
    const PlotMapping map{r.x0, r.x1, r.y0, r.y1, plot};
    const AxisTicks ys = MakeAxisTicks(r.y0, r.y1, std::max(2, int(plot.height() / (fm.height() * 2.5))));
    m_mostTicks = std::max(m_mostTicks, int(ys.values.size()));
    for (double v : ys.values) {
        const double py = map.toY(v);
        if (look.showGrid && yAxis == 0) {
            p.setPen(QPen(grid, 0));
            p.drawLine(QPointF(plot.left(), py), QPointF(plot.right(), py));
        }
        p.setPen(QPen(fore, 0));
        const QString text = AxisNumberText(v, ys.step, look.yDecimals);
        if (yAxis == 0) {
            p.drawLine(QPointF(plot.left() - 4, py), QPointF(plot.left(), py));
            p.drawText(QRectF(0, py - fm.height() / 2, plot.left() - 6, fm.height()),
                       Qt::AlignRight | Qt::AlignVCenter, text);
        } else {
            p.drawLine(QPointF(plot.right(), py), QPointF(plot.right() + 4, py));
            p.drawText(QRectF(plot.right() + 6, py - fm.height() / 2, 200, fm.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, text);
        }
    }
    if (!xNumbers)
        return;
    constexpr double kLabelGap = 12; // pixels between neighbouring X numbers
    const auto xLabelWidth = [&](double v, double step) {
        return fm.horizontalAdvance(AxisNumberText(v, step, look.xDecimals));
    };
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
        p.drawText(QRectF(px - width / 2, plot.bottom() + 5, width, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                   text);
    }
}

void GraphPainter::drawMarks(QPainter& p, const DataSet& set, const PlotMapping& map)
{
    for (const Area& a : set.areas) {
        const QPainterPath path = areaPath(set, a, map);
        if (path.isEmpty())
            continue;
        const QColor fill = fromColorRef(a.colour);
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
    if (m.filled)
        p.fillRect(QRectF(QPointF(a, top), QPointF(b, bottom)), QColor(c.red(), c.green(), c.blue(), 60));
    p.setPen(QPen(c, std::clamp<LONG>(m.width, 1, kMaxPenWidth), Qt::DashLine));
    p.drawLine(QPointF(a, top), QPointF(a, bottom));
    p.drawLine(QPointF(b, top), QPointF(b, bottom));
}

void GraphPainter::drawDataSet(QPainter& p, const DataSet& set, const PlotMapping& map)
{
    // The line in device pixels (also when printing), so that it is reduced per device column.
    const QTransform t = p.worldTransform();
    PlotMapping device = map;
    device.device = t.mapRect(map.device);
    const double scale = std::max(1.0, t.m11());
    p.save();
    p.resetTransform();
    p.setClipRect(device.device.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
    const QColor colour = fromColorRef(set.attr.colour);
    if (set.attr.style != kPointsOnly) {
        const LONG width = std::clamp<LONG>(set.attr.width, 1, kMaxPenWidth);
        p.setPen(QPen(colour, width > 1 ? width * scale : 0, penStyleOf(set.attr.style)));
        p.setBrush(Qt::NoBrush);
        if (m_decimate) {
            for (const auto& line : reducedLine(set, device, map))
                p.drawPolyline(line.data(), int(line.size()));
        } else {
            drawLine(p, set, device);
        }
    }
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

    for (const auto& [id, l] : set.labels) {
        const QPointF pt(map.toX(l.x), map.toY(l.y));
        p.setPen(QPen(l.highlighted ? QColor(Qt::red) : colour, 0));
        p.setBrush(l.highlighted ? QBrush(Qt::red) : Qt::NoBrush);
        p.drawEllipse(pt, 3, 3);
        if (!l.text.isEmpty()) {
            p.setPen(QPen(Qt::black, 0));
            p.drawText(pt + QPointF(4, -4), l.text);
        }
    }
}

void GraphPainter::drawLine(QPainter& p, const DataSet& set, const PlotMapping& device)
{
    QPolygonF line;
    for (LONG i = 0; i < set.count(); ++i) {
        const QPointF pt(device.toX(set.xs()[i]), device.toY(set.ys()[i]));
        if (!std::isfinite(pt.x()) || !std::isfinite(pt.y())) {
            p.drawPolyline(line);
            line.clear();
            continue;
        }
        line << pt;
    }
    p.drawPolyline(line);
}

const std::vector<std::vector<QPointF>>&
GraphPainter::reducedLine(const DataSet& set, const PlotMapping& device, const PlotMapping& data)
{
    const std::array<double, 4> ranges{data.x0, data.x1, data.y0, data.y1};
    if (!m_cacheValid) {
        m_cache.clear();
        m_cacheValid = true;
    }
    auto it = m_cache.find(&set);
    if (it == m_cache.end() || it->second.revision != set.revision || it->second.device != device.device ||
        it->second.ranges != ranges) {
        CacheEntry entry{set.revision, device.device, ranges, {}};
        DecimatePolyline(set.xs(), set.ys(), size_t(set.count()), device, entry.lines);
        it = m_cache.insert_or_assign(&set, std::move(entry)).first;
    }
    return it->second.lines;
}

void GraphPainter::drawCursor(QPainter& p, const QRectF& plot, const GraphScene& s)
{
    const DataSet* sel = s.model.find(s.view.selected);
    if (s.view.selected.isEmpty() || !sel || s.view.cursor < 0 || s.view.cursor >= sel->count())
        return;
    const AxisRanges& r = s.look.ranges;
    const PlotMapping map{r.x0, r.x1, r.y0, r.y1, plot};
    const QPointF pt(map.toX(sel->xs()[s.view.cursor]), map.toY(sel->ys()[s.view.cursor]));
    if (plot.contains(pt)) {
        p.setPen(QPen(Qt::darkGray, 0, Qt::DotLine));
        p.drawLine(QPointF(pt.x(), plot.top()), QPointF(pt.x(), plot.bottom()));
        p.setPen(QPen(Qt::red, 0));
        p.drawLine(pt - QPointF(5, 0), pt + QPointF(5, 0));
        p.drawLine(pt - QPointF(0, 5), pt + QPointF(0, 5));
    }
    const QFontMetricsF fm(p.font());
    const QRectF text = fm.boundingRect(s.cursorText);
    const QRectF box = text.translated(plot.bottomLeft() + QPointF(4, -2 - fm.height()) - text.topLeft());
    p.fillRect(box.adjusted(-2, 0, 2, 0), QColor(255, 255, 225));
    p.setPen(QPen(Qt::black, 0));
    p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, s.cursorText);
}

} // namespace SpectrumGraph
