/*
 * Checks the reader from the outside: files composed by the fixture go in, and the arrays, method
 * rows, time, range data and recorded messages that come out are compared with values worked out
 * by hand. Spectra come first, then time courses, then refusals, locking, dates and the progress
 * meter. Where a slit code has two different texts the reader asks the user, so a test either
 * queues the answer before the read or picks code 1, which reads 0.2 in both tables.
 */
#include "LumetaFixture.h"

#include "Import/LegacyFiles/LegacyFilesStrings.h"
#include "Testing/ContainerFakes/ContainerFakes.h"

#include <QFile>

#include <sys/file.h>

#include <algorithm>

using namespace LegacyFiles;

// The default file runs from 800 down to 400 in 401 points, a step of -400 / 400 = -1. X keeps
// that direction, while the range row puts the smaller wavelength first. Rows labelled
// METHOD_TEXT_PARAGRAPH are headings whose value is the heading's text, and they come after the
// rows they head, so the order of both lists matters.
TEST_F(LumetaTest, SpectrumGivesDescendingXAndTheMethodRows)
{
    SpectrumFile file;
    Read r = read(write("a.spc", file.bytes()));
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.count, 401);
    for (int i = 0; i < 401; ++i)
        ASSERT_EQ(r.x[i], 800.0 - i) << i;
    EXPECT_FLOAT_EQ(float(r.y[400]), 0.4f);
    EXPECT_EQ(r.mode, 2);
    EXPECT_EQ(r.rawFlag, 1);
    EXPECT_EQ(r.comment, "sample A");
    EXPECT_EQ(r.time.toQDateTime(), QDateTime(QDate(1998, 6, 15), QTime(13, 45, 7), Qt::UTC));
    const QStringList labels = {"Wavelength range (nm.)", "Scan speed",     "Sampling interval",
                                "METHOD_TEXT_PARAGRAPH",  "Measuring mode", "Slit width",
                                "METHOD_TEXT_PARAGRAPH"};
    const QStringList values = {"400.0 to 800.0",         "Medium",     "1.0",
                                "Measurement properties", "Absorbance", "0.2",
                                "Instrument properties"};
    EXPECT_EQ(r.labels, labels);
    EXPECT_EQ(r.values, values);
    EXPECT_TRUE(m_messages.messages().isEmpty());
}

// 8001 points over 400 nm give a step of 400 / 8000 = 0.05, which one decimal could not show; the
// default file's step of 1 is shown as 1.0.
TEST_F(LumetaTest, FineIntervalShowsTwoDecimalsAndXKeepsFourDecimals)
{
    SpectrumFile file;
    file.count = 8001;
    Read r = read(write("fine.spc", file.bytes()));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.row(IDS_LABEL_INTERVAL), "0.05");
    // The float step 0.05 is 0.0500000007...; the four-decimal round trip takes the error out.
    EXPECT_EQ(r.x[1], 799.95);
    EXPECT_EQ(r.x[7999], 400.05);
    EXPECT_EQ(r.x[8000], 400.0);
}

// The two files differ in the mode and in the 8 bytes before the comment. A reader that failed to
// skip them would shift the comment, the time, the count and the values.
TEST_F(LumetaTest, EnergyModeSkipsItsBlockAndReadsTheSame)
{
    SpectrumFile absorbance;
    absorbance.count = 5;
    SpectrumFile energy = absorbance;
    energy.mode = 3;
    ASSERT_EQ(energy.bytes().size(), absorbance.bytes().size() + 8);
    Read a = read(write("a.spc", absorbance.bytes()));
    Read e = read(write("e.spc", energy.bytes()));
    ASSERT_TRUE(a.ok);
    ASSERT_TRUE(e.ok);
    EXPECT_EQ(e.mode, 3);
    EXPECT_EQ(e.comment, a.comment);
    EXPECT_EQ(e.time.m_dt, a.time.m_dt);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(e.y[i], a.y[i]);
    EXPECT_EQ(e.row(IDS_LABEL_MODE), "Energy");
}

// -7 is the value Read starts with, so finding it again proves that the reader left the mode
// output alone. The row is still filled in.
TEST_F(LumetaTest, ModeOutsideOneToFourKeepsTheCallersValue)
{
    SpectrumFile file;
    file.mode = 5;
    Read r = read(write("i.spc", file.bytes()));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.mode, -7);
    EXPECT_EQ(r.row(IDS_LABEL_MODE), "Intensity");
}

// Codes 3, 5 and 6 have different texts in the two tables (0.5 and 0.8, 1.0 and 2.0, 2.0 and 3.0),
// so without the RX-230 flag each would raise the question. With it the first text is taken.
TEST_F(LumetaTest, Rx230FilesCarryTheInstrumentTypeAndNeverAsk)
{
    for (int slit : {3, 5, 6}) {
        SpectrumFile file;
        file.typeByte = 8;
        file.slitCode = slit;
        Read r = read(write("rx.spc", file.bytes()));
        ASSERT_TRUE(r.ok) << slit;
        EXPECT_EQ(r.row(IDS_LABEL_INSTRUMENT_TYPE), "RX-230 series");
        EXPECT_EQ(r.row(IDS_LABEL_SLIT), GetSlitWidthText(short(slit), kRx230FileFlag));
        int type = 0;
        ASSERT_TRUE(GetLumetaFileType(m_dir.filePath("rx.spc"), &type));
        EXPECT_EQ(type, kRx230FileFlag);
    }
    EXPECT_TRUE(m_messages.messages().isEmpty());
    SpectrumFile plain;
    Read r = read(write("plain.spc", plain.bytes()));
    EXPECT_EQ(r.row(IDS_LABEL_INSTRUMENT_TYPE), "<no row>");
    int type = 0;
    ASSERT_TRUE(GetLumetaFileType(m_dir.filePath("plain.spc"), &type));
    // -1 comes with a TRUE result here: the file was read but does not carry the RX-230 flag.
    EXPECT_EQ(type, -1);
}

// Code 5 is 1.0 in the first table and 2.0 in the second; Yes picks the second. Two ids after two
// reads show that the answer is not remembered from one read to the next.
TEST_F(LumetaTest, AmbiguousSlitAsksOncePerRead)
{
    SpectrumFile file;
    file.slitCode = 5;
    const QString path = write("s.spc", file.bytes());
    m_messages.queueAnswer(IDYES);
    Read yes = read(path);
    m_messages.queueAnswer(IDNO);
    Read no = read(path);
    ASSERT_TRUE(yes.ok && no.ok);
    EXPECT_EQ(yes.row(IDS_LABEL_SLIT), "2.0");
    EXPECT_EQ(no.row(IDS_LABEL_SLIT), "1.0");
    ASSERT_EQ(m_messages.ids(), QList<UINT>({IDS_SLIT_QUESTION, IDS_SLIT_QUESTION}));
    const TevUtil::Message& question = m_messages.messages().front();
    EXPECT_EQ(question.style, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_EQ(question.text, "Were these data measured with an RX-610?");
}

// A filter of 3 takes spectra and both kinds of time course. Type 1 is refused even then, so an
// unknown type does not pass as a spectrum.
TEST_F(LumetaTest, FilterChoosesTheTypes)
{
    const QString spectrum = write("s.spc", SpectrumFile{}.bytes());
    TimeCourseFile course;
    const QString timeCourse = write("t.spc", course.bytes());
    course.typeByte = 5;
    const QString ranged = write("r.spc", course.bytes());
    struct Case {
        int filter;
        bool spectrum, timeCourse, ranged;
    } cases[] = {
        {kFilterSpectra, true, false, false},
        {kFilterTimeCourses, false, true, true},
        {kFilterNone, false, false, false},
        {3, true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bool(read(spectrum, c.filter).ok), c.spectrum) << c.filter;
        EXPECT_EQ(bool(read(timeCourse, c.filter).ok), c.timeCourse) << c.filter;
        EXPECT_EQ(bool(read(ranged, c.filter).ok), c.ranged) << c.filter;
    }
    SpectrumFile unknown;
    unknown.typeByte = 1;
    EXPECT_FALSE(read(write("u.spc", unknown.bytes()), 3).ok);
}

// X is the index times the interval, in seconds: the first index 10 gives 10 * 0.5 * 60 = 300, and
// each further point adds 30. A type 2 file stores neither value1 nor value2, and both come out as
// 1.0.
TEST_F(LumetaTest, TimeCourseInMinutesGivesSeconds)
{
    TimeCourseFile file;
    m_messages.queueAnswer(IDNO); // slit code 3 asks
    Read r = read(write("t.spc", file.bytes()), kFilterTimeCourses);
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.count, 3);
    EXPECT_EQ(r.x[0], 300.0);
    EXPECT_EQ(r.x[1], 330.0);
    EXPECT_EQ(r.x[2], 360.0);
    EXPECT_EQ(r.timeCourse.timeUnit, 1);
    EXPECT_EQ(r.timeCourse.wavelength, 340.0);
    EXPECT_EQ(r.timeCourse.value1, 1.0);
    EXPECT_EQ(r.timeCourse.value2, 1.0);
    const QStringList labels = {"Wavelength", "METHOD_TEXT_PARAGRAPH", "Measuring mode", "Slit width",
                                "METHOD_TEXT_PARAGRAPH"};
    EXPECT_EQ(r.labels, labels);
    EXPECT_EQ(r.row(IDS_LABEL_WAVELENGTH), "340.0");
    EXPECT_EQ(r.row(IDS_LABEL_SLIT), "0.5");
}

// A type 2 file stores no range, so the reader picks two points by index. The expected indices are
// one fifth and four fifths of the last index, rounded down: 101 points give 20 and 80, 6 points
// give 1 and 4. Two points would give 0 and 0, so the end is expected one point after the start.
TEST_F(LumetaTest, TimeCourseRangeByCount)
{
    struct Case {
        int count, unit;
        double start, end;
    } cases[] = {
        {101, 1, (10 + 20) * 30.0, (10 + 80) * 30.0},
        {2, 1, 300.0, 330.0},
        {6, 2, 11 * 0.5, 14 * 0.5},       // seconds: a = 1, b = 4
        {3, 0, 10 * 1800.0, 11 * 1800.0}, // hours: a = 0, b = 1
    };
    for (const Case& c : cases) {
        TimeCourseFile file;
        file.count = c.count;
        file.unit = c.unit;
        file.slitCode = 1;
        Read r = read(write("t.spc", file.bytes()), kFilterTimeCourses);
        ASSERT_TRUE(r.ok) << c.count;
        EXPECT_EQ(r.timeCourse.rangeStart, c.start) << c.count;
        EXPECT_EQ(r.timeCourse.rangeEnd, c.end) << c.count;
        // The file counts hours, minutes, seconds as 0, 1, 2; the reader's answer counts the other
        // way, so hours give 2.
        EXPECT_EQ(r.timeCourse.timeUnit, 2 - c.unit) << c.count;
    }
}

// A type 5 file has a unit for X and another for its range. X starts at the sum of the two origins
// and steps by 0.25 minutes, or 15 seconds. The reported unit follows the range (2 - 2 = 0), and
// the range is taken from the file instead of being picked by count.
TEST_F(LumetaTest, RangedTimeCourseTakesOriginRangeAndValues)
{
    TimeCourseFile file;
    file.typeByte = 5;
    file.slitCode = 1;
    file.unit = 1;      // X in minutes
    file.rangeUnit = 2; // range in seconds
    file.interval = 0.25f;
    Read r = read(write("r.spc", file.bytes()), kFilterTimeCourses);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.x[0], 90.0); // (1.0 + 0.5) minutes
    EXPECT_EQ(r.x[1], 105.0);
    EXPECT_EQ(r.x[2], 120.0);
    EXPECT_EQ(r.timeCourse.timeUnit, 0);
    EXPECT_EQ(r.timeCourse.rangeStart, 2.0);
    EXPECT_EQ(r.timeCourse.rangeEnd, 4.0);
    EXPECT_EQ(r.timeCourse.value1, 0.25);
    EXPECT_EQ(r.timeCourse.value2, 0.75);
}

// Damaged content is refused without a message, unlike a file that cannot be opened. The time
// courses here keep slit code 3, which would raise the question, so the empty message list also
// shows that they are refused before the slit is looked up.
TEST_F(LumetaTest, UnreadableFilesAreRefusedWithNoArrays)
{
    SpectrumFile one;
    one.count = 1;
    SpectrumFile none;
    none.count = 0;
    TimeCourseFile noPoints;
    noPoints.count = 0;
    TimeCourseFile badUnit;
    badUnit.unit = 3;
    TimeCourseFile badRangeUnit;
    badRangeUnit.typeByte = 5;
    badRangeUnit.rangeUnit = -1;
    QByteArray cut = SpectrumFile{}.bytes();
    cut.chop(3); // ends inside the last Y value
    struct Case {
        const char* what;
        QByteArray bytes;
        int filter;
    } cases[] = {
        {"spectrum of one point", one.bytes(), kFilterSpectra},
        {"spectrum of no points", none.bytes(), kFilterSpectra},
        {"time course of no points", noPoints.bytes(), kFilterTimeCourses},
        {"time unit 3", badUnit.bytes(), kFilterTimeCourses},
        {"range unit -1", badRangeUnit.bytes(), kFilterTimeCourses},
        {"ends inside the values", cut, kFilterSpectra},
        {"one byte", QByteArray(1, '\0'), kFilterSpectra},
    };
    for (const Case& c : cases) {
        Read r = read(write("bad.spc", c.bytes), c.filter);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_FALSE(r.x) << c.what;
        EXPECT_FALSE(r.y) << c.what;
    }
    EXPECT_TRUE(m_messages.messages().isEmpty());
}

// The type starts at 5 to show that a failed call still sets it to -1. Both functions report the
// error, hence two ids.
TEST_F(LumetaTest, MissingFileShowsTheOpenError)
{
    Read r = read(m_dir.filePath("missing.spc"));
    EXPECT_FALSE(r.ok);
    int type = 5;
    EXPECT_FALSE(GetLumetaFileType(m_dir.filePath("missing.spc"), &type));
    EXPECT_EQ(type, -1);
    EXPECT_EQ(m_messages.ids(), QList<UINT>({IDS_OPEN_FILE_ERROR, IDS_OPEN_FILE_ERROR}));
    EXPECT_EQ(m_messages.messages().front().text, "Error opening the file!");
    // One byte ends before the type byte, so the file opens but has no type to give.
    EXPECT_FALSE(GetLumetaFileType(write("short.spc", QByteArray(1, '\x01')), &type));
}

// Exclusive sharing: a file another program holds under its lock is not read (the open error),
// and reads again once the lock is gone.
TEST_F(LumetaTest, AFileHeldUnderAnotherLockIsNotRead)
{
    const QString path = write("held.spc", SpectrumFile().bytes());
    QFile holder(path);
    ASSERT_TRUE(holder.open(QIODevice::ReadOnly));
    // flock ties the lock to this open of the file, so a second open in the same process meets it
    // as another program's would.
    ASSERT_EQ(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
    int type = 5;
    EXPECT_FALSE(read(path).ok);
    EXPECT_FALSE(GetLumetaFileType(path, &type));
    EXPECT_EQ(type, -1);
    EXPECT_EQ(m_messages.ids(), QList<UINT>({IDS_OPEN_FILE_ERROR, IDS_OPEN_FILE_ERROR}));
    holder.close();
    EXPECT_TRUE(read(path).ok);
    EXPECT_TRUE(GetLumetaFileType(path, &type));
    // Still two messages: the reads after the lock is gone add none.
    EXPECT_EQ(m_messages.messages().size(), 2);
}

// Years 00 to 29 are expected in the 2000s and 30 to 99 in the 1900s, with 29 and 30 testing the
// edge. An hour of one digit is accepted. Month 13 is not swapped with the day, and 02/30 does not
// roll over into March. The ten characters of 2003-01-02 are cut to the nine of the block. A bad
// date leaves only the time invalid; the spectrum is still read.
TEST_F(LumetaTest, DatesReadWithTwoDigitYearsAroundTheCenturyPivot)
{
    struct Case {
        const char* date;
        const char* time;
        QDateTime expected; // invalid: the time stays invalid
    } cases[] = {
        {"12/31/99", "23:59:59", QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), Qt::UTC)},
        {"01/02/29", "00:00:00", QDateTime(QDate(2029, 1, 2), QTime(0, 0), Qt::UTC)},
        {"01/02/30", "7:05:09", QDateTime(QDate(1930, 1, 2), QTime(7, 5, 9), Qt::UTC)},
        {"13/02/30", "07:05:09", QDateTime()},
        {"02/30/01", "07:05:09", QDateTime()},
        {"01/02/03", "24:00:00", QDateTime()},
        {"2003-01-02", "07:05:09", QDateTime()},
        {"", "", QDateTime()},
    };
    for (const Case& c : cases) {
        SpectrumFile file;
        file.dateText = c.date;
        file.timeText = c.time;
        Read r = read(write("d.spc", file.bytes()));
        ASSERT_TRUE(r.ok) << c.date;
        if (c.expected.isValid())
            EXPECT_EQ(r.time.toQDateTime(), c.expected) << c.date;
        else
            EXPECT_NE(r.time.GetStatus(), TevUtil::CIntlDateTime::valid) << c.date;
    }
}

TEST_F(LumetaTest, ReadingStepsTheProgressMeter)
{
    auto container = Testing::FakeContainer::create();
    auto meter = Testing::FakeProgressMeter::create();
    TEVRegisterContainerServices({container, {}, {}, meter});
    SpectrumFile file;
    Read r = read(write("p.spc", file.bytes()));
    // Revoked before the assertions, since a failing ASSERT leaves the test at once and would keep
    // the fake meter registered for later tests.
    TEVRevokeContainerServices();
    ASSERT_TRUE(r.ok);
    ASSERT_FALSE(meter->calls.empty());
    EXPECT_EQ(meter->calls.front(), "SetStep 10");
    // One step after each of the ten stages of a read.
    EXPECT_EQ(std::count(meter->calls.begin(), meter->calls.end(), QString("StepIt")), 10);
}
