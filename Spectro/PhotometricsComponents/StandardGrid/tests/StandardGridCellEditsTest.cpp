// What an accepted edit of each kind of cell stores in the standards table: texts, exclusions,
// concentrations and weight factors with their history, typed readings and equation values; a
// cell whose reading is locked keeps what it holds.
#include "StandardGridTestSupport.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <QSignalSpy>

using namespace StandardGrid;
using PhotoTbl::CPhotoTblCtrl;
using StandardGridTest::Table;
using TevGrid::ROWCOL;

namespace StandardGridCellEditsTesting {

using StandardGridTest::number;

// The tests build a small table, pass edits to it and compare what the column stores, what the
// grid shows and what is signalled to the host. edit() writes the text into the grid before
// GetUserEdit() decides on it, so a refused edit must also bring the old text back to the cell.
// Where the grid's own path matters the tests call EditCell() instead. read() enters an instrument
// reading, which locks some cells of its row; withMethod(), withBlank() and typedRepeats() prepare
// the starting tables.
const QString kA = QStringLiteral("A500");

// Type "S" marks a standard and "B" a blank. Time and date are fixed, so the texts a reading
// leaves in the row are the same on every run.
void read(Table& t, const char* sample, double value, const char* type = "S")
{
    ASSERT_EQ(t->Automation().AddInstrumentData(kA, QLatin1String(sample), QLatin1String(type), number(500.0),
                                                number(value), QStringLiteral("10:00:00"),
                                                QStringLiteral("2026-12-14")),
              0);
}

void withMethod(Table& t)
{
    t.addWavelength(kA);
    t->SetCurveColumnName(kA);
}

QStringList texts(const QSignalSpy& spy)
{
    QStringList out;
    for (const QList<QVariant>& args : spy)
        out << args.at(0).toString();
    return out;
}

// Asks the column and not the grid, so a test can tell a cell that merely shows a text from one
// that holds it. A wavelength column is read through its own class with GetCellTextAtPos(), the
// other kinds through GetCellText().
QString stored(Table& t, short kind, int row)
{
    if (kind == PhotoTbl::colWavelength)
        return dynamic_cast<PhotoTbl::CWavelengthColNode*>(t->Model().FindColumnByType(kind))
            ->GetCellTextAtPos(short(row), nullptr);
    QString text;
    t->Model().FindColumnByType(kind)->GetCellText(short(row), text);
    return text;
}

// An edit as the grid hands it over once the cell closed.
void edit(Table& t, int row, int col, const QString& text)
{
    t->Grid()->SetCellText(ROWCOL(row), ROWCOL(col), text);
    t->UserEntry().GetUserEdit(short(row), short(col), text, DBL_MAX);
}

TEST(StandardGridCellEdits, TextCellsTakeTheTypedTextUntilTheirRowIsRead)
{
    // Comments stay open to typing after a reading, while the date and the type are locked by it.
    // Without a reading the date and time take typed text as well.
    struct Case {
        short kind;
        bool readFirst;
        bool kept;
    } cases[] = {
        {PhotoTbl::colComments, false, false}, {PhotoTbl::colComments, true, false},
        {PhotoTbl::colDate, false, false},     {PhotoTbl::colDate, true, true},
        {PhotoTbl::colTime, false, false},     {PhotoTbl::colType, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << (c.readFirst ? " read" : " unread"));
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        withMethod(t);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        if (c.readFirst)
            read(t, "Std_1", 0.2);
        const int col = t->Model().FindColumnByType(c.kind)->m_nTablePos;
        // Taken after the reading, so a locked cell is compared with what the reading left there
        // and not with the state of the new row.
        const QString before = stored(t, c.kind, 1);
        // The column kind is part of the text, so each kind gets a text of its own.
        const QString typed = QStringLiteral("typed %1").arg(c.kind);
        edit(t, 1, col, typed);
        const QString expected = c.kept ? before : typed;
        EXPECT_EQ(stored(t, c.kind, 1), expected);
        EXPECT_EQ(t.cellAt(1, col), expected);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

QString reading(const Table& t, int row)
{
    return t.cellAt(row, t->Model().GetColumnTblPos(kA));
}

// Std_1, Blank1, Std_2, Std_3 read with blanks measured.
void withBlank(Table& t)
{
    withMethod(t);
    t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
    t->Automation().DoBlanks(1);
    for (const char* id : {"Std_1", "Blank1", "Std_2", "Std_3"})
        ASSERT_EQ(t->Automation().AddRow(QLatin1String(id)), 0);
    // The order of the readings decides what is corrected: Std_1 comes before the blank and keeps
    // 0.300, Std_2 and Std_3 come after it and show 0.200 and 0.400.
    read(t, "Std_1", 0.300);
    read(t, "Blank1", 0.050, "B");
    read(t, "Std_2", 0.250);
    read(t, "Std_3", 0.450);
}

TEST(StandardGridCellEdits, AnExclusionReachesTheHostOnceAndABlanksAlsoTheStandardsAfterIt)
{
    // Excluding Std_2 leaves the readings as they are, its own included. Excluding Blank1 takes
    // the correction away, so the same two cells go back to 0.250 and 0.450.
    struct Case {
        int row;
        const char* sample;
        const char* std2;
        const char* std3;
        int events; // a blank has no curve value to send
    } cases[] = {
        {3, "Std_2", "0.200", "0.400", 2},
        {2, "Blank1", "0.250", "0.450", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        withBlank(t);
        const int exclude = t->Model().FindColumnByType(PhotoTbl::colExclude)->m_nTablePos;
        QSignalSpy excluded(t.control, &CPhotoTblCtrl::ExcludeSampleID);
        // The text "1" sets the exclusion mark; an empty text, used further down, clears it.
        edit(t, c.row, exclude, QStringLiteral("1"));
        EXPECT_EQ(t->Model().IsSampleIdExcludeBitOn(QLatin1String(c.sample)), 1);
        EXPECT_EQ(reading(t, 3), QLatin1String(c.std2));
        EXPECT_EQ(reading(t, 4), QLatin1String(c.std3));
        // The same state again changes nothing and tells nobody.
        edit(t, c.row, exclude, QStringLiteral("1"));
        edit(t, c.row, exclude, QString());
        EXPECT_EQ(t->Model().IsSampleIdExcludeBitOn(QLatin1String(c.sample)), 0);
        EXPECT_EQ(reading(t, 3), QStringLiteral("0.200"));
        EXPECT_EQ(reading(t, 4), QStringLiteral("0.400"));
        // For Std_2 three edits give two events, one for setting the mark and one for clearing it,
        // since the repeated "1" sends none. The ASSERT also keeps the indexes below within the
        // list.
        ASSERT_EQ(excluded.count(), c.events);
        if (c.events == 2) {
            EXPECT_EQ(excluded.at(0).at(0).toString(), QLatin1String(c.sample));
            // Argument 2 carries the new state: true for the exclusion, false when the sample is
            // included again.
            EXPECT_TRUE(excluded.at(0).at(2).toBool());
            EXPECT_FALSE(excluded.at(1).at(2).toBool());
        }
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(StandardGridCellEdits, AConcentrationIsStoredWithItsHistoryUnlessItsReadingIsLocked)
{
    // A first entry replaces nothing and leaves no history. Changing 2 to 3 leaves one line. In a
    // row already read the edit is refused and 2.000 stays, yet one curve point is still sent.
    struct Case {
        const char* name;
        const char* first; // typed before the edit (empty: nothing)
        bool readFirst;
        const char* shown;
        int history;
        int curvePoints;
    } cases[] = {
        {"first entry", "", false, "3.000", 0, 0},
        {"changed", "2", false, "3.000", 1, 0},
        {"read row", "2", true, "2.000", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        withMethod(t);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        const int conc = t->Model().GetConcColumnTblPos();
        // Tests the first character, so an empty string means that no edit is made beforehand.
        if (*c.first)
            edit(t, 1, conc, QLatin1String(c.first));
        if (c.readFirst)
            read(t, "Std_1", 0.2);
        const QString before = stored(t, PhotoTbl::colConcentration, 1);
        // Both spies start after the preparing edit and the reading, so they count only what the
        // edit to 3 sends.
        QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
        QSignalSpy points(t.control, &CPhotoTblCtrl::CalCurveData);
        edit(t, 1, conc, QStringLiteral("3"));
        EXPECT_EQ(stored(t, PhotoTbl::colConcentration, 1), QLatin1String(c.shown));
        EXPECT_EQ(t.cellAt(1, conc), QLatin1String(c.shown));
        QStringList lines;
        if (c.history)
            lines
                << QStringLiteral("Standard - Modified Std_1(Row)/Conc(Col.) data [%1]->[3.000]").arg(before);
        EXPECT_EQ(texts(history), lines);
        EXPECT_EQ(points.count(), c.curvePoints);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// Std_1 with three typed repeats and its average (user entry).
void typedRepeats(Table& t, short statistics = 0)
{
    withMethod(t);
    // FALSE selects typed readings in place of instrument readings.
    ASSERT_EQ(t->Automation().SetDataAcquireMode(FALSE), 0);
    // Set before AddRow(), so that Std_1 is added as a repeated standard.
    t->OwnAutomation().SetRepeatCount(3);
    t->TitledAutomation().SetStandardDistribution(statistics);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    // Comes before the readings, because a typed reading of a repeated standard is refused while
    // its concentration is missing.
    edit(t, 1, t->Model().GetConcColumnTblPos(), QStringLiteral("2"));
    const int a = t->Model().GetColumnTblPos(kA);
    // Types 0.1, 0.2 and 0.3 from row 1 downwards. Repeats must be typed in this order, and after
    // the third one row 4 holds the average.
    for (int r = 1; r <= 3; ++r)
        ASSERT_TRUE(t->Grid()->EditCell(ROWCOL(r), ROWCOL(a), QString::number(0.1 * r)));
    ASSERT_EQ(t.cellAt(4, 1), QStringLiteral("Std_1-Avg"));
}

TEST(StandardGridCellEdits, AChangedConcentrationOrFactorOfARepeatedStandardGoesToItsRepeatRows)
{
    struct Case {
        const char* column;
        short kind;
        // One event for the whole edit, although the factor changes in four rows; a concentration
        // sends none.
        int factorEvents;
    } cases[] = {{"Conc", PhotoTbl::colConcentration, 0}, {"Wgt.Factor", PhotoTbl::colFactor, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        typedRepeats(t);
        const int col = t->Model().GetColumnTblPos(QLatin1String(c.column));
        QStringList before;
        // Rows 1 to 3 are the repeats and row 4 is the average. Each old text is kept because it
        // appears in the history line of its own row.
        for (int row = 1; row <= 4; ++row)
            before << stored(t, c.kind, row);
        QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
        QSignalSpy factorEvents(t.control, &CPhotoTblCtrl::ModifiedWgtFactor);
        // Only row 1 is edited; the loop below checks that the value also reached rows 2 to 4.
        edit(t, 1, col, QStringLiteral("3"));
        QStringList lines;
        for (int row = 1; row <= 4; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(stored(t, c.kind, row), QStringLiteral("3.000"));
            EXPECT_EQ(t.cellAt(row, col), QStringLiteral("3.000"));
            // An empty old text would be a first entry, for which the expected history line would
            // not hold.
            ASSERT_FALSE(before.at(row - 1).isEmpty());
            // One line for each row, from top to bottom. For row 1 and the concentration it reads
            // "Standard - Modified Std_1(Row)/Conc(Col.) data [2.000]->[3.000]".
            lines << QStringLiteral("Standard - Modified %1(Row)/%2(Col.) data [%3]->[3.000]")
                         .arg(t.cellAt(row, 1), QLatin1String(c.column), before.at(row - 1));
        }
        EXPECT_EQ(texts(history), lines);
        EXPECT_EQ(factorEvents.count(), c.factorEvents);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(StandardGridCellEdits, AStatisticsRowKeepsNoWeightFactor)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    // Statistics 1 adds a standard deviation row below the average, which makes it row 5.
    typedRepeats(t, 1);
    ASSERT_EQ(t.cellAt(5, 1), QStringLiteral("Std_1-SD"));
    const int factor = t->Model().GetColumnTblPos(QStringLiteral("Wgt.Factor"));
    // The typed 4 must disappear from the grid as well as be kept out of the column.
    edit(t, 5, factor, QStringLiteral("4"));
    EXPECT_TRUE(stored(t, PhotoTbl::colFactor, 5).isEmpty());
    EXPECT_TRUE(t.cellAt(5, factor).isEmpty());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(StandardGridCellEdits, ATypedReadingTypedAgainLeavesItsHistoryAndRecalibrates)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    withMethod(t);
    ASSERT_EQ(t->Automation().SetDataAcquireMode(FALSE), 0);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    const int a = t->Model().GetColumnTblPos(kA);
    QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
    QSignalSpy recalibrated(t.control, &CPhotoTblCtrl::RecalibratedTable);
    // The first typed reading replaces nothing, so the history stays empty; the second one
    // replaces 0.500 and is recorded.
    ASSERT_TRUE(t->Grid()->EditCell(1, ROWCOL(a), QStringLiteral("0.5")));
    EXPECT_EQ(stored(t, PhotoTbl::colWavelength, 1), QStringLiteral("0.500"));
    EXPECT_TRUE(texts(history).isEmpty());
    // The first entry may recalibrate too, so the second is measured against this count and not
    // against zero.
    const int first = recalibrated.count();
    ASSERT_TRUE(t->Grid()->EditCell(1, ROWCOL(a), QStringLiteral("0.6")));
    EXPECT_EQ(stored(t, PhotoTbl::colWavelength, 1), QStringLiteral("0.600"));
    EXPECT_EQ(texts(history),
              QStringList{QStringLiteral("Standard - Modified Std_1(Row)/A500(Col.) data [0.500]->[0.600]")});
    EXPECT_GT(recalibrated.count(), first);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(StandardGridCellEdits, AnEquationValueAndARenameAreStored)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    withMethod(t);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    ASSERT_EQ(t->Automation().AddEquationColumn(QStringLiteral("E1"), TRUE, QString(), QString(), QString()),
              0);
    edit(t, 1, t->Model().GetColumnTblPos(QStringLiteral("E1")), QStringLiteral("1.5"));
    // Read back as a number and not as text, so the check does not depend on the number of digits
    // shown.
    double value = 0.0;
    t->Model().FindColumnByName(QStringLiteral("E1"), FALSE)->GetValue(1, value);
    EXPECT_DOUBLE_EQ(value, 1.5);
    // Created after the equation edit, so the list holds the rename alone.
    QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
    // Column 1 holds the sample id, so an edit there renames the row. The row keeps its place and
    // is found at position 1 under the new name.
    edit(t, 1, 1, QStringLiteral("Abc"));
    EXPECT_EQ(texts(history), QStringList{QStringLiteral("Standard - Modified Row [Std_1]->[Abc]")});
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("Abc")), 1);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(StandardGridCellEdits, ATypedReadingOfARepeatedStandardNeedsItsConcentrationAndItsTurn)
{
    // The rules apply to repeated standards only: with a repeat count of 1 the missing
    // concentration is accepted. Message 520 answers a missing concentration, and 521 a row whose
    // turn has not come, here row 2 while row 1 is still unread.
    struct Case {
        const char* name;
        short repeats;
        const char* conc;
        int row;
        QList<UINT> messages;
    } cases[] = {
        {"repeats, no concentration", 3, "", 1, {520}},
        {"repeats, concentration", 3, "2", 1, {}},
        {"repeats, a row further down", 3, "2", 2, {521}},
        {"single readings, no concentration", 1, "", 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        withMethod(t);
        ASSERT_EQ(t->Automation().SetDataAcquireMode(FALSE), 0);
        t->OwnAutomation().SetRepeatCount(c.repeats);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_2")), 0);
        const int conc = t->Model().GetConcColumnTblPos();
        // Both rows get the concentration, so the third case can fail only because of its turn. An
        // empty text ends the loop before its first pass.
        for (int row = 1; row <= 2 && *c.conc; ++row)
            edit(t, row, conc, QLatin1String(c.conc));
        const int a = t->Model().GetColumnTblPos(kA);
        // Only the check is called and nothing is stored. An entry must be accepted exactly when
        // no message is expected, and any answer other than FALSE counts as accepted.
        EXPECT_EQ(t->UserEntry().ValidateCellEntry(short(c.row), short(a), QStringLiteral("0.5")) != FALSE,
                  c.messages.isEmpty());
        EXPECT_EQ(messages.ids(), c.messages);
    }
}

} // namespace StandardGridCellEditsTesting
