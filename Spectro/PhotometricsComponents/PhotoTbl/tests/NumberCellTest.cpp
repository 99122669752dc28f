// The number cell (control 408): what a typed text becomes, which messages it shows, and that a
// text that is no number stays in its editor.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/IntlFloatCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/tests/CommandTable.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace PhotoTbl;
using namespace PhotoTblTest;
using TevGrid::ROWCOL;

namespace NumberCellTesting {

// The cases run in order on one cell, so a refused text is checked against what the last accepted
// case left there. After 999999.99999, both out-of-range texts still show 999999.99999, and "1x"
// shows the -2.50000 stored by the case before it.
TEST(NumberCell, TypedTextsAsTheCellKeepsThem)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    t.addSamples({"S1"});
    const ROWCOL conc = ROWCOL(t->Model().GetConcColumnTblPos());
    ASSERT_GT(conc, 0u);
    // The cell has to be made editable before the check below, which makes sure that EditCell goes
    // through the number control and not through some other one.
    t.grid().MakeCellEditable(nullptr, 1, int(conc), FALSE);
    ASSERT_NE(dynamic_cast<CIntlFloatCtrl*>(t.grid().GetControl(1, conc)), nullptr);

    struct Case {
        const char* typed;
        bool accepted;
        const char* stored; // the cell afterwards
        UINT message;       // 0: none
        // The value as it was read, before rounding and even when the range refuses it: 1000000 is
        // not stored, yet the last value is 1000000.0. A text that cannot be read leaves the value
        // alone, so "1x" still finds -2.5.
        double lastValue;
    } cases[] = {
        {"", true, "0.00000", 0, 0.0},
        {"999999.99999", true, "999999.99999", 0, 999999.99999},
        {"1000000", false, "999999.99999", IDS_NUMBER_RANGE, 1000000.0},
        {"-1000000", false, "999999.99999", IDS_NUMBER_RANGE, -1000000.0},
        {"1.23456", true, "1.23456", 0, 1.23456},
        {"1.234567", true, "1.23457", IDS_NUMBER_ROUNDED, 1.234567},
        {"123.456789", true, "123.45679", IDS_NUMBER_ROUNDED, 123.456789},
        {"-2.5", true, "-2.50000", 0, -2.5},
        {"1x", false, "-2.50000", 0, -2.5},
    };
    for (const Case& c : cases) {
        // Messages and the warning text are emptied for each case, so that the count of one below
        // belongs to this text alone.
        messages.clear();
        t.grid().SetWarningText(QString());
        const BOOL accepted = t.grid().EditCell(1, conc, QString::fromUtf8(c.typed));
        EXPECT_EQ(bool(accepted), c.accepted) << c.typed;
        EXPECT_EQ(t.grid().GetValueRowCol(1, conc), QString::fromUtf8(c.stored)) << c.typed;
        EXPECT_DOUBLE_EQ(t->EntryState().GetLastValue(), c.lastValue) << c.typed;
        // Without an expected message the list must be empty, and the loop goes on before its
        // first element is looked at.
        if (c.message == 0) {
            EXPECT_TRUE(messages.messages().isEmpty()) << c.typed;
            continue;
        }
        ASSERT_EQ(messages.messages().size(), 1) << c.typed;
        EXPECT_EQ(messages.messages()[0].id, c.message) << c.typed;
    }
}

// One refused and one rounded entry are made in this order, so message 0 is the range warning and
// message 1 the rounding note.
TEST(NumberCell, TheMessagesNameTheRangeAndTheRoundedValue)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    t.addSamples({"S1"});
    const ROWCOL conc = ROWCOL(t->Model().GetConcColumnTblPos());
    t.grid().MakeCellEditable(nullptr, 1, int(conc), FALSE);
    EXPECT_FALSE(t.grid().EditCell(1, conc, QStringLiteral("-1000000")));
    EXPECT_TRUE(t.grid().EditCell(1, conc, QStringLiteral("1.234567")));
    // An assertion rather than an expectation, because the lines below index both messages.
    ASSERT_EQ(messages.messages().size(), 2);
    EXPECT_EQ(messages.messages()[0].text,
              QStringLiteral("Please enter number from -999999.99999 to 999999.99999."));
    // The style is tested as bits, so it may carry other flags beside the icon.
    EXPECT_TRUE(messages.messages()[0].style & MB_ICONWARNING);
    EXPECT_EQ(messages.messages()[1].text,
              QStringLiteral(
                  "The input value was rounded within the range of 5 places of decimals.\n-> (1.23457)"));
    EXPECT_TRUE(messages.messages()[1].style & MB_ICONINFORMATION);
}

// Decimal fractions such as 99999.12345 have no exact double, so the check has to tell that small
// error from a real sixth digit as in 99999.123456. At the other end, 1e-9 must still count as a
// digit too many.
TEST(NumberCell, DigitsBeyondTheFifthDecimalAreFoundAtEveryMagnitude)
{
    struct Case {
        double value;
        bool beyond;
    } cases[] = {{0.0, false},      {0.00001, false},     {0.000001, true},     {1.5, false},
                 {1.000001, true},  {99999.123456, true}, {99999.12345, false}, {999999.99999, false},
                 {-3.141592, true}, {1e-9, true},         {120000.0, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CIntlFloatCtrl::HasDigitsBeyondDecimals(c.value), c.beyond) << c.value;
}

// Goes through a real editor instead of EditCell: Return on "1x" gives the warning, the editor
// comes back with the text, and a corrected entry in it is stored.
TEST(NumberCell, TextThatIsNoNumberStaysInItsEditor)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    t->resize(700, 260);
    t->show();
    // The window has to be on the screen before an editor is opened in it and keys are sent to it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(t.table));
    t.addSamples({"S1"});
    const ROWCOL conc = ROWCOL(t->Model().GetConcColumnTblPos());
    t.grid().MakeCellEditable(nullptr, 1, int(conc), FALSE);
    const QModelIndex index = t.grid().IndexOf(1, conc);
    t.grid().SetCurrentCellView(1, conc);
    t.grid().edit(index);
    auto* editor = qobject_cast<QLineEdit*>(t.grid().indexWidget(index));
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("1x"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The view commits the editor's text after the key.
    ASSERT_TRUE(Testing::waitFor([&] { return !t.grid().WarningText().isEmpty(); }));
    EXPECT_EQ(t.grid().WarningText(), QStringLiteral("Invalid float"));
    // The editor opens again on the cell with the refused text.
    ASSERT_TRUE(Testing::waitFor([&] {
        // The editor is looked up again on each poll, since the reopened one may be another widget
        // and the old pointer may be gone.
        auto* again = qobject_cast<QLineEdit*>(t.grid().indexWidget(index));
        return again && again->text() == QLatin1String("1x");
    }));
    // The refused text never reached the cell, which is still empty as it was before the first
    // entry.
    EXPECT_EQ(t.grid().GetValueRowCol(1, conc), QString());
    auto* again = qobject_cast<QLineEdit*>(t.grid().indexWidget(index));
    again->setText(QStringLiteral("2"));
    QTest::keyClick(again, Qt::Key_Return);
    EXPECT_TRUE(
        Testing::waitFor([&] { return t.grid().GetValueRowCol(1, conc) == QLatin1String("2.00000"); }));
    t->hide();
}

// An editor opened on a cell with text (a sample ID, a number) takes the focus with all of its
// text selected, so that typing replaces it.
TEST(NumberCell, AnOpenedEditorHasTheFocusAndAllItsTextSelected)
{
    TevUtil::ScopedRecordingMessages messages;
    UndoableTable<> t;
    t->resize(700, 260);
    t->show();
    t->activateWindow();
    // Qt reports a focus widget only while one of the application's windows is active, so being
    // exposed is not enough here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(t.table));
    t.addSamples({"Sample 1"});
    const ROWCOL conc = ROWCOL(t->Model().GetConcColumnTblPos());
    t.grid().MakeCellEditable(nullptr, 1, int(conc), FALSE);
    // The number cell needs a text before its editor opens. Typing "2" stores "2.00000", which the
    // editor then has to show.
    ASSERT_TRUE(t.grid().EditCell(1, conc, QStringLiteral("2")));
    for (const ROWCOL col : {ROWCOL(1), conc}) {
        SCOPED_TRACE(col);
        const QModelIndex index = t.grid().IndexOf(1, col);
        t.grid().SetCurrentCellView(1, col);
        t.grid().edit(index);
        auto* editor = qobject_cast<QLineEdit*>(t.grid().indexWidget(index));
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->text(), t.grid().GetValueRowCol(1, col));
        // Guards the selection check below: with an empty text, "nothing selected" would equal
        // "all selected" and prove nothing.
        EXPECT_FALSE(editor->text().isEmpty());
        EXPECT_EQ(editor->selectedText(), editor->text());
        EXPECT_EQ(QApplication::focusWidget(), editor);
        // Escape ends the editor without storing, so that the next column starts with no editor
        // open.
        QTest::keyClick(editor, Qt::Key_Escape);
    }
    t->hide();
}

} // namespace NumberCellTesting
