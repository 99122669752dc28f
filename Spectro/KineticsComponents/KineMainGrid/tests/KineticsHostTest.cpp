// The table in the control host, used by keyboard alone: a time course from the host's menu
// (Ctrl+T), cells edited, the menu opened with the menu key, rows deleted with Delete.
#include "KineMainGridTestSupport.h"

#include "Spectro/KineticsComponents/KineMainGrid/KineMainGridPages.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineticsTable.h"
#include "Testing/AnalysisHost/AnalysisHost.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace KineticsHostTesting {

using namespace KineMainGridTestSupport;

// Registers the class objects of the table, the row and the data set in this process, because the
// host below creates the table from its class id alone.
class KineticsHostTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        Testing::TempEnvTest::SetUp();
        ASSERT_EQ(TevOcx::RegisterControlClass<CKineticsTable>(CLSID_KineticsTable, &m_table), S_OK);
        ASSERT_EQ(TevGrid::RegisterGridClass<CKineticsData>(CLSID_KineticsData, &m_row), S_OK);
        ASSERT_EQ(TevGrid::RegisterGridClass<CKineticsDataset>(CLSID_KineticsDataset, &m_set), S_OK);
    }
    void TearDown() override
    {
        // The class objects are revoked while the base class's environment still exists, the
        // reverse of the order in SetUp.
        for (DWORD cookie : {m_table, m_row, m_set})
            CoRevokeClassObject(cookie);
        Testing::TempEnvTest::TearDown();
    }
    DWORD m_table = 0, m_row = 0, m_set = 0;
};

// Processes events until the condition holds and returns at once when it does; after 5 seconds it
// gives up and returns false, so callers wrap it in ASSERT_TRUE.
bool waitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 5000);
}

TEST_F(KineticsHostTest, TimeCourseFromTheHostAndTheTableByKeyboard)
{
    Testing::AnalysisHost host(CLSID_KineticsTable);
    ASSERT_EQ(host.creationResult(), S_OK);
    auto* table = dynamic_cast<CKineticsTable*>(host.control());
    ASSERT_NE(table, nullptr);
    host.resize(760, 640);
    host.show();
    // The editor is found below through QApplication::focusWidget(), which is null unless a window
    // of this application is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    QSignalSpy calculated(table, &CKineticsTable::ActivityCalculated);
    // Two courses are made because the Delete step at the end needs a second row to select.
    QTest::keyClick(&host, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(&host, Qt::Key_T, Qt::ControlModifier);
    ASSERT_EQ(table->grid()->GetRowCount(), 2u);
    ASSERT_GE(calculated.size(), 2);
    EXPECT_EQ(calculated.back()[1].toInt(), TRUE);
    EXPECT_TRUE(host.events().filter("Time course TestCourse2").size() == 1)
        << host.events().join('\n').toStdString();
    Testing::saveShot(host.grab().toImage(), "kinemaingrid-host");

    // The comment of the first row: Ctrl+Home, End (the last column), F2, the text, Enter.
    CKineticsGrid* grid = table->grid();
    QSignalSpy remark(table, &CKineticsTable::RemarkModified), history(table, &CKineticsTable::HisoryCreated);
    grid->setFocus();
    // Ctrl+Home fixes the starting cell, so End lands in the last column of the first row. The
    // model's column index starts at 0 and FieldIdOf takes grid columns from 1, hence the + 1 in
    // the check.
    QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_End);
    EXPECT_EQ(grid->FieldIdOf(DWORD(grid->currentIndex().column() + 1)), DWORD(FieldComment));
    QTest::keyClick(grid, Qt::Key_F2);
    // Typing must wait until the cell's editor has the focus; keys sent earlier would reach the
    // grid instead.
    ASSERT_TRUE(waitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
    QTest::keyClicks(QApplication::focusWidget(), "checked");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return remark.size() == 1; }));
    EXPECT_EQ(remark[0][1].toString(), "checked");
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history[0][1].toString(), QString::fromUtf8("ﾒｲﾝ ﾃｰﾌﾞﾙ - ｺﾒﾝﾄを \"\" から \"checked\" へ変更"));

    // The menu key opens the table's menu (the document allows properties); Escape closes it.
    ComPtr<Testing::StandardCommandsProvider> provider(new Testing::StandardCommandsProvider);
    ASSERT_EQ(table->RegisterContextMenu(provider.get()), S_OK);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Menu);
    ASSERT_TRUE(waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            items << a->text();
    EXPECT_EQ(items, (QStringList{QString::fromUtf8("ｺﾋﾟｰ(&C)"), QString::fromUtf8("ﾌﾟﾛﾊﾟﾃｨ(&P)...")}));
    Testing::saveShot(menu->grab().toImage(), "kinemaingrid-menu");
    QTest::keyClick(menu, Qt::Key_Escape);
    // An open popup takes the keyboard, so the popup must be gone before more keys are sent to the
    // grid.
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    table->RevokeContextMenu(provider.get());

    // Delete asks the host to delete the current row.
    QSignalSpy deleted(table, &CKineticsTable::DeleteDataSet);
    grid->setFocus();
    // Shift+Down extends the selection by one row, so a single DeleteDataSet event carries two
    // names.
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_Delete);
    ASSERT_EQ(deleted.size(), 1);
    EXPECT_EQ(deleted[0][0].toStringList().size(), 2);
}

TEST_F(KineticsHostTest, PagesLookedAt)
{
    // Both pages work on the same live control. The inner block destroys the columns page before
    // the time unit page is made.
    Testing::ControlHost<CKineticsTable> host;
    {
        Testing::PageHost<CColumnsPpg> page(host.ref.get(), QSize(420, 300));
        Testing::saveShot(page.window.grab().toImage(), "kinemaingrid-columns-page");
        EXPECT_EQ(page.page->list()->GetItemCount(), 13);
        EXPECT_EQ(page.page->resetButton()->text(), QString::fromUtf8("ﾘｾｯﾄ(&R)"));
    }
    Testing::PageHost<CTimeUnitPpg> page(host.ref.get(), QSize(420, 300));
    Testing::saveShot(page.window.grab().toImage(), "kinemaingrid-timeunit-page");
    // Time units run from 0 to 3, so index 3 is the last entry of the list.
    EXPECT_EQ(page.page->combo()->itemText(3), "Hours");
}

} // namespace KineticsHostTesting
