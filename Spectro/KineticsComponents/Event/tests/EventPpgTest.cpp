// The property page: the check list follows the controls' column mask, the keyboard changes it,
// and Apply sends it to every selected control.
#include "EventTestSupport.h"

#include "Spectro/KineticsComponents/Event/EventPpg.h"

#include <QLabel>

namespace EventPpgTesting {

using namespace EventTestSupport;

// Checks the property page against real controls: the mask set on a control decides which columns
// start checked, key presses change the checks, and Apply writes the resulting mask back. One test
// uses a page host with a single control, the other runs SetObjects, Activate, Apply and
// Deactivate itself with two controls.
class EventPpgTest : public EventTest {};

TEST_F(EventPpgTest, UncheckingEveryColumnGivesMaskZero)
{
    auto host = newControl(false);
    // The mask is 0x1 | 0x4 | 0x8 = 0xD, so only "Date and Time" starts unchecked.
    host->control->SetColumns(FieldNumber | FieldLength | FieldDescription);
    Testing::PageHost<CEventPpg> page(host->ref.get(), QSize(320, 240));
    CCheckListBoxEx* list = page.page->list();
    ASSERT_EQ(list->count(), 4);
    const struct {
        const char* caption;
        DWORD bit;
        int checked;
    } items[] = {{"No.", 0x1, 1}, {"Date and Time", 0x2, 0}, {"Length", 0x4, 1}, {"Description", 0x8, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(list->item(i)->text(), QString::fromLatin1(items[i].caption));
        EXPECT_EQ(list->GetItemValue(i), items[i].bit);
        EXPECT_EQ(list->GetCheck(i), items[i].checked) << items[i].caption;
    }
    EXPECT_EQ(page.page->caption(), "General");
    const QList<QLabel*> labels = page.page->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front()->text(), "&Columns");
    EXPECT_EQ(labels.front()->buddy(), list);

    // By keyboard: Space on each checked item, from the top.
    list->setFocus();
    list->setCurrentRow(0);
    EXPECT_FALSE(page.page->isModified());
    // Space toggles the current item, so it is pressed only on checked ones; pressed on "Date and
    // Time" it would turn that column on and the mask would not reach 0.
    for (int i = 0; i < 4; ++i) {
        if (list->GetCheck(i))
            QTest::keyClick(list, Qt::Key_Space);
        QTest::keyClick(list, Qt::Key_Down);
    }
    EXPECT_TRUE(page.page->isModified());
    Testing::saveShot(page.window.grab().toImage(), "event-page");
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_EQ(page.page->Mask(), 0u);
    EXPECT_EQ(host->control->GetColumns(), 0);
}

TEST_F(EventPpgTest, ApplySendsTheMaskToEverySelectedControl)
{
    auto first = newControl(false), second = newControl(false);
    first->control->SetColumns(FieldDateTime);
    second->control->SetColumns(0xF);
    QWidget frame; // before the page: the page's widget leaves the frame before the page goes
    frame.resize(320, 240);
    ComPtr<CEventPpg> page(new CEventPpg);
    IUnknown* objects[] = {first->ref.get(), second->ref.get()};
    ASSERT_EQ(page->SetObjects(2, objects), S_OK);
    ASSERT_EQ(page->Activate(&frame), S_OK);
    CCheckListBoxEx* list = page->list();
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->GetCheck(1), 1) << "the first control's mask";
    // Description is set in the second control's 0xF but not in the first's mask, so an unchecked
    // item shows that the first control decides.
    EXPECT_EQ(list->GetCheck(3), 0);
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    list->setFocus();
    list->setCurrentRow(3);
    QTest::keyClick(list, Qt::Key_Space);
    ASSERT_EQ(page->Apply(), S_OK);
    // The page sends its whole mask, 0x2 | 0x8 = 0xA, so the second control also loses the number
    // and length columns it had.
    EXPECT_EQ(first->control->GetColumns(), LONG(FieldDateTime | FieldDescription));
    EXPECT_EQ(second->control->GetColumns(), LONG(FieldDateTime | FieldDescription));
    EXPECT_EQ(page->Deactivate(), S_OK);
}

} // namespace EventPpgTesting
