/*
 * Tests marker drawing at two levels. DrawMarker is called directly on a small white image, where
 * chosen pixels tell whether a shape is there. Whole graphs are then plotted to a one-bit image
 * and to a window, where the colour at a data point shows the marker. Probe positions are derived
 * from the font height or from the graph's own pixel mapping, so they follow the font and the
 * layout.
 */
#include "Spectro/PhotometricsComponents/GraphWin/Markers.h"
#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>
#include <QWidget>

using namespace GraphWin;

namespace {

// An offset from the marker's centre, with dy growing downwards, and whether that pixel must be
// black.
struct Probe {
    int dx, dy;
    bool inked;
};

QImage drawn(int style, const QFont& font)
{
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Width 0 is Qt's cosmetic pen, one pixel wide, so the outline adds next to nothing to the
    // shape.
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::black);
    DrawMarker(painter, 30, 30, style, QFontMetrics(font, &image));
    return image;
}

} // namespace

TEST(Markers, ShapesByPixelProbes)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    const QFontMetrics fm(font);
    // Both m and r are a quarter of the font height, but m is cut off and r is rounded. For a
    // height of 19, m is 4 and r is int(4.75 + 0.5) = 5.
    const int m = fm.height() / 4, r = int(fm.height() * 0.25 + 0.5), h = fm.height();
    // The probes that expect white matter as much as the black ones, since they tell the shapes
    // apart and bound their size. Style 8, for example, reaches down from the centre and style 9
    // up.
    const struct {
        int style;
        std::vector<Probe> probes;
    } cases[] = {
        {1,
         {{0, -m, true}, {-m, m, true}, {m - 1, m, true}, {0, 0, true}, {0, -m - 2, false}, {-m, -m, false}}},
        {2, {{0, -m, true}, {m, 0, true}, {0, m, true}, {-m, 0, true}, {m, m, false}, {-m, -m, false}}},
        {3, {{m, -m, true}, {-m, m, true}, {0, 0, true}, {m + 2, 0, false}}},
        {4, {{0, -m, true}, {0, m, true}, {0, -m - 2, false}, {1 + 1, 0, false}}},
        {5, {{0, -2 * m, true}, {0, 2 * m, true}, {0, -2 * m - 2, false}}},
        {6, {{0, r, true}, {-r, 0, true}, {0, -r, true}, {r, 0, true}, {r, r, false}}},
        {7, {{r, r, true}, {-r, r, true}, {r, -r, true}, {-r, -r, true}, {0, r, false}}},
        {8, {{0, h, true}, {0, 1, true}, {0, -2, false}}},
        {9, {{0, -h, true}, {0, -1, true}, {0, 2, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        const QImage image = drawn(c.style, font);
        for (const auto& p : c.probes)
            EXPECT_EQ(image.pixelColor(30 + p.dx, 30 + p.dy) == QColor(Qt::black), p.inked)
                << p.dx << ", " << p.dy;
    }
    // Styles outside 1 to 9 must leave the image untouched. ASSERT stops at the first wrong pixel
    // instead of reporting thousands.
    for (int style : {0, 10, -1}) {
        const QImage image = drawn(style, font);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ(image.pixelColor(x, y), QColor(Qt::white)) << "style " << style;
    }
}

// A white marker would be lost on the white paper of a one-bit image, so it must come out black
// whatever the colour of its series.
TEST(Markers, SeriesMarkersAreBlackOnAOneBitImage)
{
    CGraph graph;
    graph.CreateGraph(nullptr, Rect{0, 0, 300, 200}, 0x75, 100, 0x3F);
    QImage mono(300, 200, QImage::Format_MonoLSB);
    // Index 0 is white and 1 is black, so fill(0) gives a white page.
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(0);
    graph.SizeGraph(&mono, 0, 0, 300, 200, FALSE);
    graph.SetXAxisLimits(0, 10);
    graph.SetYAxisLimits(0, 10, 0);
    const double x[] = {5}, y[] = {5};
    graph.AddPlotData(QStringLiteral("m"), 1, x, y, 1, 0xFFFFFF, 5, 3); // white squares, no line
    QPainter painter(&mono);
    ASSERT_EQ(graph.Plot(painter, PlotDevice::of(&mono)), GRAPH_OK);
    // The painter is ended before the image it draws on is read.
    painter.end();
    EXPECT_EQ(mono.pixelColor(graph.DataToPixelX(5), graph.DataToPixelY(5, 0)), QColor(Qt::black));
}

TEST(Markers, AnnotateLineMarksEveryStepAndIsGoneAfterReplot)
{
    QWidget host;
    host.resize(420, 320);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    CGraph graph;
    graph.CreateGraph(&host, Rect{0, 0, 400, 300}, 0x71, 100, 0x3F);
    graph.SetXAxisLimits(-1, 10);
    graph.SetYAxisLimits(-1, 10, 0);
    // Y alternates between 2 and 8, and the limits of -1 to 10 keep all points inside the plot.
    std::vector<double> x(10), y(10);
    for (int i = 0; i < 10; ++i)
        x[size_t(i)] = i, y[size_t(i)] = i % 2 ? 8 : 2;
    // Pen style 5 draws no line and marker 0 no marker, so red at a data point can come from the
    // annotation alone.
    graph.AddPlotData(QStringLiteral("s"), 1, x.data(), y.data(), 10, 0x0000FF, 5, 0);
    graph.ShowGraph();
    // A zero as the last argument is refused, although the series exists.
    EXPECT_EQ(graph.AnnotateLine(QStringLiteral("s"), 3, 0), GRAPH_INVALID_ARG);
    EXPECT_EQ(graph.AnnotateLine(QStringLiteral("nope"), 3, 3), GRAPH_NO_SERIES);
    ASSERT_EQ(graph.AnnotateLine(QStringLiteral("s"), 3, 3), GRAPH_OK);
    graph.Update();
    const QColor red(255, 0, 0);
    const auto marked = [&](const QImage& image, int i) {
        return image.pixelColor(graph.DataToPixelX(x[size_t(i)]), graph.DataToPixelY(y[size_t(i)], 0)) == red;
    };
    const QImage stamped = graph.impl()->grab().toImage();
    // Marks are expected at the indexes 0, 3, 6 and 9.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(marked(stamped, i), i % 3 == 0) << "index " << i;
    // The series has Y = 2 at X = 4, so this mark lies off its points and is probed separately at
    // the end.
    ASSERT_EQ(graph.AnnotatePoint(4, 4, 0, 0x0000FF, 2), GRAPH_OK);
    // Annotations are not part of the series, so drawing the graph afresh removes both kinds.
    graph.Replot();
    graph.Update();
    const QImage after = graph.impl()->grab().toImage();
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(marked(after, i)) << "index " << i;
    EXPECT_NE(after.pixelColor(graph.DataToPixelX(4), graph.DataToPixelY(4, 0)), red);
}
