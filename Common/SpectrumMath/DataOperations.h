// Element-wise operations on arrays of doubles, their value-pair, scalar and data-set forms, and a
// rectangle-rule integration: what the sample tables' equations and the spectrum manipulation
// controls compute with. Plain numerics: no Qt.
//
// The invalid value is DBL_MAX. An input at or above it, or not finite, is invalid; an invalid
// input gives the invalid value, and so does any result that is not finite. The percent flag means
// the values are percentages (transmittance, reflectance): the functions work on the fraction and
// scale back as each comment says. Element-wise functions write count results into dst (which may
// be src) and return 1.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstddef>

namespace SpectrumMath {

inline constexpr double kInvalidValue = DBL_MAX;

inline bool IsInvalidValue(double v)
{
    return !(v < kInvalidValue) || std::isnan(v) || std::isinf(v);
}
// A computed result as it may be stored: not finite becomes the invalid value.
inline double Checked(double v)
{
    return std::isfinite(v) && v < kInvalidValue ? v : kInvalidValue;
}

// ---- element-wise ----
int LnValues(const double* src, size_t count, double* dst, bool percent);      // ln x (- ln 100); x > 0
int Log10Values(const double* src, size_t count, double* dst, bool percent);   // log10 x (- 2); x > 0
int InverseValues(const double* src, size_t count, double* dst, bool percent); // 1 / x (10000 / x); x != 0
int SqrtValues(const double* src, size_t count, double* dst, bool percent);    // sqrt x (10 sqrt x); x >= 0
int PowerValues(const double* src, size_t count, double* dst, bool percent,
                double exponent);                                      // x^p ((x/100)^p*100)
int AbsorbanceValues(const double* src, size_t count, double* dst);    // log10(100 / x); 10 for x <= 0
int TransmittanceValues(const double* src, size_t count, double* dst); // 100 / 10^x
// Kubelka-Munk (1 - r)^2 / (2 r), r = x / 100: 1 with the result, 0 when x * 100 rounds to 0.
int KubelkaMunkValue(double x, double& result);

// ---- value pairs: the invalid value when a or b is invalid ----
double AddPair(double a, double b, bool percent);
double SubtractPair(double a, double b, bool percent);
double MultiplyPair(double a, double b, bool percent); // a * b (* 0.01)
double DividePair(double a, double b, bool percent);   // a / b (* 100); invalid for b == 0

// ---- value-pair comparisons: 1 or 0, inputs unchecked ----
int LessPair(double a, double b);         // true unless a >= b (so also for unordered values)
int GreaterPair(double a, double b);      // a > b
int LessEqualPair(double a, double b);    // true unless a > b
int GreaterEqualPair(double a, double b); // a >= b
int EqualPair(double a, double b);
int NotEqualPair(double a, double b);
int AndPair(double a, double b); // a != 0 and b != 0
int OrPair(double a, double b);  // a != 0 or b != 0

// ---- an array with a scalar: 1 ----
int AddScalar(const double* src, size_t count, double s, double* dst);      // s + x
int SubtractScalar(const double* src, size_t count, double s, double* dst); // x - s
int MultiplyScalar(const double* src, size_t count, double s, double* dst); // s * x
int DivideScalar(const double* src, size_t count, double s, double* dst);   // x / s; all invalid for s == 0

int LessScalar(const double* src, size_t count, double s, int* dst);         // true unless s <= x
int GreaterScalar(const double* src, size_t count, double s, int* dst);      // x > s
int LessEqualScalar(const double* src, size_t count, double s, int* dst);    // true unless s < x
int GreaterEqualScalar(const double* src, size_t count, double s, int* dst); // s <= x
int EqualScalar(const double* src, size_t count, double s, int* dst);
int NotEqualScalar(const double* src, size_t count, double s, int* dst);
int AndScalar(const double* src, size_t count, double s, int* dst);
int OrScalar(const double* src, size_t count, double s, int* dst);

// ---- two data sets: B is matched to each X of A (exactly, through B's natural cubic spline when
// interpolating, else 0 where nothing matches); dst has A's count. 0 when the X axes run in
// opposite directions or the spline cannot be prepared. A data set of fewer than two points has no
// direction and never conflicts. ----
struct DataSet {
    const double* x;
    const double* y;
    size_t count;
};
int AddSpectra(const DataSet& a, const DataSet& b, double* dst, bool percent, bool interpolate);
int SubtractSpectra(const DataSet& a, const DataSet& b, double* dst, bool percent, bool interpolate);
int MultiplySpectra(const DataSet& a, const DataSet& b, double* dst, bool percent, bool interpolate);
int DivideSpectra(const DataSet& a, const DataSet& b, double* dst, bool percent, bool interpolate);

int LessSpectra(const DataSet& a, const DataSet& b, int* dst, bool interpolate);
int GreaterSpectra(const DataSet& a, const DataSet& b, int* dst, bool interpolate);
int LessEqualSpectra(const DataSet& a, const DataSet& b, int* dst, bool interpolate);
int GreaterEqualSpectra(const DataSet& a, const DataSet& b, int* dst, bool interpolate);
int EqualSpectra(const DataSet& a, const DataSet& b, int* dst, bool interpolate);
int NotEqualSpectra(const DataSet& a, const DataSet& b, int* dst, bool interpolate);
int AndSpectra(const DataSet& a, const DataSet& b, int* dst, bool interpolate);
int OrSpectra(const DataSet& a, const DataSet& b, int* dst, bool interpolate);

// ---- the six operation tables, chosen by index: arithmetic add, subtract, multiply, divide;
// comparisons less, greater, less-or-equal, greater-or-equal, equal, not-equal, and, or ----
using PairArithmetic = double (*)(double, double, bool);
using ScalarArithmetic = int (*)(const double*, size_t, double, double*);
using SpectraArithmetic = int (*)(const DataSet&, const DataSet&, double*, bool, bool);
using PairComparison = int (*)(double, double);
using ScalarComparison = int (*)(const double*, size_t, double, int*);
using SpectraComparison = int (*)(const DataSet&, const DataSet&, int*, bool);

inline constexpr PairArithmetic kPairArithmetic[] = {AddPair, SubtractPair, MultiplyPair, DividePair};
inline constexpr ScalarArithmetic kScalarArithmetic[] = {AddScalar, SubtractScalar, MultiplyScalar,
                                                         DivideScalar};
inline constexpr SpectraArithmetic kSpectraArithmetic[] = {AddSpectra, SubtractSpectra, MultiplySpectra,
                                                           DivideSpectra};
inline constexpr PairComparison kPairComparison[] = {LessPair,  GreaterPair,  LessEqualPair, GreaterEqualPair,
                                                     EqualPair, NotEqualPair, AndPair,       OrPair};
inline constexpr ScalarComparison kScalarComparison[] = {LessScalar,         GreaterScalar, LessEqualScalar,
                                                         GreaterEqualScalar, EqualScalar,   NotEqualScalar,
                                                         AndScalar,          OrScalar};
inline constexpr SpectraComparison kSpectraComparison[] = {
    LessSpectra,  GreaterSpectra,  LessEqualSpectra, GreaterEqualSpectra,
    EqualSpectra, NotEqualSpectra, AndSpectra,       OrSpectra};

// Rectangle rule with the step of the first interval on the side of the smaller X:
// i0 at the smaller X; when i0 > i1 (X falls with the index) area = (X[i0-1] - X[i0]) * sum Y[i1+1..i0],
// else area = (X[i0+1] - X[i0]) * sum Y[i0..i1-1]. Returns 1; 0 (result untouched) for indices
// outside the arrays' n points.
int IntegrateRange(const double* x, const double* y, size_t n, size_t i0, size_t i1, double& result);

} // namespace SpectrumMath
