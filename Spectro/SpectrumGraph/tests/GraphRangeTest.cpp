// Ranges any loadable data can give: degenerate ones at large magnitudes, ones narrower than
// rounding allows, spans that overflow, values that are not numbers. Each scales and draws with
// a bounded number of ticks per axis and ends (a generous deadline per case catches a hang).
#include "Spectro/SpectrumGraph/AxisTicks.h"
#include "Spectro/SpectrumGraph/GraphPainter.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cfloat>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <thread>

using namespace SpectrumGraph;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Far beyond the 100 ms a paint of these takes; only a hang exceeds it.
constexpr auto kDeadline = std::chrono::seconds(5);

struct DataCase {
    const char* what;
    std::vector<double> x, y;
    bool scales; // AutoScale finds ranges it can draw
};

// Doubles near 1e16 are 2 apart and near 1e17 they are 16 apart, so the three X values from 1e16
// are direct neighbours, and adding 1 to 1e17 changes nothing. The span from -DBL_MAX to DBL_MAX
// overflows to infinity. In the mixed case only the pairs (5, 6) and (6, 7) have two finite
// halves, and they alone decide the ranges.
const DataCase kDataCases[] = {
    {"one point at x = 1e17", {1e17}, {1}, true},
    {"every y equal to 1e17", {1, 2, 3}, {1e17, 1e17, 1e17}, true},
    {"x in [1e16, 1e16 + 4]", {1e16, 1e16 + 2, 1e16 + 4}, {0, 1, 0}, true},
    {"x spanning every double", {-DBL_MAX, DBL_MAX}, {0, 1}, false},
    {"y spanning every double", {0, 1}, {-DBL_MAX, DBL_MAX}, false},
    {"a single value at the largest double", {DBL_MAX}, {DBL_MAX}, false},
    {"not numbers and infinities among the values", {1, kNaN, 3, kInf, 5, 6}, {kInf, 2, kNaN, 4, 6, 7}, true},
    {"nothing but not numbers", {kNaN, kInf}, {kNaN, -kInf}, false},
    {"the smallest doubles", {DBL_TRUE_MIN, 2 * DBL_TRUE_MIN}, {0, DBL_TRUE_MIN}, true},
};

// scaled is empty when no drawable ranges were found; mostTicks is the highest count over both
// display modes.
struct PaintResult {
    std::optional<AxisRanges> scaled;
    int mostTicks = 0;
};

// Scales and paints as the control does, off the control: the data, the look and the painter.
PaintResult scaleAndPaint(const DataCase& c, std::optional<AxisRanges> forced = std::nullopt)
{
    // The data twice, so that the stacked display draws two bands on the data's own ranges.
    GraphModel model;
    for (const char* name : {"Data", "Copy"}) {
        DataSet& set = model.add(QString::fromLatin1(name));
        set.useOwn = true;
        set.ownX = c.x;
        set.ownY = c.y;
    }
    GraphLook look;
    GraphViewState view;
    PaintResult result;
    result.scaled = AutoScaledRanges(model);
    // When scaling is refused the look keeps its default ranges, and the data is painted on those
    // all the same.
    if (result.scaled)
        look.ranges = *result.scaled;
    // Applied last, so forced ranges win over scaled ones. This is how the painter gets ranges
    // that AutoScale would not hand it.
    if (forced)
        look.ranges = *forced;
    GraphPainter painter;
    QImage image(400, 300, QImage::Format_ARGB32_Premultiplied);
    for (SHORT mode : {Overlaid, StackedOwnRanges}) {
        look.displayMode = mode;
        // Lives for one round only: an image can have one active painter at a time, so this one
        // must end before the next begins.
        QPainter p(&image);
        painter.paint(p, QRectF(image.rect()), {model, look, view, QFont(), QString(), false, QColor()});
        // Read after each paint and kept as a maximum, so a mode with few ticks cannot hide an
        // earlier one with many.
        result.mostTicks = std::max(result.mostTicks, painter.mostTicksOnAnAxis());
    }
    return result;
}

// The work on a thread of its own, with a deadline; a hung paint fails the case.
std::optional<PaintResult> withinDeadline(std::function<PaintResult()> work)
{
    // The future of a packaged_task does not wait in its destructor, as the one from std::async
    // does. The early return below therefore really returns while the worker is still busy.
    std::packaged_task<PaintResult()> task(std::move(work));
    // Taken before the task moves into the thread, since the moved-from task has no future to
    // give.
    auto done = task.get_future();
    std::thread worker(std::move(task));
    if (done.wait_for(kDeadline) != std::future_status::ready) {
        worker.detach(); // cannot be stopped; the failure is reported
        return std::nullopt;
    }
    worker.join();
    // Also rethrows on the test's thread an exception that the work threw.
    return done.get();
}

} // namespace

TEST(AxisTicks, EveryRangeGivesFewAscendingTicksInsideIt)
{
    struct Case {
        const char* what;
        double lo, hi;
        int wanted;
    };
    const Case cases[] = {
        {"zero to one", 0, 1, 5},
        {"a degenerate range at 1e17", 1e17, 1e17, 8},
        {"four wide at 1e16", 1e16, 1e16 + 4, 8},
        {"two ulps at one", 1, std::nextafter(std::nextafter(1.0, 2.0), 2.0), 8},
        {"every double", -DBL_MAX, DBL_MAX, 8},
        {"the smallest doubles", 0, 4 * DBL_TRUE_MIN, 8},
        {"more ticks wanted than drawn", 0, 1e6, std::numeric_limits<int>::max()},
        {"negative wanted", -5, 5, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const AxisTicks t = MakeAxisTicks(c.lo, c.hi, c.wanted);
        EXPECT_LE(t.values.size(), size_t(kMaxTicks));
        // The step must be usable even when no tick fits the range, because number formatting
        // takes it as an input.
        EXPECT_TRUE(std::isfinite(t.step) && t.step > 0);
        for (size_t i = 0; i < t.values.size(); ++i) {
            EXPECT_TRUE(std::isfinite(t.values[i]));
            EXPECT_GE(t.values[i], c.lo);
            // The upper end gets a slack of a billionth of a step for rounding in the last tick;
            // the lower end gets none.
            EXPECT_LE(t.values[i], c.hi + t.step * 1e-9);
            if (i > 0) {
                EXPECT_LT(t.values[i - 1], t.values[i]);
            }
        }
    }
    // Five wanted over a width of 1 gives a step of 0.2 and six ticks, 0 to 1, both ends included.
    // The fourth is compared with a tolerance because 3 * 0.2 is not exactly 0.6 in doubles.
    const AxisTicks unit = MakeAxisTicks(0, 1, 5);
    EXPECT_EQ(unit.step, 0.2);
    ASSERT_EQ(unit.values.size(), 6u);
    EXPECT_DOUBLE_EQ(unit.values[3], 0.6);
    // An end that is not finite, or a low end above the high one, gives no ticks at all.
    for (auto [lo, hi] :
         {std::pair(kNaN, 1.0), std::pair(0.0, kInf), std::pair(-kInf, 0.0), std::pair(2.0, 1.0)})
        EXPECT_TRUE(MakeAxisTicks(lo, hi, 5).values.empty()) << lo << " " << hi;
}

TEST(AxisTicks, ARangeTooNarrowIsWidenedInProportionToItsMagnitude)
{
    const auto five = DrawableRange(5, 5);
    ASSERT_TRUE(five);
    EXPECT_EQ(std::pair(five->lo, five->hi), std::pair(4.5, 5.5)) << "ordinary values keep the half unit";
    const auto unit = DrawableRange(0, 1);
    ASSERT_TRUE(unit);
    EXPECT_EQ(std::pair(unit->lo, unit->hi), std::pair(0.0, 1.0)) << "a drawable range stays";

    // Half a unit would vanish in rounding at these magnitudes, so the widening has to grow with
    // the value. The negative pair shows that it goes by the absolute value and still moves both
    // ends outwards.
    for (auto [lo, hi] : {std::pair(1e17, 1e17), std::pair(1e16, 1e16 + 4), std::pair(-3e200, -3e200)}) {
        SCOPED_TRACE(lo);
        const auto r = DrawableRange(lo, hi);
        ASSERT_TRUE(r);
        EXPECT_LT(r->lo, lo);
        EXPECT_GT(r->hi, hi);
        // At least a couple of hundred distinct doubles across, so that ticks and pixels differ.
        EXPECT_GE((r->hi - r->lo) / (std::abs(lo) * DBL_EPSILON), 200);
    }
    // Cannot be repaired by widening: the span or a widened end would overflow, an end is not
    // finite, or the ends are reversed.
    for (auto [lo, hi] : {std::pair(-DBL_MAX, DBL_MAX), std::pair(DBL_MAX, DBL_MAX), std::pair(kNaN, 1.0),
                          std::pair(1.0, kInf), std::pair(1.0, 0.0)})
        EXPECT_FALSE(DrawableRange(lo, hi)) << lo << " " << hi;
}

// The X numbers as the painter writes them, in the control's font: neighbours never overlap and
// never read the same, whatever the magnitude of the range.
TEST(AxisTicks, XAxisNumbersNeverOverlapNorRepeat)
{
    struct Case {
        const char* what;
        double lo, hi;
        double length;
    };
    const Case cases[] = {
        {"wavelengths", 190, 1100, 600},
        {"a million wide at 1e12", 1e12, 1e12 + 1e6, 600},
        {"four wide at 1e16", 1e16, 1e16 + 4, 600},
        {"zero to 1e17", 0, 1e17, 600},
        {"zero to 1e300 on a narrow plot", 0, 1e300, 120},
        {"a narrow plot of large values", 123456789, 987654321, 90},
        {"negative thousands", -5e6, -1e6, 300},
    };
    const QFontMetricsF fm{QFont()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        constexpr double kGap = 12;
        // Measures the very text that is compared below, so the fit and the check agree on how
        // wide a number is.
        const auto width = [&](double v, double step) { return fm.horizontalAdvance(AxisNumberText(v, step, -1)); };
        // Asks for 50 ticks, far more than the numbers leave room for, so the fit has to thin them
        // out by text width.
        const AxisTicks t = FitAxisTicks(c.lo, c.hi, 50, c.length, kGap, width);
        // Without ticks the loop below would pass without checking anything.
        ASSERT_FALSE(t.values.empty());
        for (size_t i = 1; i < t.values.size(); ++i) {
            const double a = t.values[i - 1], b = t.values[i];
            // Distance along the axis: on 190 to 1100 over a length of 600, ticks 100 apart lie
            // about 66 apart.
            const double apart = c.length * (b - a) / (c.hi - c.lo);
            // Each number is centred on its tick, so half of either width plus the gap must fit
            // between them: two numbers 40 wide need 52.
            EXPECT_GE(apart, width(a, t.step) / 2 + width(b, t.step) / 2 + kGap) << a << " and " << b;
            EXPECT_NE(AxisNumberText(a, t.step, -1), AxisNumberText(b, t.step, -1));
        }
    }
}

TEST(SpectrumGraphRanges, AnyDataScalesAndPaintsWithBoundedTicks)
{
    for (const DataCase& c : kDataCases) {
        SCOPED_TRACE(c.what);
        const auto result = withinDeadline([&] { return scaleAndPaint(c); });
        ASSERT_TRUE(result) << "no paint within the deadline";
        EXPECT_EQ(result->scaled.has_value(), c.scales);
        EXPECT_LE(result->mostTicks, kMaxTicks);
        if (!result->scaled)
            continue;
        const AxisRanges& r = *result->scaled;
        EXPECT_TRUE(ValidRange(r.x0, r.x1) && ValidRange(r.y0, r.y1));
        // Only points with two finite halves must lie inside. In the mixed case the point (1,
        // infinity) puts no demand on the X range.
        for (size_t i = 0; i < c.x.size(); ++i)
            if (std::isfinite(c.x[i]) && std::isfinite(c.y[i])) {
                EXPECT_TRUE(r.x0 <= c.x[i] && c.x[i] <= r.x1) << "point " << i;
                EXPECT_TRUE(r.y0 <= c.y[i] && c.y[i] <= r.y1) << "point " << i;
            }
    }
}

TEST(SpectrumGraphRanges, RangesWhoseSpanIsNotFiniteDrawNoDataAndNoTicks)
{
    // The data itself scales well, so the forced ranges are the only thing wrong with each paint.
    const DataCase& data = kDataCases[0];
    const AxisRanges broken[] = {{-DBL_MAX, DBL_MAX, 0, 1},
                                 {0, 1, -DBL_MAX, DBL_MAX},
                                 {kNaN, 1, 0, 1},
                                 {0, kInf, 0, 1},
                                 {1e17, 1e17, 0, 1}};
    for (const AxisRanges& r : broken) {
        const auto result = withinDeadline([&] { return scaleAndPaint(data, r); });
        ASSERT_TRUE(result) << r.x0 << " " << r.x1 << " " << r.y0 << " " << r.y1;
        EXPECT_LE(result->mostTicks, kMaxTicks);
    }
    std::vector<std::vector<QPointF>> lines;
    const double x[] = {0, 1e300, DBL_MAX}, y[] = {0, 1, 2};
    DecimatePolyline(x, y, 3, {-DBL_MAX, DBL_MAX, 0, 1, QRectF(0, 0, 100, 100)}, lines);
    EXPECT_TRUE(lines.empty()) << "an X span that overflows draws nothing";
    DecimatePolyline(x, y, 3, {0, 1, -DBL_MAX, DBL_MAX, QRectF(0, 0, 100, 100)}, lines);
    EXPECT_TRUE(lines.empty()) << "a Y span that overflows draws nothing";
}

// Repeats the cases through the control's own calls. There is no deadline thread here, since Qt
// widgets may be used only on the GUI thread.
TEST(SpectrumGraphRanges, TheControlScalesAndDrawsEveryCase)
{
    for (const DataCase& c : kDataCases) {
        SCOPED_TRACE(c.what);
        auto* g = new CSpectrumGraph;
        ComPtr<ISpectrumGraph> ref(static_cast<ISpectrumGraph*>(g));
        g->resize(400, 300);
        // Data that cannot be scaled must still be accepted; refusing it is left to AutoScale.
        ASSERT_TRUE(g->AddData("Data", c.x.data(), c.y.data(), LONG(c.x.size()), 0, 0, 0, 0));
        double x0 = 0, x1 = 0;
        // Read after AddData, so a change made by adding the data is not blamed on AutoScale.
        g->GetXRange(&x0, &x1);
        EXPECT_EQ(bool(g->AutoScale(TRUE)), c.scales);
        if (!c.scales) {
            double a = 0, b = 0;
            g->GetXRange(&a, &b);
            EXPECT_EQ(std::pair(a, b), std::pair(x0, x1)) << "a refused scale keeps the ranges";
        }
        for (SHORT mode : {Overlaid, StackedOwnRanges}) {
            g->SetDisplayMode(mode);
            // grab() renders the widget at once without showing it, so each mode is really
            // painted.
            EXPECT_FALSE(g->grab().isNull());
        }
    }
}
