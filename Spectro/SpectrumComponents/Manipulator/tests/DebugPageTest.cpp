// The debug page by keyboard: its dialogs remove and rename the chosen data set through the
// control's own operations; a refused removal or rename tells so; "Remove All Data" empties the
// control; the add and import buttons do nothing.
#include "Spectro/SpectrumComponents/Manipulator/DebugPage.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorCtrl.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/TestEnvironment.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Manipulator;

namespace DebugPageTesting {

class ManipulatorDebugPageTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        // The base sets up the test environment before the control is created, and TearDown
        // releases the control before the base takes that environment down.
        TempEnvTest::SetUp();
        ctrl = ComPtr<CManipulatorCtrl>(new CManipulatorCtrl);
        x = {400, 401, 402};
        y = {1, 2, 3};
    }
    void TearDown() override
    {
        ctrl = nullptr;
        TempEnvTest::TearDown();
    }
    // The cast goes through IDispatch to name one definite path to IUnknown.
    IUnknown* object() { return static_cast<IDispatch*>(ctrl.get()); }
    // A failed ASSERT leaves only this helper, not the test that called it. The count of 3 must
    // match the lengths of x and y set in SetUp.
    void add(const char* name) { ASSERT_TRUE(ctrl->AddData(name, x.data(), y.data(), 3, 2)); }
    // Presses the button as a user would, by focus and the space bar, so the page's own click
    // handling runs.
    static void press(QWidget* w)
    {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Space);
    }
    QStringList held() const
    {
        QStringList names;
        for (const CManipDataSet* set : ctrl->DataSetsInOrder())
            names << set->name;
        return names;
    }

    ComPtr<CManipulatorCtrl> ctrl;
    std::vector<double> x, y;
    TevUtil::ScopedRecordingMessages messages;
};

TEST_F(ManipulatorDebugPageTest, RemoveDialogRemovesTheChosenDataSet)
{
    add("s1");
    add("s2");
    Testing::PageHost<CDebugPropertyPage> page(object());
    QStringList offered;
    // The hook stands in for the modal run of the dialog: it sends the keys and returns the result
    // that the page acts on. The cast is unchecked, so the button pressed afterwards must be the
    // one that opens this dialog.
    page.page->runDialog = [&](CDialog& dialog) {
        auto& remove = static_cast<CRemoveDataDlg&>(dialog);
        for (int i = 0; i < remove.nameList()->count(); ++i)
            offered << remove.nameList()->itemText(i);
        remove.show();
        remove.nameList()->setFocus();
        // Moves from the first entry to the second, so s2 is removed and s1 stays; removing the
        // default entry would not show that the choice is used.
        QTest::keyClick(remove.nameList(), Qt::Key_Down);
        QTest::keyClick(&remove, Qt::Key_Return);
        return remove.result();
    };
    press(page.page->button(CDebugPropertyPage::IDC_REMOVE));
    EXPECT_EQ(offered, QStringList({"s1", "s2"}));
    EXPECT_EQ(held(), QStringList({"s1"}));
    EXPECT_TRUE(messages.messages().isEmpty());

    // A name the control does not hold (gone while the dialog was open): refused, and told.
    page.page->runDialog = [&](CDialog& dialog) {
        auto& remove = static_cast<CRemoveDataDlg&>(dialog);
        remove.show();
        // Empties the control after the dialog has filled its list, so Return confirms a name that
        // no longer exists.
        ctrl->RemoveAllData();
        QTest::keyClick(&remove, Qt::Key_Return);
        return remove.result();
    };
    press(page.page->button(CDebugPropertyPage::IDC_REMOVE));
    // The recorder keeps messages for the whole test, so a count of one relies on the first
    // removal having recorded none.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, "Error removing data.");
}

TEST_F(ManipulatorDebugPageTest, RenameDialogCopiesTheChosenNameAndRenames)
{
    add("f.spc?S|A");
    add("f.spc?S|B");
    Testing::PageHost<CDebugPropertyPage> page(object());
    page.page->runDialog = [&](CDialog& dialog) {
        auto& rename = static_cast<CRenameDataDlg&>(dialog);
        rename.show();
        rename.nameList()->setFocus();
        // Selecting the second entry must also fill the edit field, which the keys below then
        // alter.
        QTest::keyClick(rename.nameList(), Qt::Key_Down);
        EXPECT_EQ(rename.newNameEdit()->text(), "f.spc?S|B") << "the chosen name copied";
        rename.newNameEdit()->setFocus();
        // Removes the final B, and the key without Shift then types a small b. The new name
        // differs from the old only in case, so names must be compared with case for this rename
        // to show.
        QTest::keyClick(rename.newNameEdit(), Qt::Key_Backspace);
        QTest::keyClick(rename.newNameEdit(), Qt::Key_B);
        QTest::keyClick(&rename, Qt::Key_Return);
        return rename.result();
    };
    press(page.page->button(CDebugPropertyPage::IDC_RENAME));
    EXPECT_EQ(held(), QStringList({"f.spc?S|A", "f.spc?S|b"}));
    EXPECT_TRUE(messages.messages().isEmpty());

    // Renaming onto a name that is taken: refused.
    page.page->runDialog = [&](CDialog& dialog) {
        auto& rename = static_cast<CRenameDataDlg&>(dialog);
        rename.show();
        rename.newNameEdit()->setFocus();
        // This is the name the second data set received above, so the rename must collide with it.
        QTest::keyClicks(rename.newNameEdit(), "f.spc?S|b");
        QTest::keyClick(&rename, Qt::Key_Return);
        return rename.result();
    };
    press(page.page->button(CDebugPropertyPage::IDC_RENAME));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages()[0].text, "Error renaming data set.");

    // A count of two afterwards shows that these buttons added nothing and that the refused rename
    // lost no data set.
    press(page.page->button(CDebugPropertyPage::IDC_ADD));
    press(page.page->button(CDebugPropertyPage::IDC_IMPORT_SPC));
    EXPECT_EQ(ctrl->GetNumDataSets(), 2);
    press(page.page->button(CDebugPropertyPage::IDC_REMOVE_ALL));
    EXPECT_EQ(ctrl->GetNumDataSets(), 0);
}

} // namespace DebugPageTesting
