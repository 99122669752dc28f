/*
 * Drives a graph's context menu, the notifications its client gets, the mouse over floating labels
 * and the crosshair by keyboard, with a new GraphHost for every case. Recorder plays the client
 * and keeps what the graph reports, while Target plays an object that receives the command event
 * of a menu item. openMenu displays the menu inside the plot and waits for it. The tests then look
 * up actions by object name, which holds the command id as decimal text. What reaches the Recorder
 * depends on the mask given to EnableNotifications, so a test sets that mask before it sends
 * input.
 */
#include "GraphHost.h"

#include "Spectro/PhotometricsComponents/GraphWin/FloatingLabel.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphMessages.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphStrings.h"
#include "Spectro/PhotometricsComponents/GraphWin/LabelTracker.h"

#include "Testing/Wait.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

using namespace GraphWin;
using Testing::waitFor;

namespace MenuTesting {

// Keeps the callback arguments the tests compare and drops the rest. The leading number of the
// callbacks is ignored, so a Recorder can't tell two graphs apart and serves one graph at a time.
// Mouse messages are stored without their coordinates, while context menu points are kept.
struct Recorder : CGraphNotify {
    std::vector<UINT> events, mouse;
    std::vector<QPoint> menuPoints;
    std::vector<quintptr> commands;
    void OnGraphMouse(UINT, UINT message, UINT, int, int) override { mouse.push_back(message); }
    void OnGraphEvent(UINT, UINT code) override { events.push_back(code); }
    void OnGraphPageApplied(UINT, DWORD) override {}
    void OnGraphMenuCommand(UINT, quintptr w, qintptr) override { commands.push_back(w); }
    void OnGraphContextMenu(UINT, int x, int y) override { menuPoints.emplace_back(x, y); }
};

// Receives the commands of its menu items.
struct Target : QObject {
    std::vector<quintptr> commands;
    // The type is compared before the cast, because GraphCommandEvent is told from other events by
    // its registered type alone. Other events go on to QObject::event, which QObject needs for its
    // own work such as timers and deferred deletion. Returning true marks the command as handled.
    bool event(QEvent* e) override
    {
        if (e->type() != GraphCommandEvent::type())
            return QObject::event(e);
        commands.push_back(static_cast<GraphCommandEvent*>(e)->wParam);
        return true;
    }
};

QStringList itemIds(QMenu* menu)
{
    QStringList ids;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            ids << (a->menu() ? QStringLiteral("crosshair") : a->objectName());
    return ids;
}

// The point lies 10 pixels inside the plot's top left corner, since a request outside the plot
// opens no menu. DisplayMenu takes global coordinates, hence h.global. The callers close the
// returned menu themselves.
QMenu* openMenu(GraphHost& h)
{
    const Rect p = h.g().state().plotRect;
    QMenu* menu = h.g().menu().DisplayMenu(h.global(QPoint(p.left + 10, p.top + 10)));
    EXPECT_TRUE(waitFor([&] { return menu->isVisible(); }));
    return menu;
}

// One bit adds one entry, and 14700 is there even for 0. The entries do not follow the order of
// the bits: with 63 the item of bit 16 (14705) comes second, ahead of those of bits 2, 4 and 8. 63
// also contains bit 32, which adds no entry to this list.
TEST(GraphMenu, ItemsByTheConfigurationBits)
{
    const struct {
        long config;
        QStringList ids;
    } cases[] = {
        {0, {"14700"}},
        {1, {"14704", "14700"}},
        {2, {"crosshair", "14700"}},
        {4, {"14706", "14700"}},
        {8, {"14707", "14700"}},
        {16, {"14705", "14700"}},
        {63, {"14704", "14705", "crosshair", "14706", "14707", "14700"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        // A new graph for each case, so that the bits of the case before cannot carry over.
        GraphHost h;
        h.graph.SetMenuConfiguration(c.config);
        QMenu* menu = openMenu(h);
        EXPECT_EQ(itemIds(menu), c.ids);
        menu->close();
    }
}

// The items' texts come from the library's language resources; an item they lack keeps its
// built-in text.
TEST(GraphMenu, ItemTextsFromTheLanguageResources)
{
    const Platform::Resources::ResourceHandle language =
        Platform::Resources::loadLanguageLibrary(QString::fromUtf8(GRAPH_TEST_LANGUAGE));
    // Checked before the handle is swapped, so a language library that did not load leaves the
    // current resources in place.
    ASSERT_NE(language, nullptr);
    // The handle is shared by all graphs of the process, so it is kept here to be put back. The
    // inner block ends the host's life before that happens, so this graph works with one set of
    // resources from start to end.
    const Platform::Resources::ResourceHandle previous = graphResources();
    setGraphResources(language);
    {
        GraphHost h;
        h.graph.SetMenuConfiguration(63);
        QMenu* menu = openMenu(h);
        for (const int id : {ID_GRAPH_COPY, ID_GRAPH_PROPERTIES, ID_GRAPH_AUTO_SCALE}) {
            SCOPED_TRACE(id);
            // The text id is derived from both the menu's id and the command's id. The expected
            // text is looked up in the language library first and in the built-in resources only
            // if that fails, the fallback the menu itself has to show.
            const UINT textId = menuTextId(IDR_GRAPH_MENU, UINT(id));
            QString expected;
            if (!language->findString(textId, expected)) {
                ASSERT_TRUE(graphBuiltInResources()->findString(textId, expected));
            }
            const QAction* item = menu->findChild<QAction*>(QString::number(id));
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->text(), expected);
        }
        menu->close();
    }
    setGraphResources(previous);
}

// Position 0 puts "First" at the top. Position 99 is far past the end, and the items are added all
// the same. Two items may share an id, and both then appear in the menu.
TEST(GraphMenu, ClientItemsByPositionAndEveryItemOfAnIdRuns)
{
    GraphHost h;
    Recorder recorder;
    Target target;
    h.graph.EnableNotifications(&recorder, 0);
    h.graph.AddMenuItem(QStringLiteral("First"), 40001, 0, &target);
    h.graph.AddMenuItem(QStringLiteral("Twice"), 40002, 99, &target);
    h.graph.AddMenuItem(QStringLiteral("Twice too"), 40002, 99, nullptr);
    QMenu* menu = openMenu(h);
    const QStringList ids = itemIds(menu);
    EXPECT_EQ(ids.first(), QStringLiteral("40001"));
    EXPECT_EQ(ids.count(QStringLiteral("40002")), 2);
    // Two actions bear this name and one of them is triggered once. The target and the client each
    // get 40002 exactly once, and neither hears of 40001.
    menu->findChild<QAction*>(QStringLiteral("40002"))->trigger();
    EXPECT_EQ(target.commands, std::vector<quintptr>{40002});
    EXPECT_EQ(recorder.commands, std::vector<quintptr>{40002});
    menu->close();
    // A call removes one item of the id. The two "Twice" items therefore need two calls, and the
    // third finds nothing and returns 0.
    EXPECT_EQ(h.graph.RemoveMenuItem(40002), GRAPH_OK);
    EXPECT_EQ(h.graph.RemoveMenuItem(40002), GRAPH_OK);
    EXPECT_EQ(h.graph.RemoveMenuItem(40002), 0);
}

// The Lock item can be used only while the crosshair is displayed, and its text names what
// choosing it would do: it offers to unlock once the crosshair is locked. Items 14702 and 14703
// sit in the submenu and are still found from the top menu, because findChild searches through
// descendants.
TEST(GraphMenu, TheLockItemFollowsTheCrosshair)
{
    const struct {
        bool shown, locked, enabled;
        const char* text;
    } cases[] = {
        {false, false, false, "锁定(&K)"},
        {true, false, true, "锁定(&K)"},
        {true, true, true, "解锁(&K)"},
    };
    for (const auto& c : cases) {
        GraphHost h;
        h.graph.DisplayCrossHair(c.shown);
        h.graph.LockCrossHair(c.locked);
        QMenu* menu = openMenu(h);
        const QAction* lock = menu->findChild<QAction*>(QStringLiteral("14703"));
        ASSERT_NE(lock, nullptr);
        EXPECT_EQ(lock->isEnabled(), c.enabled);
        EXPECT_EQ(lock->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("14702"))->isChecked(), c.shown);
        menu->close();
    }
}

// Calls OnCommand directly, without a menu on screen, and checks the effect of the command on the
// graph. Mask 1 lets through graph events, which is the kind compared here.
TEST(GraphMenu, CommandsAndTheirEvents)
{
    GraphHost h;
    Recorder recorder;
    h.graph.EnableNotifications(&recorder, 1);
    // The property sheet, cancelled: 2.
    QTimer::singleShot(0, [] {
        if (QWidget* sheet = QApplication::activeModalWidget())
            sheet->close();
    });
    EXPECT_EQ(h.g().menu().OnCommand(ID_GRAPH_PROPERTIES, 0), 2);
    h.g().menu().OnCommand(ID_GRAPH_COPY, 0);
    // Comparing the whole list also shows that the cancelled sheet sent no event.
    EXPECT_EQ(recorder.events, std::vector<UINT>{GE_COPIED});
    // The x values run from 200 to 800, so scaling to the data has to bring the upper x limit to
    // exactly 800.
    const double x[] = {200, 800}, y[] = {0.1, 0.9};
    h.graph.AddPlotData(QStringLiteral("a"), 1, x, y, 2, 0, 0, 0);
    h.g().menu().OnCommand(ID_GRAPH_AUTO_SCALE, 0);
    double low = 0, high = 0;
    h.graph.GetXAxisLimits(&low, &high);
    EXPECT_EQ(high, 800);
    EXPECT_EQ(recorder.events.back(), UINT(GE_AUTO_SCALED));
    h.g().menu().OnCommand(ID_GRAPH_LEGEND, 0);
    EXPECT_TRUE(h.graph.IsLegendVisible());
    // Show comes before Lock, the order the menu imposes by disabling Lock while the crosshair is
    // hidden.
    h.g().menu().OnCommand(ID_GRAPH_CROSSHAIR_SHOW, 0);
    EXPECT_TRUE(h.graph.IsCrossHairVisible());
    h.g().menu().OnCommand(ID_GRAPH_CROSSHAIR_LOCK, 0);
    EXPECT_TRUE(h.graph.IsCrossHairLocked());
}

// Each mask holds a single bit and every case gets the same input, so a notification let through
// by the wrong bit shows up in a column that should be false.
TEST(GraphNotifications, TheMaskChoosesWhatTheClientHears)
{
    const struct {
        long mask;
        bool events, menuPoints, moves, left, right, doubleClick;
    } cases[] = {
        {0x20, false, true, false, false, false, false}, {1, true, false, false, false, false, false},
        {4, false, false, true, false, false, false},    {8, false, false, false, true, false, false},
        {0x10, false, false, false, false, true, false}, {0x1000, false, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        GraphHost h;
        Recorder r;
        h.graph.EnableNotifications(&r, c.mask);
        const Rect p = h.g().state().plotRect;
        // One point lies inside the plot and the other near the widget's corner, outside it.
        const QPoint in(p.left + 30, p.top + 30), out(2, 2);
        h.g().SendGraphEvent(GE_ZOOMED);
        moveMouse(&h.g(), in);
        QTest::mouseClick(&h.g(), Qt::LeftButton, {}, in);
        QTest::mouseClick(&h.g(), Qt::RightButton, {}, out);
        // QTest's right click sends only a press and a release, so the request for a context menu
        // is sent as an event of its own.
        QContextMenuEvent menu(QContextMenuEvent::Mouse, out, h.global(out));
        QCoreApplication::sendEvent(&h.g(), &menu); // outside the plot: no menu, still told
        // Sent alone, because QTest::mouseDClick would add presses and releases of its own.
        QMouseEvent twice(QEvent::MouseButtonDblClick, out, h.global(out), Qt::LeftButton, Qt::LeftButton,
                          {});
        QCoreApplication::sendEvent(&h.g(), &twice);
        // Asks whether a message came at all, not how often, since a simulated click or move may
        // produce more than one.
        const auto has = [&](UINT m) { return std::count(r.mouse.begin(), r.mouse.end(), m) > 0; };
        EXPECT_EQ(!r.events.empty(), c.events);
        EXPECT_EQ(r.menuPoints.size(), c.menuPoints ? 1u : 0u);
        EXPECT_EQ(has(GM_MOUSEMOVE), c.moves);
        EXPECT_EQ(has(GM_LBUTTONDOWN) && has(GM_LBUTTONUP), c.left);
        EXPECT_EQ(has(GM_RBUTTONDOWN) && has(GM_RBUTTONUP), c.right);
        EXPECT_EQ(has(GM_LBUTTONDBLCLK), c.doubleClick);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (c.menuPoints) {
            // The client gets the point in global coordinates, not relative to the graph.
            EXPECT_EQ(r.menuPoints.front(), h.global(out));
        }
    }
}

TEST(GraphMouse, LabelsReleasesAndTheTrackerGrab)
{
    GraphHost h;
    Recorder r;
    // 0x1FFF includes the mouse bits used above, so an empty record below means that the graph
    // held the message back and not that the mask did.
    h.graph.EnableNotifications(&r, 0x1FFF);
    const Rect p = h.g().state().plotRect;
    // A release on nothing is not reported.
    QTest::mouseRelease(&h.g(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(r.mouse.empty());
    h.graph.AddFloatingLabel(h.global(QPoint(p.left + 40, p.top + 40)));
    // A newly added label is the selected one, which is how the test gets hold of it. It is
    // deselected next, so that the press has a selection to make.
    CFloatingLabel* label = h.g().floatingLabelsPart().SelectedFloatingLabel();
    ASSERT_NE(label, nullptr);
    h.g().floatingLabelsPart().DeselectFloatingLabel(true);
    // A press on a label selects it and is not reported.
    QTest::mousePress(&h.g(), Qt::LeftButton, {}, label->rect().center());
    EXPECT_EQ(h.g().floatingLabelsPart().SelectedFloatingLabel(), label);
    EXPECT_TRUE(r.mouse.empty());
    QTest::mouseRelease(&h.g(), Qt::LeftButton, {}, label->rect().center());
    // Hovering the tracker holds the mouse; leaving it lets go.
    r.mouse.clear();
    // Three pixels outside the label's corner, yet still on the tracker around the selected label.
    // While the graph holds the grab it also gets moves that happen outside it, so it can notice
    // the mouse leaving. A grab kept too long would withhold the mouse from other widgets.
    moveMouse(&h.g(), label->rect().topLeft() - QPoint(3, 3));
    EXPECT_TRUE(h.g().state().stateFlags & GSF_OVER_TRACKER);
    EXPECT_EQ(QWidget::mouseGrabber(), &h.g());
    moveMouse(&h.g(), QPoint(p.right - 10, p.bottom - 10));
    EXPECT_FALSE(h.g().state().stateFlags & GSF_OVER_TRACKER);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST(GraphKeyboard, TheMenuKeyReachesEveryItemAndShowsAndLocksTheCrosshair)
{
    GraphHost h;
    h.g().setFocus();
    // The focus may arrive only after events are processed, and the menu key goes to the graph
    // because it has the focus.
    ASSERT_TRUE(waitFor([&] { return h.g().hasFocus(); }));
    // Returns null both when no popup appears in time and when the popup is not a QMenu, so the
    // callers check the result before using it.
    const auto menuByKey = [&]() -> QMenu* {
        QTest::keyClick(&h.g(), Qt::Key_Menu);
        if (!waitFor([] { return QApplication::activePopupWidget() != nullptr; }))
            return nullptr;
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    };
    // Every standard item is reached with the arrows.
    QMenu* menu = menuByKey();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QStringLiteral("14604"));
    QStringList reached;
    // Eight steps over six entries run past the end and wrap round, so the result does not depend
    // on where the highlight starts. Duplicates are removed and the rest sorted before comparing;
    // "crosshair" ends up last because digits sort before letters.
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(menu, Qt::Key_Down);
        if (QAction* a = menu->activeAction())
            reached << (a->menu() ? QStringLiteral("crosshair") : a->objectName());
    }
    reached.removeDuplicates();
    reached.sort();
    EXPECT_EQ(reached, (QStringList{"14700", "14704", "14705", "14706", "14707", "crosshair"}));
    menu->close();
    // Crosshair > Show, then Crosshair > Lock.
    for (const int steps : {0, 1}) {
        menu = menuByKey();
        ASSERT_NE(menu, nullptr);
        // Ends at the entry that has a submenu; the check above showed that the arrows reach it.
        while (!menu->activeAction() || !menu->activeAction()->menu())
            QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Right);
        QMenu* sub = menu->activeAction()->menu();
        ASSERT_TRUE(waitFor([&] { return sub->isVisible(); }));
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(sub, Qt::Key_Down);
        // Opening with the Right key may or may not highlight the first item. If nothing is
        // highlighted, one more Down makes sure that Return has an item to act on.
        if (!sub->activeAction())
            QTest::keyClick(sub, Qt::Key_Down);
        QTest::keyClick(sub, Qt::Key_Return);
        // Waits until the popups are gone, otherwise the next round could take the old menu for
        // the new one.
        ASSERT_TRUE(waitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    }
    EXPECT_TRUE(h.graph.IsCrossHairVisible());
    EXPECT_TRUE(h.graph.IsCrossHairLocked());
}

} // namespace MenuTesting
