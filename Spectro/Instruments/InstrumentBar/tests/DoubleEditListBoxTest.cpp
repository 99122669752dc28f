// The two-column edit list driven by keys and the mouse as a user would, step by step.
#include "Spectro/Instruments/InstrumentBar/DoubleEditListBox.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace InstrumentBar;

namespace {

// Walks one list widget through a table of user actions, where each step starts from the state the
// previous one left, so steps can't be reordered or run alone. A validator lambda logs the
// notification codes and refuses those currently in a set, while a beep handler counts beeps.
// After each action the loop compares the visible rows, the count, the codes, the beeps and the
// column being edited.
TEST(DoubleEditListBoxTest, KeyAndMouseStepsFollowTheValidator)
{
    CDoubleEditListBox list(true, QStringLiteral("Item"), QStringLiteral("Serial No."));
    list.resize(300, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    QList<UINT> codes;
    QStringList texts;
    std::set<UINT> refuse;
    // A non-zero result refuses the action. Steps fill the refuse set just before the key and
    // clear it straight after, so a refusal never reaches the next step.
    list.validator = [&](const NMDOUBLEEDIT& n) -> LRESULT {
        codes << n.hdr.code;
        if (n.mask == 7)
            texts << n.text;
        return refuse.count(n.hdr.code) ? 1 : 0;
    };
    int beeps = 0;
    TevUI::ScopedBeepHandler beeper([&](UINT) { ++beeps; });
    // The editor is looked up afresh for each key, because Return and Escape end the edit and a
    // kept pointer could be out of date; it is null while nothing is edited.
    auto edit = [&] { return list.editBox(); };
    auto key = [&](QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(w, k, m); };
    // The uncommitted last row prints as "<empty>", so this list is one longer than GetCount(): a
    // single row "A" gives two entries and a count of 1.
    auto rows = [&] {
        QStringList out;
        for (int r = 0; r < list.count(); ++r) {
            const DOUBLE_EDIT_ROW* d = list.rowData(r);
            out << (d->committed ? QStringLiteral("%1|%2").arg(d->left, d->right) : QStringLiteral("<empty>"));
        }
        return out;
    };

    EXPECT_EQ(list.findChild<QLabel*>(QStringLiteral("1002"))->text(), QStringLiteral("Item"));
    EXPECT_EQ(list.findChild<QLabel*>(QStringLiteral("1003"))->text(), QStringLiteral("Serial No."));

    const struct {
        const char* step;
        std::function<void()> act;
        QStringList rows;
        int count;
        QList<UINT> codes;
        int beeps;
        int editColumn; // -1: no edit active
    } steps[] = {
        {"a new list holds only the empty row", [] {}, {QStringLiteral("<empty>")}, 0, {}, 0, -1},
        {"A and Return in the empty row",
         [&] {
             // The letter goes to the list, not to an editor; typing there opens the editor, which
             // then takes the Return.
             list.setCurrentRow(0);
             QTest::keyClicks(&list, QStringLiteral("A"));
             key(edit(), Qt::Key_Return);
         },
         {QStringLiteral("A|"), QStringLiteral("<empty>")}, 1, {DEN_ADDING, DEN_ADDED}, 0, -1},
        {"F2 then Tab goes to column 1 of the row",
         [&] {
             list.setCurrentRow(0);
             key(&list, Qt::Key_F2);
             key(edit(), Qt::Key_Tab);
         },
         {QStringLiteral("A|"), QStringLiteral("<empty>")}, 1, {}, 0, 1},
        {"Shift+Tab goes back without storing",
         [&] {
             // Column 1 is still being edited from the previous step. Leaving it with Shift+Tab
             // drops the 77 without asking the validator, so no codes are expected.
             QTest::keyClicks(edit(), QStringLiteral("77"));
             key(edit(), Qt::Key_Backtab, Qt::ShiftModifier);
         },
         {QStringLiteral("A|"), QStringLiteral("<empty>")}, 1, {}, 0, 0},
        {"Escape keeps the old text",
         [&] {
             QTest::keyClicks(edit(), QStringLiteral("B"));
             key(edit(), Qt::Key_Escape);
         },
         {QStringLiteral("A|"), QStringLiteral("<empty>")}, 1, {}, 0, -1},
        {"a refused change keeps the old text",
         [&] {
             // A refusal means DEN_CHANGING arrives without DEN_CHANGED, and the editor closes all
             // the same.
             refuse = {DEN_CHANGING};
             key(&list, Qt::Key_F2);
             QTest::keyClicks(edit(), QStringLiteral("C"));
             key(edit(), Qt::Key_Return);
             refuse.clear();
         },
         {QStringLiteral("A|"), QStringLiteral("<empty>")}, 1, {DEN_CHANGING}, 0, -1},
        {"an accepted change is stored",
         [&] {
             key(&list, Qt::Key_F2);
             key(edit(), Qt::Key_Tab);
             QTest::keyClicks(edit(), QStringLiteral("1234"));
             key(edit(), Qt::Key_Return);
         },
         {QStringLiteral("A|1234"), QStringLiteral("<empty>")}, 1, {DEN_CHANGING, DEN_CHANGED}, 0, -1},
        {"Delete on the empty row beeps",
         [&] {
             list.setCurrentRow(1);
             key(&list, Qt::Key_Delete);
         },
         {QStringLiteral("A|1234"), QStringLiteral("<empty>")}, 1, {}, 1, -1},
        {"F2 without a selection beeps",
         [&] {
             // Clearing a Qt selection leaves the current row as it was, so a current row alone is
             // not enough for F2 to edit.
             list.clearSelection();
             key(&list, Qt::Key_F2);
         },
         {QStringLiteral("A|1234"), QStringLiteral("<empty>")}, 1, {}, 1, -1},
        {"a disabled row is not edited",
         [&] {
             // Index 1 pushes the empty row down to index 2. Rows inserted by code send no
             // notification, and F2 on the disabled row is ignored without a beep.
             list.InsertRow(1, QStringLiteral("Lamp"), QStringLiteral("L-7"));
             list.SetRowEnabled(1, false);
             list.setCurrentRow(1);
             key(&list, Qt::Key_F2);
         },
         {QStringLiteral("A|1234"), QStringLiteral("Lamp|L-7"), QStringLiteral("<empty>")}, 2, {}, 0, -1},
        {"a refused delete keeps it",
         [&] {
             // The row is still disabled here: that blocks editing, but Delete still asks the
             // validator.
             refuse = {DEN_DELETING};
             key(&list, Qt::Key_Delete);
             refuse.clear();
         },
         {QStringLiteral("A|1234"), QStringLiteral("Lamp|L-7"), QStringLiteral("<empty>")}, 2, {DEN_DELETING}, 0, -1},
        {"an accepted delete removes it",
         [&] { key(&list, Qt::Key_Delete); },
         {QStringLiteral("A|1234"), QStringLiteral("<empty>")}, 1, {DEN_DELETING}, 0, -1},
        {"a click on the selected row's right half edits column 1",
         [&] {
             list.setCurrentRow(0);
             // Ten pixels in from the right edge lies in the second column. The row is made
             // current first, since the click is meant to land on an already selected row.
             const QRect r = list.visualItemRect(list.item(0));
             QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(r.right() - 10, r.center().y()));
         },
         {QStringLiteral("A|1234"), QStringLiteral("<empty>")}, 1, {}, 0, 1},
        {"a refused new row stays empty",
         [&] {
             // The click step left its editor open, so it is closed before Insert starts a new
             // row.
             key(edit(), Qt::Key_Escape);
             refuse = {DEN_ADDING};
             key(&list, Qt::Key_Insert);
             QTest::keyClicks(edit(), QStringLiteral("X"));
             key(edit(), Qt::Key_Return);
             refuse.clear();
         },
         {QStringLiteral("A|1234"), QStringLiteral("<empty>")}, 1, {DEN_ADDING}, 0, -1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        codes.clear();
        beeps = 0;
        s.act();
        QApplication::processEvents();
        EXPECT_EQ(rows(), s.rows);
        EXPECT_EQ(list.GetCount(), s.count);
        EXPECT_EQ(codes, s.codes);
        EXPECT_EQ(beeps, s.beeps);
        EXPECT_EQ(edit() ? list.editColumn() : -1, s.editColumn);
    }
    // The texts are not cleared between steps, so the first one dates from the row added at the
    // start.
    EXPECT_EQ(texts.first(), QStringLiteral("A"));
    list.grab().save(QStringLiteral("/tmp/double-edit-list.png"));
}

} // namespace
