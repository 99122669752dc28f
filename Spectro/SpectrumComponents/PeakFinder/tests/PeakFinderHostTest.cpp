// The peak finder in the analysis host, made by class id above a real spectrum graph: test spectra
// given by keyboard are marked on the graph, listed in the table, and unmarked on removal.
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderCtrl.h"

#include "Common/Index/IndexCtrl.h"
#include "Common/TevUtil/ContextMenu.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"
#include "Spectro/SpectrumComponents/PeakFinder/TblGrid.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/AnalysisHost/AnalysisHost.h"
#include "Testing/AnalysisHost/HostTestFixture.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace PeakFinderHostTesting {

using namespace PeakFinder;

using PeakFinderHostTest = Testing::HostTestFixture<CPeakFinderCtrl, CLSID_PeakFinderCtrl>;
using Testing::startingWith;

TEST_F(PeakFinderHostTest, TestSpectraAreMarkedOnTheGraphAndListedInTheTable)
{
    Testing::AnalysisHost host(CLSID_PeakFinderCtrl);
    ASSERT_EQ(host.creationResult(), S_OK);
    auto* finder = dynamic_cast<CPeakFinderCtrl*>(host.control());
    ASSERT_TRUE(finder);
    host.resize(760, 640);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    QTest::keyClick(&host, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(&host, Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return finder->GetNumDataSets() == 2; }));
    // Three bands, the two valleys between them and one where the rising base overtakes the last
    // band, for each spectrum; the first stays shown.
    const QStringList marks = startingWith(host.events(), QStringLiteral("MarkPoint "));
    ASSERT_EQ(marks.size(), 4) << host.events().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(marks[0].contains(QStringLiteral(": 3 (峰450.0 ")));
    EXPECT_TRUE(marks[1].contains(QStringLiteral(": 3 (谷")));
    EXPECT_EQ(finder->table().GetRowCount(), 6u);
    EXPECT_EQ(finder->indexStrip().GetItemCount(), 2);
    EXPECT_EQ(finder->activeDataSet(),
              host.graph() ? QStringLiteral("TestSpectrum1.spc?RawData|Scan 1") : QString());

    const QByteArray shots = qgetenv("ORVEXA_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        host.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/peakfinder-host.png"));

    QTest::keyClick(&host, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return finder->GetNumDataSets() == 0; }));
    EXPECT_EQ(startingWith(host.events(), QStringLiteral("UnMarkPoint ")).size(), 4);
}

TEST_F(PeakFinderHostTest, TheStripsArrowKeysSelectDataSetsAndTheMenuKeyTogglesTheMarks)
{
    // The container's undo manager (it outlives the control), and a document that allows the mark
    // commands.
    auto undo = Testing::FakeUndoManager::create();
    Testing::AnalysisHost host(CLSID_PeakFinderCtrl);
    ASSERT_EQ(host.creationResult(), S_OK);
    auto* finder = dynamic_cast<CPeakFinderCtrl*>(host.control());
    ASSERT_TRUE(finder);
    finder->InitUndoRedo(undo.get(), 3);
    ComPtr<Testing::StandardCommandsProvider> document(new Testing::StandardCommandsProvider(true));
    ASSERT_EQ(finder->RegisterContextMenu(document.get()), S_OK);
    host.resize(760, 640);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    QTest::keyClick(&host, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(&host, Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return finder->GetNumDataSets() == 2; }));
    finder->SetPeakThreshold(0.01);
    ASSERT_EQ(undo->undoList().size(), 1u);

    // Left and right on the strip: the user's selection, told to the host, undo list emptied.
    QSignalSpy selected(finder, &CPeakFinderCtrl::DataSetSelected);
    CIndexCtrl& strip = finder->indexStrip();
    strip.setFocus();
    ASSERT_TRUE(Testing::waitFor([&] { return strip.hasFocus(); }));
    QTest::keyClick(&strip, Qt::Key_Left);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected[0][0].toString(), QStringLiteral("TestSpectrum1.spc?RawData|Scan 1"));
    EXPECT_EQ(undo->undoList().size(), 0u);
    QTest::keyClick(&strip, Qt::Key_Right);
    ASSERT_EQ(selected.count(), 2);
    EXPECT_EQ(finder->activeDataSet(), selected[1][0].toString());
    EXPECT_NE(finder->activeDataSet(), selected[0][0].toString());

    // The menu key in the table, as the window system delivers it: the control's menu.
    CTblGrid& table = finder->table();
    table.setFocus();
    ASSERT_TRUE(Testing::waitFor([&] { return table.hasFocus(); }));
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(4, 4), table.mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(&table, &menuKey);
    QMenu* menu = nullptr;
    ASSERT_TRUE(Testing::waitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    QAction* markPeaks = nullptr;
    for (QAction* a : menu->actions())
        if (TevUtil::ContextMenuCommandId(a) == ID_MARK_PEAKS)
            markPeaks = a;
    ASSERT_TRUE(markPeaks);
    EXPECT_TRUE(markPeaks->isChecked());
    const QByteArray shots = qgetenv("ORVEXA_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        menu->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/peakfinder-menu.png"));
    const int unmarks = int(startingWith(host.events(), QStringLiteral("UnMarkPoint ")).size());
    QSignalSpy unmarked(finder, &CPeakFinderCtrl::UnMarkPoint);
    // The command made current as the arrow keys would, and Enter.
    menu->setActiveAction(markPeaks);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(Testing::waitFor([&] { return QApplication::activePopupWidget() == nullptr; }));
    EXPECT_EQ(startingWith(host.events(), QStringLiteral("UnMarkPoint ")).size(), unmarks + 1);
    ASSERT_EQ(unmarked.count(), 1);
    EXPECT_EQ(unmarked[0][0].toString(), finder->activeDataSet());
    EXPECT_TRUE(unmarked[0][2].toStringList().value(0).startsWith(QStringLiteral("峰")));
    finder->RevokeContextMenu(document.get());
    QTest::keyClick(&host, Qt::Key_R, Qt::ControlModifier);
}

} // namespace PeakFinderHostTesting
