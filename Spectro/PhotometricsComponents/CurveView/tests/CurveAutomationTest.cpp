// The control as hosts drive it by dispatch id: standards, conversions, setters and the rules of
// the Update and Modified events.
#include "Spectro/PhotometricsComponents/CurveView/tests/CurveControlSupport.h"

#include "Testing/TestEnvironment.h"

using namespace CurveView;
using namespace CurveViewTest;

// Each test builds its own CurveHost, so no standards, settings or recorded events carry over from
// one test to the next.
class CurveAutomationTest : public Testing::TempEnvTest {};

// Two adds during a freeze give a single Update, fired by the thaw. FREEZEUPDATE answers the
// frozen state from before the call, hence FALSE, TRUE, FALSE for freeze, thaw and a second thaw.
TEST_F(CurveAutomationTest, FrozenUpdatesFireOnceWhenThawed)
{
    CurveHost h;
    const Platform::Com::Variant on = i4(TRUE), off = i4(FALSE);
    EXPECT_EQ(h.call(DISPID_FREEZEUPDATE, {&on}).lVal, FALSE);
    EXPECT_EQ(h.addLine({1, 2}), 0);
    EXPECT_EQ(h.addLine({3, 4}), 0);
    EXPECT_EQ(h.count(EVENT_UPDATE), 0);
    EXPECT_EQ(h.call(DISPID_FREEZEUPDATE, {&off}).lVal, TRUE);
    EXPECT_EQ(h.count(EVENT_UPDATE), 1);
    EXPECT_EQ(h.events.back(), EVENT_UPDATE);
    EXPECT_EQ(h.call(DISPID_FREEZEUPDATE, {&off}).lVal, FALSE);
    EXPECT_EQ(h.count(EVENT_UPDATE), 1) << "nothing pending any more";
}

// The points lie on y = 0.5 x - 0.01, so the expected values can be worked by hand: a reading of
// 0.99 gives (0.99 + 0.01) / 0.5 = 2.0, and a concentration of 3.0 gives 1.5 - 0.01 = 1.49. K1 is
// the slope, K0 the intercept.
TEST_F(CurveAutomationTest, ConvertsOnTheFittedLine)
{
    CurveHost h;
    ASSERT_EQ(h.addLine({1, 2, 3, 4}), 0);
    EXPECT_EQ(h.call(DISPID_ISWORKINGCURVEVALID).lVal, 1);
    double x = 0, y = 0;
    // px carries the address of x: the method's own answer is only a code, and the converted value
    // arrives in x.
    const Platform::Com::Variant reading = num(0.99), px = byRef(&x);
    EXPECT_EQ(h.call(DISPID_YTOX, {&reading, &px}).lVal, 0);
    EXPECT_NEAR(x, 2.0, 1e-12);
    const Platform::Com::Variant conc = num(3.0), py = byRef(&y);
    EXPECT_EQ(h.call(DISPID_XTOY, {&conc, &py}).lVal, 0);
    EXPECT_NEAR(y, 1.49, 1e-12);
    EXPECT_NEAR(h.get(DISPID_K1).dblVal, 0.5, 1e-12);
    EXPECT_NEAR(h.get(DISPID_K0).dblVal, -0.01, 1e-12);
    EXPECT_NEAR(h.get(DISPID_CORRELATIONCOEFFICIENT).dblVal, 1.0, 1e-12);
}

TEST_F(CurveAutomationTest, SettingsThatChangeNothingFireNothing)
{
    CurveHost h;
    h.addLine({1, 2, 3});
    // Adding the standards has itself marked the control and fired events; both are reset so that
    // what follows shows the setters alone.
    h.control->SetModifiedFlag(false);
    h.events.clear();
    EXPECT_EQ(h.put(DISPID_CALIBRATIONTYPE, i2(0)), S_OK);
    // The put succeeds although the value is ignored. K1 is read again below and is still the
    // fitted 0.5, not 2.0.
    EXPECT_EQ(h.put(DISPID_K1, num(2.0)), S_OK) << "K1 is only for coefficients";
    EXPECT_TRUE(h.events.empty());
    EXPECT_FALSE(h.control->IsModified());
    EXPECT_NEAR(h.get(DISPID_K1).dblVal, 0.5, 1e-12);
    // A real change fires Modified, then Update.
    EXPECT_EQ(h.put(DISPID_CALIBRATIONTYPE, i2(1)), S_OK);
    EXPECT_EQ(h.events, (std::vector<LONG>{EVENT_MODIFIED, EVENT_UPDATE}));
    EXPECT_TRUE(h.control->IsModified());
}

// A single double is not spread over the points. The 5.0 is passed over, and each point gets
// weight 1.0 and deviation 0.0, as when no weights are given.
TEST_F(CurveAutomationTest, WeightsAsOneDoubleGiveOneEach)
{
    CurveHost h;
    const Platform::Com::Variant x = doubles({1, 2, 3}), y = doubles({0.49, 0.99, 1.49}), w = num(5.0), none;
    EXPECT_EQ(h.call(DISPID_ADDSTANDARDS, {&x, &y, &w, &none}).lVal, 0);
    Platform::Com::Variant gx, gy, gw, gs;
    const Platform::Com::Variant rx = byRef(&gx), ry = byRef(&gy), rw = byRef(&gw), rs = byRef(&gs);
    EXPECT_EQ(h.call(DISPID_GETSTANDARDS, {&rx, &ry, &rw, &rs}).lVal, 0);
    EXPECT_EQ(values(gw), (std::vector<double>{1.0, 1.0, 1.0}));
    EXPECT_EQ(values(gs), (std::vector<double>{0.0, 0.0, 0.0}));
    EXPECT_EQ(values(gx), (std::vector<double>{1, 2, 3}));
}

// The put is accepted with S_OK, so a host that sets the property sees no error, yet the value is
// not kept.
TEST_F(CurveAutomationTest, TestDataAlwaysReadsFalse)
{
    CurveHost h;
    EXPECT_EQ(h.put(DISPID_BTESTDATA, i4(TRUE)), S_OK);
    EXPECT_EQ(h.get(DISPID_BTESTDATA).lVal, FALSE);
}

// The dispatch call itself succeeds each time; the refusal is in the method's answer. Three x
// against two y give E_INVALIDARG, a negative weight gives -23, and with calibration type 1 even
// well-formed points give -500.
TEST_F(CurveAutomationTest, AddStandardsAnswersWhatHappened)
{
    CurveHost h;
    const Platform::Com::Variant x = doubles({1, 2, 3}), y = doubles({1, 2}), none;
    EXPECT_EQ(h.call(DISPID_ADDSTANDARDS, {&x, &y, &none, &none}).lVal, LONG(E_INVALIDARG));
    const Platform::Com::Variant negative = doubles({1, -1, 1}), y3 = doubles({1, 2, 3});
    EXPECT_EQ(h.call(DISPID_ADDSTANDARDS, {&x, &y3, &negative, &none}).lVal, -23);
    EXPECT_EQ(h.put(DISPID_CALIBRATIONTYPE, i2(1)), S_OK);
    EXPECT_EQ(h.call(DISPID_ADDSTANDARDS, {&x, &y3, &none, &none}).lVal, -500);
    // Starts at -1 so that the 0 read below must have been written by the method. It also shows
    // that none of the three refused calls left a point behind.
    LONG n = -1;
    Platform::Com::Variant pn;
    pn.vt = VT_BYREF | VT_I4;
    pn.plVal = &n;
    EXPECT_EQ(h.call(DISPID_GETNUMSTANDARDS, {&pn}).lVal, 0);
    EXPECT_EQ(n, 0);
}

// Here the refusal comes from the dispatch call, which is why put hands back its HRESULT. The
// value still reads 0.0, not the 1.0 offered.
TEST_F(CurveAutomationTest, ReadOnlyStatisticsRefuseASet)
{
    CurveHost h;
    EXPECT_EQ(h.put(DISPID_CHISQUARE, num(1.0)), CTL_E_SETNOTSUPPORTED);
    EXPECT_EQ(h.get(DISPID_CHISQUARE).dblVal, 0.0);
}

// The kept value is limited to 0 to 15 and the put succeeds even outside that range: -4 becomes 0,
// and 40 and the largest LONG both become 15.
TEST_F(CurveAutomationTest, DecimalPointsAreHeldToWhatAFormatTakes)
{
    CurveHost h;
    const struct {
        LONG given, kept;
    } cases[] = {{3, 3}, {-4, 0}, {40, 15}, {0x7FFFFFFF, 15}};
    for (const auto& c : cases) {
        EXPECT_EQ(h.put(DISPID_XDECIMALPOINTS, i4(c.given)), S_OK);
        EXPECT_EQ(h.get(DISPID_XDECIMALPOINTS).lVal, c.kept) << c.given;
        EXPECT_EQ(h.put(DISPID_YDECIMALPOINTS, i4(c.given)), S_OK);
        EXPECT_EQ(h.get(DISPID_YDECIMALPOINTS).lVal, c.kept) << c.given;
    }
}

// A host's handler of one control's event sets a property of the other control while the first
// control's own setter of that property is still running.
TEST_F(CurveAutomationTest, SettersOfTwoControlsDoNotBlockEachOther)
{
    CurveHost first, second;
    first.addLine({1, 2, 3});
    second.addLine({1, 2, 3});
    QObject::connect(first.control, &CCalCrvBaseCtrl::Update, &first.window,
                     [&] { second.put(DISPID_ORDER, i2(1)); });
    // The Update fired by this put runs the handler above, which sets the same property on the
    // second control before this call returns. A guard shared by all controls would drop that
    // inner put.
    EXPECT_EQ(first.put(DISPID_ORDER, i2(1)), S_OK);
    EXPECT_EQ(first.get(DISPID_ORDER).iVal, 1);
    EXPECT_EQ(second.get(DISPID_ORDER).iVal, 1) << "the second control's setter was carried out";
    // Within one control a nested set of the same property is still ignored.
    QObject::connect(second.control, &CCalCrvBaseCtrl::Update, &second.window,
                     [&] { second.put(DISPID_ORDER, i2(0)); });
    // The second control goes from order 1 to 2, and its Update handler tries to set 0 meanwhile.
    // The order stays 2 because the nested put is ignored.
    EXPECT_EQ(second.put(DISPID_ORDER, i2(2)), S_OK);
    EXPECT_EQ(second.get(DISPID_ORDER).iVal, 2);
}

// The two masks share no bit. Type 1 leaves 0x7FFFFF & ~0x7B0007 = 0x04FFF8, type 2 leaves
// 0x7BFFFF, and type 0 loses both groups, leaving 0x00FFF8 and no property page.
TEST_F(CurveAutomationTest, CurveTypeRemovesStatisticsAndPages)
{
    CurveHost h;
    constexpr LONG kAll = 0x7FFFFF;
    const struct {
        SHORT type;
        LONG left;
        ULONG pages;
    } cases[] = {
        {1, kAll & ~0x7B0007, 2},
        {2, kAll & ~0x40000, 2},
        {0, kAll & ~0x7B0007 & ~0x40000, 0},
    };
    for (const auto& c : cases) {
        // The full mask is set again for each case, since a change of type only takes bits away
        // and the next case would otherwise start from what the last one left.
        ASSERT_EQ(h.put(DISPID_STATS, i4(kAll)), S_OK);
        // Setting the mask can fire Modified too; cleared here so that the count of 2 belongs to
        // the change of type.
        h.events.clear();
        ASSERT_EQ(h.put(DISPID_CURVETYPE, i2(c.type)), S_OK);
        EXPECT_EQ(h.get(DISPID_STATS).lVal, c.left) << c.type;
        EXPECT_EQ(h.count(EVENT_MODIFIED), 2) << "the new mask, then the type: " << c.type;
        CAUUID pages{};
        EXPECT_EQ(h.control->GetPropPageIDs(&pages), S_OK);
        EXPECT_EQ(pages.cElems, c.pages) << c.type;
        // The page array is allocated for the caller, who has to free it. For type 0 with no
        // pages, CoTaskMemFree also accepts null.
        CoTaskMemFree(pages.pElems);
    }
    // The loop ended with type 0, so the mask is 0x00FFF8 here and going to type 3 leaves it so. A
    // host that wants the statistics again must set the mask itself.
    ASSERT_EQ(h.put(DISPID_CURVETYPE, i2(3)), S_OK);
    EXPECT_EQ(h.get(DISPID_STATS).lVal, kAll & ~0x7B0007 & ~0x40000) << "nothing comes back";
}

TEST_F(CurveAutomationTest, ANewControlOffersStatisticsThenEquationPage)
{
    CurveHost h;
    EXPECT_EQ(h.get(DISPID_CURVETYPE).iVal, 3);
    CAUUID pages{};
    ASSERT_EQ(h.control->GetPropPageIDs(&pages), S_OK);
    // Asserted, not just expected, because the two elements are indexed next.
    ASSERT_EQ(pages.cElems, 2u);
    EXPECT_EQ(pages.pElems[0], CLSID_StatsPropPage);
    EXPECT_EQ(pages.pElems[1], CLSID_EquationPropPage);
    CoTaskMemFree(pages.pElems);
    EXPECT_EQ(h.control->GetPropPageIDs(nullptr), E_POINTER);
}
