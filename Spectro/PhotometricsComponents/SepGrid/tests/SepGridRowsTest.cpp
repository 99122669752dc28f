// Sample rows and readings: the rows a set takes with and without repeats, the result row after
// the set's last row, and where the set stops taking rows.
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"
#include "Spectro/PhotometricsComponents/SepGrid/tests/SepGridTestSupport.h"

#include <QDir>
#include <QStringList>

#include <cmath>

using namespace SepGrid;
using namespace SepGridTest;
using Platform::Com::Variant;

namespace SepGridRowsTesting {

LONG read(Table& t, const QString& id, double value)
{
    return t->Automation().AddInstrumentData(QStringLiteral("A500"), id, QStringLiteral("S"),
                                             Variant::fromDouble(500.0), Variant::fromDouble(value),
                                             QStringLiteral("10:00:00"), QStringLiteral("2026-12-14"));
}

QStringList gridIds(Table& t)
{
    QStringList ids;
    for (TevGrid::ROWCOL r = 1; r <= t->Grid()->GetRowCount(); ++r)
        ids << t->View().SampleIdAtRow(int(r));
    return ids;
}

bool idLocked(Table& t, int row)
{
    return t->Grid()->ComposeStyleRowCol(TevGrid::ROWCOL(row), 1).GetReadOnly();
}

// A table of one wavelength column, its set size and repeat count given.
void prepare(Table& t, short samples, short repeats)
{
    ASSERT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
    // A point column: the reading itself is the value.
    auto* column = dynamic_cast<PhotoTbl::CWavelengthColNode*>(
        t->Model().FindColumnByName(QStringLiteral("A500"), FALSE));
    ASSERT_NE(column, nullptr);
    column->m_nRangeKind = 0;
    t->SetSepSamplesCnt(samples);
    t->SepAutomation().SetRepeatCount(repeats);
}

struct SetCase {
    const char* name;
    short samples;
    short repeats;
    QStringList rows; // the grid's IDs after every reading of the set
};

class SepGridSetRows : public testing::TestWithParam<SetCase> {};

// Every sample is listed, then read once (or r times); the result row follows the set's last row
// and nothing is read after it.
TEST_P(SepGridSetRows, ReadingTheSetFillsItsRowsAndAppendsTheResultRow)
{
    const SetCase& c = GetParam();
    RecordedTable r;
    auto& t = r.t;
    prepare(t, c.samples, c.repeats);
    const int readsPerSample = c.repeats > 1 ? c.repeats : 1;
    for (int s = 1; s <= c.samples; ++s) {
        const QString id = QStringLiteral("S_%1").arg(s);
        ASSERT_EQ(t->Automation().AddRow(id), 0) << id.toStdString();
        for (int k = 1; k <= readsPerSample; ++k) {
            EXPECT_FALSE(t->IsSepCalcComplete()) << "sample " << s << " reading " << k;
            EXPECT_EQ(read(t, id, 0.1 * s + 0.01 * k), 0);
        }
    }
    EXPECT_EQ(gridIds(t), c.rows);
    ASSERT_TRUE(t->IsSepCalcComplete());
    EXPECT_FALSE(t->SepRows().CanAddSampleRow());
    EXPECT_FALSE(t->SepRows().WantsEmptyEntryRows(-1));
    EXPECT_TRUE(t->Automation().GetNextSampleIDToRead().isEmpty());
    // Nothing more is read: neither another sample nor into the result row.
    EXPECT_EQ(read(t, QStringLiteral("S_1"), 0.9), 1);
    EXPECT_EQ(read(t, QStringLiteral("SepResult"), 0.9), 1);
    EXPECT_EQ(gridIds(t), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SepGridSetRows,
    testing::Values(SetCase{"TwoSamplesNoRepeats", 2, 1, {"S_1", "S_2", "SepResult"}},
                    SetCase{"ThreeSamplesNoRepeats", 3, 0, {"S_1", "S_2", "S_3", "SepResult"}},
                    SetCase{"TwoSamplesThreeRepeats",
                            2,
                            3,
                            {"S_1", "S_1-2", "S_1-3", "S_1-Avg", "S_2", "S_2-2", "S_2-3", "S_2-Avg",
                             "SepResult"}},
                    SetCase{"OneSampleTwoRepeats", 1, 2, {"S_1", "S_1-2", "S_1-Avg", "SepResult"}}),
    [](const testing::TestParamInfo<SetCase>& info) { return std::string(info.param.name); });

// The host reads whatever the table offers next: with automatic IDs the set fills itself.
TEST(SepGridRows, AutomaticIdsLeadTheHostThroughTheSet)
{
    const struct {
        const char* what;
        short repeats;
        int readings;
        QStringList rows;
    } cases[] = {
        {"no repeats", 1, 2, {"S_1", "S_2", "SepResult"}},
        {"three repeats",
         3,
         6,
         {"S_1", "S_1-2", "S_1-3", "S_1-Avg", "S_2", "S_2-2", "S_2-3", "S_2-Avg", "SepResult"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedTable r;
        auto& t = r.t;
        prepare(t, 2, c.repeats);
        t->SepAutomation().SetDefaultSampleIDName(QStringLiteral("S"));
        t->Automation().SetAutoFillSelected(TRUE);
        for (int k = 0; k < c.readings; ++k) {
            const QString next = t->Automation().GetNextSampleIDToRead();
            ASSERT_FALSE(next.isEmpty()) << "reading " << k;
            ASSERT_EQ(read(t, next, 0.5), 0) << next.toStdString();
        }
        EXPECT_EQ(gridIds(t), c.rows);
        EXPECT_TRUE(t->Automation().GetNextSampleIDToRead().isEmpty());
        if (const QByteArray where = qgetenv("ORVEXA_SCREENSHOTS"); !where.isEmpty() && c.repeats > 1) {
            QDir().mkpath(QString::fromLocal8Bit(where));
            t->resize(900, 320);
            t->grab().save(
                QDir(QString::fromLocal8Bit(where)).filePath(QStringLiteral("sepgrid-repeats.png")));
        }
    }
}

// The average row: the mean of the repeats, its type and the table's own comment.
TEST(SepGridRows, AverageRowCarriesTheMeanTypeAndComment)
{
    RecordedTable r;
    auto& t = r.t;
    prepare(t, 2, 3);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_1")), 0);
    for (double v : {0.2, 0.4, 0.9})
        ASSERT_EQ(read(t, QStringLiteral("S_1"), v), 0);
    const short avg = t->Model().GetRowPosBySampleIdName(QStringLiteral("S_1-Avg"));
    ASSERT_EQ(avg, 4);
    const short wl = t->Model().GetColumnTblPos(QStringLiteral("A500"));
    EXPECT_DOUBLE_EQ(t.cellAt(avg, wl).toDouble(), 0.5);
    EXPECT_EQ(t.cellAt(avg, t->Model().GetColumnTblPos(t->Automation().GetTypeColName())),
              QStringLiteral("Average"));
    EXPECT_EQ(t.cellAt(2, t->Model().GetColumnTblPos(t->Automation().GetTypeColName())),
              QStringLiteral("Std-Repeat"));
    EXPECT_EQ(t.cellAt(avg, t->Model().GetColumnTblPos(t->Automation().GetCommentsColName())),
              QStringLiteral("平均值-前 3 样品"));
    EXPECT_EQ(t->SampleRows().GetSampleIDType(avg), 3);
    EXPECT_EQ(t->SampleRows().GetSampleIDType(2), 2);
    EXPECT_EQ(t->SepRows().CountCompletedRows(), 4);
    // Show Repeats is off: every repeat row is hidden, the average shows.
    auto* ids = dynamic_cast<PhotoTbl::CSampleIDColNode*>(t->Model().FindColumnByType(PhotoTbl::colSampleId));
    ASSERT_NE(ids, nullptr);
    for (const char* repeat : {"S_1", "S_1-2", "S_1-3"})
        EXPECT_FALSE(ids->GetShowByName(QString::fromLatin1(repeat))) << repeat;
    EXPECT_TRUE(ids->GetShowByName(QStringLiteral("S_1-Avg")));
    // One sample of two is complete: another may come.
    EXPECT_TRUE(t->SepRows().CanAddSampleRow());
    EXPECT_FALSE(t->IsSepCalcComplete());
}

struct AddRowCase {
    const char* name;
    short samples;
    short repeats;
    int listed;    // samples listed (AddRow)
    int readsEach; // readings of each listed sample
    bool canAddSampleRow;
};

class SepGridCanAddSampleRow : public testing::TestWithParam<AddRowCase> {};

// The empty entry row below the samples counts for nothing; a sample counts once with its
// repeats and average.
TEST_P(SepGridCanAddSampleRow, FollowsTheSamplesListed)
{
    const AddRowCase& c = GetParam();
    RecordedTable r;
    auto& t = r.t;
    prepare(t, c.samples, c.repeats);
    for (int s = 1; s <= c.listed; ++s) {
        const QString id = QStringLiteral("S_%1").arg(s);
        ASSERT_EQ(t->Automation().AddRow(id), 0);
        for (int k = 0; k < c.readsEach; ++k)
            ASSERT_EQ(read(t, id, 0.5), 0);
    }
    EXPECT_EQ(bool(t->SepRows().CanAddSampleRow()), c.canAddSampleRow);
}

INSTANTIATE_TEST_SUITE_P(Cases, SepGridCanAddSampleRow,
                         testing::Values(AddRowCase{"EmptyTable", 2, 1, 0, 0, true},
                                         AddRowCase{"FirstOfTwoListed", 2, 1, 1, 0, true},
                                         AddRowCase{"FirstOfTwoRead", 2, 1, 1, 1, true},
                                         AddRowCase{"BothListed", 2, 1, 2, 0, false},
                                         AddRowCase{"FirstOfTwoReadWithRepeats", 2, 3, 1, 3, true},
                                         AddRowCase{"SecondListedWithRepeats", 2, 3, 2, 0, false},
                                         AddRowCase{"SecondHalfReadWithRepeats", 2, 3, 2, 1, true}),
                         [](const testing::TestParamInfo<AddRowCase>& info) {
                             return std::string(info.param.name);
                         });

// With repeats only the average row has a difference, so the SEP is taken over the samples'
// averages, not over every repeat.
TEST(SepGridRows, WithRepeatsOnlyTheAverageRowsHaveADifference)
{
    RecordedTable r;
    auto& t = r.t;
    prepare(t, 1, 2);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_1")), 0);
    ASSERT_EQ(read(t, QStringLiteral("S_1"), 0.4), 0);
    ASSERT_EQ(read(t, QStringLiteral("S_1"), 0.6), 0);
    ASSERT_TRUE(t->IsSepCalcComplete());
    const short diff = t->Model().GetColumnTblPos(t->SepAutomation().GetDiffColName());
    const struct {
        const char* row;
        double predicted;
        bool hasDifference;
    } cases[] = {{"S_1", 2.5, false}, {"S_1-2", 1.25, false}, {"S_1-Avg", 2.75, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const QString id = QString::fromLatin1(c.row);
        ASSERT_EQ(
            t->Automation().AddData(t->SepAutomation().GetLabConcColName(), id, Variant::fromDouble(2.0)), 0);
        ASSERT_EQ(t->Automation().AddData(t->SepAutomation().GetPredictedConcColName(), id,
                                          Variant::fromDouble(c.predicted)),
                  0);
        const QString text = t.cellAt(t->Model().GetRowPosBySampleIdName(id), diff);
        EXPECT_EQ(!text.isEmpty(), c.hasDifference) << text.toStdString();
        if (c.hasDifference) {
            EXPECT_NEAR(std::abs(text.toDouble()), c.predicted - 2.0, 1e-3);
        }
    }
}

// A typed ID beyond the set's samples is refused with the limit message and the current cell goes
// back one row; the row being typed into does not count against the set.
TEST(SepGridRows, TypedIdBeyondTheSetIsRefused)
{
    const struct {
        const char* what;
        short samples;
        QStringList listed; // rows above the one typed into
        bool refused;
    } cases[] = {
        {"first of two", 2, {}, false},
        {"second of two", 2, {"S_1"}, false},
        {"third of two", 2, {"S_1", "S_2"}, true},
        {"third of three", 3, {"S_1", "S_2"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedTable r;
        auto& t = r.t;
        prepare(t, c.samples, 1);
        for (const QString& id : c.listed)
            ASSERT_EQ(t->Automation().AddRow(id), 0);
        const short row = short(c.listed.size() + 1);
        t->Grid()->SetCellText(TevGrid::ROWCOL(row), 1, QStringLiteral("X_1"));
        EXPECT_EQ(bool(t->SampleIds().Entered(row, 1)), c.refused);
        if (c.refused) {
            ASSERT_EQ(r.messages.messages().size(), 1);
            EXPECT_EQ(r.messages.messages().first().text, QStringLiteral("超越样品数限制."));
            TevGrid::ROWCOL currentRow = 0, currentCol = 0;
            ASSERT_TRUE(t->Grid()->GetCurrentCell(currentRow, currentCol));
            EXPECT_EQ(currentRow, TevGrid::ROWCOL(row - 1));
        } else {
            EXPECT_TRUE(r.messages.messages().isEmpty());
        }
    }
}

// A table whose rows came from elsewhere (a file): the next sample is the one after the rows read,
// and an interrupted repeat group is gone.
TEST(SepGridRows, InitEntryStateFollowsTheRowsRead)
{
    const struct {
        const char* what;
        short repeats;
        int readingsOfFirst;
        const char* next;
    } cases[] = {
        {"first read, second listed", 1, 1, "S_2"},
        {"nothing read", 1, 0, "S_1"},
        {"repeats interrupted", 3, 1, "S_1-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedTable r;
        auto& t = r.t;
        prepare(t, 3, c.repeats);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_1")), 0);
        for (int k = 0; k < c.readingsOfFirst; ++k)
            ASSERT_EQ(read(t, QStringLiteral("S_1"), 0.5), 0);
        if (c.repeats > 1)
            ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_1-2")), 0);
        else
            ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_2")), 0);
        t->InitEntryState();
        EXPECT_EQ(t->Automation().GetNextSampleIDToRead(), QString::fromLatin1(c.next));
        EXPECT_TRUE(t->Automation().IsTableWithRowData());
        EXPECT_TRUE(t->RepeatNames().isEmpty());
    }
}

TEST(SepGridRows, EntryRowsAreWantedUntilTheResultRow)
{
    RecordedTable r;
    auto& t = r.t;
    prepare(t, 1, 1);
    EXPECT_FALSE(t->SepRows().WantsEmptyEntryRows(7));
    EXPECT_TRUE(t->SepRows().WantsEmptyEntryRows(1));
    EXPECT_TRUE(t->SepRows().WantsEmptyEntryRows(-1));
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_1")), 0);
    ASSERT_EQ(read(t, QStringLiteral("S_1"), 0.5), 0);
    ASSERT_TRUE(t->IsSepCalcComplete());
    EXPECT_FALSE(t->SepRows().WantsEmptyEntryRows(-1));
    EXPECT_TRUE(t->SepRows().WantsEmptyEntryRows(1));
}

TEST(SepGridRows, MessagesForTheSampleCountAndLimit)
{
    EXPECT_EQ(CSepSampleIds::GetSampleCountMessage(),
              QStringLiteral("请切换到常规属性页并输入读取样品的数目."));
    EXPECT_EQ(CSepSampleIds::GetSampleLimitMessage(), QStringLiteral("超越样品数限制."));
}

// By dispatch id 60: the flag is stored and the IDs of the rows read can no longer be typed over.
TEST(SepGridRows, InstrumentReadingLocksTheIdsOfTheRowsRead)
{
    RecordedTable r;
    auto& t = r.t;
    prepare(t, 3, 1);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_1")), 0);
    ASSERT_EQ(read(t, QStringLiteral("S_1"), 0.5), 0);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_2")), 0);
    EXPECT_EQ(t.call(DISPID_SEP_SETINSTRUMENTREADING, {Variant::fromBool(true)}), S_OK);
    EXPECT_TRUE(t->IsInstrumentReading());
    EXPECT_TRUE(idLocked(t, 1));
    EXPECT_FALSE(idLocked(t, 2));
    EXPECT_EQ(t.call(DISPID_SEP_SETINSTRUMENTREADING, {Variant::fromBool(false)}), S_OK);
    EXPECT_FALSE(t->IsInstrumentReading());
    EXPECT_FALSE(idLocked(t, 1));
}

} // namespace SepGridRowsTesting
