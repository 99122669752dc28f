// Readings from the instrument: repeat rows and their average, blank rows and the correction of
// the readings after a blank, blank-row names.
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "UnknownGridTestSupport.h"

#include <QSignalSpy>

#include <algorithm>
#include <cmath>

using namespace UnknownGrid;
using PhotoTbl::CPhotoTblCtrl;
using UnknownGridTest::Table;

namespace UnknownGridReadingsTesting {

struct Row {
    const char* id;
    const char* type;
    const char* reading;
};

// Entry i of the list is compared with grid row i + 1, because the sample rows count from 1. Cells
// are compared as displayed text, so a reading of 1.0 has to be listed as "1.000". Rows below the
// end of the list are not looked at.
void expectRows(const Table& t, const std::vector<Row>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        const int row = int(i + 1);
        EXPECT_EQ(t.cellAt(row, 1), QString::fromLatin1(rows[i].id));
        EXPECT_EQ(t.cellAt(row, t->Model().GetTypeColumnTblPos()), QString::fromLatin1(rows[i].type));
        EXPECT_EQ(t.cellAt(row, t->Model().GetColumnTblPos(QStringLiteral("A"))),
                  QString::fromLatin1(rows[i].reading));
    }
}

// A VARIANT holding a double array (the caller clears it).
VARIANT doubles(const std::vector<double>& values)
{
    // The type tag has to agree with the array's element type: VariantClear goes by it when it
    // frees the array.
    VARIANT v{};
    v.vt = VT_ARRAY | VT_R8;
    v.parray = SafeArrayCreateVector(VT_R8, 0, ULONG(values.size()));
    // The index is a LONG because SafeArrayPutElement takes its address; the value is copied into
    // the array, so the vector may go away afterwards.
    for (LONG i = 0; i < LONG(values.size()); ++i)
        SafeArrayPutElement(v.parray, &i, &values[size_t(i)]);
    return v;
}

// Three readings under the one name S fill S, S-2 and S-3; the third completes the set and brings
// S-Avg with (1 + 2 + 3) / 3 = 2.
TEST(UnknownGridReadings, RepeatsThenTheirAverage)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A"));
    t->UnknownAutomation().SetRepeatCount(3);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S")), 0);
    QSignalSpy added(t.control, &CPhotoTblCtrl::AddedInstrumentData);
    for (double v : {1.0, 2.0, 3.0})
        t.read(QStringLiteral("A"), QStringLiteral("S"), v);
    expectRows(t, {{"S", "Unk-Repeat", "1.000"},
                   {"S-2", "Unk-Repeat", "2.000"},
                   {"S-3", "Unk-Repeat", "3.000"},
                   {"S-Avg", "Average", "2.000"}});
    EXPECT_EQ(t.cell(QStringLiteral("S-Avg"), t->Automation().GetCommentsColName()),
              QStringLiteral("Avg of preceding  3 Samples"));
    // Only the average reaches the host as a reading.
    ASSERT_EQ(added.count(), 1);
    // The third signal argument is the reading's value.
    EXPECT_DOUBLE_EQ(added[0][2].toDouble(), 2.0);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// The sample and the blank go through the same steps with different type texts: S averages (1 + 3)
// / 2 = 2.000 and B averages (0.1 + 0.3) / 2 = 0.200. The sample has to come first, since a blank
// in the first row is read once, without repeats.
TEST(UnknownGridReadings, ABlankWithRepeats)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A"));
    t->UnknownAutomation().SetRepeatCount(2);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S")), 0);
    for (double v : {1.0, 3.0})
        t.read(QStringLiteral("A"), QStringLiteral("S"), v);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("B")), 0);
    // The last argument makes this a blank reading; the row's name, also B, is a separate
    // argument.
    for (double v : {0.1, 0.3})
        t.read(QStringLiteral("A"), QStringLiteral("B"), v, "B");
    expectRows(t, {{"S", "Unk-Repeat", "1.000"},
                   {"S-2", "Unk-Repeat", "3.000"},
                   {"S-Avg", "Average", "2.000"},
                   {"B", "Blnk-Repeat", "0.100"},
                   {"B-2", "Blnk-Repeat", "0.300"},
                   {"B-Avg", "Blnk_Avg", "0.200"}});
}

// A row's type text stays once it has one: a reading of another column names no new type.
TEST(UnknownGridReadings, ARowKeepsTheTypeOfItsFirstReading)
{
    // Both orders are tried, so the result can't come from one type outranking the other:
    // whichever is read first has to stay.
    struct Case {
        const char* first;
        const char* second;
        short sampleType; // of the first
    } cases[] = {{"Unknown", "Average", PhotoTbl::sampleUnknown},
                 {"Average", "Unknown", PhotoTbl::sampleAverage}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(QStringLiteral("A"));
        t.addWavelength(QStringLiteral("B"));
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
        t.read(QStringLiteral("A"), QStringLiteral("S1"), 0.1, c.first);
        ASSERT_EQ(t.cell(QStringLiteral("S1"), t->Automation().GetTypeColName()), QLatin1String(c.first));
        t.read(QStringLiteral("B"), QStringLiteral("S1"), 0.2, c.second);
        // The second reading itself is still stored; only its type is passed over.
        EXPECT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("B")), QStringLiteral("0.200"));
        EXPECT_EQ(t.cell(QStringLiteral("S1"), t->Automation().GetTypeColName()), QLatin1String(c.first));
        EXPECT_EQ(t->SampleRows().GetSampleIDType(1), c.sampleType);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// The average of a sample's repeats reaches the host as a reading; a blank's average does not.
TEST(UnknownGridReadings, OnlyASampleAverageIsReportedAsAReading)
{
    struct Case {
        const char* type;
        int reported;
    };
    for (const Case c : {Case{"U", 1}, Case{"B", 0}}) {
        SCOPED_TRACE(c.type);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(QStringLiteral("A"));
        t->UnknownAutomation().SetRepeatCount(2);
        // A sample first: a blank in the first row is read once, without repeats.
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("U")), 0);
        for (double v : {1.0, 3.0})
            t.read(QStringLiteral("A"), QStringLiteral("U"), v);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S")), 0);
        // Built after U's two readings, so that U's own average is not counted and the spy sees
        // only what S brings.
        QSignalSpy added(t.control, &CPhotoTblCtrl::AddedInstrumentData);
        for (double v : {0.1, 0.3})
            t.read(QStringLiteral("A"), QStringLiteral("S"), v, c.type);
        // U, U-2 and U-Avg take rows 1 to 3 and S and S-2 rows 4 and 5, which puts S's average in
        // row 6. Without that row a count of 0 for the blank would prove nothing.
        ASSERT_EQ(t.cellAt(6, 1), QStringLiteral("S-Avg"));
        ASSERT_EQ(added.count(), c.reported);
        if (c.reported) {
            EXPECT_DOUBLE_EQ(added[0][2].toDouble(), 0.2);
        }
    }
}

// A fixed-point column takes a single value, so three points leave the cell showing asterisks. The
// host still gets its signal, with DBL_MAX in the place of the reading.
TEST(UnknownGridReadings, ASpectrumForAFixedPointColumnIsNoReading)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A"));
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
    VARIANT x = doubles({400, 500, 600}), y = doubles({0.1, 0.2, 0.3});
    QSignalSpy added(t.control, &CPhotoTblCtrl::AddedInstrumentData);
    t->Automation().AddInstrumentData(QStringLiteral("A"), QStringLiteral("S1"), QStringLiteral("U"), x, y,
                                      QString(), QString());
    // The test owns both arrays, so it clears them once the call is over.
    VariantClear(&x);
    VariantClear(&y);
    EXPECT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("A")), QStringLiteral("*****"));
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added[0][2].toDouble(), DBL_MAX);
}

// A range column set up as the method's hosts set it (a range, then how it is evaluated) evaluates
// the scanned spectrum that way: the peak, the valley, the maximum, the minimum, the area.
TEST(UnknownGridReadings, ARangeColumnEvaluatesTheScannedSpectrumAsItIsSetUp)
{
    // From 600 down to 400 nm in 2 nm steps: a band at 500 nm over a dip at 440 nm.
    std::vector<double> xs, ys;
    // The steps are whole numbers, which a double holds exactly, so the loop ends on 400 itself
    // and gives 101 points. The x values run downwards, in the same direction as the range given
    // to the column.
    for (double nm = 600; nm >= 400; nm -= 2) {
        xs.push_back(nm);
        // At 500 nm the band gives 0.2 + 0.5 = 0.7, as the dip is practically zero there. At 440
        // nm the band has faded to 0.5 * exp(-9), about 0.00006, so the dip leaves 0.2 - 0.15 =
        // 0.05. These are the expected peak and valley.
        ys.push_back(0.2 + 0.5 * std::exp(-std::pow((nm - 500) / 20, 2)) -
                     0.15 * std::exp(-std::pow((nm - 440) / 10, 2)));
    }
    // The expected area is a sum of rectangles: the first point is left out and each of the other
    // 100 values is multiplied by the step. The step is taken as 402 - 400 = 2, the earlier x
    // minus the later, so the area is positive although the scan runs downwards.
    double area = 0;
    for (size_t i = 1; i < ys.size(); ++i)
        area += ys[i];
    area *= xs[xs.size() - 2] - xs.back();
    // The tolerance of 0.0005 is the most that rounding to three decimals can take off a displayed
    // value. The peak and the valley are compared with rounded figures and get ten times that.
    const struct {
        const char* what;
        short evaluation;
        double expected, within;
    } cases[] = {{"peak", 0, 0.7, 0.005},
                 {"valley", 1, 0.05, 0.005},
                 {"maximum", 2, *std::max_element(ys.begin(), ys.end()), 0.0005},
                 {"minimum", 3, *std::min_element(ys.begin(), ys.end()), 0.0005},
                 {"area", 4, area, 0.0005}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        ASSERT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("R"), TRUE, QString()), 0);
        // The column has to exist before its parameters can be set, and both are in place before
        // the spectrum arrives.
        ASSERT_EQ(
            t->Automation().AddWavelengthColParams(QStringLiteral("R"), TRUE, c.evaluation, 600.0, 400.0), 0);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
        VARIANT x = doubles(xs), y = doubles(ys);
        t->Automation().AddInstrumentData(QStringLiteral("R"), QStringLiteral("S1"), QStringLiteral("U"), x,
                                          y, QString(), QString());
        VariantClear(&x);
        VariantClear(&y);
        bool number = false;
        const double shown = t.cell(QStringLiteral("S1"), QStringLiteral("R")).toDouble(&number);
        EXPECT_TRUE(number) << t.cell(QStringLiteral("S1"), QStringLiteral("R")).toStdString();
        if (number) {
            EXPECT_NEAR(shown, c.expected, c.within);
        }
    }
}

// The blank of 0.1 is taken off the later reading of 0.5, so S1 shows 0.400; once the blank is
// excluded S1 shows 0.500 again. This works only if the raw reading survives the correction.
TEST(UnknownGridReadings, ReadingsAfterABlankAreCorrectedUntilTheBlankIsExcluded)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A"));
    t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
    t->SetCurveColumnName(QStringLiteral("A"));
    t->Automation().DoBlanks(1);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("B")), 0);
    // The blank is read before S1 and sits in the row above it, which makes S1 a reading after the
    // blank.
    t.read(QStringLiteral("A"), QStringLiteral("B"), 0.1, "B");
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
    t.read(QStringLiteral("A"), QStringLiteral("S1"), 0.5);
    EXPECT_EQ(t.cell(QStringLiteral("B"), t->Automation().GetTypeColName()), QStringLiteral("Blank"));
    EXPECT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("A")), QStringLiteral("0.400"));

    // The check box refuses a blank row.
    const short exclude = t->Model().GetColumnTblPos(t->Automation().GetExcludeColName());
    EXPECT_FALSE(t->UserEntry().ToggleExclude(1, exclude));
    EXPECT_EQ(messages.ids(), QList<UINT>{527});

    // The host excludes the blank: the readings after it are raw again, and it is told.
    QSignalSpy excluded(t.control, &CPhotoTblCtrl::ExcludeSampleID);
    // This way in, AddData on the exclude column, is open for the very row where ToggleExclude has
    // just been refused.
    Platform::Com::Variant on = Platform::Com::Variant::fromString(QStringLiteral("1"));
    EXPECT_EQ(t->Automation().AddData(t->Automation().GetExcludeColName(), QStringLiteral("B"), on), 0);
    EXPECT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("A")), QStringLiteral("0.500"));
    ASSERT_EQ(excluded.count(), 1);
    // The first argument names the sample and the third tells whether it is now excluded.
    EXPECT_EQ(excluded[0][0].toString(), QStringLiteral("B"));
    EXPECT_TRUE(excluded[0][2].toBool());

    // A repaint changes nothing and fires nothing.
    QSignalSpy anything(t.control, &CPhotoTblCtrl::ModifiedTable);
    t->show();
    t->repaint();
    // Grabbing renders the widget into a pixmap, so the cells are painted even if the window has
    // not been drawn on screen yet.
    t->grab();
    EXPECT_EQ(t.cell(QStringLiteral("S1"), QStringLiteral("A")), QStringLiteral("0.500"));
    EXPECT_EQ(anything.count(), 0);
    EXPECT_EQ(excluded.count(), 1);
    t->hide();
}

// The cases share one table and build on each other, so their order matters. "B-Avg" loses its
// hyphen and the new name is answered; "B-1" is taken as it is and the out name stays untouched.
// S1 already belongs to the sample, so the blank becomes S1(B), and as that is then taken too, the
// next one becomes S1(B2).
TEST(UnknownGridReadings, BlankRowNames)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
    struct Case {
        const char* name;
        const char* answered; // what the out name holds afterwards
        const char* row1;
    } cases[] = {
        {"B-Avg", "BAvg", "BAvg"},
        {"B-1", "untouched", "B-1"},
        {"S1", "S1(B)", "S1(B)"},
        {"S1", "S1(B2)", "S1(B2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString out = QStringLiteral("untouched");
        EXPECT_EQ(t->UnknownAutomation().AddBlankRow(QString::fromLatin1(c.name), &out), 0);
        EXPECT_EQ(out, QString::fromLatin1(c.answered));
        EXPECT_EQ(t.cellAt(1, 1), QString::fromLatin1(c.row1));
    }
    // The sample keeps its own row, now below the blank rows.
    EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S1")), 5);
    EXPECT_EQ(t.cellAt(5, 1), QStringLiteral("S1"));
}

} // namespace UnknownGridReadingsTesting
