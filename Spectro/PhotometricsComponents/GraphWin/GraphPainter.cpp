// Painting a graph into any painter: frame, tick marks, axis annotation and series.
#include "Spectro/PhotometricsComponents/GraphWin/GraphPainter.h"

#include "Spectro/PhotometricsComponents/GraphWin/GraphPrv.h"

#include "Spectro/PhotometricsComponents/GraphWin/ColorRef.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphWinShared.h"
#include "Spectro/PhotometricsComponents/GraphWin/NumberFormat.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

using namespace GraphWin;

namespace {

// Paints the graph in layers: background, frame, ticks, grid, reference lines and axis numbers,
// then the series, and floating labels on top. Plot is the entry and applies automatic scaling
// before any drawing; PlotPoints draws the series under their lock, and PutLabels and PlotGrid
// read the tick tables in the graph state. PlotDevice supplies the font resolution and whether to
// use colour or black on white. Painting also writes to the state: the limit label rectangles, the
// grid style and the transform flag.
QPen makePen(COLORREF color, int lineType, int width, bool colorDevice)
{
    QPen pen(colorDevice ? ToQColor(color) : QColor(Qt::black));
    pen.setStyle(LinePenStyle(lineType));
    // A cosmetic one-pixel pen with square caps covers both end points, as a line's ends must be
    // (a series of two points draws both); wider pens end round.
    pen.setWidth(width <= 1 ? 0 : width);
    pen.setCapStyle(width <= 1 ? Qt::SquareCap : Qt::RoundCap);
    return pen;
}

// Drawing calls onto a painter, from the current position.
class PainterSink : public DrawSink {
public:
    explicit PainterSink(QPainter& painter) : m_painter(painter) {}
    void moveTo(Point p) override { m_at = p; }
    bool lineTo(Point p) override
    {
        m_painter.drawLine(m_at.x, m_at.y, p.x, p.y);
        m_at = p;
        return true;
    }
    // Draws from the current position through the given points, hence one more buffer entry than
    // count. The last point becomes the new position, so a following call continues the line
    // without a gap.
    bool polylineTo(const Point* points, int count) override
    {
        if (count < 1)
            return true;
        m_buffer.resize(size_t(count) + 1);
        m_buffer[0] = QPoint(m_at.x, m_at.y);
        for (int i = 0; i < count; ++i)
            m_buffer[size_t(i) + 1] = QPoint(points[i].x, points[i].y);
        m_painter.drawPolyline(m_buffer.data(), int(m_buffer.size()));
        m_at = points[count - 1];
        return true;
    }

private:
    QPainter& m_painter;
    Point m_at;
    std::vector<QPoint> m_buffer;
};

// Rebuilds the font for the target's resolution, so that measuring and drawing agree on a printer
// as on the screen. A null device keeps the font as it is.
QFont deviceFont(const QFont& font, const PlotDevice& device)
{
    return device.device ? QFont(font, device.device) : font;
}

// GDI's TextOut: (x, y) is the top left of the text cell.
void textOut(QPainter& painter, const QFontMetrics& fm, int x, int y, const QString& text)
{
    // Qt places text by its baseline, so the ascent is added to a y that means the top of the
    // cell.
    painter.drawText(QPoint(x, y + fm.ascent()), text);
}

// Only spaces are removed: "  12.5" becomes "12.5", and a text of spaces alone becomes empty.
QString trimLeading(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    return text.mid(i);
}

// Values outside 0 to 5 fall back to a solid line: 2 gives dots, 5 draws nothing, 7 is solid.
Qt::PenStyle gridPenStyle(int lineType)
{
    static const Qt::PenStyle styles[] = {Qt::SolidLine,   Qt::DashLine,       Qt::DotLine,
                                          Qt::DashDotLine, Qt::DashDotDotLine, Qt::NoPen};
    return lineType >= 0 && lineType < 6 ? styles[lineType] : Qt::SolidLine;
}

} // namespace

// With dataOnly, just the series and what belongs to them are drawn, over whatever the painter
// already holds. A graph whose style has GS_NO_DATA is refused before anything is painted.
int CGraphPainter::Plot(QPainter& painter, const PlotDevice& device, BOOL dataOnly)
{
    GraphState& state = m_graph.state();
    if (state.style & GS_NO_DATA)
        return GRAPH_NOT_IN_STYLE;
    if (state.autoScale)
        m_graph.autoScale().Radar(7); // the automatic scaling mode: every plot fits the data first
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (!dataOnly) {
        const Rect& p = state.plotRect;
        const QColor brush = device.color ? ToQColor(state.backgroundColor) : QColor(Qt::white);
        // One pixel more each way, because drawRect puts its far edges at left + width and top +
        // height. With left 10 and width 100, the fill covers columns 10 to 110 and the right
        // frame line lies on 110.
        painter.fillRect(QRect(p.left, p.top, p.width() + 1, p.height() + 1), brush);
        painter.setPen(makePen(state.gridColor, 0, 1, device.color));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(p.left, p.top, p.width(), p.height()));
        painter.setPen(makePen(state.gridColor, 0, state.lineWidth, device.color));
        PainterSink sink(painter);
        m_graph.PlotTics(sink, m_graph.labelMetrics(device.device));
        // Bit 1 means no grid. The assignment replaces the whole style, so the grid stays off in
        // later plots until the style is set again.
        if (m_graph.GridImpossible())
            state.gridStyle = 1;
        if (!(state.gridStyle & 1))
            PlotGrid(painter, device);
        m_graph.referenceLinesPart().DrawReferenceLines(painter); // with the frame pen
        PutLabels(painter, device);
    }
    if (!m_graph.series().empty())
        PlotPoints(painter, device);
    if (!dataOnly && !m_graph.floatingLabels().empty())
        m_graph.floatingLabelsPart().DrawFloatingLabel(painter, device);
    painter.restore();
    return GRAPH_OK;
}

void CGraphPainter::PlotPoints(QPainter& painter, const PlotDevice& device)
{
    GraphState& state = m_graph.state();
    // Held until the function returns, so the helpers called below run with the series locked.
    const std::lock_guard lock(m_graph.seriesLock());
    painter.save();
    const Rect& p = state.plotRect;
    // Includes the right and bottom frame lines, and intersects with any clip the caller has set
    // instead of widening it.
    painter.setClipRect(QRect(p.left, p.top, p.width() + 1, p.height() + 1), Qt::IntersectClip);
    bool anyAreas = false;
    for (auto& [name, series] : m_graph.series()) {
        // Line type 5 leaves out only the line; point marks, labels and highlights of the series
        // are still drawn.
        if (series->m_nLineType != 5 && series->m_nNumPoints >= 1)
            PlotPixels(painter, device, *series);
        if (series->m_nPointStyle != 0)
            m_graph.annotations().AnnotatePlotData(painter, device, *series);
        if (!series->m_strLabelKeys.isEmpty())
            m_graph.annotations().PlotSeriesLabels(painter, device, *series);
        m_graph.highlights().PlotSeriesHighlights(painter, device, *series);
        anyAreas = anyAreas || !series->m_areaList.empty();
    }
    // Areas are painted in one pass after the loop, so they lie above the lines of all series and
    // not just their own.
    if (anyAreas)
        m_graph.areas().PlotAreas(painter, device);
    // The flag is shared by all series, so it is cleared after the loop; clearing it earlier would
    // show the remaining series a changed value.
    state.pointsMustBeTransformed = 0;
    painter.restore();
}

// Draws the line in stretches, switching to a region's pen between its first and last point.
// Neighbouring stretches share their end point so that no gap shows. With 10 points and a region
// from 3 to 6, points 0 to 3 use the series pen, 3 to 6 the region's, and 6 to 9 the series pen
// again.
int CGraphPainter::PlotPixels(QPainter& painter, const PlotDevice& device, CPlotData& series)
{
    GraphState& state = m_graph.state();
    const std::vector<Point>& points = m_graph.OptimizePoints(series);
    const int n = int(points.size());
    const QPen pen = makePen(series.m_crColor, series.m_nLineType, series.m_nLineWidth, device.color);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    PainterSink sink(painter);
    const Rect& clip = state.plotRect;
    if (series.m_highlightRegions.empty())
        return n >= 2 ? PolylineClipped(sink, clip, points.data(), n) : 0;
    int result = 0;
    int s = 0;
    for (const auto& h : series.m_highlightRegions) {
        // The working indices are limited to the points present, so a region reaching past the end
        // stops at the last point.
        const int f = std::clamp(h.m_nWorkFirst, 0, n - 1), l = std::clamp(h.m_nWorkLast, 0, n - 1);
        if (f != s && f > s)
            result = PolylineClipped(sink, clip, points.data() + s, f - s + 1);
        if (!result && l > f) {
            painter.setPen(makePen(h.m_crColor, h.m_nPenStyle, series.m_nLineWidth, device.color));
            result = PolylineClipped(sink, clip, points.data() + f, l - f + 1);
            // The next ordinary stretch relies on the series pen being back.
            painter.setPen(pen);
        }
        // Never moves backwards, so nested regions do not redraw the line between them. After a
        // region from 2 to 8, one from 4 to 5 leaves this at 8 and only draws its own stretch on
        // top.
        s = std::max(s, l);
    }
    // A single remaining point has no line to draw.
    if (n - s >= 2)
        result = PolylineClipped(sink, clip, points.data() + s, n - s);
    return result;
}

// Flag 1 ignores x and centres the text on the plot: with left 50, width 400 and a text 100 wide,
// x is 50 + 150 = 200. A wider text overhangs both sides. The painter's font stays changed
// afterwards.
void CGraphPainter::PlaceStringHorizontal(QPainter& painter, const PlotDevice& device, int x, int y,
                                          const QString& text, long flags)
{
    GraphState& state = m_graph.state();
    if (text.isEmpty())
        return;
    const QFont font = deviceFont(m_graph.labelFont(), device);
    const QFontMetrics fm(font, device.device);
    if (flags & 1)
        x = state.plotRect.left + (state.plotRect.width() - fm.horizontalAdvance(text)) / 2;
    painter.setFont(font);
    textOut(painter, fm, x, y, text);
}

void CGraphPainter::PlaceStringVertical(QPainter& painter, const PlotDevice& device, int x, int y,
                                        const QString& text, long flags)
{
    GraphState& state = m_graph.state();
    if (text.isEmpty())
        return;
    // Every font can be rotated here: the text runs upward from (x, y).
    const QFont font = deviceFont(m_graph.labelFont(), device);
    const QFontMetrics fm(font, device.device);
    const int lh = fm.height() + std::max(0, fm.leading());
    const Rect& p = state.plotRect;
    if (flags & 8) {
        // As the text runs upward, y is its lower end. With top 20, bottom 220 and a text 100
        // long, y is 170 and the text reaches up to 70, centred on 120. A text longer than the
        // plot starts at the bottom edge instead.
        y = (p.top + p.bottom + fm.horizontalAdvance(text)) / 2;
        if (y < p.top || y > p.bottom)
            y = p.bottom;
    }
    // Flag 2 wins over flag 4. After the rotation the text cell extends to the right of x, so a
    // whole line height is kept free at the right edge.
    if (flags & 2)
        x = state.graphRect.right - lh - 1;
    else if (flags & 4)
        x = state.graphRect.left + 1;
    painter.save();
    painter.setFont(font);
    // Moving before rotating makes (x, y) the pivot; in the other order the offset itself would be
    // rotated.
    painter.translate(x, y);
    painter.rotate(-90);
    textOut(painter, fm, 0, 0, text);
    painter.restore();
}

void CGraphPainter::PutLabels(QPainter& painter, const PlotDevice& device)
{
    GraphState& state = m_graph.state();
    const QFont font = deviceFont(m_graph.labelFont(), device);
    const QFontMetrics fm(font, device.device);
    const TextMetrics m = m_graph.labelMetrics(device.device);
    painter.save();
    painter.setFont(font);
    painter.setPen(device.color ? ToQColor(state.labelColor) : QColor(Qt::black));
    const int lh = m.lineHeight();
    // Length of the tick marks below the axis: a text height of 16 gives 5 pixels.
    const int q = m.tmHeight / 4 + 1;
    const int v = m.numericCharWidth + m.tmOverhang;
    const Rect& p = state.plotRect;
    const Rect& g = state.graphRect;
    const CIntlString intl;

    struct Label {
        QString text; // as shown
        QString c;    // in the C conventions, to read back
        int width = 0;
    };
    const auto label = [&](const QString& format, double value, bool trim) {
        Label l;
        l.c = FormatLabelSuitably(format, value, state.fallbackFormat);
        if (trim)
            l.c = trimLeading(l.c);
        l.text = l.c;
        intl.Convert(l.text);
        l.width = fm.horizontalAdvance(l.text) + m.tmOverhang + 3;
        return l;
    };
    // Stores where a limit's number stands; only the low and high numbers of an axis are recorded,
    // not those between. At x 60, y 210, width 30 and line height 14 it stores 60, 210, 90, 224.
    const auto record = [&](LimitLabel which, int x, int y, int width) {
        state.limitLabelRects[which] = {x, y, x + width, y + lh};
    };
    const auto draw = [&](int x, int y, const QString& text) { textOut(painter, fm, x, y, text); };
    const auto pen = painter.pen();

    // The title is left out when the plot reaches the top of the graph, as there is no room above
    // it.
    if (p.top != g.top)
        PlaceStringHorizontal(painter, device, 0, p.top - (3 * lh) / 2, state.title, 1);
    PlaceStringHorizontal(painter, device, 0, p.bottom + (3 * lh) / 2, state.xTitle, 1);
    painter.setFont(font);

    // X numbers.
    if (!(state.style & GS_NO_DATA) && !state.xFormat.isEmpty()) {
        const AxisTicks& t = state.ticks[AXIS_X];
        const int y = p.bottom + lh / 2 + 1;
        const Label low = label(state.xFormat, state.xLow, true);
        int x = p.left - low.width / 2;
        record(LL_X_LOW, x, y, low.width);
        draw(x, y, low.text);
        // First free column after the last number drawn, with a two-pixel gap. The high number is
        // placed now but drawn last, so the numbers between must fit before highX.
        int r = x + low.width + 2;
        const Label high = label(state.xFormat, state.xHigh, true);
        const int highX = p.left + p.width() - high.width / 2;
        record(LL_X_HIGH, highX, y, high.width);
        bool labelled[kMaxTicks] = {};
        if (t.style) {
            QString previous = low.c;
            for (int i = 1; i < t.count; ++i) {
                const Label l = label(state.xFormat, t.values[i], true);
                const double back = l.c.toDouble();
                // Skips a number that repeats its neighbour or the high limit, or whose rounded
                // text is at least as near to the next tick. With whole numbers and ticks at 1.5
                // and 2, the first prints as "2", which is 0 from the next tick and 0.5 from its
                // own, so only the second is labelled.
                if (l.c == previous || l.c == high.c ||
                    std::fabs(t.values[i + 1] - back) <= std::fabs(t.values[i] - back))
                    continue;
                x = t.pixels[i] - l.width / 2;
                // If the last number left r at 120, a text 30 wide at pixel 140 starts at 125 and
                // fits; r then becomes 157.
                if (x > r && x + l.width + 2 < highX) {
                    draw(x, y, l.text);
                    r = x + l.width + 2;
                    previous = l.c;
                    labelled[i] = true;
                }
            }
            if (!(state.gridStyle & 2) && state.minorTicks) {
                painter.setPen(makePen(state.gridColor, 0, state.lineWidth, device.color));
                // The first and last inner ticks get a mark only if they carry a number; those
                // between get one regardless.
                for (int i = 1; i < t.count; ++i)
                    if ((i != 1 && i != t.count - 1) || labelled[i])
                        painter.drawLine(t.pixels[i], p.bottom, t.pixels[i], p.bottom + q);
                painter.setPen(pen);
            }
        } else if (3 * high.c.size() * v <= p.width()) {
            // Without a tick style only a middle number is drawn, and only if three texts as long
            // as the high one fit: four characters at 7 pixels need a plot 84 wide.
            const Label mid = label(state.xFormat, t.values[t.count / 2], true);
            draw(p.left + int(p.width() * 0.5) - mid.width / 2, y, mid.text);
        }
        draw(highX, y, high.text);
    }

    // Y numbers of one axis: right-aligned at the plot's left edge or left-aligned at its right.
    const auto yLabels = [&](int axis, const QString& format, bool right) {
        const AxisTicks& t = state.ticks[right ? AXIS_RIGHT : AXIS_LEFT];
        const int a = right ? 1 : 0;
        const auto xOf = [&](const Label& l) { return right ? p.right + 2 : p.left - l.width; };
        const Label high = label(format, state.yHigh[a], !right);
        const int highY = p.top - lh / 2;
        record(right ? LL_RIGHT_HIGH : LL_LEFT_HIGH, xOf(high), highY, high.width);
        draw(xOf(high), highY, high.text);
        const Label low = label(format, state.yLow[a], !right);
        const int lowY = p.bottom - lh / 2;
        record(right ? LL_RIGHT_LOW : LL_LEFT_LOW, xOf(low), lowY, low.width);
        // Low plots show just the two limits: at a line height of 14, more than 70 pixels are
        // needed for numbers between.
        if (p.height() > 5 * lh) {
            if (t.style) {
                QString previous = high.c;
                // Runs from the top down, so repeats are judged against the number above and
                // rounding against the tick below, the mirror of the x axis.
                for (int i = t.count - 1; i >= 1; --i) {
                    const Label l = label(format, t.values[i], !right);
                    const double back = l.c.toDouble();
                    if (l.c == previous || l.c == low.c ||
                        std::fabs(t.values[i - 1] - back) <= std::fabs(t.values[i] - back))
                        continue;
                    const int y = t.pixels[i] - lh / 2;
                    // Keeps a full line clear of both limit numbers.
                    if (y > highY + lh && y < lowY - lh) {
                        draw(xOf(l), y, l.text);
                        previous = l.c;
                    }
                }
            } else {
                const Label mid = label(format, t.values[t.count / 2], !right);
                const int y = p.bottom - int(std::trunc(p.height() * 0.5)) - lh / 2;
                if (right)
                    draw(xOf(mid), y - 2, mid.text);
                else if (mid.c != high.c && mid.c != low.c)
                    draw(xOf(mid), y, mid.text);
            }
        }
        draw(xOf(low), lowY, low.text);
        (void)axis;
    };

    if (p.left != g.left)
        PlaceStringVertical(painter, device, 0, 0, state.yTitle, 8 | 4);
    painter.setFont(font);
    if (!state.yFormat.isEmpty())
        yLabels(0, state.yFormat, false);
    // The right axis depends on its title: without one its numbers are not drawn either, even if a
    // format is set.
    if (!state.y2Title.isEmpty()) {
        if (p.right + 1 != g.right)
            PlaceStringVertical(painter, device, 0, 0, state.y2Title, 8 | 2);
        painter.setFont(font);
        if (!state.y2Format.isEmpty())
            yLabels(1, state.y2Format, true);
    }
    painter.restore();
}

void CGraphPainter::PlotGrid(QPainter& painter, const PlotDevice& device)
{
    GraphState& state = m_graph.state();
    const DWORD style = state.gridStyle;
    const AxisTicks& x = state.ticks[AXIS_X];
    const AxisTicks& y = state.ticks[AXIS_LEFT];
    // The x axis style decides about minor lines for both directions.
    const bool minor = (style & 4) && x.style != 0 && state.minorTicks != 0;
    // Without an x tick style, bit 2 draws every second line in both directions: with count 6,
    // ticks 2 and 4. Minor lines need a nonzero style, so the two cases never meet.
    const int step = ((style & 2) && x.style == 0) ? 2 : 1;
    const Rect& p = state.plotRect;
    QPen pen(device.color ? ToQColor(state.gridColor) : QColor(Qt::black));
    pen.setStyle(gridPenStyle(state.gridLineType));
    pen.setWidth(state.lineWidth <= 1 ? 0 : state.lineWidth);
    painter.save();
    painter.setPen(pen);
    // In opaque mode the gaps of a dashed line are filled with this colour.
    painter.setBackground(device.color ? ToQColor(state.backgroundColor) : QColor(Qt::white));
    painter.setBackgroundMode(Qt::OpaqueMode);
    const auto vertical = [&](int px) { painter.drawLine(px, p.top + 1, px, p.bottom); };
    const auto horizontal = [&](int py) { painter.drawLine(p.left + 1, py, p.right, py); };
    // The ticks at both ends lie on the frame and get no line.
    if ((style & 8) && x.count >= 2) {
        // Minor lines in the part interval before the first inner tick are counted from a major
        // tick that would lie one spacing to its left. With that tick at 70, spacing 50 and left
        // edge 40, the base is 20: offset 10 gives 30 and is dropped, offset 30 gives 50 and is
        // drawn.
        if (minor)
            for (int j = 0; j < x.minorCount; ++j)
                if (const int px = x.pixels[1] - x.majorSpacing + x.minorOffsets[j]; px > p.left)
                    vertical(px);
        for (int i = step; i <= x.count - 1; i += step) {
            vertical(x.pixels[i]);
            if (minor)
                for (int j = 0; j < x.minorCount; ++j)
                    if (const int px = x.pixels[i] + x.minorOffsets[j]; px < p.right)
                        vertical(px);
        }
    }
    if ((style & 16) && y.count >= 2) {
        // Pixels grow downward while values grow upward, so the signs are reversed from the x
        // axis: the part interval lies below the first inner tick, and offsets are subtracted.
        if (minor)
            for (int j = 0; j < y.minorCount; ++j)
                if (const int py = y.pixels[1] + y.majorSpacing - y.minorOffsets[j]; py < p.bottom)
                    horizontal(py);
        for (int i = step; i <= y.count - 1; i += step) {
            horizontal(y.pixels[i]);
            if (minor)
                for (int j = 0; j < y.minorCount; ++j)
                    if (const int py = y.pixels[i] - y.minorOffsets[j]; py > p.top)
                        horizontal(py);
        }
    }
    painter.restore();
}
