/*
 * Exercises a dialog whose pages are switched by a strip of tabs. The test dialogs supply pages
 * and tabs through two overrides, which the base class calls once the dialog is initialised,
 * either directly or by showing it. Tabs and pages are matched by number, counted from 1, and the
 * holder with the strip takes the area of a placeholder control. Selection is checked by mouse, by
 * keys and by direct call, along with resizing, failed creation and who deletes the pages.
 */
#include "Common/TevUI/TabbedDlg.h"
#include "TestSupport.h"

#include <QFrame>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

using namespace TevUITest;

namespace {

// Counts page destructors across the whole program, so a test that reads it sets it to zero first.
int g_deleted = 0;

// A page that is its own window: the text edit is the widget, and the second base lets the dialog
// reach it through GetPageWnd.
class TextPage : public QTextEdit, public CTabPage {
public:
    TextPage(QWidget* parent, const QString& text) : QTextEdit(parent)
    {
        setPlainText(text);
        // Qt shows child widgets together with their parent unless they were hidden explicitly.
        // Without this, pages that are not selected would appear when the dialog opens.
        hide();
    }
    ~TextPage() override { ++g_deleted; }
    QWidget* GetPageWnd() override { return this; }
    const QWidget* GetPageWnd() const override { return this; }
    void SetPageSource(const char* source) override { setPlainText(QString::fromUtf8(source)); }
};

class FilePropertiesDlg : public CTabbedDlg {
public:
    static constexpr UINT Placeholder = 500;
    explicit FilePropertiesDlg(bool tabsFail = false) : CTabbedDlg(700, Placeholder), m_tabsFail(tabsFail)
    {
        setWindowTitle(QStringLiteral("File properties"));
        resize(360, 260);
        auto* label = new QLabel(QStringLiteral("Kinetics run 12"), this);
        label->setGeometry(10, 8, 200, 20);
        placeholder = new QFrame(this);
        placeholder->setGeometry(10, 32, 340, 190);
        TevUtil::SetControlId(placeholder, int(Placeholder));
    }
    // The order here gives the page numbers: the first page pushed is reached as GetPage(1), the
    // second as GetPage(2).
    bool CreatePages() override
    {
        m_pages.push_back(new TextPage(this, QStringLiteral("Created 2026-12-13 by Analyst")));
        m_pages.push_back(new TextPage(this, QStringLiteral("Summary: 12 cells, 60 readings")));
        return true;
    }
    bool CreateTabs() override
    {
        // The chain stops at the first failure. With m_tabsFail set no tab is added at all, and
        // the false result makes the dialog end with cancel.
        return !m_tabsFail && AddTab("History", "The file's history", 1) && AddTab("Summary", "Summary", 2);
    }
    QWidget* page(int tab) { return GetPage(tab)->GetPageWnd(); }
    QFrame* placeholder;
    bool m_tabsFail;
};

TEST(TabbedDialog, OpensOnTabOneAndSwitchesPages)
{
    FilePropertiesDlg dlg;
    dlg.show();
    EXPECT_EQ(dlg.currentTab(), -1); // the first selection is posted
    processEvents();
    EXPECT_EQ(dlg.currentTab(), 1);
    EXPECT_TRUE(dlg.page(1)->isVisible());
    EXPECT_FALSE(dlg.page(2)->isVisible());
    EXPECT_EQ(dlg.page(1)->geometry(), dlg.pageRect());

    // The holder covers the placeholder; the strip sits at its bottom.
    EXPECT_EQ(dlg.tabHolder().geometry(), dlg.placeholder->geometry());
    const CIndexCtrl& strip = dlg.tabHolder().Tabs();
    EXPECT_TRUE(strip.isVisible());
    EXPECT_EQ(strip.geometry().bottom(), dlg.tabHolder().contentsRect().bottom());
    // The strip's position is relative to the holder while pageRect is in dialog coordinates,
    // hence the mapping. QRect's bottom is the last row inside, so a difference of 1 means that
    // page and strip touch without overlapping.
    EXPECT_EQ(dlg.pageRect().bottom(), dlg.tabHolder().mapTo(&dlg, strip.geometry().topLeft()).y() - 1);

    // A click on the second tab travels strip -> holder -> dialog.
    CIndexCtrl& tabs = dlg.tabHolder().Tabs();
    // Brings the tab rectangles up to date before one is read to aim the click.
    tabs.recalcLayout();
    const QRect second = tabs.itemRect(2);
    click(&tabs, QPoint(second.center().x(), second.bottom() - 2));
    EXPECT_EQ(dlg.currentTab(), 2);
    EXPECT_TRUE(dlg.page(2)->isVisible());
    EXPECT_FALSE(dlg.page(1)->isVisible());
    saveShot(&dlg, QStringLiteral("tabbed-dialog"));

    // Resizing resizes the holder by the same amounts and refits the current page.
    const QRect holderBefore = dlg.tabHolder().geometry();
    dlg.resize(dlg.width() + 40, dlg.height() + 30);
    // The holder grows from 340 by 190 to 380 by 220 while its top left corner stays put.
    EXPECT_EQ(dlg.tabHolder().geometry(), holderBefore.adjusted(0, 0, 40, 30));
    EXPECT_EQ(dlg.page(2)->geometry(), dlg.pageRect());
    EXPECT_EQ(dlg.pageRect().width(), dlg.tabHolder().contentsRect().width());
}

TEST(TabbedDialog, PagesAndTabsByNumber)
{
    FilePropertiesDlg dlg;
    // Creates pages and tabs without showing the dialog, which is enough for lookups by number.
    ASSERT_TRUE(dlg.InitDialog());
    EXPECT_EQ(dlg.GetPage(0), nullptr);
    EXPECT_EQ(dlg.GetPage(3), nullptr);
    EXPECT_NE(dlg.GetPage(2), nullptr);
    EXPECT_FALSE(dlg.AddTab("Again", "", 2)); // an id the strip has
    EXPECT_EQ(dlg.tabHolder().Tabs().GetItemCount(), 2);

    dlg.OnSelectTab(7); // no page: nothing shown or hidden, but it is current
    EXPECT_EQ(dlg.currentTab(), 7);
}

TEST(TabbedDialog, FailingTabsCloseItWithCancel)
{
    FilePropertiesDlg dlg(true);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL); // returns at once, never shown
    EXPECT_FALSE(dlg.isVisible());
}

// Holds its pages as members instead of on the heap. They are destroyed before the base class
// destructor runs, while m_pages still points at them, so ownership must be switched off or the
// base would delete them a second time.
class MemberPagesDlg : public FilePropertiesDlg {
public:
    MemberPagesDlg() : a(this, "a"), b(this, "b") { m_bOwnsPages = FALSE; }
    bool CreatePages() override
    {
        m_pages = {&a, &b};
        return true;
    }
    TextPage a, b;
};

TEST(TabbedDialog, PagesAreDeletedOnlyWhenOwned)
{
    g_deleted = 0;
    {
        FilePropertiesDlg owning;
        ASSERT_TRUE(owning.InitDialog());
    }
    EXPECT_EQ(g_deleted, 2);
    g_deleted = 0;
    {
        MemberPagesDlg members;
        ASSERT_TRUE(members.InitDialog());
    }
    EXPECT_EQ(g_deleted, 2); // each member once, by its own destructor
}


// Four short tabs in a 460-pixel dialog, a field before the pages, reached and used by keys alone.
class FourTabsDlg : public FilePropertiesDlg {
public:
    // The base constructor has already made the smaller layout. Dialog and placeholder are both
    // widened here, before initialisation, because the holder takes its geometry from the
    // placeholder.
    FourTabsDlg()
    {
        resize(460, 260);
        placeholder->setGeometry(10, 32, 440, 190);
        field = new QLineEdit(this);
        field->setGeometry(220, 6, 120, 22);
    }
    bool CreatePages() override
    {
        for (const char* text : {"history", "summary", "method", "notes"})
            m_pages.push_back(new TextPage(this, QString::fromLatin1(text)));
        return true;
    }
    bool CreateTabs() override
    {
        return AddTab("History", "", 1) && AddTab("Summary", "", 2) && AddTab("Method", "", 3) &&
               AddTab("Notes", "", 4);
    }
    QLineEdit* field;
};

TEST(TabbedDialog, EveryTabShowsAndKeysMoveThroughThePages)
{
    FourTabsDlg dlg;
    dlg.show();
    dlg.activateWindow();
    // Keyboard focus needs an active window; until then QApplication::focusWidget() may be null
    // and the key clicks below would have no target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    processEvents();
    CIndexCtrl& strip = dlg.tabHolder().Tabs();
    strip.recalcLayout();
    // A tab that ends left of the gripper is shown in full.
    for (UINT tab = 1; tab <= 4; ++tab)
        EXPECT_LT(strip.itemRect(tab).right(), strip.gripperRect().left()) << "tab " << tab;
    saveShot(&dlg, QStringLiteral("tabbed-dialog-four-tabs"));

    // From the field: Ctrl+Tab and Ctrl+PageDown forward, round the end; Ctrl+Shift+Tab back.
    dlg.field->setFocus();
    // The steps form one chain that starts on tab 1, so each expected tab depends on the step
    // before: 2, 3, 4, round to 1, back round to 4, then 3. Inserting or removing a step changes
    // the ones after it.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int tab;
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 2},
        {Qt::Key_PageDown, Qt::ControlModifier, 3},
        {Qt::Key_Tab, Qt::ControlModifier, 4},
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 4},
        {Qt::Key_PageUp, Qt::ControlModifier, 3},
    };
    for (const auto& step : steps) {
        // The focus widget is looked up again for each key, since switching pages can move the
        // focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(step.key), step.modifiers);
        EXPECT_EQ(dlg.currentTab(), step.tab);
        EXPECT_EQ(strip.GetCurSel(), UINT(step.tab));
        EXPECT_TRUE(dlg.page(step.tab)->isVisible());
    }

    // The strip itself takes the focus, and its arrow keys switch pages too.
    strip.setFocus();
    // The steps above ended on tab 3, so Left leads to 2, and End then jumps to the last tab, 4.
    QTest::keyClick(&strip, Qt::Key_Left);
    EXPECT_EQ(dlg.currentTab(), 2);
    QTest::keyClick(&strip, Qt::Key_End);
    EXPECT_EQ(dlg.currentTab(), 4);
    EXPECT_TRUE(dlg.page(4)->isVisible());
    EXPECT_FALSE(dlg.page(2)->isVisible());
}

} // namespace
