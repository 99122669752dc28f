/*
 * Does arithmetic on spectra stored as plain arrays: functions of one array, an array against a
 * scalar, two data sets against each other, and a sum over a range. Single-array arithmetic runs
 * through eachValue, which carries invalid values along, while scalar comparisons run through
 * compareEach. For two data sets, combine and compare let a Matcher look up B's value at each X of
 * A, then hand both values to one of the pair functions. Results thus lie on A's X values, and dst
 * needs room for a.count entries.
 */
#include "Common/SpectrumMath/DataOperations.h"

#include "Common/SpectrumMath/CubicSpline.h"

#include <vector>

namespace SpectrumMath {

namespace {

// An invalid input stays invalid and never reaches f; other results pass through Checked. Each
// element is read before its slot is written, so dst may be src itself. A count of zero writes
// nothing and still returns 1.
template <class F> int eachValue(const double* src, size_t count, double* dst, F f)
{
    for (size_t i = 0; i < count; ++i)
        dst[i] = IsInvalidValue(src[i]) ? kInvalidValue : Checked(f(src[i]));
    return 1;
}

constexpr double kLn100 = 4.605170185988092; // ln 100

} // namespace

// ---- element-wise ----

int LnValues(const double* src, size_t count, double* dst, bool percent)
{
    // In percent mode the input is first taken as a fraction, ln(x / 100) = ln x - ln 100, so 100
    // gives 0. Zero and negative values have no logarithm and become kInvalidValue.
    return eachValue(src, count, dst, [&](double x) {
        return x > 0 ? std::log(x) - (percent ? kLn100 : 0.0) : kInvalidValue;
    });
}

int Log10Values(const double* src, size_t count, double* dst, bool percent)
{
    return eachValue(src, count, dst,
                     [&](double x) { return x > 0 ? std::log10(x) - (percent ? 2.0 : 0.0) : kInvalidValue; });
}

int InverseValues(const double* src, size_t count, double* dst, bool percent)
{
    // For percent data the reciprocal of the fraction is turned back into percent: 50 means 0.5,
    // whose inverse 2 is 200 %, the same as 10000 / 50.
    return eachValue(src, count, dst,
                     [&](double x) { return x != 0 ? (percent ? 10000.0 : 1.0) / x : kInvalidValue; });
}

int SqrtValues(const double* src, size_t count, double* dst, bool percent)
{
    return eachValue(src, count, dst, [&](double x) {
        // The root of a percentage is again a percentage: 25 means 0.25, the root is 0.5, and 10 ·
        // 5 = 50. Zero is allowed here, unlike in the logarithms.
        return x >= 0 ? (percent ? 10.0 : 1.0) * std::sqrt(x) : kInvalidValue;
    });
}

int PowerValues(const double* src, size_t count, double* dst, bool percent, double exponent)
{
    return eachValue(src, count, dst, [&](double x) {
        // Percent values are raised as fractions and scaled back, so 50 with exponent 2 gives 0.25
        // · 100 = 25 rather than 2500.
        return percent ? std::pow(x * 0.01, exponent) * 100.0 : std::pow(x, exponent);
    });
}

int AbsorbanceValues(const double* src, size_t count, double* dst)
{
    // The input is a transmittance in percent, so 10 gives 1. Zero or negative transmittance gives
    // the fixed value 10, not kInvalidValue.
    return eachValue(src, count, dst, [](double x) { return x > 0 ? std::log10(100.0 / x) : 10.0; });
}

int TransmittanceValues(const double* src, size_t count, double* dst)
{
    // The inverse of AbsorbanceValues for positive transmittance: 1 gives 10 %. An absorbance of
    // 10 that stood for zero comes back as 1e-8.
    return eachValue(src, count, dst, [](double x) { return 100.0 / std::pow(10.0, x); });
}

int KubelkaMunkValue(double x, double& result)
{
    // Values that round to 0.00 % are refused before r becomes the divisor, for example 0.004. On
    // a return of 0 the result is left untouched.
    if (IsInvalidValue(x) || std::lround(x * 100.0) == 0)
        return 0;
    const double r = x * 0.01;
    // A reflectance of 50 % gives 0.5 · 0.5 / 1 = 0.25.
    result = Checked((1.0 - r) * (1.0 - r) / (2.0 * r));
    return 1;
}

// ---- value pairs ----

double AddPair(double a, double b, bool)
{
    // The unnamed flag is unused, since percentages add without rescaling; it is there so that the
    // function fits the PairArithmetic type combine calls.
    return IsInvalidValue(a) || IsInvalidValue(b) ? kInvalidValue : Checked(a + b);
}

double SubtractPair(double a, double b, bool)
{
    return IsInvalidValue(a) || IsInvalidValue(b) ? kInvalidValue : Checked(a - b);
}

double MultiplyPair(double a, double b, bool percent)
{
    // The product of two percentages is scaled back to percent: 50 · 50 · 0.01 = 25.
    return IsInvalidValue(a) || IsInvalidValue(b) ? kInvalidValue : Checked(a * b * (percent ? 0.01 : 1.0));
}

double DividePair(double a, double b, bool percent)
{
    // A zero divisor also covers points where Matcher finds nothing in B and returns 0, so
    // DivideSpectra marks them kInvalidValue, whereas AddSpectra leaves A's value there.
    if (IsInvalidValue(a) || IsInvalidValue(b) || b == 0)
        return kInvalidValue;
    return Checked(percent ? (a / b) * 100.0 : a / b);
}

int LessPair(double a, double b)
{
    // Written as a negation, so a NaN on either side gives 1; LessEqualPair behaves likewise,
    // while GreaterPair and GreaterEqualPair give 0.
    return !(a >= b);
}
int GreaterPair(double a, double b)
{
    return a > b;
}
int LessEqualPair(double a, double b)
{
    return !(a > b);
}
int GreaterEqualPair(double a, double b)
{
    return a >= b;
}
int EqualPair(double a, double b)
{
    return a == b;
}
int NotEqualPair(double a, double b)
{
    return a != b;
}
int AndPair(double a, double b)
{
    return a != 0 && b != 0;
}
int OrPair(double a, double b)
{
    return a != 0 || b != 0;
}

// ---- scalars ----

int AddScalar(const double* src, size_t count, double s, double* dst)
{
    return eachValue(src, count, dst, [&](double x) { return s + x; });
}

int SubtractScalar(const double* src, size_t count, double s, double* dst)
{
    return eachValue(src, count, dst, [&](double x) { return x - s; });
}

int MultiplyScalar(const double* src, size_t count, double s, double* dst)
{
    return eachValue(src, count, dst, [&](double x) { return s * x; });
}

int DivideScalar(const double* src, size_t count, double s, double* dst)
{
    // With s = 0 the whole output becomes kInvalidValue, and the call still returns 1.
    return eachValue(src, count, dst, [&](double x) { return s != 0 ? x / s : kInvalidValue; });
}

namespace {

// Unlike eachValue, this does not test for invalid values: they are compared as they stand, and
// dst receives only 0 or 1.
template <class C> int compareEach(const double* src, size_t count, double s, int* dst, C compare)
{
    for (size_t i = 0; i < count; ++i)
        dst[i] = compare(src[i], s);
    return 1;
}

} // namespace

int LessScalar(const double* src, size_t count, double s, int* dst)
{
    // The negated form gives the same answer for NaN as LessPair, so keep it when rewriting the
    // condition.
    return compareEach(src, count, s, dst, [](double x, double v) { return int(!(v <= x)); });
}
int GreaterScalar(const double* src, size_t count, double s, int* dst)
{
    return compareEach(src, count, s, dst, [](double x, double v) { return int(x > v); });
}
int LessEqualScalar(const double* src, size_t count, double s, int* dst)
{
    return compareEach(src, count, s, dst, [](double x, double v) { return int(!(v < x)); });
}
int GreaterEqualScalar(const double* src, size_t count, double s, int* dst)
{
    return compareEach(src, count, s, dst, [](double x, double v) { return int(v <= x); });
}
int EqualScalar(const double* src, size_t count, double s, int* dst)
{
    return compareEach(src, count, s, dst, [](double x, double v) { return int(x == v); });
}
int NotEqualScalar(const double* src, size_t count, double s, int* dst)
{
    return compareEach(src, count, s, dst, [](double x, double v) { return int(x != v); });
}
int AndScalar(const double* src, size_t count, double s, int* dst)
{
    return compareEach(src, count, s, dst, [](double x, double v) { return AndPair(x, v); });
}
int OrScalar(const double* src, size_t count, double s, int* dst)
{
    return compareEach(src, count, s, dst, [](double x, double v) { return OrPair(x, v); });
}

// ---- two data sets ----

namespace {

constexpr double kMatchEps = 2.220446e-16;

// +1 rising, -1 falling, 0 for fewer than two points (no direction).
int direction(const DataSet& d)
{
    if (d.count < 2)
        return 0;
    // Only the first two points are looked at, and equal X values count as rising.
    return d.x[1] - d.x[0] >= 0 ? 1 : -1;
}

// B's value at each X of A, walking a cursor along B that never goes back.
class Matcher {
public:
    Matcher(const DataSet& a, const DataSet& b, bool interpolate, bool comparison)
        : m_a(a), m_b(b), m_interpolate(interpolate), m_comparison(comparison)
    {
    }

    // Must succeed before the first valueAt, since it sets the direction, the spline and the
    // cursor. It fails when the two sets run in opposite directions or the spline cannot be built.
    bool prepare()
    {
        const int da = direction(m_a), db = direction(m_b);
        if (da != 0 && db != 0 && da != db)
            return false;
        m_rising = da >= 0;
        if (m_interpolate && m_b.count >= 2) {
            m_y2.assign(m_b.count, 0.0);
            if (!CubicSplineSecondDerivatives(m_b.x, m_b.y, int(m_b.count), m_y2.data()))
                return false;
        }
        const bool startAtZero = !m_rising && !m_comparison && !m_interpolate;
        m_j = startAtZero ? 0 : 1;
        // The empty set is tested first so that count - 1 is not formed from zero. When m_none is
        // set, valueAt returns 0 without touching B's arrays.
        m_none = m_b.count == 0 || m_b.count - 1 < m_j;
        return true;
    }

    // Call with i going up from 0, because m_j keeps its place between calls; that makes a whole
    // pass linear in the two counts.
    double valueAt(size_t i)
    {
        if (m_none)
            return 0.0;
        const double xa = m_a.x[i];
        const size_t last = m_b.count - 1;
        if (m_rising) {
            // Stopping at last keeps m_j a valid index. For B at 0, 10, 20 and xa = 12 the cursor
            // moves from 1 to 2, and the spline uses interval 1, from 10 to 20.
            while (m_j < last && m_b.x[m_j] < xa + kMatchEps)
                ++m_j;
            if (std::fabs(xa - m_b.x[m_j - 1]) <= kMatchEps)
                return m_b.y[m_j - 1];
            // Interpolation is limited to B's own range, so points outside give 0 instead of an
            // extrapolated value.
            if (m_interpolate && xa >= m_b.x[0] && xa <= m_b.x[last])
                return spline(m_j - 1, xa);
            return 0.0;
        }
        while (m_j < last && m_b.x[m_j] > xa + kMatchEps)
            ++m_j;
        const size_t exact = m_comparison ? m_j - 1 : m_j;
        if (std::fabs(xa - m_b.x[exact]) <= kMatchEps)
            return m_b.y[exact];
        if (m_interpolate && m_j >= 1 && xa <= m_b.x[0] && xa >= m_b.x[last])
            return spline(m_j - 1, xa);
        return 0.0;
    }

private:
    double spline(size_t interval, double xv) const
    {
        return CubicSplineEvaluate(int(interval), m_b.x, m_b.y, m_y2.data(), xv);
    }

    // References, not copies: both data sets must outlive the Matcher, as they do in combine and
    // compare.
    const DataSet& m_a;
    const DataSet& m_b;
    bool m_interpolate, m_comparison;
    bool m_rising = true, m_none = false;
    size_t m_j = 1;
    std::vector<double> m_y2;
};

int combine(const DataSet& a, const DataSet& b, double* dst, bool percent, bool interpolate,
            PairArithmetic op)
{
    Matcher m(a, b, interpolate, false);
    // A refused pair returns 0 before dst is written, so the caller's buffer keeps its old
    // contents.
    if (!m.prepare())
        return 0;
    for (size_t i = 0; i < a.count; ++i)
        dst[i] = op(a.y[i], m.valueAt(i), percent);
    return 1;
}

int compare(const DataSet& a, const DataSet& b, int* dst, bool interpolate, PairComparison op)
{
    Matcher m(a, b, interpolate, true);
    if (!m.prepare())
        return 0;
    for (size_t i = 0; i < a.count; ++i)
        dst[i] = op(a.y[i], m.valueAt(i));
    return 1;
}

} // namespace

int AddSpectra(const DataSet& a, const DataSet& b, double* dst, bool percent, bool interpolate)
{
    return combine(a, b, dst, percent, interpolate, AddPair);
}
int SubtractSpectra(const DataSet& a, const DataSet& b, double* dst, bool percent, bool interpolate)
{
    return combine(a, b, dst, percent, interpolate, SubtractPair);
}
int MultiplySpectra(const DataSet& a, const DataSet& b, double* dst, bool percent, bool interpolate)
{
    return combine(a, b, dst, percent, interpolate, MultiplyPair);
}
int DivideSpectra(const DataSet& a, const DataSet& b, double* dst, bool percent, bool interpolate)
{
    return combine(a, b, dst, percent, interpolate, DividePair);
}
int LessSpectra(const DataSet& a, const DataSet& b, int* dst, bool interpolate)
{
    return compare(a, b, dst, interpolate, LessPair);
}
int GreaterSpectra(const DataSet& a, const DataSet& b, int* dst, bool interpolate)
{
    return compare(a, b, dst, interpolate, GreaterPair);
}
int LessEqualSpectra(const DataSet& a, const DataSet& b, int* dst, bool interpolate)
{
    return compare(a, b, dst, interpolate, LessEqualPair);
}
int GreaterEqualSpectra(const DataSet& a, const DataSet& b, int* dst, bool interpolate)
{
    return compare(a, b, dst, interpolate, GreaterEqualPair);
}
int EqualSpectra(const DataSet& a, const DataSet& b, int* dst, bool interpolate)
{
    return compare(a, b, dst, interpolate, EqualPair);
}
int NotEqualSpectra(const DataSet& a, const DataSet& b, int* dst, bool interpolate)
{
    return compare(a, b, dst, interpolate, NotEqualPair);
}
int AndSpectra(const DataSet& a, const DataSet& b, int* dst, bool interpolate)
{
    return compare(a, b, dst, interpolate, AndPair);
}
int OrSpectra(const DataSet& a, const DataSet& b, int* dst, bool interpolate)
{
    return compare(a, b, dst, interpolate, OrPair);
}

// ---- integration ----

int IntegrateRange(const double* x, const double* y, size_t n, size_t i0, size_t i1, double& result)
{
    if (i0 >= n || i1 >= n)
        return 0;
    // Puts the smaller X first, so the step width below is positive for falling data too and
    // swapping the limits does not change the sign.
    if (x[i0] > x[i1])
        std::swap(i0, i1);
    double sum = 0.0;
    if (i0 > i1) {
        for (size_t i = i0; i > i1; --i)
            sum += y[i];
        result = sum * (x[i0 - 1] - x[i0]);
    } else if (i0 < i1) {
        for (size_t i = i0; i < i1; ++i)
            sum += y[i];
        // A rectangle sum: the first step serves as the width of all of them, so X must be evenly
        // spaced, and the point at the upper limit is left out. For x = 0, 1, 2 and y = 3, 4, 5
        // over the full range this gives (3 + 4) · 1 = 7.
        result = sum * (x[i0 + 1] - x[i0]);
    } else {
        result = 0.0;
    }
    return 1;
}

} // namespace SpectrumMath
