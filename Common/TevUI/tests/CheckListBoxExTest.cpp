/*
 * Tests a check list box through its public calls and through simulated clicks and keys.
 * ListDialog hosts the list under id 100 and records the command events it sends, so the tests can
 * compare both the checks and the number of notices. The click tests share a fixture with four
 * items in a visible dialog, and each test starts with a new one.
 */
#include "Common/TevUI/CheckListBoxEx.h"
#include "Common/TevUtil/DataExchange.h"
#include "TestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A dialog with a check list (id 100) that records the list's notices.
class ListDialog : public QWidget {
public:
    ListDialog()
    {
        auto* layout = new QVBoxLayout(this);
        list = new CCheckListBoxEx(this);
        TevUtil::SetControlId(list, 100);
        layout->addWidget(list);
        // A line edit under id 101 stands in for a control of the wrong kind in the exchange test.
        auto* edit = new QLineEdit(this);
        TevUtil::SetControlId(edit, 101);
        layout->addWidget(edit);
        resize(300, 300);
    }
    CCheckListBoxEx* list;
    QList<UINT> notices;

protected:
    bool event(QEvent* event) override
    {
        // Command events are recorded and stop here; other events take the normal path.
        if (event->type() == CCommandEvent::eventType()) {
            notices.append(static_cast<CCommandEvent*>(event)->wParam);
            return true;
        }
        return QWidget::event(event);
    }
};

QList<int> checks(const CCheckListBoxEx& list)
{
    QList<int> states;
    for (int i = 0; i < list.count(); ++i)
        states.append(list.GetCheck(i));
    return states;
}

QList<int> selection(const CCheckListBoxEx& list)
{
    QList<int> rows;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->isSelected())
            rows.append(i);
    return rows;
}

TEST(CheckListBoxEx, ItemValuesFromTheSpecification)
{
    // Without given values the first item gets 1 and each later one doubles it: 1, 2, 4.
    const struct {
        const char* spec;
        bool ok;
        QStringList texts;
        QList<DWORD> values;
    } cases[] = {
        {"|,Peaks|,Valleys|,Labels", true, {"Peaks", "Valleys", "Labels"}, {1, 2, 4}},
        // Hexadecimal, octal and decimal; an item without a value doubles the one before.
        {"|,a,0x10|;b|,c,010|,d,7|,e", true, {"a", "b", "c", "d", "e"}, {0x10, 0x20, 8, 7, 14}},
        // An empty item ends the filling; the items before it stay.
        {"|,a|,b||,d", false, {"a", "b"}, {1, 2}},
        {"", false, {}, {}},
    };
    for (const auto& c : cases) {
        CCheckListBoxEx list;
        // This item must vanish in every case, including the empty specification, where the count
        // is expected to be 0.
        list.addItem(QStringLiteral("left over"));
        EXPECT_EQ(list.Init(QString::fromLatin1(c.spec)), c.ok) << c.spec;
        // Stops the test on a wrong count, since the loop below indexes the expected lists by the
        // list's rows.
        ASSERT_EQ(list.count(), c.texts.size()) << c.spec;
        for (int i = 0; i < list.count(); ++i) {
            EXPECT_EQ(list.item(i)->text(), c.texts[i]) << c.spec;
            EXPECT_EQ(list.GetItemValue(i), c.values[i]) << c.spec;
            EXPECT_EQ(list.GetCheck(i), 0);
        }
    }
    CCheckListBoxEx list;
    EXPECT_FALSE(list.Init(UINT(59998)));
}

TEST(CheckListBoxEx, MaskSaveAndLoad)
{
    ListDialog dialog;
    ASSERT_TRUE(dialog.list->Init(QStringLiteral("|,a|,b|,c")));
    dialog.list->SetCheck(0, 1);
    dialog.list->SetCheck(2, 1);
    // Starts with bits that belong to no item, to show that saving replaces the mask instead of
    // adding to it. Items a and c have the values 1 and 4, so the result is 5.
    DWORD mask = 0xFF00;
    ASSERT_TRUE(TevUtil::RunDataExchange(
        &dialog, true, [&](TevUtil::CDataExchange* pDX) { DDX_CheckListBoxEx(pDX, 100, mask); }));
    EXPECT_EQ(mask, 5u);

    // An indeterminate check counts as checked.
    dialog.list->SetCheck(1, 2);
    ASSERT_TRUE(TevUtil::RunDataExchange(
        &dialog, true, [&](TevUtil::CDataExchange* pDX) { DDX_CheckListBoxEx(pDX, 100, mask); }));
    // State 2 on item b adds its value: 1 + 2 + 4 = 7.
    EXPECT_EQ(mask, 7u);

    // Each mask is loaded over the checks left by the one before, so items must be cleared as well
    // as set. Mask 2 checks only b, 8 matches no item, and all bits set gives plain checks (1),
    // not the indeterminate state.
    const struct {
        DWORD mask;
        QList<int> checks;
    } loads[] = {{2, {0, 1, 0}}, {5, {1, 0, 1}}, {0, {0, 0, 0}}, {0xFFFFFFFF, {1, 1, 1}}, {8, {0, 0, 0}}};
    for (const auto& load : loads) {
        // The exchange takes a variable it may write to, so the constant case is copied first.
        DWORD value = load.mask;
        ASSERT_TRUE(TevUtil::RunDataExchange(
            &dialog, false, [&](TevUtil::CDataExchange* pDX) { DDX_CheckListBoxEx(pDX, 100, value); }));
        EXPECT_EQ(checks(*dialog.list), load.checks) << load.mask;
    }

    // Another kind of control under the id fails the exchange.
    EXPECT_FALSE(TevUtil::RunDataExchange(
        &dialog, true, [&](TevUtil::CDataExchange* pDX) { DDX_CheckListBoxEx(pDX, 101, mask); }));
}

class CheckClicks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(list->Init(QStringLiteral("|,one|,two|,three|,four")));
        // Clicks are aimed with item rectangles, so the dialog is shown and its events are
        // processed before a test asks for them.
        dialog.show();
        TevUITest::processEvents();
    }
    void clickCheck(int item) { TevUITest::click(list->viewport(), list->CheckBoxRect(item).center()); }
    void clickText(int item)
    {
        // Aims 10 pixels inside the right edge of the row, well away from the check box, to hit
        // the item and not its check.
        const QRect row = list->visualItemRect(list->item(item));
        TevUITest::click(list->viewport(), QPoint(row.right() - 10, row.center().y()));
    }

    // Must be declared before list, whose initialiser reads dialog.list; members are built in
    // declaration order.
    ListDialog dialog;
    CCheckListBoxEx* list = dialog.list;
};

TEST_F(CheckClicks, ACheckOfASelectedItemChangesEverySelectedItem)
{
    // Rows 0, 1 and 3 are selected and row 2 is left out, so it can show what happens outside the
    // selection.
    for (int i : {0, 1, 3})
        list->item(i)->setSelected(true);
    clickCheck(1);
    EXPECT_EQ(checks(*list), (QList<int>{1, 1, 0, 1}));
    EXPECT_EQ(selection(*list), (QList<int>{0, 1, 3}));
    // Three checks changed but one notice is expected, with the list's id 100 in the low word and
    // 40 in the high word.
    EXPECT_EQ(dialog.notices, (QList<UINT>{(40u << 16) | 100u}));
    // The clicked item goes from 1 to 0, and the whole selection follows it.
    clickCheck(3);
    EXPECT_EQ(checks(*list), (QList<int>{0, 0, 0, 0}));

    // An item outside the selection changes alone.
    clickCheck(2);
    EXPECT_EQ(checks(*list), (QList<int>{0, 0, 1, 0}));
    EXPECT_EQ(selection(*list), (QList<int>{0, 1, 3}));

    // A click beside the check box selects, and leaves the checks.
    clickText(2);
    EXPECT_EQ(selection(*list), (QList<int>{2}));
    EXPECT_EQ(checks(*list), (QList<int>{0, 0, 1, 0}));
    // One notice for each of the three check clicks; the click on the text adds none.
    EXPECT_EQ(dialog.notices.size(), 3);
}

TEST_F(CheckClicks, ADisabledItemIgnoresClicks)
{
    list->item(0)->setSelected(true);
    list->Enable(2, false);
    clickCheck(2);
    clickText(2);
    EXPECT_EQ(checks(*list), (QList<int>{0, 0, 0, 0}));
    EXPECT_EQ(selection(*list), (QList<int>{0}));
    EXPECT_TRUE(dialog.notices.isEmpty());

    // Selected with the others, it keeps its check when they change.
    list->Enable(2, true);
    // Selected both before and after disabling, so the row is part of the selection whatever
    // Enable does to it.
    list->item(2)->setSelected(true);
    list->Enable(2, false);
    list->item(2)->setSelected(true);
    clickCheck(0);
    EXPECT_EQ(checks(*list)[0], 1);
    EXPECT_EQ(checks(*list)[2], 0);
}

TEST_F(CheckClicks, CheckStylesAndTheSpaceBar)
{
    // The owner's styles: the parent hears the click, the check stays.
    list->SetCheckStyle(CCheckListBoxEx::BS_CHECKBOX);
    clickCheck(0);
    EXPECT_EQ(checks(*list)[0], 0);
    EXPECT_EQ(dialog.notices.size(), 1);

    list->SetCheckStyle(CCheckListBoxEx::BS_AUTO3STATE);
    QList<int> seen;
    // Four clicks go through the full cycle 0, 1, 2, 0 and one step further, showing that it
    // starts again.
    for (int i = 0; i < 4; ++i) {
        clickCheck(0);
        seen.append(list->GetCheck(0));
    }
    EXPECT_EQ(seen, (QList<int>{1, 2, 0, 1}));

    // The space bar acts on the item with the caret.
    list->SetCheckStyle(CCheckListBoxEx::BS_AUTOCHECKBOX);
    // NoUpdate moves the current row without selecting it, so the key press has to follow the
    // caret and not the selection.
    list->setCurrentRow(3, QItemSelectionModel::NoUpdate);
    // Earlier clicks in this test have sent notices too, so the key press is measured against the
    // count so far.
    const int before = int(dialog.notices.size());
    TevUITest::key(list, Qt::Key_Space);
    EXPECT_EQ(list->GetCheck(3), 1);
    EXPECT_EQ(dialog.notices.size(), before + 1);
}

} // namespace
