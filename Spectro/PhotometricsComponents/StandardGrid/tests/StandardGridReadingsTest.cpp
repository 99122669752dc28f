// Readings as the host sends them: rows of repeats closed by their average, the events each
// reading fires, invalid readings, and blanks kept off the calibration curve.
#include "StandardGridTestSupport.h"

#include "Platform/Com/Automation.h"

#include <QSignalSpy>

using namespace StandardGrid;
using PhotoTbl::CPhotoTblCtrl;
using StandardGridTest::Table;

namespace StandardGridReadingsTesting {

using StandardGridTest::number;

// Sends single readings through AddInstrumentData and checks what the table makes of them: cell
// texts, return codes and the signals it fires. Each test builds a table of its own, adds the
// columns, the repeat count if it matters, and the rows, and only then attaches its signal spies,
// so that what they count comes from the readings alone. The sending helper fixes the wavelength,
// time and date and leaves sample, value, type and column to the test. Cells are found by column
// name, so the checks do not depend on where a column stands.
LONG read(Table& t, const QString& sample, double value, const char* type = "S",
          const QString& column = QStringLiteral("A500"))
{
    return t->Automation().AddInstrumentData(column, sample, QLatin1String(type), number(500.0),
                                             number(value), QStringLiteral("10:00:00"),
                                             QStringLiteral("2026-12-14"));
}

QString cell(const Table& t, int row, const char* column)
{
    return t.cellAt(row, t->Model().GetColumnTblPos(QLatin1String(column)));
}

// The host sends the same ID three times; the table itself gives the second and third reading
// their own rows, Std_1-2 and Std_1-3, and closes the set with Std_1-Avg in row 4. The average is
// (0.100 + 0.110 + 0.120) / 3 = 0.110.
TEST(StandardGridReadings, ThreeRepeatsAndTheirAverage)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A500"));
    t->OwnAutomation().SetRepeatCount(3);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    QSignalSpy added(t.control, &CPhotoTblCtrl::AddedInstrumentData);
    for (double v : {0.100, 0.110, 0.120})
        EXPECT_EQ(read(t, QStringLiteral("Std_1"), v), 0);
    const char* ids[] = {"Std_1", "Std_1-2", "Std_1-3", "Std_1-Avg"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(t.cellAt(i + 1, 1), QLatin1String(ids[i])) << i;
    for (int row = 1; row <= 3; ++row)
        EXPECT_EQ(cell(t, row, "Type"), QStringLiteral("Std-Repeat")) << row;
    EXPECT_EQ(cell(t, 4, "A500"), QStringLiteral("0.110"));
    EXPECT_EQ(cell(t, 4, "Comments"), QStringLiteral("Avg of preceding 3 Samples"));
    ASSERT_EQ(added.count(), 1) << "the average row's reading only";
    // The first argument is the row, 4 after three repeats, and the third is the value.
    EXPECT_EQ(added.at(0).at(0).toInt(), 4);
    // A mean of decimal fractions is not exact in binary, so this compares with a tolerance of a
    // few last digits, not bit for bit.
    EXPECT_DOUBLE_EQ(added.at(0).at(2).toDouble(), 0.11);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// DBL_MAX stands for an invalid reading and is shown as five asterisks. With a repeat count of 1
// even an invalid standard fires its event, while a blank fires none. With a count of 3 the first
// reading fires none, because the set is still open.
TEST(StandardGridReadings, EventsOfSingleReadings)
{
    struct Case {
        const char* name;
        int repeats;
        double value;
        const char* type;
        const char* shown;
        int events;
    } cases[] = {
        {"standard", 1, 0.25, "S", "0.250", 1},
        {"invalid standard", 1, DBL_MAX, "S", "*****", 1},
        {"blank", 1, 0.05, "B", "0.050", 0},
        {"invalid repeat", 3, DBL_MAX, "S", "*****", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Table t;
        t.addWavelength(QStringLiteral("A500"));
        t->OwnAutomation().SetRepeatCount(SHORT(c.repeats));
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        QSignalSpy added(t.control, &CPhotoTblCtrl::AddedInstrumentData);
        EXPECT_EQ(read(t, QStringLiteral("Std_1"), c.value, c.type), 0);
        EXPECT_EQ(cell(t, 1, "A500"), QLatin1String(c.shown));
        EXPECT_EQ(added.count(), c.events);
    }
}

// The reading is accepted with 0, but a column set up for the range 400 to 600 cannot evaluate one
// plain number, so its cell gets the invalid mark and not 0.500.
TEST(StandardGridReadings, PlainNumbersForASpectrumColumnAreNoReading)
{
    Table t;
    ASSERT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("Peak"), TRUE, QString()), 0);
    ASSERT_EQ(t->Automation().AddWavelengthColParams(QStringLiteral("Peak"), 1, 0, 400.0, 600.0), 0);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    EXPECT_EQ(read(t, QStringLiteral("Std_1"), 0.5, "S", QStringLiteral("Peak")), 0);
    EXPECT_EQ(cell(t, 1, "Peak"), QStringLiteral("*****"));
}

// Both calls answer 1. The readings are sent as blanks so that a reading wrongly taken in could
// also leave its trace in the blank list.
TEST(StandardGridReadings, UnknownColumnOrSampleChangesNothing)
{
    Table t;
    t.addWavelength(QStringLiteral("A500"));
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    QSignalSpy measured(t.control, &CPhotoTblCtrl::HaveMeasurement);
    EXPECT_EQ(read(t, QStringLiteral("Std_1"), 0.2, "B", QStringLiteral("A999")), 1);
    EXPECT_EQ(read(t, QStringLiteral("Nobody"), 0.2, "B"), 1);
    EXPECT_EQ(measured.count(), 0);
    EXPECT_FALSE(t->Automation().HaveMeasuredData());
    // Both forms are accepted: a variant with nothing in it, or an array of strings.
    EXPECT_TRUE(t->Automation().GetBlankList().vt == VT_EMPTY ||
                t->Automation().GetBlankList().vt == (VT_ARRAY | VT_BSTR));
    EXPECT_EQ(cell(t, 1, "A500"), QString());
}

// A row that holds a reading keeps its type when a reading of another column names another.
TEST(StandardGridReadings, ARowKeepsTheTypeOfItsFirstReading)
{
    // Type names as the host may write them in full, in both orders, so that neither type wins
    // over the other by rank; only the first reading decides.
    struct Case {
        const char* first;
        const char* second;
    } cases[] = {{"Blank", "Standard"}, {"Standard", "Blank"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(QStringLiteral("A500"));
        t.addWavelength(QStringLiteral("A600"));
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        ASSERT_EQ(read(t, QStringLiteral("Std_1"), 0.1, c.first), 0);
        ASSERT_EQ(cell(t, 1, "Type"), QLatin1String(c.first));
        // The second reading goes to the other column of the same row, so it fills A600 and opens
        // no new row.
        ASSERT_EQ(read(t, QStringLiteral("Std_1"), 0.2, c.second, QStringLiteral("A600")), 0);
        EXPECT_EQ(cell(t, 1, "A600"), QStringLiteral("0.200"));
        EXPECT_EQ(cell(t, 1, "Type"), QLatin1String(c.first));
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(StandardGridReadings, BlanksNeverReachTheCurve)
{
    Table t;
    t.addWavelength(QStringLiteral("A500"));
    // Any answer from 0 upwards counts as success here, unlike the calls that must answer exactly
    // 0.
    ASSERT_EQ(t->Automation().AddCurveColumn(QStringLiteral("Conc"), TRUE, QString()) >= 0, true);
    t->SetCurveColumnName(QStringLiteral("A500"));
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Blank1")), 0);
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
    QSignalSpy curve(t.control, &CPhotoTblCtrl::CalCurveData);
    // The blank goes first: the count must still be 0 after it. The standard that follows raises
    // it to 1, which proves that the signal does fire in this setup.
    read(t, QStringLiteral("Blank1"), 0.05, "B");
    EXPECT_EQ(curve.count(), 0);
    read(t, QStringLiteral("Std_1"), 0.3, "S");
    EXPECT_EQ(curve.count(), 1);
}

// One invalid repeat spoils the whole average. The two valid readings, 0.100 and 0.120, would also
// average to 0.110, so the asterisks prove that the invalid one was not simply left out. Repeats
// of a blank are averaged like standards but not reported.
TEST(StandardGridReadings, OnlyAValidAverageOfStandardsIsReported)
{
    struct Case {
        const char* name;
        double second;
        const char* type;
        const char* shown;
        int events;
    } cases[] = {
        {"valid standard repeats", 0.110, "S", "0.110", 1},
        {"one invalid repeat", DBL_MAX, "S", "*****", 0},
        {"blank repeats", 0.110, "B", "0.110", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(QStringLiteral("A500"));
        t->OwnAutomation().SetRepeatCount(3);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        QSignalSpy added(t.control, &CPhotoTblCtrl::AddedInstrumentData);
        for (double v : {0.100, c.second, 0.120})
            EXPECT_EQ(read(t, QStringLiteral("Std_1"), v, c.type), 0);
        // Row 4 is the average, below the three repeats.
        EXPECT_EQ(cell(t, 4, "A500"), QLatin1String(c.shown));
        EXPECT_EQ(added.count(), c.events);
    }
}

} // namespace StandardGridReadingsTesting
