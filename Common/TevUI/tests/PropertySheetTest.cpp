/*
 * Drives a property sheet of three small pages through its public calls and through real key,
 * wheel and mouse events, both as tabs and as a wizard. Each page logs the calls the sheet makes
 * on it, and a test compares that log with the active index, the sheet's result and the page's
 * stored number. A page's number reaches its field when the page is opened and comes back when the
 * page is left or applied, so a test types into a field only after its page has been shown. Logs
 * are cleared where earlier activations would blur what a step caused.
 */
#include "Common/TevUI/CSHelp.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Common/TevUtil/Validation.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QStackedWidget>
#include <QShortcut>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

using namespace TevUITest;

namespace {

// A page with one number field that must be positive; it records what the sheet asks of it.
class NumberPage : public CCSHelpPPG {
public:
    // The number goes into the member only; the field stays empty until DoDataExchange runs in its
    // loading direction.
    NumberPage(UINT id, const QString& title, int value) : CCSHelpPPG(id, 0), value(value)
    {
        setWindowTitle(title);
        edit = new QLineEdit(this);
        TevUtil::SetControlId(edit, 1000);
    }
    BOOL OnInitDialog() override
    {
        events << "init";
        return CCSHelpPPG::OnInitDialog();
    }
    // Runs both ways: loading writes the number into the field, saving parses the field. Text that
    // is not a number gives 0 with ok false, which the first check receives; a parsed -3 passes
    // that one and is caught by the second.
    void DoDataExchange(TevUtil::CDataExchange* pDX) override
    {
        if (pDX->m_bSaveAndValidate) {
            bool ok = false;
            const long v = edit->text().toLong(&ok);
            TevUtil::DDV_bool(pDX, ok, 0);
            TevUtil::DDV_Positive(pDX, v, 0);
            value = int(v);
        } else {
            edit->setText(QString::number(value));
        }
    }
    BOOL OnSetActive() override
    {
        events << "active";
        return TRUE;
    }
    BOOL OnApply() override
    {
        events << "apply";
        return CCSHelpPPG::OnApply();
    }
    void OnCancel() override { events << "cancel"; }
    // The call is logged before the answer, so a refused change still shows "kill". With refuse
    // set the base class is not asked, so its check of the field does not run and no message comes
    // from it.
    BOOL OnKillActive() override
    {
        events << "kill";
        return refuse ? FALSE : CCSHelpPPG::OnKillActive();
    }
    int OnWizardNext() override { return nextTo; }
    BOOL OnWizardFinish() override
    {
        events << "finish";
        return TRUE;
    }
    QLineEdit* edit;
    int value;
    // What OnWizardNext answers: 0 goes to the following page, -1 stays, and another number is the
    // template id of the page to jump to, such as 103.
    int nextTo = 0;
    bool refuse = false;
    QStringList events;
};

// Pages are declared after the sheet and so are destroyed before it; the destructor therefore
// takes them out first. RemovePage must accept a page that has already left, since one test
// empties the sheet with RemoveAllPages before this destructor runs.
struct Sheet {
    Sheet() : sheet(QStringLiteral("Method")), a(101, "Scan", 5), b(102, "Cells", 7), c(103, "Report", 9)
    {
        sheet.AddPage(&a);
        sheet.AddPage(&b);
        sheet.AddPage(&c);
    }
    ~Sheet()
    {
        sheet.RemovePage(&c);
        sheet.RemovePage(&b);
        sheet.RemovePage(&a);
    }
    CCSHelpPSheet sheet;
    NumberPage a, b, c;
};

TEST(PropertySheet, PagesOpenWhenFirstShownAndCheckTheirValuesWhenLeft)
{
    // Collects the message that the refused -3 raises, so that it can be counted.
    TevUtil::ScopedRecordingMessages messages;
    Sheet s;
    s.sheet.show();
    EXPECT_EQ(s.sheet.GetActiveIndex(), 0);
    EXPECT_TRUE(s.a.isInitialized());
    EXPECT_FALSE(s.b.isInitialized());
    EXPECT_EQ(s.a.edit->text(), QStringLiteral("5"));

    s.a.edit->setText(QStringLiteral("-3")); // refused: the page stays
    EXPECT_FALSE(s.sheet.SetActivePage(1));
    EXPECT_EQ(s.sheet.GetActiveIndex(), 0);
    EXPECT_EQ(messages.messages().size(), 1);

    s.a.edit->setText(QStringLiteral("12"));
    EXPECT_TRUE(s.sheet.SetActivePage(&s.b));
    // Leaving the page is what stored the 12; nothing has been applied yet.
    EXPECT_EQ(s.a.value, 12);
    EXPECT_EQ(s.b.events, (QStringList{"init", "active"}));

    // OK applies every opened page and ends the sheet; the page never opened is left alone.
    EXPECT_TRUE(s.sheet.PressButton(PSBTN_OK));
    EXPECT_EQ(s.sheet.result(), IDOK);
    EXPECT_TRUE(s.a.events.contains("apply"));
    EXPECT_TRUE(s.b.events.contains("apply"));
    EXPECT_TRUE(s.c.events.isEmpty());
}

// A page removed from an opened sheet hands the active place on; a page destroyed activates none,
// since its sheet is being taken down with what the pages show.
TEST(PropertySheet, ADestroyedPageActivatesNoOther)
{
    CCSHelpPSheet sheet(QStringLiteral("Method"));
    NumberPage a(101, "Scan", 1);
    auto b = std::make_unique<NumberPage>(102, "Cells", 2);
    NumberPage c(103, "Report", 3);
    sheet.AddPage(&a);
    sheet.AddPage(b.get());
    sheet.AddPage(&c);
    sheet.show();
    ASSERT_TRUE(sheet.SetActivePage(b.get()));
    sheet.hide();
    // The page dies while it is the active one and still in the sheet, with no RemovePage before
    // it. The count drops from 3 to 2 and no page is active, so the test has to choose one itself
    // before going on.
    b.reset();
    EXPECT_TRUE(c.events.isEmpty());
    EXPECT_EQ(sheet.GetPageCount(), 2);
    EXPECT_EQ(sheet.GetActivePage(), nullptr);
    ASSERT_TRUE(sheet.SetActivePage(&a));
    // The contrast to the destroyed page: removing the active one opens the remaining page, which
    // had never been shown, hence "init" before "active".
    sheet.RemovePage(&a);
    EXPECT_EQ(c.events, (QStringList{"init", "active"}));
    sheet.RemovePage(&c);
}

// A sheet that goes before its pages' data removes them all at once: no page is made active on the
// way, whichever was shown; removing the shown page alone makes the next one active.
TEST(PropertySheet, AllPagesLeaveWithoutAnotherBecomingActive)
{
    // Takes the first, middle and last page in turn as the shown one, since each has different
    // neighbours that could be activated.
    for (int shown = 0; shown < 3; ++shown) {
        Sheet s;
        s.sheet.show();
        ASSERT_TRUE(s.sheet.SetActivePage(shown));
        // Showing the sheet and choosing the page have already logged "active"; only what the
        // removal causes may count.
        for (NumberPage* page : {&s.a, &s.b, &s.c})
            page->events.clear();
        s.sheet.RemoveAllPages();
        EXPECT_EQ(s.sheet.GetPageCount(), 0) << shown;
        EXPECT_EQ(s.sheet.GetActiveIndex(), -1) << shown;
        for (NumberPage* page : {&s.a, &s.b, &s.c})
            EXPECT_FALSE(page->events.contains(QStringLiteral("active"))) << shown;
    }
    Sheet s;
    s.sheet.show();
    s.a.events.clear();
    s.b.events.clear();
    s.sheet.RemovePage(&s.a);
    EXPECT_TRUE(s.b.events.contains(QStringLiteral("active")));
}

TEST(PropertySheet, CancelTellsTheOpenedPages)
{
    Sheet s;
    s.sheet.show();
    s.sheet.PressButton(PSBTN_CANCEL);
    EXPECT_EQ(s.sheet.result(), IDCANCEL);
    EXPECT_TRUE(s.a.events.contains("cancel"));
    EXPECT_FALSE(s.b.events.contains("cancel"));
}

TEST(PropertySheet, OpensOnTheSelectedPage)
{
    // The index is given before any page exists and takes effect when the sheet is shown. The
    // first page stays unopened, so the sheet does not pass through it on the way.
    CCSHelpPSheet sheet(QStringLiteral("Method"), nullptr, 1);
    NumberPage a(101, "Scan", 1), b(102, "Cells", 2);
    sheet.AddPage(&a);
    sheet.AddPage(&b);
    sheet.show();
    EXPECT_EQ(sheet.GetActivePage(), &b);
    EXPECT_FALSE(a.isInitialized());
    sheet.RemovePage(&b);
    sheet.RemovePage(&a);
}

TEST(PropertySheet, WizardGoesPageByPageAndFinishes)
{
    TevUtil::ScopedRecordingMessages messages;
    Sheet s;
    s.sheet.SetWizardMode();
    s.sheet.show();
    EXPECT_FALSE(s.sheet.button(PSBTN_OK)->isVisible());
    EXPECT_TRUE(s.sheet.button(PSBTN_NEXT)->isVisible());

    EXPECT_TRUE(s.sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(s.sheet.GetActivePage(), &s.b);
    EXPECT_TRUE(s.sheet.PressButton(PSBTN_BACK));
    EXPECT_EQ(s.sheet.GetActivePage(), &s.a);

    // Jumps from the first page straight to the third, past the second.
    s.a.nextTo = 103; // a page may jump by template id
    EXPECT_TRUE(s.sheet.PressButton(PSBTN_NEXT));
    EXPECT_EQ(s.sheet.GetActivePage(), &s.c);
    s.c.nextTo = -1; // or stay
    s.sheet.PressButton(PSBTN_NEXT);
    EXPECT_EQ(s.sheet.GetActivePage(), &s.c);

    // Replaces the button set: Next is not among the flags and disappears, Finish takes its place.
    s.sheet.SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
    EXPECT_TRUE(s.sheet.button(PSBTN_FINISH)->isVisible());
    EXPECT_FALSE(s.sheet.button(PSBTN_NEXT)->isVisible());
    saveShot(&s.sheet, QStringLiteral("wizard"));
    EXPECT_TRUE(s.sheet.PressButton(PSBTN_FINISH));
    EXPECT_EQ(s.sheet.result(), ID_WIZFINISH);
    EXPECT_TRUE(s.c.events.contains("finish"));
    // The start values 5, 7 and 9 are all positive, so no page change has a reason to complain.
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(PropertySheet, ApplyNowSavesModifiedPages)
{
    Sheet s;
    s.sheet.show();
    QPushButton* apply = s.sheet.button(PSBTN_APPLYNOW);
    EXPECT_FALSE(apply->isEnabled());
    // Marked by hand, because the test page does not connect edits in its field to the modified
    // state.
    s.a.SetModified();
    EXPECT_TRUE(apply->isEnabled());
    s.a.edit->setText(QStringLiteral("44"));
    EXPECT_TRUE(s.sheet.PressButton(PSBTN_APPLYNOW));
    EXPECT_EQ(s.a.value, 44);
    EXPECT_TRUE(s.a.events.contains("apply"));
    EXPECT_FALSE(s.a.isModified());
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(s.sheet.isVisible());
}


// Shows the sheet as the active window, as a user has it in front of them.
void showActive(QWidget& w)
{
    // A void function, as ASSERT_TRUE requires; a failure there ends this helper, not the test
    // that called it.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

TEST(PropertySheetKeys, EveryWayOfChangingPagesAsksThePageAndKeepsBarAndPageTogether)
{
    TevUtil::ScopedRecordingMessages messages;
    Sheet s;
    showActive(s.sheet);
    auto* bar = s.sheet.findChild<QTabBar*>();
    ASSERT_NE(bar, nullptr);
    // The cases build on each other: every one starts on the page where the one before ended,
    // giving 0, 1, 0, 1, 2, 0, 2, 1, 2, 1. A case added or moved shifts the expected index of
    // those after it, and the checks for a refusing page below need the run to end on index 1.
    const struct {
        const char* what;
        bool onBar; // the key goes to the focused tab bar, else to the page's field
        int key;
        Qt::KeyboardModifiers modifiers;
        int wheel; // a wheel step instead of a key: -120 or 120
        int to;
    } cases[] = {
        {"Right on the bar", true, Qt::Key_Right, Qt::NoModifier, 0, 1},
        {"Left on the bar", true, Qt::Key_Left, Qt::NoModifier, 0, 0},
        {"Ctrl+Tab", false, Qt::Key_Tab, Qt::ControlModifier, 0, 1},
        {"Ctrl+PageDown", false, Qt::Key_PageDown, Qt::ControlModifier, 0, 2},
        {"Ctrl+Tab round the end", false, Qt::Key_Tab, Qt::ControlModifier, 0, 0},
        {"Ctrl+Shift+Tab round the start", false, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0, 2},
        {"Ctrl+PageUp", false, Qt::Key_PageUp, Qt::ControlModifier, 0, 1},
        {"the wheel", true, 0, Qt::NoModifier, -120, 2},
        {"the wheel back", true, 0, Qt::NoModifier, 120, 1},
    };
    for (const auto& c : cases) {
        for (NumberPage* p : {&s.a, &s.b, &s.c})
            p->events.clear();
        // Fetched before the event, since afterwards the sheet names the new page. The cast holds
        // because every page in this sheet is a NumberPage.
        CPropertyPage* from = s.sheet.GetActivePage();
        auto* leaving = static_cast<NumberPage*>(from);
        QWidget* target = c.onBar ? static_cast<QWidget*>(bar) : leaving->edit;
        target->setFocus();
        if (c.wheel) {
            // The wheel event needs the position in the bar's own coordinates and on the screen;
            // the middle of the current tab lies surely on the bar.
            const QPointF at = bar->tabRect(bar->currentIndex()).center();
            QWheelEvent wheel(at, bar->mapToGlobal(at), {}, {0, c.wheel}, Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(bar, &wheel);
        } else {
            QTest::keyClick(target, Qt::Key(c.key), c.modifiers);
        }
        EXPECT_EQ(s.sheet.GetActiveIndex(), c.to) << c.what;
        EXPECT_EQ(bar->currentIndex(), c.to) << c.what;
        EXPECT_TRUE(s.sheet.GetActivePage()->isVisible()) << c.what;
        EXPECT_FALSE(from->isVisible()) << c.what;
        // value(0) yields an empty string for an empty log, so a page that was never asked fails
        // the comparison instead of stopping the run.
        EXPECT_EQ(leaving->events.value(0), QStringLiteral("kill")) << c.what;
    }

    // Under X11 Ctrl+Shift+Tab matches two of the keys, and Qt reports it as ambiguous to one of
    // them: that still goes back one page.
    int backKeys = 0;
    // Emits the signal directly, so the ambiguous case is covered on every platform. With three
    // pages, adding 2 modulo 3 is one step back: from 1 to 0, and from 0 round to 2. The page is
    // then set back for the checks that follow.
    for (QShortcut* shortcut : s.sheet.findChildren<QShortcut*>()) {
        if (shortcut->key() != QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab))
            continue;
        ++backKeys;
        const int from = s.sheet.GetActiveIndex();
        emit shortcut->activatedAmbiguously();
        EXPECT_EQ(s.sheet.GetActiveIndex(), (from + 2) % 3);
        s.sheet.SetActivePage(from);
    }
    // Without this count the loop would pass unnoticed if no shortcut had that key.
    EXPECT_EQ(backKeys, 1);

    // A page that refuses keeps its tab and itself, whatever asked.
    s.b.refuse = true;
    ASSERT_EQ(s.sheet.GetActivePage(), &s.b);
    // The refusing page is the middle one, so both directions have a neighbour to go to and only
    // the refusal can hold the bar at 1.
    for (int key : {Qt::Key_Right, Qt::Key_Left}) {
        bar->setFocus();
        QTest::keyClick(bar, Qt::Key(key));
        EXPECT_EQ(bar->currentIndex(), 1);
        EXPECT_EQ(s.sheet.GetActiveIndex(), 1);
    }
    QTest::keyClick(s.b.edit, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(bar->currentIndex(), 1);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    EXPECT_EQ(bar->currentIndex(), 1);
    EXPECT_TRUE(s.b.isVisible());
    EXPECT_FALSE(s.a.isVisible());
    EXPECT_TRUE(messages.messages().isEmpty());
    s.b.refuse = false;
}

TEST(PropertySheetKeys, AnOpenedSheetStartsInThePagesFirstControl)
{
    // A sheet and a wizard, opened on their first page and on another one: the keys go to that
    // page's first control, not to the default button or nowhere.
    const struct {
        bool wizard;
        int selectPage;
    } cases[] = {{false, 0}, {false, 1}, {true, 0}};
    for (const auto& c : cases) {
        Sheet s;
        if (c.wizard)
            s.sheet.SetWizardMode();
        // Chosen before the sheet is shown, so the focus has to be settled by the opening itself.
        s.sheet.SetActivePage(c.selectPage);
        showActive(s.sheet);
        const NumberPage* page = c.selectPage == 0 ? &s.a : &s.b;
        EXPECT_EQ(QApplication::focusWidget(), page->edit) << c.wizard << " " << c.selectPage;
    }
}

TEST(PropertySheetKeys, TabGoesRoundThePageTheBarAndTheButtons)
{
    Sheet s;
    // Created after the page's own field and so behind it in the tab order; moved down so that the
    // two do not overlap.
    auto* second = new QLineEdit(&s.a);
    second->move(0, 30);
    showActive(s.sheet);
    s.a.SetModified(); // Apply is reached once it can be pressed
    auto* bar = s.sheet.findChild<QTabBar*>();
    // Starts after the first field and ends with it, so six presses of Tab make one full round.
    const QList<QWidget*> forward = {second, bar, s.sheet.button(PSBTN_OK), s.sheet.button(PSBTN_CANCEL),
                                     s.sheet.button(PSBTN_APPLYNOW), s.a.edit};
    s.a.edit->setFocus();
    for (QWidget* expected : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->metaObject()->className();
    }
    // Focus is now on the last entry, so going back begins one before it, at index 4, and runs
    // down to 0; the extra step at -1 expects the first field again and closes the round.
    for (int i = int(forward.size()) - 2; i >= -1; --i) {
        QWidget* expected = i >= 0 ? forward[i] : forward.last();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->metaObject()->className();
    }
    saveShot(&s.sheet, QStringLiteral("property-sheet"));
}

TEST(PropertySheetKeys, EnterPressesNextAndFinishesOnTheLastPage)
{
    Sheet s;
    s.sheet.SetWizardMode();
    showActive(s.sheet);
    auto* title = s.sheet.findChild<QLabel*>(QStringLiteral("pageTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->isVisible());
    // The first page has nothing to go back to, and the last shows Finish in place of Next without
    // SetWizardButtons being called.
    const struct {
        NumberPage* page;
        bool back, next, finish;
    } pages[] = {{&s.a, false, true, false}, {&s.b, true, true, false}, {&s.c, true, false, true}};
    for (const auto& p : pages) {
        ASSERT_EQ(s.sheet.GetActivePage(), p.page);
        EXPECT_EQ(title->text(), p.page->caption());
        EXPECT_EQ(s.sheet.button(PSBTN_BACK)->isEnabled(), p.back) << p.page->caption().toStdString();
        EXPECT_EQ(s.sheet.button(PSBTN_NEXT)->isVisible(), p.next) << p.page->caption().toStdString();
        EXPECT_EQ(s.sheet.button(PSBTN_FINISH)->isVisible(), p.finish) << p.page->caption().toStdString();
        if (p.finish)
            saveShot(&s.sheet, QStringLiteral("wizard-last-page"));
        // Enter is typed into the page's field, not on a button. The next round's check of the
        // active page proves that it moved on; on the last page it ends the sheet.
        QTest::keyClick(p.page->edit, Qt::Key_Return);
    }
    EXPECT_TRUE(s.sheet.hasEnded());
    EXPECT_EQ(s.sheet.result(), ID_WIZFINISH);
    EXPECT_TRUE(s.c.events.contains("finish"));
}

} // namespace
