// Fuzz entry point of the text import's reader: any file gives lines, proposed choices and points
// or a line-numbered error, never a crash or a hang. Points read are finite, and written again as
// text they read back the same.
#include "Import/TextImport/TextTable.h"
#include "Testing/FuzzReplay/MallocWatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace TextImport;

namespace {

[[noreturn]] void finding(const char* what, const QString& detail)
{
    std::fprintf(stderr, "text import fuzz: %s: %s\n", what, qPrintable(detail));
    std::abort();
}

QChar separatorOf(Delimiter delimiter)
{
    switch (delimiter) {
    case Delimiter::Tab:
        return u'\t';
    case Delimiter::Comma:
        return u',';
    case Delimiter::Semicolon:
        return u';';
    case Delimiter::Blanks:
        break;
    }
    return u' ';
}

// The points as text with the delimiter and decimal mark: a heading line, then "x<sep>y" lines
// (numbers in quotes where the delimiter allows them, so that a decimal comma is never a delimiter).
QByteArray pointsText(const std::vector<double>& x, const std::vector<double>& y, Delimiter delimiter,
                      QChar mark)
{
    const QString quote = delimiter == Delimiter::Blanks ? QString() : QStringLiteral("\"");
    const auto number = [&](double v) {
        return quote + QString::number(v, 'g', 17).replace(u'.', mark) + quote;
    };
    QString text = QStringLiteral("Wavelength (nm)%1Abs\r\n").arg(separatorOf(delimiter));
    for (size_t i = 0; i < x.size(); ++i)
        text += number(x[i]) + separatorOf(delimiter) + number(y[i]) + QStringLiteral("\r\n");
    return text.toUtf8();
}

// ORVEXA_FUZZ_WRITE_SEED=<folder>: a spectrum as text in each delimiter and decimal mark.
void writeSeeds(const QString& folder)
{
    std::vector<double> x, y;
    for (int i = 0; i < 12; ++i) {
        x.push_back(190.0 + 0.5 * i);
        y.push_back(std::sin(0.3 * i) - 0.125);
    }
    const char* names[] = {"tab", "comma", "semicolon", "blanks"};
    for (int d = 0; d < kDelimiterCount; ++d) {
        const QChar mark = Delimiter(d) == Delimiter::Semicolon ? u',' : u'.';
        QFile f(QDir(folder).filePath(QStringLiteral("%1.txt").arg(QLatin1String(names[d]))));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(pointsText(x, y, Delimiter(d), mark)) < 0)
            finding("a seed cannot be written", f.fileName());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const bool seedsWritten = [] {
        if (qEnvironmentVariableIsSet("ORVEXA_FUZZ_WRITE_SEED"))
            writeSeeds(qEnvironmentVariable("ORVEXA_FUZZ_WRITE_SEED"));
        return true;
    }();
    (void)seedsWritten;
    const QString file = dir.filePath(QStringLiteral("input.txt"));
    {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            finding("the input cannot be written", file);
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    QStringList lines;
    QString error;
    Testing::startMallocWatch();
    const bool read = readLines(file, lines, error);
    const std::size_t largest = Testing::stopMallocWatch();
    if (!read)
        finding("a small file is refused", error);
    // A small file takes memory of its size, never of the largest file allowed.
    if (largest > 8 * size + (1 << 20))
        finding("reading takes memory beyond the file",
                QStringLiteral("%1 bytes for %2").arg(largest).arg(size));
    if (lines.size() > qsizetype(size) + 1)
        finding("more lines than bytes", QString::number(lines.size()));
    ImportSettings kept;
    kept.delimiter = Delimiter(size % kDelimiterCount);
    for (const QChar mark : {QChar(u'.'), QChar(u',')}) {
        kept.decimalMark = mark;
        const ImportSettings proposed = proposeSettings(lines, kept);
        if (proposed.firstDataLine < 1 || (proposed != kept && proposed.firstDataLine > lines.size()))
            finding("a proposed first data line outside the file", QString::number(proposed.firstDataLine));
        const Points points = readPoints(lines, proposed);
        if (points.x.size() != points.y.size())
            finding("x and y of different lengths", QString::number(points.x.size()));
        if (!points.ok) {
            if (points.error.isEmpty() || points.errorLine < 0 || points.errorLine > lines.size())
                finding("a refusal without a line of the file", points.error);
            continue;
        }
        if (points.x.empty() || points.x.size() > size_t(lines.size()))
            finding("points without lines", QString::number(points.x.size()));
        for (size_t i = 0; i < points.x.size(); ++i)
            if (!std::isfinite(points.x[i]) || !std::isfinite(points.y[i]))
                finding("a point that is no number", QString::number(i));
        // Written again as text, the points read back the same.
        const QString again = dir.filePath(QStringLiteral("again.txt"));
        QFile f(again);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            f.write(pointsText(points.x, points.y, proposed.delimiter, mark)) < 0)
            finding("the points cannot be written", again);
        f.close();
        QStringList againLines;
        if (!readLines(again, againLines, error))
            finding("written points cannot be read", error);
        ImportSettings plain = proposed;
        plain.firstDataLine = 2;
        plain.xColumn = 1;
        plain.yColumn = 2;
        const Points reread = readPoints(againLines, plain);
        if (!reread.ok || reread.x != points.x || reread.y != points.y)
            finding("written points read back otherwise", reread.error);
    }
    return 0;
}
