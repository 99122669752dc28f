// The kinetics window's operation and information panes over the suite's real controls, made by
// class id after their libraries registered themselves: each Operations command brings its control
// forward under its caption, only another control clears the undo history, and the information
// pane's control keeps filling the pane. By keys alone: the Operations menu with its check marks, the
// main table's region, and a manipulation that Ctrl+Z and Ctrl+Y take away and bring back.
#include "Spectro/Kinetics/Window/tests/KineticsWindowFixture.h"

#include "Common/TevGrid/DatasetGrid.h"
#include "Container/Undo/UndoManager.h"
#include "Spectro/Kinetics/Controls/KineControls.h"
#include "Spectro/Kinetics/Document/KineManipulation.h"
#include "Spectro/Kinetics/Document/KinePanes.h"
#include "Spectro/Kinetics/Document/KineTmcViews.h"
#include "Spectro/Kinetics/Files/Data/tests/KineticsTestSupport.h"
#include "Spectro/Kinetics/Files/Dialogs/StoreDataNameDlg.h"
#include "Spectro/Kinetics/Window/KineWindowStrings.h"
#include "Spectro/Kinetics/Window/MMTableView.h"
#include "Spectro/Kinetics/Window/ManipView.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Testing/ControlRegistration.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace {

using namespace KineticsWindowTesting;

// Does nothing unless the environment variable names a folder, so an ordinary run writes no
// pictures. The result of the save is not checked, so a picture that cannot be written does not
// fail a test. The name "op-splicer" gives the file kinetics-op-splicer.png.
void savePaneShot(QWidget* window, const QString& name)
{
    const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        window->grab().save(QDir(dir).filePath(QStringLiteral("kinetics-%1.png").arg(name)));
}

class KineOperationPaneTest : public KineticsWindowTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp runs, so the choice of real controls is already in force while
        // the base prepares the window.
        standInControls = false;
        KineticsWindowTest::SetUp();
        // The container's Undo and Redo run the newest task of a real undo history.
        menuHandler->onCommand = [this](UINT id) {
            // An empty history yields a null task, and the command then does nothing.
            Container::UndoManager& history = undoHistory->manager();
            if (id == Testing::FakeMenuHandler::UndoCommand)
                if (ComPtr<ITEVUndoRedo> task = history.NewestUndo())
                    history.undoTo(task.get(), 0);
            if (id == Testing::FakeMenuHandler::RedoCommand)
                if (ComPtr<ITEVUndoRedo> task = history.NewestRedo())
                    history.redoTo(task.get(), 0);
        };
        // The old services are reset first on purpose. A plain assignment from make_unique would
        // build the new scope before destroying the old one, so the old scope would end while the
        // new one was already in place.
        if (keyboardUndo) {
            services.reset();
            services = std::make_unique<Testing::ScopedContainerServices>(
                TEVContainerServices{container,
                                     ComPtr<ITEVContainerMenuHandler>(menuHandler.get()),
                                     ComPtr<ITEVUndoManager>(undoHistory.get()),
                                     {}});
        }
        // Each test has a registry of its own.
        for (const char* library :
             {AREAMETER_LIBRARY, DATALIST_LIBRARY, PEAKFINDER_LIBRARY, POINTFINDER_LIBRARY,
              MANIPULATOR_LIBRARY, SPLICER_LIBRARY, KINEMAINGRID_LIBRARY, ACTIVITY_LIBRARY, EVENT_LIBRARY,
              ENZYMEFIT_LIBRARY, METHODVIEW_LIBRARY})
            ASSERT_NE(Testing::loadAndRegister(library), nullptr) << library;
        // The window is opened after the loop above, because its controls are made by class id and
        // the libraries have to be registered by then.
        main->show();
        doc = openWindow();
        frame = frameOf(doc);
        ASSERT_NE(frame, nullptr);
        frame->showMaximized();
        const QString file = QStringLiteral("/data/run.kin");
        CTmcFileManager* m = doc->GetTimeCourseManager();
        // The file comes first, then the storage in it, then the data set in the storage. Tests
        // find the set again by packing the same three names: file, "S" and "A".
        ASSERT_TRUE(m->CreateFile(file, 1, 0, TRUE));
        ASSERT_TRUE(m->CreateStorage(file, QStringLiteral("S")));
        std::unique_ptr<CKineDataBase> set = KineticsTest::course(QStringLiteral("A"), 20, 1.0);
        ASSERT_TRUE(m->AddDataSet(file, QStringLiteral("S"), QStringLiteral("A"), set));
        doc->GetTmcViews().ShowTmcDataSet(PackName(file, QStringLiteral("S"), QStringLiteral("A")));
    }

    // Plain pointers that SetUp fills in; the fixture does not delete what they point to.
    CKineticsDoc* doc = nullptr;
    CKineChildFrame* frame = nullptr;
    // Read once, in SetUp, so a derived fixture has to set it before calling this SetUp. While it
    // is false the base fixture's services stay in place, and with them the undo object whose
    // releases the first test counts.
    bool keyboardUndo = false;
    // Made along with the fixture, so it exists before SetUp hooks its onCommand. That hook
    // captures the fixture and reaches undoHistory through it, so it must not be called after the
    // fixture is gone.
    ComPtr<Testing::FakeMenuHandler> menuHandler = Testing::FakeMenuHandler::create();
    ComPtr<Testing::FakeUndoManager> undoHistory = Testing::FakeUndoManager::create();
};

// The window driven by keys alone, with the container's Undo and Redo over a real history.
class KineOperationKeysTest : public KineOperationPaneTest {
protected:
    void SetUp() override
    {
        // Has to come before the base SetUp, which looks at the flag when it decides whether to
        // replace the container services.
        keyboardUndo = true;
        KineOperationPaneTest::SetUp();
        main->activateWindow();
        // Activation arrives through the event loop. Without an active window there may be no
        // focus widget, and the key helpers below send their keys to that widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
        operation = qobject_cast<CManipView*>(frame->view(CKineChildFrame::PaneOperation));
        ASSERT_NE(operation, nullptr);
    }
    // Alt+O opens the Operations menu (while the splicer is shown, its "&Operation:" shares the key).
    QMenu* openOperationsMenu()
    {
        // The key goes to the top-level window and not to a widget, so it takes the same route
        // through the shortcut handling as a key from the platform.
        QTest::keyClick(main->windowHandle(), Qt::Key_O, Qt::AltModifier);
        // An EXPECT, because a function that returns a value cannot use ASSERT. If no menu opens
        // in time, the failure names the class of the widget that has the focus and the function
        // returns null, which callers check.
        EXPECT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }))
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "no focus");
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    // The Operations menu's item by its letter.
    void choose(Qt::Key letter)
    {
        QMenu* menu = openOperationsMenu();
        ASSERT_NE(menu, nullptr);
        QTest::keyClick(menu, letter);
        // Waits for the popup to close, so that the next keys do not land in a menu that is still
        // open.
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    }
    // Shift+F6 until the operation pane has the focus, then Tab into its control.
    void focusOperationPane()
    {
        // The pane count limits the loop, so a pane that cannot be reached ends in the failed
        // assertion below instead of an endless loop. The focus widget is asked for again at each
        // step, because the key moves it. The assertion leaves just this function, which is why
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        for (int i = 0; i < CKineChildFrame::kPaneCount && !operation->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
        ASSERT_TRUE(operation->hasFocus());
        QTest::keyClick(operation, Qt::Key_Tab);
    }
    // Looks up the focus at each call, so a row of presses follows it when it moves, for instance
    // from the grid into a cell editor and back.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }

    CManipView* operation = nullptr;
};

TEST_F(KineOperationPaneTest, EachOperationShowsItsControlAndOnlyAnotherControlClearsTheUndoHistory)
{
    // Every control was made: nothing to report.
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(doc->GetPanes().GetPanes().size(), 8u);
    auto* operation = qobject_cast<CManipView*>(frame->view(CKineChildFrame::PaneOperation));
    ASSERT_NE(operation, nullptr);
    const struct {
        UINT id;
        const QMetaObject* cls;
        const char* caption;
        const char* shot;
    } cases[] = {
        {ID_OP_DATA_LIST, &Spectrum::CDataList::staticMetaObject, "Data List", "op-data-list"},
        {ID_OP_MANIPULATE, &Spectrum::CManipulator::staticMetaObject, "Manipulate", "op-manipulate"},
        {ID_OP_PEAK_FINDER, &Spectrum::CPeakFinder::staticMetaObject, "Peak Finder", "op-peak-finder"},
        {ID_OP_POINT_FINDER, &Spectrum::CPointFinder::staticMetaObject, "Point Finder", "op-point-finder"},
        {ID_OP_PEAK_AREA, &Spectrum::CAreameter::staticMetaObject, "Peak Area", "op-peak-area"},
        {ID_OP_SPLICER, &Spectrum::CSplicer::staticMetaObject, "Splicer", "op-splicer"},
        {ID_OP_MAIN_TABLE, &CKineMainGrid::staticMetaObject, "Main Table", "op-main-table"},
        {ID_OP_ACTIVITY_TABLE, &CActivity::staticMetaObject, "Activity Table", "op-activity-table"},
    };
    // Each command runs twice. The first run brings up another control than the one before and has
    // to release undo tasks; the second finds its control already shown and must leave the count
    // alone. Two neighbouring rows with the same control would break the first half.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const int before = undo->releases;
        ASSERT_TRUE(update(frame, c.id).enabled());
        frame->OnCommand(c.id);
        QWidget* shown = operation->GetActiveControl();
        ASSERT_NE(shown, nullptr);
        // Compares meta objects, so a class derived from the expected one passes as well.
        EXPECT_TRUE(shown->metaObject()->inherits(c.cls));
        EXPECT_TRUE(shown->isVisible());
        // The caption strip takes the top of the pane and the control gets the rest. With a pane
        // 400 wide and 300 high and a caption of height h, the control starts at y = h and is 400
        // by 300 - h.
        EXPECT_EQ(shown->geometry(), QRect(0, CManipView::kCaptionHeight, operation->width(),
                                           operation->height() - CManipView::kCaptionHeight));
        QString caption;
        operation->GetDisplayName(caption);
        EXPECT_EQ(caption, QString::fromLatin1(c.caption));
        // Asks for more releases, not for an exact number, so the test does not depend on how many
        // releases one change of control causes.
        EXPECT_GT(undo->releases, before);
        savePaneShot(frame, QString::fromLatin1(c.shot));
        // A fresh count, taken after the change, so that the repeated command is measured on its
        // own.
        const int again = undo->releases;
        frame->OnCommand(c.id);
        EXPECT_EQ(operation->GetActiveControl(), shown);
        EXPECT_EQ(undo->releases, again);
    }
}

TEST_F(KineOperationPaneTest, TheInformationPanesControlFillsThePaneAfterAResize)
{
    auto* info = qobject_cast<CMMTableView*>(frame->view(CKineChildFrame::PaneInformation));
    ASSERT_NE(info, nullptr);
    CKinePanes& panes = doc->GetPanes();
    const struct {
        UINT id;
        // The pointers are taken while the table is built, before a command runs. The comparison
        // in the loop therefore shows that the pane brings forward this very object and does not
        // make another one.
        QWidget* control;
        const char* name;
    } cases[] = {
        {ID_INFO_EVENT_TABLE, panes.GetEventTable(), "Event Table"},
        {ID_INFO_ENZYME_TABLE, panes.GetEnzymeTable(), "Enzyme Table"},
        {ID_INFO_METHOD, panes.GetMethodView(), "Method"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.control, nullptr);
        frame->OnCommand(c.id);
        EXPECT_EQ(info->GetActiveControl(), c.control);
        EXPECT_TRUE(c.control->isVisible());
        // The width shrinks while the height grows, so a control that follows in one direction or
        // for one dimension will not pass. A pane of 400 by 200 becomes 363 by 223, and the
        // control must then cover (0, 0, 363, 223). There is no caption strip to subtract here,
        // unlike in the operation pane. The changes add up over the three rounds.
        info->resize(info->width() - 37, info->height() + 23);
        EXPECT_EQ(c.control->geometry(), info->rect());
        QString name;
        info->GetDisplayName(name);
        EXPECT_EQ(name, QString::fromLatin1(c.name));
    }
    savePaneShot(frame, QStringLiteral("info-method"));
}

TEST_F(KineOperationKeysTest, TheOperationsMenuShowsEachPaneAndChecksTheInformationTabByKeys)
{
    // The splicer has no row here: once it is shown, Alt+O is no longer the menu's alone, and the
    // next round could not rely on it. The tab value -1 is not read for rows that name a class.
    const struct {
        Qt::Key letter;
        const QMetaObject* cls; // the operation pane's control; null: an information tab
        int tab;
    } cases[] = {
        {Qt::Key_D, &Spectrum::CDataList::staticMetaObject, -1},
        {Qt::Key_M, &Spectrum::CManipulator::staticMetaObject, -1},
        {Qt::Key_P, &Spectrum::CPeakFinder::staticMetaObject, -1},
        {Qt::Key_O, &Spectrum::CPointFinder::staticMetaObject, -1},
        {Qt::Key_A, &Spectrum::CAreameter::staticMetaObject, -1},
        {Qt::Key_T, &CKineMainGrid::staticMetaObject, -1},
        {Qt::Key_C, &CActivity::staticMetaObject, -1},
        {Qt::Key_V, nullptr, CMMTableView::TabEventTable},
        {Qt::Key_N, nullptr, CMMTableView::TabEnzymeTable},
        {Qt::Key_E, nullptr, CMMTableView::TabMethod},
    };
    auto* info = qobject_cast<CMMTableView*>(frame->view(CKineChildFrame::PaneInformation));
    ASSERT_NE(info, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(QKeySequence(c.letter).toString().toStdString());
        choose(c.letter);
        if (c.cls) {
            ASSERT_NE(operation->GetActiveControl(), nullptr);
            EXPECT_TRUE(operation->GetActiveControl()->metaObject()->inherits(c.cls));
            EXPECT_TRUE(operation->GetActiveControl()->isVisible());
        } else {
            EXPECT_EQ(info->GetCurrentTab(), c.tab);
        }
    }
    // The menu checks the tab on top, and none while the pane is hidden.
    const auto checks = [&] {
        QMenu* menu = openOperationsMenu();
        QString marks;
        for (QAction* a : menu ? menu->actions() : QList<QAction*>())
            if (a->property("commandId").toUInt() >= ID_INFO_METHOD)
                marks += a->isChecked() ? QLatin1Char('x') : QLatin1Char('-');
        savePaneShot(frame, QStringLiteral("keys-operations-menu"));
        if (menu)
            QTest::keyClick(menu, Qt::Key_Escape);
        return marks;
    };
    // The loop ended with E, the method tab. The three marks stand for method, event table and
    // enzyme table in that order, so V below gives "-x-" and N gives "--x".
    EXPECT_EQ(checks(), QStringLiteral("x--"));
    choose(Qt::Key_V);
    EXPECT_EQ(checks(), QStringLiteral("-x-"));
    frame->ShowPane(CKineChildFrame::PaneInformation, FALSE);
    EXPECT_EQ(checks(), QStringLiteral("---"));
    // Choosing a tab has to bring the hidden pane back as well as select the tab.
    choose(Qt::Key_N);
    EXPECT_TRUE(frame->IsPaneVisible(CKineChildFrame::PaneInformation));
    EXPECT_EQ(checks(), QStringLiteral("--x"));
    // Kept for the end, because no menu has to be opened by Alt+O after the splicer is shown.
    choose(Qt::Key_S);
    ASSERT_NE(operation->GetActiveControl(), nullptr);
    EXPECT_TRUE(operation->GetActiveControl()->metaObject()->inherits(&Spectrum::CSplicer::staticMetaObject));
}

TEST_F(KineOperationKeysTest, TheMainTablesRegionAndGraphChecksAreEditedByKeys)
{
    const QString file = QStringLiteral("/data/run.kin");
    const QString name = PackName(file, QStringLiteral("S"), QStringLiteral("A"));
    CTmcFileManager* m = doc->GetTimeCourseManager();
    // Clears the flag that creating the file and adding the data set may have left, so that the
    // later check of IsFileModified speaks for the edit alone.
    m->SetFileFlag(file, 0);
    choose(Qt::Key_T);
    ASSERT_NO_FATAL_FAILURE(focusOperationPane());
    // The grid is taken from the focus and not from the panes, which also proves that the keys
    // above reached it.
    auto* grid = qobject_cast<TevGrid::CGridWnd*>(QApplication::focusWidget());
    ASSERT_NE(grid, nullptr);
    // The region's columns, as the table's column page shows them.
    grid->SetColumnMask(grid->GetColumnMask() | 0x20 | 0x40);
    // The End cell of the data set's row (its region starts at 0): Ctrl+Home, then across.
    press(Qt::Key_Home, Qt::ControlModifier);
    // FindCol counts from 1 while the model's columns count from 0, hence the + 1 in the
    // comparisons: position 4 is model column 3. The value 0xFFFFFFFF means the column was not
    // found.
    const DWORD end = grid->FindCol(0x40);
    ASSERT_NE(end, DWORD(0xFFFFFFFF));
    // Steps towards the target from either side. The limit of 20 presses turns a cursor that does
    // not move into a failed assertion instead of a hang.
    for (int i = 0; i < 20 && DWORD(grid->currentIndex().column() + 1) != end; ++i)
        press(DWORD(grid->currentIndex().column() + 1) < end ? Qt::Key_Right : Qt::Key_Left);
    ASSERT_EQ(DWORD(grid->currentIndex().column() + 1), end);
    press(Qt::Key_F2);
    ASSERT_TRUE(
        QTest::qWaitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr; }));
    // Selects the old text, so that the 4 replaces it and is not added to it.
    press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
    press(Qt::Key_Return);
    CKineDataBase* found = nullptr;
    ASSERT_TRUE(m->FindDataSet(name, &found));
    auto* set = dynamic_cast<CTmcElementData*>(found);
    ASSERT_NE(set, nullptr);
    // The table takes the text once the editor has closed.
    const double seconds = ConvertTimeUnit(4, doc->GetTimeUnit(), TimeUnitSeconds);
    ASSERT_TRUE(QTest::qWaitFor([&] { return set->m_dActivityEnd == seconds; })) << set->m_dActivityEnd;
    EXPECT_EQ(set->m_dActivityStart, 0.0);
    EXPECT_TRUE(m->IsFileModified(file));
    EXPECT_EQ(doc->GetTmcActiveName(), name);

    // Space on the region's check shows it on the graph.
    ASSERT_EQ(set->m_nRegionShown, 0);
    const DWORD shown = grid->FindCol(0x4);
    // Goes left only, since this column is expected to the left of End. If it were not, the
    // presses would run out and the assertion below would fail.
    for (int i = 0; i < 20 && DWORD(grid->currentIndex().column() + 1) != shown; ++i)
        press(Qt::Key_Left);
    ASSERT_EQ(DWORD(grid->currentIndex().column() + 1), shown);
    press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return set->m_nRegionShown == 1; }));
    EXPECT_EQ(set->m_dActivityEnd, seconds);
    savePaneShot(frame, QStringLiteral("keys-main-table-region"));

    // Space on the graph's check takes the data set off the graph and rebuilds the legend unchecked.
    legendClass.log->calls.clear();
    press(Qt::Key_Left);
    ASSERT_EQ(DWORD(grid->currentIndex().column() + 1), grid->FindCol(0x2));
    press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([&] { return set->GetShowHideFlag() == 0; }));
    QStringList checks;
    // Keeps the check calls and writes each as its arguments joined by a space, so unchecking the
    // data set reads as its name followed by 0.
    for (const Testing::FakeLegendCall& call : legendClass.log->calls)
        if (call.id == Spectrum::DISPID_LEGEND_CHECKITEM)
            checks << call.args.join(QLatin1Char(' '));
    // The legend may be rebuilt more than once with the same result, so equal calls count as one.
    // A call that checked the item, or one for another item, would still leave a second entry and
    // fail the comparison.
    checks.removeDuplicates();
    EXPECT_EQ(checks, QStringList{name + QStringLiteral(" 0")});
}

TEST_F(KineOperationKeysTest, AManipulationByKeysIsUndoneAndRedoneByCtrlZAndCtrlY)
{
    const QString file = QStringLiteral("/data/run.kin");
    CTmcFileManager* m = doc->GetTimeCourseManager();
    QString stored;
    // The store dialog is answered by keys: the result's name, then Enter.
    doc->GetManipulation().SetStoreDialogRunner([&](CStoreDataNameDlg& dialog) {
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QLineEdit* edit = dialog.dataSetEdit();
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("Raised"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }));
        // Read after the dialog has closed, when the typed name has been accepted.
        stored = dialog.m_strDataSet;
        return dialog.result();
    });
    choose(Qt::Key_M);
    ASSERT_NO_FATAL_FAILURE(focusOperationPane());
    // The constant of the arithmetic panel, then back to Calculate and Space.
    // On the way the first data set box takes the shown data set.
    for (int i = 0; i < 12 && !qobject_cast<QLineEdit*>(QApplication::focusWidget()); ++i) {
        auto* box = qobject_cast<QComboBox*>(QApplication::focusWidget());
        if (box && box->currentIndex() < 0)
            press(Qt::Key_Down);
        press(Qt::Key_Tab);
    }
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);
    press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2"));
    // Walks back to the nearest push button. A button added between Calculate and the constant
    // would be pressed instead.
    for (int i = 0; i < 12 && !qobject_cast<QPushButton*>(QApplication::focusWidget()); ++i)
        press(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_NE(qobject_cast<QPushButton*>(QApplication::focusWidget()), nullptr);
    press(Qt::Key_Space);
    // The name is there right after the key press, so the dialog has run and closed within it.
    ASSERT_EQ(stored, QStringLiteral("Raised"));
    EXPECT_TRUE(messages.messages().isEmpty());
    const QString result = PackName(file, QStringLiteral("S"), stored);
    ASSERT_TRUE(m->HasDataSetName(result));
    EXPECT_EQ(doc->GetTmcActiveName(), result);
    savePaneShot(frame, QStringLiteral("keys-manipulated"));
    // The offscreen platform gives the activation back to no window when the dialog closes.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));

    // The second round shows that redo puts the task back where undo can find it, and that undo
    // makes it available for redo again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Cleared in each round, so that the flag checked after Ctrl+Z must have been set by the
        // undo itself.
        m->SetFileFlag(file, 0);
        // The key has to come out as the container's undo command, which the handler hooked in
        // SetUp turns into undoTo on the newest task.
        QTest::keyClick(main->windowHandle(), Qt::Key_Z, Qt::ControlModifier);
        ASSERT_FALSE(m->HasDataSetName(result));
        EXPECT_TRUE(m->IsFileFlagSet(file));
        if (round == 0)
            savePaneShot(frame, QStringLiteral("keys-undone"));
        QTest::keyClick(main->windowHandle(), Qt::Key_Y, Qt::ControlModifier);
        ASSERT_TRUE(m->HasDataSetName(result));
        EXPECT_EQ(doc->GetTmcActiveName(), result);
    }
}

} // namespace
