// Result codes of regresslib and the numeric limits its tests of "zero" and "equal" use.
//
// Every operation answers 0 on success or one negative code from this table; a value handed out
// with 0 is always finite.
#pragma once

#include <cfloat>
#include <cmath>

namespace RegressLib {

enum RegressCode : int {
    RL_OK = 0,
    RL_E_AXIS_DOMAIN = -6,      // value outside the domain of an axis transform
    RL_E_LOGIT_ABOVE = -7,      // logit axis: value above the upper bound
    RL_E_LOGIT_BELOW = -8,      // logit axis: value below the lower bound
    RL_E_ROOT_REFUSED = -9,     // second order: no root may be chosen (solution flag)
    RL_E_NO_SOLUTION = -10,     // no real solution of the curve for this signal
    RL_E_TOO_FEW = -11,         // too few standards or distinct X values; statistic not computable
    RL_E_BAD_ORDER = -12,       // order other than 1, 2 or 3
    RL_E_ONEPOINT_ZERO = -16,   // one-point standard with a zero value
    RL_E_KFACTOR_ZERO = -17,    // K-factor: factor K1 is zero
    RL_E_ZERO_SLOPE = -18,      // zero slope or factor in an inverse evaluation
    RL_E_AXIS_UNUSABLE = -19,   // axis unusable with these standards; tangents: zero x or weight <= 0
    RL_E_CURVE_INVALID = -20,   // working curve not valid, or no polynomial object
    RL_E_NOT_AVAILABLE = -21,   // statistic not available (degrees of freedom, multiplier)
    RL_E_SPLINE_INTERVAL = -22, // spline: repeated X values or a zero-width interval
    RL_E_WEIGHT = -23,          // weight not positive
    RL_E_MEMORY = -24,          // out of memory
    RL_E_INDEX = -25,           // no standards, or standard index out of range
    RL_E_COEFS_ZERO = -26,      // typed-in coefficients all zero
    RL_E_ZERO_DEVIATION = -27,  // deviation zero (z-score)
    RL_E_NOT_SUPPORTED = -28,   // request not supported (limit kind, or no limit for this solution)
    RL_E_NEGATIVE_LIMIT = -29,  // detection or quantitation limit negative
    RL_E_NO_Y_RANGE = -30,      // third order: the standards' Y range is zero
    RL_E_OUT_OF_RANGE = -31,    // values out of range: non-finite or overflowing values, extreme weights
};

// The single-precision extremes the library has always compared against: two values closer than
// kFltMin count as equal when distinct standards are counted, and the typed-in solutions take a
// magnitude below kFltMin as zero. The fitted curves decide nothing by an absolute threshold: what
// counts as zero there is measured against the curve's own scale, so that the same standards in
// other units give the same curve, scaled.
inline constexpr double kFltMin = FLT_MIN; // 1.1754943508222875e-38
inline constexpr double kFltMax = FLT_MAX; // 3.4028234663852886e+38
inline constexpr double kDblEpsilon = DBL_EPSILON;

inline bool IsZero(double v)
{
    return std::fabs(v) < kFltMin;
}

// Writes v to *out and answers RL_OK when v is finite, else answers failure and writes nothing.
inline int SetFinite(double v, double* out, int failure)
{
    if (!std::isfinite(v))
        return failure;
    *out = v;
    return RL_OK;
}

} // namespace RegressLib
