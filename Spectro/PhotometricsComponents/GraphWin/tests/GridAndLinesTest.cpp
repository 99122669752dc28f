#include "ImageGraph.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <QWidget>

using namespace GraphWin;

namespace {

// Columns (rows) of the plot's inside with the colour at the probe row (column).
std::vector<int> columnsWith(const QImage& image, const Rect& p, int y, const QColor& c)
{
    std::vector<int> xs;
    for (int x = p.left + 1; x < p.right; ++x)
        if (image.pixelColor(x, y) == c)
            xs.push_back(x);
    return xs;
}

std::vector<int> rowsWith(const QImage& image, const Rect& p, int x, const QColor& c)
{
    std::vector<int> ys;
    for (int y = p.top + 1; y < p.bottom; ++y)
        if (image.pixelColor(x, y) == c)
            ys.push_back(y);
    return ys;
}

} // namespace

TEST(Grid, LinesAtTheTicksByStyle)
{
    const struct {
        const char* what;
        int tickStyle, minor;
        DWORD grid;
        std::vector<int> xTicks, yTicks; // expected tick indices with a line
    } cases[] = {
        {"every second of ten intervals", 0, 0, 2 | 8, {2, 4, 6, 8}, {}},
        {"horizontal at every inner left tick", 0, 0, 16, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"both directions", 0, 0, 8 | 16, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"style 1 draws none", 0, 0, 1 | 8 | 16, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageGraph h;
        h.graph.SetTicMarkType(c.tickStyle, c.minor, &h.image);
        ASSERT_EQ(h.graph.SetGridAttributes(c.grid, 0x0000FF, 0), GRAPH_OK);
        const QImage image = h.plotted();
        const AxisTicks& x = h.g().state().ticks[AXIS_X];
        const AxisTicks& y = h.g().state().ticks[AXIS_LEFT];
        std::vector<int> xs, ys;
        for (int i : c.xTicks)
            xs.push_back(x.pixels[i]);
        for (int i : c.yTicks)
            ys.push_back(y.pixels[i]);
        std::sort(ys.begin(), ys.end());
        EXPECT_EQ(columnsWith(image, h.plot(), h.midY(), kRed), xs);
        EXPECT_EQ(rowsWith(image, h.plot(), h.midX(), kRed), ys);
    }
}

TEST(Grid, MinorLinesRefusalAndMonochrome)
{
    ImageGraph h;
    h.graph.SetTicMarkType(1, 1, &h.image);
    h.graph.SetGridAttributes(8, 0x0000FF, 0);
    const size_t majors = columnsWith(h.plotted(), h.plot(), h.midY(), kRed).size();
    h.graph.SetGridAttributes(4 | 8, 0x0000FF, 0);
    const size_t withMinors = columnsWith(h.plotted(), h.plot(), h.midY(), kRed).size();
    EXPECT_GT(majors, 0u);
    EXPECT_GT(withMinors, majors);

    // Floating left ticks and a displayed right axis: no grid, attributes kept.
    h.graph.SetYAxisLabel(1, QStringLiteral("R"));
    EXPECT_EQ(h.graph.ShowGrid(8), GRAPH_NOT_IN_STYLE);
    EXPECT_EQ(h.graph.SetGridAttributes(8, 0x00FF00, 2), GRAPH_OK);
    DWORD style = 0, color = 0;
    int type = 0;
    h.graph.GetGridAttributes(&style, &color, &type);
    EXPECT_EQ(style, 1u);
    EXPECT_EQ(color, 0x00FF00u);
    EXPECT_EQ(type, 2);

    ImageGraph mono(QImage::Format_MonoLSB);
    mono.graph.SetTicMarkType(0, 0, &mono.image);
    mono.graph.SetGridAttributes(8, 0x0000FF, 0);
    const QImage image = mono.plotted();
    EXPECT_EQ(image.pixelColor(mono.g().state().ticks[AXIS_X].pixels[5], mono.midY()), kBlack);
}

TEST(Highlights, RegionsAreOrderedCutAndDrawnInTheirColour)
{
    ImageGraph h;
    std::vector<double> x(20), y(20);
    for (int i = 0; i < 20; ++i)
        x[size_t(i)] = i * 0.5, y[size_t(i)] = 5;
    const QString s = QStringLiteral("s");
    h.graph.AddPlotData(s, 1, x.data(), y.data(), 20, 0x000000, 0, 0);
    EXPECT_EQ(h.graph.AddHighlightRegion(QStringLiteral("t"), 1, 0, 1, 0, 0), GRAPH_NO_SERIES);
    ASSERT_EQ(h.graph.AddHighlightRegion(s, 1, 10, 3, 0x0000FF, 0), GRAPH_OK);
    ASSERT_EQ(h.graph.AddHighlightRegion(s, 2, 15, 99, 0x00FF00, 0), GRAPH_OK);
    const auto& regions = h.g().FindPlotData(s)->m_highlightRegions;
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].m_nFirst, 3);
    EXPECT_EQ(regions[0].m_nLast, 10);
    EXPECT_EQ(regions[1].m_nLast, 19);
    const QImage image = h.plotted();
    const int row = h.g().DataToPixelY(5, 0);
    EXPECT_EQ(image.pixelColor(h.g().DataToPixelX(3.25), row), kRed);   // between points 6 and 7
    EXPECT_EQ(image.pixelColor(h.g().DataToPixelX(0.75), row), kBlack); // between points 1 and 2
    EXPECT_EQ(image.pixelColor(h.g().DataToPixelX(8.25), row), QColor(0, 255, 0));
    // An existing id is updated in place, without reordering.
    ASSERT_EQ(h.graph.AddHighlightRegion(s, 1, 16, 17, 0x0000FF, 0), GRAPH_OK);
    EXPECT_EQ(regions[0].m_nId, 1);
    EXPECT_EQ(regions[0].m_nFirst, 16);
    EXPECT_EQ(h.graph.RemoveHighlightRegion(s, 7), GRAPH_NO_HIGHLIGHT_REGION);
    // Fewer points later: the regions are cut to them and drawing stays inside the series.
    ASSERT_EQ(h.graph.UpdatePlotData(s, x.data(), y.data(), 0, 5), GRAPH_OK);
    EXPECT_EQ(regions[0].m_nLast, 4);
    EXPECT_EQ(regions[1].m_nFirst, 4);
    h.plotted();
    EXPECT_EQ(h.graph.RemoveHighlightRegion(s, 2), GRAPH_OK);
    EXPECT_EQ(h.graph.RemoveAllHighlightRegions(s), GRAPH_OK);
    EXPECT_TRUE(regions.empty());
}

TEST(Highlights, SeriesHighlightsAreForTheScreenOnly)
{
    ImageGraph h;
    const double x[] = {2, 8}, y[] = {2, 8};
    const QString s = QStringLiteral("s");
    h.graph.AddPlotData(s, 1, x, y, 2, 0, 5, 0);
    ASSERT_EQ(h.graph.AddPlotDataHighlight(s, QStringLiteral("k"), 5, 5, 3), GRAPH_OK);
    const QPoint at(h.g().DataToPixelX(5), h.g().DataToPixelY(5, 0));
    EXPECT_EQ(h.plotted(false).pixelColor(at), kBlack); // the white plot inverted
    EXPECT_EQ(h.plotted(true).pixelColor(at), QColor(Qt::white));
    EXPECT_EQ(h.graph.RemovePlotDataHighlight(s, QStringLiteral("missing")), GRAPH_OK);
    EXPECT_EQ(h.graph.RemoveAllPlotDataHighlights(QStringLiteral("t")), GRAPH_NO_SERIES);
    ASSERT_EQ(h.graph.RemoveAllPlotDataHighlights(s), GRAPH_OK);
    EXPECT_EQ(h.plotted(false).pixelColor(at), QColor(Qt::white));
}

TEST(Highlights, APointHighlightedTwiceLeavesNoMark)
{
    QWidget host;
    host.resize(420, 320);
    CGraph graph;
    graph.CreateGraph(&host, Rect{0, 0, 400, 300}, 0x71, 100, 0x3F);
    graph.SetXAxisLimits(0, 10);
    graph.SetYAxisLimits(0, 10, 0);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    graph.ShowGraph();
    const QImage before = graph.impl()->grab().toImage();
    ASSERT_EQ(graph.HighlightPoint(5, 5, 0, 3), GRAPH_OK);
    const QImage once = graph.impl()->grab().toImage();
    const QPoint at(graph.impl()->DataToPixelX(5), graph.impl()->DataToPixelY(5, 0));
    EXPECT_NE(once.pixelColor(at), before.pixelColor(at));
    graph.HighlightPoint(5, 5, 0, 3);
    EXPECT_EQ(graph.impl()->grab().toImage(), before);
}

TEST(ReferenceLines, ByNameStrictlyInsideTheLimits)
{
    const struct {
        const char* what;
        bool flipX;
        DWORD style;
        double value;
        bool drawn;
    } cases[] = {
        {"vertical inside", false, 1, 5, true},
        {"vertical at the high limit", false, 1, 10, false},
        {"vertical at the low limit", false, 1, 0, false},
        {"flipped, at a limit", true, 1, 0, false},
        {"flipped, inside", true, 1, 2, true},
        {"horizontal inside", false, 0, 5, true},
        {"horizontal at a limit", false, 0, 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageGraph h;
        h.graph.SetGridAttributes(1, 0x0000FF, 0); // the frame pen is the grid colour
        h.graph.SetYAxisLimits(0, 100, 1);
        if (c.flipX)
            h.graph.SetXAxisLimits(10, 0);
        ASSERT_EQ(h.graph.AddReferenceLine(QStringLiteral("r"), c.style, c.value), GRAPH_OK);
        const QImage image = h.plotted();
        if (c.style & 1) {
            const int x = h.g().DataToPixelX(c.value);
            EXPECT_EQ(x > h.plot().left && x < h.plot().right && image.pixelColor(x, h.midY()) == kRed,
                      c.drawn);
        } else {
            const int y = h.g().DataToPixelY(c.value, 0); // the left axis, whatever the right says
            EXPECT_EQ(y > h.plot().top && y < h.plot().bottom && image.pixelColor(h.midX(), y) == kRed,
                      c.drawn);
        }
    }
}

TEST(ReferenceLines, NamesAndValues)
{
    CGraph graph;
    EXPECT_EQ(graph.AddReferenceLine(QString(), 1, 5), GRAPH_INVALID_ARG);
    ASSERT_EQ(graph.AddReferenceLine(QStringLiteral("a"), 1, 0.1), GRAPH_OK);
    ASSERT_EQ(graph.AddReferenceLine(QStringLiteral("a"), 0, 3), GRAPH_OK); // moves it
    const auto& lines = graph.impl()->referenceLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.at(QStringLiteral("a")).style, 0u);
    EXPECT_EQ(lines.at(QStringLiteral("a")).value, 3.0f);
    graph.AddReferenceLine(QStringLiteral("b"), 1, 0.1);
    EXPECT_EQ(lines.at(QStringLiteral("b")).value, 0.1f);
    EXPECT_EQ(graph.RemoveReferenceLine(QStringLiteral("c")), GRAPH_NO_REFERENCE_LINE);
    EXPECT_EQ(graph.RemoveReferenceLine(QStringLiteral("a")), GRAPH_OK);
    EXPECT_EQ(graph.RemoveAllReferenceLines(), GRAPH_OK);
    EXPECT_TRUE(lines.empty());
}
