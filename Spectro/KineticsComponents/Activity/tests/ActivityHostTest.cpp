// The table in the control host by keyboard (time courses with Ctrl+T, a spectrum with Ctrl+D,
// both through IOcxData; the menu by the menu key), and the library as a host registers it.
#include "ActivityTestSupport.h"

#include "Testing/AnalysisHost/AnalysisHost.h"
#include "Testing/ControlRegistration.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

namespace ActivityHostTesting {

using namespace ActivityTestSupport;

// Registers the table's class object for the length of a test, so that a host can create the
// control by its class id.
class ActivityHostTest : public ActivityTest {
protected:
    void SetUp() override
    {
        ActivityTest::SetUp();
        ASSERT_EQ(TevOcx::RegisterControlClass<CActivityTable>(CLSID_ActivityTable, &m_table), S_OK);
    }
    void TearDown() override
    {
        CoRevokeClassObject(m_table);
        ActivityTest::TearDown();
    }
    DWORD m_table = 0;
};

// Keeps the event loop running for up to five seconds until the condition holds; a plain loop
// would keep the popup from opening or closing.
bool waitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 5000);
}

TEST_F(ActivityHostTest, TimeCoursesFromTheHostAndTheMenuByKeyboard)
{
    Testing::AnalysisHost host(CLSID_ActivityTable);
    ASSERT_EQ(host.creationResult(), S_OK);
    auto* table = dynamic_cast<CActivityTable*>(host.control());
    ASSERT_NE(table, nullptr);
    host.resize(900, 700);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));

    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&host, Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(&host, Qt::Key_D, Qt::ControlModifier);
    CActivityGrid* grid = table->grid();
    ASSERT_EQ(grid->Datasets().size(), 4u) << host.events().join("\n").toStdString();
    // Four data sets with four columns each; the time column 0 is not counted.
    EXPECT_EQ(grid->GetColCount(), 16u);
    // The default rows run from 0 to 60 by 1: floor(60 / 1) + 1 = 61.
    EXPECT_EQ(grid->TimeRowCount(), 61u);
    EXPECT_FALSE(grid->GetTextRowCol(CActivityGrid::RowOfTime(60), CActivityGrid::ColumnOf(2, 3)).isEmpty())
        << "the third course has its activity at 60 s";
    // A time outside a data set's range yields no value, so the cell stays empty while the set
    // still has its columns.
    EXPECT_TRUE(grid->GetTextRowCol(CActivityGrid::RowOfTime(0), CActivityGrid::ColumnOf(3, 0)).isEmpty())
        << "a spectrum's wavelengths lie beyond the times";
    // Ctrl+R in the host empties the table, and three fresh courses follow without the spectrum
    // for the picture.
    QTest::keyClick(&host, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(grid->Datasets().size(), 0u);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(&host, Qt::Key_T, Qt::ControlModifier);
    // 0x1B is binary 11011: bit n stands for column n of a data set, with the time column at bit
    // 0, and bit 2 is clear.
    table->SetColumns(0x1B); // without Abs-Abs(start)
    Testing::saveShot(host.grab().toImage(), "activity-table-three-courses");

    grid->setFocus();
    ComPtr<Testing::StandardCommandsProvider> provider(new Testing::StandardCommandsProvider);
    ASSERT_EQ(table->RegisterContextMenu(provider.get()), S_OK);
    QTest::keyClick(grid, Qt::Key_Menu);
    ASSERT_TRUE(waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            items << a->text();
    EXPECT_EQ(items, (QStringList{"&Copy", "Select &All", "&Properties..."}));
    // Closes the menu and waits for it to go before the provider is revoked.
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    table->RevokeContextMenu(provider.get());
}

TEST(ActivityRegistration, ClassesProgramIdsAndTheLoadableDataSet)
{
    Testing::ScopedTestEnvironment env;
    void* handle = Testing::loadAndRegister(ACTIVITY_LIBRARY);
    ASSERT_TRUE(handle);
    Testing::expectRegisteredClass(kActivityProgId, CLSID_ActivityTable, true);
    Testing::expectRegisteredClass("Tessarin.Activity.PPG.General.1", CLSID_ActivityPpg, false);
    Testing::expectRegisteredClass("Tessarin.Activity.PPG.Columns.1", CLSID_ActivityColumnsPpg, false);
    Testing::expectRegisteredClass(kActivityDatasetProgId, CLSID_ActivityDataset, false);
    // A stored data set is preceded by its class id, so its class has to be creatable from data;
    // the property page's class must not be.
    EXPECT_TRUE(IsLoadableClass(CLSID_ActivityDataset));
    EXPECT_FALSE(IsLoadableClass(CLSID_ActivityPpg));
}

} // namespace ActivityHostTesting
