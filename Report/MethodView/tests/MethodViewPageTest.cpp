/*
 * Drives the list of the property page with the keyboard and checks the effect on the control
 * itself. The three paragraphs go into the host before the page is built on it, and a key press
 * has to show in both the list and the control, with no apply step between.
 */
#include "MethodViewHost.h"

#include "Report/MethodView/MethodViewPPG.h"

#include <QTreeWidget>

using namespace MethodView;
using namespace MethodViewTests;

TEST(MethodViewPage, ListsPagesAndChangesThemAtOnceByKeyboard)
{
    ViewHost host;
    add(host.control, "First", {{"A", "1"}});
    add(host.control, QString(300, QChar('x')).toUtf8().constData(), {{"B", "2"}});
    add(host.control, "Third", {{"C", "3"}});
    Testing::PageHost<CMethodViewPPG> page(host.ref.get(), QSize(420, 240));
    QTreeWidget* list = page.page->list();
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("顺序"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("描述"));
    EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("显示"));
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("1"));
    EXPECT_EQ(list->topLevelItem(1)->text(1).size(), 255);

    // Cleared here so that the IsModified check below can only be met by the Space key, not by the
    // paragraphs added above.
    host->SetModifiedFlag(false);
    list->setFocus();
    list->setCurrentItem(list->topLevelItem(0));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(host->pages()[0]->visible, 0);
    EXPECT_EQ(list->topLevelItem(0)->text(2), QStringLiteral("隐藏"));
    EXPECT_TRUE(host->IsModified());
    EXPECT_FALSE(host->displayText().contains("First"));

    // First moves from row 0 to row 1 and stays the current item, so a further key would act on
    // the same page.
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(titles(host.control)[1], QStringLiteral("First"));
    EXPECT_EQ(list->currentItem()->text(1), QStringLiteral("First"));
    saveShot(page.window.grab().toImage(), "methodview-page");
}
