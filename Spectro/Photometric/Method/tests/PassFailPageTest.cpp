// The pass/fail page of the method sheet, used by keys over the real sample table: building an
// equation from the lists, adding, changing and removing criteria with their columns, references
// and history, the refusals, the factors dialog opened from the page, GLP and the method text.
#include "Spectro/Photometric/Method/tests/SheetTestSupport.h"

#include "Common/TevUI/IntlEdit.h"
#include "Container/Interfaces/ITEVMethodText.h"
#include "Spectro/Photometric/Method/FactorsDlg.h"
#include "Spectro/Photometric/Method/FormulaPageStrings.h"
#include "Spectro/Photometric/Method/ManipSheetStrings.h"
#include "Spectro/Photometric/Method/MethodStrings.h"
#include "Spectro/Photometric/Method/PassFailPropPage.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace PassFailPageTesting {
namespace {

using namespace SheetTests;

// Drives the page through its keys and checks four places after each step: the message boxes, the
// calls recorded at the sample table, the method's own entries and the page's lists. A test that
// needs stored entries puts them into the method before open(), so that the page finds them when
// it is first shown. Expected call lists hold just the calls since the last
// recording->calls.clear().
class PassFailPage : public FormulaPageTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first because sheet and document are used right after it. A and B
        // are the two wavelengths that the equations and column lists below count on.
        FormulaPageTest::SetUp();
        sheet->SetDocument(&document);
        addWavelength(QStringLiteral("A"));
        addWavelength(QStringLiteral("B"), false); // the page brings it into the table
    }
    CPassFailPropPage& open()
    {
        sheet->resize(720, 600);
        showAndWait(sheet.get());
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void and
        // this one returns the page.
        EXPECT_TRUE(sheet->SetActivePage(&sheet->PassFailPage()));
        return sheet->PassFailPage();
    }
    // A criterion of the proposed name with the equation typed whole.
    void addCriterion(CPassFailPropPage& page, const QString& equation)
    {
        type(page.equationEdit(), Qt::Key_E, equation);
        // A true add() does not mean that a criterion was stored: the refusal tests assert the
        // same result. Callers check criteria(), the list or the messages for the outcome.
        ASSERT_TRUE(add());
    }

    // Removed criteria are still in this array under a changed name, so its size and indexes can
    // differ from the rows that listed() gives.
    const CEntriesArray<CPFIndividualData>& criteria() const { return sheet->Method().PassFail().Entries; }
    // Looks through wavelengths, factors and criteria in that order, and the first match wins. The
    // name must exist in one of them, as the last lookup is dereferenced without a test for null.
    int referencesOf(const QString& name) const
    {
        if (const auto* w = FindEntry(sheet->Method().Wavelengths().Entries, name))
            return w->ReferenceCount;
        if (const auto* f = FindEntry(sheet->Method().Factors().Entries, name))
            return f->ReferenceCount;
        return FindEntry(sheet->Method().PassFail().Entries, name)->ReferenceCount;
    }
    // A stored criterion, as a loaded method brings it.
    void storeCriterion(const QString& name, const QString& equation, int readOnly = 0, int references = 0)
    {
        // Goes straight into the method: no table column, no history and no reference counted on
        // the columns it names. The texts OK and NG differ from the defaults Pass and Fail, so a
        // test can tell loaded texts from proposed ones.
        auto entry = std::make_unique<CPFIndividualData>();
        entry->Name = name;
        entry->Equation = equation;
        // Stored with the outer parentheses that the page also adds: the equation A>0 has the
        // formula (A>0).
        entry->Formula = u'(' + equation + u')';
        entry->PassText = QStringLiteral("OK");
        entry->FailText = QStringLiteral("NG");
        entry->ReadOnly = readOnly;
        entry->ReferenceCount = references;
        sheet->Method().PassFail().Entries.push_back(std::move(entry));
    }
    // Runs work on the modal dialog the next key opens, once it is there.
    static void onModal(std::function<void(QWidget*)> work)
    {
        // A modal dialog runs its own event loop inside the key press that opens it, so the test's
        // next statement is reached after the dialog has closed. A timer still fires in that loop
        // and can work on the dialog from within. Call this before pressing the key; work may
        // capture the test's locals by reference, because it runs while the test is waiting.
        auto* timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, work] {
            // Being modal is not enough: key events need the dialog to be the active window too,
            // so the poll goes on until both hold.
            if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isActiveWindow()) {
                // Stopped before work runs, since work sends keys and waits, which handles events
                // and would let the timer start it a second time.
                timer->stop();
                timer->deleteLater();
                work(modal);
            }
        });
        timer->start();
    }
};

TEST_F(PassFailPage, ANewCriterionIsCheckedByTheTableAndReachesItWithItsReference)
{
    CPassFailPropPage& page = open();
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Pass/Fail"));
    EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("PF_1"));
    EXPECT_EQ(page.passedEdit()->text(), QStringLiteral("Pass"));
    EXPECT_EQ(page.failedEdit()->text(), QStringLiteral("Fail"));
    EXPECT_FALSE(page.removeButton()->isEnabled());
    QString normalised;
    // Asks the table directly for its own spelling of the equation. The stored formula is compared
    // with this answer further down, so the test does not fix that spelling itself.
    ASSERT_EQ(sample->ValidateEquation(QStringLiteral("(A>1)"), &normalised), S_OK);
    ASSERT_FALSE(normalised.isEmpty());
    // The starting type is pinned here because adding the criterion is expected to change it to
    // raw data.
    ASSERT_EQ(sheet->GetCalibrationType(), CCalibrationData::MultiPoint);
    recording->calls.clear();

    // A from the columns, > from the operators, 1 typed at the end.
    enterItem(page.columnList(), Qt::Key_C, QStringLiteral("A"));
    enterItem(page.operatorList(), Qt::Key_O, QStringLiteral(">"));
    focus(page.equationEdit(), Qt::Key_E);
    // End drops any selection and puts the cursor behind "A>", so the 1 is appended and does not
    // replace the text.
    QTest::keyClick(page.equationEdit(), Qt::Key_End);
    QTest::keyClicks(page.equationEdit(), QStringLiteral("1"));
    EXPECT_EQ(page.equationEdit()->text(), QStringLiteral("A>1"));
    EXPECT_EQ(page.referencedColumns(), QStringList({"A"}));
    EXPECT_TRUE(page.hasUnaddedChanges());
    saveShot(sheet.get(), "pass-fail-page");
    ASSERT_TRUE(add());

    EXPECT_TRUE(messages.messages().isEmpty()) << messages.messages().value(0).text.toStdString();
    ASSERT_FALSE(recording->callsOf(ids().validateEquation).isEmpty());
    // The typed A>1 is wrapped in parentheses before it goes to the table. Taking the last call
    // leaves the page free to validate more than once.
    EXPECT_EQ(recording->callsOf(ids().validateEquation).last(), QStringList({"(A>1)", "&"}));
    // For a new criterion the last argument carries the equation and the fourth is empty; a change
    // uses them the other way round.
    EXPECT_EQ(recording->callsOf(ids().addPassFailColumn),
              QList<QStringList>({{"PF_1", "1", "", "", "[A>1]"}}));
    EXPECT_EQ(recording->callsOf(ids().addPassFailColParams),
              QList<QStringList>({{"PF_1", "6", normalised, "A>1", "Pass", "Fail"}}));
    ASSERT_EQ(criteria().size(), 1u);
    // Two spellings are kept: Formula as the table returned it, Equation as the user typed it.
    EXPECT_EQ(criteria()[0]->Formula, normalised);
    EXPECT_EQ(criteria()[0]->Equation, QStringLiteral("A>1"));
    EXPECT_EQ(criteria()[0]->ReferencedColumns, QStringList({"A"}));
    EXPECT_EQ(lastHistory(), QStringLiteral("Added PF_1 [A>1]"));
    // The same text goes to the method's history and to the criterion's own last change.
    EXPECT_EQ(criteria()[0]->LastChange.GetDescription(), QStringLiteral("Added PF_1 [A>1]"));
    // One reference for the column the equation names, none for B, which was merely on offer in
    // the list.
    EXPECT_EQ(referencesOf(QStringLiteral("A")), 1);
    EXPECT_EQ(referencesOf(QStringLiteral("B")), 0);
    EXPECT_TRUE(sheet->Method().GetColumnNames().Contains(QStringLiteral("PF_1")));
    EXPECT_TRUE(names(sample->GetAllColNames(FALSE)).contains(QStringLiteral("PF_1")));
    // Without calibration data the method turned to raw data and its wavelengths are columns.
    EXPECT_EQ(sheet->GetCalibrationType(), CCalibrationData::RawData);
    EXPECT_TRUE(names(sample->GetWLColNames()).contains(QStringLiteral("B")));
    // Ready for the next criterion.
    EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("PF_2"));
    EXPECT_TRUE(page.equationEdit()->text().isEmpty());
    EXPECT_FALSE(page.hasUnaddedChanges());
    EXPECT_EQ(listed(page), QStringList({"PF_1"}));
    EXPECT_EQ(textRows(page), QStringList({"Pass/Fail  Name|PF_1", "    Pass/Fail Equation|A>1"}));
}

TEST_F(PassFailPage, AChangedEquationIsAskedForSentWithItsChangeTextAndRecorded)
{
    CPassFailPropPage& page = open();
    addCriterion(page, QStringLiteral("A>1"));
    recording->calls.clear();

    selectRow(page, 0);
    EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("PF_1"));
    EXPECT_EQ(page.equationEdit()->text(), QStringLiteral("A>1"));
    EXPECT_TRUE(page.removeButton()->isEnabled());
    EXPECT_EQ(criteria()[0]->Fresh, 0);
    // The criterion itself is not offered for its own equation.
    EXPECT_FALSE(items(page.columnList()).contains(QStringLiteral("PF_1")));
    saveShot(sheet.get(), "pass-fail-selected");

    // Queued before add(), because the question comes up while add() is still running.
    messages.queueAnswer(IDYES);
    type(page.equationEdit(), Qt::Key_E, QStringLiteral("A>2"));
    ASSERT_TRUE(add());
    EXPECT_EQ(messages.ids(), QList<UINT>({IDS_CHANGE_PARAMETERS}));
    // The change travels as old and new equation in the fourth argument, "[A>1]->[A>2]", and the
    // last one stays empty.
    EXPECT_EQ(recording->callsOf(ids().addPassFailColumn),
              QList<QStringList>({{"PF_1", "1", "", "[A>1]->[A>2]", ""}}));
    ASSERT_EQ(recording->callsOf(ids().addPassFailColParams).size(), 1);
    // mid(3) skips the name, the number and the table's formula, which leaves the typed equation
    // and the two texts.
    EXPECT_EQ(recording->callsOf(ids().addPassFailColParams)[0].mid(3), QStringList({"A>2", "Pass", "Fail"}));
    EXPECT_EQ(criteria()[0]->Equation, QStringLiteral("A>2"));
    EXPECT_EQ(lastHistory(), QStringLiteral("Modified PF_1 [A>1]->[A>2]"));
    // The old equation's reference is given back when the new one's is counted; without that, A
    // would stand at 2 here.
    EXPECT_EQ(referencesOf(QStringLiteral("A")), 1);
    EXPECT_EQ(criteria().size(), 1u);
    EXPECT_EQ(listed(page), QStringList({"PF_1"}));

    // No leaves it as it is.
    selectRow(page, 0);
    messages.queueAnswer(IDNO);
    type(page.equationEdit(), Qt::Key_E, QStringLiteral("A>3"));
    ASSERT_TRUE(add());
    EXPECT_EQ(criteria()[0]->Equation, QStringLiteral("A>2"));
    // Still the single call of the first change, as the recording was not cleared in between:
    // after No, nothing reaches the table.
    EXPECT_EQ(recording->callsOf(ids().addPassFailColumn).size(), 1);
}

TEST_F(PassFailPage, RefusedNamesTextsAndEquationsAddNothing)
{
    // EQ1 computes from PF_1: PF_1 may not name EQ1.
    auto equation = std::make_unique<CEquIndividualData>();
    // PF_1 is the name the page proposes for a new criterion. With the equation EQ1>1 it would
    // depend on EQ1, and EQ1 on PF_1 again, which is the circle in the last case.
    equation->Name = QStringLiteral("EQ1");
    equation->Formula = QStringLiteral("(PF_1*2)");
    sheet->Method().Equations().Entries.push_back(std::move(equation));
    // The table gets the column too, so that EQ1>1 names a column it knows and the case can get as
    // far as the check for circles.
    ASSERT_EQ(sample->AddEquationColumn(QStringLiteral("EQ1"), TRUE, QString(), QString(), QString()), S_OK);
    CPassFailPropPage& page = open();

    // Each row spoils one thing and leaves the rest valid, so the expected message points to a
    // single check. The name "a" clashes with column A, and "pass" with "PASS", which shows that
    // both comparisons ignore case. Rows with message 0 are compared by their text.
    const struct {
        const char* what;
        const char *name, *passed, *failed, *equation;
        LONG answer; // scripted ValidateEquation answer; 0: the table's own
        UINT message;
        const char* text; // for the equation's error texts
    } cases[] = {
        {"no name", "", "Pass", "Fail", "A>1", 0, IDS_WL_ENTER_NAME, nullptr},
        {"a pure number", "12.5", "Pass", "Fail", "A>1", 0, IDS_COLUMN_PURE_NUMBER, nullptr},
        {"a column of the table", "a", "Pass", "Fail", "A>1", 0, IDS_COLUMN_NAME_USED, nullptr},
        {"no equation", "PF_X", "Pass", "Fail", "", 0, IDS_EQUATION_INCOMPLETE, nullptr},
        {"no passed text", "PF_X", "", "Fail", "A>1", 0, IDS_PF_ENTER_PASS_TEXT, nullptr},
        {"no failed text", "PF_X", "Pass", "", "A>1", 0, IDS_PF_ENTER_FAIL_TEXT, nullptr},
        {"texts differing in case", "PF_X", "pass", "PASS", "A>1", 0, IDS_PF_SAME_TEXTS, nullptr},
        {"a parenthesis mismatch", "PF_X", "Pass", "Fail", "(A>1", 0, 0, "Parenthesis mismatch"},
        // Any other failure of the table is a syntax error, not the previous error's text.
        {"another failure", "PF_X", "Pass", "Fail", "A>1", LONG(0x80004005), 0, "Syntax error"},
        {"a circle through an equation", "PF_1", "Pass", "Fail", "EQ1>1", 0, IDS_PF_CIRCULAR, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // A scripted answer must not reach the next case, so the answers are emptied in each round
        // and set again where the row has one.
        recording->answers.clear();
        if (c.answer)
            recording->answers[ids().validateEquation] = c.answer;
        // All four fields are typed in each round, since the fields may still hold what the
        // previous case entered.
        type(page.nameEdit(), Qt::Key_N, QString::fromLatin1(c.name));
        type(page.passedEdit(), Qt::Key_P, QString::fromLatin1(c.passed));
        type(page.failedEdit(), Qt::Key_T, QString::fromLatin1(c.failed));
        type(page.equationEdit(), Qt::Key_E, QString::fromLatin1(c.equation));
        ASSERT_TRUE(add());
        // Fatal, because first() below needs an entry; it also proves that a refusal is reported
        // once and not by several checks in turn.
        ASSERT_EQ(messages.messages().size(), 1);
        if (c.message)
            EXPECT_EQ(messages.ids().first(), c.message);
        else
            EXPECT_EQ(messages.messages().first().text, QString::fromLatin1(c.text));
        // A refusal has to come before any change: no entry, no table column and no reference on
        // A, although the equation may name it.
        EXPECT_TRUE(criteria().empty());
        EXPECT_TRUE(recording->callsOf(ids().addPassFailColumn).isEmpty());
        EXPECT_EQ(referencesOf(QStringLiteral("A")), 0);
        // An emptied text comes back as its default.
        if (!*c.passed) {
            EXPECT_EQ(page.passedEdit()->text(), QStringLiteral("Pass"));
        }
        if (!*c.failed) {
            EXPECT_EQ(page.failedEdit()->text(), QStringLiteral("Fail"));
        }
    }

    // A column name with a blank is not put into the equation.
    addWavelength(QStringLiteral("C D"), false);
    // The last case left EQ1>1 in the field. Alt+L clears it, so the empty text checked below can
    // be blamed on the refused column alone.
    ASSERT_TRUE(pressAlt(keyTarget(&page), Qt::Key_L, [&] { return page.equationEdit()->text().isEmpty(); }));
    messages.clear();
    enterItem(page.columnList(), Qt::Key_C, QStringLiteral("C D"));
    EXPECT_EQ(messages.ids(), QList<UINT>({IDS_PF_BLANK_COLUMN}));
    EXPECT_TRUE(page.equationEdit()->text().isEmpty());
    EXPECT_TRUE(page.referencedColumns().isEmpty());
}

TEST_F(PassFailPage, TheColumnListKeepsItsOrderAndLeavesOutTheConcentrationForRawData)
{
    auto factor = std::make_unique<CFAIndividualData>();
    factor->Name = QStringLiteral("FCT");
    sheet->Method().Factors().Entries.push_back(std::move(factor));
    auto equation = std::make_unique<CEquIndividualData>();
    equation->Name = QStringLiteral("EQ1");
    sheet->Method().Equations().Entries.push_back(std::move(equation));
    storeCriterion(QStringLiteral("PF_OLD"), QStringLiteral("A>0"));
    CCalibrationData& calibration = sheet->Method().Calibration();
    // The calibration gets a type and a column name of its own, so the list can show two
    // concentrations side by side: CONC_CAL from the method and the one the table has.
    calibration.CalibrationType = CCalibrationData::MultiPoint;
    calibration.FormulaKind = 1;
    calibration.ColumnName = QStringLiteral("CONC_CAL");
    const QString tableConc = sample->GetConcColName();
    // An empty name would make the expected lists below meaningless, so the test stops here.
    ASSERT_FALSE(tableConc.isEmpty());

    CPassFailPropPage& page = open();
    // The order goes by kind: wavelengths, factors, the calibration's column, the table's
    // concentration, equations, then criteria.
    EXPECT_EQ(items(page.columnList()),
              QStringList({"A", "B", "FCT", "CONC_CAL", tableConc, "EQ1", "PF_OLD"}));
    EXPECT_EQ(items(page.operatorList()), QStringList({"=", ">", "<", "!=", ">=", "<=", "&", "|", "(", ")"}));
    EXPECT_EQ(listed(page), QStringList({"PF_OLD"}));
    selectRow(page, 0);
    EXPECT_EQ(page.passedEdit()->text(), QStringLiteral("OK"));
    // Selecting PF_OLD takes it out of the columns on offer, and the rest keep their places.
    EXPECT_EQ(items(page.columnList()), QStringList({"A", "B", "FCT", "CONC_CAL", tableConc, "EQ1"}));

    // Raw data has no concentration; Clear starts anew and lists the criterion again.
    sheet->SetCalibrationType(CCalibrationData::RawData);
    // The press counts as handled once the focus is on the column list, which is where Clear puts
    // it.
    ASSERT_TRUE(pressAlt(keyTarget(&page), Qt::Key_L,
                         [&] { return QApplication::focusWidget() == page.columnList(); }));
    // Both concentration columns are gone, and PF_OLD is back because no row is selected any more.
    EXPECT_EQ(items(page.columnList()), QStringList({"A", "B", "FCT", "EQ1", "PF_OLD"}));
    EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("PF_1"));
    EXPECT_TRUE(page.entriesList()->selectedItems().isEmpty());
}

TEST_F(PassFailPage, AFactorAddedThroughTheDialogIsListedAtOnceAndStaysWhileNamed)
{
    CPassFailPropPage& page = open();
    // Armed before Alt+F, as the key press does not return until the dialog is closed. The work
    // ends with Alt+C for that reason; without it the test would hang in the dialog.
    onModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CFactorsDlg*>(modal);
        ASSERT_TRUE(dialog);
        type(dialog->nameEdit(), Qt::Key_N, QStringLiteral("FACTOR_1"));
        type(dialog->valueEdit(), Qt::Key_V, QStringLiteral("2.5"));
        ASSERT_TRUE(pressAlt(dialog->valueEdit(), Qt::Key_A,
                             [&] { return dialog->entriesList()->topLevelItemCount() == 1; }));
        saveShot(dialog, "factors-from-pass-fail");
        QTest::keyClick(keyTarget(dialog), Qt::Key_C, Qt::AltModifier);
    });
    ASSERT_TRUE(pressAlt(keyTarget(&page), Qt::Key_F,
                         [&] { return items(page.columnList()).contains(QStringLiteral("FACTOR_1")); }));
    // Offscreen, no window manager gives the sheet its activation back.
    sheet->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    // Not raw data yet: the table's concentration follows the factors.
    EXPECT_EQ(items(page.columnList()), QStringList({"A", "B", "FACTOR_1", sample->GetConcColName()}));
    // The dialog's factor is a column of the table as well, which the equation below needs in
    // order to validate.
    EXPECT_TRUE(names(sample->GetAllColNames(FALSE)).contains(QStringLiteral("FACTOR_1")));

    enterItem(page.columnList(), Qt::Key_C, QStringLiteral("FACTOR_1"));
    enterItem(page.operatorList(), Qt::Key_O, QStringLiteral(">="));
    focus(page.equationEdit(), Qt::Key_E);
    QTest::keyClick(page.equationEdit(), Qt::Key_End);
    QTest::keyClicks(page.equationEdit(), QStringLiteral("2"));
    ASSERT_TRUE(add());
    ASSERT_TRUE(messages.messages().isEmpty()) << messages.messages().value(0).text.toStdString();
    EXPECT_EQ(referencesOf(QStringLiteral("FACTOR_1")), 1);

    // The factor named by PF_1 cannot go: 22860, and it stays everywhere.
    recording->calls.clear();
    onModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CFactorsDlg*>(modal);
        ASSERT_TRUE(dialog);
        focus(dialog->entriesList(), Qt::Key_E);
        // Home followed by Space puts the cursor on the first row and selects it, so that Alt+R
        // has a factor to remove.
        QTest::keyClick(dialog->entriesList(), Qt::Key_Home);
        QTest::keyClick(dialog->entriesList(), Qt::Key_Space);
        ASSERT_TRUE(
            pressAlt(dialog->entriesList(), Qt::Key_R, [&] { return !messages.messages().isEmpty(); }));
        EXPECT_EQ(dialog->entriesList()->topLevelItemCount(), 1);
        // The refusal leaves the dialog open, so the test closes it to get back to the page.
        QTest::keyClick(keyTarget(dialog), Qt::Key_Escape);
    });
    // Waits for two things: the refusal message and the dialog's end. The message alone appears
    // while the dialog is still up.
    ASSERT_TRUE(pressAlt(keyTarget(&page), Qt::Key_F, [&] {
        return !messages.messages().isEmpty() && !sheet->FactorsDialog().isVisible();
    }));
    EXPECT_EQ(messages.ids(), QList<UINT>({IDS_WL_IN_USE}));
    EXPECT_EQ(sheet->Method().Factors().Entries[0]->Deleted, 0);
    EXPECT_TRUE(recording->callsOf(ids().deleteColumn).isEmpty());
    EXPECT_TRUE(names(sample->GetAllColNames(FALSE)).contains(QStringLiteral("FACTOR_1")));
}

TEST_F(PassFailPage, ReadOnlyAndNamedCriteriaStayAndAddOnAReadOnlyOneOnlyStartsAnew)
{
    // The two entries differ in why they must stay: PF_RO is read-only with no references, PF_USED
    // is writable with one reference.
    storeCriterion(QStringLiteral("PF_RO"), QStringLiteral("A>0"), 1);
    storeCriterion(QStringLiteral("PF_USED"), QStringLiteral("A>1"), 0, 1);
    CPassFailPropPage& page = open();

    selectRow(page, 0);
    EXPECT_FALSE(page.removeButton()->isEnabled());
    EXPECT_EQ(page.nameEdit()->text(), QStringLiteral("PF_RO"));
    recording->calls.clear();
    // The name field going from PF_RO to the proposed PF_1 shows that Add has started anew.
    // Neither a message nor a table call may come with it.
    ASSERT_TRUE(pressAlt(keyTarget(&page), Qt::Key_A,
                         [&] { return page.nameEdit()->text() == QStringLiteral("PF_1"); }));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(recording->callsOf(ids().validateEquation).isEmpty());
    EXPECT_TRUE(recording->callsOf(ids().addPassFailColumn).isEmpty());
    EXPECT_TRUE(page.equationEdit()->text().isEmpty());
    EXPECT_EQ(criteria()[0]->Equation, QStringLiteral("A>0"));

    const struct {
        int row;
        UINT message;
    } cases[] = {{0, IDS_WL_READ_ONLY}, {1, IDS_WL_IN_USE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        messages.clear();
        selectRow(page, c.row);
        // The Delete key works on the list itself and does not depend on the Remove button, which
        // is disabled for the read-only row. The refusal therefore has to come from the removal,
        // with a message for each reason.
        QTest::keyClick(page.entriesList(), Qt::Key_Delete);
        EXPECT_EQ(messages.ids(), QList<UINT>({c.message}));
        EXPECT_EQ(listed(page), QStringList({"PF_RO", "PF_USED"}));
        EXPECT_EQ(criteria()[size_t(c.row)]->Deleted, 0);
        EXPECT_TRUE(recording->callsOf(ids().deleteColumn).isEmpty());
    }
}

TEST_F(PassFailPage, RemovingTakesTheColumnAndTheReferencesAndTheTextHasNoGaps)
{
    CPassFailPropPage& page = open();
    addCriterion(page, QStringLiteral("A>1"));
    addCriterion(page, QStringLiteral("A>2"));
    // Each criterion counts for itself, so two equations naming A give 2.
    ASSERT_EQ(referencesOf(QStringLiteral("A")), 2);
    EXPECT_EQ(textRows(page), QStringList({"Pass/Fail  Name|PF_1", "    Pass/Fail Equation|A>1",
                                           "Pass/Fail  Name|PF_2", "    Pass/Fail Equation|A>2"}));
    recording->calls.clear();

    selectRow(page, 0);
    ASSERT_TRUE(pressAlt(page.entriesList(), Qt::Key_R, [&] { return listed(page).size() == 1; }));
    EXPECT_EQ(listed(page), QStringList({"PF_2"}));
    EXPECT_EQ(recording->callsOf(ids().deleteColumn), QList<QStringList>({{"PF_1"}}));
    // The entry is not erased but renamed with a prefix and keeps index 0, so PF_2 stays at index
    // 1.
    EXPECT_EQ(criteria()[0]->Name, QStringLiteral("//##PF_1"));
    EXPECT_EQ(lastHistory(), QStringLiteral("Deleted PF_1 Column"));
    // PF_1 gives back its one reference, from 2 to 1; the other belongs to PF_2.
    EXPECT_EQ(referencesOf(QStringLiteral("A")), 1);
    EXPECT_FALSE(sheet->Method().GetColumnNames().Contains(QStringLiteral("PF_1")));
    EXPECT_FALSE(names(sample->GetAllColNames(FALSE)).contains(QStringLiteral("PF_1")));
    // The text passes over the removed entry without leaving an empty row in its place.
    EXPECT_EQ(textRows(page), QStringList({"Pass/Fail  Name|PF_2", "    Pass/Fail Equation|A>2"}));
    ComPtr<ITEVMethodText> text;
    // The interface is asked for through the controlling unknown, the way a container gets at the
    // page's method text. Its title has a blank where the window title has a slash.
    ASSERT_EQ(ComPtr<IUnknown>(page.GetControllingUnknown()).queryInterface(text), S_OK);
    char buffer[64] = {};
    ASSERT_EQ(text->GetTitle(buffer, int(sizeof buffer)), S_OK);
    EXPECT_STREQ(buffer, "Pass Fail");
}

TEST_F(PassFailPage, LeavingWithAnUnaddedChangeAsksAndNoStays)
{
    CPassFailPropPage& page = open();
    const struct {
        // No comes first because it keeps the page active for the second round; Yes leaves the
        // page and has to be last.
        int answer;
        bool stays;
    } cases[] = {{IDNO, true}, {IDYES, false}};
    for (const auto& c : cases) {
        messages.clear();
        type(page.equationEdit(), Qt::Key_E, QStringLiteral("A>1"));
        ASSERT_TRUE(page.hasUnaddedChanges());
        messages.queueAnswer(c.answer);
        QTest::keyClick(keyTarget(&page), Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(messages.ids(), QList<UINT>({IDS_WL_NOT_ADDED}));
        // The question is the same in both rounds and the answer alone decides whether Ctrl+Tab
        // turns the page.
        EXPECT_EQ(sheet->GetActivePage() == &page, c.stays);
    }
    // Yes means leaving without the change: it is not added on the way out.
    EXPECT_TRUE(criteria().empty());
}

TEST_F(PassFailPage, UnderGlpALockedMethodKeepsItsCriteria)
{
    CPassFailPropPage& page = open();
    // Added before the mode is set, so that the method already holds a criterion when the lock
    // takes effect.
    addCriterion(page, QStringLiteral("A>1"));
    sheet->m_nGLP = 1;
    sheet->SetModeFlags(1, CPhotoMethodHost::SamplesSide);
    // Shows that the sheet hands the lock on to the factors dialog, which can be opened from this
    // page.
    EXPECT_EQ(sheet->FactorsDialog().IsLocked(), 1);
    recording->calls.clear();
    messages.clear();

    selectRow(page, 0);
    EXPECT_FALSE(page.removeButton()->isEnabled());
    type(page.equationEdit(), Qt::Key_E, QStringLiteral("A>2"));
    ASSERT_TRUE(add());
    // The change is refused outright: the usual question about changed parameters does not appear,
    // and the equation stays A>1.
    EXPECT_EQ(messages.ids(), QList<UINT>({IDS_GLP_COLUMN_USED}));
    EXPECT_EQ(criteria()[0]->Equation, QStringLiteral("A>1"));
    EXPECT_TRUE(recording->callsOf(ids().addPassFailColumn).isEmpty());
    selectRow(page, 0);
    QTest::keyClick(page.entriesList(), Qt::Key_Delete);
    EXPECT_EQ(criteria()[0]->Deleted, 0);
    EXPECT_EQ(listed(page), QStringList({"PF_1"}));

    // A new criterion is still taken.
    type(page.nameEdit(), Qt::Key_N, QStringLiteral("PF_2"));
    // The fields still show the selected PF_1. Typing another name first makes this Add a new
    // criterion; under the old name it would be a change and be refused as above.
    addCriterion(page, QStringLiteral("A<1"));
    EXPECT_EQ(listed(page), QStringList({"PF_1", "PF_2"}));
}

} // namespace
} // namespace PassFailPageTesting
