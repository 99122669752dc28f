// The activity table's property pages used by keyboard: the General page's time rows with their
// own Apply button and its messages, the factor applied with the sheet, the Columns page's mask.
#include "ActivityTestSupport.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/KineticsComponents/Activity/ActivityPages.h"
#include "Spectro/KineticsComponents/Activity/ActivityStrings.h"

#include <QPushButton>
#include <QTest>

namespace ActivityPagesTesting {

using namespace ActivityTestSupport;

class ActivityPagesTest : public ActivityTest {};

// Replaces the edit's text by keyboard.
void typeInto(QLineEdit* edit, const char* text)
{
    edit->setFocus();
    // Selecting everything first makes the typed text replace the old value instead of being added
    // to it. Key events are sent, so the page sees an edit as it would from a user.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QString::fromLatin1(text));
}

// Two ways of applying share this page: its own button takes start, end and pitch, the sheet's
// Apply takes the factor. The test walks through an accepted range, two refused ones and then the
// sheet.
TEST_F(ActivityPagesTest, GeneralPageTimeRowsAndFactorByKeyboard)
{
    auto host = newTable();
    CActivityTable* table = host->control;
    ASSERT_TRUE(addCourse(table, "A", kWorkedTimes, kWorkedAbs));
    TevUtil::ScopedRecordingMessages messages;
    Testing::PageHost<CActivityPpg> page(host->ref.get());
    CIntlEdit* start = page.page->edit(CActivityPpg::IDC_START);
    CIntlEdit* end = page.page->edit(CActivityPpg::IDC_END);
    CIntlEdit* pitch = page.page->edit(CActivityPpg::IDC_PITCH);
    CIntlEdit* factor = page.page->edit(CActivityPpg::IDC_FACTOR);
    QPushButton* apply = page.page->applyTimesButton();
    EXPECT_EQ((QStringList{start->text(), end->text(), pitch->text(), factor->text()}),
              (QStringList{"0", "60", "1", "1"}));
    EXPECT_FALSE(apply->isEnabled());
    Testing::saveShot(page.window.grab().toImage(), "activity-general-page");

    // 0 to 251 by 1: accepted with the page's Apply button (Tab from the pitch, Space).
    typeInto(end, "251");
    EXPECT_TRUE(apply->isEnabled()) << "an edit wakes the button";
    pitch->setFocus();
    QTest::keyClick(pitch, Qt::Key_Tab);
    ASSERT_TRUE(apply->hasFocus());
    QTest::keyClick(apply, Qt::Key_Space);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(table->GetEndTime(), 251);
    // floor((251 - 0) / 1) + 1 = 252 rows.
    EXPECT_EQ(table->grid()->TimeRowCount(), 252u);
    EXPECT_FALSE(apply->isEnabled()) << "used";

    // 0 to 251.5 by 1 would floor to the same 252 rows as the accepted 0 to 251, so the page's
    // limit lies on the span before rounding. The second range ends before it starts.
    const struct {
        const char *start, *end;
        UINT message;
        const char* text;
    } refused[] = {
        {"0", "251.5", IDS_ACT_TOO_MANY_ROWS,
         "Too many rows! Please adjust start, end, and/or pitch to reduce the number of rows."},
        {"10", "5", IDS_ACT_BAD_PARAMETERS, "Invalid Parameters Specified."},
    };
    for (const auto& r : refused) {
        messages.clear();
        typeInto(start, r.start);
        typeInto(end, r.end);
        apply->setFocus();
        QTest::keyClick(apply, Qt::Key_Space);
        ASSERT_EQ(messages.ids(), QList<UINT>{r.message});
        EXPECT_EQ(messages.messages()[0].text, QString::fromLatin1(r.text));
        // Start and end stay as last accepted; a refused range must not be taken over in part.
        EXPECT_EQ(table->GetStartTime(), 0) << "nothing changed";
        EXPECT_EQ(table->GetEndTime(), 251);
    }

    // The factor goes with the sheet's OK; the time edits' values stay on the page.
    messages.clear();
    typeInto(start, "3");
    typeInto(factor, "2.5");
    EXPECT_EQ(page.ref->IsPageDirty(), S_OK);
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_EQ(table->GetFactor(), 2.5);
    // The typed 3 was not confirmed with the page's button, so the control keeps 0.
    EXPECT_EQ(table->GetStartTime(), 0);
    EXPECT_EQ(table->GetEndTime(), 251);
    EXPECT_EQ(table->GetDisplayPitch(), 1);
}

TEST_F(ActivityPagesTest, ColumnsPageSetsTheMaskByKeyboard)
{
    auto host = newTable();
    CActivityTable* table = host->control;
    ASSERT_TRUE(addCourse(table, "A", kWorkedTimes, kWorkedAbs));
    Testing::PageHost<CColumnsPpg> page(host->ref.get());
    CCheckListBoxEx* list = page.page->list();
    // The time column and the four values of a data set; a list row's number is its bit in the
    // mask.
    ASSERT_EQ(list->count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list->GetCheck(i), 1) << i;
    Testing::saveShot(page.window.grab().toImage(), "activity-columns-page");
    // Adding the course may have marked the control modified; the flag is cleared so that the
    // check below sees just the effect of Apply.
    table->SetModifiedFlag(false);
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_FALSE(table->IsModified()) << "nothing changed, nothing written";

    list->setFocus();
    list->setCurrentRow(0);
    // One step down from row 0, the time column, to row 1.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space); // Abs off
    EXPECT_EQ(list->GetCheck(1), 0);
    EXPECT_EQ(page.ref->IsPageDirty(), S_OK);
    ASSERT_EQ(page.ref->Apply(), S_OK);
    // 0x1F with bit 1 cleared is 0x1D, which hides column 1 of the single data set and leaves
    // column 2 in view.
    EXPECT_EQ(table->GetColumns(), 0x1D);
    EXPECT_TRUE(table->grid()->IsColHidden(1));
    EXPECT_FALSE(table->grid()->IsColHidden(2));
}

} // namespace ActivityPagesTesting
