// The data list in the analysis host, made by class id beside a real spectrum graph: two test
// scans given by keyboard are listed side by side with arrows at their peaks, and the menu key in
// the table opens the control's menu.
#include "Spectro/SpectrumComponents/DataList/DListCtrl.h"
#include "Spectro/SpectrumComponents/DataList/DataListIds.h"
#include "Spectro/SpectrumComponents/SpectroControl/SymbolCell.h"

#include "Common/TevUtil/ContextMenu.h"
#include "Testing/AnalysisHost/AnalysisHost.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLocale>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace DataListHostTesting {

using namespace DataList;

class DataListHostTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ASSERT_EQ(TevOcx::RegisterControlClass<CDListCtrl>(CLSID_DataListCtrl, &m_cookie), S_OK);
    }
    void TearDown() override
    {
        CoRevokeClassObject(m_cookie);
        QLocale::setDefault(QLocale::c());
        TempEnvTest::TearDown();
    }
    DWORD m_cookie = 0;
};

TEST_F(DataListHostTest, TwoScansAreListedSideBySideWithArrowsAtTheirPeaks)
{
    Testing::AnalysisHost host(CLSID_DataListCtrl);
    ASSERT_EQ(host.creationResult(), S_OK);
    auto* list = dynamic_cast<CDListCtrl*>(host.control());
    ASSERT_TRUE(list);
    host.resize(760, 700);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    list->SetAutoFit(2);
    list->SetXDecimalPoints(1);
    list->SetYDecimalPoints(3);
    QTest::keyClick(&host, Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(&host, Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return list->GetNumDataSets() == 2; }));
    // Both scans run 400 to 700 nm every 0.5 nm: the fit lists every point of both.
    EXPECT_EQ(list->GetStartValue(), 400.0);
    EXPECT_EQ(list->GetEndValue(), 700.0);
    EXPECT_EQ(list->GetInterval(), 0.5);
    CTblGrid& table = list->table();
    ASSERT_EQ(table.GetRowCount(), 601u);
    int arrows[2] = {0, 0};
    for (TevGrid::ROWCOL r = 1; r <= table.GetRowCount(); ++r)
        for (int c = 0; c < 2; ++c) {
            EXPECT_NE(table.GetValueRowCol(r, TevGrid::ROWCOL(c + 2)), " ");
            arrows[c] += table.ComposeStyleRowCol(r, TevGrid::ROWCOL(c + 2)).GetControl() ==
                         SpectroControl::kListUpSymbolCell;
        }
    EXPECT_GE(arrows[0], 3);
    EXPECT_GE(arrows[1], 3);
    // Scroll to the first band so that the picture shows arrows.
    for (TevGrid::ROWCOL r = 1; r <= table.GetRowCount(); ++r)
        if (table.ComposeStyleRowCol(r, 2).GetControl() == SpectroControl::kListUpSymbolCell) {
            table.scrollTo(table.IndexOf(r, 1), QAbstractItemView::PositionAtCenter);
            break;
        }

    const QByteArray shots = qgetenv("ORVEXA_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        host.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/datalist-host.png"));

    // The menu key in the table: the control's menu, with its seven items.
    table.setFocus();
    ASSERT_TRUE(Testing::waitFor([&] { return table.hasFocus(); }));
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(40, 40), table.mapToGlobal(QPoint(40, 40)));
    QApplication::sendEvent(&table, &menuKey);
    QMenu* menu = nullptr;
    ASSERT_TRUE(Testing::waitFor([&] {
        menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu != nullptr;
    }));
    QStringList items;
    for (QAction* a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"&Copy", "&Select All", "-", "&Fit to Active", "&Hide", "Mark Pea&ks",
                                  "Mark &Valleys"}));
    if (!shots.isEmpty())
        menu->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/datalist-menu.png"));
    // Mark Peaks by keyboard: every up arrow goes.
    for (QAction* a : menu->actions())
        if (TevUtil::ContextMenuCommandId(a) == ID_MARK_PEAKS)
            menu->setActiveAction(a);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(Testing::waitFor([&] { return !list->markPeaks(); }));
    for (TevGrid::ROWCOL r = 1; r <= table.GetRowCount(); ++r)
        ASSERT_NE(table.ComposeStyleRowCol(r, 2).GetControl(), SpectroControl::kListUpSymbolCell);

    QTest::keyClick(&host, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(Testing::waitFor([&] { return list->GetNumDataSets() == 0; }));
    EXPECT_EQ(table.GetColCount(), 1u);
}

} // namespace DataListHostTesting
