// The point finder in the analysis host, made by class id above a real spectrum graph: shown, it
// puts the graph into point selection; a click on the graph becomes a listed point; with Mark
// Points on, the graph gets one label per point and the current row's highlight, and off again
// loses them. ORVEXA_SCREENSHOT_DIR=dir keeps a picture of the host.
#include "Spectro/SpectrumComponents/PointFinder/PointFinderCtrl.h"

#include "Spectro/SpectrumComponents/PointFinder/PointFinderIds.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/AnalysisHost/AnalysisHost.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace PointFinderHostTesting {

using namespace PointFinder;

class PointFinderHostTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_EQ(TevOcx::RegisterControlClass<CPointFinderCtrl>(CLSID_PointFinderCtrl, &m_cookie), S_OK);
    }
    void TearDown() override
    {
        CoRevokeClassObject(m_cookie);
        QLocale::setDefault(QLocale::c());
        TempEnvTest::TearDown();
    }
    DWORD m_cookie = 0;
};

int countStarting(const QStringList& lines, const QString& prefix)
{
    int n = 0;
    for (const QString& l : lines)
        n += l.startsWith(prefix) ? 1 : 0;
    return n;
}

void click(QWidget* w, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

TEST_F(PointFinderHostTest, AClickOnTheGraphBecomesAListedMarkedPoint)
{
    Testing::AnalysisHost host(CLSID_PointFinderCtrl);
    ASSERT_EQ(host.creationResult(), S_OK);
    auto* finder = dynamic_cast<CPointFinderCtrl*>(host.control());
    ASSERT_TRUE(finder);
    host.resize(760, 640);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    EXPECT_EQ(countStarting(host.events(), "EnablePointSelection 1"), 1);

    QTest::keyClick(&host, Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return finder->GetNumDataSets() == 1; }));
    EXPECT_EQ(host.graph()->selectionMode(), LONG(SpectrumGraph::SelectPoint));
    CDataSet& set = *finder->CurrentDataSet();

    const QRectF plot = host.graph()->plotArea();
    for (double f : {0.2, 0.5, 0.8}) {
        // Each click on the entry row adds a point (on a point's row it would move that point).
        finder->SetCurrentRow(set.rowCount());
        click(host.graph(), QPoint(int(plot.left() + plot.width() * f), int(plot.center().y())));
    }
    ASSERT_EQ(set.points.size(), 3) << host.events().join('\n').toStdString();
    for (const CDataPoint& p : set.points.points()) {
        EXPECT_GE(p.x, 400.0);
        EXPECT_LE(p.x, 700.0);
        EXPECT_EQ(std::fmod(p.x * 2, 1.0), 0.0) << "snapped onto the 0.5 nm data";
    }
    EXPECT_LT(set.points.at(0)->x, set.points.at(2)->x);
    ASSERT_EQ(set.table->GetRowCount(), 4u);
    EXPECT_EQ(set.table->GetValueRowCol(2, 1), finder->FormatX(set.points.at(1)->x));
    EXPECT_EQ(countStarting(host.events(), "HistoryChange "), 3);
    EXPECT_EQ(countStarting(host.events(), "MarkPoint "), 0) << "the data set is not marked yet";

    // Mark Points with row 2 current: three labels and one highlight on the graph.
    finder->SetCurrentRow(2);
    finder->SetCurrentMarked(true);
    EXPECT_EQ(countStarting(host.events(), "MarkPoint "), 3);
    EXPECT_EQ(countStarting(host.events(), "HighlightPoint "), 1);
    const QByteArray shots = qgetenv("ORVEXA_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        host.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/pointfinder-host.png"));
    finder->SetCurrentMarked(false);
    EXPECT_EQ(countStarting(host.events(), "UnMarkPoint "), 3);
    EXPECT_EQ(countStarting(host.events(), "UnHighlightPoint "), 1);
}

} // namespace PointFinderHostTesting
