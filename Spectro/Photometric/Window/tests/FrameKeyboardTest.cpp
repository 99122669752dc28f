// The photometric window by keyboard alone: the table keeps the keys after a modal question, the
// tables' context menus open by Shift+F10 and by the Menu key, and the window is maximised and
// restored by keys.
#include "PhotoFrameFixture.h"

#include "Common/TevUtil/ContextMenu.h"
#include "Spectro/Photometric/Window/PhotoView.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Photometric;

// Adds to the fixture what keyboard tests need: an active window, the widget that really takes the
// keys, a modal question that answers itself, and optional pictures.
class PhotoFrameKeyboardTest : public PhotoFrameTesting::PhotoFrameFixture {
protected:
    void openActive()
    {
        ASSERT_TRUE(open());
        main->show();
        // Keys sent to the main window reach this frame only once the main window is active and
        // the frame is its active child, so both are waited for.
        frame->ActivateFrame(TevUI::SW_SHOWNORMAL);
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return main->MDIGetActive() == frame; }));
    }
    // The widget of a table pane that holds the keys (its grid).
    static QWidget* keysOf(Spectrum::CControlWrapper* table)
    {
        QWidget* control = table ? table->GetControlWindow() : nullptr;
        if (!control)
            return nullptr;
        // Starts with the control itself. If that refuses the focus, the first visible descendant
        // that accepts it is taken; from then on target has a focus policy and the loop changes
        // nothing more.
        QWidget* target = control;
        for (QWidget* child : control->findChildren<QWidget*>())
            if (target->focusPolicy() == Qt::NoFocus && child->isVisible() &&
                child->focusPolicy() != Qt::NoFocus)
                target = child;
        return target;
    }
    // A modal question in front of the main window, answered as it shows; then the main window is
    // active again, as the window manager makes it.
    void askModalQuestion()
    {
        QDialog question(main.get());
        question.setWindowTitle(QStringLiteral("Question"));
        // Its button takes the keys while it is up.
        new QPushButton(QStringLiteral("OK"), &question);
        bool shown = false;
        // The focus entering the dialog is the sign that it is up. The flag lets this happen once,
        // and accept is queued so that it runs from the dialog's own event loop, not inside the
        // focus change. With the dialog as context, the connection ends when the dialog is
        // destroyed.
        QObject::connect(qApp, &QApplication::focusChanged, &question, [&](QWidget*, QWidget* now) {
            if (shown || !now || now->window() != &question)
                return;
            shown = true;
            QMetaObject::invokeMethod(
                &question, [&question] { question.accept(); }, Qt::QueuedConnection);
        });
        question.exec();
        // Proves that the question really held the focus; otherwise the focus check after it would
        // show nothing.
        ASSERT_TRUE(shown);
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    // A picture of the main window (and an open menu over it) when pictures are asked for.
    void shot(const QString& name) const
    {
        const QByteArray folder = qgetenv("ORVEXA_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        QPixmap picture = main->grab();
        if (QMenu* menu = openMenu()) {
            // An open menu is a window of its own and missing from the main window's picture, so
            // it is painted in at its screen position turned into main window coordinates.
            QPainter painter(&picture);
            painter.drawPixmap(main->mapFromGlobal(menu->pos()), menu->grab());
        }
        picture.save(QString::fromLocal8Bit(folder) + u'/' + name + QStringLiteral(".png"));
    }
    // Null when no popup is open, and also when the open popup is not a menu.
    QMenu* openMenu() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }
    static QStringList commandTexts(QMenu* menu)
    {
        QStringList items;
        // Actions with command id 0 are left out of the list.
        for (QAction* a : menu->actions())
            if (TevUtil::ContextMenuCommandId(a) != 0)
                items << a->text();
        return items;
    }
};

// Runs for the standard and the sample table in turn: focus the grid, ask the question, then
// expect the focus on the same grid again.
TEST_F(PhotoFrameKeyboardTest, TheTableKeepsTheKeysAfterAModalQuestion)
{
    openActive();
    for (Spectrum::CControlWrapper* table :
         std::initializer_list<Spectrum::CControlWrapper*>{doc->GetStandardGrid(), doc->GetSampleGrid()}) {
        QWidget* grid = keysOf(table);
        ASSERT_TRUE(grid);
        SCOPED_TRACE(grid->metaObject()->className());
        grid->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));
        ASSERT_NO_FATAL_FAILURE(askModalQuestion());
        (void)QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; });
        // The wait before this ignores its result, so the picture is taken even when the focus
        // does not return. The wait after it decides the test and names the widget that has the
        // focus instead.
        shot(QStringLiteral("focus-after-question-%1").arg(grid->metaObject()->className()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == grid; }))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "no focus");
    }
}

// Tries both keys on both tables, four rounds in all. Each round ends with the menu closed, as the
// next one takes any open menu for its own.
TEST_F(PhotoFrameKeyboardTest, ShiftF10AndTheMenuKeyOpenEachTablesContextMenu)
{
    openActive();
    const struct {
        const char* name;
        QKeyCombination key;
    } keys[] = {{"Shift+F10", QKeyCombination(Qt::SHIFT, Qt::Key_F10)},
                {"Menu", QKeyCombination(Qt::Key_Menu)}};
    for (Spectrum::CControlWrapper* table :
         std::initializer_list<Spectrum::CControlWrapper*>{doc->GetStandardGrid(), doc->GetSampleGrid()})
        for (const auto& k : keys) {
            QWidget* grid = keysOf(table);
            ASSERT_TRUE(grid);
            SCOPED_TRACE(k.name);
            grid->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));
            // Through the window, as a keyboard's key comes.
            QTest::keyClick(main->windowHandle(), k.key.key(), k.key.keyboardModifiers());
            (void)QTest::qWaitFor([&] { return openMenu() != nullptr; });
            // The plus sign is replaced for the file name: Shift+F10 on the standard table gives
            // context-menu-standard-Shift-F10.
            shot(QStringLiteral("context-menu-%1-%2")
                     .arg(QLatin1String(table == doc->GetStandardGrid() ? "standard" : "sample"),
                          QString::fromLatin1(k.name).replace(u'+', u'-')));
            ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() != nullptr; }));
            QMenu* menu = openMenu();
            EXPECT_TRUE(commandTexts(menu).contains(QStringLiteral("&Method...")))
                << commandTexts(menu).join(u'|').toStdString();
            // At the current cell, inside the table.
            EXPECT_TRUE(table->GetControlWindow()->rect().contains(
                table->GetControlWindow()->mapFromGlobal(menu->pos())));
            // Without this wait a menu still closing could satisfy the next round before its key
            // has done anything.
            QTest::keyClick(menu, Qt::Key_Escape);
            ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() == nullptr; }));
        }
}

// Follows one window through maximise, close, reopen and restore. The frame and grid pointers are
// used again after the close, so the test relies on closing leaving both objects alive.
TEST_F(PhotoFrameKeyboardTest, CtrlF10MaximisesTheWindowAndCtrlF5RestoresIt)
{
    openActive();
    QWidget* grid = keysOf(doc->GetSampleGrid());
    ASSERT_TRUE(grid);
    grid->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));
    ASSERT_FALSE(frame->isMaximized());
    QTest::keyClick(main->windowHandle(), Qt::Key_F10, Qt::ControlModifier);
    (void)QTest::qWaitFor([&] { return frame->isMaximized(); });
    shot(QStringLiteral("ctrl-f10-maximised"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isMaximized(); }));
    // Kept over closing and opening the window again.
    frame->close();
    // Read while the window is closed: the frame itself has to remember the maximised state for
    // the SW_SHOW below to bring it back.
    EXPECT_TRUE(frame->wasZoomed());
    frame->ActivateFrame(TevUI::SW_SHOW);
    ASSERT_TRUE(frame->isMaximized());
    // The focus is put back in the grid after the reopening, so that Ctrl+F5 starts from the table
    // as Ctrl+F10 did.
    grid->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));
    QTest::keyClick(main->windowHandle(), Qt::Key_F5, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !frame->isMaximized(); }));
    // Alt+- opens the window's own menu.
    QTest::keyClick(main->windowHandle(), Qt::Key_Minus, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() != nullptr; }));
    // Compares the menu objects, not their texts: the popup must be the very menu the frame hands
    // out.
    EXPECT_EQ(openMenu(), frame->systemMenu());
    QTest::keyClick(openMenu(), Qt::Key_Escape);
}

} // namespace
