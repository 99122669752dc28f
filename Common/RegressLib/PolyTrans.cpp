#include "Common/RegressLib/PolyTrans.h"
#include "Common/RegressLib/Polynomials.h"
#include "Common/RegressLib/RegressCodes.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

namespace RegressLib {

REGRESS_IMPLEMENT_DYNAMIC(CBaseTrans, CObject)
REGRESS_IMPLEMENT_DYNAMIC(CPolyTrans, CBaseTrans)
REGRESS_IMPLEMENT_DYNAMIC(CNormalPolyTrans, CPolyTrans)
REGRESS_IMPLEMENT_DYNCREATE(C1Without0, CNormalPolyTrans)
REGRESS_IMPLEMENT_DYNCREATE(C1With0, C1Without0)
REGRESS_IMPLEMENT_DYNCREATE(C2Without0, CNormalPolyTrans)
REGRESS_IMPLEMENT_DYNCREATE(C2With0, C2Without0)
REGRESS_IMPLEMENT_DYNCREATE(C3Without0, CNormalPolyTrans)
REGRESS_IMPLEMENT_DYNCREATE(C3With0, C3Without0)

namespace {

// A pivot that has shrunk to this share of its column's diagonal is rounding noise: the normal
// matrix is singular to working precision.
constexpr double kSingularPivot = 64.0 * DBL_EPSILON;

// A value counts when no earlier value (counted or not) lies within FLT_MIN of it.
template <typename Value> int CountDistinct(const CDataPairList& standards, Value value, bool skipZero)
{
    std::vector<double> earlier;
    earlier.reserve(standards.size());
    int count = 0;
    for (const CDataPair& p : standards) {
        const double v = value(p);
        if (skipZero && !(std::fabs(v) > kFltMin))
            continue;
        const bool repeated =
            std::any_of(earlier.begin(), earlier.end(), [v](double e) { return std::fabs(v - e) < kFltMin; });
        if (!repeated)
            ++count;
        earlier.push_back(v);
    }
    return count;
}

double X(const CDataPair& p)
{
    return p.x();
}
double Y(const CDataPair& p)
{
    return p.y();
}

double Power(double v, int k)
{
    return std::pow(v, k);
}

} // namespace

int CPolyTrans::GetNoOfDifXValues(const CDataPairList& s)
{
    return CountDistinct(s, X, false);
}
int CPolyTrans::GetNoOfDifYValues(const CDataPairList& s)
{
    return CountDistinct(s, Y, false);
}
int CPolyTrans::GetNoOfNonZeroDifXValues(const CDataPairList& s)
{
    return CountDistinct(s, X, true);
}
int CPolyTrans::GetNoOfNonZeroDifYValues(const CDataPairList& s)
{
    return CountDistinct(s, Y, true);
}

void CPolyTrans::SetMinMaxInfo(const CDataPairList& standards)
{
    m_maxX = m_maxY = -kFltMax;
    m_minX = m_minY = kFltMax;
    for (const CDataPair& p : standards) {
        m_maxX = std::max(m_maxX, p.x());
        m_minX = std::min(m_minX, p.x());
        m_maxY = std::max(m_maxY, p.y());
        m_minY = std::min(m_minY, p.y());
    }
}

void CPolyTrans::ClearFlags()
{
    m_valid = 0;
    m_coefsValid = 0;
}

void CPolyTrans::SetFlags()
{
    m_valid = 1;
    m_coefsValid = 1;
}

void CPolyTrans::InitNonPersistentParameters()
{
    ClearFlags();
    std::fill(std::begin(m_c), std::end(m_c), 0.0);
    m_maxX = m_minX = m_maxY = m_minY = 0.0;
    m_inverseValid = false;
}

int CPolyTrans::GetPolyCoefs(double& c3, double& c2, double& c1, double& c0) const
{
    if (!m_coefsValid) {
        c3 = c2 = c1 = c0 = 0.0;
        return 0;
    }
    c3 = m_c[3];
    c2 = m_c[2];
    c1 = m_c[1];
    c0 = m_c[0];
    return 1;
}

int CPolyTrans::RunRegression(const CDataPairList& standards, bool withConstant)
{
    std::vector<double> x, y, w;
    try {
        x.reserve(standards.size());
        y.reserve(standards.size());
        w.reserve(standards.size());
    } catch (const std::bad_alloc&) {
        return RL_E_MEMORY;
    }
    for (const CDataPair& p : standards) {
        x.push_back(p.x());
        y.push_back(p.y());
        w.push_back(p.weight());
    }
    const int n = static_cast<int>(standards.size());
    return withConstant ? Regression(n, x.data(), y.data(), w.data())
                        : RegressionWith0(n, x.data(), y.data(), w.data());
}

int CPolyTrans::ExecuteRegression(const CDataPairList& standards)
{
    return RunRegression(standards, true);
}

int CPolyTrans::ExecuteRegressionWith0(const CDataPairList& standards)
{
    return RunRegression(standards, false);
}

int CPolyTrans::Regression(int n, const double* x, const double* y, const double* w)
{
    if (m_order < 1 || m_order > 3)
        return RL_E_BAD_ORDER;
    if (n < m_order + 1)
        return RL_E_TOO_FEW;
    return Solve(n, x, y, w, 0);
}

int CPolyTrans::RegressionWith0(int n, const double* x, const double* y, const double* w)
{
    if (m_order < 1 || m_order > 3)
        return RL_E_BAD_ORDER;
    if (n < m_order)
        return RL_E_TOO_FEW;
    return Solve(n, x, y, w, 1);
}

// Normal equations Σw·x^(r+c)·a_c = Σw·x^r·y for the powers first..order, augmented with the
// identity so that Gauss-Jordan elimination leaves both the coefficients and (XᵀWX)⁻¹.
int CPolyTrans::Solve(int n, const double* x, const double* y, const double* w, int first)
{
    const int p = m_order;
    double a[4][9] = {};
    for (int r = 0; r <= p; ++r) {
        for (int i = 0; i < n; ++i) {
            for (int c = 0; c <= p; ++c)
                a[r][c] += w[i] * Power(x[i], r + c);
            a[r][4] += w[i] * Power(x[i], r) * y[i];
        }
        a[r][5 + r] = 1.0;
    }
    double diagonal[4];
    for (int i = 0; i < 4; ++i)
        diagonal[i] = std::fabs(a[i][i]);

    for (int i = first; i <= p; ++i) {
        if (std::fabs(a[i][i]) < kFltMin) {
            for (int j = i + 1; j <= p; ++j) {
                if (std::fabs(a[j][i]) > kFltMin)
                    std::swap(a[i], a[j]);
            }
        }
        const double pivot = a[i][i];
        if (!std::isfinite(pivot) || std::fabs(pivot) < kFltMin ||
            std::fabs(pivot) <= kSingularPivot * diagonal[i])
            return RL_E_TOO_FEW; // singular normal matrix
        for (int l = first; l <= p; ++l) {
            if (l == i) {
                const double d = a[i][i];
                for (double& e : a[i])
                    e /= d;
                continue;
            }
            const double factor = a[l][i] / a[i][i];
            for (int c = 0; c < 9; ++c) {
                a[l][c] -= factor * a[i][c];
                if (std::fabs(a[l][c]) < kFltMin)
                    a[l][c] = 0.0;
            }
        }
    }

    double coef[4] = {0.0, 0.0, 0.0, 0.0};
    double inverse[16] = {};
    for (int k = first; k <= p; ++k) {
        coef[k] = std::fabs(a[k][4]) < kDblEpsilon ? 0.0 : a[k][4];
        for (int j = first; j <= p; ++j)
            inverse[4 * k + j] = std::fabs(a[k][5 + j]) < kDblEpsilon ? 0.0 : a[k][5 + j];
    }
    const bool finite =
        std::all_of(std::begin(coef), std::end(coef), [](double v) { return std::isfinite(v); }) &&
        std::all_of(std::begin(inverse), std::end(inverse), [](double v) { return std::isfinite(v); });
    if (!finite)
        return RL_E_TOO_FEW;
    std::copy(std::begin(coef), std::end(coef), m_c);
    std::copy(std::begin(inverse), std::end(inverse), m_inverse);
    m_inverseValid = true;
    return RL_OK;
}

void CNormalPolyTrans::Configure(int order, bool withConstant)
{
    m_order = order;
    m_withConstant = withConstant;
    m_restriction = withConstant ? order + 1 : order;
}

int CNormalPolyTrans::CreateTransObject(const CDataPairList& standards)
{
    ClearFlags();
    const int distinct = m_withConstant ? GetNoOfDifXValues(standards) : GetNoOfNonZeroDifXValues(standards);
    const int needed = m_withConstant ? m_order + 1 : m_order;
    if (distinct < needed)
        return RL_E_TOO_FEW;
    if (m_order >= 2)
        SetMinMaxInfo(standards);
    const int rc = m_withConstant ? ExecuteRegression(standards) : ExecuteRegressionWith0(standards);
    if (rc != RL_OK)
        return rc;
    SetFlags();
    return RL_OK;
}

int CNormalPolyTrans::tXtotY(double tX, double* tY) const
{
    const double v = m_c[3] * Power(tX, 3) + m_c[2] * Power(tX, 2) + m_c[1] * tX + m_c[0];
    return SetFinite(v, tY, RL_E_NO_SOLUTION);
}

int CNormalPolyTrans::GetDetectionLimit(double, double*) const
{
    return RL_E_NOT_SUPPORTED;
}

int C1Without0::tYtotX(double tY, double* tX) const
{
    if (IsZero(m_c[1]))
        return RL_E_ZERO_SLOPE;
    return SetFinite((tY - m_c[0]) / m_c[1], tX, RL_E_NO_SOLUTION);
}

int C1Without0::GetDetectionLimit(double delta, double* tX) const
{
    const double target = m_c[1] >= 0.0 ? m_c[0] + delta : m_c[0] - delta;
    return tYtotX(target, tX);
}

int C2Without0::tYtotX(double tY, double* tX) const
{
    double r1 = 0.0, r2 = 0.0;
    switch (C2ndPolynomial(m_c[2], m_c[1], m_c[0]).GetRealSolution(tY, &r1, &r2)) {
    case 0:
        return RL_E_NO_SOLUTION;
    case 1:
        return SetFinite(r1, tX, RL_E_NO_SOLUTION);
    default:
        break;
    }
    const bool in1 = m_minX <= r1 && r1 <= m_maxX;
    const bool in2 = m_minX <= r2 && r2 <= m_maxX;
    if (in1 != in2)
        return SetFinite(in1 ? r1 : r2, tX, RL_E_NO_SOLUTION);
    const unsigned rule = in1 ? (m_solutionFlag & 0xFFu) : (m_solutionFlag >> 8);
    switch (rule) {
    case kSmaller:
        return SetFinite(r1, tX, RL_E_NO_SOLUTION);
    case kLarger:
        return SetFinite(r2, tX, RL_E_NO_SOLUTION);
    default:
        // kRefuse, and any byte that names no rule: no root may be chosen.
        return RL_E_ROOT_REFUSED;
    }
}

int C2Without0::GetDetectionLimit(double delta, double* tX) const
{
    const double slope = m_c[1] + 2.0 * m_c[2];
    const double target = slope >= 0.0 ? m_c[0] + delta : m_c[0] - delta;
    double r1 = 0.0, r2 = 0.0;
    switch (C2ndPolynomial(m_c[2], m_c[1], m_c[0]).GetRealSolution(target, &r1, &r2)) {
    case 0:
        return RL_E_NO_SOLUTION;
    case 1:
        return SetFinite(r1, tX, RL_E_NO_SOLUTION);
    default: {
        const bool sameSign = (m_c[2] >= 0.0) == (m_c[1] >= 0.0);
        return SetFinite(sameSign ? r2 : r1, tX, RL_E_NO_SOLUTION);
    }
    }
}

int C3Without0::Get3rdOrderSolution(double x0, double tY, double* tX) const
{
    C3rdPolynomial cubic(m_c[3], m_c[2], m_c[1], m_c[0]);
    cubic.SetFirstCandidate(x0);
    return cubic.GetRealSolution(tY, tX);
}

int C3Without0::GetPoles(double* p1, double* p2) const
{
    *p1 = *p2 = 0.0;
    if (IsZero(m_c[3]))
        return 0; // no cubic term, no pair of extreme points
    const double d = 4.0 * m_c[2] * m_c[2] - 12.0 * m_c[1] * m_c[3];
    if (d > kFltMin) {
        const double a = (std::sqrt(d) - 2.0 * m_c[2]) / (6.0 * m_c[3]);
        const double b = (-2.0 * m_c[2] - std::sqrt(d)) / (6.0 * m_c[3]);
        if (!std::isfinite(a) || !std::isfinite(b))
            return 0;
        *p1 = a;
        *p2 = b;
        return 2;
    }
    if (std::fabs(d) < kFltMin) {
        const double a = -m_c[2] / (3.0 * m_c[3]);
        if (!std::isfinite(a))
            return 0;
        *p1 = *p2 = a;
        return 1;
    }
    return 0;
}

int C3Without0::FindGoodIndex(int count, double tY, const double* values)
{
    for (int i = 0; i + 1 < count; ++i) {
        const double lo = std::min(values[i], values[i + 1]);
        const double hi = std::max(values[i], values[i + 1]);
        if (lo <= tY && tY <= hi)
            return i;
    }
    return -1;
}

int C3Without0::tYtotX(double tY, double* tX) const
{
    if (std::fabs(m_maxY - m_minY) < kFltMin)
        return RL_E_NO_Y_RANGE;
    double yLo = 0.0, yHi = 0.0;
    if (int rc = tXtotY(m_minX, &yLo); rc != RL_OK)
        return rc;
    if (int rc = tXtotY(m_maxX, &yHi); rc != RL_OK)
        return rc;

    // Start by linear interpolation over the standards' range.
    const double span = std::fabs(yHi - yLo) > kFltMin ? yHi - yLo : m_maxY - m_minY;
    const double x0 = m_minX + (m_maxX - m_minX) * (tY - yLo) / span;
    // A start outside the segment of the signal may miss; the restart below can still succeed.
    double root = 0.0;
    const int firstRc = Get3rdOrderSolution(x0, tY, &root);
    if (firstRc != RL_OK && firstRc != RL_E_NO_SOLUTION)
        return firstRc;
    auto firstAnswer = [&] {
        if (firstRc == RL_OK)
            *tX = root;
        return firstRc;
    };
    if (IsZero(m_c[3]))
        return firstAnswer();

    // When the curve turns inside the range, restart on the first monotone segment holding tY.
    double p1 = 0.0, p2 = 0.0;
    if (GetPoles(&p1, &p2) < 2)
        return firstAnswer();
    if (p1 > p2)
        std::swap(p1, p2);
    double xs[4];
    int count = 0;
    xs[count++] = m_minX;
    for (double p : {p1, p2}) {
        if (m_minX <= p && p <= m_maxX)
            xs[count++] = p;
    }
    if (count == 1)
        return firstAnswer();
    xs[count++] = m_maxX;
    double values[4];
    for (int i = 0; i < count; ++i) {
        if (int rc = tXtotY(xs[i], &values[i]); rc != RL_OK)
            return rc;
    }
    const int i = FindGoodIndex(count, tY, values);
    if (i < 0 || std::fabs(values[i + 1] - values[i]) < kFltMin)
        return firstAnswer();
    const double start = xs[i] + (xs[i + 1] - xs[i]) * (tY - values[i]) / (values[i + 1] - values[i]);
    return Get3rdOrderSolution(start, tY, tX);
}

int C3Without0::GetDetectionLimit(double delta, double* tX) const
{
    const double slope = m_c[1] + 2.0 * m_c[2] + 3.0 * m_c[3]; // slope at tX = 1
    const double target = slope >= 0.0 ? m_c[0] + delta : m_c[0] - delta;
    return tYtotX(target, tX);
}

} // namespace RegressLib
