// Spectrum manipulation of a 100,000-point curve: every single-curve manipulation, the derivative
// of order 4 with the widest taps included (goal: under 10 ms each); the ensemble average of 20
// such curves (goal: under 100 ms).
#include "Spectro/SpectrumComponents/Manipulator/ManipulationMath.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

using namespace Manipulation;

// Times the ManipulationMath calculations on generated curves held in memory. spectrum fills an
// Owned with points, curveA and curveB each build one set on first use and keep it, and the
// benchmarks pass these on as a Curve of the type the calculation is to see. Results go through
// DoNotOptimize, so the compiler cannot drop work whose value nothing else reads.
constexpr int kPoints = 100000;

struct Owned {
    std::vector<double> x, y;
    // Hands over the addresses of the vectors' own buffers, so this object must outlive the Curve
    // and its vectors must not be resized meanwhile.
    Curve curve(int type) const { return {x.data(), y.data(), int(x.size()), type}; }
};

// 190 nm upwards in 0.1 nm steps, positive values around 50 with noise.
Owned spectrum(unsigned seed)
{
    Owned s{std::vector<double>(kPoints), std::vector<double>(kPoints)};
    // The fixed seed makes the noise repeatable; x does not depend on it, so all curves share one
    // grid.
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0.0, 0.01);
    for (int i = 0; i < kPoints; ++i) {
        s.x[size_t(i)] = 190.0 + 0.1 * i;
        // The sine keeps y between 30 and 70, and noise with a deviation of 0.01 does not bring it
        // near zero.
        s.y[size_t(i)] = 50.0 + 20.0 * std::sin(s.x[size_t(i)] / 37.0) + noise(random);
    }
    return s;
}

const Owned& curveA()
{
    static const Owned a = spectrum(1);
    return a;
}

const Owned& curveB()
{
    static const Owned b = spectrum(2);
    return b;
}

void ConstantArithmetic(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ArithmeticWithConstant(curveA().curve(kAbsorbance), 2, 1.5));
}
BENCHMARK(ConstantArithmetic)->Unit(benchmark::kMillisecond);

void CurveArithmetic(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CombineCurves(curveA().curve(kAbsorbance), curveB().curve(kAbsorbance), 3));
}
BENCHMARK(CurveArithmetic)->Unit(benchmark::kMillisecond);

void BlankSubtraction(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            BlankSubtract(curveA().curve(kTransmittance), curveB().curve(kTransmittance)));
}
BENCHMARK(BlankSubtraction)->Unit(benchmark::kMillisecond);

void Transformation(benchmark::State& state)
{
    const int t = int(state.range(0));
    // Only the type handed over varies, not the points: kKubelkaMunk gets kReflectance,
    // kTransmittanceToAbs gets kTransmittance, and every other value falls through to kEnergy.
    const int type = t == kKubelkaMunk ? kReflectance : t == kTransmittanceToAbs ? kTransmittance : kEnergy;
    TransformParams p;
    p.exponent = 3;
    p.derivative = {4, 3, 1.0};
    for (auto _ : state)
        benchmark::DoNotOptimize(Transform(curveA().curve(type), t, p));
}
// DenseRange includes both ends, hence the - 1.
BENCHMARK(Transformation)->DenseRange(0, kTransformationCount - 1)->Unit(benchmark::kMillisecond);

void Derivative(benchmark::State& state)
{
    DerivativeParams p{int(state.range(0)), int(state.range(1)), 2.0};
    // Allocated once before the loop, so the timing covers the calculation and not the buffer.
    std::vector<double> out(kPoints);
    for (auto _ : state) {
        DerivativeValues(curveA().x.data(), curveA().y.data(), kPoints, p, out.data());
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(Derivative)->Args({0, 0})->Args({1, 1})->Args({4, 3})->Unit(benchmark::kMillisecond);

void Interpolation(benchmark::State& state)
{
    // 10,000 nm at 0.2 nm: 50,001 points.
    for (auto _ : state)
        benchmark::DoNotOptimize(Interpolate(curveA().curve(kAbsorbance), 0.2, 0.01));
}
BENCHMARK(Interpolation)->Unit(benchmark::kMillisecond);

void ResultCheck(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ValidateResult(curveA().y.data(), curveA().y.size()));
}
BENCHMARK(ResultCheck)->Unit(benchmark::kMillisecond);

void AverageOfTwenty(benchmark::State& state)
{
    // The curves point into these vectors, so owned has to stay alive and unchanged until the loop
    // ends.
    std::vector<Owned> owned;
    for (unsigned i = 0; i < 20; ++i)
        owned.push_back(spectrum(10 + i));
    std::vector<Curve> curves;
    for (const Owned& o : owned)
        curves.push_back(o.curve(kAbsorbance));
    for (auto _ : state)
        benchmark::DoNotOptimize(EnsembleAverage(curves));
}
BENCHMARK(AverageOfTwenty)->Unit(benchmark::kMillisecond);

} // namespace
