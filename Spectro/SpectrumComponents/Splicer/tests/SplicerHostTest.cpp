// The splicer in the analysis host, made by class id above a real spectrum graph, by keyboard:
// choosing a data set puts the graph into range selection on it with the data set's range as the
// graph's region; a range typed in the panel moves the region; a range dragged on the graph lands
// snapped in the panel's edits; a trim comes back to the host as a data set of its own; hiding the
// control ends the graph's range selection and showing it announces the host's data set again.
// ORVEXA_SCREENSHOT_DIR=dir keeps pictures of both panels in the host.
#include "Spectro/SpectrumComponents/Splicer/SplicerCtrl.h"
#include "Spectro/SpectrumComponents/Splicer/SplicerPanels.h"
#include "Spectro/SpectrumGraph/ISpectrumGraph.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/AnalysisHost/AnalysisHost.h"
#include "Testing/AnalysisHost/HostTestFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Splicer;

using SplicerHostTest = Testing::HostTestFixture<CSplicerCtrl, CLSID_SplicerCtrl>;
using Testing::startingWith;

// The host's test spectra run from 400 to 700 nm every 0.5 nm.
double snapped(double x)
{
    return 400.0 + 0.5 * std::round((x - 400.0) / 0.5);
}

void shot(QWidget& w, const char* name)
{
    const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w.grab().save(QDir(dir).filePath(QString::fromLatin1(name)));
}

void tab(int times)
{
    for (int i = 0; i < times; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

TEST_F(SplicerHostTest, TheGraphsRangeFollowsThePanelAndADraggedRangeComesBack)
{
    Testing::AnalysisHost host(CLSID_SplicerCtrl);
    ASSERT_EQ(host.creationResult(), S_OK);
    auto* ctrl = qobject_cast<CSplicerCtrl*>(host.control());
    ASSERT_NE(ctrl, nullptr);
    host.resize(760, 680);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    QTest::keyClick(&host, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(&host, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(ctrl->GetNumDataSets(), 2);
    // The host's AddData is a host call: nothing announced yet.
    EXPECT_TRUE(startingWith(host.events(), "DataSetSelected").isEmpty());
    auto* trim = dynamic_cast<CTrimPanel*>(ctrl->currentPanel());
    ASSERT_NE(trim, nullptr);

    // Operation box, "Calculate...", then the panel's data-set box; the arrow picks the first.
    ctrl->operationBox()->setFocus(Qt::TabFocusReason);
    tab(2);
    ASSERT_EQ(QApplication::focusWidget(), trim->box());
    QTest::keyClick(trim->box(), Qt::Key_Up);
    const QString name = trim->box()->SelectedName();
    ASSERT_EQ(name, "TestSpectrum1.spc?RawData|Scan 1");
    const QStringList announced = host.events().mid(host.events().size() - 4);
    EXPECT_EQ(announced,
              (QStringList{"EnableRangeSelection 0 ", "DataSetSelected " + name,
                           "EnableRangeSelection 1 " + name, "RangeSelected " + name + ": 430 to 670"}))
        << host.events().join('\n').toStdString();
    EXPECT_EQ(host.graph()->selectionMode(), LONG(SpectrumGraph::SelectRange));
    EXPECT_EQ(host.graph()->selectedDataSet(), name);
    EXPECT_EQ(host.graph()->region(), (std::pair{430.0, 670.0}));

    // A start typed between two points: snapped in the edit and on the graph.
    tab(1);
    ASSERT_EQ(QApplication::focusWidget(), trim->startEdit());
    QTest::keyClick(trim->startEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(trim->startEdit(), "450.3");
    tab(1);
    EXPECT_EQ(trim->startEdit()->text(), "450.5");
    EXPECT_EQ(host.graph()->region(), (std::pair{450.5, 670.0}));
    shot(host, "splicer-host-trim.png");

    // A range dragged on the graph: the panel shows it snapped to the data set's points.
    const QRectF plot = host.graph()->plotArea();
    const int y = int(plot.center().y());
    Testing::drag(host.graph(), QPoint(int(plot.left() + plot.width() * 0.2), y),
                  QPoint(int(plot.left() + plot.width() * 0.6), y));
    const auto dragged = host.graph()->region();
    ASSERT_TRUE(dragged.has_value());
    ASSERT_NE(*dragged, (std::pair{450.5, 670.0})) << "the drag moved the region";
    EXPECT_EQ(trim->startEdit()->text().toDouble(), snapped(dragged->first));
    EXPECT_EQ(trim->endEdit()->text().toDouble(), snapped(dragged->second));

    // Calculate by keyboard: the host keeps the result and hands it back as a data set.
    ctrl->calculateButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ctrl->calculateButton(), Qt::Key_Space);
    const QStringList results = startingWith(host.events(), "CalculationPerformed " + name);
    ASSERT_EQ(results.size(), 1) << host.events().join('\n').toStdString();
    EXPECT_TRUE(results[0].contains("Splicer - Trim ")) << results[0].toStdString();
    EXPECT_TRUE(results[0].endsWith("(AddData 0x00000000)")) << results[0].toStdString();
    EXPECT_EQ(ctrl->GetNumDataSets(), 3);
    const double points = (snapped(dragged->second) - snapped(dragged->first)) / 0.5 + 1;
    std::vector<double> rx, ry;
    LONG rn = 0;
    ASSERT_TRUE(host.graph()->GetDataArrays((name + " - Result 3").toUtf8().constData(), &rx, &ry, &rn));
    EXPECT_EQ(rn, LONG(points));

    // The stitch panel by the operation box's arrow key.
    ctrl->operationBox()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ctrl->operationBox(), Qt::Key_Down);
    ASSERT_NE(dynamic_cast<CStitchPanel*>(ctrl->currentPanel()), nullptr);
    shot(host, "splicer-host-stitch.png");

    // Hidden, the control ends range selection on the graph; shown again, it announces the data
    // set the host selected, with its default range.
    ASSERT_EQ(host.controlData()->SelectData(name.toUtf8().constData()), S_OK);
    ctrl->hide();
    EXPECT_EQ(host.events().last(), "EnableRangeSelection 0 ");
    EXPECT_EQ(host.graph()->selectionMode(), 0);
    EXPECT_FALSE(host.graph()->region().has_value());
    ctrl->show();
    EXPECT_EQ(host.events().last(), "RangeSelected " + name + ": 430 to 670");
    EXPECT_EQ(host.graph()->selectionMode(), LONG(SpectrumGraph::SelectRange));
    EXPECT_EQ(host.graph()->region(), (std::pair{430.0, 670.0}));
}

} // namespace
