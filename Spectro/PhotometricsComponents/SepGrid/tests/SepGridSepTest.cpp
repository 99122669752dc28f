// The standard error of prediction over the rows' differences, and the host's values through
// AddData.
#include "SepGridTestSupport.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <QDir>
#include <QSignalSpy>

#include <cfloat>
#include <cmath>
#include <limits>

using namespace SepGrid;
using Platform::Com::Variant;
using SepGridTest::RecordedTable;

namespace SepGridSepTesting {

// A finite value no case uses as a real difference, compared with ==. It has to differ from
// DBL_MAX, which the same lists use for an invalid difference.
constexpr double kExcluded = -1.0e300; // marks a sample that is excluded in a case

// A sample typed into the next row, with its laboratory and predicted concentrations.
void addSample(SepGridTest::Table& t, const QString& id, double laboratory, double predicted)
{
    // Rows count from 1, so with no sample names yet the sample goes into row 1, and with two it
    // goes into row 3.
    const short row = short(t->Model().GetSampleIdNamesCnt() + 1);
    // Typing is imitated in two steps: the ID is put into the cell, then the entry handler gets
    // the same row, column and text. The check after them needs the ID to be known at this row,
    // because AddData finds its row by sample ID and not by position.
    t->Grid()->SetCellText(TevGrid::ROWCOL(row), 1, id);
    t->UserEntry().GetUserEdit(row, 1, id, DBL_MAX);
    // An ASSERT returns from the function it stands in, so this helper has to return void, and a
    // failure here ends the helper but not the test that called it.
    ASSERT_EQ(t->Model().GetRowPosBySampleIdName(id), row) << id.toStdString();
    ASSERT_EQ(t->Automation().AddData(sepString(IDS_SEP_LAB_CONC), id, Variant::fromDouble(laboratory)), 0);
    ASSERT_EQ(t->Automation().AddData(sepString(IDS_SEP_PREDICTED), id, Variant::fromDouble(predicted)), 0);
}

// Builds a 16-bit integer variant by hand. The tag in vt and the member filled must agree, since a
// reader of the variant picks the member by the tag.
Variant shortOf(SHORT v)
{
    Variant out;
    out.vt = VT_I2;
    out.iVal = v;
    return out;
}

// Each case builds a fresh table from a list of differences, then calls ComputeSep directly on the
// difference column, so no result row is needed.
TEST(SepGridSep, ComputedOverTheDifferences)
{
    struct Case {
        const char* what;
        std::vector<double> differences; // kExcluded: a sample with difference 9 that is excluded
        // DBL_MAX stands for no SEP: with fewer than two usable differences the divisor n - 1
        // would be zero.
        double sep;
        short count; // the stored sample count afterwards
    };
    // The SEP is the sample standard deviation of the differences around their mean. For 1 and 3
    // the mean is 2, the squares add up to 2 and are divided by 1, giving sqrt(2). For 1, 2, 3, 4
    // the mean is 2.5 and the squares add up to 5, divided by 3. An excluded or invalid entry
    // between 1 and 3 must leave sqrt(2) unchanged.
    const Case cases[] = {
        {"two samples", {1.0, 3.0}, std::sqrt(2.0), 2},
        {"one sample", {1.0}, DBL_MAX, 1},
        {"all but one excluded", {2.0, kExcluded, kExcluded}, DBL_MAX, 1},
        {"three samples, one excluded", {1.0, kExcluded, 3.0}, std::sqrt(2.0), 2},
        {"an invalid difference is left out", {1.0, DBL_MAX, 3.0}, std::sqrt(2.0), 2},
        {"four samples", {1.0, 2.0, 3.0, 4.0}, std::sqrt(5.0 / 3.0), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedTable r;
        auto& t = r.t;
        int i = 0;
        for (double d : c.differences) {
            const QString id = QStringLiteral("S_%1").arg(++i);
            // The laboratory value stays at 10, so a prediction of 10 + d gives the difference d.
            // Both markers are handled before the addition: an excluded sample gets 19, hence a
            // difference of 9 that would visibly change the SEP if it were counted, and DBL_MAX is
            // passed on as the prediction itself.
            addSample(t, id, 10.0, d == kExcluded ? 19.0 : d == DBL_MAX ? DBL_MAX : 10.0 + d);
            if (d == kExcluded) {
                // The exclusion comes after the values, so the row holds a complete difference and
                // is left out by its flag alone.
                ASSERT_TRUE(t->Model().SetSampleExcluded(id, TRUE));
            }
        }
        PhotoTbl::CColumnNode* difference = t->Sep().DifferenceColumn();
        ASSERT_NE(difference, nullptr);
        const double sep = t->Sep().ComputeSep(*difference);
        // DBL_MAX is a marker and is compared exactly; a calculated SEP gets a tolerance for
        // rounding.
        if (c.sep == DBL_MAX)
            EXPECT_EQ(sep, DBL_MAX);
        else
            EXPECT_NEAR(sep, c.sep, 1e-9);
        // ComputeSep also overwrites the stored sample count with the number of differences it
        // used, even when there is no SEP. Three samples with one excluded leave 2, and a single
        // sample leaves 1.
        EXPECT_EQ(t->GetSepSamplesCnt(), c.count);
        EXPECT_TRUE(r.messages.messages().isEmpty());
    }
}

// The difference is predicted minus laboratory, 5 - 2 = 3. The expected text goes through the
// table's own digit format, so the check does not depend on the number of decimals.
TEST(SepGridSep, DifferenceFollowsThePrediction)
{
    RecordedTable r;
    auto& t = r.t;
    addSample(t, QStringLiteral("S_1"), 2.0, 5.0);
    const short diff = t->Model().GetColumnTblPos(sepString(IDS_SEP_DIFF));
    EXPECT_EQ(t.cellAt(1, diff), PhotoTbl::FormatNumber(3.0, t->DigitFormat()));
}

// Numbers that cannot be shown, such as infinity, are still accepted with answer 0 and appear as
// asterisks. An empty text, a date, an unknown column or an unknown sample is answered with 1 and
// leaves the cell alone.
TEST(SepGridSep, AddDataAnswersAndTexts)
{
    struct Case {
        const char* what;
        const char* column; // nullptr: the predicted column
        const char* sample;
        Variant value;
        LONG answer;
        const char* text; // the predicted cell afterwards (nullptr: unchanged)
    };
    const Case cases[] = {
        {"a number", nullptr, "S_1", Variant::fromDouble(4.5), 0, "4.500"},
        {"DBL_MAX", nullptr, "S_1", Variant::fromDouble(DBL_MAX), 0, "*****"},
        {"infinity", nullptr, "S_1", Variant::fromDouble(std::numeric_limits<double>::infinity()), 0,
         "*****"},
        {"not a number", nullptr, "S_1", Variant::fromDouble(std::nan("")), 0, "*****"},
        {"a short", nullptr, "S_1", shortOf(4), 0, "4"},
        {"an empty text", nullptr, "S_1", Variant::fromString(QString()), 1, nullptr},
        {"another type", nullptr, "S_1", Variant::fromDate(1.0), 1, nullptr},
        {"an unknown column", "Nothing", "S_1", Variant::fromDouble(1.0), 1, nullptr},
        {"a sample no row shows", nullptr, "S_9", Variant::fromDouble(1.0), 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedTable r;
        auto& t = r.t;
        addSample(t, QStringLiteral("S_1"), 1.0, 1.0);
        const short predicted = t->Model().GetColumnTblPos(sepString(IDS_SEP_PREDICTED));
        // Taken after addSample has written a prediction of 1.0, so a refused value is compared
        // with a filled cell and not with an empty one.
        const QString before = t.cellAt(1, predicted);
        const QString column = c.column ? QString::fromLatin1(c.column) : sepString(IDS_SEP_PREDICTED);
        Variant out;
        // The dispatch call itself succeeds in every case; whether the value was taken is told by
        // the returned long, 0 for yes and 1 for no.
        ASSERT_EQ(
            t.call(DISPID_SEP_ADDDATA,
                   {Variant::fromString(column), Variant::fromString(QString::fromLatin1(c.sample)), c.value},
                   &out),
            S_OK);
        EXPECT_EQ(out.lVal, c.answer);
        if (c.text) {
            // The text 4.500 in the table of cases stands for 4.5 in the table's digit format. The
            // other texts are compared as written, among them the short, which shows as a plain 4
            // without decimals.
            const QString expected = QString::fromLatin1(c.text) == QLatin1String("4.500")
                                         ? PhotoTbl::FormatNumber(4.5, t->DigitFormat())
                                         : QString::fromLatin1(c.text);
            EXPECT_EQ(t.cellAt(1, predicted), expected);
        } else {
            EXPECT_EQ(t.cellAt(1, predicted), before);
        }
    }
}

TEST(SepGridSep, RecalculateSepFiresRecalibratedTable)
{
    RecordedTable r;
    auto& t = r.t;
    addSample(t, QStringLiteral("S_1"), 1.0, 2.0);
    // The spy is attached after the sample is entered, so it counts just what the recalculation
    // emits.
    QSignalSpy recalibrated(t.control, &PhotoTbl::CPhotoTblCtrl::RecalibratedTable);
    Variant out;
    // One sample gives no SEP, yet the recalculation still answers 0 and fires its event.
    ASSERT_EQ(t.call(DISPID_SEP_RECALCULATESEP, {}, &out), S_OK);
    EXPECT_EQ(out.lVal, 0);
    // Without a result row only the recalculation tells the host.
    EXPECT_EQ(recalibrated.count(), 1);
    Variant complete;
    ASSERT_EQ(t.call(DISPID_SEP_ISSEPCALCCOMPLETE, {}, &complete), S_OK);
    EXPECT_EQ(complete.lVal, FALSE);
}

TEST(SepGridSep, ResultRowCarriesTheSepAndFollowsTheHostsValues)
{
    RecordedTable r;
    auto& t = r.t;
    addSample(t, QStringLiteral("S_1"), 10.0, 11.0);
    addSample(t, QStringLiteral("S_2"), 10.0, 13.0);
    // The samples were typed and not read by an instrument, so the test appends the result row
    // itself. The differences 1 and 3 make its SEP sqrt(2).
    ASSERT_TRUE(t->AddSepResultRow());
    const short row = short(t->Grid()->GetRowCount());
    // Looks the column up by its name on each call and reads it in the result row, whose number is
    // fixed above.
    const auto at = [&](const QString& column) { return t.cellAt(row, t->Model().GetColumnTblPos(column)); };
    // Two samples and the result row: nothing follows the result row, which is why the grid's last
    // row can be taken for it.
    EXPECT_EQ(row, 3);
    EXPECT_EQ(at(t->Automation().GetSampleIDColName()), QStringLiteral("SepResult"));
    EXPECT_EQ(at(t->Automation().GetTypeColName()), QStringLiteral("SEP"));
    EXPECT_EQ(at(t->Automation().GetCommentsColName()), QStringLiteral("Sep 计算结果"));
    EXPECT_FALSE(at(t->Automation().GetTimeColName()).isEmpty());
    EXPECT_FALSE(at(t->Automation().GetDateColName()).isEmpty());
    // The SEP stands in the difference column; the result row has no laboratory value of its own.
    EXPECT_TRUE(at(sepString(IDS_SEP_LAB_CONC)).isEmpty());
    EXPECT_EQ(at(sepString(IDS_SEP_DIFF)), PhotoTbl::FormatNumber(std::sqrt(2.0), t->DigitFormat()));
    EXPECT_EQ(t->SampleRows().GetSampleIDType(row), sampleSepResult);
    EXPECT_TRUE(t->IsSepCalcComplete());
    EXPECT_NE(
        t->Automation().GetNextSampleIDToRead().compare(QStringLiteral("SepResult"), Qt::CaseInsensitive), 0);

    // A new prediction refreshes the SEP without an event; RecalculateSep tells the host twice.
    QSignalSpy recalibrated(t.control, &PhotoTbl::CPhotoTblCtrl::RecalibratedTable);
    // The differences become 1 and 5: the mean is 3, the squares add up to 4 + 4 = 8 and are
    // divided by 1, so the SEP moves from sqrt(2) to sqrt(8).
    ASSERT_EQ(t->Automation().AddData(sepString(IDS_SEP_PREDICTED), QStringLiteral("S_2"),
                                      Variant::fromDouble(15.0)),
              0);
    EXPECT_EQ(at(sepString(IDS_SEP_DIFF)), PhotoTbl::FormatNumber(std::sqrt(8.0), t->DigitFormat()));
    EXPECT_EQ(recalibrated.count(), 0);
    ASSERT_EQ(t->Sep().RecalculateSep(), 0);
    // One event more than a table without a result row gives for the same call.
    EXPECT_EQ(recalibrated.count(), 2);
    EXPECT_EQ(t->GetSepSamplesCnt(), 2);
    EXPECT_TRUE(r.messages.messages().isEmpty());
    // The picture is written when the environment variable names a folder, and no check depends on
    // it. The folder is created first because saving an image does not create it.
    if (const QByteArray where = qgetenv("ORVEXA_SCREENSHOTS"); !where.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(where));
        t->grab().save(
            QDir(QString::fromLocal8Bit(where)).filePath(QStringLiteral("sepgrid-result-row.png")));
    }
}

TEST(SepGridSep, ClearAllDataNeedsTheDeletionRight)
{
    for (BOOL granted : {FALSE, TRUE}) {
        SCOPED_TRACE(granted);
        RecordedTable r;
        auto& t = r.t;
        addSample(t, QStringLiteral("S_1"), 1.0, 2.0);
        addSample(t, QStringLiteral("S_2"), 1.0, 4.0);
        // Differs from the 2 expected after clearing, so both the reset and its absence can be
        // seen.
        t->SetSepSamplesCnt(5);
        // Security mode is switched on before the rights are set, and the single token with right
        // 0 is the one thing that differs between the two passes.
        t->Automation().SetSecurityMode(TRUE);
        SECURITY_TOKEN token{};
        token.dwRightID = 0;
        token.bEnabled = granted;
        t->SetRights(&token, 1);
        QSignalSpy history(t.control, &PhotoTbl::CPhotoTblCtrl::HistoryUpdate);
        QSignalSpy recalibrated(t.control, &PhotoTbl::CPhotoTblCtrl::RecalibratedTable);
        // The call returns S_OK with or without the right; a refusal shows in the untouched rows
        // and count and in the missing events.
        ASSERT_EQ(t.call(DISPID_SEP_CLEARALLDATA, {}), S_OK);
        if (!granted) {
            EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S_1")), 1);
            EXPECT_EQ(history.count() + recalibrated.count(), 0);
            EXPECT_EQ(t->GetSepSamplesCnt(), 5);
            continue;
        }
        // Rows start at 1, so a position below 1 means that no row has this ID.
        EXPECT_LT(t->Model().GetRowPosBySampleIdName(QStringLiteral("S_1")), 1);
        EXPECT_LT(t->Model().GetRowPosBySampleIdName(QStringLiteral("S_2")), 1);
        ASSERT_EQ(history.count(), 1);
        // Compared character by character, including the double space in the middle and the space
        // at the end.
        EXPECT_EQ(history[0][0].toString(), QStringLiteral("S.E.P. - 全部清除  行数据 "));
        EXPECT_EQ(recalibrated.count(), 1);
        EXPECT_EQ(t->GetSepSamplesCnt(), 2);
    }
}

// Clearing the table goes further than clearing its data: the added wavelength column and the
// calibration data go as well, and the sample count returns from 7 to 2.
TEST(SepGridSep, ClearTableGivesANewTable)
{
    RecordedTable r;
    auto& t = r.t;
    addSample(t, QStringLiteral("S_1"), 1.0, 2.0);
    ASSERT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
    ASSERT_EQ(t->SepAutomation().AddCalibrationColumn(QStringLiteral("A500"), TRUE, QString()), 1);
    t->SetSepSamplesCnt(7);
    ASSERT_EQ(t.call(DISPID_SEP_CLEARTABLE, {}), S_OK);
    EXPECT_FALSE(t->SepAutomation().HaveCalibrationData());
    EXPECT_EQ(t->GetSepSamplesCnt(), 2);
    EXPECT_LT(t->Model().GetRowPosBySampleIdName(QStringLiteral("S_1")), 1);
    EXPECT_EQ(t->Model().FindColumnByName(QStringLiteral("A500"), TRUE), nullptr);
    // The new table has its difference column again, at position 8.
    EXPECT_EQ(t->Model().GetColumnTblPos(sepString(IDS_SEP_DIFF)), 8);
    EXPECT_TRUE(r.messages.messages().isEmpty());
}

TEST(SepGridSep, DataInAsciiOnlyForShownCells)
{
    RecordedTable r;
    auto& t = r.t;
    addSample(t, QStringLiteral("S_1"), 1.0, 2.5);
    // The date column exists but its cells are not shown, and the last column does not exist. Both
    // give an empty variant while the call still returns S_OK.
    const std::pair<QString, bool> cases[] = {
        {sepString(IDS_SEP_PREDICTED), true},
        {sepString(IDS_SEP_LAB_CONC), true},
        {t->Automation().GetDateColName(), false},
        {QStringLiteral("Nothing"), false},
    };
    for (const auto& [column, shown] : cases) {
        SCOPED_TRACE(column.toStdString());
        Variant out;
        ASSERT_EQ(t.call(DISPID_SEP_GETDATAINASCII,
                         {Variant::fromString(QStringLiteral("S_1")), Variant::fromString(column)}, &out),
                  S_OK);
        EXPECT_EQ(out.vt != VT_EMPTY, shown);
    }
    Variant predicted =
        t->TitledAutomation().GetDataInAscii(QStringLiteral("S_1"), sepString(IDS_SEP_PREDICTED));
    Variant number;
    // The value is converted to a double before comparing, so the test does not fix the variant
    // type in which it is returned.
    ASSERT_EQ(VariantChangeType(&number, &predicted, 0, VT_R8), S_OK);
    EXPECT_DOUBLE_EQ(number.dblVal, 2.5);
    EXPECT_EQ(t->TitledAutomation().GetDataInAscii(QStringLiteral("S_9"), sepString(IDS_SEP_PREDICTED)).vt,
              VT_EMPTY);
}

TEST(SepGridSep, TheSetsLastReadingAppendsTheResultRow)
{
    RecordedTable r;
    auto& t = r.t;
    // No set size is given here, so the test relies on a table starting with a set of two samples.
    // The column has to exist before a reading can name it.
    ASSERT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_1")), 0);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_2")), 0);
    // The readings differ in sample and value alone. The answer is 0 when the reading is taken and
    // 1 when it is refused.
    const auto read = [&](const char* id, double v) {
        return t->Automation().AddInstrumentData(
            QStringLiteral("A500"), QString::fromLatin1(id), QStringLiteral("S"), Variant::fromDouble(500.0),
            Variant::fromDouble(v), QStringLiteral("10:00:00"), QStringLiteral("2026-12-14"));
    };
    EXPECT_EQ(read("S_1", 0.5), 0);
    EXPECT_FALSE(t->IsSepCalcComplete());
    EXPECT_EQ(read("S_2", 0.7), 0);
    // Stops the test if the set is not complete, since the checks below take the last row for the
    // result row.
    ASSERT_TRUE(t->IsSepCalcComplete());
    const short row = short(t->Grid()->GetRowCount());
    EXPECT_EQ(row, 3);
    EXPECT_EQ(t->View().SampleIdAtRow(row), QStringLiteral("SepResult"));
    EXPECT_EQ(t.cellAt(row, t->Model().GetColumnTblPos(t->Automation().GetTypeColName())),
              QStringLiteral("SEP"));
    // No row is left for a third sample, and no reading goes into the result row.
    const int rows = int(t->Grid()->GetRowCount());
    EXPECT_EQ(read("S_3", 0.9), 1);
    EXPECT_EQ(read("SepResult", 0.9), 1);
    EXPECT_EQ(int(t->Grid()->GetRowCount()), rows);
    EXPECT_NE(
        t->Automation().GetNextSampleIDToRead().compare(QStringLiteral("SepResult"), Qt::CaseInsensitive), 0);
}

// A type is written as a code but shown as its full name, so a becomes Average and rep becomes
// Repeat. An unknown code is answered with 1 and the old type stays, while a comment is stored as
// written.
TEST(SepGridSep, AddDataTextsAndTypeCodes)
{
    struct Case {
        const char* what;
        bool typeColumn; // else the comments column
        const char* written;
        LONG answer;
        const char* shown; // nullptr: unchanged
    } cases[] = {
        {"a type code a", true, "a", 0, "Average"},  {"a type code S", true, "S", 0, "Standard"},
        {"a type code r", true, "rep", 0, "Repeat"}, {"an unknown type code", true, "x", 1, nullptr},
        {"a comment", false, "lot 7", 0, "lot 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedTable r;
        auto& t = r.t;
        addSample(t, QStringLiteral("S_1"), 1.0, 1.0);
        const QString column =
            c.typeColumn ? t->Automation().GetTypeColName() : t->Automation().GetCommentsColName();
        const short pos = t->Model().GetColumnTblPos(column);
        const QString before = t.cellAt(1, pos);
        EXPECT_EQ(t->Automation().AddData(column, QStringLiteral("S_1"),
                                          Variant::fromString(QString::fromLatin1(c.written))),
                  c.answer);
        EXPECT_EQ(t.cellAt(1, pos), c.shown ? QString::fromLatin1(c.shown) : before);
    }
}

} // namespace SepGridSepTesting
