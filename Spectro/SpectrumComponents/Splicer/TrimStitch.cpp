/*
 * Computes trims and stitches on evenly spaced curves. CDataSetObj works out direction, step and
 * rounded ends once, and both calculators turn limits in X into array indices through PointIndex
 * and ToIndex. They count the resulting points before allocating, so short results are refused
 * early. Trim copies the kept points or resamples them by a cubic spline, while Stitch resamples
 * the second set first and then reads that grid through SampleSecond at the first set's step.
 */
#include "Spectro/SpectrumComponents/Splicer/TrimStitch.h"

#include "Common/SpectrumMath/Resample.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <new>

namespace Splicer {

namespace {

// An index of a grid of n points, clamped into the arrays; false when it is no number.
bool ToIndex(double index, int n, long long& out)
{
    // Converting NaN, infinity or an oversized double to an integer is undefined, so the value is
    // checked and clamped before the cast. With n = 100, 120 becomes 99 and -3 becomes 0; n must
    // be at least 1.
    if (!std::isfinite(index))
        return false;
    out = static_cast<long long>(std::clamp(index, 0.0, double(n - 1)));
    return true;
}

SpliceResult Refused(int message)
{
    SpliceResult r;
    r.message = message;
    return r;
}

} // namespace

double RoundInward(bool up, int decimals, double x)
{
    // Using 0.49 rather than 0.5 keeps a value that already fits its decimals. Upward at 5
    // decimals, 2.000001 becomes 2.0000059 and is written as 2.00001, while 2.0 becomes 2.0000049
    // and stays 2.00000.
    const double moved = x + (up ? 0.49 : -0.49) * std::pow(10.0, -decimals);
    if (!std::isfinite(moved))
        return x;
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, moved, std::chars_format::fixed, decimals);
    if (written.ec != std::errc())
        return x;
    double back = x;
    std::from_chars(text, written.ptr, back);
    return back;
}

double PointIndex(double x, double x0, double step, bool ascending)
{
    const double t = ascending ? x - x0 : x0 - x;
    // With x0 = 400 and step 2 rising, x = 405 gives (5 + 1) / 2 = 3 and x = 404.9 gives 2.95, cut
    // to 2. A zero step yields NaN or infinity, which ToIndex refuses.
    return std::trunc((t + step / 2) / step);
}

double NiceInterval(double span, int target)
{
    if (target < 1 || !std::isfinite(span))
        return std::nan("");
    const double q = span / target;
    // A span of 300 with target 1800 gives q of about 0.167 and r = 0.1, so the answer is 2r =
    // 0.2. A zero span makes q and r both 0 and returns 0, which Trim rejects.
    const double r = std::pow(10.0, std::trunc(std::log10(q) - 1));
    if (q <= r)
        return r;
    if (q <= 2 * r)
        return 2 * r;
    if (q <= 5 * r)
        return 5 * r;
    return 10 * r;
}

// ---- record ----

CDataSetObj::CDataSetObj(std::string name, const double* x, const double* y, int count, int type)
    : m_name(std::move(name)), m_x(x), m_y(y), m_count(count), m_type(type)
{
    // The direction comes from the first two points and the step from the two ends, so 101 points
    // from 400 to 500 give 1. These figures are not updated if the arrays change later.
    if (count >= 2 && x) {
        m_ascending = x[1] - x[0] > 0;
        m_firstX = RoundInward(m_ascending, 5, x[0]);
        m_lastX = RoundInward(!m_ascending, 5, x[count - 1]);
        m_interval = std::fabs(x[count - 1] - x[0]) / (count - 1);
    } else if (count == 1 && x) {
        m_firstX = m_lastX = x[0];
    }
}

CDataSetObj::~CDataSetObj()
{
    // Arrays handed over must come from new[]. Borrowed ones are left alone and have to outlive
    // the record.
    if (m_ownsArrays) {
        delete[] m_x;
        delete[] m_y;
    }
}

double CDataSetObj::rangeMin() const
{
    // Works on the rounded ends, so the range can be slightly narrower than the raw one
    // SnapToPoint tests against.
    return std::min(m_firstX, m_lastX);
}

double CDataSetObj::rangeMax() const
{
    return std::max(m_firstX, m_lastX);
}

bool CDataSetObj::SnapToPoint(double& x) const
{
    if (m_count < 1 || !m_x)
        return false;
    const double a = m_x[0], b = m_x[m_count - 1];
    if (x < std::min(a, b) || x > std::max(a, b))
        return false;
    const double k = PointIndex(x, a, m_interval, m_ascending);
    // A single point has step 0 and so a NaN index, which fails this test; x then already equals
    // that point and is left as it is.
    if (k >= 0 && k < m_count)
        x = m_x[static_cast<long long>(k)];
    return true;
}

void CDataSetObj::DefaultRange(double& lo, double& hi) const
{
    if (m_count < 1 || !m_x)
        return;
    int a = 0, b = m_count - 1;
    if (m_count >= 4) {
        // The bounds keep both end points out of the default: 5 points give indices 1 and 3, since
        // 0 is raised to 1 and 4 lowered to 3.
        a = std::max(static_cast<int>(0.1 * m_count), 1);
        b = std::min(static_cast<int>(0.9 * m_count), m_count - 2);
    }
    lo = std::min(m_x[a], m_x[b]);
    hi = std::max(m_x[a], m_x[b]);
}

// ---- trim ----

namespace {

// The trimmed points (n of them) of X/Y between grid indices i1 <= i2 into x and y.
void CopyTrimmed(const CDataSetObj& source, long long i1, long long i2, const TrimRequest& request, double* x,
                 double* y)
{
    const double* X = source.x();
    const double* Y = source.y();
    const int N = source.count();
    const double s = source.interval();
    const bool ascending = source.ascending();
    if (request.region != 0) {
        const double m = request.moveToZero ? (ascending ? X[0] : X[N - 1]) : 0.0;
        // Closes the hole so the spacing stays even. With X = 0..9, i1 = 3 and i2 = 6 the gap is
        // 2, and the point at 6 moves to 4, right after 3. The part with the higher X moves: the
        // tail on a rising grid, the head on a falling one.
        const double gap = double(i2 - i1 - 1) * s;
        for (long long i = 0; i <= i1; ++i) {
            x[i] = ascending ? X[i] - m : X[i] - m - gap;
            y[i] = Y[i];
        }
        for (long long i = i2; i < N; ++i) {
            const long long j = i - i2 + i1 + 1;
            x[j] = ascending ? X[i] - m - gap : X[i] - m;
            y[j] = Y[i];
        }
    } else {
        // The first kept point becomes X = 0 when the move is asked for.
        const double m = request.moveToZero ? X[i1] : 0.0;
        for (long long i = i1; i <= i2; ++i) {
            x[i - i1] = X[i] - m;
            y[i - i1] = Y[i];
        }
    }
}

SpliceResult IntervalTooSmall(double limit)
{
    SpliceResult refused = Refused(kIntervalTooSmall);
    // C conventions whatever the process's locale.
    char text[400];
    // Three decimals are written, so a limit of 0.5 appears as "0.500" in the panel's message.
    const auto written = std::to_chars(text, text + sizeof text, limit, std::chars_format::fixed, 3);
    refused.argument.assign(text, written.ec == std::errc() ? written.ptr : text);
    return refused;
}

} // namespace

SpliceResult CTrimCalculator::Trim(const CDataSetObj& source, const TrimRequest& request)
{
    const int N = source.count();
    if (N < 2 || !source.x() || !source.y())
        return Refused(kNotEnoughPoints);
    const double* X = source.x();
    const double s = source.interval();
    const bool ascending = source.ascending();

    long long i1 = 0, i2 = 0;
    // On a falling grid the high limit comes first in the array, so the limits trade places
    // according to direction.
    if (!ToIndex(PointIndex(ascending ? request.lo : request.hi, X[0], s, ascending), N, i1) ||
        !ToIndex(PointIndex(ascending ? request.hi : request.lo, X[0], s, ascending), N, i2))
        return {};
    if (i1 > i2)
        std::swap(i1, i2);
    // Both limits are kept in either region. For N = 100, i1 = 20 and i2 = 60, inside has 41
    // points and outside has 21 + 40 = 61. CopyTrimmed fills exactly this many.
    const long long n = request.region != 0 ? N + i1 - i2 + 1 : i2 - i1 + 1;
    if (n <= kFewestPoints)
        return Refused(kNotEnoughPoints);

    SpliceResult r;
    r.interval = s;
    if (!request.interpolate) {
        try {
            r.x.resize(n);
            r.y.resize(n);
        } catch (const std::bad_alloc&) {
            // An empty result with no message tells the caller of a failure that has no text.
            return {};
        }
        CopyTrimmed(source, i1, i2, request, r.x.data(), r.y.data());
        return r;
    }

    // The spline's input: the source's own points when the trim keeps them as they are, else a
    // copy; the copy and the spline's work share one block. Fresh memory costs page faults, so
    // only the resampled curve gets arrays of its own.
    const bool copied = request.region != 0 || request.moveToZero;
    // The first 2n values are the spline's work space. A copy, when needed, takes the next 2n, X
    // before Y, so the spline's input and work never overlap.
    std::unique_ptr<double[]> block(new (std::nothrow) double[(copied ? 4 : 2) * size_t(n)]);
    if (!block)
        return {};
    const double* x = X + i1;
    const double* y = source.y() + i1;
    if (copied) {
        CopyTrimmed(source, i1, i2, request, block.get() + 2 * n, block.get() + 3 * n);
        x = block.get() + 2 * n;
        y = block.get() + 3 * n;
    }
    const double c = NiceInterval(std::fabs(x[n - 1] - x[0]), request.optimizer);
    if (!std::isfinite(c) || c <= 0.0)
        return {};
    // The default limit of 0 never refuses, as c is above 0 here. With a limit of 0.5, a computed
    // step of 0.2 is refused.
    if (c <= request.intervalLimit - kGridEpsilon)
        return IntervalTooSmall(request.intervalLimit);
    const int count = SpectrumMath::ResampledCount(x, y, int(n), c);
    if (count < 1)
        return {};
    try {
        r.x.resize(count);
        r.y.resize(count);
    } catch (const std::bad_alloc&) {
        return {};
    }
    if (!SpectrumMath::ResampleByCubicSplineInto(x, y, int(n), c, r.x.data(), r.y.data(), block.get(),
                                                 block.get() + n))
        return {};
    // ResampleByCubicSplineInto receives c as a positive step; the sign is added afterwards from
    // the direction of the trimmed points.
    r.interval = x[1] - x[0] > 0 ? c : -c;
    return r;
}

// ---- stitch ----

bool SampleSecond(const double* gx, const double* gy, int count, double step, bool ascending, double x,
                  double& y)
{
    if (count < 1 || !gx || !gy)
        return false;
    const double a = gx[0], b = gx[count - 1];
    if (x < std::min(a, b) || x > std::max(a, b))
        return false;
    long long k = 0;
    if (!ToIndex(PointIndex(x, a, step, ascending), count, k))
        return false;
    // x may lie up to half a step to either side of gx[k]. With step 1, gx[1] = 1, gy[1] = 10 and
    // gy[2] = 30, x = 1.2 gives 10 + 0.2 * 20 = 14. The last point has no segment after it, so its
    // own value is used.
    if (k + 1 < count) {
        y = ascending ? gy[k] + (x - gx[k]) * (gy[k + 1] - gy[k]) / step
                      : gy[k] + (gy[k] - gy[k + 1]) * (x - gx[k]) / step;
    } else {
        y = gy[count - 1];
    }
    return true;
}

SpliceResult CStitchCalculator::Stitch(const CDataSetObj& first, const CDataSetObj& second,
                                       const StitchRequest& request)
{
    if (first.count() < 2 || second.count() < 2 || !first.x() || !first.y() || !second.x() || !second.y())
        return Refused(kNotEnoughPoints);
    const double* X2 = second.x();
    const double* Y2 = second.y();
    const int n2 = second.count();
    const double H = NiceInterval(std::fabs(X2[n2 - 1] - X2[0]), request.optimizer);
    const int gridCount = SpectrumMath::ResampledCount(X2, Y2, n2, H);
    if (gridCount < 1)
        return {};
    const bool gridAscending = second.ascending();

    const double* X1 = first.x();
    const double* Y1 = first.y();
    const int N1 = first.count();
    const double s1 = first.interval();
    const bool a1 = first.ascending();
    long long f = 0, g = 0;
    if (!ToIndex(PointIndex(a1 ? request.lo1 : request.hi1, X1[0], s1, a1), N1, f) ||
        !ToIndex(PointIndex(a1 ? request.hi1 : request.lo1, X1[0], s1, a1), N1, g))
        return {};
    if (f > g)
        std::swap(f, g);
    const long long k = g - f + 1;
    // The second range is sampled at the first set's step: 500 to 600 with s1 = 2 gives 50
    // samples. The size is checked as a double, because casting a huge or non-finite value would
    // be undefined.
    const double samples = std::trunc((request.hi2 - request.lo2) / s1);
    if (!std::isfinite(samples) || samples > double(kMostStitchedPoints))
        return {};
    // A reversed second range gives a negative count, which becomes 0 and leaves just the first
    // set's points.
    const long long c = std::max(0LL, static_cast<long long>(samples));
    const long long n = k + c;
    if (n <= kFewestPoints)
        return Refused(kNotEnoughPoints);
    if (n > kMostStitchedPoints)
        return {};

    SpliceResult r;
    r.interval = s1;
    try {
        r.x.resize(n);
        r.y.resize(n);
    } catch (const std::bad_alloc&) {
        return {};
    }
    // Fresh memory costs page faults: the spline's work (two arrays of n2 values) borrows the
    // result's arrays when they are long enough, since they are filled only after the grid.
    const bool workInResult = n >= n2;
    std::unique_ptr<double[]> grid(
        new (std::nothrow) double[2 * (size_t(gridCount) + (workInResult ? 0 : size_t(n2)))]);
    if (!grid)
        return {};
    // One block holds gx, gy and, when the result is too short to lend its arrays, y2 and u. With
    // gridCount = 1500 and n2 = 2000 they start at 0, 1500, 3000 and 5000 of 7000 values.
    double* const gx = grid.get();
    double* const gy = gx + gridCount;
    double* const y2 = workInResult ? r.x.data() : gy + gridCount;
    double* const u = workInResult ? r.y.data() : y2 + n2;
    // Has to run before the result is filled, because y2 and u may be the result's own arrays and
    // are overwritten here.
    if (!SpectrumMath::ResampleByCubicSplineInto(X2, Y2, n2, H, gx, gy, y2, u))
        return {};
    const double base = request.moveToZero ? X1[f] : 0.0;
    // Chosen so that the first sample lands one step after the first range: at hi1 + s1, or at k *
    // s1 when moved to zero. Even spacing at the joint relies on hi1 being a grid point of the
    // first set.
    const double o = request.moveToZero ? request.lo2 - double(k) * s1 : request.lo2 - (request.hi1 + s1);
    auto sample = [&](double x) {
        double y = 0.0;
        // A position beyond the resampled grid's ends contributes 0 instead of failing the stitch.
        return SampleSecond(gx, gy, gridCount, H, gridAscending, x, y) ? y : 0.0;
    };
    if (a1) {
        for (long long i = f; i <= g; ++i) {
            r.x[i - f] = X1[i] - base;
            r.y[i - f] = Y1[i];
        }
        for (long long i = 0; i < c; ++i) {
            const double x = request.lo2 + double(i) * s1;
            r.x[k + i] = x - o;
            r.y[k + i] = sample(x);
        }
    } else {
        // On a falling grid the higher X comes first, so the second set's samples occupy the front
        // and the first set's points start at index c.
        for (long long i = f; i <= g; ++i) {
            r.x[c + i - f] = X1[i] - base;
            r.y[c + i - f] = Y1[i];
        }
        for (long long i = 0; i < c; ++i) {
            // Counts upward from r.x[c], so the loop above must have run. With c = 50, s1 = 2 and
            // r.x[50] = 500, X runs from 600 at index 0 down to 502 at index 49.
            r.x[i] = r.x[c] + double(c - i) * s1;
            r.y[i] = sample(request.hi2 - double(i) * s1);
        }
    }
    return r;
}

} // namespace Splicer
