/*
 * Turns a file's bytes into lines, a line into fields, a field into a number and whole lines into
 * X and Y points. readLines comes first; its list feeds both proposeSettings, which probes the
 * opening lines for a delimiter that works, and readPoints, which applies the final choices. Both
 * go through splitFields and parseNumber, so a line the proposal accepts splits the same way when
 * the points are read. Nothing is kept between calls, and failures come back as text.
 */
#include "Import/TextImport/TextTable.h"

#include "Platform/CodePage/CodePage.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace TextImport {

bool readLines(const QString& path, QStringList& lines, QString& error)
{
    // Cleared before anything can fail, so a refused file leaves an empty list and not an earlier
    // file's lines.
    lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    if (file.size() > kMaxFileBytes) {
        error = QStringLiteral("the file is larger than %1 MB").arg(kMaxFileBytes / (1024 * 1024));
        return false;
    }
    // The size said nothing about a pipe or a file still growing: what is read stops one byte past
    // the limit. Read in pieces: one read of the limit would take the limit's memory for any file.
    QByteArray bytes;
    // Each request shrinks to what is left up to the limit plus one byte: a file of exactly
    // 67108864 bytes passes, and the 67108865th byte is enough to refuse it below.
    while (bytes.size() <= kMaxFileBytes) {
        const QByteArray piece = file.read(std::min<qint64>(kMaxFileBytes + 1 - bytes.size(), 64 * 1024));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > kMaxFileBytes) {
        error = QStringLiteral("the file is larger than %1 MB").arg(kMaxFileBytes / (1024 * 1024));
        return false;
    }
    // Stateless makes a sequence cut off at the end of the file count as an error, so such bytes
    // go to the legacy code page too.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = Platform::decodeCodePage(bytes, Platform::legacyCodePage());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // CR LF pairs go first: replacing single CRs before them would make two line ends of each pair
    // and shift the line numbers in messages.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    lines = text.split(u'\n');
    // Just one empty string is dropped, the one split leaves after a final line end: "a\n\n" keeps
    // its blank second line, and an empty file gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return true;
}

namespace {

// Fields split at one character; a field in double quotes may hold it ("" is one quote).
QStringList splitQuoted(const QString& line, QChar delimiter)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
                field.append(c);
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field.append(c);
            }
        } else if (c == u'"' && field.trimmed().isEmpty()) {
            // Blanks before an opening quote are dropped; a quote after other text is an ordinary
            // character.
            field.clear();
            quoted = true;
        } else if (c == delimiter) {
            fields.append(field);
            field.clear();
        } else {
            field.append(c);
        }
    }
    // The last field has no delimiter behind it: "1," gives "1" and an empty field, and an empty
    // line gives one empty field.
    fields.append(field);
    return fields;
}

} // namespace

QStringList splitFields(const QString& line, Delimiter delimiter)
{
    switch (delimiter) {
    case Delimiter::Tab:
        return splitQuoted(line, u'\t');
    case Delimiter::Comma:
        return splitQuoted(line, u',');
    case Delimiter::Semicolon:
        return splitQuoted(line, u';');
    case Delimiter::Blanks: {
        static const QRegularExpression blanks(QStringLiteral("[ \\t]+"));
        return line.trimmed().split(blanks, Qt::SkipEmptyParts);
    }
    }
    return {line};
}

bool parseNumber(const QString& field, QChar decimalMark, double& value)
{
    QString text = field.trimmed();
    const QChar other = decimalMark == u',' ? u'.' : u',';
    // Without the check for the other mark, "1.000" would read as 1 when the decimal mark is a
    // comma.
    if (text.isEmpty() || text.contains(other))
        return false;
    text.replace(decimalMark, u'.');
    if (text.startsWith(u'+'))
        text.remove(0, 1);
    const QByteArray bytes = text.toLatin1();
    double parsed = 0.0;
    const auto [end, ec] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), parsed,
                                           std::chars_format::general);
    // The end must be reached, or "1.5x" would pass as 1.5 and "0x10" as 0. from_chars accepts
    // "inf" and "nan", which isfinite turns away.
    if (ec != std::errc() || end != bytes.constData() + bytes.size() || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

ImportSettings proposeSettings(const QStringList& lines, const ImportSettings& kept)
{
    // A line of data: at least two fields, each a number.
    auto isData = [&](const QString& line, Delimiter delimiter) {
        const QStringList fields = splitFields(line, delimiter);
        if (fields.size() < 2)
            return false;
        double value = 0.0;
        return std::all_of(fields.begin(), fields.end(), [&](const QString& f) {
            return parseNumber(f.trimmed(), kept.decimalMark, value);
        });
    };
    // The kept delimiter first: it wins whenever it reads the file.
    std::vector<Delimiter> order{kept.delimiter};
    for (int i = 0; i < kDelimiterCount; ++i)
        if (Delimiter(i) != kept.delimiter)
            order.push_back(Delimiter(i));
    const int scanned = std::min<int>(int(lines.size()), 50);
    for (Delimiter delimiter : order)
        for (int i = 0; i < scanned; ++i)
            if (isData(lines[i], delimiter)) {
                ImportSettings proposed = kept;
                proposed.delimiter = delimiter;
                proposed.firstDataLine = i + 1;
                return proposed;
            }
    return kept;
}

Points readPoints(const QStringList& lines, const ImportSettings& settings)
{
    Points points;
    for (int index = std::max(settings.firstDataLine, 1) - 1; index < lines.size(); ++index) {
        const QString& line = lines[index];
        if (line.trimmed().isEmpty())
            continue;
        const QStringList fields = splitFields(line, settings.delimiter);
        double x = 0.0, y = 0.0;
        const int lineNumber = index + 1;
        for (const auto& [column, out] : {std::pair{settings.xColumn, &x}, std::pair{settings.yColumn, &y}}) {
            if (column < 1 || column > fields.size()) {
                points.errorLine = lineNumber;
                points.error = QStringLiteral("line %1 has no column %2").arg(lineNumber).arg(column);
                return points;
            }
            if (!parseNumber(fields[column - 1], settings.decimalMark, *out)) {
                points.errorLine = lineNumber;
                // One arg() for all: a field holding "%3" must not take the column's number.
                points.error = QStringLiteral("line %1 holds \"%2\" in column %3, which is not a number")
                                   .arg(QString::number(lineNumber), fields[column - 1].trimmed(),
                                        QString::number(column));
                return points;
            }
        }
        // Stored only once both columns have parsed, so x and y keep equal lengths. After an error
        // the earlier points are still there, and ok is what tells them from a full result.
        points.x.push_back(x);
        points.y.push_back(y);
    }
    if (points.x.empty()) {
        points.error = QStringLiteral("there are no data from line %1 on").arg(settings.firstDataLine);
        return points;
    }
    points.ok = true;
    return points;
}

} // namespace TextImport
