// The text export of a table: values by their type, qualifiers doubled inside texts, missing values
// left empty, the number format's decimal sign, and a file that is written whole or not at all.
#include "Spectro/Photometric/Document/PhotoTextExport.h"

#include "Testing/ExhaustedDisk.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cfloat>

namespace photo_text_export_test {

using namespace Photometric;
using Platform::Com::Variant;

// Checks the export on three levels: single values through ExportValueText, a table through
// WriteTableText into a memory buffer, and a saved file through SaveTableText while the disk runs
// out. The two value builders supply the variant types that have no factory call here. The sample
// table serves the buffer and file tests; its cells follow from the row name, so the expected text
// can be worked out by hand.
Variant shortValue(SHORT v)
{
    Variant out;
    out.vt = VT_I2;
    out.iVal = v;
    return out;
}

// The tag and the union member have to match, since a reader of the variant picks the member by
// its vt. VT_R4 keeps this a float, which has a missing mark of its own.
Variant floatValue(float v)
{
    Variant out;
    out.vt = VT_R4;
    out.fltVal = v;
    return out;
}

TEST(PhotoTextExportTest, EachTypeIsWrittenAsTheTableShowsIt)
{
    TextExportFormat english;
    english.decimals = 2;
    english.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    // Copied from the English format, so both write two decimals; the locale and the qualifier are
    // then replaced.
    TextExportFormat german = english;
    german.locale = QLocale(QLocale::German, QLocale::Germany);
    german.qualifier = QStringLiteral("'");
    struct Case {
        const char* name;
        Variant value;
        // A reference, not a copy: both formats are locals declared before the table and outlive
        // it.
        const TextExportFormat& format;
        QString expected;
    };
    // The same 1234.5 gives "1234.50" and "1234,50", so only the decimal sign may follow the
    // locale and no grouping mark may appear. 0.25f is exact in binary, which keeps float rounding
    // out of the text. DBL_MAX and FLT_MAX each count as missing in their own type, and booleans
    // come out as qualified words.
    const Case cases[] = {
        {"short", shortValue(-7), english, QStringLiteral("-7")},
        {"long", Variant::fromLong(123456), german, QStringLiteral("123456")},
        {"double with decimals", Variant::fromDouble(1234.5), english, QStringLiteral("1234.50")},
        {"German decimal comma, no grouping", Variant::fromDouble(1234.5), german, QStringLiteral("1234,50")},
        {"float", floatValue(0.25f), german, QStringLiteral("0,25")},
        {"missing double", Variant::fromDouble(DBL_MAX), english, QString()},
        {"missing float", floatValue(FLT_MAX), english, QString()},
        {"text", Variant::fromString(QStringLiteral("Std 1")), english, QStringLiteral("\"Std 1\"")},
        {"text holding the qualifier", Variant::fromString(QStringLiteral("a \"good\" one")), english,
         QStringLiteral("\"a \"\"good\"\" one\"")},
        {"other qualifier doubled", Variant::fromString(QStringLiteral("it's")), german,
         QStringLiteral("'it''s'")},
        {"true", Variant::fromBool(true), english, QStringLiteral("\"true\"")},
        {"false", Variant::fromBool(false), german, QStringLiteral("'false'")},
        {"empty", Variant(), english, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExportValueText(c.value, c.format), c.expected);
    }
}

// Rows are named U1 to Un and the cells are computed when asked for. The lambda captures nothing,
// so the table can be returned by value and hold any number of rows.
TextExportTable sampleTable(int rows)
{
    TextExportTable table;
    table.columns = {QStringLiteral("Sample ID"), QStringLiteral("Conc"), QStringLiteral("Comments")};
    for (int i = 1; i <= rows; ++i)
        table.rows << QStringLiteral("U%1").arg(i);
    table.cell = [](const QString& row, const QString& column) {
        if (column == QLatin1String("Sample ID"))
            return Variant::fromString(row);
        // The digits after the "U" give the number: U1 is 0.5 and U3 is 1.5, while U2 is the
        // missing value.
        if (column == QLatin1String("Conc"))
            return Variant::fromDouble(row == QLatin1String("U2") ? DBL_MAX : 0.5 * row.mid(1).toInt());
        // Only U1 has a comment, one holding qualifiers. The others hold an empty text, which is
        // exported as two qualifiers, whereas the missing number of U2 leaves nothing between its
        // delimiters.
        return Variant::fromString(row == QLatin1String("U1") ? QStringLiteral("say \"hi\"") : QString());
    };
    return table;
}

TEST(PhotoTextExportTest, HeaderThenOneLinePerRowAndAMissingValueLeavesTwoDelimitersTogether)
{
    TextExportFormat format;
    format.delimiter = QStringLiteral(";");
    format.decimals = 3;
    format.locale = QLocale(QLocale::German, QLocale::Germany);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    std::vector<int> progress;
    ASSERT_TRUE(WriteTableText(sampleTable(3), format, buffer, [&](int p) { progress.push_back(p); }));
    EXPECT_EQ(QString::fromUtf8(buffer.data()), QStringLiteral("\"Sample ID\";\"Conc\";\"Comments\"\n"
                                                               "\"U1\";0,500;\"say \"\"hi\"\"\"\n"
                                                               "\"U2\";;\"\"\n"
                                                               "\"U3\";1,500;\"\"\n"));
    ASSERT_FALSE(progress.empty());
    // Sorted allows the same percentage to be reported twice, but never a step back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);
}

TEST(PhotoTextExportTest, AFailureMidwayLeavesTheFormerFileAndNoPartOfTheNewOne)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("table.txt"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("former\n");
    }
    // The outcome comes back as one string of three parts, compared after the call: the save's
    // result, the content of the file and the number of files in the folder.
    const QByteArray out =
        Testing::runWithExhaustedDisk(dir.path(), false, [&](const std::function<void()>& exhaust) {
            exhaust(); // files may grow to 4 KB: the table needs far more
            const bool saved = SaveTableText(path, sampleTable(2000), TextExportFormat());
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            // "refused former 1" means that the save returned false, the old content still stands,
            // and the folder holds one file, so no partial or temporary file was left beside it.
            return QByteArray(saved ? "saved" : "refused") + ' ' + file.readAll().trimmed() + ' ' +
                   QByteArray::number(QDir(dir.path()).entryList(QDir::Files).size());
        });
    EXPECT_EQ(out, QByteArray("refused former 1"));

    // And it is written whole when it can be.
    ASSERT_TRUE(SaveTableText(path, sampleTable(2000), TextExportFormat()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // One header line and 2000 rows, each ended by a line feed.
    EXPECT_EQ(file.readAll().count('\n'), 2001);
}

} // namespace photo_text_export_test
