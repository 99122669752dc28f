/*
 * Turns an X picked on a spectrum into a measured point and reads the Y that belongs to an X. The
 * constructor derives the limits, the mean step and the direction once from the borrowed arrays,
 * and the lookups rely on these results. Snapping computes an index from the step, while reading Y
 * searches for the first X with the same truncated key.
 */
#include "Spectro/SpectrumComponents/PointFinder/PointPicking.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace PointFinder {

DataRange::DataRange(const double* x, const double* y, int count)
    : m_x(x), m_y(y), m_count(x && y && count > 0 ? count : 0)
{
    if (m_count == 0)
        return;
    m_lo = std::min(x[0], x[m_count - 1]);
    m_hi = std::max(x[0], x[m_count - 1]);
    m_ascending = x[0] < x[m_count - 1];
    if (m_count >= 2)
        m_step = (m_hi - m_lo) / (m_count - 1);
    m_rising = m_falling = true;
    for (int i = 1; i < m_count; ++i) {
        m_rising = m_rising && x[i - 1] <= x[i];
        m_falling = m_falling && x[i - 1] >= x[i];
    }
}

bool DataRange::IsOutside(double x) const
{
    if (m_count < 2 || std::isnan(x))
        return true;
    const double half = m_step / 2;
    // The product is positive only when x lies beyond both limits on the same side, so the limits
    // themselves count as inside: on 200 to 800 in steps of 1, 199.5 gives 0 and is accepted.
    return (x - (m_lo - half)) * (x - (m_hi + half)) > 0;
}

bool DataRange::SnapToData(double x, double& snapped) const
{
    snapped = 0;
    if (IsOutside(x))
        return false;
    int k = 0;
    // Adding 0.5 before the cut to int rounds to the nearest step. The cap keeps the upper limit
    // inside the array: 800.5 on 200 to 800 gives 601, cut to index 600. With equal ends the step
    // is 0 and k stays 0, which avoids the division.
    if (m_step > 0)
        k = int(std::min<double>((x - m_lo) / m_step + 0.5, m_count - 1));
    snapped = m_ascending ? m_x[k] : m_x[m_count - 1 - k];
    return true;
}

int DataRange::firstIndexWithKey(double key) const
{
    const auto keyOf = [](double v) { return std::trunc(v * 1000); };
    if (m_rising || m_falling) {
        // trunc keeps the order, so the keys are sorted the same way as X.
        int lo = 0, hi = m_count;
        // Narrows down to the first index whose key is not before the wanted one, so among equal
        // keys the lowest index wins, as in the scan below.
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            const bool before = m_rising ? keyOf(m_x[mid]) < key : keyOf(m_x[mid]) > key;
            if (before)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo < m_count && keyOf(m_x[lo]) == key ? lo : -1;
    }
    for (int i = 0; i < m_count; ++i)
        if (keyOf(m_x[i]) == key)
            return i;
    return -1;
}

double DataRange::GetYAt(double x) const
{
    if (m_count == 0 || std::isnan(x))
        return 0;
    const int i = firstIndexWithKey(std::trunc(x * 1000));
    return i < 0 ? 0 : m_y[i];
}

double DataRange::Middle() const
{
    return m_count == 0 ? 0 : m_x[0] + (m_x[m_count - 1] - m_x[0]) * 0.5;
}

std::string FixedText(double x, int decimals)
{
    char buffer[400];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed,
                                   std::clamp(decimals, 0, 15));
    return end.ec == std::errc() ? std::string(buffer, end.ptr) : std::string();
}

std::string PointUniqueId(int serial, double x)
{
    return std::to_string(serial) + FixedText(x, 6);
}

} // namespace PointFinder
