/*
 * Tests the enzyme kinetics arithmetic in EnzymeMath with GoogleTest: the four linear transforms,
 * the weighted line fit, the constants read from a line, Hill and Dixon analyses, curve
 * conversions, series ranges and table row values. Reference data mostly pass through one chain:
 * each (S, v) pair becomes an (x, y) point, FitLine fits the points, and ConstantsFromLine turns
 * the intercept and slope into Vmax and Km. Results carry a valid flag beside their values, so the
 * tests check refusals as closely as numbers. The tests share constant data and helpers but no
 * changing state, so they can run in any order.
 */
#include "Spectro/KineticsComponents/EnzymeData/Math/EnzymeMath.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

using namespace EnzymeData;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Infinity works as a marker because it equals itself under ==, which NaN would not. An infinite
// result therefore cannot be listed as an expected value.
constexpr double kRefused = std::numeric_limits<double>::infinity(); // marks an expected refusal

// Reference set A. The expected values below were computed once in 50-digit decimal arithmetic
// (Python's decimal module: weighted centred sums Sxx, Sxy, Syy, slope Sxy/Sxx, intercept
// ȳ − slope·x̄, r² = Sxy²/(Sxx·Syy), then the transform's constants); the tests agree to 10
// significant digits.
constexpr std::array<double, 5> kSetAS = {0.5, 1, 2, 4, 8};
// Paired with kSetAS by index.
constexpr std::array<double, 5> kSetAV = {2.1, 3.2, 5.1, 6.5, 8.1};

// The tolerance scales with the expected value: 1e-10 on a Km of 1.777 allows a difference of
// about 1.8e-10. An expected 0 would leave no tolerance, so tests expecting zero use EXPECT_NEAR
// with an absolute one.
void expectRelative(double actual, double expected, double tolerance, const char* what)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance) << what;
}

// An empty w gives each point weight 1. Otherwise w, like v, needs at least as many entries as s,
// because all three are read with the same index.
LineResult fitTransform(int transform, std::span<const double> s, std::span<const double> v,
                        std::span<const double> w = {})
{
    std::vector<WeightedPoint> points;
    for (size_t i = 0; i < s.size(); ++i) {
        const ValueResult x = EnzymeMath::TransformX(transform, s[i], v[i]);
        const ValueResult y = EnzymeMath::TransformY(transform, s[i], v[i]);
        // EXPECT records the failure but does not stop, so a refused point would still go into the
        // fit. Callers pass data that every transform they use accepts.
        EXPECT_TRUE(x.valid && y.valid) << "point " << i;
        points.push_back({x.value, y.value, w.empty() ? 1.0 : w[i]});
    }
    return EnzymeMath::FitLine(points);
}

// Hands the fit's r² to ConstantsFromLine together with the line, which is why the tests can read
// it back from mm.line.r2. An invalid line is reported here with its reason.
MichaelisMentenResult constantsOf(int transform, std::span<const double> s, std::span<const double> v,
                                  std::span<const double> w = {})
{
    const LineResult line = fitTransform(transform, s, v, w);
    EXPECT_TRUE(line.valid) << line.reason;
    return EnzymeMath::ConstantsFromLine(transform, line.intercept, line.slope, line.r2);
}

} // namespace

TEST(EnzymeMath, TransformTableGivesValuesOrRefusals)
{
    struct Case {
        double s, v;
        // For S = 2 and v = 4 the x values are 1/S = 0.5, S = 2, v/S = 2 and v = 4, and the y
        // values are 1/v = 0.25, S/v = 0.5, v = 4 and v/S = 2.
        std::array<double, 4> x, y; // per transform 0..3; kRefused where refused
    };
    // Only a divisor is refused for being too small. S = 0 loses 1/S and v/S but keeps S/v = 0,
    // and v = 0 loses 1/v and S/v but keeps v/S = 0. S = 1e-39 is nonzero yet still fails as a
    // divisor, while S/v = 2.5e-40 is accepted as a result. Negative S is accepted, because the
    // guard looks at magnitude.
    const Case cases[] = {
        {2, 4, {0.5, 2, 2, 4}, {0.25, 0.5, 4, 2}},
        {0, 4, {kRefused, 0, kRefused, 4}, {0.25, 0, 4, kRefused}},
        {2, 0, {0.5, 2, 0, 0}, {kRefused, kRefused, 0, 0}},
        {1e-39, 4, {kRefused, 1e-39, kRefused, 4}, {0.25, 2.5e-40, 4, kRefused}},
        {-2, 4, {-0.5, -2, -2, 4}, {0.25, -0.5, 4, -2}},
        // A NaN concentration fails every guard and gives no finite coordinate.
        {kNaN, 4, {kRefused, kRefused, kRefused, 4}, {0.25, kRefused, 4, kRefused}},
    };
    for (const Case& c : cases) {
        for (int t = 0; t < kTransformCount; ++t) {
            const ValueResult x = EnzymeMath::TransformX(t, c.s, c.v);
            const ValueResult y = EnzymeMath::TransformY(t, c.s, c.v);
            // x and y are judged separately, since one coordinate can be refused while the other
            // is valid.
            EXPECT_EQ(x.valid, c.x[t] != kRefused) << "x, S " << c.s << " v " << c.v << " transform " << t;
            EXPECT_EQ(y.valid, c.y[t] != kRefused) << "y, S " << c.s << " v " << c.v << " transform " << t;
            if (x.valid) {
                EXPECT_DOUBLE_EQ(x.value, c.x[t]) << "S " << c.s << " transform " << t;
            } else {
                EXPECT_STRNE(x.reason, "");
            }
            if (y.valid) {
                EXPECT_DOUBLE_EQ(y.value, c.y[t]) << "S " << c.s << " transform " << t;
            }
        }
        // The nearest indices outside 0..3 on each side; they are refused whatever S and v are.
        for (int t : {4, -1}) {
            EXPECT_FALSE(EnzymeMath::TransformX(t, c.s, c.v).valid);
            EXPECT_FALSE(EnzymeMath::TransformY(t, c.s, c.v).valid);
        }
    }
    EXPECT_STREQ(EnzymeMath::TransformName(0), "Lineweaver-Burk");
    EXPECT_STREQ(EnzymeMath::TransformName(1), "Hanes");
    EXPECT_STREQ(EnzymeMath::TransformName(2), "Woolf");
    EXPECT_STREQ(EnzymeMath::TransformName(3), "Eadie-Hofstee");
    // An unknown transform has no name at all, so a caller must test for null before using the
    // text.
    EXPECT_EQ(EnzymeMath::TransformName(4), nullptr);
}

// The two guards differ only at the boundary: PassesGuard accepts a magnitude equal to
// kDivisorGuard, ExceedsGuard does not. nextafter gives the neighbouring double, so the checks pin
// the limit to a single representable step. NaN must fail both.
TEST(EnzymeMath, GuardBoundary)
{
    EXPECT_TRUE(EnzymeMath::PassesGuard(kDivisorGuard));
    EXPECT_TRUE(EnzymeMath::PassesGuard(-kDivisorGuard));
    EXPECT_FALSE(EnzymeMath::PassesGuard(std::nextafter(kDivisorGuard, 0.0)));
    EXPECT_FALSE(EnzymeMath::PassesGuard(kNaN));
    EXPECT_FALSE(EnzymeMath::ExceedsGuard(kDivisorGuard)); // equality fails here
    EXPECT_TRUE(EnzymeMath::ExceedsGuard(std::nextafter(kDivisorGuard, 1.0)));
    EXPECT_FALSE(EnzymeMath::ExceedsGuard(kNaN));
}

TEST(EnzymeMath, ExactDataGiveTheirConstantsOnEveryTransform)
{
    const std::array<double, 3> s = {1, 2, 4};
    // These are v = 10·S/(2 + S): 10/3 at S = 1, 20/4 = 5 at S = 2 and 40/6 = 20/3 at S = 4.
    // Without scatter all four transforms must recover Vmax 10 and Km 2. On transform 0 the line
    // is 1/v = 0.1 + 0.2/S, so Vmax = 1/0.1 and Km = 0.2/0.1.
    const std::array<double, 3> v = {10.0 / 3.0, 5, 20.0 / 3.0};
    for (int t = 0; t < kTransformCount; ++t) {
        const MichaelisMentenResult mm = constantsOf(t, s, v);
        ASSERT_TRUE(mm.valid) << t << " " << mm.reason;
        expectRelative(mm.vmax, 10, 1e-12, "Vmax");
        expectRelative(mm.km, 2, 1e-12, "Km");
        expectRelative(mm.line.r2, 1, 1e-12, "r2");
    }
}

TEST(EnzymeMath, ReferenceSetAOnEveryTransformAndWeighting)
{
    struct Row {
        double vmax, km, r2;
    };
    // With scattered data each transform minimises a different error, so the constants differ from
    // row to row. The last two rows share r² because transforms 2 and 3 swap x and y, and
    // Sxy²/(Sxx·Syy) is unchanged by that swap.
    const Row unit[4] = {{9.418117597366, 1.777120287499, 0.9948927458343},
                         {10.09037351187, 2.037596489728, 0.9980463189619},
                         {9.793612159453, 1.904116051421, 0.9802918893557},
                         {9.889984515330, 1.942397026943, 0.9802918893557}};
    const Row weighted[4] = {{9.483325849021, 1.813894279455, 0.9925459136882},
                             {10.05877124098, 2.036682344521, 0.9971217791033},
                             {9.804041987098, 1.924991799395, 0.9728849314557},
                             {9.938244092699, 1.978642835504, 0.9728849314557}};
    // The middle point, S = 2, counts three times as much as the end points. The weights are not
    // all equal, so a fit that ignored them would miss the weighted rows.
    const std::array<double, 5> weights = {1, 2, 3, 2, 1};
    for (int t = 0; t < kTransformCount; ++t) {
        for (bool useWeights : {false, true}) {
            const Row& want = useWeights ? weighted[t] : unit[t];
            const MichaelisMentenResult mm =
                useWeights ? constantsOf(t, kSetAS, kSetAV, weights) : constantsOf(t, kSetAS, kSetAV);
            // expectRelative prints only the name of the constant; the trace adds the transform
            // and weighting to a failure.
            SCOPED_TRACE(testing::Message() << "transform " << t << (useWeights ? " weighted" : " unit"));
            ASSERT_TRUE(mm.valid);
            expectRelative(mm.vmax, want.vmax, 1e-10, "Vmax");
            expectRelative(mm.km, want.km, 1e-10, "Km");
            expectRelative(mm.line.r2, want.r2, 1e-10, "r2");
        }
    }
}

TEST(EnzymeMath, ConcentrationsScaledByAThousandScaleKmToTenDigits)
{
    // The unit-weight Km values of the reference test. Velocities stay as they are, so only the
    // unit of S changes. On transform 0 every x = 1/S shrinks a thousandfold, the slope grows by
    // the same factor and the intercept stays, so Km = slope/intercept goes from 1.777 to 1777. A
    // fit that compared its x spread with too coarse an absolute limit would fail here.
    const double km[4] = {1.777120287499, 2.037596489728, 1.904116051421, 1.942397026943};
    std::array<double, 5> scaled{};
    for (size_t i = 0; i < scaled.size(); ++i)
        scaled[i] = kSetAS[i] * 1000.0;
    for (int t = 0; t < kTransformCount; ++t) {
        const MichaelisMentenResult mm = constantsOf(t, scaled, kSetAV);
        ASSERT_TRUE(mm.valid) << t;
        expectRelative(mm.km, km[t] * 1000.0, 1e-10, "Km");
    }
}

TEST(EnzymeMath, LineNeedsTwoDistinctXAndASpreadOfY)
{
    struct Case {
        const char* what;
        std::vector<WeightedPoint> points;
        bool valid;
    };
    // Equal x values make Sxx zero, leaving no slope. Equal y values make Syy zero, which leaves
    // r² undefined, so a flat line is refused too. A point of weight 0 does not count towards the
    // two points needed, and one NaN refuses the whole fit instead of being skipped.
    const Case cases[] = {
        {"one point", {{1, 2, 1}}, false},
        {"all x equal", {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}, false},
        {"all y equal", {{1, 2, 1}, {2, 2, 1}, {3, 2, 1}}, false},
        {"second point weight 0", {{1, 2, 1}, {2, 3, 0}}, false},
        {"weight 0 left out", {{1, 2, 1}, {2, 4, 1}, {3, 100, 0}, {4, 8, 1}}, true},
        {"NaN", {{1, 2, 1}, {2, kNaN, 1}, {3, 4, 1}}, false},
    };
    for (const Case& c : cases) {
        const LineResult line = EnzymeMath::FitLine(c.points);
        EXPECT_EQ(line.valid, c.valid) << c.what;
        if (!line.valid) {
            EXPECT_STRNE(line.reason, "") << c.what;
        }
    }
    // The remaining points lie on y = 2x. If (3, 100) counted like the others, the slope would be
    // 57/5 = 11.4 instead of 2.
    const std::vector<WeightedPoint> skipped = {{1, 2, 1}, {2, 4, 1}, {3, 100, 0}, {4, 8, 1}};
    const LineResult line = EnzymeMath::FitLine(skipped);
    EXPECT_NEAR(line.slope, 2, 1e-12);
    EXPECT_NEAR(line.intercept, 0, 1e-12);
}

TEST(EnzymeMath, ConstantsAndLinesOfGivenValues)
{
    // The Woolf line is v = Vmax − Km·(v/S), so the constants appear directly as intercept 10 and
    // slope −2. r² is 1 because the line is derived from constants and not fitted to points.
    const MichaelisMentenResult woolf = EnzymeMath::LineFromConstants(TransformWoolf, 10, 2);
    ASSERT_TRUE(woolf.valid);
    EXPECT_DOUBLE_EQ(woolf.line.intercept, 10);
    EXPECT_DOUBLE_EQ(woolf.line.slope, -2);
    EXPECT_DOUBLE_EQ(woolf.line.r2, 1);
    // Going from constants to a line and back must return the same constants. For Vmax 10 and Km 2
    // the intercept and slope are 0.1 and 0.2 on transform 0, 0.2 and 0.1 on transform 1, and 5
    // and −0.5 on transform 3.
    for (int t = 0; t < kTransformCount; ++t) {
        const MichaelisMentenResult line = EnzymeMath::LineFromConstants(t, 10, 2);
        ASSERT_TRUE(line.valid) << t;
        const MichaelisMentenResult back =
            EnzymeMath::ConstantsFromLine(t, line.line.intercept, line.line.slope, 1);
        ASSERT_TRUE(back.valid) << t;
        EXPECT_NEAR(back.vmax, 10, 1e-12) << t;
        EXPECT_NEAR(back.km, 2, 1e-12) << t;
        // Zero constants are refused on every transform, even on Woolf, where the line itself
        // could be written without a division.
        for (auto [vmax, km] : {std::pair{0.0, 2.0}, {10.0, 0.0}, {kNaN, 2.0}})
            EXPECT_FALSE(EnzymeMath::LineFromConstants(t, vmax, km).valid) << t << " " << vmax << " " << km;
    }
    EXPECT_FALSE(EnzymeMath::LineFromConstants(4, 10, 2).valid);

    struct Refusal {
        int transform;
        double a, b;
        bool valid;
    };
    // a is the intercept and b the slope. The Woolf row gives Vmax 0 and Km 0 and is still valid,
    // so this direction accepts constants that LineFromConstants refuses.
    const Refusal fromLines[] = {
        {0, 0, 1, false},         // 1/a
        {1, 1, 0, false},         // 1/b
        {2, 0, 0, true},          // Woolf needs no division
        {3, 1, 0, false},         // 1/b
        {0, 1e-30, 1e300, false}, // Km = b/a overflows
        {3, 1e300, -1e-300, false},
        {-1, 1, 1, false},
        {4, 1, 1, false},
    };
    for (const Refusal& r : fromLines) {
        const MichaelisMentenResult mm = EnzymeMath::ConstantsFromLine(r.transform, r.a, r.b, 0.5);
        EXPECT_EQ(mm.valid, r.valid) << r.transform << " " << r.a << " " << r.b;
        if (r.valid) {
            // A valid result also promises finite constants, so callers need no overflow check of
            // their own.
            EXPECT_TRUE(std::isfinite(mm.vmax) && std::isfinite(mm.km));
        }
    }
}

TEST(EnzymeMath, HillFitOfExactAndReferenceData)
{
    std::vector<WeightedPoint> exact;
    for (double s : kSetAS) {
        // A Hill curve with Vmax 10, n = 2 and K = 4. Its plot is ln(v/(Vmax − v)) = 2·ln S − ln
        // 4, so the slope is n and K = e^(−intercept) = 4. At S = 2, v is 5 and y is ln 1 = 0.
        const double v = 10 * s * s / (s * s + 4);
        exact.push_back({EnzymeMath::HillX(s).value, EnzymeMath::HillY(v, 10).value, 1});
    }
    const LineResult exactLine = EnzymeMath::FitLine(exact);
    ASSERT_TRUE(exactLine.valid);
    const HillResult exactHill = EnzymeMath::HillFromLine(exactLine.intercept, exactLine.slope);
    expectRelative(exactHill.n, 2, 1e-12, "n");
    expectRelative(exactHill.k, 4, 1e-12, "K");
    expectRelative(exactLine.r2, 1, 1e-12, "r2");

    // Velocities over the Michaelis-Menten lines of set A (unit weights); 50-digit values as above.
    const std::array<double, 5> v = {0.6, 2.1, 4.9, 8.1, 9.4};
    // Each row holds n, then K, for the Vmax of that transform.
    const double want[4][2] = {{3.021364931104, 3.496576908486},
                               {1.945404073628, 3.96097973639},
                               {2.116191307758, 3.760337774868},
                               {2.049819489423, 3.826112494315}};
    for (int t = 0; t < kTransformCount; ++t) {
        const MichaelisMentenResult mm = constantsOf(t, kSetAS, kSetAV);
        // The points are rebuilt for each transform because HillY depends on its Vmax. The largest
        // velocity, 9.4, stays just below the smallest Vmax, 9.418, so no point is refused. That
        // closeness makes the last y about 6.25 on transform 0 against 2.61 on transform 1, which
        // explains the much higher n in the first row.
        std::vector<WeightedPoint> points;
        for (size_t i = 0; i < v.size(); ++i)
            points.push_back({EnzymeMath::HillX(kSetAS[i]).value, EnzymeMath::HillY(v[i], mm.vmax).value, 1});
        const LineResult line = EnzymeMath::FitLine(points);
        ASSERT_TRUE(line.valid) << t;
        const HillResult hill = EnzymeMath::HillFromLine(line.intercept, line.slope);
        ASSERT_TRUE(hill.valid) << t;
        expectRelative(hill.n, want[t][0], 1e-10, "n");
        expectRelative(hill.k, want[t][1], 1e-10, "K");
        // 9.5 lies above the Vmax of transform 0 (9.418) and below the others.
        EXPECT_EQ(EnzymeMath::HillY(9.5, mm.vmax).valid, t != 0) << t;
    }
    EXPECT_FALSE(EnzymeMath::HillX(0).valid);
    EXPECT_FALSE(EnzymeMath::HillX(-1).valid);
    EXPECT_FALSE(EnzymeMath::HillY(10, 10).valid);          // v = Vmax
    EXPECT_FALSE(EnzymeMath::HillY(0, 10).valid);           // ln 0
    EXPECT_FALSE(EnzymeMath::HillFromLine(-1000, 1).valid); // K = e^1000 overflows
}

TEST(EnzymeMath, DixonInhibitionConstant)
{
    const std::array<double, 4> inhibitor = {0, 1, 2, 4};
    // The points follow 1/v = 0.2 + i/30, with DixonY giving 1/v. For Vmax 10, Km 2 and S 2, Ki =
    // Km/(Vmax·S·slope) = 2/(10·2/30) = 3.
    std::vector<WeightedPoint> exact;
    for (double i : inhibitor)
        exact.push_back({i, EnzymeMath::DixonY(1.0 / (0.2 + i / 30)).value, 1});
    const LineResult exactLine = EnzymeMath::FitLine(exact);
    ASSERT_TRUE(exactLine.valid);
    const ValueResult exactKi = EnzymeMath::InhibitionConstant(10, 2, exactLine.slope, 2);
    ASSERT_TRUE(exactKi.valid);
    expectRelative(exactKi.value, 3, 1e-12, "Ki");

    const std::array<double, 4> v = {5.0, 4.3, 3.7, 3.0};
    std::vector<WeightedPoint> points;
    for (size_t i = 0; i < v.size(); ++i)
        points.push_back({inhibitor[i], EnzymeMath::DixonY(v[i]).value, 1});
    const LineResult line = EnzymeMath::FitLine(points);
    ASSERT_TRUE(line.valid);
    // One Dixon line serves all four values; they differ only through the Vmax and Km that each
    // transform gives for set A.
    const double want[4] = {2.816063289858, 3.013704290277, 2.901617808125, 2.931109805261};
    for (int t = 0; t < kTransformCount; ++t) {
        const MichaelisMentenResult mm = constantsOf(t, kSetAS, kSetAV);
        const ValueResult ki = EnzymeMath::InhibitionConstant(mm.vmax, mm.km, line.slope, 2);
        ASSERT_TRUE(ki.valid) << t;
        expectRelative(ki.value, want[t], 1e-10, "Ki");
    }
    // 3/(1·0.5·2) = 3. With S = 0 the divisor vanishes and Ki is refused.
    EXPECT_DOUBLE_EQ(EnzymeMath::InhibitionConstant(1, 3, 0.5, 2).value, 3);
    EXPECT_FALSE(EnzymeMath::InhibitionConstant(1, 3, 0.5, 0).valid);
    EXPECT_FALSE(EnzymeMath::InhibitionConstant(1, 3, 1, kDivisorGuard).valid); // equality fails
    EXPECT_FALSE(EnzymeMath::DixonY(0).valid);
}

TEST(EnzymeMath, ConversionsAlongTheCurves)
{
    struct Case {
        const char* what;
        // The conversions run while the table is being built; the loop below only compares their
        // results.
        ValueResult result;
        double want; // kRefused: refused
    };
    // MM StoV is 10·2/(2 + 2) = 5, and its inverse is 2·5/(10 − 5) = 2, which has no value at v =
    // Vmax. Hill VtoS solves S^n = K·v/(Vmax − v) = 4, so S = 2; with v = 12 that quotient is −24
    // and has no real root. With K = 1 and S = 1 the velocity is half of Vmax for any n. Dixon
    // ItoV is 1/(0.2 + 0.1·3) = 2, and its pole lies where 0.2 − 0.1·2 = 0.
    const Case cases[] = {
        {"MM StoV", EnzymeMath::MichaelisMentenStoV(10, 2, 2), 5},
        {"MM VtoS", EnzymeMath::MichaelisMentenVtoS(10, 2, 5), 2},
        {"MM VtoS at Vmax", EnzymeMath::MichaelisMentenVtoS(10, 2, 10), kRefused},
        {"MM StoV S = -Km", EnzymeMath::MichaelisMentenStoV(10, 2, -2), kRefused},
        {"Hill K 1 n 1", EnzymeMath::HillStoV(8, 1, 1, 1), 4},
        {"Hill K 1 n 2.7", EnzymeMath::HillStoV(8, 2.7, 1, 1), 4},
        {"Hill K 1 n -3", EnzymeMath::HillStoV(8, -3, 1, 1), 4},
        {"Hill VtoS", EnzymeMath::HillVtoS(10, 2, 4, 5), 2},
        {"Hill VtoS above Vmax", EnzymeMath::HillVtoS(10, 2, 4, 12), kRefused},
        {"Hill VtoS n 0", EnzymeMath::HillVtoS(10, 0, 4, 5), kRefused},
        {"Hill StoV S < 0", EnzymeMath::HillStoV(10, 0.5, 4, -1), kRefused},
        {"Hill StoV S^n + K = 0", EnzymeMath::HillStoV(10, 1, -2, 2), kRefused},
        {"line XtoY", EnzymeMath::LineXtoY(1, 2, 3), 7},
        {"line YtoX", EnzymeMath::LineYtoX(1, 2, 7), 3},
        {"line YtoX flat", EnzymeMath::LineYtoX(1, 0, 7), kRefused},
        {"line XtoY overflow", EnzymeMath::LineXtoY(1, 1e300, 1e300), kRefused},
        {"Dixon ItoV", EnzymeMath::DixonItoV(0.2, 0.1, 3), 2},
        {"Dixon ItoV pole", EnzymeMath::DixonItoV(0.2, -0.1, 2), kRefused},
        {"Dixon VtoI", EnzymeMath::DixonVtoI(0.2, 0.1, 2), 3},
        {"Dixon VtoI v 0", EnzymeMath::DixonVtoI(0.2, 0.1, 0), kRefused},
        {"Dixon VtoI flat", EnzymeMath::DixonVtoI(0.2, 0, 2), kRefused},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result.valid, c.want != kRefused) << c.what;
        if (c.want != kRefused) {
            EXPECT_NEAR(c.result.value, c.want, 1e-12) << c.what;
        } else {
            // A refusal must carry a text that can be shown to the user.
            EXPECT_STRNE(c.result.reason, "") << c.what;
        }
    }
    // K = e^0 = 1: half of Vmax at S = 1 for any n.
    const HillResult hill = EnzymeMath::HillFromLine(0, 1.7);
    ASSERT_TRUE(hill.valid);
    EXPECT_DOUBLE_EQ(hill.k, 1);
    EXPECT_DOUBLE_EQ(EnzymeMath::HillStoV(6, hill.n, hill.k, 1).value, 3);
}

TEST(EnzymeMath, RangesOfSeries)
{
    // With nothing added there is no range, so Result is invalid.
    EnzymeMath::RangeAccumulator empty;
    EXPECT_FALSE(empty.Result().valid);

    EnzymeMath::RangeAccumulator range;
    // The extremes are neither first nor last, and the closing NaN must neither replace a bound
    // nor make the range invalid.
    for (double v : {3.0, -1.0, 7.0, 2.0, kNaN})
        range.Add(v);
    const RangeResult r = range.Result();
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.min, -1);
    EXPECT_EQ(r.max, 7);

    EnzymeMath::RangeAccumulator single;
    single.Add(kRangeStart); // at the starting bound: taken as min and max
    EXPECT_EQ(single.Result().min, kRangeStart);
    EXPECT_EQ(single.Result().max, kRangeStart);
}

// The tables' row values: every kind for one row, and the rows whose values are refused by the
// tables' own (double-precision) guard, which is finer than the analyses' single-precision one.
TEST(EnzymeRowValues, EachKindOfARowAndTheRowsThatGiveNone)
{
    const double vmax10 = 10.0;
    struct Case {
        unsigned kind;
        double s, v;
        // Null means that no Vmax is available. KindHillRatio is refused without it, while the
        // other kinds that give a value here do so with null.
        const double* vmax;
        double expected; // kRefused: no value
    };
    // KindHillRatio is ln(v/(Vmax − v)), here ln(4/6), so it needs v strictly between 0 and Vmax.
    // KindWeight and KindFile are refused even for a normal row.
    const Case cases[] = {
        {KindSubstrate, 2, 4, nullptr, 2},
        {KindVelocity, 2, 4, nullptr, 4},
        {KindInverseS, 2, 4, nullptr, 0.5},
        {KindInverseV, 2, 4, nullptr, 0.25},
        {KindSOverV, 2, 4, nullptr, 0.5},
        {KindVOverS, 2, 4, nullptr, 2},
        {KindLogS, 2, 4, nullptr, std::log(2.0)},
        {KindHillRatio, 2, 4, &vmax10, std::log(4.0 / 6.0)},
        {KindHillRatio, 2, 4, nullptr, kRefused},
        {KindHillRatio, 2, 10, &vmax10, kRefused}, // v = Vmax
        {KindHillRatio, 2, 12, &vmax10, kRefused}, // v above Vmax: the ratio is negative
        {KindInverseS, 0, 4, nullptr, kRefused},
        {KindVOverS, 0, 4, nullptr, kRefused},
        {KindLogS, 0, 4, nullptr, kRefused},
        {KindInverseS, 1e-310, 4, nullptr, kRefused}, // subnormal: below the smallest normal double
        {KindLogS, 1e-310, 4, nullptr, kRefused},
        {KindLogS, -2, 4, nullptr, kRefused},
        {KindInverseV, 2, 0, nullptr, kRefused},
        {KindSOverV, 2, 0, nullptr, kRefused},
        // 1e-30 fails the analyses' single-precision guard but passes the tables' one.
        {KindInverseS, 1e-30, 4, nullptr, 1e30},
        {KindInverseS, -2, 4, nullptr, -0.5},
        {KindInverseV, 2, kNaN, nullptr, kRefused},
        {KindWeight, 2, 4, nullptr, kRefused},
        {KindFile, 2, 4, nullptr, kRefused},
    };
    for (const Case& c : cases) {
        // The inhibitor, 7, matches no S, v or Vmax in the table, so returning it by mistake for
        // another kind would show up.
        const ValueResult r = EnzymeMath::RowValue(c.kind, c.s, 7.0, c.v, c.vmax);
        if (c.expected == kRefused) {
            EXPECT_FALSE(r.valid) << "kind " << c.kind << " s " << c.s << " v " << c.v;
            EXPECT_STRNE(r.reason, "");
        } else {
            ASSERT_TRUE(r.valid) << "kind " << c.kind << " s " << c.s << " v " << c.v << ": " << r.reason;
            EXPECT_DOUBLE_EQ(r.value, c.expected) << "kind " << c.kind;
        }
    }
    // The Vmax argument can be left out for kinds that do not need it.
    EXPECT_EQ(EnzymeMath::RowValue(KindInhibitor, 2, 7, 4).value, 7.0);
}

TEST(EnzymeRowValues, TransformAxesAreTheKindsOfTheirCoordinates)
{
    // Indexed by transform. Entries 2 and 3 are swapped between x and y, as in the transforms
    // themselves.
    const unsigned x[] = {KindInverseS, KindSubstrate, KindVOverS, KindVelocity};
    const unsigned y[] = {KindInverseV, KindSOverV, KindVelocity, KindVOverS};
    for (int t = 0; t < kTransformCount; ++t) {
        EXPECT_EQ(EnzymeMath::XKindOf(t), x[t]);
        EXPECT_EQ(EnzymeMath::YKindOf(t), y[t]);
        // The kinds give the same coordinates as the transform itself.
        EXPECT_DOUBLE_EQ(EnzymeMath::RowValue(x[t], 2, 0, 4).value, EnzymeMath::TransformX(t, 2, 4).value);
        // S = 2 and v = 4 are far from either guard, so the row value and the transform must agree
        // although their limits differ.
        EXPECT_DOUBLE_EQ(EnzymeMath::RowValue(y[t], 2, 0, 4).value, EnzymeMath::TransformY(t, 2, 4).value);
    }
    for (int t : {-1, 4}) {
        // An index outside 0..3 gives 0 for both axes.
        EXPECT_EQ(EnzymeMath::XKindOf(t), 0u);
        EXPECT_EQ(EnzymeMath::YKindOf(t), 0u);
    }
}
