// Reference data sets as hosts drive them by dispatch id: creation, points, names, settings
// passed on from the standards, deletion and their lines in the graph.
#include "Spectro/PhotometricsComponents/CurveView/tests/CurveControlSupport.h"

#include "Testing/TestEnvironment.h"

using namespace CurveView;
using namespace CurveViewTest;

namespace CurveReferenceTesting {

// Drives reference data sets through dispatch calls and checks the answers, the arrays handed back
// and the series in the graph. Sets are found by their exact name, and a set with points has a
// series called by that name plus " Data". In these calls 0 means success and 1 an unknown name,
// while the question whether a set exists answers TRUE or FALSE. The settings test also looks at
// the CReference object itself, to see what the standards' settings did to it.
class CurveReferenceTest : public Testing::TempEnvTest {};

// Asks the control for the sets' names through a by-reference variant, which the call fills with
// an array of strings. The type check also covers a control without sets, where an empty array is
// expected.
QStringList lineNames(CurveHost& h)
{
    Platform::Com::Variant names;
    const Platform::Com::Variant out = byRef(&names);
    EXPECT_EQ(h.call(DISPID_GETREFERENCELINENAMES, {&out}).lVal, 0);
    EXPECT_EQ(names.vt, VT_ARRAY | VT_BSTR) << "an array also without sets";
    return Platform::Com::ReadBstrVector(&names);
}

TEST_F(CurveReferenceTest, UnknownNamesAnswerOneAndChangeNothing)
{
    CurveHost h;
    // A value no count here would give, so an unknown name that wrote to the argument would show.
    LONG num = 77;
    const Platform::Com::Variant name = text(QStringLiteral("Ref")), pnum = byRef(&num);
    EXPECT_EQ(h.call(DISPID_GETNUMREFERENCES, {&name, &pnum}).lVal, 1) << "before any set";
    EXPECT_EQ(num, 77);

    ASSERT_EQ(h.createReference(QStringLiteral("Ref")), 0);
    // Differs from the existing set in case alone, so a lookup that ignores case would find "Ref"
    // and fail the checks below.
    const Platform::Com::Variant other = text(QStringLiteral("ref")), x = doubles({1, 2}),
                                 y = doubles({3, 4}), e;
    EXPECT_EQ(h.call(DISPID_ADDREFERENCEDATA, {&other, &x, &y, &e, &e}).lVal, 1);
    EXPECT_EQ(values(x), (std::vector<double>{1, 2})) << "the arrays are left as they were";
    EXPECT_EQ(values(y), (std::vector<double>{3, 4}));
    const Platform::Com::Variant pother = byRef(&num);
    EXPECT_EQ(h.call(DISPID_GETNUMREFERENCES, {&other, &pother}).lVal, 1) << "names are case-sensitive";
    EXPECT_EQ(h.call(DISPID_DOESREFERENCEDATASETEXIST, {&other}).lVal, FALSE);
    EXPECT_EQ(h.call(DISPID_DOESREFERENCEDATASETEXIST, {&name}).lVal, TRUE);
    EXPECT_EQ(h.call(DISPID_DELETEREFERENCEDATASET, {&other}).lVal, 1);
    EXPECT_EQ(h.call(DISPID_DELETEREFERENCEDATA, {&other, &x, &y, &e}).lVal, 1);
    // After the refused add and deletes the one set is still there, and none was created under the
    // other spelling.
    EXPECT_EQ(lineNames(h), QStringList{QStringLiteral("Ref")});
}

TEST_F(CurveReferenceTest, CreatingANameAgainLeavesOneEmptySet)
{
    CurveHost h;
    ASSERT_EQ(h.createReference(QStringLiteral("A")), 0);
    ASSERT_EQ(h.createReference(QStringLiteral("B")), 0);
    // Gives A points and a line, so that the second creation has something to clear.
    ASSERT_EQ(h.addReference(QStringLiteral("A"), {1, 2, 3}, {2, 4, 6}), 0);
    ASSERT_TRUE(h.series(QStringLiteral("A Data")));
    ASSERT_EQ(h.createReference(QStringLiteral("A")), 0);
    EXPECT_EQ(lineNames(h), (QStringList{QStringLiteral("A"), QStringLiteral("B")})) << "A keeps its place";
    // Starts at -1 so that the 0 checked below must have been written by the call.
    LONG num = -1;
    const Platform::Com::Variant name = text(QStringLiteral("A")), pnum = byRef(&num);
    EXPECT_EQ(h.call(DISPID_GETNUMREFERENCES, {&name, &pnum}).lVal, 0);
    EXPECT_EQ(num, 0);
    EXPECT_FALSE(h.series(QStringLiteral("A Data"))) << "the replaced set's line left the graph";
}

TEST_F(CurveReferenceTest, NamesComeInTheOrderOfCreation)
{
    CurveHost h;
    EXPECT_TRUE(lineNames(h).isEmpty());
    // Neither ascending nor descending by name, so a sorted list could not pass for the order of
    // creation.
    for (const char* n : {"Zeta", "Alpha", "Mid"})
        ASSERT_EQ(h.createReference(QString::fromLatin1(n)), 0);
    EXPECT_EQ(lineNames(h),
              (QStringList{QStringLiteral("Zeta"), QStringLiteral("Alpha"), QStringLiteral("Mid")}));
    const Platform::Com::Variant alpha = text(QStringLiteral("Alpha"));
    EXPECT_EQ(h.call(DISPID_DELETEREFERENCEDATASET, {&alpha}).lVal, 0);
    EXPECT_EQ(lineNames(h), (QStringList{QStringLiteral("Zeta"), QStringLiteral("Mid")}));
}

TEST_F(CurveReferenceTest, SetsFollowTheStandardsSettings)
{
    CurveHost h;
    ASSERT_EQ(h.createReference(QStringLiteral("Q")), 0);
    // y = 1 + 2x + 0.5x²: a second-order fit finds K2, a first-order one does not.
    std::vector<double> x{0, 1, 2, 3, 4, 5}, y;
    for (double v : x)
        y.push_back(1 + 2 * v + 0.5 * v * v);
    ASSERT_EQ(h.addReference(QStringLiteral("Q"), x, y), 0);
    // The pointer is used throughout the test, which is sound as long as Q is neither created
    // again nor deleted.
    CReference* set = h.control->references().find(QStringLiteral("Q"));
    ASSERT_TRUE(set);
    // The value 1 selects the second-order fit: K2 comes back as 0.5, the factor of the squared
    // term in the data.
    EXPECT_EQ(h.put(DISPID_ORDER, i2(1)), S_OK);
    short order = -1;
    set->GetOrder(&order);
    EXPECT_EQ(order, 1);
    double k2 = 0;
    EXPECT_EQ(set->GetK2(&k2), 0);
    EXPECT_NEAR(k2, 0.5, 1e-9);
    // Pairs a property with the getter that shows whether the set took it over. The values 1, 2
    // and 3 differ, so a setting passed to the wrong member is noticed.
    const struct {
        DISPID id;
        Platform::Com::Variant value;
        long (CCalCurve::*get)(short*) const;
    } shortSettings[] = {{DISPID_EQUATION, i2(1), &CCalCurve::GetEquation},
                         {DISPID_XAXISTRANSFORM, i2(2), &CCalCurve::GetXAxisTransform},
                         {DISPID_YAXISTRANSFORM, i2(3), &CCalCurve::GetYAxisTransform}};
    for (const auto& s : shortSettings) {
        EXPECT_EQ(h.put(s.id, s.value), S_OK);
        short v = -1;
        (set->*s.get)(&v);
        EXPECT_EQ(v, s.value.iVal) << "dispatch id " << s.id;
    }
    EXPECT_EQ(h.put(DISPID_THROUGHZERO, i4(TRUE)), S_OK);
    long zero = 0;
    set->GetThroughZero(&zero);
    EXPECT_TRUE(zero);
    // A set created now starts with all of them.
    ASSERT_EQ(h.createReference(QStringLiteral("Late")), 0);
    // Starts at 0, so the 1 must come from the control's setting made before the set existed.
    short equation = 0;
    h.control->references().find(QStringLiteral("Late"))->GetEquation(&equation);
    EXPECT_EQ(equation, 1);
}

TEST_F(CurveReferenceTest, DeletingAllFiresModifiedAndNoUpdate)
{
    CurveHost h;
    std::vector<BOOL> modified;
    // The window serves as context object, so the connection ends with it. The vector is declared
    // after the host, but nothing fires once the test body is done.
    QObject::connect(h.control, &CCalCrvBaseCtrl::Modified, &h.window,
                     [&](BOOL m) { modified.push_back(m); });
    EXPECT_EQ(h.call(DISPID_DELETEALLREFERENCEDATA).lVal, 0) << "also without sets";
    // Exactly one event, and it says TRUE, although there was nothing to delete.
    EXPECT_EQ(modified, std::vector<BOOL>{TRUE});
    for (const char* n : {"A", "B"}) {
        ASSERT_EQ(h.createReference(QString::fromLatin1(n)), 0);
        ASSERT_EQ(h.addReference(QString::fromLatin1(n), {1, 2}, {1, 2}), 0);
    }
    EXPECT_EQ(h.call(DISPID_DELETEALLREFERENCEDATA).lVal, 0);
    EXPECT_TRUE(lineNames(h).isEmpty());
    EXPECT_FALSE(h.series(QStringLiteral("A Data")));
    EXPECT_FALSE(h.series(QStringLiteral("B Data")));
    // Counted over the whole test, so creating the sets and adding their points must not have
    // fired an update either.
    EXPECT_EQ(h.count(EVENT_UPDATE), 0);
}

TEST_F(CurveReferenceTest, ASetShowsItsPointsOnlyUntilTheLastGoes)
{
    CurveHost h;
    ASSERT_EQ(h.createReference(QStringLiteral("R")), 0);
    ASSERT_EQ(h.addReference(QStringLiteral("R"), {1, 2, 3}, {1, 2, 3}), 0);
    ASSERT_TRUE(h.series(QStringLiteral("R Data")));
    EXPECT_EQ(h.series(QStringLiteral("R Data"))->m_nNumPoints, 3);
    // A reference set draws its points and gets no fitted curve in the graph.
    EXPECT_FALSE(h.series(QStringLiteral("R Curve")));

    Platform::Com::Variant vx, vy, wf, sd;
    const Platform::Com::Variant name = text(QStringLiteral("R")), px = byRef(&vx), py = byRef(&vy),
                                 pw = byRef(&wf), ps = byRef(&sd);
    EXPECT_EQ(h.call(DISPID_GETREFERENCEDATA, {&name, &px, &py, &pw, &ps}).lVal, 0);
    EXPECT_EQ(values(vx), (std::vector<double>{1, 2, 3}));
    // The points were added without weights, and they read back with a weight of 1.
    EXPECT_EQ(values(wf), (std::vector<double>{1, 1, 1}));

    // Takes away the points (1, 1) and (2, 2) by their values, which leaves (3, 3) of the three.
    const Platform::Com::Variant x = doubles({1, 2}), y = doubles({1, 2}), e;
    EXPECT_EQ(h.call(DISPID_DELETEREFERENCEDATA, {&name, &x, &y, &e}).lVal, 0);
    ASSERT_TRUE(h.series(QStringLiteral("R Data")));
    EXPECT_EQ(h.series(QStringLiteral("R Data"))->m_nNumPoints, 1);
    const Platform::Com::Variant last = doubles({3}), lastY = doubles({3});
    EXPECT_EQ(h.call(DISPID_DELETEREFERENCEDATA, {&name, &last, &lastY, &e}).lVal, 0);
    EXPECT_FALSE(h.series(QStringLiteral("R Data"))) << "the last point took the line with it";
    EXPECT_EQ(h.call(DISPID_DOESREFERENCEDATASETEXIST, {&name}).lVal, TRUE) << "the set itself stays";
}

} // namespace CurveReferenceTesting
