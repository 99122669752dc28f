/*
 * Computes the enzyme analyses as functions on plain doubles that keep no state between calls. An
 * analysis usually runs from TransformX and TransformY through FitLine to ConstantsFromLine, while
 * LineFromConstants goes the opposite way for given constants; HillX and HillY lead through the
 * same fit to HillFromLine, and DixonY to InhibitionConstant. Divisors are tested before a
 * division, and results are tested for being finite afterwards, because a divisor that passes can
 * still give an overflow. RangeAccumulator is the one piece with state, collecting a series value
 * by value.
 */
#include "Spectro/KineticsComponents/EnzymeData/Math/EnzymeMath.h"

#include "Common/RegressLib/RegressLib.h"

#include <cmath>
#include <memory>

namespace EnzymeData {

namespace {

// The last gate for single numbers. For example s = 1e300 over v = 1e-20 passes the divisor guard
// but overflows to infinity, and is refused here.
ValueResult value(double v)
{
    if (!std::isfinite(v))
        return {false, 0.0, "the value is not finite"};
    return {true, v, ""};
}

// Only the pointer is kept, so the reason must outlive the result; string literals do.
ValueResult refused(const char* reason)
{
    return {false, 0.0, reason};
}

bool validTransform(int transform)
{
    return transform >= 0 && transform < kTransformCount;
}

// One row per transform: how x and y are made from (S, v), and which divisor each needs.
struct TransformRow {
    const char* name;
    double (*x)(double s, double v);
    double (*y)(double s, double v);
    // Names the input that must pass the guard before x or y is called, since the functions in the
    // table divide without a check.
    enum Divisor { none, s, v } xDivisor, yDivisor;
};

// Rows stand in the order of the Transform enum, which indexes them. For S = 2 and v = 4 they give
// (0.5, 0.25), (2, 0.5), (2, 4) and (4, 2).
const TransformRow kTransforms[kTransformCount] = {
    {"Lineweaver-Burk", [](double s, double) { return 1.0 / s; }, [](double, double v) { return 1.0 / v; },
     TransformRow::s, TransformRow::v},
    {"Hanes", [](double s, double) { return s; }, [](double s, double v) { return s / v; },
     TransformRow::none, TransformRow::v},
    {"Woolf", [](double s, double v) { return v / s; }, [](double, double v) { return v; }, TransformRow::s,
     TransformRow::none},
    {"Eadie-Hofstee", [](double, double v) { return v; }, [](double s, double v) { return v / s; },
     TransformRow::none, TransformRow::s},
};

// Only the divisor of the requested coordinate is tested, so a record can have one coordinate
// without the other: with S = 0 and v = 4, Lineweaver-Burk has no x but still has y = 0.25.
ValueResult transformed(int transform, double s, double v, bool wantX)
{
    if (!validTransform(transform))
        return refused("no such transform");
    const TransformRow& row = kTransforms[transform];
    const TransformRow::Divisor divisor = wantX ? row.xDivisor : row.yDivisor;
    if (divisor == TransformRow::s && !EnzymeMath::PassesGuard(s))
        return refused("the substrate concentration is too close to zero");
    if (divisor == TransformRow::v && !EnzymeMath::PassesGuard(v))
        return refused("the velocity is too close to zero");
    return value(wantX ? row.x(s, v) : row.y(s, v));
}

} // namespace

bool EnzymeMath::PassesGuard(double d)
{
    return std::fabs(d) >= kDivisorGuard; // false for NaN
}

// Differs from PassesGuard only when the magnitude equals the guard exactly.
bool EnzymeMath::ExceedsGuard(double d)
{
    return std::fabs(d) > kDivisorGuard;
}

const char* EnzymeMath::TransformName(int transform)
{
    return validTransform(transform) ? kTransforms[transform].name : nullptr;
}

ValueResult EnzymeMath::TransformX(int transform, double s, double v)
{
    return transformed(transform, s, v, true);
}

ValueResult EnzymeMath::TransformY(int transform, double s, double v)
{
    return transformed(transform, s, v, false);
}

namespace {

// A finer test than PassesGuard: v = 1e-100 still shows 1/v = 1e100 in a table row, though the
// transforms refuse it.
bool rowDivisor(double d)
{
    return std::fabs(d) >= kRowValueGuard; // false for NaN
}

} // namespace

ValueResult EnzymeMath::RowValue(unsigned kind, double s, double i, double v, const double* vmax)
{
    switch (kind) {
    case KindSubstrate:
        return value(s);
    case KindInhibitor:
        return value(i);
    case KindVelocity:
        return value(v);
    case KindInverseS:
        return rowDivisor(s) ? value(1.0 / s) : refused("[S] is too close to zero");
    case KindInverseV:
        return rowDivisor(v) ? value(1.0 / v) : refused("v is too close to zero");
    case KindSOverV:
        return rowDivisor(v) ? value(s / v) : refused("v is too close to zero");
    case KindVOverS:
        return rowDivisor(s) ? value(v / s) : refused("[S] is too close to zero");
    case KindLogS:
        // A signed comparison, because a logarithm needs a positive argument; negative values,
        // zero and NaN all fail it.
        return s > kRowValueGuard ? value(std::log(s)) : refused("[S] is not above zero");
    // With v = 8 and Vmax = 10 the ratio is 8 / 2 = 4 and the value ln 4, about 1.386. With v = 12
    // the ratio is -6, which the signed test on q refuses.
    case KindHillRatio: {
        if (!vmax)
            return refused("no Vmax is given");
        if (!rowDivisor(*vmax - v))
            return refused("v equals Vmax");
        const double q = v / (*vmax - v);
        return q > kRowValueGuard ? value(std::log(q)) : refused("v is not between 0 and Vmax");
    }
    // Reached by the name and weight kinds, and by KindX and KindY too: those must first be turned
    // into a concrete kind with XKindOf or YKindOf.
    default:
        return refused("the kind has no numeric value");
    }
}

// Must agree with the x functions in kTransforms, as YKindOf must with the y functions. The 0 for
// a bad index matches no kind, so RowValue refuses it.
unsigned EnzymeMath::XKindOf(int transform)
{
    static constexpr unsigned kinds[kTransformCount] = {KindInverseS, KindSubstrate, KindVOverS,
                                                        KindVelocity};
    return validTransform(transform) ? kinds[transform] : 0;
}

unsigned EnzymeMath::YKindOf(int transform)
{
    static constexpr unsigned kinds[kTransformCount] = {KindInverseV, KindSOverV, KindVelocity, KindVOverS};
    return validTransform(transform) ? kinds[transform] : 0;
}

ValueResult EnzymeMath::HillX(double s)
{
    // Written as a negated comparison so that NaN is refused as well.
    if (!(s >= kDivisorGuard))
        return refused("the substrate concentration is not positive");
    return value(std::log(s));
}

ValueResult EnzymeMath::HillY(double v, double vmax)
{
    if (!PassesGuard(vmax - v))
        return refused("the velocity equals Vmax");
    // At v = 5 and Vmax = 20 the ratio is 5 / 15 and y is ln(1/3), about -1.099; at half of Vmax
    // the ratio is 1 and y is 0. A velocity above Vmax makes the ratio negative, and the next test
    // refuses it.
    const double ratio = v / (vmax - v);
    if (!(ratio >= kDivisorGuard))
        return refused("the velocity is not between 0 and Vmax");
    return value(std::log(ratio));
}

ValueResult EnzymeMath::DixonY(double v)
{
    if (!PassesGuard(v))
        return refused("the velocity is too close to zero");
    return value(1.0 / v);
}

LineResult EnzymeMath::FitLine(std::span<const WeightedPoint> points)
{
    using namespace RegressLib;
    LineResult out;
    CNormalPolyTemplate curve;
    // A first-order curve on two linear axes: the points arrive already transformed, so the fit
    // must not rescale them.
    if (!curve.Initialize(&C1Without0::classC1Without0, &CLinearCCXAxis::classCLinearCCXAxis,
                          &CLinearCCYAxis::classCLinearCCYAxis)) {
        out.reason = "the regression could not be set up";
        return out;
    }
    for (const WeightedPoint& p : points)
        curve.AddStandard(p.x, p.y, p.weight); // a weight not above 0 leaves the point out
    double c3 = 0, c2 = 0, c1 = 0, c0 = 0, r = 0;
    // The curve has to be computed after the last point is added and before coefficients or
    // correlation are asked for.
    if (curve.UpdateWorkingCurve() != RL_OK) {
        out.reason = "too few points with different x";
        return out;
    }
    if (!curve.GetCoefficients(c3, c2, c1, c0)) {
        out.reason = "the line has no coefficients";
        return out;
    }
    if (curve.GetCorrelationCoef_Org(&r) != RL_OK) {
        out.reason = "the points have no spread";
        return out;
    }
    // Only the two lowest coefficients describe a straight line; c2 and c3 are fetched because the
    // call returns all four.
    out.intercept = c0;
    out.slope = c1;
    // Squaring drops the sign of r, so -0.9 gives 0.81; the direction of the line is found in the
    // slope.
    out.r2 = r * r;
    if (!std::isfinite(out.intercept) || !std::isfinite(out.slope) || !std::isfinite(out.r2)) {
        out.reason = "the line is not finite";
        return out;
    }
    out.valid = true;
    return out;
}

MichaelisMentenResult EnzymeMath::ConstantsFromLine(int transform, double a, double b, double r2)
{
    MichaelisMentenResult out;
    if (!validTransform(transform)) {
        out.reason = "no such transform";
        return out;
    }
    // Stored before the constants are derived, so the line survives when they are refused.
    out.line = {true, a, b, r2, ""};
    // For Vmax = 10 and Km = 2 the four lines (a, b) are (0.1, 0.2), (0.2, 0.1), (10, -2) and (5,
    // -0.5), and each case brings back 10 and 2; the last one as -(5 / -0.5) and -1 / -0.5.
    switch (transform) {
    case TransformLineweaverBurk:
        if (!PassesGuard(a)) {
            out.reason = "the intercept is too close to zero";
            return out;
        }
        out.vmax = 1.0 / a;
        out.km = b / a;
        break;
    case TransformHanes:
        if (!PassesGuard(b)) {
            out.reason = "the slope is too close to zero";
            return out;
        }
        out.vmax = 1.0 / b;
        out.km = a / b;
        break;
    // Needs no guard, as the constants are read off the line without a division.
    case TransformWoolf:
        out.vmax = a;
        out.km = -b;
        break;
    // Only Eadie-Hofstee gets here, because other indexes were refused above.
    default:
        if (!PassesGuard(b)) {
            out.reason = "the slope is too close to zero";
            return out;
        }
        out.vmax = -(a / b);
        out.km = -1.0 / b;
        break;
    }
    if (!std::isfinite(out.vmax) || !std::isfinite(out.km)) {
        out.reason = "Vmax or Km is not finite";
        return out;
    }
    out.valid = true;
    return out;
}

MichaelisMentenResult EnzymeMath::LineFromConstants(int transform, double vmax, double km)
{
    MichaelisMentenResult out;
    if (!validTransform(transform)) {
        out.reason = "no such transform";
        return out;
    }
    // Kept even when the line is refused, so the caller still finds the constants it passed in.
    // The fit quality is 1 because the line is calculated, not fitted.
    out.vmax = vmax;
    out.km = km;
    out.line.r2 = 1.0;
    if (!PassesGuard(vmax) || !PassesGuard(km)) {
        out.reason = "Vmax or Km is too close to zero";
        return out;
    }
    double a = 0, b = 0;
    switch (transform) {
    case TransformLineweaverBurk:
        a = 1.0 / vmax;
        b = km / vmax;
        break;
    case TransformHanes:
        a = km / vmax;
        b = 1.0 / vmax;
        break;
    case TransformWoolf:
        a = vmax;
        b = -km;
        break;
    default:
        a = vmax / km;
        b = -(1.0 / km);
        break;
    }
    out.line.intercept = a;
    out.line.slope = b;
    // The constants are tested too, because an infinite Vmax would otherwise slip through: for
    // Hanes it gives a = 0 and b = 0, both finite.
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(vmax) || !std::isfinite(km)) {
        out.reason = "the line is not finite";
        return out;
    }
    out.line.valid = true;
    out.valid = true;
    return out;
}

HillResult EnzymeMath::HillFromLine(double intercept, double slope)
{
    HillResult out;
    out.n = slope;
    // The intercept of the Hill line is -ln K, so K = 4 appears as about -1.386 and comes back as
    // e^1.386. An intercept of -710 overflows and is refused below.
    out.k = std::exp(-intercept);
    if (!std::isfinite(out.n) || !std::isfinite(out.k)) {
        out.reason = "n or K is not finite";
        return out;
    }
    out.valid = true;
    return out;
}

ValueResult EnzymeMath::InhibitionConstant(double vmax, double km, double slope, double s)
{
    // One guard on the product covers all three factors, including small ones whose product
    // underflows. With Vmax = 10, slope = 0.05 and s = 4 the product is 2, so Km = 2 gives a
    // constant of 1.
    const double p = vmax * slope * s;
    if (!ExceedsGuard(p))
        return refused("Vmax, the slope or the substrate concentration is too close to zero");
    return value(km / p);
}

ValueResult EnzymeMath::MichaelisMentenStoV(double vmax, double km, double s)
{
    if (!PassesGuard(s + km))
        return refused("S + Km is too close to zero");
    return value(s * vmax / (s + km));
}

// The inverse of MichaelisMentenStoV: with Vmax = 10 and Km = 2, S = 2 gives v = 20 / 4 = 5, and v
// = 5 gives back 10 / 5 = 2.
ValueResult EnzymeMath::MichaelisMentenVtoS(double vmax, double km, double v)
{
    if (!PassesGuard(vmax - v))
        return refused("the velocity equals Vmax");
    return value(v * km / (vmax - v));
}

ValueResult EnzymeMath::HillStoV(double vmax, double n, double k, double s)
{
    // A negative s with a fractional n makes this NaN, which the guard refuses. If it overflows,
    // the guard passes but infinity over infinity is NaN, and value() refuses that.
    const double p = std::pow(s, n);
    if (!PassesGuard(p + k))
        return refused("S^n + K is too close to zero or not a number");
    return value(p * vmax / (p + k));
}

ValueResult EnzymeMath::HillVtoS(double vmax, double n, double k, double v)
{
    if (!PassesGuard(vmax - v))
        return refused("the velocity equals Vmax");
    // n is a divisor too, in the exponent 1/n. With Vmax = 10, n = 2, K = 9 and v = 5 the base is
    // 45 / 5 = 9 and the result 3.
    if (!PassesGuard(n))
        return refused("n is too close to zero");
    return value(std::pow(v * k / (vmax - v), 1.0 / n));
}

ValueResult EnzymeMath::LineXtoY(double intercept, double slope, double x)
{
    return value(x * slope + intercept);
}

ValueResult EnzymeMath::LineYtoX(double intercept, double slope, double y)
{
    // A level line has the same y everywhere, so no single x belongs to it.
    if (!PassesGuard(slope))
        return refused("the slope is too close to zero");
    return value((y - intercept) / slope);
}

ValueResult EnzymeMath::DixonItoV(double intercept, double slope, double i)
{
    // The Dixon line yields 1/v, so the result has to be inverted. An intercept of 0.15 and a
    // slope of 0.05 give 0.2 at i = 1, hence v = 5; DixonVtoI takes 5 back to 1.
    const double d = i * slope + intercept;
    if (!PassesGuard(d))
        return refused("1/v is too close to zero");
    return value(1.0 / d);
}

ValueResult EnzymeMath::DixonVtoI(double intercept, double slope, double v)
{
    if (!PassesGuard(v))
        return refused("the velocity is too close to zero");
    if (!PassesGuard(slope))
        return refused("the slope is too close to zero");
    return value((1.0 / v - intercept) / slope);
}

// Two separate tests rather than an else, because the first value has to become both minimum and
// maximum: after 3 and then 1 the range is 1 to 3. NaN fails both comparisons and is ignored.
void EnzymeMath::RangeAccumulator::Add(double v)
{
    if (v <= m_min) {
        m_min = v;
        m_any = true;
    }
    if (v >= m_max) {
        m_max = v;
        m_any = true;
    }
}

RangeResult EnzymeMath::RangeAccumulator::Result() const
{
    // Without this flag an empty series would hand out the start values, with the minimum above
    // the maximum.
    if (!m_any)
        return {false, 0.0, 0.0, "no values"};
    return {true, m_min, m_max, ""};
}

} // namespace EnzymeData
