// Each of the seven panels driven by the keyboard alone: a valid calculation raises exactly one
// event with the expected arrays, type and history; the Normalization panel names its two data sets.
#include "PanelFixture.h"

#include "Spectro/SpectrumComponents/Manipulator/Form/DataSetBoxes.h"

#include <cmath>

using namespace ManipulatorTesting;

namespace {

// Sets up curves with known answers, operates one panel at a time through its boxes and edits, and
// compares what the control raises with values worked out by hand. Each test adds its data sets,
// switches the type if needed, fetches the panel, makes its choices and calls calculate; the
// fixture gathers the raised events, selections and messages in lists that grow over the test, so
// a second calculation is read at the next index. Expected history texts are built with shown,
// because they carry the display form of a name and not the canonical one.
QString shown(const char* canonical, short format = 0)
{
    return ManipulatorForm::DisplayName(QString::fromUtf8(canonical), format);
}

} // namespace

TEST_F(PanelTest, ArithmeticAddsTheConstant)
{
    Spectrum s(400, 1, 11, [](double x) { return x / 100; });
    add("f.spc?Scan|s1", s, 2);
    auto* p = panel<CArithmeticPanel>();
    ASSERT_NE(p, nullptr);
    chooseName(p->firstBox(), "f.spc?Scan|s1");
    choose(p->operationBox(), "Addition");
    type(p->constantEdit(), "1.5");
    calculate();
    ASSERT_EQ(events.size(), 1u);
    const Event& e = events[0];
    EXPECT_EQ(e.name, "f.spc?Scan|s1");
    EXPECT_EQ(e.x, s.x);
    ASSERT_EQ(e.y.size(), s.y.size());
    // The source runs from 4.00 to 4.10, so the results run from 5.50 to 5.60 on an unchanged x
    // axis.
    for (size_t i = 0; i < s.y.size(); ++i)
        EXPECT_DOUBLE_EQ(e.y[i], s.y[i] + 1.5);
    EXPECT_EQ(e.type, 2);
    EXPECT_EQ(e.history, "Manipulation - Arithmetic Added 1.500 to " + shown("f.spc?Scan|s1"));
    EXPECT_TRUE(messages.messages().isEmpty());

    // The decimals follow XDecimalPoints; division names the data set first.
    ctrl->PutXDecimalPoints(1);
    choose(p->operationBox(), "Division");
    type(p->constantEdit(), "4");
    calculate();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].history, "Manipulation - Arithmetic Divided " + shown("f.spc?Scan|s1") + " by 4.0");
    // Divides the original values and not the earlier sum: 4.04 / 4 = 1.01 at index 4.
    EXPECT_DOUBLE_EQ(events[1].y[4], s.y[4] / 4);
}

TEST_F(PanelTest, DataSetSubtractsBOnAsGrid)
{
    ctrl->SetUnits("nm");
    Spectrum a(400, 1, 21, [](double x) { return x / 10; });
    Spectrum b(410, 1, 21, [](double) { return 2.0; });
    Spectrum t(400, 1, 5, [](double) { return 50.0; });
    add("a", a, 2);
    add("b", b, 2);
    add("t", t, 1);
    setType(kDataSet);
    auto* p = panel<CDataSetPanel>();
    ASSERT_NE(p, nullptr);
    // A is chosen before B, because the entries of the B box depend on A's type.
    chooseName(p->firstBox(), "a");
    // The two entries are a and b: A itself may be picked as B, while t has another type and is
    // left out.
    EXPECT_EQ(p->sourceB()->count(), 2) << "only A's type";
    EXPECT_LT(p->sourceB()->FindName("t"), 0);
    choose(p->operationBox(), "Subtraction");
    chooseName(p->sourceB(), "b");
    calculate();
    ASSERT_EQ(events.size(), 1u);
    const Event& e = events[0];
    EXPECT_EQ(e.name, "a");
    EXPECT_EQ(e.type, 2);
    // A covers 400 to 420 and B 410 to 430. The overlap 410 to 420 holds 11 points at pitch 1, and
    // the first value is 41 - 2 = 39.
    ASSERT_EQ(e.x.size(), 11u) << "trimmed to 410..420";
    for (size_t i = 0; i < e.x.size(); ++i) {
        EXPECT_EQ(e.x[i], 410.0 + double(i));
        EXPECT_DOUBLE_EQ(e.y[i], e.x[i] / 10 - 2);
    }
    EXPECT_EQ(e.history, "Manipulation - DataSet Subtracted " + shown("b") + " from " + shown("a") +
                             ", Interpolated to 1.00 nm");
}

TEST_F(PanelTest, TransformationsAbsorbanceToTransmittanceAndDerivative)
{
    Spectrum abs(300, 0.5, 60, [](double x) { return (x - 300) * (x - 300) / 100; });
    add("abs", abs, 2);
    // The comma makes setType run before the panel is fetched; the other order would look at the
    // Arithmetic panel and give null.
    auto* p = (setType(kTransformations), panel<CTransformPanel>());
    ASSERT_NE(p, nullptr);
    chooseName(p->firstBox(), "abs");
    choose(p->transformationBox(), "Abs. to %T");
    // The order and exponent fields belong to other transformations and stay hidden for this one.
    EXPECT_TRUE(p->orderBox()->isHidden() && p->exponentEdit()->isHidden());
    calculate();
    ASSERT_EQ(events.size(), 1u);
    // The result is transmittance, so the type changes from 2 to 1. At x = 310 the absorbance is 1
    // and the result is 10 %.
    EXPECT_EQ(events[0].type, 1);
    for (size_t i = 0; i < abs.y.size(); ++i)
        EXPECT_DOUBLE_EQ(events[0].y[i], 100 / std::pow(10.0, abs.y[i]));
    EXPECT_EQ(events[0].history, "Manipulation - Transformation, Convert " + shown("abs") +
                                     " mode from Absorbance(Abs.) to Transmittance(T%)");

    // The second derivative of y = (x - 300)^2 / 100 is 0.02 everywhere; the factor doubles it.
    choose(p->transformationBox(), "Derivative");
    ASSERT_FALSE(p->orderBox()->isHidden());
    choose(p->orderBox(), "2nd");
    // The box text follows the locale's decimal separator, so the expected text is built the same
    // way.
    EXPECT_EQ(p->deltaBox()->itemText(0), QLocale().toString(5.0, 'f', 3));
    choose(p->deltaBox(), p->deltaBox()->itemText(0));
    type(p->scalingEdit(), "2");
    calculate();
    ASSERT_EQ(events.size(), 2u);
    // The derivative keeps type 2, because the source is still the absorbance data set and not the
    // first result.
    EXPECT_EQ(events[1].type, 2);
    // The first and last points are included: they are copies of computed ones, and a constant
    // second derivative gives the same 0.04 there.
    for (double v : events[1].y)
        EXPECT_NEAR(v, 0.04, 1e-9);
    EXPECT_EQ(events[1].history, "Manipulation - Transformation, 2nd Order Derivative on " + shown("abs") +
                                     ", Delta Lambda- 5.000, Scaling Factor - 2.000");
}

TEST_F(PanelTest, EnsembleAverageOfTheCheckedDataSets)
{
    ctrl->SetUnits("nm");
    Spectrum one(200, 0.5, 9, [](double x) { return x; });
    Spectrum two(200, 0.5, 9, [](double x) { return 3 * x; });
    Spectrum other(200, 0.5, 9, [](double) { return 1.0; });
    add("run.spc?S|one", one, 2);
    add("run.spc?S|two", two, 2);
    add("run.spc?S|trans", other, 1);
    setType(kEnsembleAverage);
    auto* p = panel<CEnsembleAveragePanel>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->fileBox()->currentText(), "run.spc");
    // The list shows every data set of the file, the transmittance one included; the type filter
    // starts with the first check.
    ASSERT_EQ(p->list()->count(), 3);
    check(p->list(), {"run.spc?S|one"});
    // One checked item sets the type filter: the transmittance data set cannot be checked.
    EXPECT_FALSE(p->list()->IsItemEnabled(p->list()->FindName("run.spc?S|trans")));
    check(p->list(), {"run.spc?S|two"});
    calculate();
    ASSERT_EQ(events.size(), 1u);
    // The event carries the name of the first checked data set. The mean of x and 3x is 2x.
    EXPECT_EQ(events[0].name, "run.spc?S|one");
    for (size_t i = 0; i < one.x.size(); ++i)
        EXPECT_DOUBLE_EQ(events[0].y[i], 2 * one.x[i]);
    // s = 0.5: log10 s < 0, c = |ceil(log10 0.5 + 1e-6)| + 2 = 2.
    EXPECT_EQ(events[0].history, "Manipulation - Ensemble Average 0.50 nm Interpolated data created from " +
                                     shown("run.spc?S|one") + ", " + shown("run.spc?S|two"));
}

TEST_F(PanelTest, InterpolationAtAChosenPitch)
{
    Spectrum s(500, 1, 11, [](double x) { return 2 * x; });
    add("s", s, 3);
    setType(kInterpolation);
    auto* p = panel<CInterpolationPanel>();
    ASSERT_NE(p, nullptr);
    QStringList pitches;
    for (int i = 0; i < p->pitchBox()->count(); ++i)
        pitches << p->pitchBox()->itemText(i);
    // Spacing 1 offers these four pitches, each written with the two decimals that the smallest
    // one needs.
    EXPECT_EQ(pitches, QStringList({"0.05", "0.10", "0.20", "0.50"}));
    choose(p->pitchBox(), "0.50");
    calculate();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, 3);
    // 10 nm at 0.5 gives 20 steps and so 21 points. The input type 3 is passed through unchanged.
    ASSERT_EQ(events[0].x.size(), 21u);
    for (size_t i = 0; i < 21; ++i) {
        EXPECT_EQ(events[0].x[i], 500 + 0.5 * double(i));
        EXPECT_NEAR(events[0].y[i], 2 * events[0].x[i], 1e-9);
    }
    EXPECT_EQ(events[0].history, "Manipulation - Interpolated " + shown("s") + " using 0.50 interval");
}

TEST_F(PanelTest, NormalizationNamesTheTwoDataSets)
{
    Spectrum a(400, 1, 5, [](double) { return 1.0; });
    Spectrum b(400, 1, 5, [](double) { return 2.0; });
    add("ref", a, 2);
    add("norm", b, 1);
    setType(kNormalization);
    auto* p = panel<CNormalizationPanel>();
    ASSERT_NE(p, nullptr);
    chooseName(p->firstBox(), "ref");
    EXPECT_EQ(selected.last(), "ref");
    // The reverse of the rule in the Data Set panel: the second box leaves out data sets of the
    // first one's type.
    ASSERT_EQ(p->normalizedBox()->count(), 1) << "only other types";
    chooseName(p->normalizedBox(), "norm");
    calculate();
    EXPECT_EQ(normalized, QStringList({"ref", "norm"}));
    // The control only reports the two names, first box first, and raises no calculation event.
    EXPECT_TRUE(events.empty());
}

TEST_F(PanelTest, BlankSubtractEachSampleOnItsOwn)
{
    ctrl->SetUnits("nm");
    // The blank covers 400 to 420. s1 lies inside it, s2 at 500 to 510 misses it, and s3 at 390 to
    // 410 overlaps it in part.
    Spectrum blank(400, 1, 21, [](double) { return 50.0; });
    Spectrum s1(405, 1, 11, [](double) { return 25.0; });
    Spectrum s2(500, 1, 11, [](double) { return 25.0; });
    Spectrum s3(390, 1, 21, [](double) { return 10.0; });
    add("blank", blank, 1);
    add("s1", s1, 1);
    add("s2", s2, 1);
    add("s3", s3, 1);
    setType(kBlankSubtract);
    auto* p = panel<CBlankSubtractPanel>();
    ASSERT_NE(p, nullptr);
    chooseName(p->firstBox(), "blank");
    ASSERT_EQ(p->samples()->count(), 3);
    check(p->samples(), {"s1", "s2", "s3"});
    calculate();
    // s2 fails with a message that names it, and the samples after it are still calculated, so s3
    // is the second event.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "s1");
    // Transmittance is divided by the blank and given in percent: 25 / 50 * 100 = 50.
    for (double v : events[0].y)
        EXPECT_DOUBLE_EQ(v, 50.0);
    EXPECT_EQ(events[0].type, 1);
    EXPECT_EQ(events[0].history, "Manipulation - BlankSubtract Created from " + shown("s1") +
                                     ", Blank data " + shown("blank") + ", Pitch 1.000000 nm");
    EXPECT_EQ(events[1].name, "s3");
    EXPECT_EQ(events[1].x.front(), 400.0) << "trimmed to the blank";
    ASSERT_EQ(messageIds(), QList<UINT>({57378}));
    EXPECT_TRUE(messages.messages()[0].text.startsWith("Data Set " + shown("s2") + ".\n"));
    EXPECT_EQ(messages.messages()[0].caption, "Manipulation");
    // The checks are cleared for all three samples, the failed one included.
    EXPECT_TRUE(p->samples()->CheckedNames().isEmpty()) << "checks cleared";
}
