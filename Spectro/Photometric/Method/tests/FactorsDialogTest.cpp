// The factors dialog of the method sheet, used by keys over the real sample table: the proposed
// names, the refused names (with and without a sample table), adding, changing and removing
// factors with their columns and the method's history.
#include "Spectro/Photometric/Method/tests/SheetTestSupport.h"

#include "Common/TevUI/Help.h"
#include "Common/TevUI/IntlEdit.h"
#include "Spectro/Photometric/Method/FactorsDlg.h"
#include "Spectro/Photometric/Method/FormulaPageStrings.h"
#include "Spectro/Photometric/Method/ManipSheetStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"

#include <QPushButton>

namespace FactorsDialogTesting {
namespace {

using namespace SheetTests;

// Drives the sheet's own factors dialog by key presses and checks each action against the method's
// entries, the list rows, the recorded table calls and the messages. open() comes first, because
// the key helpers start from whichever widget has the focus. type() fills an edit, add() presses
// Alt+A and addFactor() chains them. selectRows() picks list rows, and with a row selected and its
// name kept, the next Alt+A changes that factor instead of adding one. Recorded calls and messages
// pile up over a test, so they are cleared wherever a later check counts afresh.
class FactorsDialog : public RecordedSheetTest {
protected:
    void TearDown() override
    {
        // The dialog is reached through the sheet, so it is hidden before the base class tears
        // down; a null sheet has none to hide.
        if (sheet)
            sheet->FactorsDialog().hide();
        RecordedSheetTest::TearDown();
    }
    CFactorsDlg& open()
    {
        CFactorsDlg& dialog = sheet->FactorsDialog();
        // Hiding first makes the next show a fresh opening even if the dialog is already up. The
        // removal test needs this to see the list and the proposed name refreshed.
        dialog.hide();
        showAndWait(&dialog);
        return dialog;
    }
    // Alt and the label's key to the edit, then the text in place of what it held.
    static void type(QLineEdit* edit, Qt::Key mnemonic, const QString& text)
    {
        // A fatal failure here leaves just this helper; the calling test goes on with its next
        // step.
        ASSERT_TRUE(pressAlt(QApplication::focusWidget(), mnemonic,
                             [&] { return QApplication::focusWidget() == edit; }));
        // Backspace over the full selection empties the edit. For an empty text keyClicks() sends
        // nothing, which is how the empty name is entered.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // Alt+A; true once the method, the table or the messages heard of it.
    bool add()
    {
        // The counts are taken before the key press and compared for growth, so a caller need not
        // clear the recorder or the messages first.
        const qsizetype told = messages.messages().size(), calls = recording->calls.size();
        const size_t entries = factors().size();
        // Each outcome shows in a different place: a refusal or a question adds a message, an
        // accepted factor adds a table call, and without a table just the entries grow.
        return pressAlt(QApplication::focusWidget(), Qt::Key_A, [&] {
            return messages.messages().size() > told || recording->calls.size() > calls ||
                   factors().size() > entries;
        });
    }
    void addFactor(CFactorsDlg& dialog, const QString& name, const QString& value)
    {
        type(dialog.nameEdit(), Qt::Key_N, name);
        type(dialog.valueEdit(), Qt::Key_V, value);
        // This passes for a refused factor too, since its message counts as an answer. The caller
        // has to check which outcome it got.
        ASSERT_TRUE(add());
    }
    // Alt+E to the list, then the rows from first to last selected by Down and Shift+Down.
    static void selectRows(CFactorsDlg& dialog, int first, int last)
    {
        ASSERT_TRUE(pressAlt(QApplication::focusWidget(), Qt::Key_E,
                             [&] { return QApplication::focusWidget() == dialog.entriesList(); }));
        // Home makes row 0 the starting point, so the number of Down presses equals the row index.
        // The row at first must exist.
        QTest::keyClick(dialog.entriesList(), Qt::Key_Home);
        for (int i = 0; i < first; ++i)
            QTest::keyClick(dialog.entriesList(), Qt::Key_Down);
        // Home does not move when row 0 is already current, and then it may select nothing; Space
        // selects the row in that case.
        if (!dialog.entriesList()->topLevelItem(first)->isSelected())
            QTest::keyClick(dialog.entriesList(), Qt::Key_Space);
        // Each Shift+Down extends the selection by one row: first 1 and last 2 take one press and
        // leave 2 - 1 + 1 = 2 rows selected.
        for (int i = first; i < last; ++i)
            QTest::keyClick(dialog.entriesList(), Qt::Key_Down, Qt::ShiftModifier);
        ASSERT_EQ(dialog.entriesList()->selectedItems().size(), last - first + 1);
    }
    // Gives the rows in display order, which can differ from the order of factors(): a changed
    // factor moves up in the list but keeps its entry index.
    static QStringList listed(const CFactorsDlg& dialog)
    {
        QStringList rows;
        for (int i = 0; i < dialog.entriesList()->topLevelItemCount(); ++i)
            rows << dialog.entriesList()->topLevelItem(i)->text(0);
        return rows;
    }
    // Removed factors stay in this array, marked and renamed, so an index keeps meaning the same
    // factor throughout a test.
    const CEntriesArray<CFAIndividualData>& factors() const { return sheet->Method().Factors().Entries; }
    QStringList historyTexts() const
    {
        QStringList texts;
        for (const CHistoryData& h : sheet->Method().GetHistory())
            texts << h.GetDescription();
        return texts;
    }
    // Asked of the table itself, so it shows what the table holds and not merely which calls were
    // made.
    QStringList tableColumns() const { return names(sample->GetAllColNames(FALSE)); }
};

TEST_F(FactorsDialog, ProposesTheFirstFreeNameAndRefusesNamesThatCannotBeColumns)
{
    // Both columns exist before the dialog opens, so the proposal has to skip them and arrive at
    // FACTOR_3, although the method has no factor yet.
    for (const char* column : {"FACTOR_1", "FACTOR_2"})
        ASSERT_EQ(sample->AddFactorColumn(QString::fromLatin1(column), TRUE), S_OK);
    CFactorsDlg& dialog = open();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Factor"));
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("FACTOR_3"));
    EXPECT_EQ(dialog.closeButton()->text(), QStringLiteral("&Close"));
    EXPECT_FALSE(TevUtil::FindControl(&dialog, IDC_FA_BATCH)->isVisible());
    EXPECT_FALSE(TevUtil::FindControl(&dialog, IDC_FA_BATCH)->isEnabled());
    EXPECT_FALSE(dialog.removeButton()->isEnabled());
    EXPECT_EQ(TevUI::GetWindowContextHelpId(TevUtil::FindControl(&dialog, IDC_FA_VALUE)), 13108u);

    // The accepted name stands last, as exactly one factor is expected after the loop. "12.5" is
    // refused as a number, while "12A" passes because the whole text is not one.
    const struct {
        const char* name;
        UINT message; // 0: accepted
    } cases[] = {
        {"", IDS_WL_ENTER_NAME},
        {"12.5", IDS_COLUMN_PURE_NUMBER},
        {"factor_1", IDS_COLUMN_NAME_USED}, // the table's column, case aside
        {"abs", IDS_COLUMN_NAME_KEYWORD},
        {"12A", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        recording->calls.clear();
        addFactor(dialog, QString::fromLatin1(c.name), QStringLiteral("2"));
        if (c.message) {
            EXPECT_EQ(messages.ids(), QList<UINT>({c.message}));
            EXPECT_TRUE(recording->callsOf(ids().addFactorColumn).isEmpty());
            // A refusal puts the focus back on the name, ready for another try.
            EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(dialog.nameEdit()));
        } else {
            EXPECT_TRUE(messages.messages().isEmpty());
            EXPECT_EQ(recording->callsOf(ids().addFactorColumn), QList<QStringList>({{c.name, "1"}}));
        }
    }
    // The four refused names must have left no entry behind.
    ASSERT_EQ(factors().size(), 1u);
    EXPECT_EQ(factors()[0]->Name, QStringLiteral("12A"));
    saveShot(&dialog, "factors-dialog");
}

TEST_F(FactorsDialog, AddingReachesTheTableAndAChangedValueMovesToTheTopWithoutHistory)
{
    CFactorsDlg& dialog = open();
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("FACTOR_1"));
    addFactor(dialog, QStringLiteral("FACTOR_1"), QStringLiteral("2.5"));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(recording->callsOf(ids().addFactorColumn), QList<QStringList>({{"FACTOR_1", "1"}}));
    // The column and its value reach the table as two separate calls.
    EXPECT_EQ(recording->callsOf(ids().addFactorData), QList<QStringList>({{"FACTOR_1", "2.5"}}));
    ASSERT_EQ(factors().size(), 1u);
    EXPECT_DOUBLE_EQ(factors()[0]->Value, 2.5);
    EXPECT_EQ(factors()[0]->LastChange.GetDescription(), QStringLiteral("FACTOR_1 created"));
    EXPECT_EQ(historyTexts(), QStringList({"FACTOR_1 created"}));
    EXPECT_TRUE(sheet->Method().GetColumnNames().Contains(QStringLiteral("FACTOR_1")));
    EXPECT_TRUE(tableColumns().contains(QStringLiteral("FACTOR_1")));
    // The inputs are ready for the next factor.
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("FACTOR_2"));
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(dialog.nameEdit()));
    addFactor(dialog, QStringLiteral("FACTOR_2"), QStringLiteral("4"));
    ASSERT_EQ(listed(dialog), QStringList({"FACTOR_1", "FACTOR_2"}));

    // FACTOR_2 selected, its value typed anew: asked, sent, moved up, no history.
    selectRows(dialog, 1, 1);
    // Selecting a row loads its name into the edit, so just the value has to be typed before
    // Alt+A.
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("FACTOR_2"));
    EXPECT_TRUE(dialog.removeButton()->isEnabled());
    recording->calls.clear();
    messages.clear();
    // The answer is queued ahead because the question comes up while Alt+A is being handled.
    messages.queueAnswer(IDYES);
    type(dialog.valueEdit(), Qt::Key_V, QStringLiteral("7.25"));
    ASSERT_TRUE(add());
    EXPECT_EQ(messages.ids(), QList<UINT>({IDS_CHANGE_PARAMETERS}));
    EXPECT_EQ(recording->callsOf(ids().addFactorData), QList<QStringList>({{"FACTOR_2", "7.25"}}));
    EXPECT_TRUE(recording->callsOf(ids().addFactorColumn).isEmpty());
    // The entry is still at index 1, although its row is now first in the list.
    EXPECT_DOUBLE_EQ(factors()[1]->Value, 7.25);
    EXPECT_EQ(listed(dialog), QStringList({"FACTOR_2", "FACTOR_1"}));
    EXPECT_EQ(historyTexts(), QStringList({"FACTOR_1 created", "FACTOR_2 created"}));

    // No keeps the value.
    selectRows(dialog, 0, 0);
    // Row 0 is now FACTOR_2, so the refused 9 would have landed in factors()[1].
    messages.queueAnswer(IDNO);
    type(dialog.valueEdit(), Qt::Key_V, QStringLiteral("9"));
    ASSERT_TRUE(add());
    EXPECT_DOUBLE_EQ(factors()[1]->Value, 7.25);
    // The recorder was not cleared since the Yes, so the one call is the 7.25; the 9 was not sent.
    EXPECT_EQ(recording->callsOf(ids().addFactorData).size(), 1);
}

TEST_F(FactorsDialog, RemovesTheLowerRowFirstAndStopsAtAFactorInUse)
{
    CFactorsDlg& dialog = open();
    // After each addition the edit proposes the next name, so typing the proposal back yields
    // FACTOR_1 to FACTOR_3.
    for (const char* value : {"1", "2", "3"})
        addFactor(dialog, dialog.nameEdit()->text(), QString::fromLatin1(value));
    ASSERT_EQ(listed(dialog), QStringList({"FACTOR_1", "FACTOR_2", "FACTOR_3"}));

    // FACTOR_1 is named by a formula: it stays, with its column and its row.
    factors()[0]->ReferenceCount = 1;
    recording->calls.clear();
    selectRows(dialog, 0, 0);
    // The wait needs an empty message list to start with, so the three additions must have raised
    // none.
    ASSERT_TRUE(pressAlt(dialog.entriesList(), Qt::Key_R, [&] { return !messages.messages().isEmpty(); }));
    EXPECT_EQ(messages.ids(), QList<UINT>({IDS_WL_IN_USE}));
    EXPECT_EQ(listed(dialog), QStringList({"FACTOR_1", "FACTOR_2", "FACTOR_3"}));
    EXPECT_TRUE(recording->callsOf(ids().deleteColumn).isEmpty());
    EXPECT_EQ(factors()[0]->Deleted, 0);

    // FACTOR_2 and FACTOR_3 together by the Delete key: FACTOR_3 goes first.
    selectRows(dialog, 1, 2);
    QTest::keyClick(dialog.entriesList(), Qt::Key_Delete);
    // Going from the bottom up leaves the index of the row above unchanged while rows disappear.
    EXPECT_EQ(recording->callsOf(ids().deleteColumn), QList<QStringList>({{"FACTOR_3"}, {"FACTOR_2"}}));
    EXPECT_EQ(listed(dialog), QStringList({"FACTOR_1"}));
    // The first three history entries are the creations, so mid(3) leaves the two removals in the
    // order they happened.
    EXPECT_EQ(historyTexts().mid(3), QStringList({"FACTOR_3 deleted", "FACTOR_2 deleted"}));
    EXPECT_EQ(factors()[1]->Name, QStringLiteral("//##FACTOR_2"));
    EXPECT_EQ(factors()[2]->Deleted, 1);
    EXPECT_FALSE(tableColumns().contains(QStringLiteral("FACTOR_2")));
    EXPECT_FALSE(tableColumns().contains(QStringLiteral("FACTOR_3")));
    EXPECT_TRUE(tableColumns().contains(QStringLiteral("FACTOR_1")));
    EXPECT_FALSE(sheet->Method().GetColumnNames().Contains(QStringLiteral("FACTOR_3")));
    EXPECT_EQ(sheet->Method().Factors().Modified, 1);

    // The list and the proposed name follow the method at the next opening.
    dialog.hide();
    open();
    EXPECT_EQ(listed(dialog), QStringList({"FACTOR_1"}));
    // FACTOR_2 is free again: the removed entry was renamed and its column is gone, so neither
    // blocks the name.
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("FACTOR_2"));
}

TEST_F(FactorsDialog, ASecondFactorOfANameIsRefusedCaseAsideWithAndWithoutATable)
{
    for (bool withTable : {true, false}) {
        SCOPED_TRACE(withTable ? "with a sample table" : "without a sample table");
        // A new sheet for each round starts with no factors and no history; it gets its tables
        // before the dialog opens.
        sheet = std::make_unique<CPhotoMethodSht>(IDS_METHOD_SHEET_CAPTION, 1);
        sheet->SetTableControls(standard, withTable ? recordedSample : nullptr, sep);
        messages.clear();
        recording->calls.clear();
        CFactorsDlg& dialog = open();
        addFactor(dialog, QStringLiteral("DILUTION"), QStringLiteral("5"));
        addFactor(dialog, QStringLiteral("dilution"), QStringLiteral("6"));
        // Without a table the clash can be found just in the method's own names, and it has to
        // give the same message.
        EXPECT_EQ(messages.ids(), QList<UINT>({IDS_COLUMN_NAME_USED}));
        ASSERT_EQ(factors().size(), 1u);
        EXPECT_DOUBLE_EQ(factors()[0]->Value, 5.0);
        // With a table there is one call, for DILUTION; the refused name must not reach the table.
        EXPECT_EQ(recording->callsOf(ids().addFactorColumn).size(), withTable ? 1 : 0);

        // Removed all the same, in the method.
        selectRows(dialog, 0, 0);
        ASSERT_TRUE(pressAlt(dialog.entriesList(), Qt::Key_R,
                             [&] { return dialog.entriesList()->topLevelItemCount() == 0; }));
        EXPECT_EQ(factors()[0]->Name, QStringLiteral("//##DILUTION"));
        EXPECT_EQ(historyTexts().last(), QStringLiteral("DILUTION deleted"));
        EXPECT_EQ(recording->callsOf(ids().deleteColumn).size(), withTable ? 1 : 0);
        // Hidden before the next round replaces the sheet behind it.
        dialog.hide();
    }
}

} // namespace
} // namespace FactorsDialogTesting
