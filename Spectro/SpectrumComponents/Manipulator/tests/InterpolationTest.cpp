// Pitch choices, the interval limit, the point limit and the resampling.
#include "CurveFixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

using namespace Manipulation;

// Checks the pitches offered for a curve, the refusals of Interpolate and the values it returns,
// on curves simple enough to work out by hand. PitchChoices derives four pitches from the curve's
// spacing, and one of them is then passed to Interpolate together with the smallest interval
// allowed.
TEST(ManipulationInterpolationTest, PitchChoicesAndDecimals)
{
    struct Case {
        double spacing;
        std::array<double, 4> choices;
        int decimals;
    };
    // The largest choice is the next 1-2-5 step below the spacing and the others are the three
    // steps under it: spacing 5 gives 2, 1, 0.5, 0.2. The decimals are those the smallest choice
    // needs.
    const Case cases[] = {
        {1, {0.05, 0.1, 0.2, 0.5}, 2},       {2, {0.1, 0.2, 0.5, 1}, 1}, {0.5, {0.02, 0.05, 0.1, 0.2}, 2},
        {0.1, {0.005, 0.01, 0.02, 0.05}, 3}, {5, {0.2, 0.5, 1, 2}, 1},   {20, {1, 2, 5, 10}, 0},
    };
    for (const Case& c : cases) {
        // A falling grid shows that only the size of the spacing counts.
        const OwnedCurve curve = OwnedCurve::grid(300, -c.spacing, 11, [](double x) { return x; });
        std::array<double, 4> got{};
        ASSERT_EQ(PitchChoices(curve.curve(), got), kNoMessage);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], c.choices[i], 1e-12 * c.choices[i])
                << "spacing " << c.spacing << " choice " << i;
        EXPECT_EQ(PitchDecimals(got[0]), c.decimals) << c.spacing;
    }
}

TEST(ManipulationInterpolationTest, LimitsRefused)
{
    const OwnedCurve c = OwnedCurve::grid(400, 1, 101, [](double x) { return x; });
    std::array<double, 4> pitches{};
    ASSERT_EQ(PitchChoices(c.curve(), pitches), kNoMessage);
    // The choices are 0.05 and 0.1 against a limit of 0.1; a pitch equal to the limit is accepted.
    EXPECT_EQ(Interpolate(c.curve(), pitches[0], 0.1).message, kPitchTooSmall);
    EXPECT_TRUE(Interpolate(c.curve(), pitches[1], 0.1).ok());

    // 6400 nm at 0.1 is 64,000 pitches; a little more is refused.
    const OwnedCurve wide = OwnedCurve::grid(0, 64, 101, [](double x) { return x; });
    EXPECT_TRUE(Interpolate(wide.curve(), 0.1, 0.01).ok());
    const OwnedCurve wider = OwnedCurve::grid(0, 64.001, 101, [](double x) { return x; });
    EXPECT_EQ(Interpolate(wider.curve(), 0.1, 0.01).message, kTooManyPoints);
}

TEST(ManipulationInterpolationTest, ResampledOnTheNewGrid)
{
    // A cubic's natural spline is not the cubic, but a line's is the line.
    for (const double dx : {2.0, -2.0}) {
        const OwnedCurve c = OwnedCurve::grid(
            500, dx, 26, [](double x) { return 0.25 * x - 10; }, kEnergy);
        const Result r = Interpolate(c.curve(), 0.5, 0.01);
        ASSERT_TRUE(r.ok());
        // 25 intervals of 2 cover 50 nm, and 50 / 0.5 + 1 = 101.
        ASSERT_EQ(r.x.size(), 101u);
        EXPECT_EQ(r.type, kEnergy);
        for (size_t i = 0; i < r.x.size(); ++i) {
            EXPECT_EQ(r.x[i], 500 + (dx > 0 ? 0.5 : -0.5) * double(i));
            EXPECT_NEAR(r.y[i], 0.25 * r.x[i] - 10, 1e-12);
            // Four new steps span one old interval, so sample i falls on knot i / 4.
            if (i % 4 == 0) {
                EXPECT_EQ(r.y[i], c.y[i / 4]) << "a knot keeps its value";
            }
        }
    }
}
