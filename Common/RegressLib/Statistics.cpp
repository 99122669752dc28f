/*
 * Computes the figures that judge a fitted curve: weighted sums, correlations, residual deviations
 * and the half-widths of its 95 % bands. Update works in layers: the base class checks the pairs
 * and sums x and y, CCPolyStatistics adds the sums over fitted values and residuals, and the two
 * distribution classes finish by setting the multiplier that scales the bands. The pairs must
 * already carry their fitted values, and the number of fitted parameters must be set before
 * Update, since the degrees of freedom depend on it. Band widths and coefficient variances also
 * need the inverse matrix from SetCorrelations.
 */
#include "Common/RegressLib/Statistics.h"
#include "Common/RegressLib/RegressCodes.h"

#include <cfloat>
#include <cmath>
#include <initializer_list>

namespace RegressLib {

REGRESS_IMPLEMENT_DYNAMIC(CCCValueValid, CObject)
REGRESS_IMPLEMENT_DYNCREATE(CCCStatistics, CObject)
REGRESS_IMPLEMENT_DYNCREATE(CCPolyStatistics, CCCStatistics)
REGRESS_IMPLEMENT_DYNCREATE(CCCTDistribution, CCPolyStatistics)
REGRESS_IMPLEMENT_DYNCREATE(CCCFDistribution, CCPolyStatistics)

namespace {

// Quantiles of Student's t with ν = 1..30 degrees of freedom, rounded to three decimals.
constexpr double kT90[30] = {6.314, 2.920, 2.353, 2.132, 2.015, 1.943, 1.895, 1.860, 1.833, 1.812,
                             1.796, 1.782, 1.771, 1.761, 1.753, 1.746, 1.740, 1.734, 1.729, 1.725,
                             1.721, 1.717, 1.714, 1.711, 1.708, 1.706, 1.703, 1.701, 1.699, 1.697};
constexpr double kT95[30] = {12.706, 4.303, 3.182, 2.776, 2.571, 2.447, 2.365, 2.306, 2.262, 2.228,
                             2.201,  2.179, 2.160, 2.145, 2.131, 2.120, 2.110, 2.101, 2.093, 2.086,
                             2.080,  2.074, 2.069, 2.064, 2.060, 2.056, 2.052, 2.048, 2.045, 2.042};

// F(0.95; p, ν) for p = 1..4 and ν = 1..30, rounded to two decimals (one for ν = 1).
constexpr double kF95[4][30] = {
    {161.4, 18.51, 10.13, 7.71, 6.61, 5.99, 5.59, 5.32, 5.12, 4.96, 4.84, 4.75, 4.67, 4.60, 4.54,
     4.49,  4.45,  4.41,  4.38, 4.35, 4.32, 4.30, 4.28, 4.26, 4.24, 4.23, 4.21, 4.20, 4.18, 4.17},
    {199.5, 19.00, 9.55, 6.94, 5.79, 5.14, 4.74, 4.46, 4.26, 4.10, 3.98, 3.89, 3.81, 3.74, 3.68,
     3.63,  3.59,  3.55, 3.52, 3.49, 3.47, 3.44, 3.42, 3.40, 3.39, 3.37, 3.35, 3.34, 3.33, 3.32},
    {215.7, 19.16, 9.28, 6.59, 5.41, 4.76, 4.35, 4.07, 3.86, 3.71, 3.59, 3.49, 3.41, 3.34, 3.29,
     3.24,  3.20,  3.16, 3.13, 3.10, 3.07, 3.05, 3.03, 3.01, 2.99, 2.98, 2.96, 2.95, 2.93, 2.92},
    {224.6, 19.25, 9.12, 6.39, 5.19, 4.53, 4.12, 3.84, 3.63, 3.48, 3.36, 3.26, 3.18, 3.11, 3.06,
     3.01,  2.96,  2.93, 2.90, 2.87, 2.84, 2.82, 2.80, 2.78, 2.76, 2.74, 2.73, 2.71, 2.70, 2.69},
};

// Beyond ν = 30: F = 1 / (1/A − B / (ν − C)).
struct FAsymptote {
    // As ν grows the B term fades and F tends to A. For p = 1 and ν = 60 this gives 1 / (1/3.84 −
    // 0.644531 / 61.275) ≈ 4.00.
    double a, b, c;
};
// Row p − 1 belongs to p, in the same order as the rows of kF95.
constexpr FAsymptote kFAsymptote[4] = {
    {3.84, 0.644531, -1.275},
    {3.0, 0.896, 2.112},
    {2.6, 1.420118, -3.692308},
    {2.37, 1.709128, -4.050633},
};

// A centred sum of squares S = Σw·(v − v̄)² this small against the raw one Σw·v² = S + Σw·v̄² is
// rounding noise, not variation. Compared as root-mean-square deviation against the mean, so that
// neither the units nor an overflowing raw sum decide.
bool NoSpread(double centred, double sumW, double mean)
{
    // sumW must be above 0. The limit is about 6e-8 of the combined size, so values around 100
    // need a deviation of roughly 6e-6 to count as spread. The negated comparison makes a NaN
    // answer "no spread" as well.
    const double deviation = std::sqrt(centred / sumW);
    return !(deviation > 4.0 * std::sqrt(DBL_EPSILON) * std::hypot(deviation, mean));
}

bool AllFinite(std::initializer_list<double> values)
{
    for (double v : values) {
        if (!std::isfinite(v))
            return false;
    }
    return true;
}

} // namespace

void CCCValueValid::Set(double value)
{
    // The value is stored even when it is not finite; only the flag tells a reader not to use it.
    m_value = value;
    m_valid = std::isfinite(value) ? 1 : 0;
}

int CCCStatistics::Update(const CDataPairList& pairs)
{
    *this = CCCStatistics();
    if (pairs.empty())
        return RL_E_INDEX;
    // The whole list is checked before anything is summed, so a bad pair late in the list cannot
    // leave partial sums behind.
    for (const CDataPair& p : pairs) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()) || !std::isfinite(p.weight()))
            return RL_E_OUT_OF_RANGE;
        // A weight of exactly 0 passes: such a pair adds nothing to the weighted sums but still
        // counts in m_n, and so in the degrees of freedom.
        if (p.weight() < 0.0)
            return RL_E_WEIGHT;
    }
    for (const CDataPair& p : pairs) {
        const double w = p.weight(), x = p.x(), y = p.y();
        ++m_n;
        m_sumW += w;
        m_sumWX += w * x;
        m_sumWY += w * y;
        m_sumWXX += w * x * x;
        m_sumWXY += w * x * y;
        m_sumWYY += w * y * y;
    }
    // Guards the two divisions below; it is reached with a zero sum when each weight is 0.
    if (!(m_sumW > 0.0)) {
        *this = CCCStatistics();
        return RL_E_WEIGHT; // no standard carries weight
    }
    m_aveX = m_sumWX / m_sumW;
    m_aveY = m_sumWY / m_sumW;
    // Centred second pass: the same quantities as the textbook differences without their cancellation.
    for (const CDataPair& p : pairs) {
        const double dx = p.x() - m_aveX, dy = p.y() - m_aveY;
        m_sxx += p.weight() * dx * dx;
        m_sxy += p.weight() * dx * dy;
        m_syy += p.weight() * dy * dy;
    }
    // An overflow in one sum spreads to infinity or NaN in what is derived from it, so one test at
    // the end covers both passes.
    if (!AllFinite(
            {m_sumW, m_sumWX, m_sumWY, m_sumWXX, m_sumWXY, m_sumWYY, m_aveX, m_aveY, m_sxx, m_sxy, m_syy})) {
        *this = CCCStatistics();
        return RL_E_OUT_OF_RANGE; // the sums overflow a double
    }
    // Set last, so that the flag is true only when the means and both passes hold finite numbers.
    m_updated = true;
    return RL_OK;
}

int CCCStatistics::Correlation(double sxx, double sxy, double syy, double meanX, double meanY,
                               double* r) const
{
    if (!m_updated || m_n < 2 || NoSpread(sxx, m_sumW, meanX) || NoSpread(syy, m_sumW, meanY))
        return 0;
    // The roots are taken separately because the product could overflow: with sxx = syy = 1e200 it
    // would be infinite, while 1e100 · 1e100 is still a normal double.
    const double value = sxy / (std::sqrt(sxx) * std::sqrt(syy));
    if (!std::isfinite(value))
        return 0;
    *r = value;
    return 1;
}

int CCPolyStatistics::Update(const CDataPairList& pairs)
{
    // The base Update resets only its own members, so the ones added here are cleared first;
    // otherwise an early return would leave results of the previous run. m_restricted and the
    // correlation matrix are inputs and survive on purpose.
    m_sumWF = m_sumWFF = m_sumWFY = m_sfy = m_sff = m_aveF = m_sse = m_meanE = 0.0;
    m_multiplier.Invalidate();
    m_t90.Invalidate();
    m_sdErrors.Invalidate();
    m_estErrorDeviation.Invalidate();
    if (int rc = CCCStatistics::Update(pairs); rc != RL_OK)
        return rc;

    // The plain sum of residuals feeds the unweighted mean and standard deviation, whereas m_sse
    // is weighted.
    double sumE = 0.0;
    for (const CDataPair& p : pairs) {
        const double w = p.weight(), f = p.fitted(), y = p.y();
        const double e = y - f;
        m_sumWF += w * f;
        m_sumWFF += w * f * f;
        m_sumWFY += w * f * y;
        m_sse += w * e * e;
        sumE += e;
    }
    m_aveF = m_sumWF / m_sumW;
    m_meanE = sumE / m_n;
    // The means must be complete before this second pass can centre on them, as in the base class.
    double centredE = 0.0;
    for (const CDataPair& p : pairs) {
        const double df = p.fitted() - m_aveF, dy = p.y() - m_aveY;
        const double de = (p.y() - p.fitted()) - m_meanE;
        m_sfy += p.weight() * df * dy;
        m_sff += p.weight() * df * df;
        centredE += de * de;
    }
    // The base Update has already declared success, so that has to be taken back. The flagged
    // values are still invalid from the start of this method.
    if (!AllFinite({m_sumWF, m_sumWFF, m_sumWFY, m_sse, m_aveF, m_meanE, m_sfy, m_sff, centredE})) {
        m_updated = false; // a fitted value that is not finite, or sums that overflow
        return RL_E_OUT_OF_RANGE;
    }

    // ν can be 0 or negative, for example 2 standards with 2 fitted parameters, and then no
    // deviation is set. With SSE = 0.08, 6 standards and 2 parameters, ν = 4 and s = sqrt(0.02) ≈
    // 0.141.
    const int nu = GetDegreesOfFreedom();
    if (nu > 0)
        m_estErrorDeviation.Set(std::sqrt(m_sse / nu));
    if (m_n > 1)
        m_sdErrors.Set(std::sqrt(centredE / (m_n - 1)));
    double t = 0.0;
    if (m_restricted != 0 && Calculate_t90_Value(nu, &t))
        m_t90.Set(t);
    return RL_OK;
}

void CCPolyStatistics::SetCorrelations(const double* sixteen)
{
    // Reads exactly 16 values and copies them, so the caller's array need not outlive the call.
    for (int i = 0; i < 16; ++i)
        m_correlations[i] = sixteen[i];
    m_hasCorrelations = true;
}

int CCPolyStatistics::GetSquaredFactorDeviation(double tX, double* q) const
{
    const double* m = m_correlations;
    // Only entries with r <= c are read; the factors of 2 below stand for the mirrored ones, so
    // the matrix must be symmetric. The factor of tX² collects the index pairs that add up to 2:
    // (0,2), (2,0) and (1,1).
    auto M = [m](int r, int c) { return m[4 * r + c]; };
    // Factors of the powers tX^0 .. tX^6; a power whose factor is 0 (not fitted) is left out, so
    // that a large tX cannot turn 0·tX^k into NaN.
    const double factor[7] = {M(0, 0),
                              2.0 * M(0, 1),
                              2.0 * M(0, 2) + M(1, 1),
                              2.0 * (M(0, 3) + M(1, 2)),
                              2.0 * M(1, 3) + M(2, 2),
                              2.0 * M(2, 3),
                              M(3, 3)};
    double value = factor[0];
    for (int k = 1; k <= 6; ++k) {
        if (factor[k] != 0.0)
            value += factor[k] * std::pow(tX, k);
    }
    if (!std::isfinite(value))
        return 0;
    *q = value;
    return 1;
}

int CCPolyStatistics::Offset(double tX, double extra, double* offset) const
{
    // m_multiplier is set by the Update of the distribution classes alone, so a plain
    // CCPolyStatistics answers no band.
    if (!m_updated || !m_multiplier.GetValidFlag() || !m_estErrorDeviation.GetValidFlag() ||
        !m_hasCorrelations)
        return RL_E_NOT_AVAILABLE;
    double q = 0.0;
    if (!GetSquaredFactorDeviation(tX, &q))
        return RL_E_NOT_AVAILABLE;
    // M is positive definite, so q < 0 can only be rounding of a value near zero.
    q = std::fmax(q, 0.0);
    // With q = 0.25, multiplier 2.776 and s = 0.1 the confidence offset is 0.5 · 0.2776 ≈ 0.139;
    // the prediction offset, with extra = 1, is sqrt(1.25) · 0.2776 ≈ 0.310.
    const double value = std::sqrt(q + extra) * m_multiplier.GetValue() * m_estErrorDeviation.GetValue();
    return SetFinite(value, offset, RL_E_NOT_AVAILABLE);
}

int CCPolyStatistics::Get95ConfidenceOffset(double tX, double* offset) const
{
    return Offset(tX, 0.0, offset);
}

int CCPolyStatistics::GetErrorPredictionOffset(double tX, double* offset) const
{
    return Offset(tX, 1.0, offset);
}

int CCPolyStatistics::GetCorrelationCoefficient(double* r) const
{
    return Correlation(m_sxx, m_sxy, m_syy, m_aveX, m_aveY, r);
}

int CCPolyStatistics::GetFitnessValue(double* r) const
{
    return Correlation(m_sff, m_sfy, m_syy, m_aveF, m_aveY, r);
}

namespace {
int Read(const CCCValueValid& v, double* out)
{
    if (!v.GetValidFlag())
        return 0;
    *out = v.GetValue();
    return 1;
}
} // namespace

int CCPolyStatistics::GetEstimatedErrorDeviation(double* s) const
{
    return Read(m_estErrorDeviation, s);
}
int CCPolyStatistics::GetStandardDeviationofErrors(double* s) const
{
    return Read(m_sdErrors, s);
}
int CCPolyStatistics::Gett90Constant(double* t) const
{
    return Read(m_t90, t);
}
int CCPolyStatistics::GetConfidenceMultiplier(double* m) const
{
    return Read(m_multiplier, m);
}

int CCPolyStatistics::GetVarianceofCoefficients(double* v0, double* v1, double* v2, double* v3) const
{
    if (!m_estErrorDeviation.GetValidFlag() || !m_hasCorrelations)
        return 0;
    const double s2 = m_estErrorDeviation.GetValue() * m_estErrorDeviation.GetValue();
    // Collected locally first, so that the four outputs are written together or not at all.
    double v[4];
    for (int k = 0; k < 4; ++k) {
        // In a row-major 4 × 4 matrix the diagonal entry k lies at 4k + k = 5k.
        v[k] = s2 * m_correlations[5 * k];
        if (!std::isfinite(v[k]))
            return 0;
    }
    *v0 = v[0];
    *v1 = v[1];
    *v2 = v[2];
    *v3 = v[3];
    return 1;
}

int CCPolyStatistics::IsIntervalsValid() const
{
    // The correlation matrix is not part of this test, so Offset can still refuse a band when this
    // answers 1.
    return m_updated && m_restricted != 0 && GetDegreesOfFreedom() >= 1 && m_multiplier.GetValidFlag() &&
                   m_sdErrors.GetValidFlag() && m_estErrorDeviation.GetValidFlag()
               ? 1
               : 0;
}

int CCPolyStatistics::Calculate_t90_Value(int nu, double* t)
{
    // Rejecting ν < 1 also keeps the table index ν − 1 from going negative. For ν = 31 the formula
    // gives about 1.695, following on from 1.697 at ν = 30.
    if (nu < 1)
        return 0;
    *t = nu <= 30 ? kT90[nu - 1] : 1.0 / (0.60790273556231 - 0.57649134801 / (nu + 0.94832826));
    return 1;
}

int CCPolyStatistics::Calculate_t95_Value(int nu, double* t)
{
    if (nu < 1)
        return 0;
    *t = nu <= 30 ? kT95[nu - 1] : 1.0 / (0.5102040816326531 - 0.619701468474 / (nu + 0.246872942));
    return 1;
}

int CCPolyStatistics::Calculate_F95_Value(int p, int nu, double* f)
{
    // Both limits protect the row and column index into the tables.
    if (p < 1 || p > 4 || nu < 1)
        return 0;
    if (nu <= 30) {
        *f = kF95[p - 1][nu - 1];
    } else {
        const FAsymptote& a = kFAsymptote[p - 1];
        *f = 1.0 / (1.0 / a.a - a.b / (nu - a.c));
    }
    return 1;
}

int CCCTDistribution::Update(const CDataPairList& pairs)
{
    if (int rc = CCPolyStatistics::Update(pairs); rc != RL_OK)
        return rc;
    const int nu = GetDegreesOfFreedom();
    double t = 0.0;
    if (m_restricted != 0 && nu > 0 && Calculate_t95_Value(nu, &t)) {
        m_multiplier.Set(t);
        return RL_OK;
    }
    // The sums and residual figures stay valid in this case; only the multiplier is absent. A
    // caller can therefore treat this code as "no bands" rather than as a failed Update.
    return RL_E_NOT_AVAILABLE;
}

int CCCFDistribution::Update(const CDataPairList& pairs)
{
    if (int rc = CCPolyStatistics::Update(pairs); rc != RL_OK)
        return rc;
    double f = 0.0;
    // The parameter count serves as p, so 0 or more than 4 parameters give no multiplier. For p =
    // 2 and ν = 4, F = 6.94 and the multiplier is sqrt(13.88) ≈ 3.73.
    if (Calculate_F95_Value(m_restricted, GetDegreesOfFreedom(), &f)) {
        m_multiplier.Set(std::sqrt(2.0 * f)); // the factor 2 whatever p is
        return RL_OK;
    }
    return RL_E_NOT_AVAILABLE;
}

} // namespace RegressLib
