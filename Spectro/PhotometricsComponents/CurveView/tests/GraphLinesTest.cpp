// The lines of a data set: points as the graph gets them, curve and bands from the model, their
// look in the registry and in the "Line Attributes" stream.
#include "Spectro/PhotometricsComponents/CurveView/Standard.h"
#include "Spectro/PhotometricsComponents/CurveView/tests/CurveTestSupport.h"

#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cmath>

using namespace CurveView;
using namespace CurveViewTest;

namespace {

// Tests the lines that a data set puts on a graph: its points, its fitted curve and its confidence
// and prediction bands. Standards are added to a set attached to a hidden graph window,
// UpdateGraph computes the lines, and the tests look at them both as series found by name on the
// graph and as CLineData in the set. The last two tests need no graph: they store the look of the
// lines in the registry or an archive and read it into a second object.
const QString kData = QStringLiteral("Standard Data");
const QString kCurve = QStringLiteral("Standard Curve");
// The band names do not contain the data set's name, unlike the Data and Curve names.
const QString kUpper95 = QStringLiteral("Upper 95% Confidence Level");
const QString kLower95 = QStringLiteral("Lower 95% Confidence Level");
const QString kUpperSep = QStringLiteral("Upper Standard Error of Prediction");
const QString kLowerSep = QStringLiteral("Lower Standard Error of Prediction");

// The graph lives in the base, so it is constructed before the standard that attaches to it and
// destroyed after it.
struct StandardOnGraph : GraphWindow {
    CStandard standard;
    StandardOnGraph()
    {
        standard.Create(QStringLiteral("Standard"), 0x300, 0x00FFFF, 0, 1, nullptr, TRUE);
        standard.AttachGraph(&graph);
    }
    // Standards on y = 0.5 x - 0.01 with a little scatter; the lines redrawn as the control does.
    long add(std::vector<double> x)
    {
        std::vector<double> y;
        // The scatter alternates from -0.02 and starts afresh with each call: {1, 2} gives 0.47
        // and 1.01, and a later {3} gives 1.47, again with -0.02.
        for (size_t i = 0; i < x.size(); ++i)
            y.push_back(0.5 * x[i] - 0.01 + (i % 2 ? 0.02 : -0.02));
        const long rc = standard.AddStandards(doubles(x), doubles(y), none(), none());
        standard.UpdateGraph();
        return rc;
    }
};

} // namespace

TEST(LineDataTest, NonFiniteOrdinatesAreKeptAtTheFloatLimits)
{
    CLineData line;
    const double inf = INFINITY;
    const double x[] = {1, 2, 3, 4};
    const double y[] = {inf, -inf, NAN, 2.5};
    line.SetData(x, y, 4, FALSE);
    ASSERT_EQ(line.Count(), 4);
    // Values pass from double to float, and infinity becomes the largest finite float. NaN goes to
    // the negative limit and does not stay NaN as it does in the gaps of a computed curve.
    EXPECT_EQ(line.Y()[0], 3.4028235e38f);
    EXPECT_EQ(line.Y()[1], -3.4028235e38f);
    EXPECT_EQ(line.Y()[2], -3.4028235e38f);
    EXPECT_EQ(line.Y()[3], 2.5f);
}

TEST(GraphDataTest, StandardsShowPointsCurveAndTheirLook)
{
    StandardOnGraph s;
    EXPECT_EQ(s.add({1, 2, 3, 4}), 0);
    const CPlotData* data = s.series(kData);
    const CPlotData* curve = s.series(kCurve);
    ASSERT_TRUE(data && curve);
    EXPECT_EQ(data->m_nNumPoints, 4);
    EXPECT_EQ(curve->m_nNumPoints, kCurvePoints);
    DWORD colour = 0, label = 0;
    int pen = 0, width = 0, marker = 0;
    // The graph window's getter answers 1 on success, whereas the control's members of the same
    // name answer 0.
    ASSERT_EQ(s.graph.GetPlotDataAttributes(kData, colour, pen, width, marker, label), 1);
    EXPECT_EQ(colour, 0x00FFFFu);
    EXPECT_EQ(pen, kNoLine);
    EXPECT_EQ(marker, 1);
    // The curve runs over the X limits 0 .. 10 and lies on the fit.
    const CLineData& line = s.standard.GraphData().line(CGraphData::Curve);
    EXPECT_FLOAT_EQ(line.X().front(), 0.0f);
    // The points start at the lower limit and stop one step short of the upper one: with a step of
    // 10 / 1000 the last is 999 * 0.01 = 9.99, and index 500 lies at x = 5.
    EXPECT_NEAR(line.X().back(), 9.99, 1e-5);
    double y5 = 0;
    ASSERT_EQ(s.standard.XtoY(line.X()[500], &y5), 0);
    EXPECT_FLOAT_EQ(line.Y()[500], float(y5));
}

TEST(GraphDataTest, BandsNeedEnoughStandardsAndEarlierBandsStay)
{
    StandardOnGraph s;
    // Bit 1 asks for the 95% confidence lines and bit 4 for the prediction lines. A first-order
    // fit has two coefficients, so two standards leave nothing to estimate the scatter from, and
    // the third brings the bands.
    s.standard.SetStats(0x8005);
    s.add({1, 2});
    EXPECT_FALSE(s.series(kUpper95)) << "first order with 2 standards draws no band";
    EXPECT_FALSE(s.series(kUpperSep));
    s.add({3});
    for (const QString& name : {kUpper95, kLower95, kUpperSep, kLowerSep}) {
        ASSERT_TRUE(s.series(name)) << name.toStdString();
        EXPECT_EQ(s.series(name)->m_nNumPoints, kCurvePoints);
    }
    // A copy, not a reference, so that a redraw after the deletion could not change both sides of
    // the comparison.
    const std::vector<float> before = s.standard.GraphData().line(CGraphData::Upper95).Y();
    // The point is found by its values, so y repeats the calculation in add for a first element:
    // 0.5 * 3 - 0.01 - 0.02.
    EXPECT_EQ(s.standard.DeleteStandards(doubles({3}), doubles({0.5 * 3 - 0.01 - 0.02}), none()), 0);
    s.standard.UpdateGraph();
    ASSERT_TRUE(s.series(kUpper95)) << "band lines drawn earlier stay";
    EXPECT_EQ(s.standard.GraphData().line(CGraphData::Upper95).Y(), before);
    // Through zero, second order: 2 standards plus the origin are still one short.
    StandardOnGraph z;
    // A new set is needed because bands already drawn on the first one would stay and hide the
    // result.
    z.standard.SetStats(0x8001);
    // Orders count from zero, so 1 is second order. Its bands need four points: {1, 2} and the
    // origin make three, and adding 3 makes four.
    z.standard.SetOrder(1);
    z.standard.SetThroughZero(TRUE);
    z.add({1, 2});
    EXPECT_FALSE(z.series(kUpper95));
    z.add({3});
    EXPECT_TRUE(z.series(kUpper95));
}

TEST(GraphDataTest, ClearingTheConfidenceBitRemovesItsLines)
{
    StandardOnGraph s;
    s.standard.SetStats(0x8005);
    s.add({1, 2, 3, 4});
    ASSERT_TRUE(s.series(kUpper95) && s.series(kLower95));
    // Takes the lines away at once, without UpdateGraph. Switching a band off thus differs from
    // having too few standards, which leaves the old band in place.
    s.standard.SetStats(0x8004);
    EXPECT_FALSE(s.series(kUpper95));
    EXPECT_FALSE(s.series(kLower95));
    EXPECT_TRUE(s.series(kUpperSep)) << "the prediction band stays";
}

TEST(GraphDataTest, PointsTheCurveCannotConvertLeaveAGap)
{
    StandardOnGraph s;
    // The limits have to be set before add, because the curve is computed over the limits in force
    // when the lines are updated.
    s.graph.SetXAxisLimits(-5, 5);
    s.standard.SetStats(0x8001);
    s.standard.SetXAxisTransform(1); // log: no value at or below 0
    s.add({1, 2, 3, 4});
    const CLineData& curve = s.standard.GraphData().line(CGraphData::Curve);
    const CLineData& band = s.standard.GraphData().line(CGraphData::Upper95);
    ASSERT_EQ(curve.Count(), kCurvePoints);
    ASSERT_EQ(band.Count(), kCurvePoints);
    int gaps = 0;
    for (int i = 0; i < kCurvePoints; ++i) {
        const bool convertible = curve.X()[size_t(i)] > 0;
        EXPECT_EQ(std::isnan(curve.Y()[size_t(i)]), !convertible) << "x = " << curve.X()[size_t(i)];
        EXPECT_EQ(std::isnan(band.Y()[size_t(i)]), !convertible) << "x = " << band.X()[size_t(i)];
        gaps += !convertible;
    }
    // With x = -5 + 0.01 * i, the indexes 0 to 500 give x <= 0. That is 501 points, x = 0
    // included; they stay in the line as NaN, so its count does not shrink.
    EXPECT_EQ(gaps, 501);
}

TEST(GraphDataTest, ReferenceSetsGetNoCurveNorBands)
{
    GraphWindow w;
    CReference reference;
    reference.Create(QStringLiteral("Ref"), 0x100, 0x0000FF, 2, 3, &w.graph, FALSE);
    // Asks for both bands, and the four points would be enough for them, so their absence comes
    // from the kind of set.
    reference.SetStats(0x8005);
    EXPECT_EQ(reference.AddStandards(doubles({1, 2, 3, 4}), doubles({1, 2, 3, 4}), none(), none()), 0);
    EXPECT_TRUE(w.series(QStringLiteral("Ref Data")));
    EXPECT_FALSE(w.series(QStringLiteral("Ref Curve")));
    EXPECT_FALSE(w.series(kUpper95));
    DWORD colour = 0, label = 0;
    int pen = 0, width = 0, marker = 0;
    ASSERT_EQ(w.graph.GetPlotDataAttributes(QStringLiteral("Ref Data"), colour, pen, width, marker, label),
              1);
    // A reference set keeps the pen style given to Create, while the standards' Data line is set
    // to kNoLine.
    EXPECT_EQ(pen, 2);
    EXPECT_EQ(marker, 3);
    EXPECT_EQ(reference.DeleteStandards(doubles({1, 2, 3, 4}), doubles({1, 2, 3, 4}), none()), 0);
    EXPECT_FALSE(w.series(QStringLiteral("Ref Data"))) << "deleting the last point removes the Data line";
}

TEST(GraphDataTest, AddStandardsAnswersTheModelsCode)
{
    StandardOnGraph s;
    struct Case {
        const char* what;
        Platform::Com::Variant x, y;
        long expected;
    };
    const Case cases[] = {
        {"arrays of different lengths", doubles({1, 2, 3}), doubles({1, 2}), long(E_INVALIDARG)},
        {"not an array", Platform::Com::Variant(), doubles({1}), long(E_INVALIDARG)},
        {"good", doubles({1, 2}), doubles({1, 2}), 0},
    };
    // The cases run one after another on the same set, so the final count of 2 also shows that the
    // two refused calls added nothing.
    for (const Case& c : cases)
        EXPECT_EQ(s.standard.AddStandards(c.x, c.y, none(), none()), c.expected) << c.what;
    long n = 0;
    s.standard.GetNumStandards(&n);
    EXPECT_EQ(n, 2);
    Platform::Com::Variant weights = doubles({1, -1});
    // One negative weight among good values is enough to have the call refused.
    EXPECT_EQ(s.standard.AddStandards(doubles({3, 4}), doubles({3, 4}), weights, none()), -23);
    s.standard.SetCalibrationType(1);
    EXPECT_EQ(s.standard.AddStandards(doubles({1}), doubles({1}), none(), none()), -500);
}

TEST(GraphDataTest, RegistryLoadNeedsAllFiveValues)
{
    Testing::ScopedTestEnvironment env;
    CGraphData saved;
    saved.Init(QStringLiteral("S"), 0x300, 0x123456, 2, 4, nullptr, nullptr, TRUE);
    Platform::Registry::Key root;
    ASSERT_EQ(Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\CurveTest"), root), 0);
    ASSERT_TRUE(saved.SaveToRegistry(root));
    // One key for each of the seven lines.
    EXPECT_EQ(root.subKeyNames().size(), 7);
    Platform::Registry::Key curve;
    ASSERT_EQ(root.open(QStringLiteral("Curve"), curve, Platform::Registry::Access::ReadWrite), 0);
    EXPECT_EQ(curve.dwordValue(QStringLiteral("PenStyle")), 2u);
    EXPECT_EQ(curve.dwordValue(QStringLiteral("Color")), 0x123456u);
    // Leaves Curve with four of its five values, so its stored colour and pen style are still
    // there but must not be taken over.
    ASSERT_EQ(curve.deleteValue(QStringLiteral("Width")), 0);

    CGraphData loaded;
    loaded.Init(QStringLiteral("S"), 0x300, 0x0000FF, 0, 1, nullptr, nullptr, TRUE);
    // The lines are read in turn and the walk ends at the first incomplete one. A failed load
    // therefore keeps what it read before: Data has the stored colour, while Curve and the lines
    // after it keep what Init gave them.
    EXPECT_FALSE(loaded.LoadFromRegistry(root));
    EXPECT_EQ(loaded.line(CGraphData::Data).colour, 0x123456u) << "Data comes before Curve";
    EXPECT_EQ(loaded.line(CGraphData::Curve).colour, 0x0000FFu) << "Curve lacks Width: unchanged";
    EXPECT_EQ(loaded.line(CGraphData::Curve).penStyle, 0);
    EXPECT_EQ(loaded.line(CGraphData::Upper95).colour, 0x0000FFu);
    EXPECT_EQ(loaded.line(CGraphData::SdReps).colour, 0u) << "the walk ended at Curve";
}

TEST(GraphDataTest, LineAttributesStreamLayout)
{
    CGraphData data;
    data.Init(QStringLiteral("Std"), 0x300, 0x00FFFF, 0, 1, nullptr, nullptr, TRUE);
    data.line(CGraphData::SdReps).width = 3;
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        data.Serialize(ar);
    }
    // A length byte, the 3 letters of the name, 4 bytes of flags and 7 lines of 9 fields at 4
    // bytes: 8 + 252 = 260 bytes.
    ASSERT_EQ(bytes.size(), 1 + 3 + 4 + 7 * 9 * 4);
    EXPECT_EQ(bytes.left(4), QByteArray("\x03Std", 4));
    auto value = [&](int line, int field) {
        const qsizetype at = 8 + (line * 9 + field) * 4;
        return qFromLittleEndian<qint32>(bytes.constData() + at);
    };
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4), 0x300u);
    // Lines in the order Curve, Data, Lower 95, Lower SEP, SD Reps, Upper 95, Upper SEP; fields
    // colour, annotation, pen style, width, style, saved annotation, saved pen style, A, B.
    EXPECT_EQ(value(0, 2), 0);        // Curve's pen style: the given line type
    EXPECT_EQ(value(1, 0), 0x00FFFF); // Data's colour
    EXPECT_EQ(value(1, 2), kNoLine);  // Data: points only
    EXPECT_EQ(value(1, 5), 1);        // Data's saved annotation
    EXPECT_EQ(value(2, 0), 0x0000FF); // Lower 95
    EXPECT_EQ(value(3, 0), 0x008000); // Lower SEP
    EXPECT_EQ(value(4, 3), 3);        // SD Reps' width
    EXPECT_EQ(value(6, 7), 1);        // flag A
    // Not initialised with Init, so the name, widths and colours checked below have to come from
    // the stream.
    CGraphData back;
    {
        CArchive ar(&bytes, CArchive::load);
        back.Serialize(ar);
    }
    EXPECT_EQ(back.dataSetName(), QStringLiteral("Std"));
    EXPECT_EQ(back.line(CGraphData::SdReps).width, 3);
    EXPECT_EQ(back.line(CGraphData::Data).penStyle, kNoLine);
    EXPECT_EQ(back.line(CGraphData::UpperSep).colour, 0x008000u);
}
