// The photometric module's small dialogs and list controls, offscreen and driven by keys: the
// go-to-wavelength dialog on the module's template, the graph and sample choices, the summary's
// three tabs, the entries list's rows and Delete key, the one-column list, and the security
// user. With ORVEXA_SCREENSHOT_DIR set, each window is saved there as a picture.
#include "Spectro/Photometric/Method/ModuleDialogs.h"
#include "Spectro/Photometric/Method/ModuleFunctions.h"
#include "Spectro/Photometric/Method/PhotoDialogs.h"
#include "Spectro/Photometric/Method/TevListCtrl.h"
#include "Spectro/Photometric/Method/TwoTabCtrl.h"

#include "Common/TevUI/CheckListBoxEx.h"
#include "Common/TevUI/Help.h"
#include "Common/TevUI/IntlEdit.h"
#include "Common/TevUtil/DataExchange.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/CutTexts.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Photometric;
using PhotoTbl::CEntriesListCtrl;

// Shows the windows, sends them keys and compares what their getters and members return
// afterwards. Most tests walk a table of cases and build a new window for each, so that focus,
// selection and text start fresh. The fixture's message recorder is the state shared by the rounds
// of one test: TearDown fails if a message is left in it, so a test that provokes messages must
// clear them itself. Pictures are named after the window and not the case, so in a loop the last
// case's picture remains.
void keepPicture(QWidget* window, const char* name)
{
    if (const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR"); !dir.isEmpty())
        window->grab().save(
            QDir(dir).filePath(QStringLiteral("photometric-%1.png").arg(QLatin1String(name))));
}

// Keys depend on focus, which a window has only once it is active, hence the wait. The assertion
// returns from this helper only: a failure is recorded, but the calling test goes on.
void showAndWait(QWidget* window)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Gives one column's texts from top to bottom, so comparing the result checks the number and order
// of the rows as well as their texts. Child items are not visited.
QStringList rows(const QTreeWidget& list, int column = 0)
{
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts << list.topLevelItem(i)->text(column);
    return texts;
}

// Counts the delete requests that reach a list's owner and removes nothing, so the list keeps its
// rows after the key.
class RecordingOwner : public PhotoTbl::CListViewTasks {
public:
    void OnEntriesDelete() override { ++deletes; }
    int deletes = 0;
};

class Dialogs : public Testing::TempEnvTest {
protected:
    TevUtil::ScopedRecordingMessages messages; // a message would stop a test; none is expected
    // The check comes before the base class takes the environment down, and it covers every test
    // of the fixture.
    void TearDown() override
    {
        EXPECT_TRUE(messages.messages().isEmpty());
        Testing::TempEnvTest::TearDown();
    }
};

TEST_F(Dialogs, GoToWavelengthOnTheModulesTemplate)
{
    // The value is rounded to one decimal, halves upwards: 512.345 becomes 512.3 and 512.35
    // becomes 512.4. The last case sits on the first limit given to the dialog and is accepted.
    const struct {
        const char* typed;
        double wavelength;
    } cases[] = {{"512.345", 512.3}, {"512.35", 512.4}, {"1234.5678", 1234.6}, {"190", 190.0}};
    for (const auto& c : cases) {
        Spectrum::CGotoWLDialog dialog(GotoWLTemplate(), 190.0, 2000.0);
        // Must be set before the dialog is shown, since the field is filled from it.
        dialog.m_dWavelength = 546.1;
        showAndWait(&dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Go To WL"));
        auto* label = qobject_cast<QLabel*>(TevUtil::FindControl(&dialog, 5068));
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), QStringLiteral("&Wavelength (nm.):"));
        // The buddy makes Alt+W on the label move the keyboard to the field.
        EXPECT_EQ(label->buddy(), dialog.wavelengthEdit());
        EXPECT_EQ(TevUI::GetWindowContextHelpId(label), 19003u);
        EXPECT_EQ(TevUI::GetWindowContextHelpId(dialog.wavelengthEdit()), 19003u);
        ASSERT_TRUE(dialog.wavelengthEdit()->hasFocus());
        // The whole preset is selected, so the first typed character replaces it. Otherwise the
        // new digits would be added to 546.1.
        EXPECT_EQ(dialog.wavelengthEdit()->selectedText(), QStringLiteral("546.1"));
        EXPECT_EQ(Testing::cutTexts(&dialog), QStringList());
        keepPicture(&dialog, "goto-wavelength");
        QTest::keyClicks(dialog.wavelengthEdit(), QString::fromLatin1(c.typed));
        // The field takes at most seven characters: "1234.5678" stops at "1234.56", which still
        // rounds to 1234.6. The result alone would not show the limit, so the length is checked
        // here.
        EXPECT_LE(dialog.wavelengthEdit()->text().size(), 7) << c.typed;
        QTest::keyClick(dialog.wavelengthEdit(), Qt::Key_Return);
        ASSERT_TRUE(dialog.hasEnded()) << c.typed;
        EXPECT_DOUBLE_EQ(dialog.m_dWavelength, c.wavelength) << c.typed;
    }
}

// The framework's baseline dialog on the module's template: its texts, and the range it closes
// with (each end rounded to one decimal, inside the instrument's range, the two ends different).
TEST_F(Dialogs, BaselineParametersOnTheModulesTemplate)
{
    struct Case {
        const char *start, *end;
        bool closes;
        QList<UINT> messages; // with closes false and none listed: the range or number message
        double startValue, endValue;
    };
    // The start may be above the end. 650.06 is kept as 650.1. 500.04 differs from 500 as typed,
    // but both round to 500.0, so the dialog stays open with message 22572. 1200 is above the
    // range's 1100 and 189.9 is below its 190. The zeros in those two rows are never compared.
    const Case cases[] = {
        {"800", "200", true, {}, 800.0, 200.0},
        {"650.06", "300", true, {}, 650.1, 300.0},
        {"500.04", "500", false, {22572}, 500.0, 500.0},
        {"1200", "400", false, {}, 0, 0},
        {"189.9", "400", false, {}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        // The recorder outlives the round, so without this the messages of an earlier case would
        // be counted again.
        messages.clear();
        CBaselineParamsDialog dialog(190.0, 1100.0);
        dialog.m_dStart = 700.0;
        dialog.m_dEnd = 300.0;
        showAndWait(&dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Baseline Parameters"));
        const struct {
            int label, edit;
            const char* text;
            UINT help;
        } rows[] = {
            {CBaselineParamsDialog::IDC_START_LABEL, CBaselineParamsDialog::IDC_START, "&Start:", 19006},
            {CBaselineParamsDialog::IDC_END_LABEL, CBaselineParamsDialog::IDC_END, "&End:", 19007}};
        for (const auto& row : rows) {
            auto* label = qobject_cast<QLabel*>(TevUtil::FindControl(&dialog, row.label));
            ASSERT_TRUE(label);
            EXPECT_EQ(label->text(), QString::fromLatin1(row.text));
            EXPECT_EQ(label->buddy(), TevUtil::FindControl(&dialog, row.edit));
            EXPECT_EQ(TevUI::GetWindowContextHelpId(TevUtil::FindControl(&dialog, row.edit)), row.help);
        }
        // A whole number is shown without decimals: 700.0 appears as "700".
        EXPECT_EQ(dialog.startEdit()->text(), QStringLiteral("700"));
        EXPECT_EQ(dialog.endEdit()->text(), QStringLiteral("300"));
        EXPECT_EQ(Testing::cutTexts(&dialog), QStringList());
        keepPicture(&dialog, "baseline-parameters");
        dialog.startEdit()->setFocus();
        // Selects the preset so that typing replaces it; the end field below needs the same.
        dialog.startEdit()->selectAll();
        QTest::keyClicks(dialog.startEdit(), QString::fromLatin1(c.start));
        QTest::keyClick(dialog.startEdit(), Qt::Key_Tab);
        // Checks the tab order: Tab leads from the start to the end field.
        ASSERT_TRUE(dialog.endEdit()->hasFocus());
        dialog.endEdit()->selectAll();
        QTest::keyClicks(dialog.endEdit(), QString::fromLatin1(c.end));
        QTest::keyClick(dialog.endEdit(), Qt::Key_Return);
        EXPECT_EQ(dialog.hasEnded(), c.closes);
        // With equal ends the dialog stays open, yet its members already hold the rounded values,
        // so they are compared in that case too. For a number outside the range only the count of
        // messages is checked, because the table lists no id for it.
        if (c.closes || !c.messages.isEmpty()) {
            EXPECT_EQ(messages.ids(), c.messages);
            EXPECT_DOUBLE_EQ(dialog.m_dStart, c.startValue);
            EXPECT_DOUBLE_EQ(dialog.m_dEnd, c.endValue);
        } else {
            EXPECT_EQ(messages.messages().size(), 1);
        }
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(messages.messages()[0].text, QStringLiteral("The wavelengths must be different."));
        }
    }
    // The last case leaves a message behind, and TearDown accepts none.
    messages.clear();
}

TEST_F(Dialogs, SelectGraphByKeys)
{
    // Selection 0 is the standard curve and 1 the sample graph. The first two cases confirm the
    // preset with Return alone; the others switch away from it, Alt+C from 1 to 0 and Alt+G from 0
    // to 1.
    const struct {
        int preset;
        Qt::Key mnemonic; // with Alt; Qt::Key_unknown: none
        int selection;
    } cases[] = {{0, Qt::Key_unknown, 0}, {1, Qt::Key_unknown, 1}, {1, Qt::Key_C, 0}, {0, Qt::Key_G, 1}};
    for (const auto& c : cases) {
        CSelectGraphDialog dialog;
        dialog.SetSelection(c.preset);
        showAndWait(&dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Graph To Load"));
        auto* checked = qobject_cast<QRadioButton*>(
            TevUtil::FindControl(&dialog, c.preset ? CSelectGraphDialog::IDC_SAMPLE_GRAPH
                                                   : CSelectGraphDialog::IDC_STANDARD_CURVE));
        ASSERT_TRUE(checked);
        EXPECT_TRUE(checked->isChecked());
        EXPECT_EQ(TevUI::GetWindowContextHelpId(
                      TevUtil::FindControl(&dialog, CSelectGraphDialog::IDC_SAMPLE_GRAPH)),
                  13191u);
        EXPECT_EQ(Testing::cutTexts(&dialog), QStringList());
        keepPicture(&dialog, "select-graph");
        if (c.mnemonic != Qt::Key_unknown) {
            // A button reached by its mnemonic is clicked with a short animation, so the selection
            // changes a moment after the key; hence the wait.
            QTest::keyClick(QApplication::focusWidget(), c.mnemonic, Qt::AltModifier);
            EXPECT_TRUE(Testing::waitFor([&] { return dialog.GetSelection() == c.selection; }));
        }
        // Sent to whichever control has the focus, so Return must close the dialog from there,
        // also after a mnemonic has moved the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(dialog.hasEnded());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.GetSelection(), c.selection) << c.preset << " " << c.mnemonic;
    }
}

TEST_F(Dialogs, SelectSamplesReturnsTheTickedOnes)
{
    // Each case carries its keys as a function that runs on the focused list before Return. The
    // list starts on its first row: Space alone changes S1, and Down then Space changes S2.
    const struct {
        const char* name;
        std::function<void(CCheckListBoxEx*)> keys;
        QStringList selected;
    } cases[] = {
        {"unchanged", [](CCheckListBoxEx*) {}, {QStringLiteral("S1")}},
        {"S2 ticked by Space",
         [](CCheckListBoxEx* l) {
             QTest::keyClick(l, Qt::Key_Down);
             QTest::keyClick(l, Qt::Key_Space);
         },
         {QStringLiteral("S1"), QStringLiteral("S2")}},
        {"S1 unticked by Space", [](CCheckListBoxEx* l) { QTest::keyClick(l, Qt::Key_Space); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSelectSamplesDlg dialog;
        // The number beside each name is its tick: 1 is ticked, 0 is not.
        dialog.SetSamples({{QStringLiteral("S1"), 1}, {QStringLiteral("S2"), 0}});
        showAndWait(&dialog);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Samples"));
        ASSERT_EQ(dialog.list()->count(), 2);
        EXPECT_EQ(dialog.list()->GetCheck(0), 1);
        EXPECT_EQ(dialog.list()->GetCheck(1), 0);
        EXPECT_EQ(TevUI::GetWindowContextHelpId(dialog.list()), 13015u);
        keepPicture(&dialog, "select-samples");
        dialog.list()->setFocus();
        c.keys(dialog.list());
        QTest::keyClick(dialog.list(), Qt::Key_Return);
        ASSERT_TRUE(dialog.hasEnded());
        // The old entry must be gone afterwards: GetSelectedNames replaces the list. The case with
        // nothing ticked shows that this holds even when there is no name to return.
        QStringList names{QStringLiteral("left over")};
        dialog.GetSelectedNames(names);
        EXPECT_EQ(names, c.selected);
    }
    // Cancel keeps the samples as they were handed in.
    CSelectSamplesDlg dialog;
    dialog.SetSamples({{QStringLiteral("S1"), 1}, {QStringLiteral("S2"), 0}});
    showAndWait(&dialog);
    QTest::keyClick(dialog.list(), Qt::Key_Space);
    // Space has just unticked S1, as in the last case above, but Escape drops the change and S1 is
    // still reported.
    QTest::keyClick(dialog.list(), Qt::Key_Escape);
    QStringList names;
    dialog.GetSelectedNames(names);
    EXPECT_EQ(names, QStringList{QStringLiteral("S1")});
}

TEST_F(Dialogs, EntriesListRowsByTextAndIndex)
{
    CEntriesListCtrl list(nullptr);
    // The count is the number of columns, not of rows: four rows are added below. The columns are
    // counted, named and laid out before rows go in.
    list.SetEntryCount(3);
    list.SetColumnCaption(0, QStringLiteral("Name"));
    EXPECT_EQ(list.GetColumnCaption(0), QStringLiteral("Name"));
    ASSERT_TRUE(list.LayoutColumns());
    list.AddItem(QStringLiteral("ABC"), 0);
    list.AddItem2(QStringLiteral("x"), QStringLiteral("y"), 1);
    list.AddItem3(QStringLiteral("abc"), QStringLiteral("2"), QStringLiteral("3"), 1);
    list.AddItem(QStringLiteral("last"), 99);
    // The second argument is the row to insert at. "x" goes to row 1, then "abc" also goes to row
    // 1 and pushes "x" down to 2. Index 99 is past the end, so "last" is appended.
    EXPECT_EQ(rows(list), (QStringList{"ABC", "abc", "x", "last"}));
    EXPECT_EQ(rows(list, 2), (QStringList{"", "3", "", ""}));
    EXPECT_EQ(list.GetRowCount(), 4);
    // Matches the first column without regard to case and removes every match, so both "ABC" and
    // "abc" go.
    list.RemoveItemsByText(QStringLiteral("abc"));
    EXPECT_EQ(rows(list), (QStringList{"x", "last"}));
    EXPECT_EQ(list.GetRowCount(), 2);
    // A text that matches no row changes nothing.
    list.RemoveItemsByText(QStringLiteral("none"));
    EXPECT_EQ(list.GetRowCount(), 2);
}

TEST_F(Dialogs, TheDeleteKeyReachesTheOwnerUnlessTheListIsOnATabPage)
{
    const struct {
        const char* name;
        bool onTabPage;
        bool withOwner;
        int deletes;
    } cases[] = {
        {"a page's list", false, true, 1}, {"on a tab page", true, true, 0}, {"no owner", false, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the window so that it outlives the list, which keeps a pointer to it.
        RecordingOwner owner;
        QWidget window;
        QTabWidget tabs(&window);
        // Has no parent yet. Either addTab or setParent below gives it one, which then deletes it.
        auto* list = new CEntriesListCtrl(c.withOwner ? &owner : nullptr);
        if (c.onTabPage)
            tabs.addTab(list, QStringLiteral("History"));
        else
            list->setParent(&window);
        list->SetEntryCount(1);
        list->LayoutColumns();
        list->AddItem(QStringLiteral("one"), 0);
        list->AddItem(QStringLiteral("two"), 1);
        showAndWait(&window);
        list->setFocus();
        // The keyboard starts from the first row.
        EXPECT_EQ(list->currentIndex().row(), 0);
        // On a plain page the owner hears of the key once. Inside a tab widget the owner is not
        // told although there is one, and without an owner the key is simply without effect.
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(owner.deletes, c.deletes);
    }
}

TEST_F(Dialogs, EntriesListColumnsShareTheListsWidth)
{
    const struct {
        const char* name;
        QStringList titles;
        int width;
    } cases[] = {
        {"narrow titles", {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, 400},
        {"titles wider than the list",
         {QStringLiteral("A very long column title"), QStringLiteral("Another long column title")},
         120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CEntriesListCtrl list(nullptr);
        list.resize(c.width, 100);
        // Shown before the columns are laid out, so that the viewport has its real width when the
        // widths are worked out from it.
        showAndWait(&list);
        list.SetEntryCount(int(c.titles.size()));
        for (int i = 0; i < c.titles.size(); ++i)
            list.SetColumnCaption(i, c.titles[i]);
        list.LayoutColumns();
        const int client = list.viewport()->width();
        const int charWidth = QFontMetrics(list.font()).averageCharWidth();
        const int n = int(c.titles.size());
        // What a column has beyond its title at the average character width. With a viewport of
        // 398 and characters of 6, three one-letter titles need 18, leaving 380, so each gains
        // 126. With a viewport of 118, titles of 24 and 25 characters need 294, so each gives up
        // 88 and the columns are 56 and 62 wide.
        const int share = list.ColumnWidthOf(0) - int(c.titles[0].size()) * charWidth;
        // Makes sure that the cases cover both directions: only the list of width 120 has a
        // negative share.
        EXPECT_EQ(share < 0, c.width == 120) << share;
        int total = 0;
        for (int i = 0; i < n; ++i) {
            total += list.ColumnWidthOf(i);
            // Every column gains (or gives up) the same share beside its title's width; the last
            // one may take a pixel more.
            const int own = list.ColumnWidthOf(i) - int(c.titles[i].size()) * charWidth;
            if (i + 1 < n) {
                // For the last column only the computed width is examined, not its width on
                // screen.
                EXPECT_EQ(list.columnWidth(i), list.ColumnWidthOf(i));
                EXPECT_EQ(own, share);
            } else {
                EXPECT_TRUE(own == share || own == share + 1) << own << " " << share;
            }
        }
        // Together the columns fill the list, whatever the titles need.
        EXPECT_GE(total, client - int(c.titles.size()));
        EXPECT_LE(total, client + 1);
    }
}

TEST_F(Dialogs, TheSummarysThreeTabsByKeyboard)
{
    QWidget window;
    window.resize(420, 260);
    CTwoTabCtrl tabs(&window);
    tabs.setGeometry(10, 10, 400, 240);
    // Given before the edit controls are created; the text must survive Create and is found again
    // at the start of the typed comment below.
    tabs.SetCommentsText(QStringLiteral("kept before creation"));
    tabs.Create();
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("Comments"));
    EXPECT_EQ(tabs.tabText(1), QStringLiteral("Sample Preparation"));
    EXPECT_EQ(tabs.tabText(2), QStringLiteral("History"));
    EXPECT_EQ(rows(*tabs.historyList()), QStringList());
    EXPECT_EQ(tabs.historyList()->headerItem()->text(1), QStringLiteral("Date/Time"));
    // An entry is given as text, user, time, but the list shows text, time, user. The user is
    // therefore looked for in column 2, and an entry without one has an empty cell there.
    tabs.SetHistory({CHistoryData(QStringLiteral("WL500.0 created"), QStringLiteral("Ada"),
                                  QStringLiteral("12/31/25  23:58:07")),
                     CHistoryData(QStringLiteral("Method saved"), {}, QStringLiteral("01/01/26  00:00:01"))});
    EXPECT_EQ(rows(*tabs.historyList()), (QStringList{"WL500.0 created", "Method saved"}));
    EXPECT_EQ(rows(*tabs.historyList(), 1), (QStringList{"12/31/25  23:58:07", "01/01/26  00:00:01"}));
    EXPECT_EQ(rows(*tabs.historyList(), 2), (QStringList{"Ada", ""}));
    EXPECT_EQ(TevUI::GetWindowContextHelpId(tabs.historyList()), 13188u);
    EXPECT_EQ(TevUI::GetWindowContextHelpId(tabs.samplePrepEdit()), 13187u);
    showAndWait(&window);
    ASSERT_TRUE(tabs.commentsEdit()->isVisible());
    tabs.commentsEdit()->setFocus();
    // Text set by the program does not count as a change; only typing does.
    EXPECT_FALSE(tabs.IsCommentsModified());
    // Moves the cursor to the end, so that the typed words follow the existing text.
    QTest::keyClick(tabs.commentsEdit(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(tabs.commentsEdit(), QStringLiteral(" and typed"));
    // Return belongs to the edit here and adds a line, hence the "\n" at the end of the expected
    // text.
    QTest::keyClick(tabs.commentsEdit(), Qt::Key_Return);
    QString text;
    tabs.GetCommentsText(text);
    EXPECT_EQ(text, QStringLiteral("kept before creation and typed\n"));
    EXPECT_TRUE(tabs.IsCommentsModified());
    // Each text has its own modified flag, so typing comments leaves this one unset.
    EXPECT_FALSE(tabs.IsSamplePrepModified());
    keepPicture(&window, "summary-comments");

    // Ctrl+Tab steps to the next tab and its child takes the keyboard.
    QTest::keyClick(tabs.commentsEdit(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs.currentIndex(), 1);
    // The key was sent to the comments edit, yet it changed the tab and put no tab character in
    // the text. The focus must move along, or typing would go on in the hidden page.
    EXPECT_TRUE(tabs.samplePrepEdit()->hasFocus());
    QTest::keyClicks(tabs.samplePrepEdit(), QStringLiteral("Dilute 1:10"));
    tabs.GetSamplePrepText(text);
    EXPECT_EQ(text, QStringLiteral("Dilute 1:10"));
    EXPECT_TRUE(tabs.IsSamplePrepModified());
    QTest::keyClick(tabs.samplePrepEdit(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(tabs.currentIndex(), 2);
    EXPECT_TRUE(tabs.historyList()->hasFocus());
    // The list comes up with a current row, so arrow keys work at once.
    EXPECT_EQ(tabs.historyList()->currentIndex().row(), 0);
    EXPECT_EQ(Testing::cutTexts(&window), QStringList());
    keepPicture(&window, "summary-history");
    // The history list has nothing to delete: Delete leaves it as it is.
    QTest::keyClick(tabs.historyList(), Qt::Key_Delete);
    EXPECT_EQ(tabs.historyList()->topLevelItemCount(), 2);
}

TEST_F(Dialogs, ReadOnlySummaryTabsTakeNoTyping)
{
    CTwoTabCtrl tabs;
    // Both the read-only state and the text are set before Create and must be applied to the edits
    // it makes.
    tabs.SetReadOnly(true);
    tabs.SetSamplePrepText(QStringLiteral("fixed"));
    tabs.Create();
    showAndWait(&tabs);
    tabs.setCurrentIndex(1);
    // The keys do reach the edit, which ignores them: the text stays and the modified flag is not
    // set.
    QTest::keyClicks(tabs.samplePrepEdit(), QStringLiteral("more"));
    QString text;
    tabs.GetSamplePrepText(text);
    EXPECT_EQ(text, QStringLiteral("fixed"));
    EXPECT_FALSE(tabs.IsSamplePrepModified());
}

TEST_F(Dialogs, OneColumnListTakesItsColumnOnce)
{
    CTEVListCtrl list;
    list.resize(80, 100);
    showAndWait(&list);
    CTEVListCtrl::Column column{QStringLiteral("A title wider than the list itself"), 0, 0};
    // InitColumn answers false for the column it takes as well as for the second one it turns
    // away. The answer cannot tell them apart; the column count does.
    EXPECT_FALSE(list.InitColumn(column));
    // The width is written back to the caller's column. The title is wider than this 80 pixel
    // list, so the title's width wins.
    EXPECT_EQ(column.width, QFontMetrics(list.font()).horizontalAdvance(column.title));
    CTEVListCtrl::Column second{QStringLiteral("Second"), 0, 0};
    EXPECT_FALSE(list.InitColumn(second));
    EXPECT_EQ(list.columnCount(), 1);
    EXPECT_EQ(list.headerItem()->text(0), column.title);
    // The rejected column is left as it was handed in, with width 0.
    EXPECT_EQ(second.width, 0);

    // AddItem returns the row of the new item, counted from 0.
    EXPECT_EQ(list.AddItem(QStringLiteral("first")), 0);
    EXPECT_EQ(list.AddItem(QStringLiteral("second")), 1);
    EXPECT_EQ(list.GetSelectedText(0), QString());
    // Taking the focus makes the first item current, so that Down goes to the second.
    list.clearFocus();
    // The focus was dropped just before, so this is a real change of focus, now with items in the
    // list.
    list.setFocus();
    EXPECT_EQ(list.currentIndex().row(), 0);
    // Being current is not being selected: the first row has the keyboard but there is no selected
    // text yet.
    EXPECT_EQ(list.GetSelectedText(0), QString());
    QTest::keyClick(&list, Qt::Key_Down);
    // The argument is not the row: 0 gives "second" while row 1 is the selected one.
    EXPECT_EQ(list.GetSelectedText(0), QStringLiteral("second"));
    list.ClearSelection();
    EXPECT_EQ(list.GetSelectedText(0), QString());

    CTEVListCtrl wide;
    wide.resize(400, 100);
    showAndWait(&wide);
    CTEVListCtrl::Column narrow{QStringLiteral("N"), 0, 0};
    wide.InitColumn(narrow);
    // The other side of the width rule: a title narrower than the list gets the full width of the
    // viewport.
    EXPECT_EQ(narrow.width, wide.viewport()->width());
}

TEST_F(Dialogs, SecurityUserOnlyWhileSecurityIsOn)
{
    auto container = Testing::FakeContainer::create();
    auto store = Testing::FakeSecurityStore::create();
    store->fullName = QStringLiteral("Ada Lovelace");
    container->securityStore = store;
    // Success needs both a registered container and security switched on. The first case has
    // security on but no container registered, the second the reverse.
    const struct {
        bool withContainer;
        LONG security;
        bool answer;
        const char* user;
        const char* fullName;
    } cases[] = {
        {false, 1, false, "u", "f"},
        {true, 0, false, "u", "f"},
        {true, 1, true, "analyst", "Ada Lovelace"},
    };
    for (const auto& c : cases) {
        if (c.withContainer)
            TEVRegisterContainerServices({container, {}, {}, {}});
        container->securityEnable = c.security;
        // Recognisable values, because a failed call must leave the user and the full name as they
        // came in.
        QString user = QStringLiteral("u"), fullName = QStringLiteral("f"), group = QStringLiteral("g");
        EXPECT_EQ(GetSecurityUserInfo(user, fullName, group), c.answer) << c.withContainer << c.security;
        EXPECT_EQ(user, QString::fromLatin1(c.user));
        EXPECT_EQ(fullName, QString::fromLatin1(c.fullName));
        // Revoked in each round so that the next one starts without services; the first round gets
        // here with none registered.
        TEVRevokeContainerServices();
    }
}

TEST_F(Dialogs, InterfacesOfAnObject)
{
    auto store = Testing::FakeSecurityStore::create();
    EXPECT_EQ(QueryTevOleControl(nullptr), nullptr);
    EXPECT_EQ(QueryTevOleControl(store.get()), nullptr); // a store is no control

    IUnknown* held = store.get();
    // The raw pointer takes a reference of its own, which ReleaseInterface gives up. Without it
    // the store's reference would be released and the object could end too early.
    held->AddRef();
    // AddRef returns the new count, so one is taken off to get the count before this probe. If the
    // store alone holds one reference, held makes it 2 and the probe returns 3, so before is 2.
    const ULONG before = store.get()->AddRef() - 1;
    store.get()->Release();
    ReleaseInterface(held);
    EXPECT_EQ(held, nullptr);
    // After the release the count is 1, and this probing AddRef returns 2, equal to before.
    EXPECT_EQ(store.get()->AddRef(), before); // one reference fewer, plus this one
    // Gives back the probing reference, so that the object can end with the store.
    store.get()->Release();
}

} // namespace
