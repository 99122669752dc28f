/*
 * Builds curves that are not least-squares fits: a cubic spline through the standards, with or
 * without a forced origin, and a straight line through zero whose slope is a weighted mean. For
 * the splines, CreateTransObject checks the standards and passes knots to BuildSpline, which sorts
 * them, solves for the second derivatives and only then sets the flags. Forward evaluation and
 * slope look up the knot interval and apply its cubic, and the inverse runs Newton's method on the
 * same cubic. The tangent average stores its slope as an ordinary coefficient instead.
 */
#include "Common/RegressLib/SplineTrans.h"
#include "Common/RegressLib/RegressCodes.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>
#include <numeric>

namespace RegressLib {

REGRESS_IMPLEMENT_DYNCREATE(CSplineTrans, CNormalPolyTrans)
REGRESS_IMPLEMENT_DYNCREATE(CSplineWith0, CSplineTrans)
REGRESS_IMPLEMENT_DYNCREATE(CAverageofTangents, CNormalPolyTrans)

CSplineTrans::CSplineTrans()
{
    m_order = 1;
    m_restriction = 0; // no fitted parameters: the statistics offer no multiplier
}

void CSplineTrans::CleanUpXY2ndDerivativeData()
{
    m_x.clear();
    m_y.clear();
    m_y2.clear();
}

void CSplineTrans::InitNonPersistentParameters()
{
    // The base knows nothing of the knots, so they are dropped separately.
    CNormalPolyTrans::InitNonPersistentParameters();
    CleanUpXY2ndDerivativeData();
}

int CSplineTrans::GetPolyCoefs(double& c3, double& c2, double& c1, double& c0) const
{
    // A spline has a different cubic in each interval, so it reports no coefficients even when it
    // is valid.
    c3 = c2 = c1 = c0 = 0.0;
    return 0;
}

void CSplineTrans::Sort()
{
    // Sorting indices instead of values keeps each y with its x. Second derivatives are not
    // permuted, so this must run before SolveMatrix.
    std::vector<size_t> order(m_x.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [this](size_t a, size_t b) { return m_x[a] < m_x[b]; });
    std::vector<double> x, y;
    x.reserve(order.size());
    y.reserve(order.size());
    for (size_t i : order) {
        x.push_back(m_x[i]);
        y.push_back(m_y[i]);
    }
    m_x = std::move(x);
    m_y = std::move(y);
}

// Finds the second derivative at each knot from the condition that the slope is continuous there,
// with both end values held at 0 (a natural spline). Needs ascending, distinct x. For knots (0,0),
// (1,1), (2,0) the single row has diagonal 2/3 and right side -1 - 1 = -2, giving -3 at the middle
// knot.
int CSplineTrans::SolveMatrix()
{
    const size_t n = m_x.size();
    try {
        m_y2.assign(n, 0.0);
        if (n < 3)
            return RL_OK; // two knots: the straight line
        // One row per interior knot: sub-diagonal, diagonal, super-diagonal, right side.
        std::vector<double> sub(n - 2), diag(n - 2), super(n - 2), rhs(n - 2);
        for (size_t i = 1; i + 1 < n; ++i) {
            sub[i - 1] = (m_x[i] - m_x[i - 1]) / 6.0;
            diag[i - 1] = (m_x[i + 1] - m_x[i - 1]) / 3.0;
            super[i - 1] = (m_x[i + 1] - m_x[i]) / 6.0;
            rhs[i - 1] =
                (m_y[i + 1] - m_y[i]) / (m_x[i + 1] - m_x[i]) - (m_y[i] - m_y[i - 1]) / (m_x[i] - m_x[i - 1]);
        }
        const size_t rows = n - 2;
        // Forward elimination without pivoting: each diagonal entry is twice the sum of its
        // neighbours in the row, so the pivots stay positive for ascending x.
        for (size_t r = 1; r < rows; ++r) {
            const double factor = sub[r] / diag[r - 1];
            diag[r] -= factor * super[r - 1];
            rhs[r] -= factor * rhs[r - 1];
        }
        // Back substitution starts at rows - 2, since the test decrements first; with one row the
        // body does not run, and the unsigned index never goes below 0.
        for (size_t r = rows - 1; r-- > 0;)
            rhs[r] -= super[r] / diag[r + 1] * rhs[r + 1];
        for (size_t r = 0; r < rows; ++r) {
            m_y2[r + 1] = rhs[r] / diag[r];
            if (!std::isfinite(m_y2[r + 1]))
                return RL_E_SPLINE_INTERVAL;
        }
    } catch (const std::bad_alloc&) {
        return RL_E_MEMORY;
    }
    return RL_OK;
}

// Expects the caller to have checked the standards and cleared the flags. An allocation failure in
// Sort is not caught here but in the caller's try block.
int CSplineTrans::BuildSpline(std::vector<double> x, std::vector<double> y)
{
    CleanUpXY2ndDerivativeData();
    m_x = std::move(x);
    m_y = std::move(y);
    Sort();
    if (int rc = SolveMatrix(); rc != RL_OK) {
        CleanUpXY2ndDerivativeData();
        return Failed(rc);
    }
    SetFlags();
    return RL_OK;
}

int CSplineTrans::CreateTransObject(const CDataPairList& standards)
{
    ClearFlags();
    if (int rc = CheckStandards(standards); rc != RL_OK)
        return Failed(rc);
    const int distinct = GetNoOfDifXValues(standards);
    // Tested before the duplicate check, so x values 1, 1 answer RL_E_TOO_FEW, while 1, 1, 2
    // answer RL_E_SPLINE_INTERVAL.
    if (distinct < 2)
        return Failed(RL_E_TOO_FEW);
    if (distinct != static_cast<int>(standards.size()))
        return Failed(RL_E_SPLINE_INTERVAL);
    try {
        std::vector<double> x, y;
        for (const CDataPair& p : standards) {
            x.push_back(p.x());
            y.push_back(p.y());
        }
        return BuildSpline(std::move(x), std::move(y));
    } catch (const std::bad_alloc&) {
        CleanUpXY2ndDerivativeData();
        return Failed(RL_E_MEMORY);
    }
}

int CSplineWith0::CreateTransObject(const CDataPairList& standards)
{
    ClearFlags();
    if (int rc = CheckStandards(standards); rc != RL_OK)
        return Failed(rc);
    if (GetNoOfDifXValues(standards) != static_cast<int>(standards.size()))
        return Failed(RL_E_SPLINE_INTERVAL);
    // Also catches an empty list, which passes the duplicate test as 0 == 0. A single nonzero
    // standard is enough, because the added origin supplies the second knot.
    if (GetNoOfNonZeroDifXValues(standards) == 0)
        return Failed(RL_E_TOO_FEW);
    try {
        std::vector<double> x, y;
        bool origin = false;
        for (const CDataPair& p : standards) {
            x.push_back(p.x());
            y.push_back(p.y());
            origin = origin || IsZero(p.x());
        }
        // A standard already at zero takes the origin's place; a second knot at the same x would
        // make an interval of zero width.
        if (!origin) {
            x.push_back(0.0);
            y.push_back(0.0);
        }
        return BuildSpline(std::move(x), std::move(y));
    } catch (const std::bad_alloc&) {
        CleanUpXY2ndDerivativeData();
        return Failed(RL_E_MEMORY);
    }
}

// Bisects for the left knot of the interval holding tX; needs at least two knots. A tX on an inner
// knot goes to the interval on its left: with knots 0, 1, 2, 3, tX = 2 answers 1. Below the first
// knot it answers 0 and above the last n - 2, so evaluation outside the range extends the end
// cubics.
int CSplineTrans::Interval(double tX) const
{
    int lo = 0;
    int hi = static_cast<int>(m_x.size()) - 1;
    while (hi - lo > 1) {
        const int mid = (hi + lo) / 2;
        if (m_x[mid] >= tX)
            hi = mid;
        else
            lo = mid;
    }
    return lo;
}

int CSplineTrans::tXtotY(double tX, double* tY) const
{
    if (int rc = Evaluable(); rc != RL_OK)
        return rc;
    if (m_x.size() < 2)
        return RL_E_CURVE_INVALID;
    const int lo = Interval(tX), hi = lo + 1;
    const double h = m_x[hi] - m_x[lo];
    if (IsZero(h))
        return RL_E_SPLINE_INTERVAL;
    // The two weights sum to 1. At a knot they are 1 and 0, which makes the cubic terms vanish, so
    // the curve meets the standards.
    const double a = (m_x[hi] - tX) / h, b = (tX - m_x[lo]) / h;
    // tY = A·y[lo] + B·y[hi] + ((A³ − A)·y″[lo] + (B³ − B)·y″[hi])·h²/6
    const double v =
        a * m_y[lo] + b * m_y[hi] + ((a * a * a - a) * m_y2[lo] + (b * b * b - b) * m_y2[hi]) * h * h / 6.0;
    return SetFinite(v, tY, RL_E_NO_SOLUTION);
}

int CSplineTrans::dfx(double tX, double* slope) const
{
    if (int rc = Evaluable(); rc != RL_OK)
        return rc;
    if (m_x.size() < 2)
        return RL_E_CURVE_INVALID;
    const int lo = Interval(tX), hi = lo + 1;
    const double h = m_x[hi] - m_x[lo];
    if (IsZero(h))
        return RL_E_SPLINE_INTERVAL;
    // The slope is the derivative of the formula in tXtotY; the lower knot's term is subtracted
    // because a falls by 1/h per unit of tX while b rises by it.
    const double a = (m_x[hi] - tX) / h, b = (tX - m_x[lo]) / h;
    const double v = (m_y[hi] - m_y[lo]) / h - h * (3.0 * a * a - 1.0) * m_y2[lo] / 6.0 +
                     h * (3.0 * b * b - 1.0) * m_y2[hi] / 6.0;
    return SetFinite(v, slope, RL_E_NO_SOLUTION);
}

// Gives value and slope from one interval search, plus a magnitude by which the caller judges
// rounding noise. It checks nothing, so a valid curve with two knots is a precondition.
void CSplineTrans::Evaluate(double tX, double* value, double* slope, double* magnitude) const
{
    const int lo = Interval(tX), hi = lo + 1;
    const double h = m_x[hi] - m_x[lo];
    const double a = (m_x[hi] - tX) / h, b = (tX - m_x[lo]) / h;
    const double curve = h * h / 6.0;
    *value = a * m_y[lo] + b * m_y[hi] + ((a * a * a - a) * m_y2[lo] + (b * b * b - b) * m_y2[hi]) * curve;
    *slope = (m_y[hi] - m_y[lo]) / h - h * (3.0 * a * a - 1.0) * m_y2[lo] / 6.0 +
             h * (3.0 * b * b - 1.0) * m_y2[hi] / 6.0;
    *magnitude =
        std::fabs(m_y[lo]) + std::fabs(m_y[hi]) + (std::fabs(m_y2[lo]) + std::fabs(m_y2[hi])) * curve;
}

int CSplineTrans::tYtotX(double tY, double* tX) const
{
    if (int rc = Evaluable(); rc != RL_OK)
        return rc;
    const size_t n = m_x.size();
    if (n < 2)
        return RL_E_CURVE_INVALID;
    // With equal end values the start cannot be interpolated between the ends.
    const double rise = m_y[n - 1] - m_y[0];
    if (rise == 0.0)
        return RL_E_NO_SOLUTION;
    // Starts Newton's method on the chord between the end knots: for ends (0,0) and (10,50), a tY
    // of 20 starts at 4. If the curve turns, several tX may fit, and the answer is the one the
    // iteration reaches from here.
    double cur = m_x[0] + (m_x[n - 1] - m_x[0]) * (tY - m_y[0]) / rise;
    // Gives a flat spot on the very first pass an estimate to move towards, half a unit up.
    double previous = cur + 1.0;
    bool settled = false;
    for (int pass = 0; pass < kMaxPasses && !settled; ++pass) {
        double f = 0.0, s = 0.0, magnitude = 0.0;
        Evaluate(cur, &f, &s, &magnitude);
        if (!std::isfinite(f) || !std::isfinite(s))
            return RL_E_NO_SOLUTION;
        f -= tY;
        // Ends on a step of a few ulps of x, or once the value is down to its rounding noise
        // (which also ends it at x = 0); neither test depends on the units.
        if (std::fabs(f) <= 8.0 * DBL_EPSILON * (std::fabs(tY) + magnitude)) {
            settled = true;
        } else if (s != 0.0) {
            const double step = f / s;
            previous = cur;
            cur -= step;
            settled = std::fabs(step) <= kRelativeStep * std::fabs(cur);
        } else {
            // Flat spot: fall back half-way towards the previous estimate.
            const double old = cur;
            cur = (cur + previous) / 2.0;
            previous = old;
        }
        if (!std::isfinite(cur))
            return RL_E_NO_SOLUTION;
    }
    if (!settled)
        return RL_E_NO_SOLUTION; // the passes ran out before the estimate settled
    *tX = cur;
    return RL_OK;
}

CAverageofTangents::CAverageofTangents()
{
    m_order = 1;
    m_restriction = -1;
}

// Answers 1 when the weights are acceptable, not when a negative one is found; a weight of 0 is
// refused too.
int CAverageofTangents::CheckNegativeWeight(const CDataPairList& standards)
{
    return std::all_of(standards.begin(), standards.end(),
                       [](const CDataPair& p) { return p.weight() > 0.0; })
               ? 1
               : 0;
}

int CAverageofTangents::CheckXValues(const CDataPairList& standards)
{
    return std::all_of(standards.begin(), standards.end(),
                       [](const CDataPair& p) { return std::fabs(p.x()) >= kFltMin; })
               ? 1
               : 0;
}

// Weighted mean of y/x. Standards (1,2) with weight 1 and (2,6) with weight 3 give (2 + 9) / 4 =
// 2.75. Relies on CheckXValues and CheckNegativeWeight having ruled out zero divisors; an
// overflowing sum answers RL_E_OUT_OF_RANGE.
int CAverageofTangents::GetAverageSlopeofStandards(const CDataPairList& standards, double* slope)
{
    double sumW = 0.0, sum = 0.0;
    for (const CDataPair& p : standards) {
        sumW += p.weight();
        sum += p.weight() * p.y() / p.x();
    }
    return SetFinite(sum / sumW, slope, RL_E_OUT_OF_RANGE);
}

int CAverageofTangents::CreateTransObject(const CDataPairList& standards)
{
    ClearFlags();
    if (standards.empty())
        return Failed(RL_E_TOO_FEW);
    // Comes before the two checks below so that a NaN is reported as out of range rather than as
    // an unusable axis.
    for (const CDataPair& p : standards) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.weight()))
            return Failed(RL_E_OUT_OF_RANGE);
    }
    if (!CheckXValues(standards) || !CheckNegativeWeight(standards))
        return Failed(RL_E_AXIS_UNUSABLE);
    double slope = 0.0;
    if (int rc = GetAverageSlopeofStandards(standards, &slope); rc != RL_OK)
        return Failed(rc);
    // Stored as a first-order polynomial without constant term, so the inherited forward
    // evaluation serves this class unchanged.
    m_c[0] = m_c[2] = m_c[3] = 0.0;
    m_c[1] = slope;
    SetFlags();
    return RL_OK;
}

int CAverageofTangents::tYtotX(double tY, double* tX) const
{
    if (int rc = Evaluable(); rc != RL_OK)
        return rc;
    // Possible after a successful fit: equally weighted standards (1,1) and (1,-1) average to
    // slope 0.
    if (m_c[1] == 0.0)
        return RL_E_ZERO_SLOPE;
    return SetFinite(tY / m_c[1], tX, RL_E_NO_SOLUTION);
}

} // namespace RegressLib
