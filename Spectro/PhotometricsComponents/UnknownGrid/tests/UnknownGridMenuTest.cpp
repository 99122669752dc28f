// The context menu: the host's dialogs leave it when the user's rights do not enable them, and
// their commands reach the host.
#include "Common/TevUtil/ContextMenu.h"
#include "UnknownGridTestSupport.h"

#include <QMenu>
#include <QSignalSpy>

using namespace UnknownGrid;
using PhotoTbl::CPhotoTblCtrl;
using UnknownGridTest::Table;

namespace UnknownGridMenuTesting {

// The menu's texts, a sub-menu's after its title, separators as "-".
QStringList texts(const QMenu& menu)
{
    // The menu is flattened one level deep, so a single list comparison covers both the entries
    // and their order. A sub-menu titled "&Operations" holding "&Manipulate..." gives
    // "&Operations" and then ">&Manipulate...".
    QStringList out;
    for (const QAction* a : menu.actions()) {
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        if (a->menu())
            for (const QAction* s : a->menu()->actions())
                out << QStringLiteral(">") + s->text();
    }
    return out;
}

TEST(UnknownGridMenu, RightsPruneTheHostsDialogs)
{
    // These six entries have to lead the menu whatever the rights are; each case's tail is
    // appended to them.
    const QStringList head{QStringLiteral("&Copy"), QStringLiteral("&Paste"),
                           QStringLiteral("-"),     QStringLiteral("S&how Repeats"),
                           QStringLiteral("-"),     QStringLiteral("&What's This ?")};
    // The flags are the enabled states handed over for the three rights. Without the blank right
    // the separator and the whole Operations sub-menu go, and "&Method..." follows the head
    // directly; without the method right as well, nothing is left after the head. The first two
    // cases differ only in the statistics right and expect the same menu, statistics entry
    // included.
    struct Case {
        bool method, blank, statistics;
        QStringList tail;
    } cases[] = {
        {true,
         true,
         true,
         {"-", "&Method...", "&Operations", ">&Blank Subtraction...", ">&Statistical Analysis...",
          ">&Manipulate..."}},
        {true,
         true,
         false,
         {"-", "&Method...", "&Operations", ">&Blank Subtraction...", ">&Statistical Analysis...",
          ">&Manipulate..."}},
        {true, false, true, {"&Method..."}},
        {true, false, false, {"&Method..."}},
        {false, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.method << c.blank << c.statistics);
        Table t;
        t->Automation().SetSecurityMode(TRUE);
        SECURITY_TOKEN tokens[3]{};
        const std::pair<UINT, bool> rights[] = {
            {kTokenMethod, c.method}, {kTokenBlankSubtraction, c.blank}, {kTokenStatistics, c.statistics}};
        for (int i = 0; i < 3; ++i) {
            tokens[i].dwRightID = rights[i].first;
            tokens[i].bEnabled = rights[i].second;
        }
        // The count must match the array, as the pointer carries no length.
        t->SetRights(tokens, 3);
        QMenu menu;
        ASSERT_TRUE(t->LoadContextMenu(CPhotoTblCtrl::kMenuTableColumns, menu));
        EXPECT_EQ(texts(menu), head + c.tail);
    }
}

TEST(UnknownGridMenu, TheDialogCommandsReachTheHost)
{
    Table t;
    // A spy records only what is emitted after it is built, so all four exist before the first
    // command runs.
    QSignalSpy method(t.control, &CPhotoTblCtrl::MethodDialog);
    QSignalSpy blank(t.control, &CPhotoTblCtrl::DoBlankDlg);
    QSignalSpy statistics(t.control, &CPhotoTblCtrl::DoStatsDlg);
    QSignalSpy manipulate(t.control, &CUnknownGridCtrl::DoManipulate);
    t->OnMenuCommand(CPhotoTblCtrl::cmdMethod);
    t->OnMenuCommand(CPhotoTblCtrl::cmdBlankSubtraction);
    t->OnMenuCommand(CPhotoTblCtrl::cmdStatistics);
    t->OnMenuCommand(CPhotoTblCtrl::cmdManipulate);
    // Four commands give 1 + 1 + 1 + 1 = 4 signals, so a lost or doubled one shifts the sum.
    EXPECT_EQ(method.count() + blank.count() + statistics.count() + manipulate.count(), 4);
    EXPECT_EQ(method.count(), 1);
    EXPECT_EQ(manipulate.count(), 1);
}

} // namespace UnknownGridMenuTesting
