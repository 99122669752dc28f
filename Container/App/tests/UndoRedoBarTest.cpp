// The main tool bar's Undo and Redo buttons: the image part runs the command once, the drop-down
// lists the tasks newest first and undoes or redoes the first n with one call, and the mouse,
// keyboard and timer rules that open, scroll and close it.
#include "Container/App/UndoRedoBar.h"
#include "Container/App/MouseHook.h"
#include "Container/Undo/UndoManagerFace.h"
#include "Testing/ContainerFakes/ContainerFakes.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Container;
using namespace Testing;

namespace UndoRedoBarTesting {

// The container's own undo manager behind its COM face, recording UndoTo and RedoTo.
class RecordingUndoManager : public ComObject<UndoManagerFace> {
public:
    // The pointers are for comparison and hold no reference; the fixture's tasks keep the objects
    // alive. A call is noted before it is passed on, so its result makes no difference to the
    // count.
    std::vector<std::pair<QString, ITEVUndoRedo*>> calls;

    HRESULT UndoTo(ITEVUndoRedo* t, LONG c) override
    {
        calls.emplace_back(QStringLiteral("UndoTo"), t);
        return UndoManagerFace::UndoTo(t, c);
    }
    HRESULT RedoTo(ITEVUndoRedo* t, LONG c) override
    {
        calls.emplace_back(QStringLiteral("RedoTo"), t);
        return UndoManagerFace::RedoTo(t, c);
    }

private:
    // The face fetches its history through this override. It is const but returns a pointer that
    // can be written through, hence the mutable member.
    UndoManager* undoHistory() const override { return &m_history; }
    mutable UndoManager m_history;
};

// Shared by all tests and raised by 500 for each event, so no two events carry the same time and
// none goes backwards.
ulong g_time = 1000;

// Sends the event straight to the given widget, so a test has to name the widget that would hold
// the mouse. Qt's buttons value is the state after the event, which is why releases pass NoButton.
void mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons = Qt::LeftButton,
           Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons, Qt::NoModifier);
    e.setTimestamp(g_time += 500);
    QApplication::sendEvent(w, &e);
}

// A point of the list's client area in the middle of an entry.
QPoint entryPoint(CUndoRedoListBox* list, int row)
{
    // Rows count from the start of the list, pixels from the first visible row. With entries 10
    // pixels high and topIndex 1, row 3 gives y = 2 * 10 + 5 = 25.
    const int h = list->itemHeight();
    return QPoint(20, (row - list->topIndex()) * h + h / 2);
}

// Shows a real tool bar in a window, backed by a recording manager and a fake command handler.
// Members are destroyed in reverse order, so the window and its bar go before the services, and
// the services before the tasks and the manager.
class UndoRedoBarTest : public testing::Test {
protected:
    void SetUp() override
    {
        manager = ComPtr<RecordingUndoManager>(new RecordingUndoManager);
        // Step i is stored at tasks[i - 1]. The list shows the newest first, so with n tasks row r
        // is tasks[n - 1 - r].
        for (int i = 1; i <= taskCount(); ++i) {
            tasks.push_back(FakeUndoTask::create(QStringLiteral("Step %1").arg(i)));
            manager->AddTask(1, tasks.back().get(), 0);
        }
        // The manager is filled in either case; withManager decides whether the container offers
        // it to the bar.
        services.emplace(
            TEVContainerServices{FakeContainer::create(), handler, withManager() ? manager : nullptr, {}});
        window.setCentralWidget(elsewhere);
        bar = new CTEVURBar(QStringLiteral("Main"), &window);
        window.addToolBar(bar);
        ASSERT_TRUE(bar->AddUndoRedoButtons());
        window.resize(500, 300);
        window.show();
        // The tests compare screen positions and visibility, so the window has to be on screen
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void TearDown() override
    {
        // A test may end with its list open, also after a failed assertion. The hook count is
        // shared by the whole process, so a list left open would upset the next test.
        for (CUndoRedoButton* b : {bar->undoButton(), bar->redoButton()})
            if (b->dropDown())
                b->dropDown()->Cancel();
        QApplication::processEvents();
        EXPECT_EQ(CMouseHook::count(), 0);
    }
    // These are called from SetUp rather than from a constructor, so the overrides of derived
    // fixtures take effect.
    virtual int taskCount() const { return 5; }
    virtual bool withManager() const { return true; }

    // Presses without releasing, which leaves the mouse held as at the start of a drag. The result
    // is null if no list opened.
    CUndoRedoPopupList* pressArrow(CUndoRedoButton* b)
    {
        mouse(b, QEvent::MouseButtonPress, b->arrowRect().center());
        return b->dropDown();
    }
    // Names the undone tasks in the order they were added, not in the order they were undone.
    QString undoneTexts() const
    {
        QStringList out;
        for (const auto& t : tasks)
            if (t->undoCalls)
                out << t->description;
        return out.join(QLatin1Char(','));
    }

    ComPtr<RecordingUndoManager> manager;
    ComPtr<FakeMenuHandler> handler = FakeMenuHandler::create();
    std::vector<ComPtr<FakeUndoTask>> tasks;
    std::optional<ScopedContainerServices> services;
    QMainWindow window;
    // Has no parent until SetUp makes it the central widget, and the window owns it from then on.
    QLineEdit* elsewhere = new QLineEdit;
    CTEVURBar* bar = nullptr;
};

TEST_F(UndoRedoBarTest, ButtonsHaveTheirSizesAndTheDropDownItsOwn)
{
    CUndoRedoButton* undo = bar->undoButton();
    ASSERT_TRUE(undo && bar->redoButton());
    // The width is the 22 pixels of the image part plus the 15 of the arrow part, which starts at
    // x = 22.
    EXPECT_EQ(undo->size(), QSize(37, 22));
    EXPECT_EQ(undo->imageRect(), QRect(0, 0, 22, 22));
    EXPECT_EQ(undo->arrowRect(), QRect(22, 0, 15, 22));
    CUndoRedoPopupList* popup = pressArrow(undo);
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->size(), QSize(156, 113));
    EXPECT_EQ(popup->pos(), undo->mapToGlobal(QPoint(0, undo->height() + 2)));
    EXPECT_EQ(CMouseHook::count(), 1);
    // Newest first.
    ASSERT_EQ(popup->list()->count(), 5);
    EXPECT_EQ(popup->list()->item(0)->text(), "Step 5");
    EXPECT_EQ(popup->list()->item(4)->text(), "Step 1");
    EXPECT_EQ(popup->statusLine()->text(), "Cancel");
}

TEST_F(UndoRedoBarTest, DraggingSelectsTheNewestEntriesAndReleasingUndoesThemInOneCall)
{
    CUndoRedoPopupList* popup = pressArrow(bar->undoButton());
    ASSERT_TRUE(popup);
    CUndoRedoListBox* list = popup->list();
    EXPECT_TRUE(list->isTracking());
    // The selection runs from the newest entry down to the row under the mouse, so row r means r +
    // 1 actions. Going from row 3 back to row 2 checks that it also shrinks.
    const std::pair<int, const char*> steps[] = {
        {0, "Undoes 1 action"}, {3, "Undoes 4 actions"}, {2, "Undoes 3 actions"}};
    for (const auto& [row, text] : steps) {
        mouse(list->viewport(), QEvent::MouseMove, entryPoint(list, row));
        EXPECT_EQ(list->selectionEnd(), row);
        EXPECT_EQ(popup->statusLine()->text(), text);
    }
    // The drop-down is destroyed later, not during the release, so a guarded pointer watches for
    // it.
    QPointer<CUndoRedoPopupList> alive(popup);
    mouse(list->viewport(), QEvent::MouseButtonRelease, entryPoint(list, 2), Qt::NoButton);
    ASSERT_EQ(manager->calls.size(), 1u);
    EXPECT_EQ(manager->calls[0].first, "UndoTo");
    EXPECT_EQ(manager->calls[0].second, tasks[2].get()); // "Step 3", the third entry
    EXPECT_EQ(undoneTexts(), "Step 3,Step 4,Step 5");
    EXPECT_EQ(bar->undoButton()->dropDown(), nullptr);
    EXPECT_FALSE(bar->undoButton()->isDown());
    QApplication::processEvents();
    // Processing events does not by itself carry out deferred deletions in a test without a
    // running event loop, so they are sent explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(CMouseHook::count(), 0);

    // The undone steps are now the redo list; the texts say "Redoes".
    popup = pressArrow(bar->redoButton());
    ASSERT_TRUE(popup);
    list = popup->list();
    ASSERT_EQ(list->count(), 3);
    // Step 3 was undone last, so it is the first to be redone and heads the list.
    EXPECT_EQ(list->item(0)->text(), "Step 3");
    EXPECT_EQ(popup->statusLine()->text(), "Cancel");
    mouse(list->viewport(), QEvent::MouseMove, entryPoint(list, 1));
    EXPECT_EQ(popup->statusLine()->text(), "Redoes 2 actions");
    mouse(list->viewport(), QEvent::MouseMove, entryPoint(list, 0));
    EXPECT_EQ(popup->statusLine()->text(), "Redoes 1 action");
    mouse(list->viewport(), QEvent::MouseButtonRelease, entryPoint(list, 0), Qt::NoButton);
    ASSERT_EQ(manager->calls.size(), 2u);
    EXPECT_EQ(manager->calls[1],
              std::make_pair(QStringLiteral("RedoTo"), static_cast<ITEVUndoRedo*>(tasks[2].get())));
}

TEST_F(UndoRedoBarTest, ReleasingOverTheButtonKeepsTheListOpenAndEveryCloserUndoesNothing)
{
    enum Closer { Escape, ClickOutside, ClickOnButton, ReleaseOutside };
    // All four rounds share one fixture, so each must leave the button up, the hook gone and no
    // call recorded, or the next round starts wrong.
    for (Closer closer : {Escape, ClickOutside, ClickOnButton, ReleaseOutside}) {
        SCOPED_TRACE(int(closer));
        CUndoRedoButton* button = bar->undoButton();
        CUndoRedoPopupList* popup = pressArrow(button);
        ASSERT_TRUE(popup);
        CUndoRedoListBox* list = popup->list();
        // Four entries are selected first, so a closer that wrongly committed would show up as a
        // recorded call.
        mouse(list->viewport(), QEvent::MouseMove, entryPoint(list, 3));
        if (closer == ReleaseOutside) {
            // Far to the right of the drop-down and the button.
            mouse(list->viewport(), QEvent::MouseButtonRelease, QPoint(400, 20), Qt::NoButton);
        } else {
            // The list holds the mouse during the drag, so the button's centre has to be given in
            // the coordinates of the list's viewport.
            const QPoint overButton =
                list->viewport()->mapFromGlobal(button->mapToGlobal(button->rect().center()));
            mouse(list->viewport(), QEvent::MouseButtonRelease, overButton, Qt::NoButton);
            ASSERT_EQ(button->dropDown(), popup);
            EXPECT_TRUE(popup->isVisible());
            // Letting go over the button turns the drag into an open list with just the first
            // entry selected, whatever was selected before.
            EXPECT_EQ(list->selectionEnd(), 0);
            EXPECT_EQ(popup->statusLine()->text(), "Undoes 1 action");
            EXPECT_FALSE(button->isDown());
            switch (closer) {
            case Escape:
                QTest::keyClick(list, Qt::Key_Escape);
                break;
            case ClickOutside:
                // The line edit knows nothing of the drop-down, so closing depends on the click
                // being noticed outside the list's own event handling.
                mouse(elsewhere, QEvent::MouseButtonPress, QPoint(5, 5));
                mouse(elsewhere, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::NoButton);
                break;
            default:
                mouse(button, QEvent::MouseButtonPress, button->imageRect().center());
                mouse(button, QEvent::MouseButtonRelease, button->imageRect().center(), Qt::NoButton);
                break;
            }
        }
        EXPECT_EQ(button->dropDown(), nullptr);
        EXPECT_FALSE(button->isDown());
        EXPECT_TRUE(manager->calls.empty());
        EXPECT_TRUE(handler->commands.empty()); // the click on the button did not press it
        EXPECT_EQ(CMouseHook::count(), 0);
        // Destroys this round's drop-down before the next round opens another.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class LongUndoListTest : public UndoRedoBarTest {
protected:
    // More entries than the drop-down can show, so that there is something to scroll.
    int taskCount() const override { return 20; }
};

TEST_F(LongUndoListTest, HoldingTheMouseBelowTheListScrollsOneEntryPerTick)
{
    CUndoRedoPopupList* popup = pressArrow(bar->undoButton());
    ASSERT_TRUE(popup);
    CUndoRedoListBox* list = popup->list();
    // The last entry shown, perhaps in part.
    const int last = list->ItemFromPoint(QPoint(20, list->viewport()->height() - 1));
    ASSERT_GT(last, 2);
    // Four scroll steps follow and bring the selection to last + 4. With last at most 14 that is
    // row 18, still inside the 20 entries.
    ASSERT_LT(last, 15);
    // Just below the list, still inside the drop-down.
    const QPoint below(20, list->viewport()->height() + 2);
    ASSERT_TRUE(popup->rect().contains(popup->mapFromGlobal(list->viewport()->mapToGlobal(below))));
    // The first step happens on the move itself, without waiting for the timer.
    mouse(list->viewport(), QEvent::MouseMove, below);
    EXPECT_EQ(list->topIndex(), 1);
    EXPECT_EQ(list->selectionEnd(), last + 1);
    ASSERT_TRUE(list->scrollTimer()->isActive());
    EXPECT_EQ(list->scrollTimer()->interval(), 100);
    for (int tick = 1; tick <= 3; ++tick) {
        // The handler is called directly, so the test does not wait for real ticks. No event loop
        // runs in between, so the running timer cannot add steps of its own.
        list->OnScrollTimer();
        EXPECT_EQ(list->topIndex(), 1 + tick);
        EXPECT_EQ(list->selectionEnd(), last + 1 + tick);
    }
    // The selection ends at row last + 4 after the move and three ticks, and counting from row 0
    // makes that last + 5 actions.
    EXPECT_EQ(popup->statusLine()->text(), QStringLiteral("Undoes %1 actions").arg(last + 5));
    // Back over the list: the scrolling stops.
    mouse(list->viewport(), QEvent::MouseMove, QPoint(20, 2));
    EXPECT_FALSE(list->scrollTimer()->isActive());
    // The point lies in the first visible row, which is row 4 by now, so the selection shrinks to
    // it.
    EXPECT_EQ(list->selectionEnd(), list->topIndex());
    // Above the list it scrolls back up.
    mouse(list->viewport(), QEvent::MouseMove, QPoint(20, -2));
    // Again one step at once, from row 4 to row 3.
    EXPECT_EQ(list->topIndex(), 3);
    EXPECT_TRUE(list->scrollTimer()->isActive());
    mouse(list->viewport(), QEvent::MouseButtonRelease, QPoint(20, -2), Qt::NoButton);
    ASSERT_EQ(manager->calls.size(), 1u);
    // Letting go just above the list commits the top row. Row 3 of 20 is tasks[16], "Step 17".
    EXPECT_EQ(manager->calls[0].second, tasks[size_t(20 - 1 - 3)].get());
}

TEST_F(UndoRedoBarTest, TheKeyboardOpensMovesAndCommits)
{
    CUndoRedoButton* undo = bar->undoButton();
    undo->setFocus();
    // Enter with nothing selected closes without asking the manager.
    QTest::keyClick(undo, Qt::Key_F4);
    CUndoRedoPopupList* popup = undo->dropDown();
    ASSERT_TRUE(popup);
    // Opened by key, the list does not follow the mouse, and nothing is selected until a key or
    // the mouse picks an entry.
    EXPECT_FALSE(popup->list()->isTracking());
    EXPECT_EQ(popup->statusLine()->text(), "Cancel");
    QTest::keyClick(popup->list(), Qt::Key_Return);
    EXPECT_EQ(undo->dropDown(), nullptr);
    EXPECT_TRUE(manager->calls.empty());

    QTest::keyClick(undo, Qt::Key_Down, Qt::AltModifier);
    popup = undo->dropDown();
    ASSERT_TRUE(popup);
    CUndoRedoListBox* list = popup->list();
    // The first Down selects row 0, as nothing was selected before. End leaves the selection at
    // row 2 although the list goes on to row 4.
    const std::pair<Qt::Key, int> keys[] = {{Qt::Key_Down, 0}, {Qt::Key_Down, 1}, {Qt::Key_Down, 2},
                                            {Qt::Key_End, 2},  {Qt::Key_Up, 1},   {Qt::Key_Down, 2}};
    for (const auto& [key, end] : keys) {
        QTest::keyClick(list, key);
        EXPECT_EQ(list->selectionEnd(), end);
    }
    EXPECT_EQ(popup->statusLine()->text(), "Undoes 3 actions");
    // The keypad's Enter commits just as Return does. Row 2 of the five entries is again tasks[2].
    QTest::keyClick(list, Qt::Key_Enter);
    ASSERT_EQ(manager->calls.size(), 1u);
    EXPECT_EQ(manager->calls[0].second, tasks[2].get());
}

TEST_F(UndoRedoBarTest, TheImagePartRunsTheCommandOnceAndFollowsItsUpdate)
{
    for (CUndoRedoButton* b : {bar->undoButton(), bar->redoButton()}) {
        // A press on the image part opens no list, and the command goes out once the button is
        // released.
        mouse(b, QEvent::MouseButtonPress, b->imageRect().center());
        EXPECT_EQ(b->dropDown(), nullptr);
        mouse(b, QEvent::MouseButtonRelease, b->imageRect().center(), Qt::NoButton);
    }
    EXPECT_EQ(handler->commands,
              (std::vector<UINT>{FakeMenuHandler::UndoCommand, FakeMenuHandler::RedoCommand}));
    // The image part goes through the command handler and does not call the undo manager itself.
    EXPECT_TRUE(manager->calls.empty());

    handler->enabled[FakeMenuHandler::UndoCommand] = false;
    // The button takes its state from the handler when it is updated, each command for itself, so
    // Redo stays enabled.
    bar->OnUpdateCmdUI();
    EXPECT_FALSE(bar->undoButton()->isEnabled());
    EXPECT_TRUE(bar->redoButton()->isEnabled());
}

// The manager still exists and holds the tasks, but the container does not offer it, so the bar
// has nothing to list.
class NoUndoManagerTest : public UndoRedoBarTest {
protected:
    bool withManager() const override { return false; }
};

TEST_F(NoUndoManagerTest, TheListOpensEmptyAndAChoiceDoesNothing)
{
    CUndoRedoPopupList* popup = pressArrow(bar->undoButton());
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->list()->count(), 0);
    mouse(popup->list()->viewport(), QEvent::MouseMove, QPoint(20, 5));
    // With no entries there is no row to select, so -1 stays and the release just closes the list.
    EXPECT_EQ(popup->list()->selectionEnd(), -1);
    mouse(popup->list()->viewport(), QEvent::MouseButtonRelease, QPoint(20, 5), Qt::NoButton);
    EXPECT_EQ(bar->undoButton()->dropDown(), nullptr);
    // Checks the tasks themselves, since the recording manager is not connected to the bar here.
    for (const auto& t : tasks)
        EXPECT_EQ(t->undoCalls, 0);
}

TEST_F(UndoRedoBarTest, Screenshot)
{
    CUndoRedoPopupList* popup = pressArrow(bar->undoButton());
    ASSERT_TRUE(popup);
    mouse(popup->list()->viewport(), QEvent::MouseMove, entryPoint(popup->list(), 2));
    QApplication::processEvents();
    // Both pictures go to fixed paths, so the test needs a writable /tmp and replaces the files of
    // an earlier run. The list is still open at the end, and TearDown closes it.
    EXPECT_TRUE(popup->grab().save(QStringLiteral("/tmp/undo-dropdown.png")));
    EXPECT_TRUE(bar->grab().save(QStringLiteral("/tmp/undo-bar.png")));
}

} // namespace UndoRedoBarTesting
