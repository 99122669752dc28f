/*
 * Turns one curve into another by a point-by-point formula or a derivative, and tells which
 * conversions suit a source type. Transform runs the steps in a fixed order: it checks the number,
 * lets precheck look at the source values, fills Y through compute, then copies X and sets the new
 * type. Each step reports failure as a message code, and the first nonzero one becomes a refused
 * Result. Nothing is kept between calls, and the source curve is only read.
 */
#include "Common/SpectrumMath/DataOperations.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulationMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

namespace Manipulation {

namespace {

using SpectrumMath::IsInvalidValue;
using SpectrumMath::kInvalidValue;

// The source type a conversion needs; 0 for the transformations offered for every type.
int onlyForType(int transformation)
{
    switch (transformation) {
    case kTransmittanceToAbs:
        return kTransmittance;
    case kAbsToTransmittance:
        return kAbsorbance;
    case kEnergyToTransmittance:
        return kEnergy;
    case kKubelkaMunk:
        return kReflectance;
    default:
        return 0;
    }
}

// True for an empty curve, so a value check alone does not refuse one. A NaN fails the comparisons
// v > 0 and v >= 0 and is therefore refused where those are used.
template <class P> bool all(const Curve& c, P valid)
{
    for (int i = 0; i < c.count; ++i) {
        if (!valid(c.y[i]))
            return false;
    }
    return true;
}

bool nearZero(double v)
{
    // Anything below the smallest normal float counts as zero, although the values are doubles:
    // 1e-40 is near zero, 1e-30 is not.
    return std::fabs(v) < FLT_MIN;
}

// The check each transformation makes before computing.
int precheck(const Curve& c, int t, const TransformParams& p)
{
    switch (t) {
    case kLogarithm:
    case kTransmittanceToAbs:
    case kNaturalLogarithm:
        return all(c, [](double v) { return v > 0; }) ? kNoMessage : kNotPositive;
    case kReciprocal:
        return all(c, [](double v) { return !nearZero(v); }) ? kNoMessage : kNearZero;
    case kPower:
        // The exponent limits are tested first and include both ends. Zero values are refused only
        // for negative exponents, where they would be divisors; 0 to 10 accept any value.
        if (p.exponent < -10 || p.exponent > 10)
            return kExponentRange;
        if (p.exponent < 0 && !all(c, [](double v) { return !nearZero(v); }))
            return kNearZero;
        return kNoMessage;
    case kSquareRoot:
        return all(c, [](double v) { return v >= 0; }) ? kNoMessage : kNegative;
    default:
        return kNoMessage;
    }
}

int compute(const Curve& c, int t, const TransformParams& p, double* out)
{
    const size_t n = size_t(c.count);
    // Taken from the source type, since the formulas need to know how the input is scaled,
    // whatever type the result gets.
    const bool percent = IsPercentType(c.type);
    switch (t) {
    case kDerivative:
        return DerivativeValues(c.x, c.y, c.count, p.derivative, out);
    case kLogarithm:
        SpectrumMath::Log10Values(c.y, n, out, percent);
        break;
    case kReciprocal:
        SpectrumMath::InverseValues(c.y, n, out, percent);
        break;
    case kTransmittanceToAbs:
        SpectrumMath::AbsorbanceValues(c.y, n, out);
        break;
    case kAbsToTransmittance:
        SpectrumMath::TransmittanceValues(c.y, n, out);
        break;
    case kEnergyToTransmittance:
        // The values stay as they are; only the type changes, through TransformedType.
        std::copy(c.y, c.y + n, out);
        break;
    case kPower:
        SpectrumMath::PowerValues(c.y, n, out, percent, double(p.exponent));
        break;
    case kSquareRoot:
        SpectrumMath::SqrtValues(c.y, n, out, percent);
        break;
    case kNaturalLogarithm:
        SpectrumMath::LnValues(c.y, n, out, percent);
        break;
    case kExponential:
        ExpValues(c.y, n, out, percent);
        break;
    case kKubelkaMunk:
        KubelkaMunkValues(c.y, n, out);
        break;
    default:
        return kMathFailure;
    }
    return kNoMessage;
}

} // namespace

std::vector<int> OfferedTransformations(int sourceType)
{
    std::vector<int> offered;
    for (int t = 0; t < kTransformationCount; ++t) {
        if (IsOffered(t, sourceType))
            offered.push_back(t);
    }
    return offered;
}

bool IsOffered(int transformation, int sourceType)
{
    if (transformation < 0 || transformation >= kTransformationCount)
        return false;
    const int only = onlyForType(transformation);
    // A restricted conversion needs an exact match: Kubelka-Munk is offered for reflectance and
    // for no other type.
    return only == 0 || only == sourceType;
}

int TransformedType(int transformation, int sourceType)
{
    switch (transformation) {
    case kTransmittanceToAbs:
    case kKubelkaMunk:
        return kAbsorbance;
    case kAbsToTransmittance:
    case kEnergyToTransmittance:
        return kTransmittance;
    default:
        return sourceType;
    }
}

double DeltaLambda(int k, double meanSpacing)
{
    // Each step of k doubles the width: with a mean spacing of 0.5, k = 0, 1, 2 give 5, 10 and 20.
    // k must not be negative and must stay below the bit width of int.
    return 10.0 * double(1 << k) * meanSpacing;
}

Result Transform(const Curve& c, int transformation, const TransformParams& params)
{
    if (transformation < 0 || transformation >= kTransformationCount)
        return Result::refused(kMathFailure);
    // Runs before any memory is taken. The source type is not compared with the conversion here;
    // IsOffered answers that question.
    if (const int why = precheck(c, transformation, params))
        return Result::refused(why);
    try {
        Result r;
        // Y must have its full size before compute, which writes c.count values through the bare
        // pointer.
        r.y.resize(size_t(c.count));
        if (const int why = compute(c, transformation, params, r.y.data()))
            return Result::refused(why);
        r.x.assign(c.x, c.x + c.count);
        r.type = TransformedType(transformation, c.type);
        return r;
    } catch (const std::bad_alloc&) {
        return Result::refused(kLackOfMemory);
    }
}

void ExpValues(const double* y, size_t count, double* out, bool percent)
{
    // Percent values are brought to a fraction first, so 100 gives exp(1), about 2.718. Points
    // already invalid stay invalid, as scaling them would hide the mark.
    for (size_t i = 0; i < count; ++i)
        out[i] = IsInvalidValue(y[i]) ? kInvalidValue
                                      : SpectrumMath::Checked(std::exp(percent ? y[i] * 0.01 : y[i]));
}

void KubelkaMunkValues(const double* y, size_t count, double* out)
{
    for (size_t i = 0; i < count; ++i) {
        // Values that round to zero in hundredths are marked invalid because r is the divisor
        // below: 0.004 gives trunc(0.9) = 0, while 0.005 gives 1 and is computed. Only that point
        // is lost, not the whole curve.
        if (IsInvalidValue(y[i]) || std::trunc(100.0 * y[i] + 0.5) == 0) {
            out[i] = kInvalidValue;
            continue;
        }
        // The input is in percent: 50 gives r = 0.5, a square of 0.25 and a result of 0.25 / 1.0 =
        // 0.25.
        const double r = 0.01 * y[i];
        const double oneLess = 1.0 - r;
        double square = 0;
        SpectrumMath::PowerValues(&oneLess, 1, &square, false, 2.0);
        out[i] = SpectrumMath::Checked(square / (2.0 * r));
    }
}

} // namespace Manipulation
