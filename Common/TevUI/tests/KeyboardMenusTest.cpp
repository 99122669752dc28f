// The keys of the MDI frames that a Windows user reaches for: Shift+F10 and the Menu key give the
// focus widget (or the parent that takes it) a keyboard context-menu event, once per key; inside a
// child Ctrl+F10 maximises it and Ctrl+F5 restores it; the child's keys come back to where they
// were when the main window is active again after a modal dialog.
#include "Common/TevUI/KeyboardMenus.h"
#include "Common/TevUI/DocView.h"
#include "Common/TevUtil/MessageService.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A pane that takes keys but leaves context menus to its parent, as a table's grid does.
class Pane : public QLineEdit {
protected:
    void contextMenuEvent(QContextMenuEvent* event) override { event->ignore(); }
};

// The parent that shows the menu: it counts the keyboard requests it gets.
class Host : public QWidget {
public:
    int keyboardMenus = 0, mouseMenus = 0;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override
    {
        ++(event->reason() == QContextMenuEvent::Keyboard ? keyboardMenus : mouseMenus);
        event->accept();
    }
};

class KeyboardMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.resize(800, 600);
        child = new TevUI::CMDIChildWnd;
        host = new Host;
        auto* layout = new QVBoxLayout(host);
        first = new Pane;
        second = new Pane;
        layout->addWidget(first);
        layout->addWidget(second);
        child->setWidget(host);
        main.mdiArea()->addSubWindow(child);
        main.show();
        child->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
        main.mdiArea()->setActiveSubWindow(child);
    }
    void focus(QWidget* w)
    {
        w->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->hasFocus(); }));
    }

    TevUI::CMDIFrameWnd main;
    TevUI::CMDIChildWnd* child = nullptr;
    Host* host = nullptr;
    Pane* first = nullptr;
    Pane* second = nullptr;
};

TEST_F(KeyboardMenus, ShiftF10AndTheMenuKeyAskForTheContextMenuOnceAndOtherKeysDoNot)
{
    ASSERT_NO_FATAL_FAILURE(focus(second));
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int menus;
    } cases[] = {
        {Qt::Key_F10, Qt::ShiftModifier, 1},  {Qt::Key_Menu, Qt::NoModifier, 1},
        {Qt::Key_F10, Qt::NoModifier, 0},     {Qt::Key_F10, Qt::ControlModifier, 0},
        {Qt::Key_Menu, Qt::ShiftModifier, 0}, {Qt::Key_F9, Qt::ShiftModifier, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        host->keyboardMenus = host->mouseMenus = 0;
        // As a keyboard's key comes: through the main window.
        QTest::keyClick(main.windowHandle(), c.key, c.modifiers);
        EXPECT_EQ(host->keyboardMenus, c.menus);
        EXPECT_EQ(host->mouseMenus, 0);
    }
}

TEST_F(KeyboardMenus, CtrlF10MaximisesTheChildHoldingTheFocusAndCtrlF5RestoresIt)
{
    auto* other = new TevUI::CMDIChildWnd;
    other->setWidget(new QLineEdit);
    main.mdiArea()->addSubWindow(other);
    other->show();
    main.mdiArea()->setActiveSubWindow(child);
    ASSERT_NO_FATAL_FAILURE(focus(first));
    QTest::keyClick(main.windowHandle(), Qt::Key_F10, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return child->isMaximized(); }));
    EXPECT_FALSE(other->isMaximized());
    QTest::keyClick(main.windowHandle(), Qt::Key_F5, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !child->isMaximized(); }));
}

TEST_F(KeyboardMenus, TheChildsKeysComeBackAfterAModalDialog)
{
    ASSERT_NO_FATAL_FAILURE(focus(second));
    {
        QDialog dialog(&main);
        new QLineEdit(&dialog);
        QObject::connect(qApp, &QApplication::focusChanged, &dialog, [&](QWidget*, QWidget* now) {
            if (now && now->window() == &dialog)
                QMetaObject::invokeMethod(
                    &dialog, [&dialog] { dialog.accept(); }, Qt::QueuedConnection);
        });
        dialog.exec();
    }
    // Nothing holds the keys now (the MDI area clears a deactivated child's focus); the window
    // manager makes the main window active again.
    if (QWidget* focus = QApplication::focusWidget())
        focus->clearFocus();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->hasFocus(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
}

// A question of the program's own message service: answered by its Enter, it gives the keys back
// to the pane that had them, also when they were taken from it while the box was up.
TEST_F(KeyboardMenus, AQuestionGivesTheKeysBackToThePaneThatHadThem)
{
    ASSERT_NO_FATAL_FAILURE(focus(second));
    bool asked = false;
    const QMetaObject::Connection watch =
        QObject::connect(qApp, &QApplication::focusChanged, &main, [&](QWidget*, QWidget* now) {
            auto* box = now ? qobject_cast<QMessageBox*>(now->window()) : nullptr;
            if (!box || asked)
                return;
            asked = true;
            // The area clears a deactivated child's focus; the box is answered by its Enter.
            second->clearFocus();
            QMetaObject::invokeMethod(
                box, [box] { QTest::keyClick(box, Qt::Key_Return); }, Qt::QueuedConnection);
        });
    EXPECT_EQ(TevUtil::AfxMessageBox(QStringLiteral("Continue?"), MB_YESNO | MB_ICONQUESTION), IDYES);
    QObject::disconnect(watch);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->hasFocus(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
}

} // namespace
