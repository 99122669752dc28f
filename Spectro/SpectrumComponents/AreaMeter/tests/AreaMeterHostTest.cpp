// The area meter in the analysis host, made by class id above a real spectrum graph: shown, it
// puts the graph into range selection; a range dragged on the graph becomes a listed region that
// the graph shades; a Factor change announces every region again.
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterCtrl.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterGridWnd.h"

#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/AnalysisHost/AnalysisHost.h"
#include "Testing/AnalysisHost/HostTestFixture.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QLocale>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace AreaMeterHostTesting {

using namespace AreaMeter;

using AreaMeterHostTest = Testing::HostTestFixture<CAreaMeterCtrl, CLSID_AreameterCtrl>;
using Testing::drag;
using Testing::startingWith;

// Runs the whole chain with real key and mouse input: host, graph and meter talk through their
// events. The host's event list is not cleared in between, so each count covers the run from its
// start.
TEST_F(AreaMeterHostTest, ARangeDraggedOnTheGraphBecomesAShadedListedRegion)
{
    Testing::AnalysisHost host(CLSID_AreameterCtrl);
    ASSERT_EQ(host.creationResult(), S_OK);
    // The host holds the control it made by class id; the cast reaches the members that the checks
    // need.
    auto* meter = dynamic_cast<CAreaMeterCtrl*>(host.control());
    ASSERT_TRUE(meter);
    host.resize(760, 640);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    EXPECT_FALSE(startingWith(host.events(), "EnableRangeSelection 1").isEmpty());

    QTest::keyClick(&host, Qt::Key_D, Qt::ControlModifier);
    // The key press leads to a data set in the meter, though perhaps not at once, so the test
    // waits until one is shown.
    ASSERT_TRUE(Testing::waitFor([&] { return !meter->shownName().isEmpty(); }));
    EXPECT_EQ(host.graph()->selectionMode(), LONG(SpectrumGraph::SelectRange));

    const QRectF plot = host.graph()->plotArea();
    const int y = int(plot.center().y());
    // Goes from 10 to 30 percent of the plot's width at half height, which keeps both ends inside
    // the plot whatever its size.
    drag(host.graph(), QPoint(int(plot.left() + plot.width() * 0.1), y),
         QPoint(int(plot.left() + plot.width() * 0.3), y));
    const QStringList added = startingWith(host.events(), "AddArea ");
    ASSERT_EQ(added.size(), 1) << host.events().join('\n').toStdString();
    EXPECT_TRUE(added[0].contains(": 1 ("));
    // The new region and the new-region row below it.
    ASSERT_EQ(meter->shownTable()->GetRowCount(), 2u);
    double start = 0, end = 0, area = 0;
    ASSERT_TRUE(meter->GetRegionValue(1, start, 2));
    ASSERT_TRUE(meter->GetRegionValue(1, end, 3));
    ASSERT_TRUE(meter->GetRegionValue(1, area, 5));
    // The exact limits depend on the plot's pixel size, so just their order and a positive area
    // are checked.
    EXPECT_LT(start, end);
    EXPECT_GT(area, 0.0);

    const QByteArray shots = qgetenv("ORVEXA_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        host.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/areameter-host.png"));

    meter->SetFactor(2.0);
    // One region is listed, so the factor change gives one update; a second would mean that it was
    // announced twice.
    EXPECT_EQ(startingWith(host.events(), "UpdateArea ").size(), 1);
    QTest::keyClick(&host, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(startingWith(host.events(), "RemoveArea ").size(), 1);
}

} // namespace AreaMeterHostTesting
