// What the user types into the table: refused texts and their messages, sample IDs kept unique,
// automatic IDs, and the history lines of changes (a reading's among them).
#include "UnknownGridTestSupport.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/tests/TableTestSupport.h"

#include <QSignalSpy>

#include <cfloat>
#include <limits>
#include <utility>
#include <vector>

using namespace UnknownGrid;
using PhotoTbl::CPhotoTblCtrl;
using TevGrid::ROWCOL;
using UnknownGridTest::Table;

namespace UnknownGridEditsTesting {

// Types a text into a cell as the grid hands it over: checked first, then stored.
bool type(Table& t, int row, int col, const QString& text)
{
    if (!t->UserEntry().ValidateCellEntry(short(row), short(col), text))
        return false;
    t->Grid()->SetValueToGridUpdateCol(ROWCOL(row), ROWCOL(col), text, DBL_MAX);
    return true;
}

TEST(UnknownGridEdits, RefusedTexts)
{
    struct Case {
        const char* column; // null: the sample-ID column
        QString text;
        bool method;
        UINT message;
        const char* messageText; // the table's own text, else the framework's
    } cases[] = {
        {"Conc", QStringLiteral("12a"), true, 509, "Invalid entry. Number values only."},
        {"Conc", QStringLiteral("*****"), true, 509, "Invalid entry. Number values only."},
        {nullptr, QStringLiteral("S-1"), true, 532,
         "Invalid Sample ID. Sample ID cannot contain the character '-'."},
        {nullptr, QString(51, u'x'), true, 531,
         "Sample ID is too long. Please enter it up to 50 characters."},
        {nullptr, QStringLiteral("S1"), false, 524, "Must create Photometric method before proceeding."},
        // A value in the empty row, before its Sample ID.
        {"Conc", QStringLiteral("0.5"), true, 545,
         "Type the Sample ID of this row first: a value in a row without a sample belongs to nothing and "
         "would be lost."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        if (!c.method)
            t->Model().Calibration().m_strName.clear();
        const int col = c.column ? t->Model().GetColumnTblPos(QString::fromLatin1(c.column)) : 1;
        EXPECT_FALSE(type(t, 1, col, c.text));
        EXPECT_EQ(messages.ids(), QList<UINT>{c.message});
        if (!messages.messages().isEmpty()) {
            EXPECT_EQ(messages.messages().first().text, QLatin1String(c.messageText));
        }
        EXPECT_EQ(t->Model().GetSampleIdNamesCnt(), 0);
    }
}

TEST(UnknownGridEdits, TypedIdsWithAutomaticIds)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t->Automation().SetAutoFillSelected(TRUE);
    EXPECT_TRUE(type(t, 1, 1, QStringLiteral("abc")));
    EXPECT_EQ(t.cellAt(1, 1), QStringLiteral("abc_1"));
    EXPECT_TRUE(type(t, 2, 1, QStringLiteral("abc_007")));
    EXPECT_EQ(t.cellAt(2, 1), QStringLiteral("abc_7"));
    // With automatic IDs an ID another row shows is refused before it is taken.
    EXPECT_FALSE(type(t, 3, 1, QStringLiteral("abc_7")));
    EXPECT_EQ(messages.ids(), QList<UINT>{508});
}

TEST(UnknownGridEdits, AutomaticIdsFollowTheStep)
{
    struct Case {
        QStringList rows;
        short step;
        const char* next;
    } cases[] = {
        {{"s_3"}, 2, "s_5"},
        {{"s_5", "s_7", "s_3"}, 2, "s_9"},
        {{"32767"}, 1, "1"},
        {{"9"}, 100, "109"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows.join(u',').toStdString());
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        for (const QString& id : c.rows)
            ASSERT_EQ(t->Automation().AddRow(id), 0);
        t->Automation().SetAutoFillSelected(TRUE);
        t->Automation().SetStepValue(c.step);
        const short row = short(c.rows.size() + 1);
        t->RowSequence().AutoFillSampleIds(row, FALSE);
        EXPECT_EQ(t.cellAt(row, 1), QString::fromLatin1(c.next));
        EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QString::fromLatin1(c.next)), row);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(UnknownGridEdits, ARenameToAnIdInUseKeepsTheRow)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S2")), 0);
    QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
    type(t, 2, 1, QStringLiteral("s1"));
    EXPECT_EQ(messages.ids(), QList<UINT>{508});
    EXPECT_EQ(t.cellAt(2, 1), QStringLiteral("S2"));
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S2")), 2);
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S1")), 1);
    // An empty row does not take another row's sample away either.
    messages.clear();
    type(t, 3, 1, QStringLiteral("S1"));
    EXPECT_EQ(messages.ids(), QList<UINT>{508});
    EXPECT_EQ(t.cellAt(3, 1), QString());
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S1")), 1);
    EXPECT_EQ(history.count(), 0);
}

// A factor given to the column before any row exists shows in every new row, whether the row came
// from its typed sample ID or from the host; a factor typed into a row stays through its reading.
TEST(UnknownGridEdits, NewRowsShowTheFactorColumnsFactor)
{
    Table t;
    t.addWavelength(QStringLiteral("A"));
    ASSERT_EQ(t->Automation().AddFactorColumn(QStringLiteral("DIL"), TRUE), 0);
    ASSERT_EQ(t->Automation().AddFactorData(QStringLiteral("DIL"), 2.0), 0);
    const int factor = t->Model().GetColumnTblPos(QStringLiteral("DIL"));
    ASSERT_TRUE(type(t, 1, 1, QStringLiteral("S1")));
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S2")), 0);
    ASSERT_TRUE(type(t, 3, 1, QStringLiteral("S3")));
    ASSERT_TRUE(type(t, 3, factor, QStringLiteral("3")));
    struct Case {
        const char* sample;
        const char* shown;
    } cases[] = {{"S1", "2.000"}, {"S2", "2.000"}, {"S3", "3.000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        const QString sample = QString::fromLatin1(c.sample);
        EXPECT_EQ(t.cell(sample, QStringLiteral("DIL")), QLatin1String(c.shown));
        t.read(QStringLiteral("A"), sample, 0.5);
        EXPECT_EQ(t.cell(sample, QStringLiteral("DIL")), QLatin1String(c.shown));
        const Platform::Com::Variant data = t->Automation().GetData(sample, QStringLiteral("DIL"));
        ASSERT_EQ(data.vt, VT_R8);
        EXPECT_EQ(data.dblVal, QString::fromLatin1(c.shown).toDouble());
    }
}

// An equation over a factor follows every edit of the factor, typed before or after the reading,
// and an equation column added after the readings computes the rows read before it.
TEST(UnknownGridEdits, EquationsFollowEveryFactorEdit)
{
    Table t;
    t.addWavelength(QStringLiteral("A"));
    ASSERT_EQ(t->Automation().AddFactorColumn(QStringLiteral("DIL"), TRUE), 0);
    ASSERT_EQ(t->Automation().AddFactorData(QStringLiteral("DIL"), 1.0), 0);
    int factor = t->Model().GetColumnTblPos(QStringLiteral("DIL"));
    ASSERT_TRUE(type(t, 1, 1, QStringLiteral("S1")));
    ASSERT_TRUE(type(t, 2, 1, QStringLiteral("S2")));
    ASSERT_TRUE(type(t, 1, factor, QStringLiteral("4"))); // before its reading
    t.read(QStringLiteral("A"), QStringLiteral("S1"), 0.1);
    t.read(QStringLiteral("A"), QStringLiteral("S2"), 0.2);
    ASSERT_EQ(t->Automation().AddEquationColumn(QStringLiteral("E"), TRUE, QString(), QString(), QString()),
              0);
    ASSERT_EQ(t->Automation().AddEquationsColParams(QStringLiteral("E"), 0, QStringLiteral("(A*DIL)"),
                                                    QStringLiteral("A*DIL"), QString(), QString(), QString(),
                                                    QString()),
              0);
    EXPECT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("E")), QStringLiteral("0.400"));
    EXPECT_EQ(t.cell(QStringLiteral("S2"), QStringLiteral("E")), QStringLiteral("0.200"));
    factor = t->Model().GetColumnTblPos(QStringLiteral("DIL")); // the equation column came before it
    struct Case {
        const char* sample;
        int row;
        const char* typed;
        const char* equation;
    } cases[] = {{"S2", 2, "2", "0.400"}, {"S1", 1, "1", "0.100"}, {"S2", 2, "3", "0.600"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_TRUE(type(t, c.row, factor, QString::fromLatin1(c.typed)));
        EXPECT_EQ(t.cell(QString::fromLatin1(c.sample), QStringLiteral("E")), QLatin1String(c.equation));
    }
    // The method's factor given to the column again (its sheet closed with OK) leaves the typed
    // factors; a row that only had the column's factor takes the new one.
    ASSERT_TRUE(type(t, 3, 1, QStringLiteral("S3")));
    ASSERT_EQ(t->Automation().AddFactorData(QStringLiteral("DIL"), 5.0), 0);
    EXPECT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("DIL")), QStringLiteral("1.000"));
    EXPECT_EQ(t.cell(QStringLiteral("S2"), QStringLiteral("DIL")), QStringLiteral("3.000"));
    EXPECT_EQ(t.cell(QStringLiteral("S2"), QStringLiteral("E")), QStringLiteral("0.600"));
    EXPECT_EQ(t.cell(QStringLiteral("S3"), QStringLiteral("DIL")), QStringLiteral("5.000"));
    ASSERT_EQ(t->Automation().AddFactorData(QStringLiteral("DIL"), 6.0), 0);
    EXPECT_EQ(t.cell(QStringLiteral("S3"), QStringLiteral("DIL")), QStringLiteral("6.000"));
}

// Factors typed for samples read already, and for the next one before its reading, are kept by the
// file: each row reads back its own factor and its equation.
TEST(UnknownGridEdits, FactorsTypedAfterTheReadingsComeBackFromTheFile)
{
    Table t;
    t.addWavelength(QStringLiteral("A"));
    ASSERT_EQ(t->Automation().AddFactorColumn(QStringLiteral("DIL"), TRUE), 0);
    ASSERT_EQ(t->Automation().AddFactorData(QStringLiteral("DIL"), 1.0), 0);
    ASSERT_EQ(t->Automation().AddEquationColumn(QStringLiteral("E"), TRUE, QString(), QString(), QString()),
              0);
    ASSERT_EQ(t->Automation().AddEquationsColParams(QStringLiteral("E"), 0, QStringLiteral("(A*DIL)"),
                                                    QStringLiteral("A*DIL"), QString(), QString(), QString(),
                                                    QString()),
              0);
    const int factor = t->Model().GetColumnTblPos(QStringLiteral("DIL"));
    const char* ids[] = {"S1", "S2", "S3"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(type(t, i + 1, 1, QLatin1String(ids[i])));
        t.read(QStringLiteral("A"), QLatin1String(ids[i]), 0.1 * (i + 1));
    }
    ASSERT_TRUE(type(t, 4, 1, QStringLiteral("S4")));
    const char* typed[] = {"2", "3", "4", "5"};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(type(t, i + 1, factor, QLatin1String(typed[i])));
    const ComPtr<IStorage> storage = PhotoTblTest::memoryStorage();
    ASSERT_EQ(t->Storage().SaveToStorage(storage.get(), TRUE), S_OK);
    Table back;
    ASSERT_EQ(back->Storage().ReadFromStg(storage.get()), S_OK);
    const char* factors[] = {"2.000", "3.000", "4.000", "5.000"};
    const char* equations[] = {"0.200", "0.600", "1.200", "*****"}; // S4 not read yet
    for (int i = 0; i < 4; ++i) {
        const QString id = i < 3 ? QLatin1String(ids[i]) : QStringLiteral("S4");
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(back.cell(id, QStringLiteral("DIL")), QLatin1String(factors[i]));
        EXPECT_EQ(back.cell(id, QStringLiteral("E")), QLatin1String(equations[i]));
        const Platform::Com::Variant data = back->Automation().GetData(id, QStringLiteral("DIL"));
        ASSERT_EQ(data.vt, VT_R8);
        EXPECT_EQ(data.dblVal, QString::fromLatin1(factors[i]).toDouble());
        // What the text export writes.
        const Platform::Com::Variant exported =
            back->UnknownAutomation().GetDataInAscii(id, QStringLiteral("DIL"));
        ASSERT_EQ(exported.vt, VT_R8);
        EXPECT_EQ(exported.dblVal, QString::fromLatin1(factors[i]).toDouble());
    }
}

TEST(UnknownGridEdits, HistoryLinesOfChanges)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
    const int conc = t->Model().GetColumnTblPos(QStringLiteral("Conc"));
    ASSERT_TRUE(type(t, 1, conc, QStringLiteral("1")));
    QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
    ASSERT_TRUE(type(t, 1, conc, QStringLiteral("2")));
    ASSERT_TRUE(type(t, 1, 1, QStringLiteral("S2")));
    QStringList lines;
    for (const auto& args : history)
        lines << args[0].toString();
    EXPECT_EQ(lines,
              QStringList({QStringLiteral("Sample - Modified Row(S1)/Col.(Conc) data [1.000]->[2.000]"),
                           QStringLiteral("Sample - Modified Row [S1]->[S2]")}));
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S2")), 1);
    EXPECT_EQ(t.cell(QStringLiteral("S2"), QStringLiteral("Conc")), QStringLiteral("2.000"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

// Each factor typed for a read sample leaves its own history line with the row's earlier factor;
// a factor typed again unchanged leaves none.
TEST(UnknownGridEdits, EveryFactorTypedForReadSamplesLeavesItsHistoryLine)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A"));
    ASSERT_EQ(t->Automation().AddFactorColumn(QStringLiteral("DIL"), TRUE), 0);
    ASSERT_EQ(t->Automation().AddFactorData(QStringLiteral("DIL"), 1.0), 0);
    const int factor = t->Model().GetColumnTblPos(QStringLiteral("DIL"));
    const char* ids[] = {"S1", "S2", "S3"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(type(t, i + 1, 1, QLatin1String(ids[i])));
        t.read(QStringLiteral("A"), QLatin1String(ids[i]), 0.1 * (i + 1));
    }
    QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
    const struct {
        int row;
        const char* typed;
    } edits[] = {{1, "2"}, {2, "1"}, {3, "4"}, {2, "3"}, {1, "5"}};
    for (const auto& e : edits)
        ASSERT_TRUE(type(t, e.row, factor, QLatin1String(e.typed)));
    QStringList lines;
    for (const auto& args : history)
        lines << args[0].toString();
    // S2's first factor is the one it showed already: no change.
    EXPECT_EQ(lines.join(u'\n').toStdString(), "Sample - Modified Row(S1)/Col.(DIL) data [1.000]->[2.000]\n"
                                               "Sample - Modified Row(S3)/Col.(DIL) data [1.000]->[4.000]\n"
                                               "Sample - Modified Row(S2)/Col.(DIL) data [1.000]->[3.000]\n"
                                               "Sample - Modified Row(S1)/Col.(DIL) data [2.000]->[5.000]");
    EXPECT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("DIL")), QStringLiteral("5.000"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

// A typed reading's history line names the edited row's earlier reading, not another row's.
TEST(UnknownGridEdits, AReadingsHistoryLineNamesItsOwnRowsEarlierText)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A500"));
    for (const char* id : {"S1", "S2", "S3"})
        ASSERT_EQ(t->Automation().AddRow(QString::fromLatin1(id)), 0);
    const int reading = t->Model().GetColumnTblPos(QStringLiteral("A500"));
    ASSERT_TRUE(type(t, 1, reading, QStringLiteral("0.1")));
    ASSERT_TRUE(type(t, 2, reading, QStringLiteral("0.2")));
    QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
    for (const auto& [row, text] : {std::pair{1, "0.3"}, {2, "0.4"}, {3, "0.5"}})
        ASSERT_TRUE(type(t, row, reading, QString::fromLatin1(text)));
    QStringList lines;
    for (const auto& args : history)
        lines << args[0].toString();
    // The third row had no reading: its first one is no change.
    EXPECT_EQ(lines.join(u'\n').toStdString(), "Sample - Modified Row(S1)/Col.(A500) data [0.100]->[0.300]\n"
                                               "Sample - Modified Row(S2)/Col.(A500) data [0.200]->[0.400]");
    EXPECT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("A500")), QStringLiteral("0.300"));
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The host writes a concentration it cannot compute as the invalid value: the sample then holds
// none, where it kept its earlier concentration before.
TEST(UnknownGridEdits, AHostsInvalidConcentrationLeavesTheSampleWithoutOne)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::vector<double> written; // in turn, after 1.5
        const char* shown;
        double value; // GetData's
    } cases[] = {
        {"invalid value", {DBL_MAX}, "*****", DBL_MAX},
        {"infinite", {inf}, "*****", DBL_MAX},
        {"invalid, then a value", {DBL_MAX, 3.0}, "3.000", 3.0},
        {"another value", {2.0}, "2.000", 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
        const QString conc = t->Automation().GetConcColName();
        ASSERT_EQ(
            t->Automation().AddData(conc, QStringLiteral("S1"), Platform::Com::Variant::fromDouble(1.5)), 0);
        for (double v : c.written)
            ASSERT_EQ(
                t->Automation().AddData(conc, QStringLiteral("S1"), Platform::Com::Variant::fromDouble(v)),
                0);
        EXPECT_EQ(t.cell(QStringLiteral("S1"), conc), QLatin1String(c.shown));
        const Platform::Com::Variant data = t->Automation().GetData(QStringLiteral("S1"), conc);
        ASSERT_EQ(data.vt, VT_R8);
        EXPECT_EQ(data.dblVal, c.value);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// A read sample excluded by its check box or by the host: the row's mark is what the exclude
// column gives back (the host leaves the sample off its graphs by it), the host is told of each
// change once, and the mark clears again.
TEST(UnknownGridEdits, AnExcludedSampleCarriesItsMarkInTheExcludeColumn)
{
    const auto marks = [](const VARIANT& v) {
        std::vector<short> out;
        if (v.vt != (VT_ARRAY | VT_I2))
            return out;
        SHORT* data = nullptr;
        SafeArrayAccessData(v.parray, reinterpret_cast<void**>(&data));
        out.assign(data, data + v.parray->rgsabound[0].cElements);
        SafeArrayUnaccessData(v.parray);
        return out;
    };
    struct Step {
        const char* what;
        const char* sample;
        bool checkBox; // else the host writes the exclude cell
        const char* text;
        std::vector<short> marks;
        int told; // ExcludeSampleID signals so far
    } const steps[] = {
        {"check box on S2", "S2", true, nullptr, {0, 1, 0}, 1},
        {"host excludes S3", "S3", false, "1", {0, 1, 1}, 2},
        {"host excludes S3 again", "S3", false, "1", {0, 1, 1}, 2},
        {"check box off S2", "S2", true, nullptr, {0, 0, 1}, 3},
    };
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A"));
    t->SetCurveColumnName(QStringLiteral("A"));
    t.readSamples(QStringLiteral("A"), QStringLiteral("S"), {0.1, 0.2, 0.3});
    QSignalSpy told(t.control, &CPhotoTblCtrl::ExcludeSampleID);
    const QString exclude = t->Automation().GetExcludeColName();
    const short excludePos = t->Model().GetColumnTblPos(exclude);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const QString id = QString::fromLatin1(s.sample);
        if (s.checkBox) {
            EXPECT_TRUE(t->UserEntry().ToggleExclude(t->Model().GetRowPosBySampleIdName(id), excludePos));
        } else {
            EXPECT_EQ(t->Automation().AddData(exclude, id,
                                              Platform::Com::Variant::fromString(QLatin1String(s.text))),
                      0);
        }
        EXPECT_EQ(marks(t->Automation().GetColumnData(exclude)), s.marks);
        const bool excluded = s.marks[size_t(id.right(1).toInt() - 1)] == 1;
        EXPECT_EQ(t->Model().IsSampleIdExcludeBitOn(id), excluded ? 1 : 0);
        EXPECT_EQ(bool(t->Model().IsSampleIdSetExcluded(id)), excluded);
        ASSERT_EQ(told.count(), s.told);
        EXPECT_EQ(told.last()[0].toString(), id);
        EXPECT_EQ(told.last()[2].toBool(), excluded);
    }
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace UnknownGridEditsTesting
