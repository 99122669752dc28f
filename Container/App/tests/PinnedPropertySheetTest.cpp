// The pinned property sheet: its answers without a sheet, the empty state, pages of several objects
// as further tabs, the font page alone, when a dirty page is applied, a page that refuses its
// values, what a click outside does pinned and unpinned, and the sheet in the running container
// (emptied by the frame, remembered at close, restored at start).
#include "Container/App/PinnedPropertySheet.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/App/MainFrame.h"
#include "Container/App/MouseHook.h"
#include "Container/App/tests/ContainerTestSupport.h"
#include "Container/App/tests/FakePropertyPages.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Testing/ContainerFakes/ContainerDoubles.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace Container;
using namespace PageTesting;

namespace PinnedPropertySheetTesting {

// Clock for press(), which moves it on by 500 before each use: the first press is stamped 5500,
// the next 6000. No two presses carry the same time.
ulong g_time = 5000;

// Sends the press straight to the widget with matching local and global positions. Going through
// QApplication::sendEvent() lets application-wide event filters see it before the widget does. No
// release follows, so tests watch a button's pressed signal, not clicked.
void press(QWidget* w, QPoint pos)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(pos), QPointF(w->mapToGlobal(pos)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    e.setTimestamp(g_time += 500);
    QApplication::sendEvent(w, &e);
}

QStringList tabTitles(const COlePinnedPropertySheet* sheet)
{
    QStringList out;
    for (int i = 0; i < sheet->tabBar()->count(); ++i)
        out << sheet->tabBar()->tabText(i);
    return out;
}

// Gives the first live page with this title, or null. Titles need not be unique, since two objects
// can each bring a "General" page; tests with such pages go by the position in livePages()
// instead.
FakePage* pageTitled(const QString& title)
{
    for (FakePage* p : livePages())
        if (p->title == title)
            return p;
    return nullptr;
}

// Drives the sheet beside a plain main window whose central button stands for the rest of the
// application. Tests reach the sheet through mgr, as a caller would, or through sheet(), which is
// null once it has closed. TearDown() also checks after each test that no mouse hook and no page
// is left behind.
class PinnedPropertySheetTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        registerFakePages();
        outside = new QPushButton(QStringLiteral("Elsewhere"));
        // The frame takes ownership of the button, so outside is only a plain pointer and is not
        // deleted here.
        frame.setCentralWidget(outside);
        frame.setGeometry(0, 0, 500, 400);
        frame.show();
        // Activation, focus and screen positions need a window that is really on the screen, so
        // the tests wait for it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        COlePinnedPropertySheet::setEnvironment(
            {MachineProfile(QStringLiteral("Tessarin"), QStringLiteral("Orvexa")), &frame, {}});
        COlePinnedPropertySheet::setShowFlag(1);
    }
    void TearDown() override
    {
        // Some tests leave a sheet open on purpose. It has to go before the two checks below, and
        // while the frame it was given still exists.
        if (COlePinnedPropertySheet* s = sheet())
            s->DestroySheet();
        settle();
        EXPECT_EQ(CMouseHook::count(), 0);
        EXPECT_TRUE(livePages().empty());
        TempEnvTest::TearDown();
    }
    // processEvents() called outside a running event loop does not carry out deleteLater(), so
    // those deletions are sent separately. Without this a closed sheet and its pages could still
    // exist when a test checks that they are gone.
    static void settle()
    {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static COlePinnedPropertySheet* sheet() { return COlePinnedPropertySheet::current(); }
    // Makes the window the active one (a transient window counts as active with its owner, so
    // waiting for QWindow::isActive is not enough).
    static bool activate(QWidget* w)
    {
        w->activateWindow();
        return Testing::waitFor([&] { return QApplication::activeWindow() == w; }, std::chrono::seconds(5));
    }
    // A sheet with the General and Scale pages of one object, active as the user's window.
    COlePinnedPropertySheet* openActive(bool pinned)
    {
        // The first flag replaces the pages already shown, where FALSE adds to them; the second
        // allows a sheet to be created when there is none.
        EXPECT_EQ(mgr->SetObjects(object.get(), QStringLiteral("Graph Properties"), TRUE, TRUE), S_OK);
        COlePinnedPropertySheet* s = sheet();
        if (!s)
            return nullptr;
        s->SetPinned(pinned);
        s->move(frame.frameGeometry().right() + 40, 30); // beside the frame, not over it
        EXPECT_TRUE(activate(s));
        return s;
    }

    QMainWindow frame;
    QPushButton* outside = nullptr;
    ComPtr<CPinnedOlePropertySheetMgr> mgr = CPinnedOlePropertySheetMgr::create();
    // The order of the classes is the order of the tabs: General is tab 0 and is shown first,
    // Scale is tab 1.
    ComPtr<FakeObject> object = FakeObject::create({CLSID_GeneralPage, CLSID_ScalePage});
};

TEST_F(PinnedPropertySheetTest, WithoutASheetTheCallsAnswerAndAnObjectWithoutPagesShowsTheEmptySheet)
{
    CAUUID pages{1, const_cast<GUID*>(&CLSID_ScalePage)};
    IUnknown* objects[1] = {object.get()};
    // The calls run here, in the order written, while the table is being filled; the loop below
    // only compares. So all nine answers are taken without a sheet.
    const std::pair<const char*, HRESULT> answers[] = {
        {"IsOpen", mgr->IsOpen()},
        {"IsVisible", mgr->IsVisible()},
        {"Hide", mgr->Hide()},
        {"Show", mgr->Show()},
        {"Clear", mgr->Clear()},
        {"SetObjects", mgr->SetObjects(object.get(), QStringLiteral("x"), TRUE, FALSE)},
        {"UpdateObjects", mgr->UpdateObjects(object.get(), QStringLiteral("x"), TRUE, FALSE)},
        {"SetPages", mgr->SetPages(&pages, objects, 1, QStringLiteral("x"), TRUE)},
        {"Activate", mgr->Activate()},
    };
    // Same order as answers. IsVisible() gives a plain 0 or 1, not a result code. Hide, Show and
    // Activate need a sheet and fail without one, while the calls that would fill or clear it
    // report S_FALSE, meaning nothing was done.
    const HRESULT expected[] = {S_FALSE, 0, E_FAIL, E_FAIL, S_FALSE, S_FALSE, S_FALSE, S_FALSE, E_FAIL};
    for (size_t i = 0; i < std::size(answers); ++i)
        EXPECT_EQ(answers[i].second, expected[i]) << answers[i].first;
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_TRUE(livePages().empty());

    auto bare = FakeObject::create({}, false);
    // An error comes back although a sheet was created: the object has no pages, and the empty
    // sheet is what the user sees. A caller must not take the failure to mean that no sheet is
    // open.
    EXPECT_EQ(mgr->SetObjects(bare.get(), QStringLiteral("Graph Properties"), FALSE, TRUE), E_UNEXPECTED);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->windowTitle(), "Properties");
    EXPECT_TRUE(sheet()->emptyText()->isVisible());
    EXPECT_EQ(sheet()->emptyText()->text(), "No properties available.");
    EXPECT_FALSE(sheet()->tabBar()->isVisible());
    EXPECT_FALSE(sheet()->isPinned());
    EXPECT_EQ(mgr->IsOpen(), S_OK);
    EXPECT_EQ(mgr->IsVisible(), 1);
    // Hiding is not closing: the sheet remains the current one, and Show() brings the same one
    // back.
    EXPECT_EQ(mgr->Hide(), S_OK);
    EXPECT_EQ(mgr->IsVisible(), 0);
    EXPECT_EQ(mgr->Show(), S_OK);
    EXPECT_EQ(mgr->IsVisible(), 1);
    // Still one hook after hiding and showing again, so that round trip does not add a second.
    EXPECT_EQ(CMouseHook::count(), 1);
}

TEST_F(PinnedPropertySheetTest, PagesOfASecondObjectBecomeFurtherTabsAndReplaceStartsAfresh)
{
    auto first = FakeObject::create({CLSID_GeneralPage, CLSID_BrokenPage});
    auto second = FakeObject::create({CLSID_ScalePage, CLSID_GeneralPage});
    ASSERT_EQ(mgr->SetObjects(first.get(), QStringLiteral("Graph Properties"), FALSE, TRUE), S_OK);
    COlePinnedPropertySheet* s = sheet();
    ASSERT_TRUE(s);
    EXPECT_EQ(tabTitles(s), QStringList({"General"})); // the page without information is left out
    // With the first flag FALSE the pages are appended. The empty title leaves "Graph Properties"
    // standing, and the selected tab does not change, as the checks below show.
    ASSERT_EQ(mgr->SetObjects(second.get(), QString(), FALSE, FALSE), S_OK);
    EXPECT_EQ(tabTitles(s), QStringList({"General", "Scale", "General"}));
    EXPECT_EQ(s->windowTitle(), "Graph Properties");
    EXPECT_EQ(s->tabBar()->currentIndex(), 0);
    EXPECT_TRUE(s->page(0)->Widget()->isVisible());
    EXPECT_FALSE(s->page(1)->Widget()->isVisible());
    EXPECT_FALSE(s->emptyText()->isVisible());
    // General of the first object, then Scale and General of the second. Both General pages are
    // separate, and each is given only its own object.
    ASSERT_EQ(livePages().size(), 3u);
    EXPECT_EQ(livePages()[0]->objects, std::vector<IUnknown*>{first.get()});
    EXPECT_EQ(livePages()[2]->objects, std::vector<IUnknown*>{second.get()});
    // The frame holds the largest page.
    EXPECT_GE(s->pageFrame()->width(), 300);
    EXPECT_GE(s->pageFrame()->height(), 140);

    // Replacing releases the three earlier pages, hence two live pages and not five. The sheet
    // stays the same one, so s remains valid.
    ASSERT_EQ(mgr->SetObjects(second.get(), QStringLiteral("Table Properties"), TRUE, FALSE), S_OK);
    EXPECT_EQ(tabTitles(s), QStringList({"Scale", "General"}));
    EXPECT_EQ(livePages().size(), 2u);
    EXPECT_EQ(s->windowTitle(), "Table Properties");

    // Given classes for two objects, always replacing.
    CAUUID pages{1, const_cast<GUID*>(&CLSID_ScalePage)};
    IUnknown* objects[2] = {first.get(), second.get()};
    // Here the caller names the page classes, and one page receives both objects together. Two
    // SetObjects() calls would have made a page for each object instead.
    ASSERT_EQ(mgr->SetPages(&pages, objects, 2, QStringLiteral("Two Graphs"), FALSE), S_OK);
    EXPECT_EQ(tabTitles(s), QStringList({"Scale"}));
    ASSERT_EQ(livePages().size(), 1u);
    EXPECT_EQ(livePages()[0]->objects, (std::vector<IUnknown*>{first.get(), second.get()}));

    // Takes the pages and the title away but leaves the sheet open, in the same empty state that
    // an object without pages produces.
    EXPECT_EQ(mgr->Clear(), S_OK);
    EXPECT_EQ(s->pageCount(), 0);
    EXPECT_TRUE(livePages().empty());
    EXPECT_EQ(s->windowTitle(), "Properties");
    EXPECT_TRUE(s->emptyText()->isVisible());
}

TEST_F(PinnedPropertySheetTest, UpdateObjectsShowsOnlyTheFontPage)
{
    // The font page stands between two others, so the result cannot come from simply taking the
    // first or the last.
    auto styled = FakeObject::create({CLSID_GeneralPage, CLSID_StockFontPage, CLSID_ScalePage});
    ASSERT_EQ(mgr->UpdateObjects(styled.get(), QStringLiteral("Label"), TRUE, TRUE), S_OK);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(tabTitles(sheet()), QStringList({"Font"}));
}

TEST_F(PinnedPropertySheetTest, ADirtyPageIsAppliedOnTabChangeOkCloseAndAClickOutside)
{
    enum Trigger { TabChange, Ok, Close, ClickOutside, CtrlTab };
    // The last field tells whether the sheet remains open after the trigger: moving to another tab
    // keeps it, the other three close it.
    const std::tuple<Trigger, const char*, bool> cases[] = {
        {TabChange, "tab change", true},        {Ok, "OK", false},           {Close, "close", false},
        {ClickOutside, "click outside", false}, {CtrlTab, "Ctrl+Tab", true},
    };
    for (const auto& [trigger, name, stays] : cases) {
        SCOPED_TRACE(name);
        // A fresh sheet for each trigger, because some of them close it. It must be unpinned,
        // since a pinned one would survive the click outside.
        COlePinnedPropertySheet* s = openActive(false);
        ASSERT_TRUE(s);
        FakePage* general = pageTitled(QStringLiteral("General"));
        ASSERT_TRUE(general);
        // Set directly and not through reportDirty(), which can apply the page at once. This way
        // the trigger is the only thing that can cause the apply.
        general->dirty = true;
        switch (trigger) {
        case TabChange:
            EXPECT_TRUE(s->SelectTab(1));
            break;
        case Ok:
            s->accept();
            break;
        case Close:
            s->close();
            break;
        case ClickOutside:
            press(outside, QPoint(5, 5));
            break;
        case CtrlTab:
            QTest::keyClick(s, Qt::Key_Tab, Qt::ControlModifier);
            break;
        }
        settle();
        // General may be read only while the sheet stays. After the closing triggers the page is
        // gone with it, so there the check is limited to the sheet and its pages having
        // disappeared.
        if (stays) {
            ASSERT_EQ(sheet(), s);
            EXPECT_EQ(s->tabBar()->currentIndex(), 1);
            EXPECT_FALSE(s->page(0)->Widget()->isVisible());
            EXPECT_TRUE(s->page(1)->Widget()->isVisible());
            EXPECT_EQ(general->applies, 1);
            EXPECT_FALSE(general->dirty);
            // Closed by hand so that the next round starts without a sheet, and the hook count
            // below is 0 for these triggers too.
            s->DestroySheet();
            settle();
        } else {
            EXPECT_EQ(sheet(), nullptr);
            EXPECT_TRUE(livePages().empty()); // applied before the pages went
        }
        EXPECT_EQ(CMouseHook::count(), 0);
    }
}

TEST_F(PinnedPropertySheetTest, TypingInAnEditBoxDoesNotApplyUntilTheTabChanges)
{
    COlePinnedPropertySheet* s = openActive(true);
    ASSERT_TRUE(s);
    FakePage* general = pageTitled(QStringLiteral("General"));
    general->edit->setFocus();
    // The focus matters: a change reported while it is elsewhere is applied immediately, as the
    // second half shows, and then the count of 0 would not hold.
    ASSERT_TRUE(general->edit->hasFocus());
    QTest::keyClicks(general->edit, QStringLiteral("12"));
    EXPECT_TRUE(general->dirty);
    // The two digits made the page dirty without an apply, so a half-typed value does not reach
    // the object.
    EXPECT_EQ(general->applies, 0);
    EXPECT_TRUE(s->SelectTab(1));
    EXPECT_EQ(general->applies, 1);

    // A change reported while the focus is elsewhere is applied at once.
    FakePage* scale = pageTitled(QStringLiteral("Scale"));
    // Takes the focus out of the page, so that the reported change no longer counts as typing.
    s->tabBar()->setFocus();
    scale->reportDirty();
    EXPECT_EQ(scale->applies, 1);
    EXPECT_FALSE(scale->dirty);
}

TEST_F(PinnedPropertySheetTest, APageThatRefusesItsValuesKeepsItsTabAndSwallowsTheClickOutside)
{
    COlePinnedPropertySheet* s = openActive(false);
    ASSERT_TRUE(s);
    FakePage* general = pageTitled(QStringLiteral("General"));
    general->dirty = true;
    general->failApply = true;
    // The page's refusal stops the tab change: SelectTab() answers FALSE, and the old tab and its
    // page stay in front.
    EXPECT_FALSE(s->SelectTab(1));
    EXPECT_EQ(s->tabBar()->currentIndex(), 0);
    EXPECT_TRUE(s->page(0)->Widget()->isVisible());
    // Tells whether the press got through to the button. The count of 0 below means that it was
    // swallowed, so the user cannot work elsewhere past a page with refused values.
    QSignalSpy pressed(outside, &QPushButton::pressed);
    press(outside, QPoint(5, 5));
    settle();
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_EQ(sheet(), s);
    // One attempt from SelectTab() and one from the click; a refusal leaves the page dirty, so it
    // is tried again each time.
    EXPECT_EQ(general->applies, 2);
    s->accept(); // OK too keeps the sheet
    settle();
    // Only closing through the user's ways is held up. DestroySheet() in TearDown() still takes
    // the sheet away with the refusing page in it.
    EXPECT_EQ(sheet(), s);
}

TEST_F(PinnedPropertySheetTest, AClickInTheFrameClosesOnlyAnUnpinnedSheetAndAComboListIsInside)
{
    // Both rounds do the same and must differ only at the end, in whether the sheet is still
    // there.
    for (bool pinned : {false, true}) {
        SCOPED_TRACE(pinned ? "pinned" : "unpinned");
        COlePinnedPropertySheet* s = openActive(pinned);
        ASSERT_TRUE(s);
        FakePage* general = pageTitled(QStringLiteral("General"));
        // Read once the sheet that held it has closed.
        const ComPtr<FakePage> held(general);
        general->dirty = true;

        // The drop-down list of a combo box in the page, moved away from the sheet.
        general->combo->showPopup();
        // The list of an open combo box lives in a top-level window of its own, so it is not
        // inside the sheet's window.
        QWidget* list = general->combo->view()->window();
        ASSERT_TRUE(CMouseHook::isComboDropDown(list));
        // Put below the frame, clear of the sheet: judged by position alone, a press on it would
        // be a click outside. The check that follows makes sure of that.
        list->move(frame.frameGeometry().bottomLeft() + QPoint(0, 80));
        ASSERT_FALSE(s->frameGeometry().contains(list->geometry().topLeft()));
        // An item view receives its mouse events through its viewport, so the press goes there.
        press(general->combo->view()->viewport(), QPoint(3, 3));
        general->combo->hidePopup();
        settle();
        ASSERT_EQ(sheet(), s);
        // The dirty page was not applied and the sheet is still open: the press in the list
        // counted as one inside the sheet.
        EXPECT_EQ(general->applies, 0);

        // The popup may have disturbed the activation, and the click outside is to start from an
        // active sheet again.
        ASSERT_TRUE(activate(s));
        QSignalSpy pressed(outside, &QPushButton::pressed);
        press(outside, QPoint(5, 5));
        settle();
        EXPECT_EQ(pressed.count(), 1);  // the click goes on
        EXPECT_EQ(general->applies, 1); // applied in both cases
        // The page is applied either way; pinning only decides whether the sheet survives the
        // click. After the closing round held keeps the page readable, and it lets go at the end
        // of the round, in time for the check in TearDown().
        EXPECT_EQ(sheet() != nullptr, pinned);
        if (sheet())
            sheet()->DestroySheet();
        settle();
    }
}

// Pages shown for the selection leave the keys where the user works; a user's command that asked
// for them (Activate) gives the sheet the keys, unless the sheet is kept hidden.
TEST_F(PinnedPropertySheetTest, TheSheetTakesTheKeysOnlyWhenAskedFor)
{
    COlePinnedPropertySheet* s = openActive(false);
    ASSERT_TRUE(s);
    // Activating the frame is not a click, so the unpinned sheet stays open here although it is no
    // longer the active window.
    ASSERT_TRUE(activate(&frame));
    outside->setFocus();
    // Replaces the pages of a visible sheet. The frame must still be the active window afterwards,
    // or a change of selection would interrupt the user's typing.
    EXPECT_EQ(mgr->SetObjects(object.get(), QStringLiteral("Other Properties"), TRUE, TRUE), S_OK);
    settle();
    EXPECT_EQ(QApplication::activeWindow(), &frame);
    EXPECT_EQ(mgr->Activate(), S_OK);
    EXPECT_TRUE(Testing::waitFor([&] { return QApplication::activeWindow() == s; }, std::chrono::seconds(5)));
    // The active window alone would not be enough: the keys go to the focus widget, which must lie
    // within the sheet.
    EXPECT_TRUE(s->isAncestorOf(QApplication::focusWidget()));

    ASSERT_TRUE(activate(&frame));
    EXPECT_EQ(mgr->Hide(), S_OK);
    // S_FALSE for a hidden sheet, as against E_FAIL when there is none. Activate() does not bring
    // it back into view; that is left to Show().
    EXPECT_EQ(mgr->Activate(), S_FALSE);
    settle();
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), &frame);
    EXPECT_EQ(mgr->Show(), S_OK);
}

TEST_F(PinnedPropertySheetTest, TheKeyboardPinsAndTheLastPositionIsKept)
{
    COlePinnedPropertySheet* s = openActive(false);
    ASSERT_TRUE(s);
    QTest::keyClick(s, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(s->isPinned());
    EXPECT_TRUE(s->pinAction()->isChecked());
    // Ctrl+Shift+Tab reaches a widget as Key_Backtab. From tab 0 it goes backwards, and with two
    // tabs that lands on 1.
    QTest::keyClick(s, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(s->tabBar()->currentIndex(), 1); // wraps to the last
    s->move(620, 140);
    settle();
    EXPECT_TRUE(s->grab().save(QStringLiteral("/tmp/pinned-sheet.png")));
    // Read before the sheet is destroyed, since the profile is compared with it afterwards. For a
    // window the corner of the frame geometry is the same point as pos(), which the last check
    // uses.
    const QPoint where = s->frameGeometry().topLeft();
    s->DestroySheet();
    settle();
    // The position has been stored by the time DestroySheet() is done. The default of -1 would
    // show a value that was not written.
    MachineProfile profile(QStringLiteral("Tessarin"), QStringLiteral("Orvexa"));
    EXPECT_EQ(
        profile.GetMachineProfileInt(QStringLiteral("OLE Pinned Property Sheet"), QStringLiteral("x"), -1),
        where.x());
    EXPECT_EQ(
        profile.GetMachineProfileInt(QStringLiteral("OLE Pinned Property Sheet"), QStringLiteral("y"), -1),
        where.y());

    // A new sheet opens there.
    auto bare = FakeObject::create({}, false);
    // The object has no pages, so the call reports an error, which does not matter here: the sheet
    // is created all the same, and only its position is of interest.
    mgr->SetObjects(bare.get(), QString(), FALSE, TRUE);
    ASSERT_TRUE(sheet());
    EXPECT_EQ(sheet()->pos(), where);
    EXPECT_TRUE(sheet()->grab().save(QStringLiteral("/tmp/pinned-sheet-empty.png")));
}

TEST_F(PinnedPropertySheetTest, ARestoredSheetStaysHiddenUntilTheEndOfStartUp)
{
    MachineProfile profile(QStringLiteral("Tessarin"), QStringLiteral("Orvexa"));
    const QString section = QStringLiteral("OLE Pinned Property Sheet");
    EXPECT_FALSE(COlePinnedPropertySheet::RestorePinnedSheet()); // no "show" yet
    EXPECT_EQ(sheet(), nullptr);
    // This value decides whether there is a sheet to restore; no position has been stored in this
    // test.
    profile.WriteMachineProfileInt(section, QStringLiteral("show"), 1);
    // The restored sheet exists at once and is pinned, but is held back from view until
    // ShowRestoredPinnedSheet().
    ASSERT_TRUE(COlePinnedPropertySheet::RestorePinnedSheet());
    ASSERT_TRUE(sheet());
    EXPECT_TRUE(sheet()->isPinned());
    EXPECT_FALSE(sheet()->isVisible());
    // Modules may show objects and ask for the sheet meanwhile: it stays hidden.
    EXPECT_EQ(mgr->SetObjects(object.get(), QStringLiteral("Graph Properties"), TRUE, FALSE), S_OK);
    // Show() answers S_OK although nothing appears, so callers during start-up need no special
    // case. Whether the sheet can be seen is told by IsVisible().
    EXPECT_EQ(mgr->Show(), S_OK);
    EXPECT_EQ(mgr->IsVisible(), 0);
    COlePinnedPropertySheet::ShowRestoredPinnedSheet();
    EXPECT_EQ(mgr->IsVisible(), 1);
    // The hold has to be lifted together with showing the sheet, as it keeps Show() from having an
    // effect.
    EXPECT_FALSE(COlePinnedPropertySheet::restoredHidden());
}

// The sheet in the running container: emptied by the frame, remembered at close, restored at start.
class PinnedSheetStartUpTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // The journal of the doubles outlives a single test, so it is emptied before and after to
        // keep entries from mixing.
        Testing::clearDoubleJournal();
        registerFakePages();
        shared = env().root() + QStringLiteral("/share");
        QDir().mkpath(shared);
        QDir().mkpath(env().homeDir());
        QFile config(env().homeDir() + QStringLiteral("/Config.dat"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("Orvexa\n1.0\n");
        config.close();
        ASSERT_EQ(Testing::registerContainerDoubles(), S_OK);
        Platform::Registry::Key ambient;
        Platform::Registry::Key::localMachine().create(
            QStringLiteral("Software\\Tessarin\\Orvexa\\AmbientProps"), ambient);
        // Security and GLP are both off, and written before any start, so the container comes up
        // in Normal mode.
        ambient.setDWord(QStringLiteral("SecurityEnable"), 0);
        ambient.setDWord(QStringLiteral("GLPCompliant"), 0);
    }
    void TearDown() override
    {
        app.reset();
        Testing::clearDoubleJournal();
        TempEnvTest::TearDown();
    }
    bool start()
    {
        // The old application is destroyed before the new one is built, so two containers do not
        // exist at the same time during a restart.
        app.reset();
        app = std::make_unique<ContainerTesting::TestApp>(shared);
        app->setCommandLine({});
        return app->InitInstance() != FALSE;
    }
    // Reads through a new profile object at each call; -1 means that the value is missing.
    int profileValue(const QString& name) const
    {
        return MachineProfile(QStringLiteral("Tessarin"), QStringLiteral("Orvexa"))
            .GetMachineProfileInt(QStringLiteral("OLE Pinned Property Sheet"), name, -1);
    }

    QString shared;
    TevUtil::ScopedRecordingMessages messages;
    std::unique_ptr<ContainerTesting::TestApp> app;
    ComPtr<FakeObject> object = FakeObject::create({CLSID_GeneralPage, CLSID_ScalePage});
};

TEST_F(PinnedSheetStartUpTest, ASheetOpenAtCloseComesBackPinnedWhereItWas)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(COlePinnedPropertySheet::current(), nullptr);
    // A module shows its object's pages through the glue.
    ShowPinnedProperties(object.get(), QStringLiteral("Graph Properties"), TRUE, TRUE);
    // The glue call leads to the same single sheet, opened unpinned with both pages of the object.
    // That it starts unpinned matters below, where it comes back pinned.
    COlePinnedPropertySheet* s = COlePinnedPropertySheet::current();
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->isPinned());
    EXPECT_EQ(s->pageCount(), 2);
    // No module window is active: the frame's title update empties the sheet.
    app->frame()->OnUpdateFrameTitle(true);
    // Emptied, not closed: the sheet stays open with its neutral title, and so it is still there
    // to be remembered when the frame closes.
    EXPECT_EQ(s->pageCount(), 0);
    EXPECT_EQ(s->windowTitle(), "Properties");
    EXPECT_TRUE(livePages().empty());

    s->move(640, 120);
    // Lets the move take effect before the position is read, since that position is compared with
    // the profile and with the restored sheet.
    QApplication::processEvents();
    const QPoint where = s->frameGeometry().topLeft();
    // A guarded pointer, which turns null by itself should the frame be deleted in the course of
    // closing.
    QPointer<CMainFrame> f = app->frame();
    EXPECT_TRUE(f->close());
    EXPECT_EQ(COlePinnedPropertySheet::current(), nullptr);
    // Closing the frame removes the sheet but records that it was open, together with its place.
    EXPECT_EQ(profileValue(QStringLiteral("show")), 1);
    EXPECT_EQ(profileValue(QStringLiteral("x")), where.x());
    EXPECT_EQ(profileValue(QStringLiteral("y")), where.y());
    // Deletions left over from the closed session are carried out now, so they do not fall into
    // the next one.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    ASSERT_TRUE(start());
    s = COlePinnedPropertySheet::current();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isPinned());
    EXPECT_TRUE(s->isVisible());
    // The start itself has ended the hidden phase: the test does not call
    // ShowRestoredPinnedSheet(), yet the sheet is visible.
    EXPECT_FALSE(COlePinnedPropertySheet::restoredHidden());
    EXPECT_EQ(s->pos(), where);

    // Closed without a sheet: none at the next start.
    s->DestroySheet();
    // The 1 stored by the first session must be overwritten with 0 at this close, otherwise the
    // sheet would return although the user had closed it.
    EXPECT_TRUE(app->frame()->close());
    EXPECT_EQ(profileValue(QStringLiteral("show")), 0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(start());
    EXPECT_EQ(COlePinnedPropertySheet::current(), nullptr);
}

} // namespace PinnedPropertySheetTesting
