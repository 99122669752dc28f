#include "Common/RegressLib/Polynomials.h"
#include "Common/RegressLib/RegressCodes.h"

#include <cmath>
#include <utility>

namespace RegressLib {

int C2ndPolynomial::GetRealSolution(double y, double* r1, double* r2) const
{
    // Roots that overflow are no roots: only finite ones are counted and written.
    double roots[2];
    int count = 0;
    auto keep = [&](double r) {
        if (std::isfinite(r))
            roots[count++] = r;
    };
    if (std::fabs(m_a) >= kFltMin) {
        const double d = m_b * m_b - 4.0 * m_a * (m_c - y); // discriminant
        if (!(d >= 0.0))
            return 0;
        keep((std::sqrt(d) - m_b) / (2.0 * m_a));
        keep((std::sqrt(d) + m_b) / (-2.0 * m_a));
    } else if (std::fabs(m_b) >= kFltMin) {
        keep((y - m_c) / m_b);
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

int C3rdPolynomial::GetRealSolution(double y, double* x) const
{
    if (std::fabs(m_a) < kFltMin) {
        // A cubic without its cubic term: only its quadratic part can tell that no root exists.
        double r1 = 0.0, r2 = 0.0;
        if (C2ndPolynomial(m_b, m_c, m_d).GetRealSolution(y, &r1, &r2) == 0)
            return RL_E_NO_SOLUTION;
    }
    double cur = m_firstCandidate;
    double previous = cur + 1.0;
    double step = 1.0;
    for (int pass = 0; pass < kMaxPasses && std::fabs(step) > kRelativeStep; ++pass) {
        const double f = GetForwardValue(cur) - y;
        double s = 0.0;
        dfx(cur, &s);
        if (std::fabs(s) < kFltMin) {
            // Flat spot: fall back half-way towards the previous estimate.
            const double old = cur;
            cur = (previous + cur) / 2.0;
            previous = old;
        } else {
            previous = cur;
            step = -f / (s * (std::fabs(cur) + 0.125));
            cur = cur - f / s;
        }
        if (!std::isfinite(cur))
            return RL_E_NO_SOLUTION;
    }
    // Ran out of passes without settling: the last estimate is not a root.
    if (!(std::fabs(step) <= kRelativeStep))
        return RL_E_NO_SOLUTION;
    *x = cur;
    return RL_OK;
}

} // namespace RegressLib
