// Savitzky-Golay smoothing and derivatives of 17 points, with taps spread 2^k points apart after a
// triangular pre-smoothing of matching width.
#include "Common/SpectrumMath/DataOperations.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulationMath.h"

#include <vector>

namespace Manipulation {

namespace {

using SpectrumMath::IsInvalidValue;
using SpectrumMath::kInvalidValue;

// Integer taps and their common divisor. For order 0 the taps add up to the divisor, 323, so a
// constant curve keeps its value.
struct Table {
    int c[17];
    double divisor;
};

// The published 17-point tables, t = -8..8, for orders 0 to 4.
constexpr Table kTables[5] = {
    {{-21, -6, 7, 18, 27, 34, 39, 42, 43, 42, 39, 34, 27, 18, 7, -6, -21}, 323},
    {{-8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8}, 408},
    {{40, 25, 12, 1, -8, -15, -20, -23, -24, -23, -20, -15, -8, 1, 12, 25, 40}, 3876},
    {{-28, -7, 7, 15, 18, 17, 13, 7, 0, -7, -13, -17, -18, -15, -7, 7, 28}, 3876},
    {{52, -13, -39, -39, -24, -3, 17, 31, 36, 31, 17, -3, -24, -39, -39, -13, 52}, 8398},
};

// Triangular pre-smoothing weights for k = 1 to 3 (half-widths 1, 2 and 4).
struct Triangle {
    // The divisor is the sum of the weights, (halfWidth + 1) squared: half-width 2 weighs 1, 2, 3,
    // 2, 1, which makes 9.
    int halfWidth;
    double divisor;
};
constexpr Triangle kTriangles[4] = {{0, 1}, {1, 4}, {2, 9}, {4, 25}};

// Applies a window of half-width w to the inner points; the ends take the nearest computed value.
template <class F> void filterInner(const double* in, int n, int w, double* out, F atPoint)
{
    // Needs n >= 2w + 1 and separate arrays, because later windows read inputs that earlier
    // results would have overwritten. With n = 17 and w = 8 only point 8 is computed, and it fills
    // the whole output.
    for (int j = w; j < n - w; ++j)
        out[j] = atPoint(in, j);
    for (int j = 0; j < w; ++j)
        out[j] = out[w];
    for (int j = n - w; j < n; ++j)
        out[j] = out[n - w - 1];
}

void presmooth(const double* y, int n, int k, double* out)
{
    const Triangle& t = kTriangles[k];
    const int w = t.halfWidth;
    filterInner(y, n, w, out, [&](const double* in, int j) {
        double sum = 0;
        for (int d = -w; d <= w; ++d) {
            // One invalid value makes the whole window's result invalid.
            if (IsInvalidValue(in[j + d]))
                return kInvalidValue;
            sum += double(w + 1 - (d < 0 ? -d : d)) * in[j + d];
        }
        return SpectrumMath::Checked(sum / t.divisor);
    });
}

} // namespace

int DerivativeValues(const double* x, const double* y, int n, const DerivativeParams& p, double* out)
{
    if (p.order < 0 || p.order > 4 || p.deltaIndex < 0 || p.deltaIndex > 3)
        return kMathFailure;
    const int stride = 1 << p.deltaIndex;
    const int w = 8 * stride;
    // The spread window needs 17, 33, 65 or 129 points for deltaIndex 0 to 3. This also covers the
    // narrower pre-smoothing window.
    if (n < 2 * w + 1)
        return kTooFewPoints;

    std::vector<double> smoothed;
    const double* v = y;
    if (p.deltaIndex > 0) {
        smoothed.resize(size_t(n));
        presmooth(y, n, p.deltaIndex, smoothed.data());
        v = smoothed.data();
    }

    const Table& table = kTables[p.order];
    // Distance between neighbouring taps, taken from the first spacing: 0.5 at stride 4 gives 2,
    // so order 2 divides by 4. Falling X makes h negative, which keeps the sign of odd orders
    // right.
    const double h = (x[1] - x[0]) * (10.0 * stride) * 0.1;
    double hPower = 1.0;
    for (int i = 0; i < p.order; ++i)
        hPower *= h;
    const double divisor = hPower * table.divisor;
    filterInner(v, n, w, out, [&](const double* in, int j) {
        double sum = 0;
        for (int t = 0; t < 17; ++t) {
            const double value = in[j + (t - 8) * stride];
            if (IsInvalidValue(value))
                return kInvalidValue;
            sum += table.c[t] * value;
        }
        return SpectrumMath::Checked(sum / divisor);
    });
    // Scaling comes last, so the filled ends are scaled as well.
    SpectrumMath::MultiplyScalar(out, size_t(n), p.scale, out);
    return kNoMessage;
}

} // namespace Manipulation
