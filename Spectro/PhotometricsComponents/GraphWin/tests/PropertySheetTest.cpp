/*
 * Runs the graph's property sheet as a user would and checks what OK and Cancel leave behind. In
 * most tests runSheet opens the sheet and hands it to a lambda, which edits pages found with
 * findPage and presses a button; the result is 1 for OK and 2 for Cancel. Afterwards the test
 * reads the graph's state and the events in notify. The fixture builds a fresh graph per test, but
 * table cases within one test share it, so changes and recorded calls carry over unless reset.
 */
#include "PropertyTestSupport.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/GraphWin/AppearancePage.h"
#include "Spectro/PhotometricsComponents/GraphWin/ColorLibrary.h"
#include "Spectro/PhotometricsComponents/GraphWin/GraphMessages.h"
#include "Spectro/PhotometricsComponents/GraphWin/LimitsPage.h"
#include "Spectro/PhotometricsComponents/GraphWin/LineColorsPage.h"
#include "Spectro/PhotometricsComponents/GraphWin/Pickers.h"
#include "Spectro/PhotometricsComponents/GraphWin/SettingsPage.h"
#include "Testing/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>

using namespace GraphWin;

namespace {

// Gives each test a graph with limits 0 to 10 on the x and left y axes. notify records the events
// and client page calls, messages captures message boxes so that a test can read them instead of
// waiting for a user.
class PropertySheetTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        host.resize(420, 320);
        graph.CreateGraph(&host, Rect{0, 0, 400, 300}, 0x71, 100, 0x3F);
        graph.SetXAxisNumFmt(QStringLiteral("%.2f"));
        graph.SetYAxisNumFmt(0, QStringLiteral("%.2f"));
        graph.SetXAxisLimits(0, 10);
        graph.SetYAxisLimits(0, 10, 0);
        // Connected after the axes are set up, so those calls cannot leave entries in notify.
        graph.EnableNotifications(&notify, 0x1FFB);
        host.show();
    }
    void TearDown() override
    {
        // Rebuilds the colour tables after each test, while the test environment still exists; the
        // base class takes that down next.
        buildColorTables();
        TempEnvTest::TearDown();
    }
    CGraphPrv& g() { return *graph.impl(); }

    QWidget host;
    CGraph graph;
    RecordingNotify notify;
    TevUtil::ScopedRecordingMessages messages;
};

// A client page with an id of its own.
class ClientPage : public CPropertyPage {
public:
    ClientPage() { setWindowTitle(QStringLiteral("Client")); }
};

TEST_F(PropertySheetTest, TheConfigurationChoosesTheStandardPagesInTheirOrderBeforeTheClientPages)
{
    ClientPage client;
    ASSERT_EQ(graph.AddPropertyPage(&client, 7), 1);
    EXPECT_EQ(graph.AddPropertyPage(nullptr, 8), 0);
    // The bits are 1 appearance, 2 line colours, 4 limits and 8 settings, but the pages do not
    // follow bit order: 15 shows line colours, limits, appearance, settings. The client page
    // appears even for 0.
    const struct {
        long config;
        QStringList pages;
    } cases[] = {
        {0, {"Client"}},
        {15, {"CLineColorsPage", "CLimitsPage", "CAppearancePage", "CSettingsPage", "Client"}},
        {8 | 1, {"CAppearancePage", "CSettingsPage", "Client"}},
        {4, {"CLimitsPage", "Client"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.config);
        graph.SetPropertyPageConfiguration(c.config);
        QStringList shown;
        const int result = runSheet(graph, [&](CBasePropSheet& sheet) {
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                CPropertyPage* page = sheet.GetPage(i);
                // ClientPage has no Q_OBJECT, so its meta object would report a base class name;
                // it is recognised by its address instead.
                shown << (page == &client ? QStringLiteral("Client")
                                          : QString::fromLatin1(page->metaObject()->className()));
            }
            EXPECT_EQ(sheet.windowTitle(), graphString(IDS_GRAPH_PROPERTIES));
            EXPECT_FALSE(sheet.button(PSBTN_APPLYNOW)->isVisible());
            sheet.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(result, 2);
        EXPECT_EQ(shown, c.pages);
    }
    // The client's page outlives the sheet and is removed by its id.
    EXPECT_EQ(client.sheet(), nullptr);
    // An id that was not added gives 0 and removes nothing.
    EXPECT_EQ(graph.RemovePropertyPage(9), 0);
    EXPECT_EQ(graph.RemovePropertyPage(7), 1);
    EXPECT_TRUE(notify.calls.isEmpty());
}

TEST_F(PropertySheetTest, CancelChangesNothingAndTellsNobody)
{
    ClientPage client;
    graph.AddPropertyPage(&client, 7);
    const int result = runSheet(graph, [&](CBasePropSheet& sheet) {
        // Opens each page before cancelling, so the test covers pages that were shown as well as
        // edited fields.
        for (int i = 0; i < sheet.GetPageCount(); ++i)
            sheet.SetActivePage(i);
        findPage<CLimitsPage>(sheet)->edit(CLimitsPage::IDC_X_HIGH)->setText(QStringLiteral("50"));
        findPage<CSettingsPage>(sheet)->combo()->setCurrentIndex(1);
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(result, 2);
    double low = 0, high = 0;
    g().GetXAxisLimits(&low, &high);
    EXPECT_EQ(high, 10.0);
    // Combo index 1 would have stored 2 | 24; the grid style is still the initial 1.
    EXPECT_EQ(g().state().gridStyle, 1u);
    EXPECT_TRUE(notify.calls.isEmpty());
}

TEST_F(PropertySheetTest, OkRaisesThePageEventsInOrderThenTellsEachClientPage)
{
    ClientPage first, second;
    graph.AddPropertyPage(&first, 7);
    graph.AddPropertyPage(&second, 9);
    // Event 256 belongs to line colours, 512 to appearance, 1024 to settings and 1 to limits.
    // Limits is the second page but its event comes last. Client pages follow with their own ids,
    // in the order they were added.
    const struct {
        const char* name;
        bool visitAll;
        QStringList expected;
    } cases[] = {
        // Only the first page (line colours) was opened: the settings page was never shown.
        {"first page only", false, {"event 256", "page 7", "page 9"}},
        {"every page, changes on appearance and limits",
         true,
         {"event 256", "event 512", "event 1024", "event 1", "page 7", "page 9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // notify collects across cases, so without this the second list would begin with the first
        // case's events.
        notify.calls.clear();
        const int result = runSheet(graph, [&](CBasePropSheet& sheet) {
            if (c.visitAll) {
                for (int i = 0; i < sheet.GetPageCount(); ++i)
                    sheet.SetActivePage(i);
                // The appearance page needs a real change to raise 512; being shown is not enough.
                findPage<CAppearancePage>(sheet)->itemColorButton()->SelectValue(0x00FFFF);
                // The limits page last: OK reads the page it is on.
                auto* limits = findPage<CLimitsPage>(sheet);
                sheet.SetActivePage(limits);
                limits->edit(CLimitsPage::IDC_X_HIGH)->setText(QStringLiteral("20"));
            }
            sheet.PressButton(PSBTN_OK);
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(notify.calls, c.expected);
    }
}

TEST_F(PropertySheetTest, AShownSettingsPageRaisesItsEventWithoutAChange)
{
    // Settings is the sole standard page here and therefore the one shown at opening, which is
    // enough for its event.
    graph.SetPropertyPageConfiguration(8);
    runSheet(graph, [](CBasePropSheet& sheet) { sheet.PressButton(PSBTN_OK); });
    EXPECT_EQ(notify.calls, QStringList{"event 1024"});
    // Settings behind another page and never opened: nothing.
    notify.calls.clear();
    // Appearance now comes first and is unchanged, so it raises nothing either.
    graph.SetPropertyPageConfiguration(1 | 8);
    runSheet(graph, [](CBasePropSheet& sheet) { sheet.PressButton(PSBTN_OK); });
    EXPECT_TRUE(notify.calls.isEmpty()) << notify.calls.join(u',').toStdString();
}

TEST_F(PropertySheetTest, SettingsComboFollowsTheTickChecks)
{
    // Grid styles 1, 2 and 4 select items 0, 1 and 2. The third item goes only while major is on
    // and minor is off; style 4 then falls back to item 1. With major off the item is offered
    // again, although minor is cleared and disabled. Extra bits do not disturb the choice: 2 | 24
    // still selects item 1, while 16 alone selects none.
    const struct {
        const char* name;
        int major, minor;
        DWORD gridStyle;
        bool rightAxis;
        std::function<void(CSettingsPage&)> act;
        int items, selection;
        bool minorEnabled, minorChecked, comboEnabled;
    } cases[] = {
        {"major and minor on", 1, 1, 4, false, nullptr, 3, 2, true, true, true},
        {"minor off drops the third item", 1, 0, 4, false, nullptr, 2, 1, true, false, true},
        {"major off disables minor", 0, 0, 1, false, nullptr, 3, 0, false, false, true},
        {"unchecking major clears minor and offers the third item", 1, 1, 2, false,
         [](CSettingsPage& p) { p.majorCheck()->click(); }, 3, 1, false, false, true},
        {"unchecking major with minor off offers the third item again", 1, 0, 2, false,
         [](CSettingsPage& p) { p.majorCheck()->click(); }, 3, 1, false, false, true},
        {"checking major again drops it", 0, 0, 4, false, [](CSettingsPage& p) { p.majorCheck()->click(); },
         2, 1, true, false, true},
        {"minor on offers it", 1, 0, 2, false, [](CSettingsPage& p) { p.minorCheck()->click(); }, 3, 1, true,
         true, true},
        {"a right axis disables the combo", 1, 1, 1, true, nullptr, 3, 0, true, true, false},
        {"a stored 2|24 selects major tick lines", 1, 1, 2 | 24, false, nullptr, 3, 1, true, true, true},
        {"no known bit selects nothing", 1, 1, 16, false, nullptr, 3, -1, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The page is used without a sheet. Its fields must be set before InitPage, which fills
        // the controls from them.
        CSettingsPage page;
        page.m_bMajor = c.major;
        page.m_bMinor = c.minor;
        page.m_nGridStyle = c.gridStyle;
        page.m_bComboDisabled = c.rightAxis;
        page.InitPage();
        // An empty function means the case checks the initial state.
        if (c.act)
            c.act(page);
        EXPECT_EQ(page.combo()->count(), c.items);
        EXPECT_EQ(page.combo()->currentIndex(), c.selection);
        EXPECT_EQ(page.minorCheck()->isEnabled(), c.minorEnabled);
        EXPECT_EQ(page.minorCheck()->isChecked(), c.minorChecked);
        EXPECT_EQ(page.combo()->isEnabled(), c.comboEnabled);
        // Item 2 exists only when the combo has three entries.
        if (c.items == 3) {
            EXPECT_EQ(page.combo()->itemText(2), graphString(IDS_GRAPH_MAJOR_MINOR));
        }
    }
}

TEST_F(PropertySheetTest, TheSettingsPageStoresGridAndTicksAndReopensOnTheStoredType)
{
    graph.SetPropertyPageConfiguration(8);
    runSheet(graph, [](CBasePropSheet& sheet) {
        auto* page = findPage<CSettingsPage>(sheet);
        page->combo()->setCurrentIndex(1);
        // Turning major off clears minor, and turning it on again does not restore it. That drops
        // the third item while the selection at index 1 survives.
        page->majorCheck()->click(); // major off
        page->majorCheck()->click(); // and on again (minor stays off)
        sheet.PressButton(PSBTN_OK);
    });
    // Item 1 is stored as 2 with the bits of 24 added. Reopening has to find the item in spite of
    // them.
    EXPECT_EQ(g().state().gridStyle, 2u | 24u);
    // Starting at -1 shows that both values are written, since 0 is a valid answer for minor.
    int style = -1, minor = -1;
    g().GetTicMarkType(&style, &minor);
    EXPECT_EQ(style, 1);
    EXPECT_EQ(minor, 0);
    runSheet(graph, [](CBasePropSheet& sheet) {
        EXPECT_EQ(findPage<CSettingsPage>(sheet)->combo()->currentText(), QStringLiteral("主刻度线"));
        sheet.PressButton(PSBTN_CANCEL);
    });
}

TEST_F(PropertySheetTest, LimitsPageRightFieldsFollowTheRightAxis)
{
    graph.SetPropertyPageConfiguration(4);
    for (bool right : {false, true}) {
        SCOPED_TRACE(right);
        // The label decides whether there is a right axis: a text brings it, an empty string
        // removes it.
        graph.SetYAxisLabel(1, right ? QStringLiteral("Right") : QString());
        // Set in both passes, so the blank field without a right axis comes from the missing axis
        // and not from missing limits.
        graph.SetYAxisLimits(2, 4, 1);
        runSheet(graph, [&](CBasePropSheet& sheet) {
            auto* page = findPage<CLimitsPage>(sheet);
            for (int id :
                 {CLimitsPage::IDC_RIGHT_HIGH, CLimitsPage::IDC_RIGHT_LOW, CLimitsPage::IDC_RIGHT_LABEL,
                  CLimitsPage::IDC_RIGHT_HIGH_LABEL, CLimitsPage::IDC_RIGHT_LOW_LABEL})
                EXPECT_EQ(TevUtil::FindControl(page, id)->isEnabled(), right) << id;
            EXPECT_EQ(page->edit(CLimitsPage::IDC_RIGHT_HIGH)->text(),
                      right ? QStringLiteral("4") : QString());
            EXPECT_TRUE(page->edit(CLimitsPage::IDC_X_LOW)->isEnabled());
            sheet.PressButton(PSBTN_CANCEL);
        });
    }
}

TEST_F(PropertySheetTest, APercentOutsideTheRangeBringsTheRangeMessageAndKeepsTheSheet)
{
    graph.SetPropertyPageConfiguration(4);
    // A known stored value, so that the end of the test can show that the rejected 101 did not
    // replace it.
    g().autoScale().SetRadarPercent(5, 10);
    const int result = runSheet(graph, [&](CBasePropSheet& sheet) {
        auto* page = findPage<CLimitsPage>(sheet);
        QLineEdit* percent = dialogItem<QLineEdit>(page, CLimitsPage::IDC_X_PERCENT);
        percent->setText(QStringLiteral("101"));
        sheet.PressButton(PSBTN_OK);
        // OK was refused: the sheet stays open with the typed text untouched, so the user can
        // correct it.
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(percent->text(), QStringLiteral("101"));
        ASSERT_EQ(messages.messages().size(), 1);
        // The message has to name the upper bound, 100.
        EXPECT_TRUE(messages.messages()[0].text.contains(QStringLiteral("100")));
        sheet.PressButton(PSBTN_CANCEL);
    });
    EXPECT_EQ(result, 2);
    double x = 0, y = 0;
    g().autoScale().GetRadarPercent(x, y);
    EXPECT_EQ(x, 5.0);
}

TEST_F(PropertySheetTest, LimitsPageFlipAndAutomaticScalingBits)
{
    graph.SetPropertyPageConfiguration(4);
    // Flip 0x10 puts the limits in ascending order, so low 8 and high 2 are stored as 2 and 8;
    // with 0 they stay reversed. In radarType x scaling is 1 and y scaling is 6, so both give 7.
    const struct {
        DWORD flip;
        const char *low, *high;
        double expectLow, expectHigh;
        bool xAuto, yAuto;
        WORD radarType;
    } cases[] = {
        {0x10, "8", "2", 2, 8, true, false, 1},
        {0x00, "8", "2", 8, 2, false, true, 6},
        {0x10, "1.5", "9", 1.5, 9, true, true, 7},
        {0x00, "3", "4", 3, 4, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.low);
        g().SetLimitFlip(c.flip);
        // Starts the x bit opposite to the wanted state, so the expected type can only appear if
        // OK applies the check box.
        g().autoScale().SetRadarType(c.xAuto ? 0 : 7);
        notify.calls.clear();
        runSheet(graph, [&](CBasePropSheet& sheet) {
            auto* page = findPage<CLimitsPage>(sheet);
            page->edit(CLimitsPage::IDC_X_LOW)->setText(QString::fromLatin1(c.low));
            page->edit(CLimitsPage::IDC_X_HIGH)->setText(QString::fromLatin1(c.high));
            dialogItem<QCheckBox>(page, CLimitsPage::IDC_X_AUTO)->setChecked(c.xAuto);
            dialogItem<QCheckBox>(page, CLimitsPage::IDC_Y_AUTO)->setChecked(c.yAuto);
            sheet.PressButton(PSBTN_OK);
        });
        double low = 0, high = 0;
        g().GetXAxisLimits(&low, &high);
        EXPECT_EQ(low, c.expectLow);
        EXPECT_EQ(high, c.expectHigh);
        // 0xFFFF is not among the expected types, so a value left unwritten would fail.
        WORD type = 0xFFFF;
        g().autoScale().GetRadarType(&type);
        EXPECT_EQ(type, c.radarType);
        // One event per OK, although limits and scaling were both edited.
        EXPECT_EQ(notify.calls, QStringList{"event 1"});
    }
}

TEST_F(PropertySheetTest, LimitsAreShownInTheUsersLocale)
{
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing; the restore below relies on that difference.
    const QByteArray lcAll = qgetenv("LC_ALL");
    // Must be set before the sheet opens, as the page formats its limits then: 1.5 appears as 1,5.
    qputenv("LC_ALL", "de_DE.UTF-8");
    graph.SetXAxisLimits(1.5, 2.25);
    graph.SetPropertyPageConfiguration(4);
    runSheet(graph, [](CBasePropSheet& sheet) {
        auto* page = findPage<CLimitsPage>(sheet);
        EXPECT_EQ(page->edit(CLimitsPage::IDC_X_LOW)->text(), QStringLiteral("1,5"));
        // The comma must also be understood on the way back: 2,75 is stored as 2.75.
        page->edit(CLimitsPage::IDC_X_HIGH)->setText(QStringLiteral("2,75"));
        sheet.PressButton(PSBTN_OK);
    });
    // Restored before the final checks, so the German setting does not reach later tests.
    lcAll.isNull() ? void(qunsetenv("LC_ALL")) : void(qputenv("LC_ALL", lcAll));
    double low = 0, high = 0;
    g().GetXAxisLimits(&low, &high);
    EXPECT_EQ(low, 1.5);
    EXPECT_EQ(high, 2.75);
}

TEST_F(PropertySheetTest, F1AndTheQuestionMarkAskForTheFieldsHelpId)
{
    TevUI::RecordingHelpHandler help;
    graph.SetPropertyPageConfiguration(4);
    runSheet(graph, [&](CBasePropSheet& sheet) {
        // A widget receives keyboard focus only in the active window, so setFocus() below depends
        // on this.
        QApplication::setActiveWindow(&sheet);
        auto* page = findPage<CLimitsPage>(sheet);
        CFloatEdit* low = page->edit(CLimitsPage::IDC_X_LOW);
        low->setFocus();
        pressKey(low, Qt::Key_F1);
        // The event goes to the sheet and not to the field, so a point 4 pixels inside the field
        // is converted to the sheet's coordinates; the sheet has to find the control under it.
        const QPoint at = low->mapTo(&sheet, QPoint(4, 4));
        QHelpEvent whatsThis(QEvent::WhatsThis, at, sheet.mapToGlobal(at));
        QApplication::sendEvent(&sheet, &whatsThis);
        sheet.PressButton(PSBTN_CANCEL);
    });
    // One call from F1 and one from the question mark; both must name the same help id and
    // control.
    ASSERT_EQ(help.calls().size(), 2);
    for (const auto& call : help.calls()) {
        EXPECT_EQ(call.helpId, 5000u);
        EXPECT_EQ(call.controlId, DWORD(CLimitsPage::IDC_X_LOW));
    }
}

} // namespace
