// The computations behind the manipulator's panels: each takes one or more of the host's curves
// (borrowed arrays) and answers a new X/Y pair with its data type, or the message id of its
// refusal. Nothing here sorts X: a curve may run ascending or descending. No Qt.
//
// The element routines and the two-curve combination are the shared data-operations library's
// (Common/SpectrumMath); this layer adds the checks, the trimming and the manipulator's own
// derivative, exponential and Kubelka-Munk routines.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace Manipulation {

// Data types as the host hands them over; any other value is accepted and offers no conversion.
enum DataType : int { kTransmittance = 1, kAbsorbance = 2, kEnergy = 3, kReflectance = 4 };

// The message ids of the refusals (the control's string table has the texts).
enum Message : int {
    kNoMessage = 0,
    kZeroConstantDivisor = 122,
    kExponentRange = 136,
    kBlankHasZero = 137,
    kTooManyPoints = 138,
    kOutOfRange = 57377,
    kBlankNoOverlap = 57378,
    kNoOverlap = 57379,
    kLackOfMemory = 57380,
    kMathFailure = 57381,
    kNotPositive = 57382,
    kNearZero = 57383,
    kNegative = 57384,
    kTooFewPoints = 57385,
    kPitchTooSmall = 57386,
    kRangesDiffer = 57387,
};

// The most points an interpolated curve may have (the message names this number).
inline constexpr int kMaxInterpolatedPoints = 64000;

// A curve as the host holds it: count points at x and y, not owned.
struct Curve {
    const double* x = nullptr;
    const double* y = nullptr;
    int count = 0;
    int type = 0;
};

// A computed curve, or the message of its refusal (arrays then empty).
struct Result {
    std::vector<double> x;
    std::vector<double> y;
    int type = 0;
    int message = kNoMessage;

    bool ok() const { return message == kNoMessage; }
    static Result refused(int why)
    {
        Result r;
        r.message = why;
        return r;
    }
};

// Every type but absorbance is a percentage scale.
inline bool IsPercentType(int type)
{
    return type != kAbsorbance;
}

// ---- checks ----

// kOutOfRange when a value is the invalid marker or no number, beyond the single-precision
// 1e30, or a magnitude between DBL_MIN and the single-precision 1e-34 (exclusive); else 0.
int ValidateResult(const double* y, size_t count);

// |X[n-1] - X[0]| / (n - 1); the caller has checked count >= 2.
double MeanSpacing(const Curve& c);

// The overlap [lo, hi] of the two X ranges; false when they do not meet or a curve is empty.
bool Overlap(const Curve& a, const Curve& b, double& lo, double& hi);

// The kept index range of X trimmed to [lo, hi]; false when either end has no index.
bool TrimIndices(const double* x, int count, double lo, double hi, int& first, int& last);

// ---- arithmetic ----

// Operation index 0 add, 1 subtract, 2 multiply, 3 divide (the operation box's item data).
inline constexpr int kOperationCount = 4;

// y op k on the curve's own X; the source's type. Division by 0 is refused before computing.
Result ArithmeticWithConstant(const Curve& c, int operation, double k);

// A op B at every X of A: B's knot where X meets one, else B's natural spline inside B's range,
// else 0; percent scales multiply and divide. kMathFailure when the two run in opposite directions.
Result CombineOnGrid(const Curve& a, const Curve& b, int operation, bool percent);

// A op B on A's grid (B through its natural spline), trimmed to the overlap; A's type.
Result CombineCurves(const Curve& a, const Curve& b, int operation);

// kBlankHasZero when a transmittance or reflectance blank holds a magnitude below FLT_MIN.
int CheckBlank(const Curve& blank);

// The sample less the blank (absorbance, energy) or divided by it in percent (the others), on
// the sample's grid trimmed to the overlap; the sample's type.
Result BlankSubtract(const Curve& sample, const Curve& blank);

// The mean of curves of one range and spacing on the first one's grid; its type.
Result EnsembleAverage(const std::vector<Curve>& curves);

// ---- interpolation ----

// The four pitches offered for a curve; kTooFewPoints for fewer than two points or no span.
int PitchChoices(const Curve& c, std::array<double, 4>& choices);
// The decimals the pitches are shown with.
int PitchDecimals(double firstChoice);

// The curve resampled at pitch through its natural spline; the limit is the smallest pitch taken.
Result Interpolate(const Curve& c, double pitch, double intervalLimit);

// ---- transformations ----

enum Transformation : int {
    kDerivative = 0,
    kLogarithm,
    kReciprocal,
    kTransmittanceToAbs,
    kAbsToTransmittance,
    kEnergyToTransmittance,
    kPower,
    kSquareRoot,
    kNaturalLogarithm,
    kExponential,
    kKubelkaMunk,
    kTransformationCount
};

// The transformations offered for a source type, in index order.
std::vector<int> OfferedTransformations(int sourceType);
bool IsOffered(int transformation, int sourceType);
int TransformedType(int transformation, int sourceType);

struct DerivativeParams {
    int order = 0;      // 0 smoothing, 1 to 4 the derivative's order
    int deltaIndex = 0; // k: taps 2^k points apart, pre-smoothing for k >= 1
    double scale = 1.0; // every output multiplied by it
};

struct TransformParams {
    DerivativeParams derivative;
    int exponent = 0;
};

// The delta-lambda value offered for step k: (10 * 2^k) times the mean spacing.
double DeltaLambda(int k, double meanSpacing);

Result Transform(const Curve& c, int transformation, const TransformParams& params);

// The manipulator's own element routines (DBL_MAX passes through).
// Smoothing or derivative of y on x's first spacing into out (count values); kTooFewPoints when
// a filter's window does not fit.
int DerivativeValues(const double* x, const double* y, int count, const DerivativeParams& p, double* out);
void ExpValues(const double* y, size_t count, double* out, bool percent);
void KubelkaMunkValues(const double* y, size_t count, double* out);

} // namespace Manipulation
