#include "Common/SpectrumMath/PeakValleyFinder.h"

#include <cmath>
#include <cstdint>

namespace SpectrumMath {

namespace {

// Direction of step i (points i and i+1): 1 rising, -1 falling, 0 flat.
int stepClass(const double* y, size_t i)
{
    return y[i + 1] > y[i] ? 1 : y[i + 1] < y[i] ? -1 : 0;
}

} // namespace

// The tables of one search, in indices of type Index (32 bits wherever the count allows: half the
// memory to walk). Per start s < n-1, for the runs that end at a falling step (table 0, rises)
// and at a rising one (table 1, falls): where the run from s ends (the first step at or after s
// of the ending direction, else n-1), and the smallest start at or after s whose run qualifies
// (None: no such start). And per step, the first later step of another direction (n-1: none).
template <class Index> struct CPeakValleyFinder::Tables {
    static constexpr Index None = Index(-1);
    std::vector<Index> end[2], next[2], turn;
    // No value is NaN: the values are totally ordered, so the extremum of a stretch may be found by
    // a plain scan.
    bool ordered = true;
    // The window of the sliding extremum: indices whose values only get less extreme.
    std::vector<Index> window;

    void build(const double* y, size_t n, int minRun)
    {
        for (int t = 0; t < 2; ++t) {
            end[t].resize(n - 1);
            next[t].resize(n);
        }
        turn.resize(n - 1);
        window.resize(n);
        // One pass backwards fills all five tables.
        Index afterFall = Index(n - 1), afterRise = Index(n - 1);
        Index nextRise = None, nextFall = None;
        next[0][n - 1] = next[1][n - 1] = None;
        Index nextTurn = Index(n - 1);
        int later = 2; // the class of step i + 1 (none yet)
        const Index run = Index(minRun < 0 ? 0 : minRun);
        bool nan = std::isnan(y[n - 1]);
        for (size_t k = n - 1; k-- > 0;) {
            const Index i = Index(k);
            const int c = stepClass(y, k);
            nan |= y[k] != y[k];
            afterFall = c == -1 ? i : afterFall;
            afterRise = c == 1 ? i : afterRise;
            end[0][k] = afterFall;
            end[1][k] = afterRise;
            nextRise = afterFall - i >= run ? i : nextRise;
            nextFall = afterRise - i >= run ? i : nextFall;
            next[0][k] = nextRise;
            next[1][k] = nextFall;
            nextTurn = later != 2 && later != c ? Index(k + 1) : nextTurn;
            turn[k] = nextTurn;
            later = c;
        }
        ordered = !nan;
    }
};

namespace {

// The last index of the largest (peak) or smallest y in [first, last].
template <bool Peak> size_t scanExtremum(const double* y, size_t first, size_t last)
{
    size_t found = first;
    double best = y[first];
    for (size_t i = first + 1; i <= last; ++i) {
        const bool take = Peak ? y[i] >= best : y[i] <= best;
        found = take ? i : found;
        best = take ? y[i] : best;
    }
    return found;
}

} // namespace

CPeakValleyFinder::CPeakValleyFinder() = default;
CPeakValleyFinder::~CPeakValleyFinder() = default;
CPeakValleyFinder::CPeakValleyFinder(CPeakValleyFinder&&) noexcept = default;
CPeakValleyFinder& CPeakValleyFinder::operator=(CPeakValleyFinder&&) noexcept = default;

CPeakValleyFinder::CPeakValleyFinder(const CPeakValleyFinder& other)
    : m_x(other.m_x), m_y(other.m_y), m_count(other.m_count), m_threshold(other.m_threshold),
      m_minRun(other.m_minRun), m_peakX(other.m_peakX), m_peakY(other.m_peakY), m_valleyX(other.m_valleyX),
      m_valleyY(other.m_valleyY), m_highestPeak(other.m_highestPeak), m_lowestValley(other.m_lowestValley)
{
}

CPeakValleyFinder& CPeakValleyFinder::operator=(const CPeakValleyFinder& other)
{
    if (this != &other) {
        CPeakValleyFinder copy(other);
        *this = std::move(copy);
    }
    return *this;
}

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

template <class Index>
void CPeakValleyFinder::findExtrema(Tables<Index>& t, Dir first, std::vector<double>& xs,
                                    std::vector<double>& ys)
{
    const bool peak = first == Dir::rising;
    const size_t n = m_count;
    const double* const x = m_x;
    const double* const y = m_y;
    // A rising run ends at a falling step (table 0) and the reverse.
    const Index* const firstEnd = t.end[peak ? 0 : 1].data();
    const Index* const firstNext = t.next[peak ? 0 : 1].data();
    const Index* const secondEnd = t.end[peak ? 1 : 0].data();
    const Index* const secondNext = t.next[peak ? 1 : 0].data();
    const Index* const turn = t.turn.data();
    // The extremum of [s, e], the last of equal ones. The stretches are few and mostly apart: each
    // is scanned, and a later one that ends alike and still holds the extremum found takes it.
    // Scans that would pass 2n points in all (or values that are not ordered) give way to a
    // sliding window whose ends only move forwards: the search stays linear whatever the data.
    const size_t budget = 2 * n;
    size_t scanned = 0, lastEnd = n, lastFound = 0;
    bool sliding = !t.ordered;
    Index* const window = t.window.data();
    size_t head = 0, tail = 0, fed = 0;
    const auto beats = [y, peak](Index a, Index b) { return peak ? y[a] > y[b] : y[a] < y[b]; };
    const auto extremum = [&](size_t s, size_t e) -> size_t {
        if (!sliding) {
            if (e == lastEnd && lastFound >= s)
                return lastFound;
            if (scanned + (e - s + 1) <= budget) {
                scanned += e - s + 1;
                lastEnd = e;
                lastFound = peak ? scanExtremum<true>(y, s, e) : scanExtremum<false>(y, s, e);
                return lastFound;
            }
            sliding = true;
            fed = s;
        }
        for (; fed <= e; ++fed) {
            while (tail > head && !beats(window[tail - 1], Index(fed)))
                --tail;
            window[tail++] = Index(fed);
        }
        while (window[head] < s)
            ++head;
        return window[head];
    };

    size_t p = 0;
    while (p < n - 1) {
        const Index start = firstNext[p];
        if (start == Tables<Index>::None)
            return;
        const size_t s = start;
        const Index fall = secondNext[firstEnd[s]];
        if (fall == Tables<Index>::None)
            return;
        const size_t e = secondEnd[fall];
        const size_t c = extremum(s, e);
        const double dx = x[e] - x[s];
        // chord at x[c] = y[s] + (x[c] - x[s]) / (x[e] - x[s]) * (y[e] - y[s])
        const double chord = dx != 0 ? y[s] + (x[c] - x[s]) / dx * (y[e] - y[s]) : y[s];
        const double stand = y[c] - chord;
        if (peak ? stand > m_threshold : -stand > m_threshold) {
            xs.push_back(x[c]);
            ys.push_back(y[c]);
            p = e;
            continue;
        }
        if (turn[s] >= n - 1)
            return;
        p = turn[s];
    }
}

template <class Index> void CPeakValleyFinder::search(Tables<Index>& t)
{
    t.build(m_y, m_count, m_minRun);
    findExtrema(t, Dir::rising, m_peakX, m_peakY);
    m_highestPeak = lastExtremum(m_peakY, true);
    findExtrema(t, Dir::falling, m_valleyX, m_valleyY);
    m_lowestValley = lastExtremum(m_valleyY, false);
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
    if (m_count < size_t(Tables<std::uint32_t>::None)) {
        if (!m_tables)
            m_tables = std::make_unique<Tables<std::uint32_t>>();
        search(*m_tables);
    } else {
        Tables<size_t> wide;
        search(wide);
    }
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
