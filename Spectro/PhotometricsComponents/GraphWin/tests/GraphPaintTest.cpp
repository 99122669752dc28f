/*
 * Paints graphs into images in memory and checks single pixels, so no window is needed. The
 * fixture sizes the graph for a white image and gives it known limits; each test adds series or
 * changes the state, paints through plot() and then asks the graph itself where a data value lies.
 * Expected positions therefore follow the layout and are not fixed numbers.
 */
#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace GraphWin;

namespace GraphPaintTesting {

// A COLORREF keeps red in its low byte, so 0x0000FF is red and 0xFF0000 is blue.
QColor rgb(COLORREF c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Each comparison adds 0 or 1. The match is exact, so a blended edge pixel would not count.
int countColor(const QImage& image, const QColor& color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixelColor(x, y) == color;
    return n;
}

// A windowless graph of 400 x 300 pixels with limits 0 .. 10 on both axes.
class GraphPaint : public ::testing::Test {
protected:
    void SetUp() override
    {
        image.fill(Qt::white);
        graph.CreateGraph(nullptr, Rect{0, 0, 400, 300}, 0x75, 100, 0x3F);
        graph.SizeGraph(&image, 0, 0, 400, 300, FALSE);
        GraphState& s = graph.impl()->state();
        // The limits are written straight into the state, and just the high ends: the low ends
        // keep their starting value of 0.
        s.xHigh = 10;
        s.yHigh[0] = 10;
        graph.SetTicMarkType(1, 0, &image);
    }
    int plot(QImage& target)
    {
        // The painter is destroyed when this function returns, so painting has ended before a test
        // reads the pixels.
        QPainter painter(&target);
        return graph.Plot(painter, PlotDevice::of(&target));
    }

    QImage image{400, 300, QImage::Format_RGB32};
    CGraph graph;
};

TEST_F(GraphPaint, TheFrameLiesOnThePlotRectangle)
{
    graph.impl()->state().gridColor = 0x0000C0;
    ASSERT_EQ(plot(image), GRAPH_OK);
    Rect p;
    graph.GetPlotRect(p);
    const QColor frame = rgb(0x0000C0);
    const int midX = (p.left + p.right) / 2, midY = (p.top + p.bottom) / 2;
    EXPECT_EQ(image.pixelColor(p.left, midY), frame);
    EXPECT_EQ(image.pixelColor(p.right, midY), frame);
    EXPECT_EQ(image.pixelColor(midX + 3, p.top), frame);
    EXPECT_EQ(image.pixelColor(midX + 3, p.bottom), frame);
    // The frame lies on p.left and p.right themselves and is one pixel wide towards the outside,
    // so the right edge belongs to the rectangle.
    EXPECT_NE(image.pixelColor(p.left - 1, midY), frame);
    EXPECT_NE(image.pixelColor(p.right + 1, midY), frame);
    EXPECT_EQ(image.pixelColor(midX + 3, midY + 3), QColor(Qt::white)) << "filled with the background";
}

TEST_F(GraphPaint, EachPointOfASeriesLiesAtItsPixelInItsColour)
{
    const double x[] = {1, 3, 4.5, 7, 9.5}, y[] = {2, 8, 5, 9, 1};
    const double x2[] = {0.5, 2, 6}, y2[] = {9, 1, 4};
    ASSERT_EQ(graph.AddPlotData(QStringLiteral("red"), 1, x, y, 5, 0x0000FF, 0, 0), GRAPH_OK);
    ASSERT_EQ(graph.AddPlotData(QStringLiteral("green"), 1, x2, y2, 3, 0x00A000, 0, 0), GRAPH_OK);
    ASSERT_EQ(plot(image), GRAPH_OK);
    // The two lines cross, but no point of one lies on the other, so the drawing order cannot hide
    // a point. At x = 3, for example, red is at 8 and green at 1.75.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(image.pixelColor(graph.DataToPixelX(x[i]), graph.DataToPixelY(y[i], 0)), rgb(0x0000FF))
            << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(image.pixelColor(graph.DataToPixelX(x2[i]), graph.DataToPixelY(y2[i], 0)), rgb(0x00A000))
            << i;
}

TEST_F(GraphPaint, OnePointOrNoLineTypeDrawsNoLine)
{
    const double one[] = {5}, x[] = {1, 9}, y[] = {1, 9};
    ASSERT_EQ(graph.AddPlotData(QStringLiteral("one"), 1, one, one, 1, 0x0000FF, 0, 0), GRAPH_OK);
    // Line type 5 draws no line, and point style 0 adds no mark, so neither series leaves a pixel
    // in its colour.
    ASSERT_EQ(graph.AddPlotData(QStringLiteral("none"), 1, x, y, 2, 0x00FF00, 5, 0), GRAPH_OK);
    ASSERT_EQ(plot(image), GRAPH_OK);
    EXPECT_EQ(countColor(image, rgb(0x0000FF)), 0);
    EXPECT_EQ(countColor(image, rgb(0x00FF00)), 0);
}

TEST_F(GraphPaint, StyleEightRefusesAndLeavesTheImageUntouched)
{
    const double x[] = {1, 9};
    graph.AddPlotData(QStringLiteral("s"), 1, x, x, 2, 0x0000FF, 0, 0);
    graph.impl()->state().style |= GS_NO_DATA;
    const QImage before = image.copy();
    EXPECT_EQ(plot(image), GRAPH_NOT_IN_STYLE);
    // Comparing the whole image shows that the refusal comes before even the background is filled.
    EXPECT_EQ(image, before);
}

TEST_F(GraphPaint, AOneBitImageGetsBlackLinesWhateverTheColours)
{
    QImage mono(400, 300, QImage::Format_MonoLSB);
    // Index 0 is white and index 1 is black, so the fill with 0 below starts from a white image.
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(0);
    EXPECT_FALSE(IsColorDevice(&mono));
    graph.impl()->state().backgroundColor = 0x00FFFF;
    graph.impl()->state().gridColor = 0x00FF00;
    const double x[] = {1, 9}, y[] = {2, 8};
    graph.AddPlotData(QStringLiteral("s"), 1, x, y, 2, 0xFFFFFF, 0, 0); // a white line
    ASSERT_EQ(plot(mono), GRAPH_OK);
    Rect p;
    graph.GetPlotRect(p);
    EXPECT_EQ(mono.pixelColor(p.left, (p.top + p.bottom) / 2), QColor(Qt::black));
    EXPECT_EQ(mono.pixelColor(graph.DataToPixelX(1), graph.DataToPixelY(2, 0)), QColor(Qt::black));
    // The line from (1, 2) to (9, 8) passes through its middle (5, 5). At x = 8 it is at 7.25, so
    // the pixel at (8, 2) below shows the background, which must be white although yellow was set.
    EXPECT_EQ(mono.pixelColor(graph.DataToPixelX(5), graph.DataToPixelY(5, 0)), QColor(Qt::black));
    EXPECT_EQ(mono.pixelColor(graph.DataToPixelX(8), graph.DataToPixelY(2, 0)), QColor(Qt::white));
}

TEST_F(GraphPaint, AHighlightedRangeTakesItsOwnColour)
{
    const double x[] = {1, 2, 3, 4, 5, 6}, y[] = {1, 2, 3, 4, 5, 6};
    graph.AddPlotData(QStringLiteral("s"), 1, x, y, 6, 0x0000FF, 0, 0);
    CHighlightRegionData region;
    // The region names point indexes, not data values: 2 to 4 are the points at x = 3, 4 and 5.
    region.m_nFirst = 2;
    region.m_nLast = 4;
    region.m_crColor = 0xFF0000;
    graph.impl()->FindPlotData(QStringLiteral("s"))->m_highlightRegions.push_back(region);
    ASSERT_EQ(plot(image), GRAPH_OK);
    // Works because y equals x in this series, so the middle of two points lies on the segment
    // between them.
    const auto mid = [&](double a, double b) {
        return image.pixelColor((graph.DataToPixelX(a) + graph.DataToPixelX(b)) / 2,
                                (graph.DataToPixelY(a, 0) + graph.DataToPixelY(b, 0)) / 2);
    };
    EXPECT_EQ(mid(1, 2), rgb(0x0000FF));
    EXPECT_EQ(mid(3, 4), rgb(0xFF0000));
    // This segment starts at the last point of the region but ends outside it, so it keeps the
    // colour of the series.
    EXPECT_EQ(mid(5, 6), rgb(0x0000FF));
}

} // namespace GraphPaintTesting
