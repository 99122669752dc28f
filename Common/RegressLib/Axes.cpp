/*
 * Converts the x and y values of calibration standards to a transformed scale and back. Each axis
 * class pairs a forward transform with its inverse, both built on the shared helpers below, which
 * report a status code and pass the result through a pointer. CreateCCXAxis and CreateCCYAxis
 * answer 1 or 0 instead, for whether the standards suit the axis. Only the logit axis takes state
 * from the standards, so its CreateCCYAxis has to run before its transforms.
 */
#include "Common/RegressLib/Axes.h"
#include "Common/RegressLib/RegressCodes.h"

#include <algorithm>
#include <cmath>

namespace RegressLib {

REGRESS_IMPLEMENT_DYNAMIC(CBaseCCXAxis, CObject)
REGRESS_IMPLEMENT_DYNAMIC(CBaseCCYAxis, CObject)
REGRESS_IMPLEMENT_DYNCREATE(CLinearCCXAxis, CBaseCCXAxis)
REGRESS_IMPLEMENT_DYNCREATE(CLogCCXAxis, CBaseCCXAxis)
REGRESS_IMPLEMENT_DYNCREATE(CNaturalLogCCXAxis, CBaseCCXAxis)
REGRESS_IMPLEMENT_DYNCREATE(CSqrtCCXAxis, CBaseCCXAxis)
REGRESS_IMPLEMENT_DYNCREATE(CInverseCCXAxis, CBaseCCXAxis)
REGRESS_IMPLEMENT_DYNCREATE(CSqrdInverseCCXAxis, CBaseCCXAxis)
REGRESS_IMPLEMENT_DYNCREATE(CLinearCCYAxis, CBaseCCYAxis)
REGRESS_IMPLEMENT_DYNCREATE(CLogCCYAxis, CBaseCCYAxis)
REGRESS_IMPLEMENT_DYNCREATE(CNaturalLogCCYAxis, CBaseCCYAxis)
REGRESS_IMPLEMENT_DYNCREATE(CSqrtCCYAxis, CBaseCCYAxis)
REGRESS_IMPLEMENT_DYNCREATE(CInverseCCYAxis, CBaseCCYAxis)
REGRESS_IMPLEMENT_DYNCREATE(CSqrdInverseCCYAxis, CBaseCCYAxis)
REGRESS_IMPLEMENT_DYNCREATE(CLogitCCYAxis, CBaseCCYAxis)

namespace {

// The shared transforms; each answers RL_OK with a finite result or RL_E_AXIS_DOMAIN. A value
// whose transform would be infinite (log of 0, an overflowing power) is outside the domain.
int Identity(double v, double* t)
{
    // Not a plain copy: NaN and infinity are refused here as well.
    return SetFinite(v, t, RL_E_AXIS_DOMAIN);
}

int Log10(double v, double* t)
{
    // The comparison is false for NaN too, so NaN never reaches the logarithm. 1000 gives 3.
    return v > 0.0 ? SetFinite(std::log10(v), t, RL_E_AXIS_DOMAIN) : RL_E_AXIS_DOMAIN;
}
int Pow10(double t, double* v)
{
    // Any finite t is allowed in, but 10^400 overflows to infinity and is answered with
    // RL_E_AXIS_DOMAIN.
    return SetFinite(std::pow(10.0, t), v, RL_E_AXIS_DOMAIN);
}

int Ln(double v, double* t)
{
    return v > 0.0 ? SetFinite(std::log(v), t, RL_E_AXIS_DOMAIN) : RL_E_AXIS_DOMAIN;
}
int Exp(double t, double* v)
{
    // Overflows from about t = 710 on, which SetFinite turns into the domain error.
    return SetFinite(std::exp(t), v, RL_E_AXIS_DOMAIN);
}

int Sqrt(double v, double* t)
{
    // Zero is allowed here, unlike in the logarithms.
    return v >= 0.0 ? SetFinite(std::sqrt(v), t, RL_E_AXIS_DOMAIN) : RL_E_AXIS_DOMAIN;
}
int Square(double t, double* v)
{
    // A root is never negative, so a negative t has no source value: -3 would square to 9, whose
    // root is 3.
    return t >= 0.0 ? SetFinite(t * t, v, RL_E_AXIS_DOMAIN) : RL_E_AXIS_DOMAIN;
}

// 1/v is its own inverse.
int Reciprocal(double v, double* t)
{
    // 4 gives 0.25 and 0.25 gives 4 again. Negative values are refused although their reciprocal
    // is finite.
    return v > 0.0 ? SetFinite(1.0 / v, t, RL_E_AXIS_DOMAIN) : RL_E_AXIS_DOMAIN;
}

int SqrdInverse(double v, double* t)
{
    // 2 gives 0.25. For a tiny v such as 1e-170 the square underflows to 0, and the infinite
    // quotient is refused.
    return v > 0.0 ? SetFinite(1.0 / (v * v), t, RL_E_AXIS_DOMAIN) : RL_E_AXIS_DOMAIN;
}
int InvSqrt(double t, double* v)
{
    // Undoes SqrdInverse: 0.25 gives 1 / 0.5 = 2.
    return t > 0.0 ? SetFinite(1.0 / std::sqrt(t), v, RL_E_AXIS_DOMAIN) : RL_E_AXIS_DOMAIN;
}

// Answers 1 or 0, not an RL_ code, and stops at the first value that fails. An empty list passes.
template <typename Pred> int AllX(const CDataPairList& standards, Pred pred)
{
    return std::all_of(standards.begin(), standards.end(), [&](const CDataPair& p) { return pred(p.x()); })
               ? 1
               : 0;
}

template <typename Pred> int AllY(const CDataPairList& standards, Pred pred)
{
    return std::all_of(standards.begin(), standards.end(), [&](const CDataPair& p) { return pred(p.y()); })
               ? 1
               : 0;
}

// False for NaN but true for infinity, so a passed check does not replace looking at the code each
// transform returns.
bool Positive(double v)
{
    return v > 0.0;
}
bool NonNegative(double v)
{
    return v >= 0.0;
}
bool Finite(double v)
{
    return std::isfinite(v);
}

} // namespace

int CLinearCCXAxis::XtotX(double x, double* tX) const
{
    return Identity(x, tX);
}
int CLinearCCXAxis::tXtoX(double tX, double* x) const
{
    return Identity(tX, x);
}
// Accepts any list, even an empty one; a value that is not finite shows up only in XtotX.
int CLinearCCXAxis::CreateCCXAxis(const CDataPairList&)
{
    return 1;
}

int CLogCCXAxis::XtotX(double x, double* tX) const
{
    return Log10(x, tX);
}
int CLogCCXAxis::tXtoX(double tX, double* x) const
{
    return Pow10(tX, x);
}
// A single standard at x = 0 is enough to rule this axis out.
int CLogCCXAxis::CreateCCXAxis(const CDataPairList& s)
{
    return AllX(s, Positive);
}

int CNaturalLogCCXAxis::XtotX(double x, double* tX) const
{
    return Ln(x, tX);
}
int CNaturalLogCCXAxis::tXtoX(double tX, double* x) const
{
    return Exp(tX, x);
}
int CNaturalLogCCXAxis::CreateCCXAxis(const CDataPairList& s)
{
    return AllX(s, Positive);
}

int CSqrtCCXAxis::XtotX(double x, double* tX) const
{
    return Sqrt(x, tX);
}
int CSqrtCCXAxis::tXtoX(double tX, double* x) const
{
    return Square(tX, x);
}
// Standards at zero are fine here, where the logarithmic and inverse axes reject them.
int CSqrtCCXAxis::CreateCCXAxis(const CDataPairList& s)
{
    return AllX(s, NonNegative);
}

int CInverseCCXAxis::XtotX(double x, double* tX) const
{
    return Reciprocal(x, tX);
}
int CInverseCCXAxis::tXtoX(double tX, double* x) const
{
    return Reciprocal(tX, x);
}
int CInverseCCXAxis::CreateCCXAxis(const CDataPairList& s)
{
    return AllX(s, Positive);
}

int CSqrdInverseCCXAxis::XtotX(double x, double* tX) const
{
    return SqrdInverse(x, tX);
}
int CSqrdInverseCCXAxis::tXtoX(double tX, double* x) const
{
    return InvSqrt(tX, x);
}
int CSqrdInverseCCXAxis::CreateCCXAxis(const CDataPairList& s)
{
    return AllX(s, Positive);
}

// The y axes from here to the squared inverse mirror the x axes on the same helpers; their checks
// read y() instead of x().
int CLinearCCYAxis::YtotY(double y, double* tY) const
{
    return Identity(y, tY);
}
int CLinearCCYAxis::tYtoY(double tY, double* y) const
{
    return Identity(tY, y);
}
int CLinearCCYAxis::CreateCCYAxis(const CDataPairList&)
{
    return 1;
}

int CLogCCYAxis::YtotY(double y, double* tY) const
{
    return Log10(y, tY);
}
int CLogCCYAxis::tYtoY(double tY, double* y) const
{
    return Pow10(tY, y);
}
int CLogCCYAxis::CreateCCYAxis(const CDataPairList& s)
{
    return AllY(s, Positive);
}

int CNaturalLogCCYAxis::YtotY(double y, double* tY) const
{
    return Ln(y, tY);
}
int CNaturalLogCCYAxis::tYtoY(double tY, double* y) const
{
    return Exp(tY, y);
}
int CNaturalLogCCYAxis::CreateCCYAxis(const CDataPairList& s)
{
    return AllY(s, Positive);
}

int CSqrtCCYAxis::YtotY(double y, double* tY) const
{
    return Sqrt(y, tY);
}
int CSqrtCCYAxis::tYtoY(double tY, double* y) const
{
    return Square(tY, y);
}
int CSqrtCCYAxis::CreateCCYAxis(const CDataPairList& s)
{
    return AllY(s, NonNegative);
}

int CInverseCCYAxis::YtotY(double y, double* tY) const
{
    return Reciprocal(y, tY);
}
int CInverseCCYAxis::tYtoY(double tY, double* y) const
{
    return Reciprocal(tY, y);
}
int CInverseCCYAxis::CreateCCYAxis(const CDataPairList& s)
{
    return AllY(s, Positive);
}

int CSqrdInverseCCYAxis::YtotY(double y, double* tY) const
{
    return SqrdInverse(y, tY);
}
int CSqrdInverseCCYAxis::tYtoY(double tY, double* y) const
{
    return InvSqrt(tY, y);
}
int CSqrdInverseCCYAxis::CreateCCYAxis(const CDataPairList& s)
{
    return AllY(s, Positive);
}

// Calling it again with usable standards replaces both bounds, so transformed values from before
// no longer match.
int CLogitCCYAxis::CreateCCYAxis(const CDataPairList& standards)
{
    // This must precede minmax_element: a NaN would break the ordering it relies on, and an empty
    // list would give iterators that cannot be dereferenced.
    if (standards.empty() || !AllY(standards, Finite))
        return 1; // bounds stay; every transform of a signal then fails on them
    auto [lo, hi] = std::minmax_element(standards.begin(), standards.end(),
                                        [](const CDataPair& a, const CDataPair& b) { return a.y() < b.y(); });
    // Signals from 100 to 1100 give a margin of 100 and bounds of 0 and 1200. Without the margin
    // the lowest and highest standards would sit on the bounds, where the logit is infinite.
    const double margin = 0.1 * (hi->y() - lo->y());
    m_upper = hi->y() + margin;
    m_lower = lo->y() - margin;
    return 1;
}

int CLogitCCYAxis::YtotY(double y, double* tY) const
{
    // Signals outside the bounds get their own codes, so a caller can tell too low from too high.
    // NaN passes both comparisons and ends in the domain error below.
    if (y < m_lower)
        return RL_E_LOGIT_BELOW;
    if (y > m_upper)
        return RL_E_LOGIT_ABOVE;
    // At either bound, or with no signal range, the logit is infinite or undefined.
    const double q = (y - m_lower) / (m_upper - m_lower);
    // With bounds 0 and 1200, a signal of 600 gives q = 0.5 and a logit of 0, and 100 gives
    // ln(1/11), about -2.4.
    return SetFinite(std::log(q / (1.0 - q)), tY, RL_E_AXIS_DOMAIN);
}

int CLogitCCYAxis::tYtoY(double tY, double* y) const
{
    // lower + (upper - lower) * e^t / (e^t + 1), written as a logistic that cannot overflow.
    const double share = tY >= 0.0 ? 1.0 / (1.0 + std::exp(-tY)) : std::exp(tY) / (1.0 + std::exp(tY));
    // A very large tY rounds to the bound itself, a signal YtotY does not take back.
    return SetFinite(m_lower + (m_upper - m_lower) * share, y, RL_E_AXIS_DOMAIN);
}

} // namespace RegressLib
