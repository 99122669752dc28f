// Bad calls are refused whole: E_INVALIDARG, the model as it was, the caller's arrays untouched.
#include "Spectro/PhotometricsComponents/CurveView/Model/CalCurve.h"

#include "ModelTestHelpers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <limits>

using namespace CurveView;
using namespace CurveViewTest;

namespace {

// Everything a caller can read back from a model.
struct Snapshot {
    // workingY keeps the second array that GetReplicateInfo answers, so a refused call that
    // touched the working points but not the standards would still show up.
    std::vector<double> x, y, wf, sd, workingY;
    short type = 0, equation = 0, order = 0, xAxis = 0, yAxis = 0;
    long zero = 0;
    std::vector<double> k;

    // Reads the model through its getters alone and ignores their codes. A getter that gives no
    // array of doubles leaves an empty vector through values(), so two snapshots of a result that
    // is not available still compare equal.
    static Snapshot of(CCalCurve& model)
    {
        Snapshot s;
        Platform::Com::Variant x, y, wf, sd, rx, ry, rw, rs, k;
        model.GetStandards(&x, &y, &wf, &sd);
        model.GetReplicateInfo(&rx, &ry, &rw, &rs);
        s.x = values(x);
        s.y = values(y);
        s.wf = values(wf);
        s.sd = values(sd);
        s.workingY = values(ry);
        model.GetCalibrationType(&s.type);
        model.GetEquation(&s.equation);
        model.GetOrder(&s.order);
        model.GetXAxisTransform(&s.xAxis);
        model.GetYAxisTransform(&s.yAxis);
        model.GetThroughZero(&s.zero);
        model.GetCoefficients(&k);
        s.k = values(k);
        return s;
    }
    // Compares member by member with exact equality of doubles, so even a refit that moved a
    // coefficient in its last digit counts as a change.
    bool operator==(const Snapshot&) const = default;
};

// The element type is right and only the number of dimensions is wrong, which tries the dimension
// check apart from the type check.
Platform::Com::Variant twoDimensional()
{
    // Each bound is an element count followed by a lower bound: two elements, counted from index
    // 0.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    Platform::Com::Variant v;
    v.vt = VT_ARRAY | VT_R8;
    v.parray = SafeArrayCreate(VT_R8, 2, bounds);
    return v;
}

// Three elements, as many as goodY has, so the element type is the one thing wrong with it.
Platform::Com::Variant integers()
{
    Platform::Com::Variant v;
    v.vt = VT_ARRAY | VT_I4;
    v.parray = SafeArrayCreateVector(VT_I4, 0, 3);
    return v;
}

} // namespace

// Each case gets a new model with three good standards, makes one bad call and compares the
// snapshots from before and after. The code alone would not be enough: a call could answer
// kCurveInvalidArgument and still have stored part of its input.
TEST(CalCurveInput, BadCallsChangeNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const auto goodX = doubles({1.0, 2.0, 3.0});
    const auto goodY = doubles({0.1, 0.2, 0.3});
    struct Case {
        const char* what;
        // Takes the model as an argument so that the loop can run each entry against a model of
        // its own.
        std::function<long(CCalCurve&)> call;
    } cases[] = {
        {"x not an array",
         [&](CCalCurve& m) {
             // A single number is refused in the place of x, whereas CDataList::AddFromVariants
             // ignores one in the place of the weights.
             return m.AddStandards(Platform::Com::Variant::fromDouble(1.0), goodY, none(), none());
         }},
        {"x of integers", [&](CCalCurve& m) { return m.AddStandards(integers(), goodY, none(), none()); }},
        {"2-D x", [&](CCalCurve& m) { return m.AddStandards(twoDimensional(), goodY, none(), none()); }},
        {"y shorter than x",
         [&](CCalCurve& m) {
             return m.AddStandards(goodX, doubles({0.1, 0.2}), none(), none());
         }},
        {"weights shorter than x",
         [&](CCalCurve& m) { return m.AddStandards(goodX, goodY, doubles({1.0}), none()); }},
        {"2-D deviations",
         [&](CCalCurve& m) { return m.AddStandards(goodX, goodY, none(), twoDimensional()); }},
        {"NaN in x",
         [&](CCalCurve& m) {
             // The bad value stands in the middle: code that stored points while checking them
             // would already have added 1.0, and the snapshot would show it.
             return m.AddStandards(doubles({1.0, nan, 3.0}), goodY, none(), none());
         }},
        {"infinity in y",
         [&](CCalCurve& m) {
             return m.AddStandards(goodX, doubles({0.1, inf, 0.3}), none(), none());
         }},
        {"DBL_MAX in x",
         [&](CCalCurve& m) {
             // DBL_MAX is a finite number, so a check for NaN and infinity alone would let it
             // through.
             return m.AddStandards(doubles({1.0, DBL_MAX, 3.0}), goodY, none(), none());
         }},
        {"-DBL_MAX in y",
         [&](CCalCurve& m) {
             return m.AddStandards(goodX, doubles({-DBL_MAX, 0.2, 0.3}), none(), none());
         }},
        {"delete with 2-D x",
         [&](CCalCurve& m) { return m.DeleteStandards(twoDimensional(), goodY, none()); }},
        {"order 9", [](CCalCurve& m) { return m.SetOrder(9); }},
        {"order -1", [](CCalCurve& m) { return m.SetOrder(-1); }},
        {"X transform 7", [](CCalCurve& m) { return m.SetXAxisTransform(7); }},
        {"Y transform 7", [](CCalCurve& m) { return m.SetYAxisTransform(7); }},
        {"equation 2", [](CCalCurve& m) { return m.SetEquation(2); }},
        {"calibration type 2", [](CCalCurve& m) { return m.SetCalibrationType(2); }},
        {"coefficients not an array",
         [](CCalCurve& m) {
             // Needs a name because SetCoefficients takes a pointer to the variant.
             const auto one = Platform::Com::Variant::fromDouble(1.0);
             return m.SetCoefficients(&one);
         }},
        {"no coefficients", [](CCalCurve& m) { return m.SetCoefficients(nullptr); }},
        {"K1 NaN", [&](CCalCurve& m) { return m.SetK1(&nan); }},
    };
    for (const Case& c : cases) {
        CCalCurve model;
        // ASSERT, since an unchanged snapshot would prove little for a model that never took its
        // standards.
        ASSERT_EQ(model.AddStandards(goodX, goodY, none(), none()), kCurveOk);
        const Snapshot before = Snapshot::of(model);
        EXPECT_EQ(c.call(model), kCurveInvalidArgument) << c.what;
        EXPECT_TRUE(Snapshot::of(model) == before) << c.what;
    }
    // The caller's arrays are as they were.
    EXPECT_EQ(values(goodX), (std::vector<double>{1.0, 2.0, 3.0}));
    // The whole table shares these two arrays, so one check after the loop covers every call that
    // received them.
    EXPECT_EQ(values(goodY), (std::vector<double>{0.1, 0.2, 0.3}));
}

TEST(CalCurveInput, CoefficientFormRefusesBadArraysToo)
{
    CCalCurve model;
    // Type 1 takes its coefficients from the caller instead of from a fit, so the pair set below
    // is what the snapshot must preserve.
    model.SetCalibrationType(1);
    const auto good = doubles({0.1, 0.5});
    ASSERT_EQ(model.SetCoefficients(&good), kCurveOk);
    const Snapshot before = Snapshot::of(model);
    // The second element is good, yet it must not be taken over on its own: one NaN refuses the
    // array.
    const auto withNan = doubles({std::numeric_limits<double>::quiet_NaN(), 0.5});
    EXPECT_EQ(model.SetCoefficients(&withNan), kCurveInvalidArgument);
    const auto flat = twoDimensional();
    EXPECT_EQ(model.SetCoefficients(&flat), kCurveInvalidArgument);
    // One comparison after both refusals is enough, as either of them would have left its mark on
    // the model.
    EXPECT_TRUE(Snapshot::of(model) == before);
    EXPECT_EQ(values(good), (std::vector<double>{0.1, 0.5}));
}
