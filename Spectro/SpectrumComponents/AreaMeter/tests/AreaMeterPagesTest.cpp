// The area meter's pages and test dialogs by keyboard: the property page applies ZeroBaseline and
// Factor, the debug page refuses decimals beyond 4, the data-set dialog makes a falling synthetic
// data set (and refuses an interval of 0), the region and range dialogs act on the control.
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterPages.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterDialogs.h"

#include "Common/TevUI/ControlNotify.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/TestEnvironment.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace AreaMeterPagesTesting {

using namespace AreaMeter;

// Drives the pages and dialogs through focused widgets and simulated key presses, then checks the
// control itself. The fixture gives each test a control that holds data set "s", and PageHost gets
// that control's interface, so a successful Apply shows up in the getters of ctrl. Dialogs are
// reached through a button of the debug page: its runDialog callback fills in the dialog, presses
// Return and hands back the result, so it has to be set before the button is pressed. Refusals are
// checked through the recorded messages.
class AreaMeterPagesTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // The default locale is process-wide. With US English, typed texts such as "2.5" and "1.0"
        // have a point as decimal separator on every machine; TearDown puts the C locale back for
        // later tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ctrl = ComPtr<CAreaMeterCtrl>(new CAreaMeterCtrl);
        ASSERT_TRUE(ctrl->AddData("s", x.data(), y.data(), 5, 2));
    }
    void TearDown() override
    {
        ctrl = nullptr;
        QLocale::setDefault(QLocale::c());
        TempEnvTest::TearDown();
    }
    // A plain cast without AddRef: the pointer is good only as long as ctrl holds the control.
    IUnknown* object() { return static_cast<IDispatch*>(ctrl.get()); }
    // Replaces the whole text of an edit. The old text goes with a Delete key of its own, so an
    // empty text really leaves the field empty. A missing control, or one that is no QLineEdit,
    // fails the assertion, but that leaves only this helper and the calling test runs on.
    static void type(QWidget* dialog, int id, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(TevUtil::FindControl(dialog, id));
        ASSERT_TRUE(edit) << id;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Space works for both uses here: it clicks a focused push button and toggles a focused check
    // box.
    static void press(QWidget* w)
    {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Space);
    }

    ComPtr<CAreaMeterCtrl> ctrl;
    TevUtil::ScopedRecordingMessages messages;
    std::vector<double> x{0, 1, 2, 3, 4}, y{1, 2, 3, 2, 1};
};

TEST(SyntheticDataTest, StartEndAndIntervalGiveFallingPointsAndARestartingSine)
{
    const SyntheticData d = MakeSyntheticData(800, 200, 1.0);
    // 600 steps of 1 and both ends included: 601 points.
    ASSERT_EQ(d.x.size(), 601u);
    EXPECT_EQ(d.x.front(), 800);
    EXPECT_EQ(d.x.back(), 200);
    // From the last point towards the first, restarting after every 18 points.
    EXPECT_EQ(d.y[600], 0.0);
    // Index 599 is one step from the last point, 583 is 17 steps and 582 is 18 steps, where the
    // sine starts again at 0.
    EXPECT_DOUBLE_EQ(d.y[599], std::sin(0.3927));
    EXPECT_NEAR(d.y[583], std::sin(17 * 0.3927), 1e-12);
    EXPECT_EQ(d.y[582], 0.0);
    // The order of the two ends does not matter: the larger one comes first either way.
    const SyntheticData swapped = MakeSyntheticData(200, 800, 1.0);
    EXPECT_EQ(swapped.x, d.x);
    EXPECT_EQ(swapped.y, d.y);
    // NaN compares false with everything, so a bare "interval <= 0" would let it through. 1e-9 is
    // positive but would ask for about 6e11 points over this range.
    for (double interval : {0.0, -1.0, double(NAN), 1e-9})
        EXPECT_TRUE(MakeSyntheticData(800, 200, interval).x.empty()) << interval;
}

TEST_F(AreaMeterPagesTest, ThePropertyPageAppliesZeroBaselineAndFactor)
{
    Testing::PageHost<CAreaMeterPropPage> page(object(), QSize(360, 160));
    CAreaMeterPropPage& p = *page.page;
    EXPECT_FALSE(p.zeroBaselineBox()->isChecked());
    double shown = 0;
    ASSERT_TRUE(p.factorEdit()->GetFloat(shown));
    EXPECT_EQ(shown, 1.0);
    type(&p, CAreaMeterPropPage::IDC_FACTOR, "2.5");
    press(p.zeroBaselineBox());
    Testing::saveShot(page.window.grab().toImage(), "areameter-page-main");
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_EQ(ctrl->GetFactor(), 2.5);
    EXPECT_TRUE(ctrl->GetZeroBaseline());

    // Not a number: said so, nothing changed.
    type(&p, CAreaMeterPropPage::IDC_FACTOR, "");
    // The factor stays at the 2.5 of the first Apply, so a failed Apply does not fall back to the
    // initial 1.0 either.
    EXPECT_NE(page.ref->Apply(), S_OK);
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(ctrl->GetFactor(), 2.5);
}

TEST_F(AreaMeterPagesTest, TheDebugPageRefusesDecimalsBeyondFour)
{
    Testing::PageHost<CDebugPpg> page(object(), QSize(460, 260));
    QLineEdit* results = page.page->edit(CDebugPpg::IDC_RESULTS_DECIMALS);
    EXPECT_EQ(results->text(), "2");
    Testing::saveShot(page.window.grab().toImage(), "areameter-page-debug");
    type(page.page, CDebugPpg::IDC_RESULTS_DECIMALS, "5");
    EXPECT_NE(page.ref->Apply(), S_OK);
    EXPECT_EQ(messages.messages().size(), 1);
    // The refused 5 leaves the earlier 2 in place, and the focus stays in the field to correct.
    EXPECT_EQ(ctrl->GetResultsDecPts(), 2);
    EXPECT_TRUE(results->hasFocus());
    type(page.page, CDebugPpg::IDC_RESULTS_DECIMALS, "4");
    // 4 and 0 together show that the upper limit itself and no decimals at all are accepted.
    type(page.page, CDebugPpg::IDC_RANGE_DECIMALS, "0");
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_EQ(ctrl->GetResultsDecPts(), 4);
    EXPECT_EQ(ctrl->GetRangeDecPts(), 0);
}

TEST_F(AreaMeterPagesTest, TheDataSetDialogMakesAFallingDataSetAndRefusesAZeroInterval)
{
    Testing::PageHost<CDebugPpg> page(object(), QSize(460, 260));
    // Runs inside the button press below and calls InitDialog itself. The checks are EXPECT and
    // not ASSERT because the lambda returns a value, which gtest's ASSERT macros do not allow.
    page.page->runDialog = [&](CDialog& dialog) {
        EXPECT_TRUE(dialog.InitDialog());
        dialog.show();
        type(&dialog, CAddDataDlg::IDC_INTERVAL, "0");
        type(&dialog, CAddDataDlg::IDC_NAME, "gen");
        QTest::keyClick(&dialog, Qt::Key_Return);
        // After a refusal the same dialog stays open, so the fields can be corrected and Return
        // pressed again.
        EXPECT_FALSE(dialog.hasEnded()) << "an interval of 0 is refused";
        EXPECT_EQ(messages.ids(), QList<UINT>{IDS_INVALID_INTERVAL});
        type(&dialog, CAddDataDlg::IDC_START, "800");
        type(&dialog, CAddDataDlg::IDC_END, "200");
        type(&dialog, CAddDataDlg::IDC_INTERVAL, "1.0");
        Testing::saveShot(dialog.grab().toImage(), "areameter-dialog-data");
        QTest::keyClick(&dialog, Qt::Key_Return);
        return dialog.result();
    };
    press(page.page->button(CDebugPpg::IDC_DATA_SETS));
    const CAcDataObj* set = ctrl->dataSet("gen");
    ASSERT_TRUE(set);
    ASSERT_EQ(set->points.count(), 601);
    EXPECT_EQ(set->points.x()[0], 800);
    EXPECT_EQ(set->points.x()[600], 200);
    EXPECT_EQ(set->photometricMode, 0);
    EXPECT_TRUE(set->points.owned());

    // Remove mode: the named data set goes.
    page.page->runDialog = [&](CDialog& dialog) {
        EXPECT_TRUE(dialog.InitDialog());
        dialog.show();
        // Switching the mode disables the name field used for adding; the name to remove has its
        // own field.
        press(TevUtil::FindControl(&dialog, CAddDataDlg::IDC_REMOVE_MODE));
        EXPECT_FALSE(TevUtil::FindControl(&dialog, CAddDataDlg::IDC_NAME)->isEnabled());
        type(&dialog, CAddDataDlg::IDC_REMOVE_NAME, "gen");
        QTest::keyClick(&dialog, Qt::Key_Return);
        return dialog.result();
    };
    press(page.page->button(CDebugPpg::IDC_DATA_SETS));
    EXPECT_FALSE(ctrl->dataSet("gen"));
}

TEST_F(AreaMeterPagesTest, TheRegionAndRangeDialogsActOnTheControl)
{
    Testing::PageHost<CDebugPpg> page(object(), QSize(460, 260));
    page.page->runDialog = [&](CDialog& dialog) {
        EXPECT_TRUE(dialog.InitDialog());
        dialog.show();
        type(&dialog, CAddRegionDlg::IDC_NAME, "s");
        // Typed with the larger limit first; the region comes out as 1 to 3.
        type(&dialog, CAddRegionDlg::IDC_START, "3");
        type(&dialog, CAddRegionDlg::IDC_END, "1");
        type(&dialog, CAddRegionDlg::IDC_DESCRIPTION, "typed");
        Testing::saveShot(dialog.grab().toImage(), "areameter-dialog-region");
        QTest::keyClick(&dialog, Qt::Key_Return);
        return dialog.result();
    };
    press(page.page->button(CDebugPpg::IDC_REGIONS));
    const CAcRegionObj* r = ctrl->dataSet("s")->regions.FindByRow(1);
    ASSERT_TRUE(r && r->HasLimits());
    EXPECT_EQ(r->start, 1);
    EXPECT_EQ(r->end, 3);
    // Colour and hatch were not typed: these are the values the dialog supplies by itself.
    EXPECT_EQ(r->colour, 255u);
    EXPECT_EQ(r->hatch, 5);
    EXPECT_EQ(r->description, "typed");

    // The range dialog changes the current row's region.
    ctrl->SetCurrentCell(1);
    page.page->runDialog = [&](CDialog& dialog) {
        EXPECT_TRUE(dialog.InitDialog());
        dialog.show();
        type(&dialog, CSetRangeDlg::IDC_START, "0");
        type(&dialog, CSetRangeDlg::IDC_END, "4");
        QTest::keyClick(&dialog, Qt::Key_Return);
        return dialog.result();
    };
    press(page.page->button(CDebugPpg::IDC_SET_RANGE));
    // Looked up again after the change, not read through the pointer obtained before it.
    r = ctrl->dataSet("s")->regions.FindByRow(1);
    EXPECT_EQ(r->start, 0);
    EXPECT_EQ(r->end, 4);
}

} // namespace AreaMeterPagesTesting
