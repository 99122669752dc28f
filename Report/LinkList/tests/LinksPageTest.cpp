/*
 * Tests the links property page by opening it over a live list control and working it from the
 * keyboard. Each test offers the same three links through ListHost first and builds the PageHost
 * second, so the page starts from links the control already holds. Key presses then change the
 * page, and the test compares the rows' check marks with the control's selected links and the
 * selections the host recorded.
 */
#include "LinkListHost.h"

#include "Common/TevUI/CheckListBoxEx.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using namespace LinkList;
using namespace LinkListTests;

namespace {

const QStringList kIds{QStringLiteral("id1"), QStringLiteral("id2"), QStringLiteral("id3")};
const QStringList kTexts{QStringLiteral("Spectrum 1"), QStringLiteral("Spectrum 2"), QStringLiteral("Peaks")};

// Collects the check state of every row in row order, so one comparison covers the whole list, as
// in 0, 0, 1.
QList<int> checks(CCheckListBoxEx* list)
{
    QList<int> out;
    for (int i = 0; i < list->count(); ++i)
        out << list->GetCheck(i);
    return out;
}

// Moves the caret to row and presses Space, as the keyboard does.
void toggle(CCheckListBoxEx* list, int row)
{
    list->setFocus();
    list->setCurrentRow(row);
    QTest::keyClick(list, Qt::Key_Space);
}

} // namespace

TEST(LinksPage, ShowsTheLinksInTheirOrderWithTheSelectedChecked)
{
    ListHost host;
    // With -1 as fourth argument the include box stays hidden; the button test passes 0 there and
    // finds it visible.
    host.offer(kIds, kTexts, {QStringLiteral("id3")}, -1, -1);
    Testing::PageHost<COCXLinksPropPage> page(host.ref.get());
    CCheckListBoxEx* list = page.page->list();
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), QStringLiteral("Peaks"));
    EXPECT_EQ(checks(list), (QList<int>{0, 0, 1}));
    EXPECT_FALSE(page.page->includeBox()->isVisible()) << "box 216 hidden without a VT_BOOL";
    EXPECT_FALSE(page.page->loadButton()->isVisible());
    saveShot(page.window.grab().toImage(), "linklist-links-page");
}

TEST(LinksPage, LimitsOfTheNumberOfCheckedLinks)
{
    struct Case {
        const char* what;
        LONG maximum;
        QList<int> toggles;
        QList<int> checks;
        QStringList selected;
        size_t events;
        size_t messages;
    };
    // Checks are the states after all toggles. With maximum 2 and toggles 0, 1, 2, the third is
    // refused: the checks stay 1, 1, 0, with two events and one message. With maximum 1 the second
    // toggle moves the check instead, so there are two events and no message.
    const Case cases[] = {
        {"maximum 1 is a set of radio buttons", 1, {0, 1}, {0, 1, 0}, {QStringLiteral("id2")}, 2, 0},
        {"no limit", -1, {0, 1, 2}, {1, 1, 1}, kIds, 3, 0},
        {"over the limit", 2, {0, 1, 2}, {1, 1, 0}, {QStringLiteral("id1"), QStringLiteral("id2")}, 2, 1},
        {"unchecking all", -1, {0, 0}, {0, 0, 0}, {}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Recorder and host are new for each case, so the counts below start at zero.
        TevUtil::ScopedRecordingMessages messages;
        ListHost host;
        host.offer(kIds, kTexts, {}, 0, c.maximum);
        Testing::PageHost<COCXLinksPropPage> page(host.ref.get());
        for (int row : c.toggles)
            toggle(page.page->list(), row);
        EXPECT_EQ(checks(page.page->list()), c.checks);
        EXPECT_EQ(host->selectedLinks(), c.selected);
        EXPECT_EQ(host.selections.size(), c.events);
        // An ASSERT because messages()[0] is read next; a wrong count ends the whole test, later
        // cases included.
        ASSERT_EQ(size_t(messages.messages().size()), c.messages);
        if (c.messages) {
            EXPECT_EQ(messages.messages()[0].id, UINT(IDS_TOO_MANY_LINKS));
            EXPECT_EQ(messages.messages()[0].text,
                      QStringLiteral("3 個のﾘﾝｸが選択されています。2 個以下を選択してください。"));
            EXPECT_EQ(messages.messages()[0].caption, QStringLiteral("ﾚﾎﾟｰﾄ ｼﾞｪﾈﾚｰﾀ"));
        }
        if (!host.selections.empty()) {
            EXPECT_EQ(host.selections.back().optionalType, VT_BOOL) << "include settings offered";
            if (c.selected.isEmpty()) {
                // Unchecking the last link still raises an event, and its selection is VT_EMPTY.
                EXPECT_EQ(host.selections.back().selectedType, VT_EMPTY);
            }
        }
    }
}

TEST(LinksPage, ButtonsRaiseTheirEventsAndIncludeIsExchanged)
{
    ListHost host;
    host.offer(kIds, kTexts, {}, 0, -1);
    int resolved = 0;
    QObject::connect(host.control, &CLinkListCtrl::resolveLinks, [&] { ++resolved; });
    Testing::PageHost<COCXLinksPropPage> page(host.ref.get());
    EXPECT_TRUE(page.page->includeBox()->isVisible());
    page.page->linkStateButton()->setFocus();
    QTest::keyClick(page.page->linkStateButton(), Qt::Key_Space);
    EXPECT_EQ(resolved, 1);

    page.page->includeBox()->setFocus();
    QTest::keyClick(page.page->includeBox(), Qt::Key_Space);
    // The include state is read from the control only after Apply has succeeded.
    ASSERT_EQ(page.ref->Apply(), S_OK);
    EXPECT_TRUE(host->GetIncludeSettings());
    ASSERT_FALSE(host.selections.empty());
    EXPECT_TRUE(host.selections.back().include);
}
