// The tabled, linear search of CPeakValleyFinder against the search written out step by step.
#include "Common/SpectrumMath/PeakValleyFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using SpectrumMath::CPeakValleyFinder;

namespace {

// The search as its definition reads, one run walk per candidate start.
struct DirectFinder {
    const std::vector<double>& x;
    const std::vector<double>& y;
    double threshold;
    int minRun;

    int step(long i) const { return y[i + 1] > y[i] ? 1 : y[i + 1] < y[i] ? -1 : 0; }

    // End of the run from s that ends at the first step of direction `ending`; -1 unless it qualifies.
    long run(long s, int ending) const
    {
        const long n = long(y.size());
        if (s >= n - 1)
            return -1;
        long i = s;
        while (i < n - 1 && step(i) != ending)
            ++i;
        return i - s >= minRun ? i : -1;
    }

    void search(bool peaks, std::vector<double>& outX, std::vector<double>& outY) const
    {
        const long n = long(y.size());
        if (n < 4)
            return;
        const int firstEnds = peaks ? -1 : 1;
        long pos = 0;
        while (pos < n - 1) {
            long s = pos, top = -1;
            for (; s < n - 1; ++s)
                if ((top = run(s, firstEnds)) >= 0)
                    break;
            if (top < 0)
                return;
            long e = -1;
            for (long u = top; u < n - 1; ++u)
                if ((e = run(u, -firstEnds)) >= 0)
                    break;
            if (e < 0)
                return;
            long m = s;
            for (long i = s; i <= e; ++i)
                if (peaks ? y[i] >= y[m] : y[i] <= y[m])
                    m = i;
            const double dx = x[e] - x[s];
            const double c = dx != 0 ? y[s] + (x[m] - x[s]) / dx * (y[e] - y[s]) : y[s];
            const double stand = peaks ? y[m] - c : c - y[m];
            if (stand > threshold) {
                outX.push_back(x[m]);
                outY.push_back(y[m]);
                pos = e;
                continue;
            }
            long k = s + 1;
            while (k < n - 1 && step(k) == step(s))
                ++k;
            if (k >= n - 1)
                return;
            pos = k;
        }
    }
};

std::vector<double> axis(size_t n)
{
    std::vector<double> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = 200.0 + 0.5 * double(i);
    return x;
}

} // namespace

TEST(PeakValleyFinder, EqualsTheStepwiseSearchOnRandomCurves)
{
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> length(0, 160), runLength(1, 10), shape(0, 4), decade(0, 7);
    std::normal_distribution<double> noise(0.0, 1.0);
    int curvesWithResults = 0;
    for (int curve = 0; curve < 2000; ++curve) {
        const size_t n = size_t(length(random));
        std::vector<double> y(n);
        const int kind = shape(random);
        for (size_t i = 0; i < n; ++i) {
            switch (kind) {
            case 0: // noise
                y[i] = noise(random);
                break;
            case 1: // plateaus: few levels, many ties
                y[i] = double(int(noise(random) * 1.5));
                break;
            case 2: // smooth bumps with a little noise
                y[i] = std::sin(double(i) / 6.0) + 1e-4 * noise(random);
                break;
            case 3: // steps held for a while
                y[i] = i && random() % 3 ? y[i - 1] : noise(random);
                break;
            default: // rounded values: ties between extremes
                y[i] = double(int(std::sin(double(i) / 3.0) * 4.0)) / 4.0;
            }
        }
        const std::vector<double> x = axis(n);
        const double threshold = std::pow(10.0, -double(decade(random))); // 1e-7 .. 1
        const int minRun = runLength(random);

        const CPeakValleyFinder finder(x.data(), y.data(), n, threshold, minRun);
        const DirectFinder direct{x, y, threshold, minRun};
        std::vector<double> px, py, vx, vy;
        direct.search(true, px, py);
        direct.search(false, vx, vy);
        ASSERT_EQ(finder.PeakX(), px) << "curve " << curve << " kind " << kind << " n " << n;
        ASSERT_EQ(finder.PeakY(), py) << "curve " << curve;
        ASSERT_EQ(finder.ValleyX(), vx) << "curve " << curve;
        ASSERT_EQ(finder.ValleyY(), vy) << "curve " << curve;
        curvesWithResults += !px.empty() || !vx.empty();
    }
    // The curves must exercise the search, not only its early ends.
    EXPECT_GT(curvesWithResults, 500);
}

// Stretches that all end at one far fall, each new one past the extreme of the one before: a plain
// scan of each would pass the points again and again. The results stay those of the definition,
// for peaks and (mirrored) valleys, whatever the chord test says.
TEST(PeakValleyFinder, ManyStretchesToOneFarEndGiveTheStepwiseResults)
{
    const size_t teeth = 600;
    std::vector<double> y;
    double level = 0;
    for (size_t k = 0; k < teeth; ++k) {
        for (int i = 0; i < 4; ++i)
            y.push_back(level += 1.0); // a rise that qualifies
        y.push_back(level -= 10.0);    // a drop too short to count as a fall
    }
    for (int i = 0; i < 8; ++i)
        y.push_back(level -= 1.0); // the one fall
    const std::vector<double> x = axis(y.size());
    std::vector<double> mirrored(y.size());
    for (size_t i = 0; i < y.size(); ++i)
        mirrored[i] = -y[i];
    for (const double threshold : {1e12, 0.5}) {
        for (const std::vector<double>* curve : {&y, &mirrored}) {
            SCOPED_TRACE(threshold);
            const CPeakValleyFinder finder(x.data(), curve->data(), curve->size(), threshold, 4);
            const DirectFinder direct{x, *curve, threshold, 4};
            std::vector<double> px, py, vx, vy;
            direct.search(true, px, py);
            direct.search(false, vx, vy);
            EXPECT_EQ(finder.PeakX(), px);
            EXPECT_EQ(finder.PeakY(), py);
            EXPECT_EQ(finder.ValleyX(), vx);
            EXPECT_EQ(finder.ValleyY(), vy);
            if (threshold < 1) {
                EXPECT_FALSE(px.empty() && vx.empty()) << "the chord test passes somewhere";
            }
        }
    }
}

TEST(PeakValleyFinder, SetDataWithoutPointsEmptiesTheResults)
{
    const std::vector<double> x = axis(9), y{0, 1, 2, 3, 4, 3, 2, 1, 0};
    CPeakValleyFinder finder(x.data(), y.data(), y.size(), 0.001, 4);
    ASSERT_EQ(finder.GetPeakCount(), 1u);
    finder.SetData(x.data(), nullptr, y.size(), 0.001, 4);
    EXPECT_EQ(finder.GetPeakCount(), 0u);
    EXPECT_EQ(finder.GetValleyCount(), 0u);
    finder.FindAll(); // the input was forgotten: still nothing
    EXPECT_EQ(finder.GetPeakCount(), 0u);
}

TEST(PeakValleyFinder, LoadedResultsNameTheirExtremes)
{
    CPeakValleyFinder finder;
    finder.SetPeaks({300, 400, 500}, {1, 2, 2});
    finder.SetValleys({350, 450}, {-1, -1});
    double x = 0, y = 0;
    ASSERT_EQ(finder.GetHighestPeak(x, y), 1);
    EXPECT_EQ(x, 500); // the last of equal maxima
    ASSERT_EQ(finder.GetLowestValley(x, y), 1);
    EXPECT_EQ(x, 450);
}
