#include "Common/RegressLib/PolyTrans.h"
#include "Common/RegressLib/Polynomials.h"
#include "Common/RegressLib/RegressCodes.h"

#include <algorithm>
#include <cfloat>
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

// A value counts when no earlier value (counted or not) lies within FLT_MIN of it. Sorted by value
// (then by position), the values within FLT_MIN of one are its neighbours on both sides, so each
// value looks only there for an earlier one: linear after the sort for all but values packed
// closer than FLT_MIN, where the scan ends at the first earlier one.
template <typename Value> int CountDistinct(const CDataPairList& standards, Value value, bool skipZero)
{
    struct Entry {
        double v;
        size_t position;
    };
    std::vector<Entry> entries;
    entries.reserve(standards.size());
    int count = 0;
    for (const CDataPair& p : standards) {
        const double v = value(p);
        if (skipZero && !(std::fabs(v) > kFltMin))
            continue;
        if (std::isnan(v))
            ++count; // no value lies within FLT_MIN of a NaN, nor a NaN of any value
        else
            entries.push_back({v, entries.size() + size_t(count)});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.v < b.v || (a.v == b.v && a.position < b.position);
    });
    const auto near = [](double a, double b) { return std::fabs(a - b) < kFltMin; };
    for (size_t i = 0; i < entries.size(); ++i) {
        bool repeated = false;
        for (size_t j = i; j-- > 0 && near(entries[i].v, entries[j].v) && !repeated;)
            repeated = entries[j].position < entries[i].position;
        for (size_t j = i + 1; j < entries.size() && near(entries[i].v, entries[j].v) && !repeated; ++j)
            repeated = entries[j].position < entries[i].position;
        if (!repeated)
            ++count;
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
    // Widened from the extremes of double, not of float, so that standards beyond 3.4e38 count too.
    m_maxX = m_maxY = -HUGE_VAL;
    m_minX = m_minY = HUGE_VAL;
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
    m_lastError = RL_E_CURVE_INVALID;
}

void CPolyTrans::SetFlags()
{
    m_valid = 1;
    m_coefsValid = 1;
    m_lastError = RL_OK;
}

int CPolyTrans::Failed(int rc)
{
    ClearFlags();
    // Nothing of an earlier curve may answer for this one.
    std::fill(std::begin(m_c), std::end(m_c), 0.0);
    m_inverseValid = false;
    m_lastError = rc;
    return rc;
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

namespace {

// A column of the design matrix whose part outside the span of the lower powers is below this
// share of its own length is numerically a combination of them (√DBL_EPSILON: the normal matrix
// would be singular to working precision). The test compares the column with itself, so it does
// not depend on the units of x, y or the weights.
constexpr double kRankTolerance = 0x1p-26;

// The exponent e with |v| < 2^e (0 for v = 0): dividing by 2^e is exact and brings v into [0.5, 1).
int BinaryExponent(double v)
{
    int e = 0;
    std::frexp(v, &e);
    return e;
}

// Euclidean length without overflow or underflow of the squares.
double Length(const double* v, int n)
{
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
        largest = std::max(largest, std::fabs(v[i]));
    if (largest == 0.0 || !std::isfinite(largest))
        return largest;
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double r = v[i] / largest;
        sum += r * r;
    }
    return largest * std::sqrt(sum);
}

} // namespace

int CPolyTrans::CheckStandards(const CDataPairList& standards)
{
    for (const CDataPair& p : standards) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.weight()))
            return RL_E_OUT_OF_RANGE;
        if (p.weight() < 0.0)
            return RL_E_WEIGHT;
    }
    return RL_OK;
}

// Weighted least squares for the powers first..order of x. The abscissae, the signals and the
// weights are first divided by powers of two that bring each into [-1, 1] (exact, so the same
// standards in other units give bit for bit the same problem), the weighted design matrix is
// reduced by Householder reflections (its normal matrix is never formed), and the coefficients and
// (XᵀWX)⁻¹ are mapped back by the same powers of two.
int CPolyTrans::Solve(int n, const double* x, const double* y, const double* w, int first)
{
    const int p = m_order;
    const int k = p + 1 - first; // unknowns
    int active = 0;
    double largestX = 0.0, largestY = 0.0, largestW = 0.0;
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(x[i]) || !std::isfinite(y[i]) || !std::isfinite(w[i]))
            return RL_E_OUT_OF_RANGE;
        if (w[i] < 0.0)
            return RL_E_WEIGHT;
        if (w[i] == 0.0)
            continue; // a standard without weight takes no part
        ++active;
        largestX = std::max(largestX, std::fabs(x[i]));
        largestY = std::max(largestY, std::fabs(y[i]));
        largestW = std::max(largestW, w[i]);
    }
    if (active < k)
        return RL_E_TOO_FEW;
    const int ex = BinaryExponent(largestX), ey = BinaryExponent(largestY), ew = BinaryExponent(largestW);

    // Rows √ω·u^j and √ω·v with u = x/2^ex, v = y/2^ey, ω = w/2^ew; column-major.
    std::vector<double> a, b;
    try {
        a.resize(static_cast<size_t>(active) * k);
        b.resize(active);
    } catch (const std::bad_alloc&) {
        return RL_E_MEMORY;
    }
    for (int i = 0, r = 0; i < n; ++i) {
        if (w[i] == 0.0)
            continue;
        const double omega = std::ldexp(w[i], -ew);
        if (omega < DBL_MIN)
            return RL_E_OUT_OF_RANGE; // a weight too small beside the largest to be represented
        const double root = std::sqrt(omega), u = std::ldexp(x[i], -ex);
        double power = first == 0 ? 1.0 : u;
        for (int j = 0; j < k; ++j, power *= u)
            a[static_cast<size_t>(j) * active + r] = root * power;
        b[r++] = root * std::ldexp(y[i], -ey);
    }
    double columnLength[4];
    for (int j = 0; j < k; ++j)
        columnLength[j] = Length(&a[static_cast<size_t>(j) * active], active);

    // Householder QR: column j becomes R[j][j] (kept in diagonal[j]) over its reflector.
    double diagonal[4];
    for (int j = 0; j < k; ++j) {
        double* col = &a[static_cast<size_t>(j) * active];
        const double length = Length(col + j, active - j);
        if (!(length > kRankTolerance * columnLength[j]))
            return RL_E_TOO_FEW; // this power adds nothing the lower ones do not: singular
        const double alpha = col[j] > 0.0 ? -length : length;
        col[j] -= alpha; // the reflector v = col[j..] − alpha·e1, with vᵀv = −2·alpha·v[0]
        const double vv = -alpha * col[j];
        auto reflect = [&](double* target) {
            double dot = 0.0;
            for (int i = j; i < active; ++i)
                dot += col[i] * target[i];
            const double factor = dot / vv;
            for (int i = j; i < active; ++i)
                target[i] -= factor * col[i];
        };
        for (int c = j + 1; c < k; ++c)
            reflect(&a[static_cast<size_t>(c) * active]);
        reflect(b.data());
        diagonal[j] = alpha;
    }
    auto R = [&](int row, int col) {
        return row == col ? diagonal[row] : a[static_cast<size_t>(col) * active + row];
    };

    // R·coef = Qᵀb, and (AᵀA)⁻¹ = R⁻¹·R⁻ᵀ.
    double coef[4] = {0.0, 0.0, 0.0, 0.0};
    for (int j = k - 1; j >= 0; --j) {
        double sum = b[j];
        for (int c = j + 1; c < k; ++c)
            sum -= R(j, c) * coef[c];
        coef[j] = sum / diagonal[j];
    }
    double rInv[4][4] = {};
    for (int c = 0; c < k; ++c) {
        rInv[c][c] = 1.0 / diagonal[c];
        for (int r = c - 1; r >= 0; --r) {
            double sum = 0.0;
            for (int m = r + 1; m <= c; ++m)
                sum += R(r, m) * rInv[m][c];
            rInv[r][c] = -sum / diagonal[r];
        }
    }
    double scaledInverse[4][4] = {};
    for (int r = 0; r < k; ++r)
        for (int c = 0; c < k; ++c)
            for (int m = std::max(r, c); m < k; ++m)
                scaledInverse[r][c] += rInv[r][m] * rInv[c][m];

    // A term that stays below DBL_EPSILON of the curve's largest term over the standards' range is
    // rounding noise and becomes exactly 0; so does a correlation of two coefficients below
    // DBL_EPSILON. Both tests are ratios within the one curve, unchanged by the units.
    const double reach = std::ldexp(largestX, -ex); // max |u|
    double term[4], largestTerm = 0.0;
    for (int j = 0; j < k; ++j) {
        term[j] = std::fabs(coef[j]) * std::pow(reach, first + j);
        largestTerm = std::max(largestTerm, term[j]);
    }
    for (int j = 0; j < k; ++j) {
        if (term[j] < DBL_EPSILON * largestTerm)
            coef[j] = 0.0;
    }
    for (int r = 0; r < k; ++r)
        for (int c = 0; c < k; ++c) {
            if (r != c && std::fabs(scaledInverse[r][c]) <
                              DBL_EPSILON * std::sqrt(scaledInverse[r][r] * scaledInverse[c][c]))
                scaledInverse[r][c] = 0.0;
        }

    // Back to the units of the standards: c = coef·2^(ey − ex·power), M = M_u·2^(−ew − ex·(r + c)).
    // A value that overflows, or that underflows to where it loses its digits, is out of range.
    auto representable = [](double scaled, double value) {
        return scaled == 0.0 || (std::isfinite(value) && std::fabs(value) >= DBL_MIN);
    };
    double c[4] = {0.0, 0.0, 0.0, 0.0};
    double inverse[16] = {};
    for (int j = 0; j < k; ++j) {
        const int power = first + j;
        c[power] = std::ldexp(coef[j], ey - ex * power);
        if (!std::isfinite(coef[j]) || !representable(coef[j], c[power]))
            return RL_E_OUT_OF_RANGE;
        for (int l = 0; l < k; ++l) {
            const int other = first + l;
            const double value = std::ldexp(scaledInverse[j][l], -ew - ex * (power + other));
            if (!std::isfinite(scaledInverse[j][l]) || !representable(scaledInverse[j][l], value))
                return RL_E_OUT_OF_RANGE;
            inverse[4 * power + other] = value;
        }
    }
    std::copy(std::begin(c), std::end(c), m_c);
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
    if (int rc = CheckStandards(standards); rc != RL_OK)
        return Failed(rc);
    const int distinct = m_withConstant ? GetNoOfDifXValues(standards) : GetNoOfNonZeroDifXValues(standards);
    const int needed = m_withConstant ? m_order + 1 : m_order;
    if (distinct < needed)
        return Failed(RL_E_TOO_FEW);
    if (m_order >= 2)
        SetMinMaxInfo(standards);
    const int rc = m_withConstant ? ExecuteRegression(standards) : ExecuteRegressionWith0(standards);
    if (rc != RL_OK)
        return Failed(rc);
    SetFlags();
    return RL_OK;
}

int CNormalPolyTrans::tXtotY(double tX, double* tY) const
{
    if (int rc = Evaluable(); rc != RL_OK)
        return rc;
    const double square = tX * tX;
    const double v = m_c[3] * (square * tX) + m_c[2] * square + m_c[1] * tX + m_c[0];
    return SetFinite(v, tY, RL_E_NO_SOLUTION);
}

int CNormalPolyTrans::GetDetectionLimit(double, double*) const
{
    return RL_E_NOT_SUPPORTED;
}

int C1Without0::tYtotX(double tY, double* tX) const
{
    if (int rc = Evaluable(); rc != RL_OK)
        return rc;
    if (m_c[1] == 0.0) // a slope that is noise beside the constant was stored as exactly 0
        return RL_E_ZERO_SLOPE;
    return SetFinite((tY - m_c[0]) / m_c[1], tX, RL_E_NO_SOLUTION);
}

int C1Without0::GetDetectionLimit(double delta, double* tX) const
{
    if (int rc = Evaluable(); rc != RL_OK)
        return rc;
    const double target = m_c[1] >= 0.0 ? m_c[0] + delta : m_c[0] - delta;
    return tYtotX(target, tX);
}

int C2Without0::tYtotX(double tY, double* tX) const
{
    if (int rc = Evaluable(); rc != RL_OK)
        return rc;
    double r1 = 0.0, r2 = 0.0;
    switch (C2ndPolynomial(m_c[2], m_c[1], m_c[0]).GetRealSolution(tY, &r1, &r2)) {
    case 0:
        return RL_E_NO_SOLUTION;
    case 1:
        return SetFinite(r1, tX, RL_E_NO_SOLUTION);
    default:
        break;
    }
    // A root on a bound of the range may come out an ulp or two beyond it: it still lies inside.
    const double slack = 4.0 * DBL_EPSILON * std::max(std::fabs(m_minX), std::fabs(m_maxX));
    const bool in1 = m_minX - slack <= r1 && r1 <= m_maxX + slack;
    const bool in2 = m_minX - slack <= r2 && r2 <= m_maxX + slack;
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
    if (int rc = Evaluable(); rc != RL_OK)
        return rc;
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
    if (int rc = Evaluable(); rc != RL_OK)
        return rc;
    C3rdPolynomial cubic(m_c[3], m_c[2], m_c[1], m_c[0]);
    cubic.SetFirstCandidate(x0);
    return cubic.GetRealSolution(tY, tX);
}

int C3Without0::GetPoles(double* p1, double* p2) const
{
    *p1 = *p2 = 0.0;
    if (m_c[3] == 0.0)
        return 0; // no cubic term, no pair of extreme points
    // The extreme points are the roots of the slope 3c3·x² + 2c2·x + c1; its discriminant, scaled
    // to the coefficients, is zero when it is rounding noise beside the terms it is made of.
    const double a = 3.0 * m_c[3], b = 2.0 * m_c[2], c = m_c[1];
    const double largest = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
    int e = 0;
    std::frexp(largest, &e);
    const double as = std::ldexp(a, -e), bs = std::ldexp(b, -e), cs = std::ldexp(c, -e);
    const double d = bs * bs - 4.0 * as * cs;
    if (std::fabs(d) <= 8.0 * DBL_EPSILON * (bs * bs + 4.0 * std::fabs(as * cs))) {
        const double root = -bs / (2.0 * as);
        if (!std::isfinite(root))
            return 0;
        *p1 = *p2 = root;
        return 1;
    }
    if (d < 0.0)
        return 0;
    double r1 = 0.0, r2 = 0.0;
    if (C2ndPolynomial(a, b, c).GetRealSolution(0.0, &r1, &r2) != 2)
        return 0;
    *p1 = r2; // the larger first, as (√D − 2c2)/(6c3) gives it for c3 > 0
    *p2 = r1;
    if (m_c[3] < 0.0)
        std::swap(*p1, *p2);
    return 2;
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

int C3Without0::CreateTransObject(const CDataPairList& standards)
{
    const int rc = CNormalPolyTrans::CreateTransObject(standards);
    if (rc == RL_OK)
        PrepareInverse();
    return rc;
}

// What the inversion needs of the curve alone, worked out once per fit: the values at the ends of
// the standards' range and, when the curve turns inside it, its monotone segments.
void C3Without0::PrepareInverse()
{
    Inverse& v = m_inverseTable;
    v = Inverse();
    if ((v.rc = tXtotY(m_minX, &v.yLo)) != RL_OK || (v.rc = tXtotY(m_maxX, &v.yHi)) != RL_OK)
        return;
    double p1 = 0.0, p2 = 0.0;
    if (m_c[3] == 0.0 || GetPoles(&p1, &p2) < 2)
        return;
    if (p1 > p2)
        std::swap(p1, p2);
    int count = 0;
    v.xs[count++] = m_minX;
    for (double p : {p1, p2}) {
        if (m_minX <= p && p <= m_maxX)
            v.xs[count++] = p;
    }
    if (count == 1)
        return;
    v.xs[count++] = m_maxX;
    for (int i = 0; i < count; ++i) {
        if ((v.rc = tXtotY(v.xs[i], &v.values[i])) != RL_OK)
            return;
    }
    v.count = count;
}

int C3Without0::tYtotX(double tY, double* tX) const
{
    if (int rc = Evaluable(); rc != RL_OK)
        return rc;
    if (!(m_maxY > m_minY))
        return RL_E_NO_Y_RANGE;
    const Inverse& v = m_inverseTable;
    if (v.rc != RL_OK)
        return v.rc;

    // When the curve turns inside the range, solve on the first monotone segment holding tY,
    // started by interpolation along that segment.
    if (v.count > 0) {
        const int i = FindGoodIndex(v.count, tY, v.values);
        if (i >= 0 && v.values[i + 1] != v.values[i]) {
            const double start =
                v.xs[i] + (v.xs[i + 1] - v.xs[i]) * (tY - v.values[i]) / (v.values[i + 1] - v.values[i]);
            return Get3rdOrderSolution(start, tY, tX);
        }
    }
    // Otherwise start by linear interpolation over the whole range.
    const double span = v.yHi != v.yLo ? v.yHi - v.yLo : m_maxY - m_minY;
    const double x0 = m_minX + (m_maxX - m_minX) * (tY - v.yLo) / span;
    return Get3rdOrderSolution(x0, tY, tX);
}

int C3Without0::GetDetectionLimit(double delta, double* tX) const
{
    if (int rc = Evaluable(); rc != RL_OK)
        return rc;
    const double slope = m_c[1] + 2.0 * m_c[2] + 3.0 * m_c[3]; // slope at tX = 1
    const double target = slope >= 0.0 ? m_c[0] + delta : m_c[0] - delta;
    return tYtotX(target, tX);
}

} // namespace RegressLib
