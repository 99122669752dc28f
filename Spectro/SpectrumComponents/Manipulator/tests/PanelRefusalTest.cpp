// The panels' refusals: each shows its message with the caption "Manipulation" and raises
// nothing; the panels' lists follow renames and removals.
#include "PanelFixture.h"

#include <cfloat>

using namespace ManipulatorTesting;

namespace {

Spectrum line(double x0, double dx, int n, double value = 1.0)
{
    return Spectrum(x0, dx, n, [value](double) { return value; });
}

} // namespace

TEST_F(PanelTest, ArithmeticRefusals)
{
    auto* p = panel<CArithmeticPanel>();
    calculate();
    EXPECT_EQ(messageIds(), QList<UINT>({120})) << "no data set";
    Spectrum s = line(400, 1, 5);
    add("s", s, 2);
    messages.clear();
    choose(p->operationBox(), "Division");
    type(p->constantEdit(), "0");
    calculate();
    EXPECT_EQ(messageIds(), QList<UINT>({122}));
    EXPECT_EQ(messages.messages()[0].text, "Zero is not a valid constant for division.");
    EXPECT_EQ(messages.messages()[0].caption, "Manipulation");
    messages.clear();
    type(p->constantEdit(), "200000000000");
    calculate();
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), p->constantEdit()) << "focus back to the constant";
    EXPECT_TRUE(events.empty());
}

TEST_F(PanelTest, DataSetRefusals)
{
    Spectrum a = line(400, 1, 11), far = line(600, 1, 11), down = line(410, -1, 11);
    setType(kDataSet);
    auto* p = panel<CDataSetPanel>();
    calculate();
    EXPECT_EQ(messageIds(), QList<UINT>({134}));
    add("a", a, 2);
    add("far", far, 2);
    add("down", down, 2);
    messages.clear();
    chooseName(p->firstBox(), "a");
    chooseName(p->sourceB(), "far");
    calculate();
    chooseName(p->sourceB(), "down");
    calculate();
    EXPECT_EQ(messageIds(), QList<UINT>({57379, 57381})) << "no overlap; opposite directions";
    EXPECT_TRUE(events.empty());
}

TEST_F(PanelTest, TransformationRefusalsAndOffers)
{
    Spectrum abs = line(300, 1, 40, 0.5), trans = line(300, 1, 40, 50.0), withZero = line(300, 1, 40, 1.0);
    withZero.y[7] = 0;
    Spectrum refl = line(300, 1, 40, 0.004);
    add("abs", abs, 2);
    add("trans", trans, 1);
    add("zero", withZero, 1);
    add("refl", refl, 4);
    setType(kTransformations);
    auto* p = panel<CTransformPanel>();
    auto offered = [p] {
        QStringList t;
        for (int i = 0; i < p->transformationBox()->count(); ++i)
            t << p->transformationBox()->itemText(i);
        return t;
    };
    chooseName(p->firstBox(), "abs");
    EXPECT_TRUE(offered().contains("Abs. to %T"));
    EXPECT_FALSE(offered().contains("%T to Abs."));
    EXPECT_FALSE(offered().contains("Kubelka-Munk"));
    choose(p->transformationBox(), "Logarithm");
    chooseName(p->firstBox(), "trans");
    EXPECT_EQ(p->transformationBox()->currentText(), "Logarithm") << "kept on a %T source";
    EXPECT_TRUE(offered().contains("%T to Abs."));
    EXPECT_EQ(selected.last(), "trans");

    chooseName(p->firstBox(), "zero");
    calculate(); // logarithm of 0
    choose(p->transformationBox(), "Square Root");
    calculate(); // the square root of 0 is 0: computed
    choose(p->transformationBox(), "Power");
    ASSERT_FALSE(p->exponentEdit()->isHidden());
    type(p->exponentEdit(), "11");
    calculate();
    EXPECT_EQ(QApplication::focusWidget(), p->exponentEdit());
    chooseName(p->firstBox(), "refl");
    choose(p->transformationBox(), "Kubelka-Munk");
    calculate(); // 0.004 % rounds to no reflectance
    EXPECT_EQ(messageIds(), QList<UINT>({57382, 136, 57377}));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].y[7], 0.0);
}

TEST_F(PanelTest, DerivativeOfTooShortACurve)
{
    Spectrum shortOne = line(300, 1, 17);
    add("short", shortOne, 2);
    setType(kTransformations);
    auto* p = panel<CTransformPanel>();
    choose(p->transformationBox(), "Derivative");
    choose(p->deltaBox(), p->deltaBox()->itemText(1)); // taps 2 apart need 33 points
    calculate();
    EXPECT_EQ(messageIds(), QList<UINT>({57385}));
    type(p->scalingEdit(), "0.5");
    calculate();
    EXPECT_EQ(messageIds(), QList<UINT>({57385, 133}));
    EXPECT_TRUE(events.empty());
}

TEST_F(PanelTest, AverageAndInterpolationRefusals)
{
    Spectrum one = line(200, 1, 10), two = line(200, 1, 10);
    two.x.back() = std::nextafter(two.x.back(), 0.0);
    add("f?S|one", one, 2);
    add("f?S|two", two, 2);
    setType(kEnsembleAverage);
    auto* avg = panel<CEnsembleAveragePanel>();
    check(avg->list(), {"f?S|one"});
    calculate();
    check(avg->list(), {"f?S|two"});
    calculate();
    EXPECT_EQ(messageIds(), QList<UINT>({111, 57387}));

    messages.clear();
    ctrl->SetIntervalLimit(0.1);
    setType(kInterpolation);
    auto* ip = panel<CInterpolationPanel>();
    chooseName(ip->firstBox(), "f?S|one");
    choose(ip->pitchBox(), "0.05");
    calculate();
    ASSERT_EQ(messageIds(), QList<UINT>({57386}));
    EXPECT_EQ(messages.messages()[0].text,
              "The selected data pitch is too small.\nPlease select an interval of 0.100 or greater.");
    Spectrum wide = line(0, 1, 3301); // 3,300 nm at 0.05 nm: 66,000 pitches
    add("wide", wide, 2);
    chooseName(ip->firstBox(), "wide");
    choose(ip->pitchBox(), "0.05");
    ctrl->SetIntervalLimit(0.01);
    calculate();
    EXPECT_EQ(messageIds(), QList<UINT>({57386, 138}));
    EXPECT_TRUE(messages.messages()[1].text.contains("64000"));
    EXPECT_TRUE(events.empty());
}

TEST_F(PanelTest, NormalizationAndBlankRefusals)
{
    Spectrum a = line(400, 1, 5), b = line(400, 1, 5);
    add("a", a, 2);
    add("b", b, 2);
    setType(kNormalization);
    EXPECT_EQ(panel<CNormalizationPanel>()->normalizedBox()->count(), 0) << "one type only";
    calculate();
    EXPECT_EQ(messageIds(), QList<UINT>({109}));
    EXPECT_TRUE(normalized.isEmpty());

    messages.clear();
    setType(kBlankSubtract);
    auto* blank = panel<CBlankSubtractPanel>();
    chooseName(blank->firstBox(), "a");
    calculate();
    Spectrum zero = line(400, 1, 5, 0.0), sample = line(400, 1, 5, 20.0);
    add("zero", zero, 4);
    add("sample", sample, 4);
    chooseName(blank->firstBox(), "zero");
    check(blank->samples(), {"sample"});
    calculate();
    EXPECT_EQ(messageIds(), QList<UINT>({113, 137}));
    EXPECT_TRUE(events.empty());
}

TEST_F(PanelTest, RenamedSourceAStaysSelected)
{
    Spectrum a = line(400, 1, 5), b = line(400, 1, 5);
    add("f.spc?S|A", a, 2);
    add("f.spc?S|B", b, 2);
    setType(kDataSet);
    auto* p = panel<CDataSetPanel>();
    chooseName(p->firstBox(), "f.spc?S|A");
    chooseName(p->sourceB(), "f.spc?S|B");
    ASSERT_TRUE(ctrl->RenameData("f.spc?S|A", "f.spc?S|a"));
    EXPECT_EQ(p->firstBox()->SelectedName(), "f.spc?S|a");
    EXPECT_EQ(p->sourceB()->SelectedName(), "f.spc?S|B");
    QString selectedName;
    ASSERT_TRUE(ctrl->GetSelectedData(&selectedName));
    EXPECT_EQ(selectedName, "f.spc?S|a");
    // A removal of the selection leaves Source A empty and Source B emptied.
    ASSERT_TRUE(ctrl->RemoveData("f.spc?S|a"));
    EXPECT_EQ(p->firstBox()->currentIndex(), -1);
    EXPECT_EQ(p->sourceB()->count(), 0);
}
