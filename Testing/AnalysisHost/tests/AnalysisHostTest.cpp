// The analysis host: a control made by class id above the graph, test spectra given to both by
// keyboard, and a class that cannot be made.
#include "Testing/AnalysisHost/AnalysisHost.h"

#include "Spectro/SpectrumComponents/SpectroControl/SpectroControl.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Only this id is registered by the fixture. The one below differs in its last digit and stays
// unregistered, which is what makes creation fail in the second test.
constexpr CLSID kPaneClsid = makeGuid("{4E1C9A27-6B3D-4F80-A5E2-9D7C1B3F2A64}");
constexpr CLSID kMissingClsid = makeGuid("{4E1C9A27-6B3D-4F80-A5E2-9D7C1B3F2A65}");

// Holds names only, and draws how many it holds.
class CountingPane : public SpectroControl::CSpectroControl {
public:
    CLSID GetControlClassID() const override { return kPaneClsid; }
    void GetSecureObjectName(QString& name) const override { name = QStringLiteral("Pane"); }
    // The arrays are ignored: a call counts as accepted when its name is new and count is above
    // zero. As a repeated name is refused, two entries in names mean two differently named spectra
    // arrived.
    BOOL AddData(const char* name, double*, double*, LONG count, LONG) override
    {
        if (names.contains(QString::fromUtf8(name)) || count <= 0)
            return FALSE;
        names << QString::fromUtf8(name);
        update();
        return TRUE;
    }
    void RemoveAllData() override
    {
        names.clear();
        update();
    }
    QStringList names;

protected:
    void OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&) override
    {
        dc.painter->fillRect(rc, Qt::white);
        dc.painter->drawText(rc, Qt::AlignCenter, QStringLiteral("%1 data sets").arg(names.size()));
    }
};

class AnalysisHostTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // Must come before a test builds its host, since the host makes the control from the class
        // id while it is constructed. The cookie is what TearDown needs to revoke the class.
        ASSERT_EQ(TevOcx::RegisterControlClass<CountingPane>(kPaneClsid, &m_cookie), S_OK);
    }
    void TearDown() override
    {
        CoRevokeClassObject(m_cookie);
        TempEnvTest::TearDown();
    }
    DWORD m_cookie = 0;
};

TEST_F(AnalysisHostTest, TheKeyboardAddsTestSpectraToTheControlAndTheGraph)
{
    Testing::AnalysisHost host(kPaneClsid);
    ASSERT_EQ(host.creationResult(), S_OK);
    // The cast reaches the pane's own names list, so the test can compare what the control
    // received with what the graph holds.
    auto* pane = dynamic_cast<CountingPane*>(host.control());
    ASSERT_TRUE(pane);
    host.resize(700, 600);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    // Qt matches window shortcuts only in the active window, so the key clicks have to wait for
    // activation.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    ASSERT_TRUE(pane->isVisible());

    QTest::keyClick(&host, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(&host, Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return pane->names.size() == 2; }));
    QStringList graphNames;
    ASSERT_TRUE(host.graph()->GetDataSetNames(&graphNames));
    EXPECT_EQ(graphNames, pane->names);
    // The event line ends with the control's result as eight hex digits, so S_OK reads 0x00000000.
    EXPECT_EQ(host.events().last(), QStringLiteral("AddData %1: 0x00000000").arg(pane->names.last()));

    // Taken before Ctrl+R so that the picture still shows both spectra; without the variable
    // nothing is saved.
    const QByteArray shots = qgetenv("ORVEXA_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        host.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/analysis-host.png"));

    QTest::keyClick(&host, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return pane->names.isEmpty(); }));
    // Emptied first so that names from the earlier query cannot linger in the list.
    graphNames.clear();
    host.graph()->GetDataSetNames(&graphNames);
    EXPECT_TRUE(graphNames.isEmpty());
}

TEST_F(AnalysisHostTest, AClassThatCannotBeMadeLeavesTheGraphAlone)
{
    Testing::AnalysisHost host(kMissingClsid);
    EXPECT_TRUE(FAILED(host.creationResult()));
    EXPECT_EQ(host.control(), nullptr);
    EXPECT_TRUE(host.events().first().startsWith(QStringLiteral("Creation failed")));
    // The empty name only says that no control accepted the spectrum; the count of 1 below shows
    // that the graph did.
    EXPECT_TRUE(host.addTestSpectrum().isEmpty()); // the graph still takes it
    QStringList graphNames;
    ASSERT_TRUE(host.graph()->GetDataSetNames(&graphNames));
    EXPECT_EQ(graphNames.size(), 1);
}

} // namespace
