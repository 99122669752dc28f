// What the user types into the SEP table's grid and the keys it handles, by the keyboard alone:
// a key opens the cell's editor, Tab or Enter ends the edit, a refused text keeps the editor with
// its message.
#include "SepGridTestSupport.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <cfloat>

using namespace SepGrid;
using PhotoTbl::CPhotoTblCtrl;
using TevGrid::ROWCOL;

namespace SepGridEditsTesting {

// Drives a visible SEP table through real key events and checks the model, the cells, the messages
// and the signals that follow. The fixture shows the table with its calibration column, and its
// helpers move to a cell, send the keys and look up column positions. The first key goes to the
// grid and opens an editor, and later keys go to the widget that has the focus, so the window must
// be exposed before typing starts. Edits may end through the event loop, so tests wait for a
// result before comparing. Most cases build a fresh table and message recorder.
struct Shown : SepGridTest::Table {
    explicit Shown(bool calibrated = true)
    {
        // Without the calibration column a typed sample ID is refused with IDS_SEP_NO_METHOD,
        // which one case of TypedSampleIdsAreChecked relies on. The two calls answer differently
        // when they succeed: 0 for the wavelength column, 1 for the calibration column.
        if (calibrated) {
            EXPECT_EQ(control->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
            EXPECT_EQ(control->SepAutomation().AddCalibrationColumn(QStringLiteral("A500"), TRUE, QString()),
                      1);
        }
        control->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(control));
    }
    // Runs before the base destructor, so the table is off the screen before the base releases
    // anything.
    ~Shown() { control->hide(); }

    // Moves to the cell and types the text key by key; Tab ends an ID's edit, Enter a number's.
    void typeKeys(int row, int col, const QString& text)
    {
        control->Grid()->setFocus();
        ASSERT_TRUE(control->Grid()->SetCurrentCellView(ROWCOL(row), ROWCOL(col)));
        // Only the first character goes to the grid, where it opens the editor and becomes its
        // first text. For "10" the grid gets "1" and the editor "0". The text must not be empty.
        QTest::keyClick(control->Grid(), text.at(0).toLatin1());
        // Without this wait the remaining characters could reach the grid instead of the editor.
        ASSERT_TRUE(Testing::waitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
        QTest::keyClick(QApplication::focusWidget(), col == 1 ? Qt::Key_Tab : Qt::Key_Return);
    }
    void escape()
    {
        // Does nothing when no editor has the focus, so it can be called whether or not a refused
        // text kept its editor open.
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            QTest::keyClick(editor, Qt::Key_Escape);
    }
    // Sends a single key to the grid with no editor open, for keys that act on the cell itself,
    // such as Space, Enter and the arrows.
    void key(int row, int col, Qt::Key k)
    {
        control->Grid()->setFocus();
        ASSERT_TRUE(control->Grid()->SetCurrentCellView(ROWCOL(row), ROWCOL(col)));
        QTest::keyClick(control->Grid(), k);
    }
    // Positions are looked up at each call, so they stay right when columns are added. The first
    // two columns are found by title, the exclude column by its type.
    int labConc() const { return control->Model().GetColumnTblPos(sepString(IDS_SEP_LAB_CONC)); }
    int difference() const { return control->Model().GetColumnTblPos(sepString(IDS_SEP_DIFF)); }
    int exclude() const { return control->Model().FindColumnByType(PhotoTbl::colExclude)->m_nTablePos; }
    // A sample row with its values, as the host writes them.
    void addSample(const QString& id, double laboratory, double predicted)
    {
        // The row comes first because AddData finds it by its ID. The difference is the prediction
        // less the laboratory value: 10.0 and 12.0 give 2.000.
        ASSERT_EQ(control->Automation().AddRow(id), 0);
        ASSERT_EQ(control->Automation().AddData(sepString(IDS_SEP_LAB_CONC), id,
                                                Platform::Com::Variant::fromDouble(laboratory)),
                  0);
        ASSERT_EQ(control->Automation().AddData(sepString(IDS_SEP_PREDICTED), id,
                                                Platform::Com::Variant::fromDouble(predicted)),
                  0);
    }
};

TEST(SepGridEdits, TypedSampleIdsAreChecked)
{
    struct Case {
        const char* what;
        bool calibrated;
        const char* existing; // a sample already in row 1, or null
        QString typed;
        UINT message; // 0: taken
    } cases[] = {
        {"a plain ID", true, nullptr, QStringLiteral("V1"), 0},
        {"a hyphen", true, nullptr, QStringLiteral("V-1"), IDS_SEP_ID_SEPARATOR},
        {"51 characters", true, nullptr, QString(51, u'x'), IDS_SEP_ID_TOO_LONG},
        {"a duplicate", true, "V1", QStringLiteral("v1"), IDS_SEP_ID_IN_USE},
        {"before the calibration column", false, nullptr, QStringLiteral("V1"), IDS_SEP_NO_METHOD},
    };
    // "v1" is refused beside "V1", so IDs are compared without regard to case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        Shown t(c.calibrated);
        // An existing sample takes row 1, so the typed ID goes into row 2.
        const int row = c.existing ? 2 : 1;
        if (c.existing) {
            ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(c.existing)), 0);
        }
        t.typeKeys(row, 1, c.typed);
        if (c.message) {
            ASSERT_TRUE(Testing::waitFor([&] { return !messages.ids().isEmpty(); }));
            // Comparing the whole list also catches a second message for the same refusal.
            EXPECT_EQ(messages.ids(), QList<UINT>{c.message});
            // The refused text is still in its open editor. Escape drops it, so the count below
            // covers only samples that were accepted: 1 for the duplicate case, otherwise 0.
            t.escape();
            EXPECT_EQ(t->Model().GetSampleIdNamesCnt(), c.existing ? 1 : 0);
        } else {
            ASSERT_TRUE(Testing::waitFor([&] { return t->Model().GetRowPosBySampleIdName(c.typed) == row; }));
            EXPECT_TRUE(messages.messages().isEmpty());
        }
    }
}

TEST(SepGridEdits, LaboratoryConcentrationsByKeyboardAlone)
{
    TevUtil::ScopedRecordingMessages messages;
    Shown t;
    QSignalSpy recalibrated(t.control, &CPhotoTblCtrl::RecalibratedTable);
    t.typeKeys(1, 1, QStringLiteral("V1"));
    // The ID must have reached the model before AddData can write a prediction under it.
    ASSERT_TRUE(
        Testing::waitFor([&] { return t->Model().GetRowPosBySampleIdName(QStringLiteral("V1")) == 1; }));
    ASSERT_EQ(t->Automation().AddData(sepString(IDS_SEP_PREDICTED), QStringLiteral("V1"),
                                      Platform::Com::Variant::fromDouble(12.0)),
              0);
    // Signals from typing the ID and writing the prediction must not count towards the checks
    // below.
    recalibrated.clear();
    // The first entry is stored and its difference follows, without a recalculation.
    t.typeKeys(1, t.labConc(), QStringLiteral("10"));
    ASSERT_TRUE(Testing::waitFor([&] { return t.cellAt(1, t.labConc()) == QLatin1String("10.000"); }));
    // 12.0 - 10.0 = 2.000. The difference is filled in although RecalibratedTable has not fired.
    EXPECT_EQ(t.cellAt(1, t.difference()), QStringLiteral("2.000"));
    EXPECT_EQ(recalibrated.count(), 0);
    // A change recalculates the table.
    t.typeKeys(1, t.labConc(), QStringLiteral("11"));
    ASSERT_TRUE(Testing::waitFor([&] { return t.cellAt(1, t.labConc()) == QLatin1String("11.000"); }));
    EXPECT_EQ(t.cellAt(1, t.difference()), QStringLiteral("1.000"));
    // At least one signal is required. The exact number is left open, since one edit may fire it
    // more than once.
    EXPECT_GE(recalibrated.count(), 1);
    // Not a number: refused with its message, the cell keeps its value.
    t.typeKeys(1, t.labConc(), QStringLiteral("1x"));
    // The refusal may show as a recorded message or as the grid's own warning text, and either one
    // ends the wait.
    ASSERT_TRUE(
        Testing::waitFor([&] { return !messages.ids().isEmpty() || !t->Grid()->WarningText().isEmpty(); }));
    t.escape();
    // The old value is back in full, not the leading "1" of the refused text.
    EXPECT_EQ(t.cellAt(1, t.labConc()), QStringLiteral("11.000"));
}

TEST(SepGridEdits, SpaceOnTheExcludeCell)
{
    struct Case {
        const char* what;
        int row; // 1, 2: samples; 3: the result row; 4: an empty row
        bool toggles;
        bool premarked = false; // the cell shows the mark before the key
    } cases[] = {
        {"a sample", 1, true},
        {"the result row", 3, false},
        {"an empty row", 4, false},
        {"the result row keeps a mark", 3, false, true},
        {"an empty row's mark is reset", 4, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        Shown t;
        t.addSample(QStringLiteral("V1"), 10.0, 11.0);
        t.addSample(QStringLiteral("V2"), 10.0, 13.0);
        // The result row has to be row 3, below the two samples, for the row numbers of the cases
        // to hold.
        if (!t->IsSepCalcComplete()) {
            ASSERT_TRUE(t->AddSepResultRow());
        }
        // Row 4 must exist and be empty for the cases that press Space below the result row.
        while (t->Grid()->GetRowCount() < 4)
            t->Grid()->AddEntryRow();
        ASSERT_TRUE(t->Sep().IsSepResultRow(3));
        // Taken from the differences 1.0 and 3.0, and used below to show that the SEP is unchanged
        // or has come back.
        const QString sepBefore = t.cellAt(3, t.difference());
        // The mark is set on the cell alone, not through the exclusion of a sample, so the case
        // shows what Space does with a mark that has no sample behind it.
        if (c.premarked)
            t->Grid()->SetCellCheckValue(ROWCOL(c.row), ROWCOL(t.exclude()), TRUE);
        // Created after the setup, so only the signals of the key itself are counted.
        QSignalSpy excluded(t.control, &CPhotoTblCtrl::ExcludeSampleID);
        t.key(c.row, t.exclude(), Qt::Key_Space);
        // The composed style's control tells whether the cell shows the mark: kCellCheckBitmap
        // means marked.
        const UINT control = t->Grid()->ComposeStyleRowCol(ROWCOL(c.row), ROWCOL(t.exclude())).GetControl();
        if (c.toggles) {
            EXPECT_EQ(control, PhotoTbl::kCellCheckBitmap);
            // Stops the test when the count is wrong, because the next lines read the first
            // signal's arguments.
            ASSERT_EQ(excluded.count(), 1);
            EXPECT_EQ(excluded[0][0].toString(), QStringLiteral("V1"));
            EXPECT_EQ(excluded[0][1].toDouble(), DBL_MAX);
            EXPECT_TRUE(excluded[0][2].toBool());
            // One difference left: no SEP.
            EXPECT_TRUE(t->Model().IsSampleIdSetExcluded(QStringLiteral("V1")));
            EXPECT_EQ(t.cellAt(3, t.difference()), sepString(IDS_SEP_INVALID));
            // A second Space takes the exclusion back. With both differences in use again the SEP
            // must read exactly as before.
            t.key(c.row, t.exclude(), Qt::Key_Space);
            EXPECT_EQ(t.cellAt(3, t.difference()), sepBefore);
        } else {
            // Space leaves the result row as it is and resets an empty row.
            const bool keepsMark = c.premarked && c.row == 3;
            // Checks both directions at once: a mark set beforehand on row 3 must remain, while
            // row 4 and the unmarked cases must show none.
            EXPECT_EQ(control == PhotoTbl::kCellCheckBitmap, keepsMark);
            EXPECT_EQ(excluded.count(), 0);
            EXPECT_EQ(t.cellAt(3, t.difference()), sepBefore);
        }
    }
}

TEST(SepGridEdits, AnAutoFillRenameToAUsedIdKeepsTheOldId)
{
    TevUtil::ScopedRecordingMessages messages;
    Shown t;
    t->Automation().SetAutoFillSelected(TRUE);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("V_1")), 0);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("W_1")), 0);
    // Positions are looked up rather than assumed. The test needs two different rows, one to
    // rename and one that already owns "V_1".
    const short row = t->Model().GetRowPosBySampleIdName(QStringLiteral("W_1"));
    const short used = t->Model().GetRowPosBySampleIdName(QStringLiteral("V_1"));
    ASSERT_GE(used, 1);
    ASSERT_NE(row, used);
    // "V" becomes "V_1" under automatic fill: that ID is another row's, so the typed text is refused
    // and its edit stays open.
    EXPECT_FALSE(t->UserEntry().ValidateCellEntry(row, 1, QStringLiteral("V")));
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_SEP_ID_IN_USE});
    // Reached without the check (as a paste does), the cell gets the old ID back: the columns
    // still hold it.
    messages.clear();
    // The grid already shows "V" when GetUserEdit runs, so the edit has to restore the cell as
    // well as refuse the name.
    t->Grid()->SetCellText(ROWCOL(row), 1, QStringLiteral("V"));
    t->UserEntry().GetUserEdit(row, 1, QStringLiteral("V"), DBL_MAX);
    EXPECT_EQ(messages.ids(), QList<UINT>{IDS_SEP_ID_IN_USE});
    EXPECT_EQ(t.cellAt(row, 1), QStringLiteral("W_1"));
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("W_1")), row);
    // The row that owns the ID is untouched by the refused rename.
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("V_1")), used);
    // A free ID renames the sample in every column, in its automatic form.
    messages.clear();
    // Same order as a normal edit: check the text, put it into the cell, then commit it. "T" is
    // free and is stored as "T_1".
    EXPECT_TRUE(t->UserEntry().ValidateCellEntry(row, 1, QStringLiteral("T")));
    t->Grid()->SetCellText(ROWCOL(row), 1, QStringLiteral("T"));
    t->UserEntry().GetUserEdit(row, 1, QStringLiteral("T"), DBL_MAX);
    EXPECT_EQ(t.cellAt(row, 1), QStringLiteral("T_1"));
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("T_1")), row);
    // The laboratory column keeps its own cell per sample. Finding "T_1" there shows that the
    // rename went beyond the ID column.
    EXPECT_EQ(
        t->Model().FindColumnByName(sepString(IDS_SEP_LAB_CONC), FALSE)->FindCell(QStringLiteral("T_1")) !=
            nullptr,
        true);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(SepGridEdits, KeysMoveTheCurrentCell)
{
    struct Case {
        const char* what;
        bool autoFill;
        int col; // 0: the laboratory column
        Qt::Key key;
        int row, toRow, toCol; // toCol 0: the laboratory column
    } cases[] = {
        {"Enter in the ID column stays", false, 1, Qt::Key_Return, 1, 1, 1},
        {"Enter elsewhere goes down", false, 0, Qt::Key_Return, 1, 2, 0},
        {"Enter with automatic fill goes to the next ID", true, 0, Qt::Key_Return, 1, 2, 1},
        {"Right in the ID column goes to column 2", false, 1, Qt::Key_Right, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        Shown t;
        // Two samples in a set of three leave it incomplete, with one sample still to come.
        t->SetSepSamplesCnt(3);
        t.addSample(QStringLiteral("V_1"), 10.0, 11.0);
        t.addSample(QStringLiteral("V_2"), 10.0, 12.0);
        t->Automation().SetAutoFillSelected(c.autoFill);
        // Column 0 in a case stands for the laboratory column, whose position is known only once
        // the table is built.
        t.key(c.row, c.col ? c.col : t.labConc(), c.key);
        ROWCOL row = 0, col = 0;
        ASSERT_TRUE(t->Grid()->GetCurrentCell(row, col));
        // Automatic fill changes where Enter leads: from the laboratory cell of row 1 it goes to
        // the ID cell of row 2 instead of the laboratory cell below.
        EXPECT_EQ(int(row), c.toRow);
        EXPECT_EQ(int(col), c.toCol ? c.toCol : t.labConc());
    }
}

TEST(SepGridEdits, LeftAndDownInTheIdColumn)
{
    struct Case {
        const char* what;
        bool autoFill;
        Qt::Key key;
        int row;
        int toRow;
        const char* id3; // row 3's ID afterwards
    } cases[] = {
        {"Left fills the row's automatic ID", true, Qt::Key_Left, 3, 3, "V_3"},
        {"Left without automatic fill leaves it empty", false, Qt::Key_Left, 3, 3, ""},
        {"Down within the set", false, Qt::Key_Down, 2, 3, ""},
        {"Down at the set's last row stays", false, Qt::Key_Down, 3, 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        Shown t;
        t->SetSepSamplesCnt(3);
        t.addSample(QStringLiteral("V_1"), 10.0, 11.0);
        t.addSample(QStringLiteral("V_2"), 10.0, 12.0);
        // Row 3 must exist without an ID, as the place that Left fills and that Down reaches.
        while (t->Grid()->GetRowCount() < 3)
            t->Grid()->AddEntryRow();
        t->Automation().SetAutoFillSelected(c.autoFill);
        // Checked after automatic fill is set: switching it on does not fill the row by itself, so
        // a "V_3" found later comes from the Left key.
        ASSERT_TRUE(t.cellAt(3, 1).isEmpty());
        t.key(c.row, 1, c.key);
        ROWCOL row = 0, col = 0;
        ASSERT_TRUE(t->Grid()->GetCurrentCell(row, col));
        // Down stops at the set size, not at the end of the grid: with three samples it goes from
        // row 2 to 3, and from row 3 it stays.
        EXPECT_EQ(int(row), c.toRow);
        EXPECT_EQ(int(col), 1);
        EXPECT_EQ(t.cellAt(3, 1), QString::fromLatin1(c.id3));
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(SepGridEdits, TypedChangesAreRecordedInTheHistory)
{
    struct Case {
        const char* what;
        bool laboratory; // else the sample ID
        const char* typed;
        QStringList texts;
    } cases[] = {
        {"an ID typed over another", false, "W1", {QStringLiteral("S.E.P. - 修改 行 [V1]->[W1]")}},
        {"a laboratory value changed",
         true,
         "11",
         {QStringLiteral("S.E.P. - 修改 V1(行)/管理样浓度(列) data [10.000]->[11.000]")}},
        {"the same laboratory value again", true, "10", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        Shown t;
        t.addSample(QStringLiteral("V1"), 10.0, 12.0);
        // Created after the sample is added, so entries from the host's own writes are left out.
        QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
        const int col = c.laboratory ? t.labConc() : 1;
        const QString typed = QString::fromLatin1(c.typed);
        // The cell shows a number in the table's digit format, so a typed "11" has to be awaited
        // as "11.000". An ID is shown as typed.
        const QString shown =
            c.laboratory ? PhotoTbl::FormatNumber(typed.toDouble(), t->DigitFormat()) : typed;
        t.typeKeys(1, col, typed);
        // The edit has ended once its editor is gone.
        ASSERT_TRUE(Testing::waitFor([&] {
            return t.cellAt(1, col) == shown && !qobject_cast<QLineEdit*>(QApplication::focusWidget());
        }));
        QStringList texts;
        for (const QList<QVariant>& args : history)
            texts << args.at(0).toString();
        // Retyping the same value must leave the list empty. A real change gives one entry with
        // the old and the new value.
        EXPECT_EQ(texts, c.texts);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// From the first cell on, with keys only: the ID, then along the row to the laboratory value.
TEST(SepGridEdits, ARowTypedWithKeysAlone)
{
    TevUtil::ScopedRecordingMessages messages;
    Shown t;
    t->Grid()->setFocus();
    ROWCOL row = 0, col = 0;
    // No cell is chosen here: the table must already stand on row 1, column 1 when it gets the
    // focus.
    ASSERT_TRUE(t->Grid()->GetCurrentCell(row, col));
    ASSERT_EQ(int(row), 1);
    ASSERT_EQ(int(col), 1);
    QTest::keyClicks(t->Grid(), QStringLiteral("V"));
    ASSERT_TRUE(Testing::waitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(
        Testing::waitFor([&] { return t->Model().GetRowPosBySampleIdName(QStringLiteral("V1")) == 1; }));
    ASSERT_EQ(t->Automation().AddData(sepString(IDS_SEP_PREDICTED), QStringLiteral("V1"),
                                      Platform::Com::Variant::fromDouble(12.5)),
              0);
    // Right along the row; hidden columns are passed over.
    for (int presses = 0; presses < 12 && int(col) != t.labConc(); ++presses) {
        QTest::keyClick(t->Grid(), Qt::Key_Right);
        ASSERT_TRUE(t->Grid()->GetCurrentCell(row, col));
    }
    ASSERT_EQ(int(col), t.labConc());
    ASSERT_EQ(int(row), 1);
    // "1" opens the editor and "0.5" follows into it, which makes 10.5, shown as 10.500. The
    // difference is then 12.5 - 10.5 = 2.000.
    QTest::keyClick(t->Grid(), Qt::Key_1);
    ASSERT_TRUE(Testing::waitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("0.5"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(Testing::waitFor([&] { return t.cellAt(1, t.labConc()) == QLatin1String("10.500"); }));
    EXPECT_EQ(t.cellAt(1, t.difference()), QStringLiteral("2.000"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace SepGridEditsTesting
