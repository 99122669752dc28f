// The peak finder's registry values and its table as text.
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderSettings.h"

#include "Testing/StorageHelpers.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

namespace PeakFinderSettingsTesting {

using namespace PeakFinder;
using Platform::Registry::Key;
using Platform::Registry::Value;
using Platform::Registry::ValueType;

// Checks that the peak finder's settings survive a trip through the registry and that its table is
// written as exact text. The settings tests save a changed record, inspect or damage the raw
// values, then load them into a fresh record to see which members arrive. The table tests write
// fixed rows to a temporary file and compare its bytes. The settings tests all use the key path
// opened by key(), and the closed-key test counts on that key starting empty.
class PeakFinderSettingsTest : public Testing::TempEnvTest {
protected:
    // A failed create is reported but does not stop the test: ASSERT macros return void and so
    // cannot be used in a function that returns a value.
    Key key()
    {
        Key k;
        EXPECT_EQ(Key::currentUser().create(QStringLiteral("Software\\Test\\PeakFinder"), k), ERROR_SUCCESS);
        return k;
    }
};

// The last two flags hold opposite values, so swapping them on saving or loading alone would break
// the round trip.
const RegistrySettings kChanged{0.05, 0.25, TRUE, TRUE, 7, FALSE, TRUE};

TEST_F(PeakFinderSettingsTest, SevenBinaryValuesOfTheirOwnSizesInOrder)
{
    const Key k = key();
    ASSERT_TRUE(SaveSettingsToRegistry(k, kChanged));
    EXPECT_EQ(k.valueNames(), (QStringList{"Threshold", "Interval", "Interpolate", "Average", "Points",
                                           "MarkPeaks", "MarkValleys"}));
    // Runs parallel to the names checked above: 8 bytes for the two doubles, 4 for each flag and 2
    // for Points. A reordered name would therefore meet the wrong size here.
    const int sizes[] = {8, 8, 4, 4, 2, 4, 4};
    int i = 0;
    for (const QString& name : k.valueNames()) {
        Value v;
        ASSERT_EQ(k.queryValue(name, v), ERROR_SUCCESS);
        EXPECT_EQ(v.type, ValueType::Binary) << name.toStdString();
        EXPECT_EQ(v.data.size(), sizes[i++]) << name.toStdString();
    }
    double threshold = 0;
    Value v;
    ASSERT_EQ(k.queryValue(QStringLiteral("Threshold"), v), ERROR_SUCCESS);
    // Copies the raw bytes instead of using the loader, so that a saver and a loader making the
    // same mistake cannot hide it from each other.
    std::memcpy(&threshold, v.data.constData(), 8);
    EXPECT_EQ(threshold, 0.05);

    RegistrySettings read;
    ASSERT_TRUE(LoadSettingsFromRegistry(k, read));
    EXPECT_EQ(read, kChanged);
}

TEST_F(PeakFinderSettingsTest, AClosedKeyTouchesNothing)
{
    RegistrySettings s = kChanged;
    // A closed key counts as success in both directions; the caller sees no error, and loading
    // leaves the record as it was.
    EXPECT_TRUE(SaveSettingsToRegistry(Key(), s));
    EXPECT_TRUE(LoadSettingsFromRegistry(Key(), s));
    EXPECT_EQ(s, kChanged);
    EXPECT_TRUE(key().valueNames().isEmpty());
}

TEST_F(PeakFinderSettingsTest, AWrongSizedPointsValueStopsLoadingAfterTheFourBeforeIt)
{
    const Key k = key();
    ASSERT_TRUE(SaveSettingsToRegistry(k, kChanged));
    // Points is stored in 2 bytes, so a 4-byte value has the right type but the wrong size.
    const qint32 fourBytes = 9;
    ASSERT_EQ(k.setValue(QStringLiteral("Points"), ValueType::Binary, &fourBytes, 4), ERROR_SUCCESS);
    // Starts from the defaults, so a member still equal to its default was not loaded.
    RegistrySettings read;
    EXPECT_FALSE(LoadSettingsFromRegistry(k, read));
    EXPECT_EQ(read.threshold, kChanged.threshold);
    EXPECT_EQ(read.interval, kChanged.interval);
    EXPECT_EQ(read.interpolate, kChanged.interpolate);
    EXPECT_EQ(read.average, kChanged.average);
    EXPECT_EQ(read.pointsPerPeak, RegistrySettings{}.pointsPerPeak); // not read, nor anything after it
    EXPECT_EQ(read.markPeaks, RegistrySettings{}.markPeaks);
}

// --- the table as text --------------------------------------------------------------------------------

PeakTableTexts texts()
{
    PeakTableTexts t;
    t.title = QStringLiteral("Scan 1");
    t.xHeading = QStringLiteral("nm");
    t.yHeading = QStringLiteral("Abs");
    return t;
}

// The first description contains quotes, to exercise the doubling of the qualifier, and the second
// is empty, to show that its column is still written. The flag picks 峰 when true and 谷 when false.
const std::vector<PeakTableRow> kRows{
    {QStringLiteral("1"), true, QStringLiteral("450.0"), QStringLiteral("1.000"),
     QStringLiteral("main \"band\"")},
    {QStringLiteral("2"), false, QStringLiteral("1,234.5"), QStringLiteral("0.125"), QString()},
};

class PeakTableTextTest : public Testing::TempEnvTest {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("peaks.txt")); }
    QTemporaryDir m_dir;
};

// The qualifier wraps texts but not numbers, and is doubled inside a text: main "band" becomes
// "main ""band""". With an empty qualifier the quotes stay as they are.
TEST_F(PeakTableTextTest, ExactBytesForEachDelimiterAndQualifier)
{
    struct {
        const char* delimiter;
        const char* qualifier;
        const char* expected;
    } const cases[] = {
        {"\t", "",
         "Scan 1\r\nNo.\tP/V\tnm\tAbs\t描述\r\n1\t峰\t450.0\t1.000\tmain "
         "\"band\"\r\n2\t谷\t1,234.5\t0.125\t\r\n"},
        {",", "\"",
         "\"Scan 1\"\r\n\"No.\",\"P/V\",\"nm\",\"Abs\",\"描述\"\r\n1,\"峰\",450.0,1.000,\"main "
         "\"\"band\"\"\"\r\n"
         "2,\"谷\",1,234.5,0.125,\"\"\r\n"},
    };
    for (const auto& c : cases) {
        // Both cases write to the same path, so the second also shows that an existing file is
        // replaced and not appended to.
        ASSERT_TRUE(WritePeakTable(path(), texts(), kRows, QString::fromUtf8(c.delimiter),
                                   QString::fromUtf8(c.qualifier)));
        EXPECT_EQ(Testing::fileBytes(path()), QByteArray(c.expected)) << c.qualifier;
    }
}

TEST_F(PeakTableTextTest, NoResultsGiveTheTitleAndHeadingOnly)
{
    ASSERT_TRUE(WritePeakTable(path(), texts(), {}, QStringLiteral(";"), QString()));
    EXPECT_EQ(Testing::fileBytes(path()), QByteArray("Scan 1\r\nNo.;P/V;nm;Abs;描述\r\n"));
}

TEST_F(PeakTableTextTest, AFileThatCannotBeWrittenLeavesNothingBehind)
{
    // The parent folders do not exist, and the writer is expected to fail and not create them.
    const QString missing = m_dir.filePath(QStringLiteral("no/such/folder/peaks.txt"));
    EXPECT_FALSE(WritePeakTable(missing, texts(), kRows, QStringLiteral(","), QString()));
    EXPECT_FALSE(QFile::exists(missing));
}

} // namespace PeakFinderSettingsTesting
