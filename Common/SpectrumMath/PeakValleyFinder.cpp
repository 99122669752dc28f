#include "Common/SpectrumMath/PeakValleyFinder.h"

#include <deque>

namespace SpectrumMath {

namespace {

// Direction of step i (points i and i+1): 1 rising, -1 falling, 0 flat.
int stepClass(const double* y, size_t i)
{
    return y[i + 1] > y[i] ? 1 : y[i + 1] < y[i] ? -1 : 0;
}

// For one run direction, per start s < n-1: where the run from s ends (the first step at or after
// s that turns against it, else n-1), and the smallest start at or after s whose run qualifies.
// The tables live in the caller's buffers, every element written.
struct RunTable {
    std::vector<size_t>& end;
    std::vector<long>& nextQualifying;

    RunTable(std::vector<size_t>& endBuffer, std::vector<long>& nextBuffer, const double* y, size_t n,
             int turning, int minRun)
        : end(endBuffer), nextQualifying(nextBuffer)
    {
        end.resize(n - 1);
        nextQualifying.resize(n);
        nextQualifying[n - 1] = -1;
        size_t after = n - 1;
        for (size_t i = n - 1; i-- > 0;) {
            if (stepClass(y, i) == turning)
                after = i;
            end[i] = after;
            const bool qualifies = long(after - i) >= minRun;
            nextQualifying[i] = qualifies ? long(i) : nextQualifying[i + 1];
        }
    }
};

// The index of the largest (or smallest) y in a window whose ends only move forwards; the last of
// equal extremes.
class SlidingExtremum {
public:
    SlidingExtremum(const double* y, bool largest) : m_y(y), m_largest(largest) {}

    size_t over(size_t first, size_t last)
    {
        for (; m_next <= last; ++m_next) {
            while (!m_window.empty() && !beats(m_window.back(), m_next))
                m_window.pop_back();
            m_window.push_back(m_next);
        }
        while (m_window.front() < first)
            m_window.pop_front();
        return m_window.front();
    }

private:
    // Whether the earlier index a stays ahead of the later b (ties go to the later).
    bool beats(size_t a, size_t b) const { return m_largest ? m_y[a] > m_y[b] : m_y[a] < m_y[b]; }

    const double* m_y;
    bool m_largest;
    size_t m_next = 0;
    std::deque<size_t> m_window;
};

} // namespace

CPeakValleyFinder::CPeakValleyFinder(const double* x, const double* y, size_t count, double threshold,
                                     int minRun)
{
    SetData(x, y, count, threshold, minRun);
}

void CPeakValleyFinder::SetData(const double* x, const double* y, size_t count, double threshold, int minRun)
{
    m_threshold = threshold;
    m_minRun = minRun;
    if (x && y && count) {
        m_x = x;
        m_y = y;
        m_count = count;
        FindAll();
        return;
    }
    m_x = m_y = nullptr;
    m_count = 0;
    m_peakX.clear();
    m_peakY.clear();
    m_valleyX.clear();
    m_valleyY.clear();
    m_highestPeak = m_lowestValley = -1;
}

void CPeakValleyFinder::SetPeaks(std::vector<double> x, std::vector<double> y)
{
    m_peakX = std::move(x);
    m_peakY = std::move(y);
    m_highestPeak = lastExtremum(m_peakY, true);
}

void CPeakValleyFinder::SetValleys(std::vector<double> x, std::vector<double> y)
{
    m_valleyX = std::move(x);
    m_valleyY = std::move(y);
    m_lowestValley = lastExtremum(m_valleyY, false);
}

void CPeakValleyFinder::findExtrema(Dir first, std::vector<double>& xs, std::vector<double>& ys)
{
    const bool peak = first == Dir::rising;
    const size_t n = m_count;
    // A rising run ends at a falling step and the reverse.
    const RunTable firstRuns(m_runEnd[0], m_runNext[0], m_y, n, peak ? -1 : 1, m_minRun);
    const RunTable secondRuns(m_runEnd[1], m_runNext[1], m_y, n, peak ? 1 : -1, m_minRun);
    // The first step after i of another direction than step i (n-1: none).
    std::vector<size_t>& nextTurn = m_nextTurn;
    nextTurn.resize(n - 1);
    nextTurn[n - 2] = n - 1;
    for (size_t i = n - 1; i-- > 1;)
        nextTurn[i - 1] = stepClass(m_y, i) != stepClass(m_y, i - 1) ? i : nextTurn[i];
    SlidingExtremum extremum(m_y, peak);

    size_t p = 0;
    while (p < n - 1) {
        const long start = firstRuns.nextQualifying[p];
        if (start < 0)
            return;
        const size_t s = size_t(start);
        const long fall = secondRuns.nextQualifying[firstRuns.end[s]];
        if (fall < 0)
            return;
        const size_t e = secondRuns.end[size_t(fall)];
        const size_t c = extremum.over(s, e);
        const double dx = m_x[e] - m_x[s];
        // chord at x[c] = y[s] + (x[c] - x[s]) / (x[e] - x[s]) * (y[e] - y[s])
        const double chord = dx != 0 ? m_y[s] + (m_x[c] - m_x[s]) / dx * (m_y[e] - m_y[s]) : m_y[s];
        const double stand = m_y[c] - chord;
        if (peak ? stand > m_threshold : -stand > m_threshold) {
            xs.push_back(m_x[c]);
            ys.push_back(m_y[c]);
            p = e;
            continue;
        }
        if (nextTurn[s] >= n - 1)
            return;
        p = nextTurn[s];
    }
}

long CPeakValleyFinder::lastExtremum(const std::vector<double>& values, bool largest)
{
    long found = -1;
    double best = largest ? -3.4028235e38 : 3.4028235e38;
    for (size_t i = 0; i < values.size(); ++i)
        if (largest ? values[i] >= best : values[i] <= best) {
            best = values[i];
            found = long(i);
        }
    return found;
}

void CPeakValleyFinder::FindAll()
{
    m_peakX.clear();
    m_peakY.clear();
    m_valleyX.clear();
    m_valleyY.clear();
    m_highestPeak = m_lowestValley = -1;
    if (!m_x || !m_y || m_count < 4)
        return;
    findExtrema(Dir::rising, m_peakX, m_peakY);
    m_highestPeak = lastExtremum(m_peakY, true);
    findExtrema(Dir::falling, m_valleyX, m_valleyY);
    m_lowestValley = lastExtremum(m_valleyY, false);
}

int CPeakValleyFinder::GetHighestPeak(double& x, double& y) const
{
    if (m_highestPeak < 0) {
        x = y = 0;
        return 0;
    }
    x = m_peakX[size_t(m_highestPeak)];
    y = m_peakY[size_t(m_highestPeak)];
    return 1;
}

int CPeakValleyFinder::GetLowestValley(double& x, double& y) const
{
    if (m_lowestValley < 0) {
        x = y = 0;
        return 0;
    }
    x = m_valleyX[size_t(m_lowestValley)];
    y = m_valleyY[size_t(m_lowestValley)];
    return 1;
}

} // namespace SpectrumMath
