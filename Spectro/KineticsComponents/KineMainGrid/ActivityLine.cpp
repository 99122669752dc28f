#include "Spectro/KineticsComponents/KineMainGrid/ActivityLine.h"

#include <algorithm>
#include <cmath>

namespace KineMainGrid {

double ConvertTime(double value, int from, int to)
{
    if (from == TimeUnitOriginal || to == TimeUnitOriginal)
        return value;
    switch (from - to) {
    case 1:
        return value * 60.0;
    case 2:
        return value * 3600.0;
    case -1:
        return value * (1.0 / 60.0);
    case -2:
        return value * (1.0 / 3600.0);
    default:
        return value;
    }
}

double TimeSpacing(std::span<const double> times)
{
    if (times.size() < 2)
        return 0.0;
    const double dt = times[1] - times[0];
    return std::isfinite(dt) && dt > 0.0 ? dt : 0.0;
}

namespace {

// (t − t0 + dt/2) / dt: the index of the nearest time before its integer part is taken; NaN when
// the course has no usable spacing.
double nearestIndex(std::span<const double> times, double t)
{
    const double dt = TimeSpacing(times);
    if (dt == 0.0)
        return std::nan("");
    return (t - times[0] + dt / 2.0) / dt;
}

} // namespace

int IndexOfTime(std::span<const double> times, double t)
{
    if (times.size() <= 2)
        return -1;
    // The integer part is taken toward zero, as the index has always been; compared as a double
    // first so that a far or non-finite time never reaches the conversion.
    const double q = std::trunc(nearestIndex(times, t));
    if (!(q >= 0.0) || q >= double(times.size()))
        return -1;
    return int(q);
}

double SnapTime(std::span<const double> times, double t)
{
    if (times.empty())
        return t;
    const std::size_t count = times.size();
    if (count < 3 || TimeSpacing(times) == 0.0 || t <= times[0])
        return times[0];
    if (t >= times[count - 1])
        return times[count - 1];
    const double q = std::trunc(nearestIndex(times, t));
    if (!(q >= 0.0))
        return times[0];
    if (q >= double(count - 1))
        return times[count - 1];
    return times[std::size_t(q)];
}

void ActivityLine::Reset()
{
    *this = ActivityLine();
}

void ActivityLine::Add(double time, double y)
{
    if (m_count == 0) {
        m_y0 = y;
        m_firstTime = time;
    }
    const double k = double(m_count);
    double v = y - m_y0;
    ++m_count;

    // Rotate the row (1, k | v) into R: first against (r11, r12 | z1), then what is left of it
    // against (r22 | z2); what remains of v is this row's residual.
    double rho = std::hypot(m_r11, 1.0);
    double c = m_r11 / rho;
    double s = 1.0 / rho;
    m_r11 = rho;
    const double r12 = c * m_r12 + s * k;
    double rest = -s * m_r12 + c * k;
    m_r12 = r12;
    const double z1 = c * m_z1 + s * v;
    v = -s * m_z1 + c * v;
    m_z1 = z1;

    rho = std::hypot(m_r22, rest);
    if (rho == 0.0) {
        m_residualSquares += v * v;
        return;
    }
    c = m_r22 / rho;
    s = rest / rho;
    m_r22 = rho;
    const double z2 = c * m_z2 + s * v;
    v = -s * m_z2 + c * v;
    m_z2 = z2;
    m_residualSquares += v * v;
}

ActivityFit ActivityLine::Fit(double dt) const
{
    ActivityFit fit;
    if (m_count < 3 || !std::isfinite(dt) || !(dt > 0.0) || m_r22 == 0.0)
        return fit;
    const double n = double(m_count);
    const double perIndex = m_z2 / m_r22;
    const double start = m_y0 + (m_z1 - m_r12 * perIndex) / m_r11;
    const double slope = perIndex / dt;
    // Σ(k − k̄)² · dt² = dt²·n(n² − 1)/12, in double (as integers it overflows past 1,290 points).
    const double spread = dt * dt * n * (n - 1.0) * (n + 1.0) / 12.0;
    const double s = std::sqrt(std::max(0.0, m_residualSquares / (n - 2.0) / spread));
    fit.valid = true;
    fit.lineStart = start;
    fit.slope = slope;
    fit.intercept = start - slope * m_firstTime;
    fit.sd = s * 60000.0;
    fit.mAbsPerMin = slope * 60000.0;
    return fit;
}

void AccumulateRegion(ActivityLine& line, std::span<const double> times, std::span<const double> values,
                      std::size_t from, double start, double end)
{
    if (times.size() >= 2 && TimeSpacing(times) == 0.0) {
        line.Reset();
        return;
    }
    const std::size_t count = std::min(times.size(), values.size());
    for (std::size_t i = from; i < count; ++i) {
        if (start <= times[i] && times[i] <= end)
            line.Add(times[i], values[i]);
    }
}

double ActivityOf(double slope, double factor, double correctionFactor)
{
    return std::fabs(slope * correctionFactor * factor * 60.0);
}

} // namespace KineMainGrid
