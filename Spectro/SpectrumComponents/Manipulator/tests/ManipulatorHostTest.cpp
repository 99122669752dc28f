// The manipulation control in the analysis host, made by class id beside a real spectrum graph:
// a test spectrum added by keyboard reaches the control's panel; a calculation by keyboard comes
// back to the host, which adds the result to the graph and the control as a data set of its own.
// ORVEXA_SCREENSHOT_DIR=dir keeps a picture of the host.
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorCtrl.h"

#include "Common/TevUI/IntlEdit.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorIds.h"
#include "Spectro/SpectrumComponents/Manipulator/Panels/Panels.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/AnalysisHost/AnalysisHost.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace ManipulatorHostTesting {

using namespace Manipulator;

class ManipulatorHostTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        ASSERT_EQ(TevOcx::RegisterControlClass<CManipulatorCtrl>(CLSID_ManipulatorCtrl, &m_cookie), S_OK);
    }
    void TearDown() override
    {
        CoRevokeClassObject(m_cookie);
        TempEnvTest::TearDown();
    }
    DWORD m_cookie = 0;
};

TEST_F(ManipulatorHostTest, ResultsComeBackAsDataSetsOfTheHost)
{
    Testing::AnalysisHost host(CLSID_ManipulatorCtrl);
    ASSERT_EQ(host.creationResult(), S_OK);
    auto* ctrl = qobject_cast<CManipulatorCtrl*>(host.control());
    ASSERT_NE(ctrl, nullptr);
    host.resize(900, 600);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    QTest::keyClick(&host, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(ctrl->GetNumDataSets(), 1);
    auto* panel = dynamic_cast<CArithmeticPanel*>(ctrl->currentPanel());
    ASSERT_NE(panel, nullptr);
    const QString source = panel->firstBox()->SelectedName();
    ASSERT_FALSE(source.isEmpty());

    // Multiplication by 2 from the keyboard.
    panel->operationBox()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel->operationBox(), Qt::Key_Home);
    QTest::keyClick(panel->operationBox(), Qt::Key_Down);
    QTest::keyClick(panel->operationBox(), Qt::Key_Down);
    ASSERT_EQ(panel->operationBox()->currentText(), "Multiplication");
    QTest::keyClick(panel->operationBox(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), panel->constantEdit());
    QTest::keyClick(panel->constantEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(panel->constantEdit(), "2");
    ctrl->calculateButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ctrl->calculateButton(), Qt::Key_Space);

    ASSERT_EQ(ctrl->GetNumDataSets(), 2) << host.events().join('\n').toStdString();
    // The host names the result after its source and keeps it on the graph.
    std::vector<double> sx, sy, rx, ry;
    LONG sn = 0, rn = 0;
    ASSERT_TRUE(host.graph()->GetDataArrays(source.toUtf8().constData(), &sx, &sy, &sn));
    ASSERT_TRUE(host.graph()->GetDataArrays((source + " - Result 2").toUtf8().constData(), &rx, &ry, &rn));
    ASSERT_EQ(rn, sn);
    EXPECT_EQ(rx, sx);
    for (size_t i = 0; i < ry.size(); ++i)
        EXPECT_DOUBLE_EQ(ry[i], 2 * sy[i]);
    const QStringList events = host.events();
    ASSERT_FALSE(events.isEmpty());
    EXPECT_TRUE(
        events.last().startsWith("CalculationPerformed " + source + ": Manipulation - Arithmetic Multiplied"))
        << events.last().toStdString();
    // The result is listed in the panel like any data set of the host.
    EXPECT_EQ(panel->firstBox()->count(), 2);

    const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        host.grab().save(QDir(dir).filePath("manipulator-host.png"));
}

} // namespace ManipulatorHostTesting
