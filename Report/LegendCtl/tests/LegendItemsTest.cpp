// The legend's entries and list: adding, renaming, finding by name, checks and double clicks by
// keyboard, and the context menu's three ways.
#include "LegendHost.h"

#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace LegendCtl;
using namespace LegendTests;

// Adding a name that is already there replaces all its values in place, in the table and in the
// list.
TEST(LegendItems, AddingTwiceKeepsOneEntryWithTheSecondValues)
{
    LegendHost host;
    ASSERT_TRUE(host.add("a", 1, 1, 1, 1, 1, 0));
    ASSERT_TRUE(host.add("a", 2, 2, 3, 4, 5, 0));
    ASSERT_EQ(host->table().entries.size(), 1);
    const CLegendData d = host->table().entries.value("a");
    // The sixth value is the check state, which AddItem does not take; it starts at 0.
    EXPECT_EQ(d, (CLegendData{2, 2, 3, 4, 5, 0, 0}));
    host->ensureList();
    EXPECT_EQ(host.listTexts(), QStringList{"a"});
    EXPECT_EQ(host.list()->entryOf(0), d);
}

// The control keeps entries without a list until it gets a parent. Until then checks and selection
// fail, AddItemTextOnly returns -1, and GetItem answers from the table. Setting the parent makes
// the list and fills it with the entries added earlier.
TEST(LegendItems, BeforeTheWindowOnlyTheTableAnswers)
{
    auto* legend = new CLegendCtlCtrl;
    ComPtr<IDispatch> ref(static_cast<IDispatch*>(legend));
    ASSERT_TRUE(legend->AddItem("a", 1, 0, 1, 0, 0, 0));
    EXPECT_EQ(legend->list(), nullptr);
    EXPECT_FALSE(legend->CheckItem("a", 1));
    EXPECT_EQ(legend->IsItemChecked("a"), 0);
    EXPECT_FALSE(legend->SelectItem("a"));
    EXPECT_EQ(legend->AddItemTextOnly("text"), -1);
    LONG color = 0;
    // Null is accepted for each value the caller does not want.
    EXPECT_TRUE(legend->GetItem("a", &color, nullptr, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(color, 1);
    QWidget window;
    legend->setParent(&window);
    ASSERT_TRUE(legend->list()) << "made when a host parents it";
    EXPECT_EQ(legend->list()->count(), 1);
    EXPECT_TRUE(legend->CheckItem("a", 1));
    // The window is destroyed before ref, because it was declared later, and a QWidget deletes its
    // children. Taking the control out of it leaves the deletion to the last reference.
    legend->setParent(nullptr);
}

// The table treats "Abc" and "abc" as two entries, while the list's search ignores case and stops
// at the first match. Checking or selecting by name can therefore reach the item with the other
// spelling.
TEST(LegendItems, NamesAreExactInTheTableAndCaseBlindInTheList)
{
    LegendHost host;
    host->ensureList();
    ASSERT_TRUE(host.add("Abc", 0x0000FF));
    ASSERT_TRUE(host.add("abc", 0x00FF00));
    EXPECT_EQ(host->table().entries.size(), 2);
    ASSERT_EQ(host.list()->count(), 2);

    // Each list member, called with either spelling, reaches the first listed item.
    const int first = host.list()->findItem("abc");
    ASSERT_GE(first, 0);
    for (const char* name : {"Abc", "abc"}) {
        SCOPED_TRACE(name);
        // Both calls reach the same listed item, so each round starts with it unchecked whichever
        // spelling is tried.
        host->CheckItem("Abc", 0);
        host->CheckItem("abc", 0);
        EXPECT_TRUE(host->CheckItem(name, 1));
        EXPECT_EQ(host.list()->GetCheck(first), 1);
        // With exactly two items, 1 - first is the row of the other one: 0 gives 1 and 1 gives 0.
        EXPECT_EQ(host.list()->GetCheck(1 - first), 0);
        EXPECT_EQ(host->IsItemChecked(name), 1);
        EXPECT_TRUE(host->SelectItem(name));
        EXPECT_TRUE(host.list()->item(first)->isSelected());
    }
    // Reads the spelling from the list instead of assuming which of the two comes first.
    const QString selected = host.list()->item(first)->text();
    const QString other = selected == "Abc" ? "abc" : "Abc";
    EXPECT_TRUE(host->IsItemSelected(selected.toUtf8().constData()));
    EXPECT_FALSE(host->IsItemSelected(other.toUtf8().constData())) << "selection asks for the exact text";
    EXPECT_FALSE(host->CheckItem("unknown", 1));
    EXPECT_EQ(host->IsItemChecked("unknown"), 0);
}

// A rename carries the style values and the check state over to the new name. It fails and changes
// nothing when the old name is unknown or the new one belongs to another entry; renaming an entry
// to its own name succeeds.
TEST(LegendItems, RenameKeepsTheEntryAndRefusesANameHeld)
{
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        BOOL result;
        QStringList names;
    };
    // The names are in sorted order, as the table and the list are both expected to give them:
    // after "a" becomes "c", the order is b, c.
    const Case cases[] = {
        {"renamed", "a", "c", TRUE, {"b", "c"}},
        {"unknown", "x", "c", FALSE, {"a", "b"}},
        {"onto a name held", "a", "b", FALSE, {"a", "b"}},
        {"onto itself", "a", "a", TRUE, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LegendHost host;
        host->ensureList();
        host.add("a", 0x112233, 1, 2, 3, 0x445566);
        host.add("b");
        host->CheckItem("a", 1);
        EXPECT_EQ(host->RenameItem(c.from, c.to), c.result);
        EXPECT_EQ(host->table().entries.keys(), c.names);
        EXPECT_EQ(host.listTexts(), c.names);
        if (c.result) {
            const QByteArray to(c.to);
            // The sixth value is the 1 set by CheckItem before the rename, so the check must
            // travel with the entry.
            EXPECT_EQ(host->table().entries.value(c.to), (CLegendData{0x112233, 1, 2, 3, 0x445566, 1, 0}));
            EXPECT_EQ(host->IsItemChecked(to.constData()), 1);
        }
    }
}

// Space gives all selected items the next check state of the current one and reports those whose
// state changed. Return reports a double click for each selected item.
TEST(LegendItems, ChecksAndDoubleClicksByKeyboard)
{
    LegendHost host;
    host.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    for (const char* name : {"a", "b", "c"})
        host.add(name);
    CLegend* list = host.list();
    ASSERT_TRUE(list);
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(host.checked, QStringList{"a=1"}) << "one event per changed check";
    EXPECT_EQ(host->table().entries.value("a").checkState, 1);
    // Extends the selection from a to b and makes b the current item. b is unchecked, so the next
    // Space sets both to 1; a is already 1 and raises no second event.
    QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(host.checked, (QStringList{"a=1", "b=1"}))
        << "both selected items take b's next state; a had it";
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(host.doubleClicked, (QStringList{"a", "b"})) << "one event per selected item";
}

// Hosts connect to the events by name (the module's legend wrapper needs no header of the control),
// so the signatures must be exactly the ones they name.
TEST(LegendItems, EventsReachAHostThatConnectsByName)
{
    LegendHost host;
    host.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host.window));
    host.add("a");
    // SIGNAL() is matched as text at run time. A changed parameter type would still compile, and
    // isValid() below is what would notice it.
    QSignalSpy checks(static_cast<QObject*>(host.control), SIGNAL(ItemChecked(QString, long)));
    QSignalSpy doubleClicks(static_cast<QObject*>(host.control), SIGNAL(ItemDblClick(QString)));
    ASSERT_TRUE(checks.isValid());
    ASSERT_TRUE(doubleClicks.isValid());
    CLegend* list = host.list();
    ASSERT_TRUE(list);
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Space);
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks.at(0).at(0).toString(), QStringLiteral("a"));
    // The argument travels as a long, whose size differs between platforms; toLongLong reads
    // either size.
    EXPECT_EQ(checks.at(0).at(1).toLongLong(), 1);
    EXPECT_EQ(doubleClicks.size(), 1);
}

namespace {

// A window that counts the context-menu requests that reach it.
class MenuCounter : public QWidget {
public:
    int requests = 0;

protected:
    // Accepting the event stops it here; an ignored one would go on to the next parent.
    void contextMenuEvent(QContextMenuEvent* e) override
    {
        ++requests;
        e->accept();
    }
};

} // namespace

// Two settings decide who answers a context menu request: the lock in the registry and the
// control's menu source. Unlocked, the control opens its own menu or lets the request pass up to
// the host. Locked, no menu opens and the host gets no request either.
TEST(LegendItems, ContextMenuOwnOrTheHostsOrNone)
{
    struct Case {
        const char* what;
        bool locked;
        BOOL source;
        int hostRequests;
        bool ownMenu;
    };
    const Case cases[] = {
        {"own menu", false, TRUE, 0, true},
        {"the host's", false, FALSE, 1, false},
        {"locked, own", true, TRUE, 0, false},
        {"locked, the host's", true, FALSE, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Testing::ScopedTestEnvironment env;
        Platform::Registry::Key key;
        // The lock value is written before the control is made, so it is in place whenever the
        // control reads it.
        ASSERT_EQ(Platform::Registry::Key::localMachine().create(QString::fromLatin1(kAmbientPropsKey), key),
                  ERROR_SUCCESS);
        ASSERT_EQ(key.setDWord(QString::fromLatin1(kApplicationLocked), c.locked ? 1 : 0), ERROR_SUCCESS);
        // Declared before host so that it is destroyed after it. host.window is a member, not a
        // heap object, and must have left this parent before the parent deletes its children.
        MenuCounter grandparent;
        LegendHost host;
        host.window.setParent(&grandparent);
        grandparent.resize(340, 260);
        grandparent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grandparent));
        host.add("a");
        host.add("b");
        host->SetContextMenuSource(c.source);
        host.list()->setFocus();
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                  host.list()->mapToGlobal(QPoint(5, 5)));
        // sendEvent delivers at once and, as with a real request, passes an ignored event up the
        // parents to grandparent.
        QCoreApplication::sendEvent(host.list(), &request);
        if (c.ownMenu) {
            // The menu may open only after sendEvent has returned, so the test waits for it to
            // appear.
            ASSERT_TRUE(
                Testing::waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_EQ(menu->actions().size(), 1);
            EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("全选(&S)"));
            // Runs the action without a mouse click; it must select both items, a and b.
            menu->actions()[0]->trigger();
            menu->close();
            EXPECT_EQ(host.list()->selectedItems().size(), 2);
        } else {
            // Posted events are delivered before this waits any further.
            QCoreApplication::sendPostedEvents();
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
        EXPECT_EQ(grandparent.requests, c.hostRequests);
    }
}
