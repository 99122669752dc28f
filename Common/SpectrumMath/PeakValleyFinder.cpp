#include "Common/SpectrumMath/PeakValleyFinder.h"

namespace SpectrumMath {

CPeakValleyFinder::CPeakValleyFinder(const double* x, const double* y, size_t count, double threshold,
                                     int minRun)
    : m_x(x), m_y(y), m_count(count), m_threshold(threshold), m_minRun(minRun)
{
    if (x && y && count)
        FindAll();
}

long CPeakValleyFinder::findRun(Dir dir, size_t start) const
{
    if (m_count == 0 || start >= m_count - 1)
        return -1;
    size_t i = start;
    for (; i < m_count - 1; ++i) {
        const bool turns = dir == Dir::rising ? m_y[i + 1] < m_y[i] : m_y[i + 1] > m_y[i];
        if (turns)
            break;
    }
    const size_t end = i; // count - 1 when the run reaches the last point
    return long(end - start) >= m_minRun ? long(end) : -1;
}

int CPeakValleyFinder::slopeClass(size_t i) const
{
    const double d = m_y[i + 1] - m_y[i];
    return d > 0 ? 1 : d < 0 ? -1 : 0;
}

void CPeakValleyFinder::findExtrema(Dir first, std::vector<double>& xs, std::vector<double>& ys) const
{
    const Dir second = first == Dir::rising ? Dir::falling : Dir::rising;
    const bool peak = first == Dir::rising;
    size_t p = 0;
    while (p < m_count - 1) {
        size_t s = p;
        long t = -1;
        for (; s < m_count - 1; ++s)
            if ((t = findRun(first, s)) >= 0)
                break;
        if (t < 0)
            return;
        long e = -1;
        for (size_t i = size_t(t); i < m_count - 1; ++i)
            if ((e = findRun(second, i)) >= 0)
                break;
        if (e < 0)
            return;
        size_t c = s;
        for (size_t i = s; i <= size_t(e); ++i)
            if (peak ? m_y[i] >= m_y[c] : m_y[i] <= m_y[c])
                c = i;
        const double dx = m_x[size_t(e)] - m_x[s];
        const double chord = dx != 0 ? m_y[s] + (m_x[c] - m_x[s]) / dx * (m_y[size_t(e)] - m_y[s]) : m_y[s];
        const double stand = m_y[c] - chord;
        if (peak ? stand > m_threshold : -stand > m_threshold) {
            xs.push_back(m_x[c]);
            ys.push_back(m_y[c]);
            p = size_t(e);
            continue;
        }
        const int cls = slopeClass(s);
        size_t next = s + 1;
        while (next < m_count - 1 && slopeClass(next) == cls)
            ++next;
        if (next >= m_count - 1)
            return;
        p = next;
    }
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
    double best = -3.4028235e38;
    for (size_t i = 0; i < m_peakY.size(); ++i)
        if (m_peakY[i] >= best) {
            best = m_peakY[i];
            m_highestPeak = long(i);
        }
    findExtrema(Dir::falling, m_valleyX, m_valleyY);
    best = 3.4028235e38;
    for (size_t i = 0; i < m_valleyY.size(); ++i)
        if (m_valleyY[i] <= best) {
            best = m_valleyY[i];
            m_lowestValley = long(i);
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
