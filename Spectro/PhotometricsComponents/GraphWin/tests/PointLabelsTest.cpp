/*
 * Draws labels into images and judges them by their pixels, so no window has to be on screen.
 * LabelGraph lays out a graph on a blank image; tests draw on copies of it, convert data positions
 * with DataToPixelX and DataToPixelY, and look for pure red there. One test covers a single label,
 * one the labels stored with a series, and the last the alignment of text in a CLabelWnd.
 */
#include "Spectro/PhotometricsComponents/GraphWin/Graph.h"
#include "Spectro/PhotometricsComponents/GraphWin/LabelWnd.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace GraphWin;

namespace PointLabelsTesting {

const QColor kRed(255, 0, 0);
// The same red as kRed with red in the lowest byte, the order the graph's colour arguments use.
constexpr DWORD kRedRef = 0x0000FF;

// A windowless graph laid out on a 300 x 240 image with limits 0..10 on both axes.
struct LabelGraph {
    CGraph graph;
    QImage image{300, 240, QImage::Format_RGB32};

    LabelGraph()
    {
        graph.CreateGraph(nullptr, Rect{0, 0, 300, 240}, 0x75, 100, 0x3F);
        graph.SizeGraph(&image, 0, 0, 300, 240, FALSE);
        graph.SetXAxisLimits(0, 10);
        graph.SetYAxisLimits(0, 10, 0);
        // A new QImage has undefined contents, so it needs a known background before copies are
        // compared with it.
        image.fill(Qt::white);
    }
    // Draws on a copy, which leaves image as the blank reference. GRAPH_OK is expected even for a
    // point outside the plot.
    QImage labelled(double x, double y, int style, const QString& text)
    {
        QImage out = image;
        QPainter painter(&out);
        EXPECT_EQ(graph.LabelPoint(x, y, style, kRedRef, 0, text, &painter), GRAPH_OK);
        return out;
    }
    // Red pixels in the rows [top, bottom) of the columns around x.
    static int redIn(const QImage& image, int x0, int x1, int top, int bottom)
    {
        // Bounds are cut to the image, so callers may pass columns or rows beyond it. The match is
        // exact: a blended edge pixel of smoothed text does not count.
        int n = 0;
        for (int y = std::max(0, top); y < std::min(image.height(), bottom); ++y)
            for (int x = std::max(0, x0); x < std::min(image.width(), x1); ++x)
                n += image.pixelColor(x, y) == kRed;
        return n;
    }
};

TEST(PointLabels, SymbolWithTextAboveAndClippedOutside)
{
    const struct {
        const char* what;
        double x, y;
        int style;
        const char* text;
        bool symbol, textAbove;
    } cases[] = {
        {"square with text", 5, 5, 3, "Std 1", true, true},
        {"empty text draws the symbol only", 5, 5, 3, "", true, false},
        {"style 0 draws the text only", 5, 5, 0, "Std 1", false, true},
        {"outside the plot draws nothing", 20, 5, 3, "Std 1", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LabelGraph g;
        const QImage out = g.labelled(c.x, c.y, c.style, QString::fromUtf8(c.text));
        // x = 20 lies beyond the limit of 10, so its pixel may fall outside the image; the clamp
        // below keeps the lookup valid.
        const int px = g.graph.impl()->DataToPixelX(c.x), py = g.graph.impl()->DataToPixelY(c.y, 0);
        EXPECT_EQ(out.pixelColor(std::clamp(px, 0, 299), py) == kRed, c.symbol);
        // The text runs upward in a column centred on the point, above the symbol's reach.
        const int above = LabelGraph::redIn(out, px - 15, px + 15, 0, py - 8);
        EXPECT_EQ(above > 0, c.textAbove) << above;
        // Nothing red may appear across the full width from 10 rows below the point.
        EXPECT_EQ(LabelGraph::redIn(out, 0, 300, py + 10, 240), 0);
        if (!c.symbol && !c.textAbove) {
            EXPECT_EQ(out, g.image);
        }
    }
}

TEST(PointLabels, SeriesLabelsAreKeptByKeyAndDrawnAtEveryPlot)
{
    LabelGraph g;
    const double x[] = {1, 9}, y[] = {1, 9};
    const QString s = QStringLiteral("s");
    // The label position (2, 2) used below lies on the line joining these two points, so the later
    // check for no red there also relies on this line style leaving it blank.
    ASSERT_EQ(g.graph.AddPlotData(s, 1, x, y, 2, kRedRef, 5, 0), GRAPH_OK);
    EXPECT_EQ(g.graph.AddPlotDataLabel(QStringLiteral("none"), QStringLiteral("k"), 1, 1, 3, {}),
              GRAPH_NO_SERIES);
    EXPECT_EQ(g.graph.RemovePlotDataLabel(QStringLiteral("none"), QStringLiteral("k")), GRAPH_NO_SERIES);
    EXPECT_EQ(g.graph.RemoveAllPlotDataLabels(QStringLiteral("none")), GRAPH_NO_SERIES);
    ASSERT_EQ(g.graph.AddPlotDataLabel(s, QStringLiteral("k"), 2, 2, 3, QStringLiteral("a")), GRAPH_OK);
    // The same key again replaces position and text instead of adding a second label.
    ASSERT_EQ(g.graph.AddPlotDataLabel(s, QStringLiteral("k"), 7, 3, 3, QStringLiteral("b")), GRAPH_OK);
    const CPlotData* series = g.graph.impl()->FindPlotData(s);
    ASSERT_EQ(series->m_strLabelKeys.size(), 1);
    EXPECT_EQ(series->m_strLabelTexts[0], QStringLiteral("b"));
    // An unknown key is no error, unlike an unknown series.
    EXPECT_EQ(g.graph.RemovePlotDataLabel(s, QStringLiteral("missing")), GRAPH_OK);
    EXPECT_EQ(series->m_strLabelKeys.size(), 1);

    // Starts from the blank image at each call, so a label removed in between cannot linger from
    // an earlier plot.
    const auto plotted = [&] {
        QImage out = g.image;
        QPainter painter(&out);
        g.graph.Plot(painter, PlotDevice::of(&out));
        return out;
    };
    auto* prv = g.graph.impl();
    // The label was given no colour of its own; its red is that of the series.
    EXPECT_EQ(plotted().pixelColor(prv->DataToPixelX(7), prv->DataToPixelY(3, 0)), kRed);
    EXPECT_NE(plotted().pixelColor(prv->DataToPixelX(2), prv->DataToPixelY(2, 0)), kRed);
    ASSERT_EQ(g.graph.RemoveAllPlotDataLabels(s), GRAPH_OK);
    EXPECT_NE(plotted().pixelColor(prv->DataToPixelX(7), prv->DataToPixelY(3, 0)), kRed);
}

// The first and last columns holding ink of the window's text.
std::pair<int, int> inkedColumns(const QImage& image)
{
    // The bottom left pixel defines the background, so text must not reach that corner. Without
    // any ink the result is {-1, -1}.
    const QColor background = image.pixelColor(0, image.height() - 1);
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixelColor(x, y) != background) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST(LabelWindow, AlignmentIsHeldAndRightAlignedTextKeepsItsLastDigitAtTheEdge)
{
    for (const auto& [given, kept] :
         std::vector<std::pair<int, int>>{{5, 1}, {1, 1}, {0, 0}, {-1, -1}, {-9, -1}}) {
        CLabelWnd window(nullptr);
        window.SetAlignment(given);
        EXPECT_EQ(window.GetAlignment(), kept) << given;
    }
    CGraphPrv graph;
    CLabelWnd window(&graph);
    window.resize(120, 24);
    window.SetNumberFormat(QStringLiteral("%.2f"));
    window.SetAlignment(5);
    int lastRight = -1;
    for (double value : {1.5, 12345.25, -7.0}) {
        SCOPED_TRACE(value);
        window.SetValue(value);
        const auto [first, last] = inkedColumns(window.grab().toImage());
        ASSERT_GE(first, 0);
        // In a window 120 wide the last ink must be in column 116 or later, however long the
        // number is.
        EXPECT_GE(last, window.width() - 4);
        if (lastRight >= 0) {
            // Digits fill their cells differently, so the right edge may shift by up to two pixels
            // between values.
            EXPECT_NEAR(last, lastRight, 2);
        }
        lastRight = last;
        // These values are exact in binary, so truncation is harmless: 12345.25 gives 1234525 and
        // the digit 5. A value such as 1.15 would give 114 and the wrong digit. fabs keeps the
        // remainder of -7 from carrying a sign.
        EXPECT_TRUE(window.text().endsWith(QString::number(int(std::fabs(value) * 100) % 10)));
    }
    window.SetAlignment(-1);
    window.SetValue(3.25);
    EXPECT_LE(inkedColumns(window.grab().toImage()).first, 2);
}

} // namespace PointLabelsTesting
