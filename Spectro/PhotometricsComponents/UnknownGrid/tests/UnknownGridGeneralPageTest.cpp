// The General page on an unknown-sample table: which controls the table's state allows, the
// Auto Fill switch, the checks that keep the page open, what an apply writes, keyboard use.
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridPages.h"
#include "Testing/ControlHost/ControlHost.h"
#include "Testing/TestEnvironment.h"
#include "UnknownGridTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace UnknownGrid;
using UnknownGridTest::Table;

namespace UnknownGridGeneralPageTesting {

using General = Testing::PageHost<CUnknownGridPropPage>;
using Id = CUnknownGridPropPage::ControlId;

// Adds nothing of its own; it gives the tests their suite name, and their environment comes from
// the base.
class UnknownGridGeneralPage : public Testing::TempEnvTest {};

// Gives null when the ID belongs to another kind of control. The tests use the result unchecked,
// so an ID passed here has to be that of a line edit.
QLineEdit* edit(const General& g, int id)
{
    return qobject_cast<QLineEdit*>(g.page->Control(id));
}

QCheckBox* check(const General& g, int id)
{
    return qobject_cast<QCheckBox*>(g.page->Control(id));
}

// A table whose automatic IDs may be switched: it has a curve column and no measurement.
void prepareAutoFill(Table& t, bool on)
{
    t.addWavelength(QStringLiteral("A260"));
    t->SetCurveColumnName(QStringLiteral("A260"));
    // Auto Fill comes last, as the page offers it only when there is a curve column. A caller that
    // needs a row with an ID of its own passes false, adds the row and then switches Auto Fill on
    // itself.
    if (on)
        t->Automation().SetAutoFillSelected(TRUE);
}

TEST_F(UnknownGridGeneralPage, RepeatCountDecidesWhetherStatisticsAndShowRepeatsAreOffered)
{
    const struct {
        SHORT repeats;
        bool offered;
    } cases[] = {{1, false}, {2, true}, {3, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repeats);
        Table t;
        t->UnknownAutomation().SetRepeatCount(c.repeats);
        // The page is opened after the repeat count is set, on a new table for each case, so this
        // checks what the page shows at opening.
        General g(t.control);
        for (int id : {Id::IDC_STATISTICS_LABEL, Id::IDC_STATISTICS, Id::IDC_SHOW_REPEATS})
            EXPECT_EQ(!g.page->Control(id)->isHidden(), c.offered) << id;
        EXPECT_EQ(qobject_cast<QLabel*>(g.page->Control(Id::IDC_REPEAT_COUNT))->text(),
                  QString::number(c.repeats));
        // The trailing spaces belong to the label's text and are compared too.
        EXPECT_EQ(qobject_cast<QLabel*>(g.page->Control(Id::IDC_DATA_ACQUIRED))->text(),
                  QStringLiteral("Instrument     "));
        // Show Repeats needs an average row to act on.
        EXPECT_FALSE(check(g, Id::IDC_SHOW_REPEATS)->isEnabled());
    }
}

TEST_F(UnknownGridGeneralPage, ClearingAutoFillStopsItInTheTableAtOnce)
{
    Table t;
    prepareAutoFill(t, true);
    General g(t.control);
    QCheckBox* autoFill = check(g, Id::IDC_AUTO_FILL);
    ASSERT_TRUE(autoFill->isChecked());
    ASSERT_TRUE(autoFill->isEnabled());
    ASSERT_TRUE(edit(g, Id::IDC_STEP)->isEnabled());
    // Emptied so that the 1 expected further down has to come from clearing Auto Fill and not from
    // the value the edit had at opening.
    edit(g, Id::IDC_STEP)->clear();
    // By keyboard: the box takes the focus and Space clears it.
    autoFill->setFocus();
    QTest::keyClick(autoFill, Qt::Key_Space);
    EXPECT_FALSE(autoFill->isChecked());
    EXPECT_FALSE(t->RowOperations().IsAutoFillSelected()); // before any apply
    EXPECT_FALSE(edit(g, Id::IDC_STEP)->isEnabled());
    EXPECT_FALSE(edit(g, Id::IDC_SAMPLE_ID)->isEnabled());
    EXPECT_EQ(edit(g, Id::IDC_STEP)->text(), QStringLiteral("1"));
    // Clearing has already reached the table, yet the page still counts as changed.
    EXPECT_EQ(g.ref->IsPageDirty(), S_OK);
    // Checking it again opens the edits; the table takes it with the apply.
    QTest::keyClick(autoFill, Qt::Key_Space);
    EXPECT_TRUE(edit(g, Id::IDC_STEP)->isEnabled());
    EXPECT_TRUE(edit(g, Id::IDC_SAMPLE_ID)->isEnabled());
    EXPECT_FALSE(t->RowOperations().IsAutoFillSelected());
    // The step edit holds the 1 that was put back above, so the check of the step passes and the
    // switch is written.
    EXPECT_EQ(g.ref->Apply(), S_OK);
    EXPECT_TRUE(t->RowOperations().IsAutoFillSelected());
}

TEST_F(UnknownGridGeneralPage, AutoFillIsOfferedOnlyWithACurveColumnAndNotForSinglePoint)
{
    // Both conditions have to hold: type 0 without a curve column is refused, and so is type 1
    // with one. The labels tell the types apart: 0 is multi point, 1 is single point.
    const struct {
        const char* what;
        bool curveColumn;
        int calibrationType;
        bool offered;
    } cases[] = {
        {"no curve column", false, 0, false},
        {"multi point", true, 0, true},
        {"single point", true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Table t;
        t.addWavelength(QStringLiteral("A260"));
        if (c.curveColumn)
            t->SetCurveColumnName(QStringLiteral("A260"));
        t->Model().Calibration().m_nCalibrationType = c.calibrationType;
        General g(t.control);
        EXPECT_EQ(check(g, Id::IDC_AUTO_FILL)->isEnabled(), c.offered);
    }
}

TEST_F(UnknownGridGeneralPage, SampleIdStemIsCheckedWithTheFirstRepeatSuffixButStoredAsTyped)
{
    // With repeats, the stem stands for rows named abc_1 and so on, so abc_1 is the ID that must
    // be free and an existing abc does no harm. A stem that starts with a digit is checked as it
    // is, so 7abc passes beside 7abc_1. The last stem is refused for its separator, not for a
    // clash with S1.
    const struct {
        const char* what;
        SHORT repeats;
        const char* existing;
        const char* typed;
        bool accepted;
    } cases[] = {
        {"repeats: checked as abc_1, which a row uses", 3, "abc_1", "abc", false},
        {"repeats: abc_1 free", 3, "abc", "abc", true},
        {"no repeats: checked unchanged", 1, "abc_1", "abc", true},
        {"no repeats: in use", 1, "abc", "abc", false},
        {"starts with a number: no suffix", 3, "7abc_1", "7abc", true},
        {"an ID with a separator", 1, "S1", "a-b", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        // Auto Fill stays off until the row has been added by hand; the stem read below is then
        // the one the table offers next to that row.
        prepareAutoFill(t, false);
        t->UnknownAutomation().SetRepeatCount(c.repeats);
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(c.existing)), 0);
        t->Automation().SetAutoFillSelected(TRUE);
        const QString stem = t->RowOperations().GetAutoSampleName();
        // With an empty stem, the check that the old text is back in the edit would prove little.
        ASSERT_FALSE(stem.isEmpty());
        General g(t.control);
        QLineEdit* name = edit(g, Id::IDC_SAMPLE_ID);
        ASSERT_TRUE(name->isEnabled());
        name->setFocus();
        // The typing has to replace the stem, not add to it. Real key strokes also mark the page
        // as changed, which the next check relies on.
        name->selectAll();
        QTest::keyClicks(name, QString::fromLatin1(c.typed));
        EXPECT_EQ(g.ref->IsPageDirty(), S_OK);
        if (c.accepted) {
            EXPECT_EQ(g.ref->Apply(), S_OK);
            // Stored without the _1 that was added for the check.
            EXPECT_EQ(t->RowOperations().GetAutoSampleName(), QString::fromLatin1(c.typed));
            EXPECT_TRUE(messages.messages().isEmpty());
        } else {
            // Any failing HRESULT will do. A refusal has four visible effects: the table keeps its
            // stem, the edit shows it again, the focus goes to the edit, and one message appears.
            EXPECT_TRUE(FAILED(g.ref->Apply()));
            EXPECT_EQ(t->RowOperations().GetAutoSampleName(), stem);
            EXPECT_EQ(name->text(), stem); // the old stem is back in the edit
            EXPECT_TRUE(name->hasFocus());
            EXPECT_EQ(messages.messages().size(), 1);
        }
    }
}

TEST_F(UnknownGridGeneralPage, StepValueIsWrittenOnlyWithAutoFillAndOnlyFromOneToHundred)
{
    // Both ends of the range, 1 and 100, are taken and their neighbours 0 and 101 are refused, as
    // is a text that is no number. In the last case 7 is a valid step, but with Auto Fill off the
    // apply succeeds without writing it.
    const struct {
        bool autoFill;
        const char* typed;
        bool applies;
        int step;
    } cases[] = {
        {true, "7", true, 7},  {true, "100", true, 100}, {true, "1", true, 1},  {true, "101", false, 5},
        {true, "0", false, 5}, {true, "x", false, 5},    {false, "7", true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        prepareAutoFill(t, true);
        // A starting step that none of the cases type, so a 5 at the end means that nothing was
        // written.
        t->Automation().SetStepValue(5);
        if (!c.autoFill)
            t->RowOperations().ClearAutoFillSelected(FALSE);
        General g(t.control);
        edit(g, Id::IDC_STEP)->setText(QString::fromLatin1(c.typed));
        // QLineEdit::setText emits textChanged but not textEdited, so the test marks the page as
        // changed itself and does not rely on the edit's signals.
        g.page->SetModified();
        if (c.applies) {
            EXPECT_EQ(g.ref->Apply(), S_OK);
            EXPECT_TRUE(messages.messages().isEmpty());
        } else {
            // The frame keeps the page open; the focus waits on the step.
            EXPECT_TRUE(FAILED(g.ref->Apply()));
            EXPECT_EQ(messages.messages().size(), 1);
            EXPECT_TRUE(edit(g, Id::IDC_STEP)->hasFocus());
        }
        EXPECT_EQ(t->Automation().GetStepValue(), c.step);
    }
}

TEST_F(UnknownGridGeneralPage, ARefusedApplyLeavesNothingForTheNext)
{
    // The step was taken before the stem was refused; once Auto Fill is cleared the next apply
    // must not write that step after all.
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    prepareAutoFill(t, false);
    // This row makes the stem typed below a duplicate. It is added while Auto Fill is still off,
    // so it keeps the given ID.
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("used")), 0);
    t->Automation().SetAutoFillSelected(TRUE);
    t->Automation().SetStepValue(5);
    General g(t.control);
    // 9 is a valid step, so the refusal comes from the stem alone.
    edit(g, Id::IDC_STEP)->setText(QStringLiteral("9"));
    edit(g, Id::IDC_SAMPLE_ID)->setText(QStringLiteral("used"));
    g.page->SetModified();
    ASSERT_TRUE(FAILED(g.ref->Apply()));
    // The step is not written either: a refused apply changes neither value.
    EXPECT_EQ(t->Automation().GetStepValue(), 5);
    check(g, Id::IDC_AUTO_FILL)->setFocus();
    QTest::keyClick(check(g, Id::IDC_AUTO_FILL), Qt::Key_Space);
    ASSERT_FALSE(check(g, Id::IDC_AUTO_FILL)->isChecked());
    // With Auto Fill off the stem no longer stands in the way, so this apply goes through; the 5
    // below shows that the 9 of the refused one was dropped.
    EXPECT_EQ(g.ref->Apply(), S_OK);
    EXPECT_EQ(t->Automation().GetStepValue(), 5);
}

TEST_F(UnknownGridGeneralPage, AReadingLocksAutoFillTheEditsAndStatisticsUntilItEnds)
{
    Table t;
    prepareAutoFill(t, true);
    // The statistics controls are offered only from two repeats on.
    t->UnknownAutomation().SetRepeatCount(3);
    General g(t.control);
    const int locked[] = {Id::IDC_AUTO_FILL, Id::IDC_STEP, Id::IDC_SAMPLE_ID, Id::IDC_STATISTICS_LABEL,
                          Id::IDC_STATISTICS};
    // All five have to be enabled first, or finding them disabled later would not show that the
    // reading did it.
    for (int id : locked)
        EXPECT_TRUE(g.page->Control(id)->isEnabled()) << id;
    // The table reports the reading; the open page follows.
    t->UnknownAutomation().SetInstrumentReadingMember(TRUE);
    for (int id : locked)
        EXPECT_FALSE(g.page->Control(id)->isEnabled()) << id;
    t->UnknownAutomation().SetInstrumentReadingMember(FALSE);
    for (int id : locked)
        EXPECT_TRUE(g.page->Control(id)->isEnabled()) << id;
}

TEST_F(UnknownGridGeneralPage, StatisticsChoiceIsLockedOnceMeasuredOrWhileARecalibrationWaits)
{
    // A measurement locks the choice, except when the entry row is row 1 and that row is a blank;
    // the third and fourth cases differ in nothing but the blank. A pending recalibration locks it
    // without any measurement.
    const struct {
        const char* what;
        bool measured;
        short readingRow;
        bool blankFirst;
        bool recalibration;
        bool enabled;
    } cases[] = {
        {"nothing measured", false, 0, false, false, true},
        {"measured", true, 2, false, false, false},
        {"only the blank in row 1 measured", true, 1, true, false, true},
        {"reading row 1 without a blank", true, 1, false, false, false},
        {"recalibration pending", false, 0, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Table t;
        t.addWavelength(QStringLiteral("A260"));
        t->UnknownAutomation().SetRepeatCount(3);
        if (c.blankFirst) {
            // The number of blanks is set before the row is added, and the row is then marked as a
            // blank explicitly, since its ID alone is not relied on.
            t->Automation().DoBlanks(1);
            ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Blank1")), 0);
            t->Model().SetSampleType(QStringLiteral("Blank1"), PhotoTbl::sampleBlank);
        } else {
            ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
        }
        // The state is set directly instead of through a reading, and before the page opens, so
        // each case controls the three conditions on their own.
        t->SetHaveMeasurement(c.measured);
        t->SetCurrentEntryRow(c.readingRow);
        t->SetRecalibrationPending(c.recalibration);
        General g(t.control);
        EXPECT_EQ(g.page->Control(Id::IDC_STATISTICS)->isEnabled(), c.enabled);
        EXPECT_EQ(g.page->Control(Id::IDC_STATISTICS_LABEL)->isEnabled(), c.enabled);
    }
}

TEST_F(UnknownGridGeneralPage, EveryValueGoesToTheTableByKeyboardAlone)
{
    Table t;
    prepareAutoFill(t, true);
    t->UnknownAutomation().SetRepeatCount(3);
    General g(t.control);
    auto* statistics = qobject_cast<QComboBox*>(g.page->Control(Id::IDC_STATISTICS));
    ASSERT_EQ(statistics->currentIndex(), 0);
    // Alt+I reaches the statistics list through its label; Down chooses SD.
    QTest::keyClick(g.page, Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(statistics->hasFocus());
    QTest::keyClick(statistics, Qt::Key_Down);
    EXPECT_EQ(statistics->currentText(), QStringLiteral("SD"));
    // Alt+V: the step edit.
    QTest::keyClick(g.page, Qt::Key_V, Qt::AltModifier);
    QLineEdit* step = edit(g, Id::IDC_STEP);
    ASSERT_TRUE(step->hasFocus());
    // Selects the old step so that the typed 4 replaces it; otherwise the digit would be added to
    // the old text.
    step->selectAll();
    QTest::keyClicks(step, QStringLiteral("4"));
    EXPECT_EQ(g.ref->IsPageDirty(), S_OK);
    EXPECT_EQ(g.ref->Apply(), S_OK);
    EXPECT_EQ(t->Automation().GetStepValue(), 4);
    // SD is entry 1 of the list, one Down from entry 0, and the table stores that index.
    EXPECT_EQ(t->TitledAutomation().GetStandardDistribution(), 1);
    EXPECT_EQ(t->UnknownAutomation().GetRepeatCount(), 3);
    // S_FALSE means that nothing is left to apply: a successful apply also resets the page's
    // changed state.
    EXPECT_EQ(g.ref->IsPageDirty(), S_FALSE);
    Testing::saveShot(g.window.grab().toImage(), "unknowngrid-general-page");
}

} // namespace UnknownGridGeneralPageTesting
