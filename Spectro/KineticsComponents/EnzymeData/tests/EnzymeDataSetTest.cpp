/*
 * Exercises the three kinds of enzyme data set through their public calls: records, history,
 * assignment, fits, conversions and creation by class name. A typical test fills a set with
 * records, calls Update for a transform numbered 0 to 3 and reads the derived constants back. Hill
 * and inhibitor sets need one step more, since their Update works from a Michaelis-Menten result
 * that SetOutputValues must first store for the same transform. Expected values come either from
 * data computed from known constants, which the fit must recover, or from fixed reference numbers.
 */
#include "Spectro/KineticsComponents/EnzymeData/EnzymeData.h"
#include "Spectro/KineticsComponents/EnzymeData/tests/EnzymeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace EnzymeTest;

namespace {

// The date is fixed, so two events made from the same id and text compare equal.
Spectrum::CHistoryEvent event(int id, const char* text)
{
    return Spectrum::CHistoryEvent(id, 45000.25, 1, QStringLiteral("Analyst"), QString::fromUtf8(text));
}

// The tolerance is a fraction of the expected value: 10 with 1e-12 allows a difference of 1e-11.
// An expected 0 would allow none.
void expectRelative(double actual, double expected, double tolerance, const char* what)
{
    EXPECT_NEAR(actual, expected, std::fabs(expected) * tolerance) << what;
}

// The intercept, slope and r2 of a fitted line, in the order in which SetOutputValues takes them.
struct Line {
    double a = 0, b = 0, r2 = 0;
};

// The Michaelis-Menten line of set A (unit weights) on a transform, as a data set fits it.
Line setALine(int transform)
{
    CMMDataSet set;
    addRecords(set, kSetAS, kSetAV);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(set.Update(transform), 1);
    Line line;
    double vmax = 0, km = 0;
    EXPECT_EQ(set.GetOutputValues(transform, &vmax, &km, &line.a, &line.b, &line.r2), 1);
    return line;
}

} // namespace

// The form of AddActivityData that takes values refuses weights below 1, while the form that takes
// a record stores what it is given.
TEST(EnzymeDataSet, ActivityRecordsRefuseBadIndexesAndWeights)
{
    CMMDataSet set;
    // Refused calls must leave no record behind, which the count of 0 below confirms.
    EXPECT_EQ(set.AddActivityData(QStringLiteral("zero"), 1, 0, 1, 0), 0);
    EXPECT_EQ(set.AddActivityData(QStringLiteral("negative"), 1, 0, 1, -3), 0);
    EXPECT_EQ(set.GetNoofActivityData(), 0);
    EXPECT_EQ(set.AddActivityData(nullptr), 0);

    auto* anyWeight = new CMMActivity;
    anyWeight->SetActivityData(QStringLiteral("P"), 1, 0, 1, -5); // the record form checks nothing
    EXPECT_EQ(set.AddActivityData(anyWeight), 1);
    EXPECT_EQ(set.AddActivityData(QStringLiteral("B"), 2, 0.5, 3, 2), 1);
    EXPECT_EQ(set.AddActivityData(QStringLiteral("C"), 3, 0.25, 4, 1), 1);
    ASSERT_EQ(set.GetNoofActivityData(), 3);
    // The set holds the very object passed in, not a copy, so the test does not delete it.
    EXPECT_EQ(set.GetActivityData(0), anyWeight);

    // The nearest indexes outside the valid range 0 to 2 on either side.
    for (int bad : {-1, 3}) {
        EXPECT_EQ(set.GetActivityData(bad), nullptr) << bad;
        QString name;
        double s = 0, i = 0, v = 0;
        int w = 0;
        EXPECT_EQ(set.GetActivityData(bad, name, &s, &i, &v, &w), 0) << bad;
        EXPECT_EQ(set.ModifyActivityData(bad, QStringLiteral("X"), 1, 1, 1, 1), 0) << bad;
        EXPECT_EQ(set.DeleteActivityData(bad), 0) << bad;
    }
    // The index is valid but the weight is not. The reads below show that the refusal leaves every
    // field of record B as it was.
    EXPECT_EQ(set.ModifyActivityData(1, QStringLiteral("X"), 9, 9, 9, 0), 0);
    QString name;
    double s = 0, i = 0, v = 0;
    int w = 0;
    ASSERT_EQ(set.GetActivityData(1, name, &s, &i, &v, &w), 1);
    EXPECT_EQ(name, QStringLiteral("B"));
    EXPECT_EQ(s, 2);
    EXPECT_EQ(i, 0.5);
    EXPECT_EQ(v, 3);
    EXPECT_EQ(w, 2);

    // Deleting the first record moves the later ones down: B goes from index 1 to 0 and C from 2
    // to 1.
    EXPECT_EQ(set.DeleteActivityData(0), 1);
    ASSERT_EQ(set.GetNoofActivityData(), 2);
    EXPECT_EQ(set.GetActivityData(0)->Name(), QStringLiteral("B"));
    EXPECT_EQ(set.GetActivityData(1)->Name(), QStringLiteral("C"));
    EXPECT_EQ(set.ModifyActivityData(1, QStringLiteral("D"), 5, 6, 7, 3), 1);
    EXPECT_EQ(set.GetActivityData(1)->Velocity(), 7);
    set.DeleteAllActivityData();
    EXPECT_EQ(set.GetNoofActivityData(), 0);
}

TEST(EnzymeDataSet, HistoryIdsFollowTheLargestHeld)
{
    CHillDataSet set;
    // Without events the numbering starts at 0.
    EXPECT_EQ(set.GetNextHistoryID(), 0);
    set.AddHistoryEvent(event(0, "created"));
    set.AddHistoryEvent(event(1, "fitted"));
    EXPECT_EQ(set.GetNextHistoryID(), 2);
    Spectrum::CHistoryEvent out;
    // Events are read by position, not by id; with two events held, 2 is one past the end.
    EXPECT_EQ(set.GetHistoryEvent(2, &out), 0);
    EXPECT_EQ(set.GetHistoryEvent(-1, &out), 0);
    ASSERT_EQ(set.GetHistoryEvent(1, &out), 1);
    EXPECT_EQ(out, event(1, "fitted"));
    // Ids with a gap (a history appended from a file): the next id repeats none of them.
    set.AddHistoryEvent(event(7, "loaded"));
    // The largest id, 7, is now neither the last one added nor tied to the count. Counting the
    // four events or adding 1 to the last id would both give 4, not 8.
    set.AddHistoryEvent(event(3, "older"));
    EXPECT_EQ(set.GetNextHistoryID(), 8);
    // Emptying the history also restarts the numbering.
    set.ResetHistoryArray();
    EXPECT_EQ(set.GetNextHistoryID(), 0);
}

// Assignment overwrites the plain fields but adds the source's records after those the target
// already holds.
TEST(EnzymeDataSet, AssignmentCopiesFieldsAndAppendsRecords)
{
    CInhiDataSet source;
    source.SetDataSetName(QStringLiteral("Source"));
    source.SetUserInformation(TevUtil::CIntlDateTime(45001.5), QStringLiteral("u1"), QStringLiteral("u2"),
                              QStringLiteral("u3"), 4);
    source.SetDataState(6);
    source.m_nOwnerFlag = 1;
    source.m_strSoftwareName = QStringLiteral("sw");
    source.m_pairKeys = {QStringLiteral("k")};
    source.m_pairValues = {QStringLiteral("v")};
    source.AddHistoryEvent(event(0, "created"));
    source.SetShowHideFlag(0);
    source.SetDirtyFlag(0);
    source.SetCommonSubstrate(2);
    CGraphAttribute ki;
    ki.SetGraphAttribute(1, 2, 3, 4, 5, 6);
    source.SetKIAttribute(ki);
    source.AddActivityData(QStringLiteral("A"), 1, 0, 5, 1);
    source.AddActivityData(QStringLiteral("B"), 1, 1, 4, 1);
    source.SetOutputValues(0, 10, 2);

    CInhiDataSet target;
    // Present before the assignment, so the target ends with 1 + 2 = 3 records and the source's A
    // and B land at indexes 1 and 2.
    target.AddActivityData(QStringLiteral("Held"), 1, 2, 3, 1);
    target = source;
    EXPECT_EQ(target.GetNoofActivityData(), 3); // records already held remain
    EXPECT_EQ(target.GetActivityData(0)->Name(), QStringLiteral("Held"));
    EXPECT_EQ(target.GetActivityData(2)->Name(), QStringLiteral("B"));
    // Index 1 of the target matches index 0 of the source because of the held record.
    EXPECT_NE(target.GetActivityData(1), source.GetActivityData(0)); // copies, not shared
    EXPECT_EQ(target.GetDataSetName(), QStringLiteral("Source"));
    TevUtil::CIntlDateTime time;
    QString t1, t2, t3;
    int number = 0;
    target.GetUserInformation(time, t1, t2, t3, number);
    EXPECT_EQ(double(time), 45001.5);
    EXPECT_EQ(t3, QStringLiteral("u3"));
    EXPECT_EQ(number, 4);
    EXPECT_EQ(target.GetDataState(), 6);
    EXPECT_EQ(target.m_nOwnerFlag, 1);
    EXPECT_EQ(target.m_strSoftwareName, QStringLiteral("sw"));
    EXPECT_EQ(target.m_pairValues, QStringList{QStringLiteral("v")});
    EXPECT_EQ(target.GetHistoryCount(), 1);
    EXPECT_EQ(target.GetShowHideFlag(), 0);
    EXPECT_EQ(target.GetDirtyFlag(), 0);
    double s = 0;
    EXPECT_EQ(target.GetCommonSubstrate(&s), 1);
    EXPECT_EQ(s, 2);
    CGraphAttribute copied;
    target.GetKIAttribute(copied);
    EXPECT_EQ(copied, ki);
    double vmax = 0, km = 0, a = 0, b = 0, r2 = 0;
    // The stored results travel with the assignment as well, so the target needs no new fit.
    EXPECT_EQ(target.GetOutputValues(0, &vmax, &km, &a, &b, &r2), 1);
    EXPECT_EQ(vmax, 10);

    // Assigning a set to itself changes nothing (it used to double the records).
    target = static_cast<const CInhiDataSet&>(target);
    EXPECT_EQ(target.GetNoofActivityData(), 3);
    // Assigning through the base class reference runs the base operator, which has to recognise
    // self-assignment on its own.
    CMMBaseDataSet& base = target;
    base = static_cast<const CMMBaseDataSet&>(target);
    EXPECT_EQ(target.GetNoofActivityData(), 3);
}

// DeleteContents clears the name, records and results, while the history and the user information
// stay.
TEST(EnzymeDataSet, DeleteContentsKeepsHistoryAndUserInformation)
{
    CHillDataSet hill;
    hill.SetDataSetName(QStringLiteral("H"));
    hill.SetUserInformation(TevUtil::CIntlDateTime(45000.0), QStringLiteral("a"), {}, {}, 1);
    hill.AddHistoryEvent(event(0, "created"));
    addRecords(hill, kSetAS, kSetAV);
    // The Michaelis-Menten result has to be stored first, or the Hill update on the next line
    // would be refused.
    ASSERT_EQ(hill.SetOutputValues(2, 10, 2), 1);
    ASSERT_EQ(hill.Update(2), 1);
    hill.DeleteContents();
    EXPECT_EQ(hill.GetDataSetName(), QString());
    EXPECT_EQ(hill.GetNoofActivityData(), 0);
    EXPECT_EQ(hill.GetHistoryCount(), 1);
    TevUtil::CIntlDateTime time;
    QString t1, t2, t3;
    int number = 0;
    hill.GetUserInformation(time, t1, t2, t3, number);
    EXPECT_EQ(t1, QStringLiteral("a"));
    EXPECT_EQ(hill.IsOutputValid(2), 0);
    double v[7];
    // Both the validity query and the read must refuse after clearing. The seven slots take Vmax,
    // Km, intercept, slope, r2, n and K.
    EXPECT_EQ(hill.GetHillOutputValues(2, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 0);

    CInhiDataSet inhibitor;
    double s = 0;
    EXPECT_EQ(inhibitor.GetCommonSubstrate(&s), 0);
    // A concentration of 0 counts as set. Validity is kept apart from the value, so 0 cannot stand
    // for "none".
    inhibitor.SetCommonSubstrate(0.0);
    EXPECT_EQ(inhibitor.GetCommonSubstrate(&s), 1);
    EXPECT_EQ(s, 0.0);
    inhibitor.DeleteContents();
    EXPECT_EQ(inhibitor.IsCommonConcentationValid(), 0);
}

// Checks the values of a fresh attribute, then that an attribute passed through a data set comes
// back equal.
TEST(EnzymeDataSet, GraphAttributeDefaultsAndSetting)
{
    CGraphAttribute a;
    EXPECT_EQ(a.m_nSet, 0);
    EXPECT_EQ(a.m_lColour1, 255);
    EXPECT_EQ(a.m_lValue4, 1);
    EXPECT_EQ(a.m_ulColour2, 255u);
    // The first argument ends in m_nSet and the third in m_lValue3, which the next two checks
    // confirm.
    a.SetGraphAttribute(1, 0x00FF00, 5, 1, 0x00FF00, 1);
    EXPECT_EQ(a.m_nSet, 1);
    EXPECT_EQ(a.m_lValue3, 5);
    CMMDataSet set;
    set.SetNodAttribute(a);
    CGraphAttribute out;
    set.GetNodAttribute(out);
    EXPECT_EQ(out, a);
}

// Runs small data sets through the four transforms and checks which can be fitted, then recovers
// known constants from exact data.
TEST(EnzymeDataSet, MichaelisMentenFitsAndRefusals)
{
    // The position in fits is the transform number, so a row reads as the expected outcome of
    // Update(0) to Update(3).
    struct Case {
        const char* what;
        std::vector<std::array<double, 2>> records; // S, v
        std::array<bool, 4> fits;
    };
    // A transform fails when it divides by a zero in the data or has no spread to fit. S = 0 rules
    // out those using 1/S or v/S and leaves S/v over S; v = 0 rules out those using 1/v or S/v. A
    // single concentration gives one x on transforms 0 and 1, while v/S still varies on 2 and 3.
    const Case cases[] = {
        {"one record", {{1, 2}}, {false, false, false, false}},
        {"one concentration", {{2, 3}, {2, 4}, {2, 5}}, {false, false, true, true}},
        {"S = 0", {{0, 1}, {1, 2}, {2, 3}}, {false, true, false, false}},
        {"v = 0", {{1, 0}, {2, 3}, {4, 5}}, {false, false, true, true}},
        // Equal velocities: no spread of 1/v or v, one x on Eadie-Hofstee; Hanes (S/v over S) is a line.
        {"equal velocities", {{1, 3}, {2, 3}, {4, 3}}, {false, true, false, false}},
        {"exact", {{1, 10.0 / 3}, {2, 5}, {4, 20.0 / 3}}, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        CMMDataSet set;
        for (const auto& r : c.records)
            set.AddActivityData(QStringLiteral("R"), r[0], 0, r[1], 1);
        for (int t = 0; t < 4; ++t) {
            // Cleared before each update, so the flag shows what this call did: a fit sets it to 1
            // and a refusal leaves it at 0.
            set.SetDirtyFlag(0);
            EXPECT_EQ(set.Update(t), c.fits[t] ? 1 : 0) << c.what << " transform " << t;
            EXPECT_EQ(set.IsOutputValid(t), c.fits[t] ? 1 : 0) << c.what << " transform " << t;
            EXPECT_EQ(set.GetDirtyFlag(), c.fits[t] ? 1 : 0) << c.what << " transform " << t;
        }
    }
    // The velocities follow v = 10 · S / (S + 2) exactly, so each transform must return Vmax 10,
    // Km 2 and r2 1 up to rounding.
    CMMDataSet exact;
    for (double s : {1.0, 2.0, 4.0})
        exact.AddActivityData(QStringLiteral("R"), s, 0, 10 * s / (s + 2), 1);
    for (int t = 0; t < 4; ++t) {
        ASSERT_EQ(exact.Update(t), 1);
        double vmax = 0, km = 0, a = 0, b = 0, r2 = 0;
        ASSERT_EQ(exact.GetOutputValues(t, &vmax, &km, &a, &b, &r2), 1);
        expectRelative(vmax, 10, 1e-12, "Vmax");
        expectRelative(km, 2, 1e-12, "Km");
        expectRelative(r2, 1, 1e-12, "r2");
    }
    // 4 and -1 are the first numbers outside the transforms 0 to 3.
    EXPECT_EQ(exact.Update(4), 0);
    EXPECT_EQ(exact.Update(-1), 0);
}

TEST(EnzymeDataSet, WeightedReferenceFitThroughTheDataSet)
{
    // Set A weighted 1, 2, 3, 2, 1 (values from 50-digit arithmetic, see the numerics' tests).
    const double want[4][3] = {{9.483325849021, 1.813894279455, 0.9925459136882},
                               {10.05877124098, 2.036682344521, 0.9971217791033},
                               {9.804041987098, 1.924991799395, 0.9728849314557},
                               {9.938244092699, 1.978642835504, 0.9728849314557}};
    // One weight per record of set A; the middle record counts three times as much as the outer
    // ones. The four transforms give different constants here because the data do not lie exactly
    // on a curve.
    const int weights[5] = {1, 2, 3, 2, 1};
    CMMDataSet set;
    for (size_t i = 0; i < kSetAS.size(); ++i)
        set.AddActivityData(QStringLiteral("R"), kSetAS[i], 0, kSetAV[i], weights[i]);
    for (int t = 0; t < 4; ++t) {
        ASSERT_EQ(set.Update(t), 1);
        double vmax = 0, km = 0, a = 0, b = 0, r2 = 0;
        ASSERT_EQ(set.GetOutputValues(t, &vmax, &km, &a, &b, &r2), 1);
        // The columns of want are Vmax, Km and r2, with one row per transform.
        expectRelative(vmax, want[t][0], 1e-10, "Vmax");
        expectRelative(km, want[t][1], 1e-10, "Km");
        expectRelative(r2, want[t][2], 1e-10, "r2");
    }
}

// Covers constants given by the caller instead of fitted, and the conversions on the resulting
// line.
TEST(EnzymeDataSet, TypedConstantsAndConversions)
{
    CMMDataSet set;
    set.SetDirtyFlag(0);
    // Transform 2 is v = Vmax − Km · (v / S), so Vmax 10 and Km 2 give intercept 10 and slope -2.
    ASSERT_EQ(set.SetOutputValues(2, 10.0, 2.0), 1);
    double vmax = 0, km = 0, a = 0, b = 0, r2 = 0;
    ASSERT_EQ(set.GetOutputValues(2, &vmax, &km, &a, &b, &r2), 1);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, -2);
    EXPECT_EQ(r2, 1);
    EXPECT_EQ(set.GetDirtyFlag(), 0); // the caller's business
    // The line of transform 0 has the intercept 1 / Vmax, which a Vmax of 0 makes impossible.
    EXPECT_EQ(set.SetOutputValues(0, 0.0, 2.0), 0);
    EXPECT_EQ(set.IsOutputValid(0), 0);
    // With four arguments the call takes intercept, slope and r2 instead of Vmax and Km. A zero
    // line is accepted on this transform.
    EXPECT_EQ(set.SetOutputValues(2, 0.0, 0.0, 0.5), 1); // the Woolf line form divides by nothing
    EXPECT_EQ(set.SetOutputValues(5, 1.0, 1.0, 1.0), 0);

    // Transform 1 is S/v = Km/Vmax + S/Vmax, here 0.2 + 0.1 · S.
    ASSERT_EQ(set.SetOutputValues(1, 10.0, 2.0), 1);
    double v = 0, s = 0;
    // The Org conversions work in S and v, not in transformed coordinates: S = 2 gives 2 · 10 / (2
    // + 2) = 5, and back.
    ASSERT_EQ(set.OrgXtoOrgY(1, 2, &v), 1);
    EXPECT_DOUBLE_EQ(v, 5);
    ASSERT_EQ(set.OrgYtoOrgX(1, 5, &s), 1);
    EXPECT_DOUBLE_EQ(s, 2);
    // At v = Vmax the divisor Vmax − v is 0, so no S exists and the call is refused.
    EXPECT_EQ(set.OrgYtoOrgX(1, 10, &s), 0);
    double y = 0;
    // XtoY stays in the transform's coordinates: at S = 2 the line gives 0.4, which is S/v = 2/5.
    ASSERT_EQ(set.XtoY(1, 2, &y), 1);
    EXPECT_DOUBLE_EQ(y, 0.2 + 0.1 * 2);
    for (int bad : {7, -1}) {
        EXPECT_EQ(set.XtoY(bad, 1, &y), 0);
        EXPECT_EQ(set.YtoX(bad, 1, &y), 0);
        EXPECT_EQ(set.OrgXtoOrgY(bad, 1, &y), 0);
    }
    // The transform number is also checked by the other two kinds, before a result has been
    // stored.
    CHillDataSet hill;
    CInhiDataSet inhibitor;
    EXPECT_EQ(hill.XtoY(7, 1, &y), 0);
    EXPECT_EQ(inhibitor.XtoY(7, 1, &y), 0);
}

// Plot ranges exist in two forms: with a transform number they are in its coordinates, without one
// they are plain S and v.
TEST(EnzymeDataSet, RangesOfThePlots)
{
    CMMDataSet set;
    double min = 0, max = 0;
    // An empty set has no range.
    EXPECT_EQ(set.GetMinMaxXData(&min, &max), 0);
    set.AddActivityData(QStringLiteral("a"), 2, 0, 4, 1);
    set.AddActivityData(QStringLiteral("b"), 4, 0, 0, 1); // v = 0: refused by 1/v
    set.AddActivityData(QStringLiteral("c"), 1, 0, 2, 1);
    // 1/v over the velocities 4 and 2 gives 0.25 to 0.5. The record with v = 0 is left out and
    // does not make the call fail.
    ASSERT_EQ(set.GetMinMaxYData(0, &min, &max), 1);
    EXPECT_EQ(min, 0.25);
    EXPECT_EQ(max, 0.5);
    ASSERT_EQ(set.GetMinMaxXData(&min, &max), 1);
    EXPECT_EQ(min, 1);
    EXPECT_EQ(max, 4);
    // The plain range needs no reciprocal, so the record with v = 0 counts and sets the minimum.
    ASSERT_EQ(set.GetMinMaxYData(&min, &max), 1);
    EXPECT_EQ(min, 0);
    EXPECT_EQ(max, 4);
    EXPECT_EQ(set.GetMinMaxXData(4, &min, &max), 0);
    set.AddActivityData(QStringLiteral("d"), 0, 0, 1, 1); // S = 0: refused by 1/S
    // Marker values that show whether a refused call writes to its outputs. Unlike v = 0 on the y
    // axis, one record with S = 0 makes the whole x range fail.
    min = max = 99;
    EXPECT_EQ(set.GetMinMaxXData(0, &min, &max), 0);
    EXPECT_EQ(min, 99); // nothing written
    // When no record can be used on the transform there is no range, just as for an empty set.
    CMMDataSet refusedOnly;
    refusedOnly.AddActivityData(QStringLiteral("z"), 1, 0, 0, 1);
    EXPECT_EQ(refusedOnly.GetMinMaxYData(0, &min, &max), 0);
}

// The Hill fit takes Vmax from the stored Michaelis-Menten result of the same transform, so the
// outcome depends on what was stored before.
TEST(EnzymeDataSet, HillFitsOnTheMichaelisMentenResult)
{
    CHillDataSet exact;
    // The data follow v = 10 · S² / (S² + 4), which means n = 2 and K = 4.
    for (double s : kSetAS)
        exact.AddActivityData(QStringLiteral("R"), s, 0, 10 * s * s / (s * s + 4), 1);
    EXPECT_EQ(exact.Update(0), 0); // no Michaelis-Menten result yet
    EXPECT_EQ(exact.IsOutputValid(0), 0);
    for (int t = 0; t < 4; ++t) {
        ASSERT_EQ(exact.SetOutputValues(t, 10, 2), 1);
        ASSERT_EQ(exact.Update(t), 1) << t;
        double v[7];
        ASSERT_EQ(exact.GetHillOutputValues(t, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 1);
        // Vmax and Km come back exactly as typed; the Hill fit uses them and does not refit them.
        EXPECT_EQ(v[0], 10);
        EXPECT_EQ(v[1], 2);
        expectRelative(v[4], 1, 1e-12, "r2");
        expectRelative(v[5], 2, 1e-12, "n");
        expectRelative(v[6], 4, 1e-12, "K");
        EXPECT_EQ(exact.IsOutputValid(t), 1);
        // K is compared with S^n, not with S, so half of Vmax is reached at S = 4^(1/2) = 2, where
        // v = 5.
        double half = 0;
        ASSERT_EQ(exact.OrgXtoOrgY(t, 2, &half), 1);
        EXPECT_NEAR(half, 5, 1e-10);
    }

    const std::array<double, 5> velocities = {0.6, 2.1, 4.9, 8.1, 9.4};
    // One row per transform, holding n and K. The rows differ because each transform of set A
    // yields its own Vmax, which enters ln(v / (Vmax − v)).
    const double want[4][2] = {{3.021364931104, 3.496576908486},
                               {1.945404073628, 3.96097973639},
                               {2.116191307758, 3.760337774868},
                               {2.049819489423, 3.826112494315}};
    CHillDataSet reference;
    addRecords(reference, kSetAS, velocities);
    // Differs from the reference in the last velocity alone, 9.5 instead of 9.4. Where Vmax is
    // below it the logarithm is undefined, and the whole fit is refused instead of dropping the
    // record.
    CHillDataSet aboveVmax;
    addRecords(aboveVmax, kSetAS, std::array<double, 5>{0.6, 2.1, 4.9, 8.1, 9.5});
    for (int t = 0; t < 4; ++t) {
        const Line line = setALine(t);
        ASSERT_EQ(reference.SetOutputValues(t, line.a, line.b, line.r2), 1);
        ASSERT_EQ(reference.Update(t), 1) << t;
        double v[7];
        ASSERT_EQ(reference.GetHillOutputValues(t, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 1);
        expectRelative(v[5], want[t][0], 1e-10, "n");
        expectRelative(v[6], want[t][1], 1e-10, "K");
        // 9.5 lies above the Vmax of transform 0 (9.418) only.
        ASSERT_EQ(aboveVmax.SetOutputValues(t, line.a, line.b, line.r2), 1);
        EXPECT_EQ(aboveVmax.Update(t), t == 0 ? 0 : 1) << t;
    }
    // ln S is undefined at S = 0, so the update fails although the Michaelis-Menten result stored
    // for transform 1 is valid.
    CHillDataSet zeroS;
    addRecords(zeroS, std::array<double, 3>{0, 1, 2}, std::array<double, 3>{1, 2, 3});
    zeroS.SetOutputValues(1, 10, 2);
    EXPECT_EQ(zeroS.Update(1), 0);
}

// Needs two things before a fit: a Michaelis-Menten result for the transform and the common
// substrate concentration.
TEST(EnzymeDataSet, InhibitorFitsTheDixonLine)
{
    const std::array<double, 4> inhibitor = {0, 1, 2, 4};
    CInhiDataSet exact;
    // With Vmax 10, Km 2, S 2 and Ki 3 the Dixon line is 1/v = 0.2 + I/30. The fit must return Ki
    // = 2 / (10 · (1/30) · 2) = 3.
    for (double i : inhibitor)
        exact.AddActivityData(QStringLiteral("R"), 2, i, 1 / (0.2 + i / 30), 1);
    ASSERT_EQ(exact.SetOutputValues(0, 10, 2), 1);
    EXPECT_EQ(exact.Update(0), 0); // no common substrate concentration yet
    exact.SetCommonSubstrate(2);
    ASSERT_EQ(exact.Update(0), 1);
    double v[7];
    ASSERT_EQ(exact.GetInhibitorOutputValues(0, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 1);
    EXPECT_EQ(v[5], 2);
    expectRelative(v[6], 3, 1e-12, "Ki");
    // A result stored for transform 0 does not serve transform 1; each has its own.
    EXPECT_EQ(exact.Update(1), 0); // Michaelis-Menten result of transform 1 invalid
    EXPECT_EQ(exact.IsOutputValid(1), 0);
    double x = 0;
    EXPECT_EQ(exact.GetXData(1, 0, &x), 0);
    ASSERT_EQ(exact.GetXData(2, &x), 1);
    EXPECT_EQ(x, 2); // the index-only form is the inhibitor concentration

    const std::array<double, 4> velocities = {5.0, 4.3, 3.7, 3.0};
    // The expected Ki for each transform. The Dixon points are the same throughout, but Vmax and
    // Km come from a different line of set A each time.
    const double want[4] = {2.816063289858, 3.013704290277, 2.901617808125, 2.931109805261};
    CInhiDataSet reference;
    for (size_t i = 0; i < inhibitor.size(); ++i)
        reference.AddActivityData(QStringLiteral("R"), 2, inhibitor[i], velocities[i], 1);
    reference.SetCommonSubstrate(2);
    for (int t = 0; t < 4; ++t) {
        const Line line = setALine(t);
        ASSERT_EQ(reference.SetOutputValues(t, line.a, line.b, line.r2), 1);
        ASSERT_EQ(reference.Update(t), 1) << t;
        ASSERT_EQ(reference.GetInhibitorOutputValues(t, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 1);
        expectRelative(v[6], want[t], 1e-10, "Ki");
        double back = 0, velocity = 0;
        // Converts I = 1 to a velocity and back, so the two directions are checked against each
        // other.
        ASSERT_EQ(reference.OrgXtoOrgY(t, 1, &velocity), 1);
        ASSERT_EQ(reference.OrgYtoOrgX(t, velocity, &back), 1);
        EXPECT_NEAR(back, 1, 1e-12);
    }

    CInhibitorOutput out;
    // Ki = 3 / (1 · 0.5 · 2) = 3, worked out by the result object without a data set.
    EXPECT_EQ(out.UpdateInhibitorOutput(1, 3, 0.1, 0.5, 1, 2), 1);
    EXPECT_EQ(out.GetInhibitorOutputValues(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]), 1);
    EXPECT_EQ(v[6], 3);
    // S = 0 makes the divisor of Ki 0. The refused update must also invalidate the result that the
    // earlier call had made valid.
    EXPECT_EQ(out.UpdateInhibitorOutput(1, 3, 0.1, 0.5, 1, 0), 0);
    EXPECT_EQ(out.GetValidFlag(), 0);
}

// Results outside the valid domain or the range of a double must come back as a failure instead of
// NaN or infinity.
TEST(EnzymeDataSet, HillResultConversionsNeverReportNaN)
{
    CHillOutput hill;
    ASSERT_EQ(hill.UpdateHillOutput(8, 2, 0, 1.7, 1), 1); // K = e^0 = 1
    double v = 0, s = 0;
    // With K = 1 and S = 1 the power does not matter: v = 1 · 8 / (1 + 1) = 4.
    ASSERT_EQ(hill.StoV(1, &v), 1);
    EXPECT_DOUBLE_EQ(v, 4);
    EXPECT_EQ(hill.VtoS(9, &s), 0);                         // above Vmax
    EXPECT_EQ(hill.StoV(-1, &v), 0);                        // negative S to a fractional power
    EXPECT_EQ(hill.UpdateHillOutput(8, 2, -1000, 1, 1), 0); // K overflows
    // The object held a valid result before the overflow, so this shows that a failed update does
    // not leave the old one readable.
    EXPECT_EQ(hill.GetValidFlag(), 0);
    CMOutput mm;
    // On transform 0 Vmax = 1 / 1e-30 = 1e30 and Km = slope · Vmax = 1e330, beyond the largest
    // double of about 1.8e308.
    EXPECT_EQ(mm.UpdateMOutputValues(0, 1e-30, 1e300, 1), 0); // Km overflows
    EXPECT_EQ(mm.GetValidFlag(), 0);
}

// Objects in an archive are recreated from their class name, so each concrete class has to be
// found by name and be creatable.
TEST(EnzymeDataSet, KindsAreCreatedByClassName)
{
    struct Case {
        const char* name;
        bool isDataSet;
    };
    const Case cases[] = {{"CMMDataSet", true},       {"CHillDataSet", true}, {"CInhiDataSet", true},
                          {"CMMActivity", false},     {"CMOutput", false},    {"CHillOutput", false},
                          {"CInhibitorOutput", false}};
    for (const Case& c : cases) {
        const CRuntimeClass* cls = CRuntimeClass::FromName(c.name);
        ASSERT_NE(cls, nullptr) << c.name;
        // In MFC-style serialisation the schema number is stored beside the class name, so
        // changing it affects the reading of existing files.
        EXPECT_EQ(cls->m_wSchema, 1u) << c.name;
        // CreateObject hands over a new object, which the pointer deletes at the end of each
        // round.
        std::unique_ptr<CObject> object(cls->CreateObject());
        ASSERT_NE(object, nullptr) << c.name;
        // Data sets derive from both bases; the activity record and the result classes derive from
        // neither.
        EXPECT_EQ(object->IsKindOf(RUNTIME_CLASS(CMMBaseDataSet)), c.isDataSet) << c.name;
        EXPECT_EQ(object->IsKindOf(RUNTIME_CLASS(CKineDataBase)), c.isDataSet) << c.name;
    }
    // The abstract bases cannot be created.
    EXPECT_EQ(CRuntimeClass::FromName("CMMBaseDataSet"), nullptr);
}
