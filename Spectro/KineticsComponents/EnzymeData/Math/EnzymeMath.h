// The numerics of the enzyme analyses: the four linearising transforms, the weighted straight
// line through transformed points, the Michaelis-Menten, Hill and inhibitor (Dixon) constants
// derived from a line, and the conversions between concentration and velocity along the fitted
// curves. Plain values in, a result struct out; no Qt, no I/O. The data sets and the enzyme
// analysis control call these functions; the line itself is regresslib's.
//
// Every result says whether it is valid and, when not, why. A value handed out as valid is
// always finite: an overflow or a NaN makes the result invalid instead.
#pragma once

#include "Platform/Base/Export.h"

#include <span>

namespace EnzymeData {

// The smallest normal single-precision number: a divisor must be at least this large in magnitude.
inline constexpr double kDivisorGuard = 1.1754943508222875e-38;
// The largest single-precision number: where a search for the smallest and largest value starts.
inline constexpr double kRangeStart = 3.4028234663852886e+38;

// Indexes of the linearising transforms; every four-element result array is indexed by them. The
// names are those the user sees: "Woolf" plots v over v/S (often called Eadie-Hofstee elsewhere)
// and "Eadie-Hofstee" plots v/S over v (often called Scatchard); stored results depend on them.
enum Transform : int {
    TransformLineweaverBurk = 0, // x = 1/S, y = 1/v
    TransformHanes = 1,          // x = S,   y = S/v
    TransformWoolf = 2,          // x = v/S, y = v
    TransformEadieHofstee = 3,   // x = v,   y = v/S
};
inline constexpr int kTransformCount = 4;

// The value kinds of an activity row in the enzyme tables: each is one bit, so that the tables
// use them as column ids and column-mask bits too.
enum RowValueKind : unsigned {
    KindFile = 0x1,        // the row's name, not a number
    KindSubstrate = 0x2,   // [S]
    KindInhibitor = 0x4,   // [I]
    KindWeight = 0x8,      // a whole number, not a value
    KindVelocity = 0x10,   // v
    KindInverseS = 0x20,   // 1/[S]
    KindInverseV = 0x40,   // 1/v
    KindSOverV = 0x80,     // [S]/v
    KindVOverS = 0x100,    // v/[S]
    KindLogS = 0x200,      // ln [S]
    KindHillRatio = 0x400, // ln(v/(Vmax − v))
    KindX = 0x1000,        // the current transform's x kind
    KindY = 0x2000,        // the current transform's y kind
};
// The smallest normal double: the tables' rows refuse a divisor or a logarithm's argument below
// it (a finer guard than kDivisorGuard of the data sets' own analyses).
inline constexpr double kRowValueGuard = 2.2250738585072014e-308;

// One number, or why there is none.
struct ValueResult {
    bool valid = false;
    double value = 0.0;
    const char* reason = ""; // empty when valid

    // The automation form: 1 with the value written to *out, 0 (and *out untouched) when there is none.
    int storeIn(double* out) const
    {
        if (!valid)
            return 0;
        *out = value;
        return 1;
    }
};

// A straight line y = intercept + slope · x with its fit quality.
struct LineResult {
    bool valid = false;
    double intercept = 0.0;
    double slope = 0.0;
    double r2 = 0.0; // r², r = Sxy / sqrt(Sxx · Syy) over weighted centred sums; 1 for typed constants
    const char* reason = "";
};

// Michaelis-Menten constants with the line they belong to (line values are kept even when the
// constants cannot be derived from them).
struct MichaelisMentenResult {
    bool valid = false;
    double vmax = 0.0; // maximal velocity
    double km = 0.0;   // Michaelis constant: the concentration at half of vmax
    LineResult line;
    const char* reason = "";
};

// Hill constants of v = Vmax · S^n / (S^n + K); linear form ln(v / (Vmax − v)) = n · ln S − ln K.
struct HillResult {
    bool valid = false;
    double n = 0.0; // Hill coefficient = slope
    double k = 0.0; // Hill constant = e^(−intercept)
    const char* reason = "";
};

// The smallest and largest of a series of values.
struct RangeResult {
    bool valid = false;
    double min = 0.0;
    double max = 0.0;
    const char* reason = "";
};

// One point of a weighted fit.
struct WeightedPoint {
    double x = 0.0;
    double y = 0.0;
    double weight = 1.0;
};

class ORVEXA_EXPORT EnzymeMath {
public:
    // |d| ≥ kDivisorGuard; NaN fails.
    static bool PassesGuard(double d);
    // |d| > kDivisorGuard: the one comparison where equality also fails (the inhibitor constant).
    static bool ExceedsGuard(double d);

    // The transform's user-visible name, or null for an index outside 0 to 3.
    static const char* TransformName(int transform);
    // The transformed coordinates of a record with substrate concentration s and velocity v.
    static ValueResult TransformX(int transform, double s, double v);
    static ValueResult TransformY(int transform, double s, double v);
    // The Hill plot: x = ln S (S ≥ kDivisorGuard, a signed comparison) and
    // y = ln(v / (vmax − v)) (vmax − v passes the guard, the ratio ≥ kDivisorGuard, signed).
    static ValueResult HillX(double s);
    static ValueResult HillY(double v, double vmax);
    // The Dixon plot: y = 1/v (v passes the guard); x is the inhibitor concentration itself.
    static ValueResult DixonY(double v);

    // The weighted least-squares line through the points (regresslib's first-order solution).
    // Points of weight not above 0 are left out; it needs two distinct x and a spread of y.
    static LineResult FitLine(std::span<const WeightedPoint> points);

    // Michaelis-Menten constants from a line of a transform: 0: Vmax = 1/a, Km = b/a;
    // 1: Vmax = 1/b, Km = a/b; 2: Vmax = a, Km = −b; 3: Vmax = −a/b, Km = −1/b.
    static MichaelisMentenResult ConstantsFromLine(int transform, double intercept, double slope, double r2);
    // The line of a transform through given constants (r2 = 1): 0: a = 1/Vmax, b = Km/Vmax;
    // 1: a = Km/Vmax, b = 1/Vmax; 2: a = Vmax, b = −Km; 3: a = Vmax/Km, b = −1/Km.
    static MichaelisMentenResult LineFromConstants(int transform, double vmax, double km);
    // Hill constants from the Hill line: n = slope, K = e^(−intercept).
    static HillResult HillFromLine(double intercept, double slope);
    // The competitive inhibition constant from the Dixon line's slope at the common substrate
    // concentration s: Ki = Km / (Vmax · slope · s), refused unless |Vmax · slope · s| > guard.
    static ValueResult InhibitionConstant(double vmax, double km, double slope, double s);

    // Conversions along the fitted curves.
    static ValueResult MichaelisMentenStoV(double vmax, double km, double s); // v = S·Vmax/(S + Km)
    static ValueResult MichaelisMentenVtoS(double vmax, double km, double v); // S = v·Km/(Vmax − v)
    static ValueResult HillStoV(double vmax, double n, double k, double s);   // v = S^n·Vmax/(S^n + K)
    static ValueResult HillVtoS(double vmax, double n, double k, double v);   // S = (v·K/(Vmax − v))^(1/n)
    static ValueResult LineXtoY(double intercept, double slope, double x);    // y = x·slope + intercept
    static ValueResult LineYtoX(double intercept, double slope, double y);    // x = (y − intercept)/slope
    static ValueResult DixonItoV(double intercept, double slope, double i);   // v = 1/(I·slope + intercept)
    static ValueResult DixonVtoI(double intercept, double slope, double v);   // I = (1/v − intercept)/slope

    // The value of kind for a row ([S] s, [I] i, v v); vmax only for KindHillRatio (none: no value).
    // 1/[S], 1/v, [S]/v, v/[S] need |divisor| ≥ kRowValueGuard; ln [S] needs [S] > kRowValueGuard;
    // ln q, q = v/(Vmax − v), needs |Vmax − v| ≥ kRowValueGuard and q > kRowValueGuard.
    static ValueResult RowValue(unsigned kind, double s, double i, double v, const double* vmax = nullptr);
    // The x and y kinds of a transform; 0 outside 0 to 3.
    static unsigned XKindOf(int transform);
    static unsigned YKindOf(int transform);

    // The range of a series: a value at or below the minimum so far becomes it, one at or above
    // the maximum so far likewise, starting from ±kRangeStart. Empty series are refused.
    class ORVEXA_EXPORT RangeAccumulator {
    public:
        void Add(double value);
        RangeResult Result() const;

    private:
        double m_min = kRangeStart;
        double m_max = -kRangeStart;
        bool m_any = false;
    };
};

} // namespace EnzymeData
