// The spectrum window by keyboard: the module's accelerator keys reach the document's instrument
// commands while the window is the active one, wherever the focus is in the main window (its dock
// bars too) but not in a modal dialog, and Escape resets the sipper only while the tool
// bar shows one.
#include "Spectro/Spectrum/Window/tests/WindowFixture.h"

#include "Spectro/Spectrum/Window/InstrumentToolBar.h"
#include "Spectro/Spectrum/Window/WindowStrings.h"

#include <QDialog>
#include <QDockWidget>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTest>
#include <QTreeWidget>

namespace FrameKeysTesting {

using namespace WindowTesting;
using Spectrum::CSpectrumChildFrame;

// Gives the window a fake instrument bar with one fake driver, so that the effect of a key can be
// read from the driver's recorded calls and its count of zeros. SetUp prepares the driver and the
// bar, open() brings up the window and waits until its document has the instrument, and press()
// types a key where the focus is.
class FrameKeysTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        bar = Testing::FakeInstrumentBar::create();
        // The bar goes into the container before a window is opened, since a window takes its
        // instrument when it becomes active.
        container->instrumentBar = ComPtr<ITEVInstrumentBar>(bar.get());
        driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instrument");
        driver->Connect();
        bar->addInstrument(QStringLiteral("RX-230"),
                           ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())));
    }
    // The window opened and made the active one: it takes the instrument.
    void open()
    {
        doc = openWindow();
        frame = frameOf(doc);
        ASSERT_NE(frame, nullptr);
        main->show();
        // Activation comes through the event loop, and a widget gets the keyboard focus only in
        // the active window, so setFocus() has to wait for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        frame->setFocus();
        // The wait ends as soon as the document has its instrument. The 20 seconds are only the
        // upper limit.
        ASSERT_TRUE(QTest::qWaitFor([&] { return doc->GetInstrument() != nullptr; }, 20000));
    }
    // Types into the widget that has the focus, as a keyboard would, and into the main window when
    // no widget has it.
    void press(QKeyCombination key)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : main.get(), key.key(),
                        key.keyboardModifiers());
    }

    ComPtr<Testing::FakeInstrumentBar> bar;
    ComPtr<Testing::FakeDriver> driver = Testing::FakeDriver::create();
    TestDoc* doc = nullptr;
    CSpectrumChildFrame* frame = nullptr;
};

TEST_F(FrameKeysTest, TheAcceleratorKeysRunTheInstrumentCommands)
{
    struct Case {
        const char* what;
        bool cellChanger, sipper;
        QKeyCombination key;
        const char* call; // the driver call the key leads to
        int count;
    };
    // F11 has two meanings, chosen by the attached device: it moves the cell changer or runs the
    // sipper, which takes two driver calls. The last two rows expect 0 calls, because the device
    // that their key needs is not attached.
    const Case cases[] = {
        {"F6 zeroes", false, false, QKeyCombination(Qt::Key_F6), "AutoZero", 1},
        {"F11 moves the cell changer", true, false, QKeyCombination(Qt::Key_F11), "MoveToCell", 1},
        {"F12 moves it to the first cell", true, false, QKeyCombination(Qt::Key_F12), "MoveToCell", 1},
        {"Ctrl+F12 initialises it", true, false, QKeyCombination(Qt::CTRL, Qt::Key_F12),
         "InitializeCellChanger", 1},
        {"F11 sips", false, true, QKeyCombination(Qt::Key_F11), "ExecuteSipperOperation", 2},
        {"Escape resets the sipper", false, true, QKeyCombination(Qt::Key_Escape), "StopPump", 1},
        {"Escape without a sipper resets nothing", true, false, QKeyCombination(Qt::Key_Escape), "StopPump",
         0},
        {"Ctrl+F12 without a cell changer initialises nothing", false, false,
         QKeyCombination(Qt::CTRL, Qt::Key_F12), "InitializeCellChanger", 0},
    };
    driver->sipperType = 1;
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: the driver's flags are set first, then the document reads them, and
        // then the frame brings its bars and keys into line. One window serves all the rows, so
        // both flags are set anew each time.
        driver->cellChangerAttached = c.cellChanger;
        driver->sipperAttached = c.sipper;
        doc->UpdateInstrumentState();
        frame->OnCommand(0); // the tool bars and keys follow the new state
        // Cleared only after the updates, so that driver calls made by them are not counted as the
        // key's.
        driver->clearCalls();
        messages.clear();
        press(c.key);
        EXPECT_EQ(driver->calls().count(QString::fromLatin1(c.call)), c.count)
            << driver->calls().join(' ').toStdString();
        // The cookie must be 0 again after each row, also where the key does nothing.
        EXPECT_EQ(doc->GetLockCookie(), 0u);
    }
}

TEST_F(FrameKeysTest, TheKeysActOnTheActiveWindowWhereverTheFocusIsInTheMainWindow)
{
    open();
    // The window's legend bar and a tree bar of the main window, docked as the container docks them.
    main->addDockWidget(Qt::LeftDockWidgetArea, frame->legendBar());
    auto* treeBar = new QDockWidget(QStringLiteral("Data"), main.get());
    auto* tree = new QTreeWidget(treeBar);
    treeBar->setWidget(tree);
    main->addDockWidget(Qt::RightDockWidgetArea, treeBar);
    frame->legendBar()->show();
    // The focus goes to the widget inside the dock bar, or to the bar itself when it holds none.
    QWidget* legend = frame->legendBar()->widget() ? frame->legendBar()->widget() : frame->legendBar();
    legend->setFocusPolicy(Qt::StrongFocus);

    struct Case {
        const char* what;
        QWidget* focus;
    };
    const Case cases[] = {{"the window", frame}, {"the legend bar", legend}, {"the tree bar", tree}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.focus->setFocus();
        // The focus may end up on a child of the chosen widget, for example on a view inside the
        // frame, and that counts as well.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            QWidget* now = QApplication::focusWidget();
            return now == c.focus || c.focus->isAncestorOf(now);
        }));
        // Set back for each place, so exactly one zero is expected each time: 0 would mean that
        // the key was lost, 2 that it was handled twice.
        driver->autoZeros = 0;
        press(QKeyCombination(Qt::Key_F6));
        EXPECT_EQ(driver->autoZeros, 1);
    }

    // A second window made the active one takes the keys.
    TestDoc* second = openWindow();
    ASSERT_NE(frameOf(second), nullptr);
    main->mdiArea()->setActiveSubWindow(frameOf(second));
    ASSERT_TRUE(QTest::qWaitFor([&] { return second->GetInstrument() != nullptr; }, 20000));
    // The tree bar lies outside both spectrum windows, so only the active window can decide which
    // of them answers.
    tree->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == tree; }));
    driver->autoZeros = 0;
    press(QKeyCombination(Qt::Key_F6));
    EXPECT_EQ(driver->autoZeros, 1) << "one zero, by the active window";
}

// Another module's window in the same area: it keeps the keys that reach it.
class KeyRecorder : public QWidget {
public:
    QList<QKeyCombination> keys;

protected:
    // The base class is not called, so the event stays accepted and does not travel on to the
    // parent widgets.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() != Qt::Key_Control) // pressed on its own before Ctrl+F12
            keys.append(event->keyCombination());
    }
};

TEST_F(FrameKeysTest, WhileAnotherModulesWindowIsActiveTheKeysReachIt)
{
    open();
    auto* recorder = new KeyRecorder;
    recorder->setFocusPolicy(Qt::StrongFocus);
    // The area wraps the recorder in a sub-window. That wrapper is made the active one, while the
    // focus goes to the recorder inside.
    QMdiSubWindow* other = main->mdiArea()->addSubWindow(recorder);
    other->show();
    main->mdiArea()->setActiveSubWindow(other);
    recorder->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == recorder; }));

    // The list is compared as a whole further down, so a key that is missing, doubled or out of
    // order fails the test.
    const QList<QKeyCombination> keys = {
        QKeyCombination(Qt::Key_F6),  QKeyCombination(Qt::Key_F7),           QKeyCombination(Qt::Key_F8),
        QKeyCombination(Qt::Key_F9),  QKeyCombination(Qt::Key_F10),          QKeyCombination(Qt::Key_F11),
        QKeyCombination(Qt::Key_F12), QKeyCombination(Qt::CTRL, Qt::Key_F12)};
    for (QKeyCombination key : keys)
        press(key);
    EXPECT_EQ(recorder->keys, keys) << "every key reaches the other window";
    EXPECT_EQ(driver->autoZeros, 0);

    // The spectrum window made the active one again takes the keys again.
    main->mdiArea()->setActiveSubWindow(frame);
    frame->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frame->isAncestorOf(QApplication::focusWidget()); }));
    press(QKeyCombination(Qt::Key_F6));
    EXPECT_EQ(driver->autoZeros, 1);
    // Still 8 keys: this F6 went to the spectrum window and not to the recorder as well.
    EXPECT_EQ(recorder->keys.size(), keys.size());

    // A hidden spectrum window left the active one does not take them either.
    frame->hide();
    recorder->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == recorder; }));
    press(QKeyCombination(Qt::Key_F6));
    EXPECT_EQ(driver->autoZeros, 1);
    // The ninth key is the F6 pressed while the frame was hidden. It reached the recorder, and the
    // count of zeros stayed at 1.
    EXPECT_EQ(recorder->keys.size(), keys.size() + 1);
}

TEST_F(FrameKeysTest, TheKeysDoNotActInAModalDialog)
{
    open();
    QDialog dialog(main.get());
    dialog.setModal(true);
    auto* edit = new QLineEdit(&dialog);
    // show() returns at once where exec() would hold the test in the dialog's own loop. The dialog
    // is modal all the same, because of setModal().
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edit; }));
    press(QKeyCombination(Qt::Key_F6));
    EXPECT_EQ(driver->autoZeros, 0);
    dialog.close();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    frame->setFocus();
    // The counterpart to the 0 above: the same key works once the dialog is gone, so it was the
    // dialog that held it back.
    press(QKeyCombination(Qt::Key_F6));
    EXPECT_EQ(driver->autoZeros, 1) << "back in the main window the key acts again";
}

TEST_F(FrameKeysTest, TheMenuShowsTheKeysWithoutTakingThemFromTheWindow)
{
    open();
    QMenu menu;
    ASSERT_TRUE(frame->instrumentToolBar()->BuildMenu(&menu));
    ASSERT_FALSE(menu.actions().isEmpty());
    // The key is part of the item's text. QMenu draws what follows the tab in the column for
    // shortcuts.
    EXPECT_TRUE(menu.actions().first()->text().endsWith(QStringLiteral("\tF6")))
        << menu.actions().first()->text().toStdString();
    // A shortcut on the item would compete with the window's own key. Qt treats a key with two
    // takers as ambiguous and runs neither of them in the normal way.
    for (QAction* item : menu.actions())
        EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
    press(QKeyCombination(Qt::Key_F6));
    EXPECT_EQ(driver->autoZeros, 1);
}

// After a menu was used by keyboard and the widget that had the focus went away, the menu bar
// keeps the focus: the keys still act, once.
TEST_F(FrameKeysTest, TheKeysActWhileTheMenuBarHoldsTheFocus)
{
    open();
    QMenuBar* bar = main->menuBar();
    QMenu* instrument = bar->addMenu(QStringLiteral("&Instrument"));
    ASSERT_TRUE(frame->instrumentToolBar()->BuildMenu(instrument));
    bar->show();
    bar->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == bar; }));
    // When several shortcuts match one key, QShortcut sends activatedAmbiguously instead of
    // activated. Counting that signal tells a clash from a key that simply did not arrive. The
    // connections are made after the menu is built, so they cover the shortcuts that exist by
    // then.
    int ambiguous = 0;
    for (QShortcut* key : main->findChildren<QShortcut*>())
        QObject::connect(key, &QShortcut::activatedAmbiguously, key, [&] { ++ambiguous; });
    QTest::keyClick(bar, Qt::Key_F6);
    EXPECT_EQ(driver->autoZeros, 1);
    EXPECT_EQ(ambiguous, 0);
}

// Edit > Method has Ctrl+M, as in the kinetics window.
TEST_F(FrameKeysTest, EditMethodHasCtrlM)
{
    open();
    QAction* item = nullptr;
    for (QAction* top : frame->sharedMenu()->actions())
        if (top->menu())
            for (QAction* a : top->menu()->actions())
                if (a->property("commandId").toUInt() == Spectrum::ID_EDIT_METHOD)
                    item = a;
    ASSERT_TRUE(item);
    // The shortcut comes from the item's text: addItem turns the part after the tab into the key
    // sequence, so this also checks the text in the string table.
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
}

TEST_F(FrameKeysTest, FileOpenRunsTheDocumentsOpenFromTheMenuTheToolBarAndCtrlO)
{
    open();
    int shown = 0;
    // Takes the place of the file dialog, counts how often it is asked for and returns no names,
    // so no file is opened.
    doc->GetOpening().SetOpenFilesChooser([&](QFileDialog&) {
        ++shown;
        return QStringList();
    });
    EXPECT_TRUE(frame->OnCommand(Spectrum::ID_FILE_OPEN));
    EXPECT_EQ(shown, 1);
    QAction* item = nullptr;
    for (QAction* top : frame->sharedMenu()->actions())
        if (top->menu())
            for (QAction* a : top->menu()->actions())
                if (a->property("commandId").toUInt() == Spectrum::ID_FILE_OPEN)
                    item = a;
    ASSERT_TRUE(item);
    EXPECT_EQ(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    // Brings the item's state up to date without opening its popup.
    frame->UpdateActions({item});
    EXPECT_TRUE(item->isEnabled());
    // The count goes from 1 to 2, so the key asks for files exactly once, although the menu item
    // carries the same shortcut.
    press(QKeyCombination(Qt::CTRL, Qt::Key_O));
    EXPECT_EQ(shown, 2);
}

} // namespace FrameKeysTesting
