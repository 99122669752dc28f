#include "Common/RegressLib/Polynomials.h"
#include "Common/RegressLib/RegressCodes.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace RegressLib {

int C2ndPolynomial::GetRealSolution(double y, double* r1, double* r2) const
{
    double a = m_a, b = m_b, c = m_c - y;
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c))
        return 0;
    // Divide by the power of two nearest the largest coefficient: the roots stay the same, b² and
    // 4ac can neither overflow nor underflow on their own, and nothing below depends on the units.
    const double largest = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
    if (largest == 0.0)
        return 0;
    int exponent = 0;
    std::frexp(largest, &exponent);
    a = std::ldexp(a, -exponent);
    b = std::ldexp(b, -exponent);
    c = std::ldexp(c, -exponent);

    // Roots that overflow are no roots: only finite ones are counted and written.
    double roots[2];
    int count = 0;
    auto keep = [&](double r) {
        if (std::isfinite(r))
            roots[count++] = r;
    };
    if (a != 0.0) {
        const double d = b * b - 4.0 * a * c; // discriminant
        if (!(d >= 0.0))
            return 0;
        // q = −½(b + sign(b)·√d) adds quantities of one sign, so neither root cancels:
        // the roots are q/a and c/q.
        const double q = -0.5 * (b + std::copysign(std::sqrt(d), b));
        if (q == 0.0) {
            keep(0.0); // b = c = 0: the double root 0
            keep(0.0);
        } else {
            keep(q / a);
            keep(c / q);
        }
    } else if (b != 0.0) {
        keep(-c / b);
    }
    if (count == 2 && roots[0] > roots[1])
        std::swap(roots[0], roots[1]);
    if (count >= 1)
        *r1 = roots[0];
    if (count == 2)
        *r2 = roots[1];
    return count;
}

int C3rdPolynomial::dfx(double x, double* slope) const
{
    return SetFinite((3.0 * m_a * x + 2.0 * m_b) * x + m_c, slope, RL_E_NO_SOLUTION);
}

namespace {

// F(x) − y as (d − y) + x·(c + x·(b + x·a)): near a root at small x the constant and the signal
// cancel first, exactly when they are close, so the value keeps its relative accuracy.
template <typename Real> Real Shifted(Real a, Real b, Real c, Real dMinusY, Real x)
{
    return dMinusY + x * (c + x * (b + x * a));
}

} // namespace

int C3rdPolynomial::GetRealSolution(double y, double* x) const
{
    if (m_a == 0.0) {
        // A cubic without its cubic term: only its quadratic part can tell that no root exists.
        double r1 = 0.0, r2 = 0.0;
        if (C2ndPolynomial(m_b, m_c, m_d).GetRealSolution(y, &r1, &r2) == 0)
            return RL_E_NO_SOLUTION;
    }
    const double d = m_d - y;
    if (!std::isfinite(d))
        return RL_E_NO_SOLUTION;
    double cur = m_firstCandidate;
    double previous = cur + 1.0;
    bool settled = false;
    for (int pass = 0; pass < kMaxPasses && !settled; ++pass) {
        const double f = Shifted(m_a, m_b, m_c, d, cur);
        double s = 0.0;
        if (!std::isfinite(f) || dfx(cur, &s) != RL_OK)
            return RL_E_NO_SOLUTION;
        // What rounding alone may leave of F(x) − y at x: below this, further steps chase noise.
        const double ax = std::fabs(cur);
        const double noise =
            8.0 * kDblEpsilon *
            (std::fabs(d) + ax * (std::fabs(m_c) + ax * (std::fabs(m_b) + ax * std::fabs(m_a))));
        if (std::fabs(f) <= noise) {
            settled = true;
        } else if (s == 0.0) {
            // Flat spot: fall back half-way towards the previous estimate.
            const double old = cur;
            cur = (previous + cur) / 2.0;
            previous = old;
        } else {
            const double step = f / s;
            previous = cur;
            cur -= step;
            // A step of a few ulps of x ends the iteration; at x = 0 the test above ends it.
            settled = std::fabs(step) <= kRelativeStep * std::fabs(cur);
        }
        if (!std::isfinite(cur))
            return RL_E_NO_SOLUTION;
    }
    // Ran out of passes without settling: the last estimate is not a root.
    if (!settled)
        return RL_E_NO_SOLUTION;
    // One more Newton step with the value and slope in extended precision polishes the last bits.
    using Wide = long double;
    const Wide wx = cur;
    const Wide wf = Shifted<Wide>(m_a, m_b, m_c, Wide(m_d) - Wide(y), wx);
    const Wide ws = (3.0L * m_a * wx + 2.0L * m_b) * wx + m_c;
    if (ws != 0.0L) {
        const double polished = static_cast<double>(wx - wf / ws);
        if (std::isfinite(polished))
            cur = polished;
    }
    *x = cur;
    return RL_OK;
}

} // namespace RegressLib
