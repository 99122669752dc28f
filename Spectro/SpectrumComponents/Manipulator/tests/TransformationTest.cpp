// The transformations: offers by source type, result types, checks before computing, values.
#include "CurveFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

using namespace Manipulation;

namespace {

bool offers(int type, int t)
{
    const std::vector<int> o = OfferedTransformations(type);
    return std::find(o.begin(), o.end(), t) != o.end();
}

OwnedCurve values(std::vector<double> y, int type)
{
    OwnedCurve c;
    c.type = type;
    for (size_t i = 0; i < y.size(); ++i)
        c.x.push_back(200.0 + double(i));
    c.y = std::move(y);
    return c;
}

} // namespace

TEST(ManipulationTransformTest, OffersBySourceType)
{
    struct Case {
        int type;
        int only; // the one type-bound conversion offered, or -1
    };
    const Case cases[] = {{kTransmittance, kTransmittanceToAbs},
                          {kAbsorbance, kAbsToTransmittance},
                          {kEnergy, kEnergyToTransmittance},
                          {kReflectance, kKubelkaMunk},
                          {7, -1}};
    const int bound[] = {kTransmittanceToAbs, kAbsToTransmittance, kEnergyToTransmittance, kKubelkaMunk};
    for (const Case& c : cases) {
        for (int t : bound)
            EXPECT_EQ(offers(c.type, t), t == c.only) << "type " << c.type << " transformation " << t;
        for (int t :
             {kDerivative, kLogarithm, kReciprocal, kPower, kSquareRoot, kNaturalLogarithm, kExponential})
            EXPECT_TRUE(offers(c.type, t)) << "type " << c.type << " transformation " << t;
        EXPECT_EQ(OfferedTransformations(c.type).size(), c.only < 0 ? 7u : 8u);
    }
}

TEST(ManipulationTransformTest, ResultTypes)
{
    EXPECT_EQ(TransformedType(kTransmittanceToAbs, 1), 2);
    EXPECT_EQ(TransformedType(kKubelkaMunk, 4), 2);
    EXPECT_EQ(TransformedType(kAbsToTransmittance, 2), 1);
    EXPECT_EQ(TransformedType(kEnergyToTransmittance, 3), 1);
    for (int t : {kDerivative, kLogarithm, kReciprocal, kPower, kSquareRoot, kNaturalLogarithm, kExponential})
        EXPECT_EQ(TransformedType(t, 4), 4) << t;

    const OwnedCurve energy = values({50, 60}, kEnergy);
    const Result r = Transform(energy.curve(), kEnergyToTransmittance, {});
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.type, kTransmittance);
    EXPECT_EQ(r.y, energy.y);
    EXPECT_EQ(r.x, energy.x);
}

TEST(ManipulationTransformTest, ChecksBeforeComputing)
{
    struct Case {
        int transformation;
        std::vector<double> y;
        int exponent;
        int message;
    };
    const Case cases[] = {
        {kSquareRoot, {0, 4}, 0, kNoMessage},
        {kSquareRoot, {-1e-300, 4}, 0, kNegative},
        {kLogarithm, {0, 4}, 0, kNotPositive},
        {kNaturalLogarithm, {4, -2}, 0, kNotPositive},
        {kTransmittanceToAbs, {0, 50}, 0, kNotPositive},
        {kReciprocal, {1e-39, 2}, 0, kNearZero},
        {kReciprocal, {2e-38, 2}, 0, kNoMessage},
        {kPower, {0, 2}, -1, kNearZero},
        {kPower, {0, 2}, 3, kNoMessage},
        {kPower, {1, 2}, 10, kNoMessage},
        {kPower, {1, 2}, -10, kNoMessage},
        {kPower, {1, 2}, 11, kExponentRange},
        {kPower, {1, 2}, -11, kExponentRange},
        {kExponential, {-5, 5}, 0, kNoMessage},
    };
    for (const Case& c : cases) {
        const OwnedCurve curve = values(c.y, kTransmittance);
        TransformParams p;
        p.exponent = c.exponent;
        const Result r = Transform(curve.curve(), c.transformation, p);
        EXPECT_EQ(r.message, c.message) << "transformation " << c.transformation << " first y " << c.y[0];
        if (c.message) {
            EXPECT_TRUE(r.y.empty() && r.x.empty());
        }
    }
}

TEST(ManipulationTransformTest, ValuesWithAndWithoutThePercentScale)
{
    struct Case {
        int transformation;
        int exponent;
        std::function<double(double)> absorbance; // the flag clear
        std::function<double(double)> percent;    // any other type
    };
    const Case cases[] = {
        {kLogarithm, 0, [](double y) { return std::log10(y); }, [](double y) { return std::log10(y) - 2; }},
        {kNaturalLogarithm, 0, [](double y) { return std::log(y); },
         [](double y) { return std::log(y) - std::log(100.0); }},
        {kReciprocal, 0, [](double y) { return 1 / y; }, [](double y) { return 10000 / y; }},
        {kSquareRoot, 0, [](double y) { return std::sqrt(y); }, [](double y) { return 10 * std::sqrt(y); }},
        {kPower, 3, [](double y) { return y * y * y; }, [](double y) { return std::pow(y * 0.01, 3) * 100; }},
        {kExponential, 0, [](double y) { return std::exp(y); }, [](double y) { return std::exp(y * 0.01); }},
    };
    const std::vector<double> ys = {0.5, 2, 37.5, 99};
    for (const Case& c : cases) {
        for (const int type : {kAbsorbance, kReflectance}) {
            const OwnedCurve curve = values(ys, type);
            TransformParams p;
            p.exponent = c.exponent;
            const Result r = Transform(curve.curve(), c.transformation, p);
            ASSERT_TRUE(r.ok()) << c.transformation;
            for (size_t i = 0; i < ys.size(); ++i) {
                const double expected = type == kAbsorbance ? c.absorbance(ys[i]) : c.percent(ys[i]);
                EXPECT_NEAR(r.y[i], expected, 1e-14 * std::max(1.0, std::fabs(expected)))
                    << "transformation " << c.transformation << " type " << type << " y " << ys[i];
            }
        }
    }
    const Result toAbs = Transform(values({10, 100}, kTransmittance).curve(), kTransmittanceToAbs, {});
    ASSERT_TRUE(toAbs.ok());
    EXPECT_DOUBLE_EQ(toAbs.y[0], 1.0);
    EXPECT_EQ(toAbs.type, kAbsorbance);
    const Result toT = Transform(values({2, 0}, kAbsorbance).curve(), kAbsToTransmittance, {});
    ASSERT_TRUE(toT.ok());
    EXPECT_DOUBLE_EQ(toT.y[0], 1.0);
    EXPECT_DOUBLE_EQ(toT.y[1], 100.0);
}

TEST(ManipulationTransformTest, KubelkaMunk)
{
    const OwnedCurve r = values({50, 25, 0.004, -0.004, 0.005, DBL_MAX}, kReflectance);
    const Result km = Transform(r.curve(), kKubelkaMunk, {});
    ASSERT_TRUE(km.ok());
    EXPECT_EQ(km.type, kAbsorbance);
    EXPECT_DOUBLE_EQ(km.y[0], 0.25);
    EXPECT_DOUBLE_EQ(km.y[1], 0.75 * 0.75 / 0.5);
    EXPECT_EQ(km.y[2], DBL_MAX); // 100 y rounds to 0
    EXPECT_EQ(km.y[3], DBL_MAX);
    EXPECT_DOUBLE_EQ(km.y[4], (1 - 0.00005) * (1 - 0.00005) / 0.0001); // 0.5 + 0.5 truncates to 1
    EXPECT_EQ(km.y[5], DBL_MAX);
    EXPECT_EQ(ValidateResult(km.y.data(), km.y.size()), kOutOfRange);
    EXPECT_EQ(ValidateResult(km.y.data(), 2), kNoMessage);
}

TEST(ManipulationTransformTest, InvalidMarkerPassesThrough)
{
    for (int t = 1; t < kTransformationCount; ++t) {
        const OwnedCurve c = values({DBL_MAX, 50}, kTransmittance);
        TransformParams p;
        p.exponent = 2;
        const Result r = Transform(c.curve(), t, p);
        ASSERT_TRUE(r.ok()) << "transformation " << t;
        EXPECT_EQ(r.y[0], DBL_MAX) << "transformation " << t;
        EXPECT_NE(r.y[1], DBL_MAX) << "transformation " << t;
    }
}

TEST(ManipulationValidateTest, Bounds)
{
    const double largest = 1.0000000150474662e30;
    const double smallest = 1.1754943508222875e-34;
    struct Case {
        double v;
        bool accepted;
    };
    const Case cases[] = {
        {largest, true},
        {-largest, true},
        {std::nextafter(largest, DBL_MAX), false},
        {-std::nextafter(largest, DBL_MAX), false},
        {std::nan(""), false},
        {DBL_MAX, false},
        {-DBL_MAX, false},
        {HUGE_VAL, false},
        {0.0, true},
        {DBL_MIN, true},
        {std::nextafter(DBL_MIN, 1.0), false},
        {std::nextafter(smallest, 0.0), false},
        {-1e-35, false},
        {smallest, true},
        {1e-300 * 1e-10, true}, // subnormal: below DBL_MIN
        {1.0, true},
    };
    for (const Case& c : cases) {
        const double y[] = {1.0, c.v, 2.0};
        EXPECT_EQ(ValidateResult(y, 3), c.accepted ? kNoMessage : kOutOfRange) << c.v;
    }
    EXPECT_EQ(ValidateResult(nullptr, 0), kNoMessage);
}
