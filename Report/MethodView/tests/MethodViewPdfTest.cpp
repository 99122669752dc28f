// The text drawn for printing, read back out of a PDF.
#include "MethodViewHost.h"
#include "Testing/PdfText.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include <optional>

using namespace MethodViewTests;

namespace {

// The words of a text in order (layout spacing and line breaks aside).
QStringList words(const QString& text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// Where the case below leaves the PDF's text as read, unnormalised, for the font cases.
constexpr char kRawTextFile[] = "ORVEXA_TEST_PDF_RAW_TEXT";

} // namespace

TEST(MethodViewPrint, APdfCarriesTheTextTheImageShows)
{
    ViewHost host;
    add(host.control, "测定", {{"Wavelength", "500 nm"}, {"Note", "first line\r\nsecond line"}});
    add(host.control, "Instrument", {{"Slit", "2.0"}, {"Filter", "office flow"}});
    const QStringList shown = words(host->document()->toPlainText());
    ASSERT_TRUE(shown.contains("second") && shown.contains("测定") && shown.contains("2.0"));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("m.pdf"));
    {
        QPdfWriter pdf(file);
        QPainter p(&pdf);
        ASSERT_EQ(host->DrawTo(&p, QRect(0, 0, 4000, 2000), &pdf), S_OK);
    }
    QString why;
    const std::optional<QString> text = Testing::pdfText(file, why);
    if (!text)
        GTEST_SKIP() << why.toStdString();
    EXPECT_EQ(words(*text), shown);
    if (const QString rawFile = qEnvironmentVariable(kRawTextFile); !rawFile.isEmpty()) {
        QFile raw(rawFile);
        ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
        raw.write(Testing::pdfText(file, why, true).value_or(QString()).toUtf8());
    }
}

// The same text whether the fonts join "fi", "ffi" and "fl" into ligatures or not: the case above
// in a program of its own under a font configuration that forces a font with ligatures (DejaVu
// Sans) or one without (DejaVu Sans Mono).
struct FontCase {
    const char* family;
    bool ligatures;
};

class MethodViewPrintFonts : public ::testing::TestWithParam<FontCase> {};

TEST_P(MethodViewPrintFonts, APdfCarriesTheTextWhateverTheFontsJoin)
{
    QTemporaryDir dir;
    const QString config = Testing::writeFontConfig(dir.path(), QString::fromLatin1(GetParam().family));
    ASSERT_FALSE(config.isEmpty());
    const QString rawFile = dir.filePath(QStringLiteral("raw.txt"));
    QProcess child;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("FONTCONFIG_FILE"), config);
    e.insert(QString::fromLatin1(kRawTextFile), rawFile);
    child.setProcessEnvironment(e);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=MethodViewPrint.APdfCarriesTheTextTheImageShows")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const std::string output = child.readAll().toStdString();
    ASSERT_EQ(child.exitCode(), 0) << output;
    if (output.find("[  SKIPPED ]") != std::string::npos)
        GTEST_SKIP() << output;
    QFile raw(rawFile);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly)) << output;
    const QString text = QString::fromUtf8(raw.readAll());
    // The configuration took: the ligatures are in the raw text exactly when the font makes them.
    for (const QChar ligature : {QChar(0xFB01), QChar(0xFB02), QChar(0xFB03)})
        EXPECT_EQ(text.contains(ligature), GetParam().ligatures) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Fonts, MethodViewPrintFonts,
                         ::testing::Values(FontCase{"DejaVu Sans", true},
                                           FontCase{"DejaVu Sans Mono", false}),
                         [](const ::testing::TestParamInfo<FontCase>& info) {
                             return std::string(info.param.ligatures ? "Ligatures" : "NoLigatures");
                         });
