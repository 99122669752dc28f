// The peak finder's detection chain: search limits, smoothing, source choice, resampling accuracy,
// description carry-over and the rules that redo the active data set.
#include "Spectro/SpectrumComponents/PeakFinder/Detection.h"

#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

namespace DetectionTesting {

using namespace PeakFinder;

// Each x is computed from its index instead of by adding step again and again, so rounding errors
// do not pile up along a long axis. A negative step gives a falling axis: axis(11, 500.0, -2.0)
// runs from 500 down to 480.
std::vector<double> axis(size_t n, double first = 400.0, double step = 1.0)
{
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = first + step * double(i);
    return x;
}

// --- the search ---------------------------------------------------------------------------------

struct SearchCase {
    const char* name;
    std::vector<double> y;
    short pointsPerPeak;
    double threshold;
    // Expected extrema are given as sample indices; the test turns them into x values through the
    // same axis the detector was given.
    std::vector<size_t> peakIndices;
    std::vector<size_t> valleyIndices;
};

class SearchLimits : public testing::TestWithParam<SearchCase> {};

// The x values are compared for exact equality. That works because the detector is expected to
// report the x of a sample itself; a detector that estimated an apex between two samples would
// fail here even if its estimate were better.
TEST_P(SearchLimits, FindsExactlyTheExpectedExtrema)
{
    const SearchCase& c = GetParam();
    const std::vector<double> x = axis(c.y.size());
    DataSetDetection set(x.data(), c.y.data(), int(c.y.size()));
    set.settings.pointsPerPeak = c.pointsPerPeak;
    set.settings.threshold = c.threshold;
    set.Search();
    std::vector<double> peaks, valleys;
    for (size_t i : c.peakIndices)
        peaks.push_back(x[i]);
    for (size_t i : c.valleyIndices)
        valleys.push_back(x[i]);
    EXPECT_EQ(set.detector().PeakX(), peaks);
    EXPECT_EQ(set.detector().ValleyX(), valleys);
}

// Nine points with the top at index 4, so there are exactly four rising and four falling steps and
// a height of 4 above the ends. The cases below sit right on these two limits.
const std::vector<double> kTriangle{0, 1, 2, 3, 4, 3, 2, 1, 0};

// The cases fix both limits from each side. pointsPerPeak counts steps on each flank and is
// inclusive: 4 finds the triangle, 5 does not. The threshold is exclusive: a height of 4 is
// dropped at 4.0 and kept at 3.999. Three points give nothing even for a clear spike, and a
// constant line gives nothing even at threshold 0. Of two equal maxima at indices 4 and 5 the
// later one is reported.
INSTANTIATE_TEST_SUITE_P(
    Detection, SearchLimits,
    testing::Values(SearchCase{"ThreePoints", {0, 5, 0}, 1, 1e-9, {}, {}},
                    SearchCase{"Constant", std::vector<double>(40, 2.5), 1, 0.0, {}, {}},
                    SearchCase{"FourStepsEachSide", kTriangle, 4, 0.001, {4}, {}},
                    SearchCase{"FourStepsAreNotFive", kTriangle, 5, 0.001, {}, {}},
                    SearchCase{"HeightEqualToThreshold", kTriangle, 4, 4.0, {}, {}},
                    SearchCase{"HeightJustAboveThreshold", kTriangle, 4, 3.999, {4}, {}},
                    SearchCase{"EqualMaximaGiveTheLast", {0, 1, 2, 3, 4, 4, 3, 2, 1, 0}, 4, 0.001, {5}, {}},
                    SearchCase{"ValleyBetweenTwoPeaks",
                               {0, 1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3, 2, 1, 0},
                               4,
                               0.001,
                               {4, 12},
                               {8}}),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// --- smoothing ----------------------------------------------------------------------------------

double weightedSum(const std::vector<double>& y, size_t c)
{
    // The weights 1 2 3 4 5 4 3 2 1 add up to 25, so the factor 0.04 keeps a constant signal at
    // its level. The callers compare the result bit for bit, so the order of the additions and the
    // place of the factor matter. c needs four neighbours on both sides; a smaller c would wrap
    // around, since it is unsigned.
    return 0.04 * (1 * y[c - 4] + 2 * y[c - 3] + 3 * y[c - 2] + 4 * y[c - 1] + 5 * y[c] + 4 * y[c + 1] +
                   3 * y[c + 2] + 2 * y[c + 3] + 1 * y[c + 4]);
}

// With eight points no index has four neighbours on both sides. The call must still succeed and
// return a full copy, so that callers get an array as long as the input.
TEST(Smoothing, EightPointsStayAsTheyAre)
{
    const std::vector<double> y{3, 1, 4, 1, 5, 9, 2, 6};
    std::vector<double> out;
    ASSERT_TRUE(SmoothNinePoint(y.data(), y.size(), out));
    EXPECT_EQ(out, y);
}

// Nine points are the shortest input that smoothing changes, and index 4 is its one inner point.
// Its weighted sum is 3+2+12+4+25+36+6+12+5 = 105, times 0.04 gives about 4.2 instead of 5, which
// is why the last check can demand a difference.
TEST(Smoothing, NinePointsChangeOnlyTheCentre)
{
    const std::vector<double> y{3, 1, 4, 1, 5, 9, 2, 6, 5};
    std::vector<double> out;
    ASSERT_TRUE(SmoothNinePoint(y.data(), y.size(), out));
    for (size_t i = 0; i < y.size(); ++i) {
        if (i != 4) {
            EXPECT_EQ(out[i], y[i]) << i;
        }
    }
    EXPECT_EQ(out[4], weightedSum(y, 4));
    EXPECT_NE(out[4], y[4]);
}

TEST(Smoothing, EveryInnerPointIsTheWeightedSumExactly)
{
    // The seed is fixed so that runs with the same library repeat. The check does not depend on
    // the values drawn, as the expected result is computed from the same array.
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 3.0);
    std::vector<double> y(257);
    for (double& v : y)
        v = noise(random);
    std::vector<double> out;
    ASSERT_TRUE(SmoothNinePoint(y.data(), y.size(), out));
    ASSERT_EQ(out.size(), y.size());
    for (size_t c = 0; c < y.size(); ++c) {
        // The four points at each end are copied unchanged; for 257 points the smoothed range is 4
        // to 252. Writing c + 4 < size instead of c < size - 4 keeps the unsigned arithmetic from
        // wrapping for short arrays.
        const double expected = c >= 4 && c + 4 < y.size() ? weightedSum(y, c) : y[c];
        ASSERT_EQ(out[c], expected) << c;
    }
}

// --- source choice ------------------------------------------------------------------------------

struct SourceCase {
    bool average;
    bool interpolate;
    // Expected outcome, not an input: whether x and the count must come from the resampled grid.
    // Averaging replaces y alone, so this follows the interpolate switch in all four cases.
    bool resampledX;
    enum { Raw, Resampled, Smoothed } y;
};

class SourceChoice : public testing::TestWithParam<SourceCase> {};

// The resampled and the smoothed arrays are both built in every case, whatever the switches say. A
// wrong choice therefore shows up as a wrong pointer and is not hidden by an array that happens to
// be absent.
TEST_P(SourceChoice, TakesTheArraysTheSwitchesName)
{
    const SourceCase& c = GetParam();
    const std::vector<double> x = axis(30), y = [] {
        std::vector<double> v(30);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = std::sin(double(i) / 3.0);
        return v;
    }();
    DataSetDetection set(x.data(), y.data(), int(x.size()));
    set.settings.interval = 0.5;
    set.settings.interpolate = c.interpolate;
    set.settings.average = c.average;
    ASSERT_TRUE(set.Resample());
    // Resampling has to come first, because with a true argument the smoothing works on the
    // resampled y. The argument matches the interpolate switch so that the smoothed array is as
    // long as the x array it will be paired with.
    ASSERT_TRUE(set.Smooth(c.interpolate));
    const DataSetDetection::Source s = set.source();
    // The addresses are compared, not the contents: the source must point at the caller's own
    // array or at the set's internal one. It also means the set works on the caller's memory, so x
    // and y must outlive it.
    EXPECT_EQ(s.x, c.resampledX ? set.resampledX().data() : x.data());
    EXPECT_EQ(s.count, c.resampledX ? int(set.resampledX().size()) : 30);
    const double* expectedY = c.y == SourceCase::Raw         ? y.data()
                              : c.y == SourceCase::Resampled ? set.resampledY().data()
                                                             : set.smoothedY().data();
    EXPECT_EQ(s.y, expectedY);
}

INSTANTIATE_TEST_SUITE_P(Detection, SourceChoice,
                         testing::Values(SourceCase{false, false, false, SourceCase::Raw},
                                         SourceCase{false, true, true, SourceCase::Resampled},
                                         SourceCase{true, false, false, SourceCase::Smoothed},
                                         SourceCase{true, true, true, SourceCase::Smoothed}));

// When averaging is on and no fitting smoothed array exists, the source has a null y and the
// search finds nothing. It does not fall back to the unsmoothed points, which would show results
// that contradict the setting.
TEST(SourceChoiceFailures, AveragingWithoutASmoothedArrayOfTheSourceFindsNothing)
{
    const std::vector<double> x = axis(kTriangle.size());
    DataSetDetection set(x.data(), kTriangle.data(), int(x.size()));
    set.settings.average = true;
    set.Search(); // never smoothed
    EXPECT_EQ(set.source().y, nullptr);
    EXPECT_EQ(set.detector().GetPeakCount(), 0u);

    // Smoothed from the raw points, then resampled: the smoothed array no longer fits the source.
    ASSERT_TRUE(set.Smooth(false));
    // The smoothed array has nine values, one for each raw point. A grid of 0.25 over a span of 8
    // has 33 points, so pairing the two would read past the end of the smoothed values.
    set.settings.interpolate = true;
    set.settings.interval = 0.25;
    ASSERT_TRUE(set.Resample());
    EXPECT_EQ(set.source().y, nullptr);
}

// --- resampling ---------------------------------------------------------------------------------

TEST(Resampling, FallingXGivesAFallingGridFromTheFirstX)
{
    // The interval is given as a positive number even though x falls; the direction comes from the
    // data. The span of 20 divided by 0.5 gives 40 steps and so 41 grid points, with both ends
    // included.
    const std::vector<double> x = axis(11, 500.0, -2.0), y(11, 1.0);
    DataSetDetection set(x.data(), y.data(), int(x.size()));
    set.settings.interval = 0.5;
    ASSERT_TRUE(set.Resample());
    const std::vector<double>& grid = set.resampledX();
    ASSERT_EQ(grid.size(), 41u);
    EXPECT_EQ(grid.front(), 500.0);
    EXPECT_EQ(grid.back(), 480.0);
    for (size_t i = 1; i < grid.size(); ++i)
        ASSERT_LT(grid[i], grid[i - 1]) << i;
}

// The natural cubic spline through (x, y), solved in long double.
long double naturalSpline(const std::vector<double>& x, const std::vector<double>& y, long double t)
{
    // Needs at least two points and rising x. The system is solved again on each call, which is
    // slow but keeps the reference free of shared state.
    const size_t n = x.size();
    // m holds the second derivatives at the points. The first and last rows keep b = 1 and c, a, d
    // = 0, which forces m to 0 at both ends; this is the natural boundary condition.
    std::vector<long double> h(n - 1), a(n, 0), b(n, 1), c(n, 0), d(n, 0), m(n, 0);
    for (size_t i = 0; i + 1 < n; ++i)
        h[i] = (long double)x[i + 1] - x[i];
    // Each inner row states that the slopes of the two neighbouring cubics agree at point i. With
    // equal steps of 1 it reads m[i-1] + 4 m[i] + m[i+1] = 6 (y[i+1] - 2 y[i] + y[i-1]).
    for (size_t i = 1; i + 1 < n; ++i) {
        a[i] = h[i - 1];
        b[i] = 2 * (h[i - 1] + h[i]);
        c[i] = h[i];
        d[i] = 6 * (((long double)y[i + 1] - y[i]) / h[i] - ((long double)y[i] - y[i - 1]) / h[i - 1]);
    }
    // The loop includes the last row without harm: a[n-1] is 0, so w is 0 and the boundary
    // condition stays as it was set.
    for (size_t i = 1; i < n; ++i) { // Thomas algorithm
        const long double w = a[i] / b[i - 1];
        b[i] -= w * c[i - 1];
        d[i] -= w * d[i - 1];
    }
    m[n - 1] = d[n - 1] / b[n - 1];
    // Counts down from n - 2 to 0. The test comes before the decrement because an unsigned i could
    // not go below 0 to end the loop.
    for (size_t i = n - 1; i-- > 0;)
        m[i] = (d[i] - c[i] * m[i + 1]) / b[i];
    // k stops at n - 2, so a t that rounding has pushed slightly past the last x is still
    // evaluated with the last cubic instead of indexing beyond the arrays.
    size_t k = 0;
    while (k + 2 < n && t > x[k + 1])
        ++k;
    // A and B are the linear weights of the two neighbouring points and add up to 1. At a point
    // one of them is 1 and the other 0, both cubic terms vanish, and the result is the given y.
    const long double A = (x[k + 1] - t) / h[k], B = (t - x[k]) / h[k];
    return A * y[k] + B * y[k + 1] + ((A * A * A - A) * m[k] + (B * B * B - B) * m[k + 1]) * h[k] * h[k] / 6;
}

TEST(Resampling, AgreesWithALongDoubleNaturalSpline)
{
    // 201 points from 300 to 500 at an interval of 0.1 must give 200 / 0.1 + 1 = 2001 grid points.
    const std::vector<double> x = axis(201, 300.0, 1.0);
    std::vector<double> y(x.size());
    double largest = 0;
    for (size_t i = 0; i < x.size(); ++i) {
        y[i] = std::sin(x[i] / 7.0);
        largest = std::max(largest, std::fabs(y[i]));
    }
    DataSetDetection set(x.data(), y.data(), int(x.size()));
    set.settings.interval = 0.1;
    ASSERT_TRUE(set.Resample());
    ASSERT_EQ(set.resampledX().size(), 2001u);
    double worst = 0;
    for (size_t i = 0; i < set.resampledX().size(); ++i) {
        // The reference is evaluated at the grid x that the set really produced, so rounding in
        // the grid positions is not counted as an error of the spline.
        const long double expected = naturalSpline(x, y, set.resampledX()[i]);
        worst = std::max(worst, double(std::fabs(set.resampledY()[i] - expected)));
    }
    // The limit scales with the largest y, so it is a relative one. It leaves room for double
    // rounding but not for a different boundary condition or a linear interpolation.
    EXPECT_LE(worst, 1e-12 * largest);
}

// --- the rules that redo the active data set ------------------------------------------------------

struct RecordingHost : DetectionHost {
    // The codes are kept in call order, because some changes must report two of them in a fixed
    // sequence. The other calls are just counted.
    std::vector<HistoryCode> history;
    int marks = 0, unmarks = 0, refills = 0, modified = 0, waits = 0;
    void UnmarkResults(DataSetDetection&) override { ++unmarks; }
    void MarkResults(DataSetDetection&) override { ++marks; }
    void RefillTable() override { ++refills; }
    void History(HistoryCode code) override { history.push_back(code); }
    void SetModified() override { ++modified; }
    void BeginWait() override { ++waits; }
};

// Two peaks: a tall one at 1234.56 and a low one, over a spectrum sampled every 0.01.
struct TwoPeaks {
    std::vector<double> x, y;
    TwoPeaks() : x(axis(401, 1232.56, 0.01)), y(401, 0.0)
    {
        // Index 84 is the low peak at 1233.4 and index 200 the tall one at 1234.56, so results
        // sorted by x list the low one first. Its height of 0.05 lies above the default threshold
        // of 0.001 and below the 0.1 and 0.5 used in the tests, so raising the threshold removes
        // this peak alone.
        for (size_t i = 0; i < x.size(); ++i) {
            y[i] = 2.0 * std::exp(-std::pow((x[i] - 1234.56) / 0.2, 2)) +
                   0.05 * std::exp(-std::pow((x[i] - 1233.4) / 0.1, 2));
        }
    }
};

// Without an active data set there is nothing to search, so no history is written and no table
// refilled. The control still counts as modified once per handler, four times here, because its
// properties are part of its state.
TEST(DetectionRules, ChangesWithoutAnActiveDataSetOnlyMarkTheControlModified)
{
    RecordingHost host;
    DetectionRules rules(host);
    rules.properties.threshold = 0.5;
    rules.OnThresholdChanged();
    rules.OnInterpolationChanged();
    rules.OnAveragingChanged();
    rules.OnPointsPerPeakChanged();
    EXPECT_TRUE(host.history.empty());
    EXPECT_EQ(host.refills, 0);
    EXPECT_EQ(host.modified, 4);
}

struct HandlerCase {
    const char* name;
    // Plays the part of the control: it first writes the new values into rules.properties and then
    // calls the handler, which reads them from there. A plain function pointer is enough since the
    // lambdas capture nothing.
    void (*change)(DetectionRules&);
    std::vector<HistoryCode> history;
    int searches; // table refills
};

class HandlerHistory : public testing::TestWithParam<HandlerCase> {};

TEST_P(HandlerHistory, ReportsItsCodesAndRedoesTheSearch)
{
    const HandlerCase& c = GetParam();
    TwoPeaks data;
    RecordingHost host;
    DetectionRules rules(host);
    DataSetDetection set(data.x.data(), data.y.data(), int(data.x.size()));
    // Prepare runs the first detection and must not touch the table or the marks; otherwise the
    // counts below would be higher than the number of searches in the case.
    rules.Prepare(set);
    rules.SetActive(&set);
    c.change(rules);
    EXPECT_EQ(host.history, c.history);
    EXPECT_EQ(host.refills, c.searches);
    EXPECT_EQ(host.marks, c.searches);
    // The handler copies the properties into the active set. If one were missed, the set would go
    // on searching with a value the control no longer shows.
    EXPECT_EQ(set.settings, rules.properties);
}

// The two Off cases call the handler with the switch already off and still expect a code and a
// search, so the handlers do not check whether a value really changed. Interpolation with
// averaging expects two searches, because the new grid is reported and searched first and then
// smoothed and searched again.
INSTANTIATE_TEST_SUITE_P(Detection, HandlerHistory,
                         testing::Values(HandlerCase{"Threshold",
                                                     [](DetectionRules& r) {
                                                         r.properties.threshold = 0.1;
                                                         r.OnThresholdChanged();
                                                     },
                                                     {HistoryCode::Threshold},
                                                     1},
                                         HandlerCase{"PointsPerPeak",
                                                     [](DetectionRules& r) {
                                                         r.properties.pointsPerPeak = 6;
                                                         r.OnPointsPerPeakChanged();
                                                     },
                                                     {HistoryCode::PointsPerPeak},
                                                     1},
                                         HandlerCase{"InterpolationOn",
                                                     [](DetectionRules& r) {
                                                         r.properties.interpolate = true;
                                                         r.properties.interval = 0.005;
                                                         r.OnInterpolationChanged();
                                                     },
                                                     {HistoryCode::Interpolated},
                                                     1},
                                         HandlerCase{"InterpolationOff",
                                                     [](DetectionRules& r) { r.OnInterpolationChanged(); },
                                                     {HistoryCode::InterpolationOff},
                                                     1},
                                         HandlerCase{"InterpolationWithAveraging",
                                                     [](DetectionRules& r) {
                                                         r.properties.average = true;
                                                         r.properties.interpolate = true;
                                                         r.properties.interval = 0.005;
                                                         r.OnInterpolationChanged();
                                                     },
                                                     {HistoryCode::Interpolated, HistoryCode::Averaged},
                                                     2},
                                         HandlerCase{"AveragingOn",
                                                     [](DetectionRules& r) {
                                                         r.properties.average = true;
                                                         r.OnAveragingChanged();
                                                     },
                                                     {HistoryCode::Averaged},
                                                     1},
                                         HandlerCase{"AveragingOff",
                                                     [](DetectionRules& r) { r.OnAveragingChanged(); },
                                                     {HistoryCode::AveragingOff},
                                                     1}),
                         [](const testing::TestParamInfo<HandlerCase>& info) {
                             return std::string(info.param.name);
                         });

// Turning interpolation on must also renew the smoothed array. If the one made from the 401 raw
// points stayed, it would no longer fit the finer grid, the source would have no y, and both peaks
// would disappear.
TEST(DetectionRules, InterpolationWithAveragingSmoothsTheNewGrid)
{
    TwoPeaks data;
    RecordingHost host;
    DetectionRules rules(host);
    DataSetDetection set(data.x.data(), data.y.data(), int(data.x.size()));
    rules.Prepare(set);
    rules.SetActive(&set);
    rules.properties.average = true;
    rules.OnAveragingChanged(); // smoothed from the raw points
    ASSERT_EQ(set.smoothedY().size(), data.x.size());
    rules.properties.interpolate = true;
    rules.properties.interval = 0.005;
    rules.OnInterpolationChanged();
    ASSERT_TRUE(set.hasResampled());
    EXPECT_EQ(set.smoothedY().size(), set.resampledX().size());
    ASSERT_EQ(set.detector().GetPeakCount(), 2u);
    EXPECT_NEAR(set.detector().PeakX()[1], 1234.56, 1e-9);
}

// A span of 910 at an interval of 1e-6 would need about 910 million grid points, over 7 GB for
// each array of doubles. The resampling has to refuse this and leave the set without results.
TEST(DetectionRules, AnIntervalTooFineForTheSpanFindsNothingAsAFailedResampling)
{
    const std::vector<double> x = axis(911, 190.0, 1.0); // 190 .. 1100 nm
    std::vector<double> y(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        y[i] = std::sin(x[i] / 9.0);
    RecordingHost host;
    DetectionRules rules(host);
    DataSetDetection set(x.data(), y.data(), int(x.size()));
    rules.Prepare(set);
    // Makes sure there are peaks to lose; otherwise the zero counts after the failure would prove
    // nothing.
    ASSERT_GT(set.detector().GetPeakCount(), 0u);
    rules.SetActive(&set);
    rules.properties.interpolate = true;
    rules.properties.interval = 1e-6;
    rules.OnInterpolationChanged();
    EXPECT_TRUE(host.history.empty()); // no "interpolated" line for a failed resampling
    EXPECT_FALSE(set.hasResampled());
    EXPECT_EQ(set.detector().GetPeakCount(), 0u);
    EXPECT_EQ(set.detector().GetValleyCount(), 0u);
    // The table is refilled even though the resampling failed, so that it does not go on showing
    // the results of the earlier settings.
    EXPECT_EQ(host.refills, 1);
}

// While a batch is open the handlers only take note of the change. EndBatch then copies all
// settings at once and searches a single time, so no search runs with a half-applied mix such as
// the new threshold with the old pointsPerPeak.
TEST(DetectionRules, ABatchSearchesOnceWithAllItsSettings)
{
    TwoPeaks data;
    RecordingHost host;
    DetectionRules rules(host);
    DataSetDetection set(data.x.data(), data.y.data(), int(data.x.size()));
    rules.Prepare(set);
    rules.SetActive(&set);
    ASSERT_EQ(set.detector().GetPeakCount(), 2u);
    rules.BeginBatch();
    rules.properties.threshold = 0.5;
    rules.OnThresholdChanged();
    rules.properties.pointsPerPeak = 5;
    rules.OnPointsPerPeakChanged();
    EXPECT_EQ(host.refills, 0);
    EXPECT_EQ(set.settings.threshold, 0.001); // not copied while the batch is open
    EXPECT_EQ(set.detector().GetPeakCount(), 2u);
    rules.EndBatch();
    EXPECT_EQ(host.refills, 1);
    EXPECT_EQ(set.settings, rules.properties);
    EXPECT_EQ(set.detector().GetPeakCount(), 1u); // the low peak is under the new threshold

    rules.BeginBatch(); // nothing changed: nothing redone
    rules.EndBatch();
    EXPECT_EQ(host.refills, 1);
}

TEST(DetectionRules, ResetGivesTheDefaults)
{
    RecordingHost host;
    DetectionRules rules(host);
    // Every value differs from its default, so a property that the reset forgot would be noticed.
    rules.properties = {0.5, 9, true, 2.0, true};
    rules.ResetProperties();
    EXPECT_EQ(rules.properties.threshold, 0.001);
    EXPECT_EQ(rules.properties.pointsPerPeak, 4);
    EXPECT_FALSE(rules.properties.interpolate);
    EXPECT_EQ(rules.properties.interval, 0.01);
    EXPECT_FALSE(rules.properties.average);
}

// --- descriptions follow their results ------------------------------------------------------------

TEST(CarryOver, DescriptionsOfWideXSurviveAThresholdChangeUnderAGermanLocale)
{
    // Under this locale printf-style output uses a decimal comma. Matching descriptions to results
    // must not depend on number text that is written and read back, and x values above 1000 would
    // show such a mistake.
    const Testing::ScopedGermanNumericLocale german;
    ASSERT_TRUE(german.active());
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", 1234.56);
    EXPECT_STREQ(text, "1234,56"); // the locale is in force

    TwoPeaks data;
    RecordingHost host;
    DetectionRules rules(host);
    DataSetDetection set(data.x.data(), data.y.data(), int(data.x.size()));
    rules.Prepare(set);
    rules.SetActive(&set);
    ASSERT_EQ(set.detector().GetPeakCount(), 2u);
    ASSERT_NEAR(set.detector().PeakX()[1], 1234.56, 1e-9);
    // Descriptions are stored by result position, peaks by rising x and then valleys. Position 0
    // is the peak at 1233.4, position 1 the one at 1234.56.
    set.descriptions[0] = "shoulder";
    set.descriptions[1] = "main band";

    rules.properties.threshold = 0.5;
    // The low peak drops out and the tall one moves from position 1 to position 0. Its text has to
    // move with it, which works because it is found again by its x, key 123456, and not by its
    // position.
    rules.OnThresholdChanged();
    ASSERT_EQ(set.detector().GetPeakCount(), 1u);
    ASSERT_EQ(set.descriptions.size(), 1u + set.detector().GetValleyCount());
    EXPECT_EQ(set.descriptions[0], "main band");

    // Back down: the shoulder returns under a key no remaining result has.
    rules.properties.threshold = 0.001;
    // The text of the low peak was lost when the peak disappeared, as only descriptions of current
    // results are kept. It therefore comes back empty, while the tall peak keeps its text and
    // moves back to position 1.
    rules.OnThresholdChanged();
    ASSERT_EQ(set.detector().GetPeakCount(), 2u);
    EXPECT_EQ(set.descriptions[0], "");
    EXPECT_EQ(set.descriptions[1], "main band");
}

TEST(CarryOver, SavedDescriptionsAreTakenAsTheyStand)
{
    TwoPeaks data;
    RecordingHost host;
    DetectionRules rules(host);
    DataSetDetection set(data.x.data(), data.y.data(), int(data.x.size()));
    rules.Prepare(set);
    rules.SetActive(&set);
    // Given texts replace the carry-over: they are taken by position, with no matching by x, as
    // needed when stored results are restored.
    const std::vector<std::string> saved{"a", "b", "c"};
    rules.Recompute(&saved);
    EXPECT_EQ(set.descriptions, saved);
}

TEST(CarryOver, KeysRoundToHundredths)
{
    // The key is x times 100, rounded to the nearest whole number: 1234.5551 gives 123455.51 and
    // so 123456, while 1234.5549 gives 123455. Two results that round to the same hundredth share
    // a key.
    struct {
        double x;
        long long key;
    } const cases[] = {{1234.56, 123456}, {1234.5551, 123456}, {1234.5549, 123455},
                       {0.004, 0},        {0.006, 1},          {999.999, 100000}};
    for (const auto& c : cases)
        EXPECT_EQ(DescriptionKey(c.x), c.key) << c.x;
}

} // namespace DetectionTesting
