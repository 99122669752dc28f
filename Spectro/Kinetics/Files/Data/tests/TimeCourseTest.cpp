// The time-course data set (readings, parameter lines, the reading nearest a time, its stored
// form) and the event table.
#include "Spectro/Kinetics/Files/Data/tests/LayoutFixture.h"

#include "Testing/TestEnvironment.h"

#include <cmath>
#include <limits>

using namespace KineticsTest;

namespace {

// Readings at t0, t0 + step, ... (n of them).
CTmcElementData evenCourse(int n, double t0, double step)
{
    CTmcElementData set;
    set.m_nPoints = n;
    // At least one element is allocated, so a course of no readings still passes arrays that are
    // not null. make_unique also zeroes the values, which is all these tests need.
    auto times = std::make_unique<double[]>(size_t(std::max(n, 1)));
    auto values = std::make_unique<double[]>(size_t(std::max(n, 1)));
    for (int i = 0; i < n; ++i)
        times[size_t(i)] = t0 + i * step;
    // The times are given in seconds. With an infinite step the first time is t0 + 0 * inf, which
    // is NaN, and the later ones are infinite.
    set.SetDataArray(n, std::move(values));
    set.SetTimeArray(TimeUnitSeconds, n, std::move(times));
    return set;
}

} // namespace

class TimeCourse : public Testing::TempEnvTest {};

// The accepted cases fit floor((time in seconds - t0) / step + 0.5), with -1 when the result is
// not an index from 0 to n - 1. For 15.0 that is floor(2.5 + 0.5) = 3; for 31.001 it is 11, one
// past the last of 11 readings.
TEST_F(TimeCourse, TheReadingNearestATime)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        int n;
        // Both are in seconds, whereas time below is in the case's unit: 0 seconds, 1 minutes, 2
        // hours. A time of 2.0 hours is 7200 s, and (7200 - 3600) / 1800 gives index 2.
        double t0, step;
        int unit;
        double time;
        qint32 index;
    };
    const Case cases[] = {
        {11, 10, 2, 0, 9.0, 0},           // half a step before the first reading
        {11, 10, 2, 0, 8.999, -1},        // just before that
        {11, 10, 2, 0, 30.999, 10},       // just below the last reading + half a step
        {11, 10, 2, 0, 31.001, -1},       // just above it
        {11, 10, 2, 0, 15.0, 3},          // half-way rounds up
        {11, 10, 2, 1, 20.0 / 60.0, 5},   // minutes
        {11, 3600, 1800, 2, 2.0, 2},      // hours
        {1, 10, 2, 0, 10.0, -1},          // one reading
        {11, 10, 0, 0, 10.0, -1},         // no step: no division by zero
        {11, 10, -2, 0, 5.0, -1},         // a step backwards
        {11, 10, 2, 0, std::nan(""), -1}, // not a time
        {11, 10, 2, 0, inf, -1},          {3, 0, inf, 0, 0.0, -1}, // a step that is not finite
    };
    for (const Case& c : cases) {
        const CTmcElementData set = evenCourse(c.n, c.t0, c.step);
        EXPECT_EQ(set.TimeToIndex(c.unit, c.time), c.index) << c.n << " " << c.step << " " << c.time;
    }
    // A set that was never given any arrays must answer -1 as well.
    CTmcElementData none;
    EXPECT_EQ(none.TimeToIndex(0, 0.0), -1);
}

// The end time is that of the last reading, so 51 readings 2 s apart end at 50 * 2 = 100 s, or
// 1.67 minutes, and the rate is 2 / 60 = 0.033 minutes. Nonzero values below 1 get two significant
// digits, others two decimals.
TEST_F(TimeCourse, ParameterLinesInTheAcquisitionsUnit)
{
    struct Case {
        int n;
        double step;
        int unit;
        QStringList values;
    };
    const Case cases[] = {
        {51, 2, 1, {"0.00 Minute", "1.67 Minute", "51", "0.033 Minute"}},
        {51, 2, 0, {"0.00 Second", "100.00 Second", "51", "2.00 Second"}},
        {3, 7200, 2, {"0.00 Hour", "4.00 Hour", "3", "2.00 Hour"}},
        {11, 0.0012, 0, {"0.00 Second", "0.012 Second", "11", "0.0012 Second"}}, // more decimals below 1
        {1, 2, 1, {"0.00 Minute", "", "1", ""}}, // one reading: no end time, no rate
        {0, 2, 1, {"", "", "0", ""}},
    };
    for (const Case& c : cases) {
        CTmcElementData set = evenCourse(c.n, 0, c.step);
        // Set after the times were passed in seconds: it picks the unit of the lines and leaves
        // the readings as they are.
        set.m_nTimeUnit = c.unit;
        QString title;
        QStringList names, values;
        set.GetParameterLines(title, names, values);
        EXPECT_EQ(title, QStringLiteral("Acquisition Parameters"));
        // The four names are expected even without readings; a value that cannot be given is an
        // empty string, so names and values keep matching by index.
        EXPECT_EQ(names, (QStringList{"Start Time", "End Time", "Data Points", "Acquisition Rate"}));
        EXPECT_EQ(values, c.values) << c.n << " " << c.step;
    }
}

TEST_F(TimeCourse, MinutesAreStoredAsSecondsAndTheRegionIsNotShownAfterLoading)
{
    // Readings every 30 s of an acquisition in minutes: given in minutes.
    CTmcElementData set;
    set.SetDataSetName(QStringLiteral("Slow"));
    set.m_nPoints = 4;
    set.m_nTimeUnit = TimeUnitMinutes;
    set.m_nRegionShown = 1;
    auto minutes = std::make_unique<double[]>(4);
    auto values = std::make_unique<double[]>(4);
    for (int i = 0; i < 4; ++i) {
        // Gives 0, 0.5, 1 and 1.5 minutes, which must come back as 0, 30, 60 and 90 seconds.
        minutes[size_t(i)] = 0.5 * i;
        values[size_t(i)] = i;
    }
    set.SetDataArray(4, std::move(values));
    // These are ASSERTs because the lines that follow index the returned array, which would crash
    // on null.
    ASSERT_TRUE(set.SetTimeArray(TimeUnitMinutes, 4, std::move(minutes)));
    ASSERT_TRUE(set.GetTimeArray(TimeUnitSeconds));
    EXPECT_EQ(set.GetTimeArray(TimeUnitSeconds)[3], 90.0);
    // Exact equality is meant: 60.0 / 3600 and 1.0 / 60 are the same ratio and round to the same
    // double.
    EXPECT_EQ(set.GetTimeArray(TimeUnitHours)[2], 1.0 / 60.0);
    // 3 is one past the hours unit, and an unknown unit gives null instead of an unconverted
    // array.
    EXPECT_EQ(set.GetTimeArray(3), nullptr);
    // Needed only because Save refuses a set without a method.
    set.m_method = holderWith("method");

    ComPtr<IStorage> root = Testing::memoryStorage();
    set.Save(QStringLiteral("DataSet1"), root.get());
    ComPtr<IStorage> stored;
    ASSERT_EQ(root->OpenStorage(olestr(QStringLiteral("DataSet1")), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                nullptr, 0, stored.put()),
              S_OK);
    // The stream holds the mode (unset, 0), the count 4, the times in seconds although they were
    // given in minutes, and then the values.
    EXPECT_EQ(Testing::streamBytes(stored.get(), QStringLiteral("DataArrayStm")),
              QByteArray(Bytes().i32(0).i32(4).f64(0).f64(30).f64(60).f64(90).f64(0).f64(1).f64(2).f64(3)));
    // The storage was opened for exclusive use, so it has to be released before Load opens the
    // same element.
    stored.reset();

    CKineFileVersion version(Spectrum::CVersionInfo(CLSID_KineticsModule, 0, 0, kKineticsFileFormatVersion));
    CTmcElementData read;
    read.Load(QStringLiteral("DataSet1"), root.get(), &version);
    EXPECT_EQ(read.m_nRegionShown, 0);
    EXPECT_EQ(read.GetDataSetName(), QStringLiteral("Slow"));
    ASSERT_TRUE(read.GetTimeArray(TimeUnitMinutes));
    // Compared without a tolerance, so the conversion has to be a division by 60; multiplying by a
    // rounded 1/60 could differ in the last bit.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read.GetTimeArray(TimeUnitMinutes)[i], read.GetTimeArray(TimeUnitSeconds)[i] / 60);
    QString title;
    QStringList names, lines;
    read.GetParameterLines(title, names, lines);
    EXPECT_EQ(lines.value(0), QStringLiteral("0.00 Minute"));

    // A copy is deep: the arrays and holders are its own.
    CTmcElementData copy(read);
    // Clearing the source after copying exposes shared arrays, since the copy must still hold its
    // readings afterwards.
    read.ResetData();
    ASSERT_TRUE(copy.GetDataArray());
    EXPECT_EQ(copy.GetDataArray()[3], 3.0);
    EXPECT_FALSE(copy.m_method.IsEmpty());
    EXPECT_NE(copy.m_method.GetLockBytes(), read.m_method.GetLockBytes());
}

TEST_F(TimeCourse, ADataSetWithoutAMethodCannotBeSavedAndTheFailureNamesIt)
{
    // evenCourse sets no method, which is the one thing this test needs to be lacking.
    CTmcElementData set = evenCourse(3, 0, 1);
    set.SetDataSetName(QStringLiteral("No method here"));
    ComPtr<IStorage> root = Testing::memoryStorage();
    try {
        set.Save(QStringLiteral("DataSet1"), root.get());
        // FAIL records the failure and returns rather than throwing, so the handler below sees
        // only what Save throws.
        FAIL() << "saved without a method";
    } catch (const CFileException& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("No method here"))) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(QStringLiteral("MethodOcxStg"))) << qPrintable(e.message());
    }
}

TEST_F(TimeCourse, EventTables)
{
    // The end lies 25 hours after the start, so a form that kept only a time of day, or rounded
    // it, would fail the exact comparison below.
    const TevUtil::CIntlDateTime start(45000.25), end(45000.25 + 25.0 / 24.0);
    struct Case {
        int count;
        QByteArray stored;
    };
    // An event is its start, its end and its text after a common count. One "Stirred" event takes
    // 4 + 12 + 12 + 1 + 7 = 36 bytes.
    const Case cases[] = {
        {0, Bytes().i32(0)},
        {1, Bytes().i32(1).date(45000.25).date(45000.25 + 25.0 / 24.0).str(QStringLiteral("Stirred"))},
    };
    for (const Case& c : cases) {
        CEventArray events;
        for (int i = 0; i < c.count; ++i)
            ASSERT_TRUE(events.AddEvent(start, end, QStringLiteral("Stirred")));
        QByteArray bytes;
        {
            // The inner block ends the archive's life before bytes is read, because an archive may
            // hold data in its buffer until it is closed.
            CArchive ar(&bytes, CArchive::store);
            events.Serialize(ar);
        }
        EXPECT_EQ(bytes.toHex(' '), c.stored.toHex(' '));

        // Reading replaces what was held.
        CEventArray read;
        // With two events held beforehand, a load that appended would end with 2 or 3 events
        // instead of 0 or 1.
        read.AddEvent(end, end, QStringLiteral("held before"));
        read.AddEvent(end, end, QStringLiteral("and this"));
        CArchive ar(&bytes, CArchive::load);
        read.Serialize(ar);
        ASSERT_EQ(read.GetCount(), c.count);
        TevUtil::CIntlDateTime s, e;
        QString text;
        if (c.count) {
            ASSERT_TRUE(read.GetEvent(0, s, e, text));
            EXPECT_EQ(double(s), double(start)); // the 25 hours kept exactly
            EXPECT_EQ(double(e), double(end));
            EXPECT_EQ(text, QStringLiteral("Stirred"));
        }
        // c.count is the first index past the end, and for the empty table it is 0.
        EXPECT_FALSE(read.GetEvent(c.count, s, e, text));
        EXPECT_FALSE(read.GetEvent(-1, s, e, text));
    }
    // A count the stream cannot hold is refused and the events held stay.
    QByteArray huge = Bytes().i32(3).date(1).date(2).str(QStringLiteral("x"));
    CEventArray kept;
    kept.AddEvent(start, end, QStringLiteral("kept"));
    CArchive ar(&huge, CArchive::load);
    EXPECT_THROW(kept.Serialize(ar), CFileException);
    // The count read from the stream must not have cleared or resized the table before the
    // failure.
    EXPECT_EQ(kept.GetCount(), 1);
    CEventArray copy;
    copy = kept;
    EXPECT_EQ(copy.GetCount(), 1);
}
