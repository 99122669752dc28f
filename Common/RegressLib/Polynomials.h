// Root finders of second- and third-order polynomials, used to invert calibration curves.
#pragma once

#include "Platform/Base/Export.h"

#include <cfloat>

namespace RegressLib {

// a·x² + b·x + c.
class ORVEXA_EXPORT C2ndPolynomial {
public:
    C2ndPolynomial(double a, double b, double c) : m_a(a), m_b(b), m_c(c) {}
    void SetCoefficients(double a, double b, double c)
    {
        m_a = a;
        m_b = b;
        m_c = c;
    }

    // The real x with value y: answers their number (0, 1 or 2) with *r1 <= *r2 for two. A
    // degenerate quadratic (a = 0) has the one root of its line; a root that overflows is none.
    // The roots come from the cancellation-free form q = −½(b + sign(b)·√disc), x = q/a and
    // (c − y)/q, so a nearly straight curve keeps the full precision of its one useful root.
    int GetRealSolution(double y, double* r1, double* r2) const;
    double GetForwardValue(double x) const { return x * (m_a * x + m_b) + m_c; }

private:
    double m_a, m_b, m_c;
};

// a·x³ + b·x² + c·x + d, solved by Newton's method from a first candidate.
class ORVEXA_EXPORT C3rdPolynomial {
public:
    C3rdPolynomial(double a, double b, double c, double d) : m_a(a), m_b(b), m_c(c), m_d(d) {}
    void SetCoefficients(double a, double b, double c, double d)
    {
        m_a = a;
        m_b = b;
        m_c = c;
        m_d = d;
    }
    void SetFirstCandidate(double x0) { m_firstCandidate = x0; }
    double GetFirstCandidate() const { return m_firstCandidate; }

    // An x with value y, reached by Newton's method from the first candidate. The iteration ends
    // when a step is a few ulps of x or the value is down to its rounding noise, then the root is
    // polished by one step in extended precision. RL_E_NO_SOLUTION when a degenerate cubic has no
    // real root, or when the iteration does not settle to a finite x within its passes.
    int GetRealSolution(double y, double* x) const;
    double GetForwardValue(double x) const { return ((m_a * x + m_b) * x + m_c) * x + m_d; }
    // slope = 3a·x² + 2b·x + c; RL_E_NO_SOLUTION (nothing written) when it overflows.
    int dfx(double x, double* slope) const;

    static constexpr int kMaxPasses = 101;
    static constexpr double kRelativeStep = 4.0 * DBL_EPSILON; // stop once |Δx| <= this · |x|

private:
    double m_a, m_b, m_c, m_d;
    double m_firstCandidate = 0.0;
};

} // namespace RegressLib
