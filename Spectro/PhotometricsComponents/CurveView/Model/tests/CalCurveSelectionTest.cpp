// Which regression classes a model builds for each combination of its settings.
#include "Spectro/PhotometricsComponents/CurveView/Model/CalCurve.h"

#include "ModelTestHelpers.h"

#include <gtest/gtest.h>

#include <string>

using namespace CurveView;
using namespace CurveViewTest;

namespace {

// Six distinct points are more than the four coefficients of the C3 fit, the largest count in the
// table below.
const std::vector<double> kX = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0};
const std::vector<double> kY = {0.11, 0.23, 0.34, 0.44, 0.53, 0.61};

// Uses the runtime class information, so the tests can check which concrete class was built
// without including its header.
std::string templateName(const CCalCurve& model)
{
    return model.Template()->GetRuntimeClass()->m_lpszClassName;
}

// Goes one level deeper: the template owns the choice of axes and equation, and the object it
// answers here is the curve class itself.
std::string curveName(const CCalCurve& model)
{
    return model.Template()->GetTransObject()->GetRuntimeClass()->m_lpszClassName;
}

} // namespace

// Walks all 40 combinations of type (2), equation (2), order (5) and zero (2). Each one uses a new
// model, so no setting carries over from the one before.
TEST(CalCurveSelection, EveryCombinationBuildsItsClasses)
{
    // curve class by type and order: without zero, with zero; coefficient count (-1: not available)
    struct Curve {
        const char *withoutZero, *withZero;
        int count;
    };
    // Indexed by type, then order. The equation has no place here because it changes the template
    // and not the curve: type 0, order 1 with zero set expects C2With0 and 3 coefficients for
    // either equation.
    const Curve curves[2][5] = {
        {{"C1Without0", "C1With0", 2},
         {"C2Without0", "C2With0", 3},
         {"C3Without0", "C3With0", 4},
         {"CSplineTrans", "CSplineWith0", -1},
         {"CAverageofTangents", "CAverageofTangents", 2}},
        {{"CEditPoly1", "CEditPoly1", 2},
         {"CEditPoly2", "CEditPoly2", 3},
         {"CEditPoly3", "CEditPoly3", 4},
         {"CEditPoly1", "CEditPoly1", -1},
         {"CEditPoly1", "CEditPoly1", 0}},
    };
    // Indexed by type, then equation; order and zero do not matter here. Type 1 with equation 1
    // expects CRevEditTemplate.
    const char* templates[2][2] = {{"CNormalPolyTemplate", "CRevPolyTemplate"},
                                   {"CNormalEditTemplate", "CRevEditTemplate"}};
    for (short type : {0, 1}) {
        for (short equation : {0, 1}) {
            for (short order = 0; order < 5; ++order) {
                for (long zero : {0L, 1L}) {
                    const std::string what = "type " + std::to_string(type) + " equation " +
                                             std::to_string(equation) + " order " + std::to_string(order) +
                                             " zero " + std::to_string(zero);
                    CCalCurve model;
                    // Without standards a setter answers the fit's code (too few standards).
                    model.SetOrder(order);
                    // The order is read back because the setter's code does not tell whether it
                    // was stored. The start value -1 is no order in the loop, so a getter that
                    // writes nothing fails the check.
                    short stored = -1;
                    model.GetOrder(&stored);
                    ASSERT_EQ(stored, order) << what;
                    model.SetThroughZero(zero);
                    model.SetEquation(equation);
                    if (type == 0) {
                        // A new model already has type 0, so this branch needs no
                        // SetCalibrationType.
                        model.AddStandards(doubles(kX), doubles(kY), none(), none());
                    } else {
                        model.SetCalibrationType(1);
                        model.GetCalibrationType(&stored);
                        ASSERT_EQ(stored, 1) << what;
                        // Four values are given whatever the order, and the model must answer only
                        // as many as its curve class uses: 2 of them for order 0, 3 for order 1.
                        const auto k = doubles({0.01, 0.09, 0.002, 0.0001});
                        model.SetCoefficients(&k);
                    }
                    EXPECT_EQ(templateName(model), templates[type][equation]) << what;
                    const Curve& curve = curves[type][order];
                    EXPECT_EQ(curveName(model), zero ? curve.withZero : curve.withoutZero) << what;
                    Platform::Com::Variant k;
                    const long rc = model.GetCoefficients(&k);
                    // A count of -1 and a count of 0 differ: order 3 must answer
                    // kCurveNotAvailable, while type 1 with order 4 must answer kCurveOk and give
                    // no values.
                    if (curve.count < 0) {
                        EXPECT_EQ(rc, kCurveNotAvailable) << what;
                    } else {
                        ASSERT_EQ(rc, kCurveOk) << what;
                        EXPECT_EQ(int(values(k).size()), curve.count) << what;
                    }
                }
            }
        }
    }
}

// Compares addresses, not settings: a setter given the value the model already holds must leave
// both the template and the curve object standing. The values passed here are therefore also the
// defaults of a new model.
TEST(CalCurveSelection, AnUnchangedSetterRebuildsNothing)
{
    CCalCurve model;
    model.AddStandards(doubles(kX), doubles(kY), none(), none());
    const auto* before = model.Template();
    const auto* curve = before->GetTransObject();
    EXPECT_EQ(model.SetOrder(0), kCurveOk);
    EXPECT_EQ(model.SetEquation(0), kCurveOk);
    EXPECT_EQ(model.SetThroughZero(0), kCurveOk);
    EXPECT_EQ(model.SetXAxisTransform(0), kCurveOk);
    EXPECT_EQ(model.SetYAxisTransform(0), kCurveOk);
    EXPECT_EQ(model.SetCalibrationType(0), kCurveOk);
    EXPECT_EQ(model.SetDistribution(1), kCurveOk);
    EXPECT_EQ(model.SetSelectSolution(0x202), kCurveOk);
    EXPECT_EQ(model.Template(), before);
    EXPECT_EQ(model.Template()->GetTransObject(), curve);
    // A change rebuilds the curve object in the same template.
    model.SetOrder(1);
    EXPECT_EQ(model.Template(), before);
    // The old curve pointer is compared and not followed, because after the rebuild its object may
    // no longer exist.
    EXPECT_NE(model.Template()->GetTransObject(), curve);
}

TEST(CalCurveSelection, ANewModelIsAFirstOrderFittedCurveWithoutStandards)
{
    CCalCurve model;
    EXPECT_EQ(templateName(model), "CNormalPolyTemplate");
    EXPECT_EQ(curveName(model), "C1Without0");
    // This and the later start values differ from the expected answers, so a getter that writes
    // nothing is caught.
    short value = -1;
    model.GetDistribution(&value);
    EXPECT_EQ(value, 1);
    // The distribution is held by the model and by its template, and the two must agree.
    // static_cast checks nothing at run time; it relies on the template being the
    // CNormalPolyTemplate expected above.
    EXPECT_EQ(static_cast<const RegressLib::CBasePolyTemplate*>(model.Template())->GetDistributionType(), 1);
    long stats = 0;
    model.GetStats(&stats);
    EXPECT_EQ(stats, 0x8000);
    long count = -1;
    model.GetNumStandards(&count);
    EXPECT_EQ(count, 0);
    // Template and curve objects exist from the start, but without standards there is no valid
    // working curve.
    EXPECT_EQ(model.IsWorkingCurveValid(), 0);
}
