// The form around the panels: the focus enters at the first or the last item and leaves at the
// ends to the host; widening the control widens the type box, the panel's place and its boxes,
// never below the template; the clipboard acts on the focused edit; F1 gives the focused item's
// help and the labels carry their fields' help ids; pictures of the seven panels
// (offscreen, into ORVEXA_SCREENSHOT_DIR when it is set).
#include "PanelFixture.h"

#include "Common/TevUI/Help.h"

#include <QClipboard>
#include <QDir>
#include <QFrame>
#include <QLabel>

using namespace ManipulatorTesting;

TEST_F(PanelTest, FocusEntersAtTheEndsAndLeavesToTheHost)
{
    Spectrum s(400, 1, 5, [](double) { return 1.0; });
    add("s", s, 2);
    auto* p = panel<CArithmeticPanel>();
    ASSERT_NE(p, nullptr);
    // Shift+Tab from the edit after the control: the control's last item.
    after->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), p->constantEdit());
    EXPECT_EQ(ctrl->lastItem(), p->constantEdit());
    // Tab on the last item leaves the control.
    QTest::keyClick(p->constantEdit(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    // Tab from the edit before it: the first item, the type box.
    before->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ctrl->typeBox());
    // Shift+Tab on the first item leaves to the host's previous widget.
    QTest::keyClick(ctrl->typeBox(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST_F(PanelTest, TypeSwitchByKeyboardKeepsTheFocusChain)
{
    Spectrum s(400, 1, 5, [](double) { return 1.0; });
    add("s", s, 2);
    tabTo(ctrl->typeBox());
    QTest::keyClick(ctrl->typeBox(), Qt::Key_End); // Transformations
    ASSERT_EQ(ctrl->GetManipulationType(), kTransformations);
    auto* p = panel<CTransformPanel>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ctrl->lastItem(), p->scalingEdit()) << "the derivative's rows, first offered";
    choose(p->transformationBox(), "Logarithm");
    EXPECT_EQ(ctrl->lastItem(), p->transformationBox()) << "the hidden rows take no focus";
    QTest::keyClick(p->transformationBox(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
}

TEST_F(PanelTest, WideningTheControlWidensItsBoxes)
{
    ComPtr<CManipulatorCtrl> lone(new CManipulatorCtrl);
    lone->SetManipulationType(kDataSet);
    lone->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(lone.get()));
    auto* p = dynamic_cast<CDataSetPanel*>(lone->currentPanel());
    ASSERT_NE(p, nullptr);
    const QSize base = lone->templateSize();
    const int typeWidth = lone->typeBox()->width(), placeWidth = lone->placeholder()->width();
    const int boxWidth = p->sourceB()->width(), buttonX = lone->calculateButton()->x();
    const int d = 60;
    lone->resize(base.width() + d, base.height());
    EXPECT_EQ(lone->typeBox()->width(), typeWidth + d);
    EXPECT_EQ(lone->placeholder()->width(), placeWidth + d);
    EXPECT_EQ(p->sourceB()->width(), boxWidth + d);
    EXPECT_EQ(p->width(), placeWidth + d);
    EXPECT_EQ(lone->calculateButton()->x(), buttonX + d);
    // Narrower than the template: laid out at the template's size.
    lone->resize(base.width() - 40, base.height());
    EXPECT_EQ(lone->typeBox()->width(), typeWidth);
    EXPECT_EQ(p->sourceB()->width(), boxWidth);
    // A new panel is widened to the place as it is.
    lone->resize(base.width() + d, base.height());
    lone->SetManipulationType(kInterpolation);
    auto* ip = dynamic_cast<CInterpolationPanel*>(lone->currentPanel());
    ASSERT_NE(ip, nullptr);
    EXPECT_EQ(ip->pitchBox()->width(), boxWidth + d);
}

TEST_F(PanelTest, ClipboardOnTheFocusedEdit)
{
    auto* p = panel<CArithmeticPanel>();
    type(p->constantEdit(), "2.5");
    EXPECT_TRUE(ctrl->IsEnabled(TevOcx::OcxSelectAll));
    EXPECT_FALSE(ctrl->IsEnabled(TevOcx::OcxCopy)) << "nothing selected";
    ASSERT_TRUE(ctrl->DoSelectAll());
    ASSERT_TRUE(ctrl->DoCopy(0));
    EXPECT_EQ(QApplication::clipboard()->text(), "2.5");
    ASSERT_TRUE(ctrl->DoCut());
    EXPECT_EQ(p->constantEdit()->text(), "");
    ASSERT_TRUE(ctrl->DoPaste());
    EXPECT_EQ(p->constantEdit()->text(), "2.5");
    // With the focus on a box, nothing is enabled.
    tabTo(ctrl->typeBox());
    EXPECT_FALSE(ctrl->IsEnabled(TevOcx::OcxPaste));
    EXPECT_FALSE(ctrl->DoSelectAll());
}

TEST_F(PanelTest, PicturesOfTheSevenPanels)
{
    ctrl->SetUnits("nm");
    Spectrum a(400, 1, 101, [](double x) { return x / 400; });
    Spectrum b(400, 1, 101, [](double x) { return x / 500; });
    Spectrum t(400, 1, 101, [](double) { return 50.0; });
    add("C:/data/Scan.spc?Raw|Sample 1", a, 2);
    add("C:/data/Scan.spc?Raw|Sample 2", b, 2);
    add("C:/data/Scan.spc?Raw|Sample 3", t, 1);
    const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR");
    for (int type = 0; type < kManipulationTypeCount; ++type) {
        setType(type);
        ASSERT_NE(ctrl->currentPanel(), nullptr);
        EXPECT_TRUE(ctrl->currentPanel()->isVisible()) << type;
        EXPECT_TRUE(
            ctrl->placeholder()->geometry().adjusted(1, 0, 1, 0).contains(ctrl->currentPanel()->geometry()))
            << "the panel lies on its place, type " << type;
        const QImage shot = ctrl->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        if (!dir.isEmpty())
            shot.save(QDir(dir).filePath(QStringLiteral("manipulator-panel-%1.png").arg(type)));
    }
}

TEST_F(PanelTest, F1ShowsTheHelpOfTheFocusedItem)
{
    TevUI::RecordingHelpHandler help;
    Spectrum s(400, 1, 5, [](double) { return 1.0; });
    add("s", s, 2);
    auto* p = panel<CArithmeticPanel>();
    tabTo(p->operationBox());
    QTest::keyClick(p->operationBox(), Qt::Key_F1);
    tabTo(p->constantEdit());
    QTest::keyClick(p->constantEdit(), Qt::Key_F1);
    tabTo(ctrl->calculateButton());
    QTest::keyClick(ctrl->calculateButton(), Qt::Key_F1);
    tabTo(ctrl->typeBox());
    QTest::keyClick(ctrl->typeBox(), Qt::Key_F1);
    QList<DWORD> ids;
    for (const TevUI::HelpCall& call : help.calls()) {
        EXPECT_EQ(call.command, HELP_CONTEXT);
        ids << call.helpId;
    }
    EXPECT_EQ(ids, QList<DWORD>({21501, 21502, 21520, 21519}));
    // The labels carry their fields' ids.
    setType(kBlankSubtract);
    auto* blank = panel<CBlankSubtractPanel>();
    for (QLabel* label : blank->findChildren<QLabel*>()) {
        if (label->text() == "Samples:") {
            EXPECT_EQ(label->buddy(), blank->samples());
            EXPECT_EQ(TevUI::GetWindowContextHelpId(label), 21504u);
        }
    }
}
