/*
 * Checks area shading by drawing a graph into an image and reading single pixels back. AreaGraph
 * supplies one curve whose values are easy to work out, and each test adds areas to it, plots it
 * and probes points given in data coordinates. The tests cover the fill modes, hatching, how areas
 * are replaced, updated and removed by id, and what is drawn when the series has no line, the
 * image has one bit per pixel or the points have become fewer.
 */
#include "ImageGraph.h"

#include <gtest/gtest.h>

using namespace GraphWin;

namespace {

// y = x * x / 10 at x = 0, 1, ..., 10: the curve bends under its chord.
struct AreaGraph : ImageGraph {
    explicit AreaGraph(int points = 11, int lineType = 0, QImage::Format format = QImage::Format_RGB32)
        : ImageGraph(format)
    {
        std::vector<double> x, y;
        for (int i = 0; i < points; ++i)
            x.push_back(i), y.push_back(i * i / 10.0);
        graph.AddPlotData(QStringLiteral("s"), 1, x.data(), y.data(), long(x.size()), 0x000000, lineType, 0);
    }
    // Probes the stored image through the graph's own data-to-pixel mapping, so image must be
    // assigned from plotted() first.
    QColor at(double x, double y) { return image.pixelColor(g().DataToPixelX(x), g().DataToPixelY(y, 0)); }
};

} // namespace

TEST(Areas, FillModesByPixelProbes)
{
    const struct {
        int mode;
        bool chordSide, belowCurve, aboveCurve;
    } cases[] = {
        {0, true, false, false}, // between the curve (2.5 at x = 5) and its chord (4.1)
        {1, false, true, false}, // down to y = 0
        {7, false, true, false}, // as 1
        {2, true, false, true},  // up to y = 100
        {-3, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new graph for each case, so no fill from an earlier mode can colour the probes.
        AreaGraph h;
        // The run is given backwards, 9 to 1, and must shade the same points as 1 to 9. The colour
        // has red in its lowest byte, so 0x0000FF is red.
        ASSERT_EQ(h.graph.AddAreaData(QStringLiteral("s"), 1, 9, 1, c.mode, 0x0000FF, 10), GRAPH_OK);
        h.image = h.plotted();
        EXPECT_EQ(h.at(5, 3.3) == kRed, c.chordSide);
        EXPECT_EQ(h.at(5, 1.0) == kRed, c.belowCurve);
        EXPECT_EQ(h.at(5, 8.0) == kRed, c.aboveCurve);
        EXPECT_NE(h.at(0.5, 0.5), kRed); // outside the run 1..9
    }
}

TEST(Areas, HatchesIdsAndRemoval)
{
    AreaGraph h;
    const QString s = QStringLiteral("s");
    ASSERT_EQ(h.graph.AddAreaData(s, 1, 0, 10, 1, 0x0000FF, 4), GRAPH_OK);
    h.image = h.plotted();
    // A cross-hatch: lines of the colour with the background showing between them.
    int red = 0, white = 0;
    // At x = 8 the curve stands at 6.4, so the 16 by 16 pixel window starting at y = 2 begins well
    // inside the shaded area. A solid fill would show no white there, and a missing one no red.
    const int x0 = h.g().DataToPixelX(8), y0 = h.g().DataToPixelY(2, 0);
    for (int y = y0; y < y0 + 16; ++y)
        for (int x = x0; x < x0 + 16; ++x) {
            const QColor c = h.image.pixelColor(x, y);
            red += c == kRed;
            white += c == QColor(Qt::white);
        }
    EXPECT_GT(red, 10);
    EXPECT_GT(white, 10);
    // The same id replaces; another series may use it too.
    ASSERT_EQ(h.graph.AddAreaData(s, 1, 2, 3, 0, 0x00FF00, 10), GRAPH_OK);
    // The reference is used until the end of the test, across changes to this series and the
    // adding of another, so the series must stay in place in memory.
    const auto& areas = h.g().FindPlotData(s)->m_areaList;
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].m_nFrom, 2);
    const double x[] = {0, 10}, y[] = {0, 10};
    h.graph.AddPlotData(QStringLiteral("t"), 1, x, y, 2, 0, 0, 0);
    ASSERT_EQ(h.graph.AddAreaData(QStringLiteral("t"), 1, 0, 1, 1, 0x00FF00, 10), GRAPH_OK);
    EXPECT_EQ(h.g().FindPlotData(QStringLiteral("t"))->m_areaList.size(), 1u);
    // An unknown id and an unknown series have separate error codes.
    EXPECT_EQ(h.graph.UpdateAreaData(s, 9, 0, 1, 1, 0, 10), GRAPH_NO_AREA);
    EXPECT_EQ(h.graph.UpdateAreaData(QStringLiteral("u"), 1, 0, 1, 1, 0, 10), GRAPH_NO_SERIES);
    // Bounds 7 and 4 are stored in ascending order, as the next two checks show.
    ASSERT_EQ(h.graph.UpdateAreaData(s, 1, 7, 4, 1, 0x0000FF, 10), GRAPH_OK);
    EXPECT_EQ(areas[0].m_nFrom, 4);
    EXPECT_EQ(areas[0].m_nTo, 7);
    // Only the id counts for removal.
    EXPECT_EQ(h.graph.RemoveAreaData(s, 2, 4, 7), GRAPH_NO_AREA);
    ASSERT_EQ(h.graph.RemoveAreaData(s, 1, 100, 200), GRAPH_OK);
    EXPECT_TRUE(areas.empty());
    EXPECT_EQ(h.graph.RemoveAllAreaData(QStringLiteral("t")), GRAPH_OK);
}

TEST(Areas, NoLineNoAreasAndMonochromeIsBlack)
{
    // Line type 5 draws no line, and then its area must not show either: the probe is the one that
    // turns red under mode 1 with line type 0.
    AreaGraph none(11, 5);
    none.graph.AddAreaData(QStringLiteral("s"), 1, 0, 10, 1, 0x0000FF, 10);
    none.image = none.plotted();
    EXPECT_NE(none.at(5, 1.0), kRed);

    AreaGraph mono(11, 0, QImage::Format_MonoLSB);
    mono.graph.AddAreaData(QStringLiteral("s"), 1, 0, 10, 1, 0xFFFFFF, 10); // white, on a one-bit image
    const QImage image = mono.plotted();
    // A white fill would look like the background, so black here shows both that the area was
    // drawn and that its colour was overridden.
    EXPECT_EQ(image.pixelColor(mono.g().DataToPixelX(5), mono.g().DataToPixelY(1.0, 0)), kBlack);
}

TEST(Areas, ARunIsCutToThePointsTheSeriesHasWhenDrawn)
{
    AreaGraph h(21);
    const QString s = QStringLiteral("s");
    ASSERT_EQ(h.graph.AddAreaData(s, 1, 0, 20, 1, 0x0000FF, 10), GRAPH_OK);
    std::vector<double> x{0, 1, 2, 3, 4}, y{0, 0.1, 0.4, 0.9, 1.6};
    // The area still asks for points 0 to 20 while the series shrinks to five, so the cut has to
    // happen when drawing.
    ASSERT_EQ(h.graph.UpdatePlotData(s, x.data(), y.data(), 0, 5), GRAPH_OK);
    h.image = h.plotted();
    EXPECT_EQ(h.at(3, 0.3), kRed);
    EXPECT_NE(h.at(8, 0.3), kRed); // beyond the points the series has now
    std::vector<double> one{5}, oneY{5};
    ASSERT_EQ(h.graph.UpdatePlotData(s, one.data(), oneY.data(), 0, 1), GRAPH_OK);
    // Points 3 and 4 no longer exist once the series has a single point, and plotting must still
    // succeed without shading at x = 3.5.
    h.graph.AddAreaData(s, 2, 3, 4, 1, 0x0000FF, 10); // a run past the only point: nothing to shade
    h.image = h.plotted();
    EXPECT_NE(h.at(3.5, 0.2), kRed);
}
