/*
 * Computes new curves from existing ones, with every result on the X grid of the first curve.
 * Two-curve operations pass through combineTrimmed, which checks the overlap, lets CombineOnGrid
 * work out the whole grid and then cuts the result to the common range. Averaging calls
 * CombineOnGrid repeatedly as an adder and divides at the end. Refusals travel back as a Result
 * carrying a message code, and running out of memory is turned into one as well.
 */
#include "Common/SpectrumMath/DataOperations.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulationMath.h"

#include <cfloat>
#include <cmath>
#include <new>

namespace Manipulation {

namespace {

SpectrumMath::DataSet dataSet(const Curve& c)
{
    return {c.x, c.y, size_t(c.count)};
}

// The combined values on A's grid trimmed to [lo, hi]: refusal when the trim keeps nothing.
Result trimmed(const Curve& a, std::vector<double>& combined, double lo, double hi)
{
    // TrimIndices returns both indices inclusive, hence the + 1 on the end iterators. The same
    // pair cuts x and y, so combined must hold one value per point of A.
    int first = 0, last = 0;
    if (!TrimIndices(a.x, a.count, lo, hi, first, last))
        return Result::refused(kNoOverlap);
    Result r;
    r.x.assign(a.x + first, a.x + last + 1);
    r.y.assign(combined.begin() + first, combined.begin() + last + 1);
    r.type = a.type;
    return r;
}

// A op B on A's grid with B through its spline: kMathFailure when the directions differ.
Result combineTrimmed(const Curve& a, const Curve& b, int operation, bool percent, int noOverlap)
{
    if (a.count < 2 || b.count < 2)
        return Result::refused(kTooFewPoints);
    double lo = 0, hi = 0;
    if (!Overlap(a, b, lo, hi))
        return Result::refused(noOverlap);
    // Values outside [lo, hi] are computed here too; trimmed drops them afterwards.
    Result combined = CombineOnGrid(a, b, operation, percent);
    if (!combined.ok())
        return combined;
    return trimmed(a, combined.y, lo, hi);
}

// Both curves on the very same X values: every point of A meets a knot of B, so B's spline is
// never needed and the values combine point by point.
bool sameGrid(const Curve& a, const Curve& b)
{
    if (a.count != b.count)
        return false;
    // The comparison is exact: one X value differing by a rounding error sends the pair to the
    // spline route.
    for (int i = 0; i < a.count; ++i) {
        if (a.x[i] != b.x[i])
            return false;
    }
    return true;
}

// Turns a failed allocation inside compute into a refusal. Other exceptions pass through.
template <class F> Result guarded(F compute)
{
    try {
        return compute();
    } catch (const std::bad_alloc&) {
        return Result::refused(kLackOfMemory);
    }
}

} // namespace

Result CombineOnGrid(const Curve& a, const Curve& b, int operation, bool percent)
{
    // The operation indexes the function tables below, so it must be checked first.
    if (operation < 0 || operation >= kOperationCount)
        return Result::refused(kMathFailure);
    if (a.count < 2 || b.count < 2)
        return Result::refused(kTooFewPoints);
    return guarded([&] {
        Result r;
        // The spline routine writes straight into this buffer, so it needs its full size before
        // the call.
        r.y.resize(size_t(a.count));
        if (sameGrid(a, b)) {
            const SpectrumMath::PairArithmetic op = SpectrumMath::kPairArithmetic[operation];
            for (int i = 0; i < a.count; ++i)
                r.y[size_t(i)] = op(a.y[i], b.y[i], percent);
        } else if (!SpectrumMath::kSpectraArithmetic[operation](dataSet(a), dataSet(b), r.y.data(), percent,
                                                                true)) {
            return Result::refused(kMathFailure);
        }
        r.x.assign(a.x, a.x + a.count);
        r.type = a.type;
        return r;
    });
}

Result ArithmeticWithConstant(const Curve& c, int operation, double k)
{
    if (operation < 0 || operation >= kOperationCount)
        return Result::refused(kMathFailure);
    if (operation == 3 && k == 0)
        return Result::refused(kZeroConstantDivisor);
    return guarded([&] {
        Result r;
        r.x.assign(c.x, c.x + c.count);
        r.y.resize(size_t(c.count));
        SpectrumMath::kScalarArithmetic[operation](c.y, size_t(c.count), k, r.y.data());
        r.type = c.type;
        return r;
    });
}

Result CombineCurves(const Curve& a, const Curve& b, int operation)
{
    if (operation < 0 || operation >= kOperationCount)
        return Result::refused(kMathFailure);
    return guarded([&] { return combineTrimmed(a, b, operation, IsPercentType(a.type), kNoOverlap); });
}

int CheckBlank(const Curve& blank)
{
    // A zero matters only where the blank acts as a divisor, so blanks of other types pass without
    // a look at their values.
    if (blank.type != kTransmittance && blank.type != kReflectance)
        return kNoMessage;
    for (int i = 0; i < blank.count; ++i) {
        // FLT_MIN is about 1.2e-38, so values too small for a normal float count as zero too,
        // whatever their sign.
        if (std::fabs(blank.y[i]) < FLT_MIN)
            return kBlankHasZero;
    }
    return kNoMessage;
}

Result BlankSubtract(const Curve& sample, const Curve& blank)
{
    // Absorbance and energy use operation 1, a difference. Other sample types use operation 3, a
    // ratio, with the percent flag set.
    const bool subtract = sample.type == kAbsorbance || sample.type == kEnergy;
    return guarded(
        [&] { return combineTrimmed(sample, blank, subtract ? 1 : 3, !subtract, kBlankNoOverlap); });
}

Result EnsembleAverage(const std::vector<Curve>& curves)
{
    if (curves.size() < 2)
        return Result::refused(kTooFewPoints);
    // The counts are checked for all curves first, because the next loop reads the first and last
    // X of each.
    for (const Curve& c : curves) {
        if (c.count < 2)
            return Result::refused(kTooFewPoints);
    }
    const Curve& first = curves.front();
    const double spacing = MeanSpacing(first);
    for (const Curve& c : curves) {
        // Ends and mean spacing must agree exactly. Inner X values may still differ; CombineOnGrid
        // then interpolates that curve.
        if (c.x[0] != first.x[0] || c.x[c.count - 1] != first.x[first.count - 1] || MeanSpacing(c) != spacing)
            return Result::refused(kRangesDiffer);
    }
    return guarded([&] {
        Result r;
        r.x.assign(first.x, first.x + first.count);
        r.y.assign(first.y, first.y + first.count);
        for (size_t i = 1; i < curves.size(); ++i) {
            // sum only borrows r's arrays, so it is rebuilt on each pass after the move below has
            // replaced r.y.
            const Curve sum{r.x.data(), r.y.data(), first.count, first.type};
            Result added = CombineOnGrid(sum, curves[i], 0, false);
            if (!added.ok())
                return added;
            r.y = std::move(added.y);
        }
        // The sum began as the first curve, so it now holds all of them: values 2, 4 and 6 add up
        // to 12 and give 4.
        SpectrumMath::DivideScalar(r.y.data(), r.y.size(), double(curves.size()), r.y.data());
        r.type = first.type;
        return r;
    });
}

} // namespace Manipulation
