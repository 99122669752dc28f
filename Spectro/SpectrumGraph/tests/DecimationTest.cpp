/*
 * Checks the reduction of a long polyline to a few points per pixel column. One test compares the
 * reduced line with the full one, column by column, on noisy data from a fixed seed; the other
 * covers gaps in the data and a range without width.
 */
#include "Spectro/SpectrumGraph/Decimation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace SpectrumGraph;

namespace {

// Lowest and highest device Y of the reduced points in each column, taken from the full points.
struct ColumnExtent {
    // Inverted start values, so the first point replaces both; a column without points keeps them
    // and compares equal on both sides.
    double low = 1e300, high = -1e300;
};

std::vector<ColumnExtent> extents(const std::vector<QPointF>& pts, int width)
{
    std::vector<ColumnExtent> e(static_cast<size_t>(width));
    for (const QPointF& p : pts) {
        const int c = int(std::floor(p.x()));
        if (c < 0 || c >= width)
            continue;
        e[size_t(c)].low = std::min(e[size_t(c)].low, p.y());
        e[size_t(c)].high = std::max(e[size_t(c)].high, p.y());
    }
    return e;
}

} // namespace

TEST(Decimation, KeepsEveryColumnsExtremesAndEnds)
{
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0, 1);
    const size_t n = 200000;
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = double(i) / n * 100;
        y[i] = std::sin(x[i] / 7) * 10 + noise(rng);
    }
    PlotMapping map{0, 100, -15, 15, QRectF(0, 0, 500, 300)};
    std::vector<std::vector<QPointF>> lines;
    DecimatePolyline(x.data(), y.data(), n, map, lines);
    ASSERT_EQ(lines.size(), 1u);
    // At most 2004 points may remain of 200000.
    EXPECT_LE(lines[0].size(), 4u * 501);

    std::vector<QPointF> all;
    for (size_t i = 0; i < n; ++i)
        all.emplace_back(map.toX(x[i]), map.toY(y[i]));
    const auto want = extents(all, 500), got = extents(lines[0], 500);
    for (int c = 0; c < 500; ++c) {
        EXPECT_DOUBLE_EQ(got[size_t(c)].low, want[size_t(c)].low) << "column " << c;
        EXPECT_DOUBLE_EQ(got[size_t(c)].high, want[size_t(c)].high) << "column " << c;
    }
    EXPECT_EQ(lines[0].front(), all.front());
    EXPECT_EQ(lines[0].back(), all.back());
}

TEST(Decimation, BreaksAtValuesThatAreNotFiniteAndRefusesEmptyRanges)
{
    const double nan = std::nan("");
    const double x[] = {0, 1, 2, 3, 4};
    const double y[] = {1, 2, nan, 3, 4};
    std::vector<std::vector<QPointF>> lines;
    DecimatePolyline(x, y, 5, PlotMapping{0, 4, 0, 4, QRectF(0, 0, 400, 100)}, lines);
    // The NaN at index 2 is dropped and splits the line into points 0 and 1, and points 3 and 4.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].size(), 2u);
    EXPECT_EQ(lines[1].size(), 2u);

    lines.clear();
    // The X range runs from 4 to 4, so there is no width to scale by.
    DecimatePolyline(x, y, 5, PlotMapping{4, 4, 0, 4, QRectF(0, 0, 400, 100)}, lines);
    EXPECT_TRUE(lines.empty());
}
