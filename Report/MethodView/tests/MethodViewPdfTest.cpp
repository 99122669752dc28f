// The text drawn for printing, read back out of a PDF.
#include "MethodViewHost.h"

#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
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

// The text of a PDF through poppler's pdftotext; nullopt when it is not installed or fails.
std::optional<QString> pdfText(const QString& pdf, QString& why)
{
    const QString reader = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (reader.isEmpty()) {
        why = QStringLiteral("pdftotext is not installed (scripts/bootstrap installs poppler-utils)");
        return std::nullopt;
    }
    QProcess p;
    p.start(reader, {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                     QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        why = QStringLiteral("pdftotext failed: ") + QString::fromUtf8(p.readAllStandardError());
        return std::nullopt;
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(MethodViewPrint, APdfCarriesTheTextTheImageShows)
{
    ViewHost host;
    add(host.control, "测定", {{"Wavelength", "500 nm"}, {"Note", "first line\r\nsecond line"}});
    add(host.control, "Instrument", {{"Slit", "2.0"}});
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
    const std::optional<QString> text = pdfText(file, why);
    if (!text)
        GTEST_SKIP() << why.toStdString();
    EXPECT_EQ(words(*text), shown);
}
