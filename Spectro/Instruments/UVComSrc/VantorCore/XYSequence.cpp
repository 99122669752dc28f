#include "Spectro/Instruments/UVComSrc/VantorCore/XYSequence.h"

#include "Platform/CodePage/CodePage.h"

#include <QIODevice>
#include <QList>
#include <QStringDecoder>

#include <algorithm>

namespace UVCom {

namespace {

constexpr char16_t IdeographicSpace = 0x3000;

bool isSeparator(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c.unicode() == IdeographicSpace;
}

QList<QString> tokensOf(const QString& line)
{
    QList<QString> tokens;
    QString current;
    for (QChar c : line) {
        if (isSeparator(c)) {
            if (!current.isEmpty())
                tokens.append(current), current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        tokens.append(current);
    return tokens;
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Plain ASCII is the same in every legacy code page, and needs no decoder.
QString decodeLegacy(const QByteArray& bytes, int codePage)
{
    return isAscii(bytes) ? QString::fromLatin1(bytes) : Platform::decodeCodePage(bytes, codePage);
}

// A line in the legacy code page: tokens split on the bytes, so that 0x81 0x40 separates even
// where the code page does not know it; in the Japanese code page a double-byte character is
// never split.
QList<QString> legacyTokensOf(const QByteArray& line, int codePage)
{
    const bool doubleByte = codePage == 932;
    QList<QString> tokens;
    QByteArray current;
    auto flush = [&] {
        if (current.isEmpty())
            return;
        // A lead byte without its second byte decodes to nothing: the token is still there.
        const QString text = decodeLegacy(current, codePage);
        tokens.append(text.isEmpty() ? QString(QChar::ReplacementCharacter) : text);
        current.clear();
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (tokens.size() == 1 && tokens.first().startsWith(u';'))
            return tokens; // a comment line: the rest is never looked at
        const auto b = static_cast<unsigned char>(line[i]);
        if (b == 0x81 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) == 0x40) {
            flush();
            ++i;
        } else if (b == ' ' || b == '\t' || b == '\r' || b == '\n') {
            flush();
        } else if (doubleByte && ((b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC)) && i + 1 < line.size()) {
            current.append(line[i]).append(line[i + 1]);
            ++i;
        } else {
            current.append(line[i]);
        }
    }
    flush();
    return tokens;
}

struct Line {
    QList<QString> tokens;
    int chars = 0;
};

// Whether the whole content is UTF-8, decided in pieces so that no second copy of a large
// file is made.
bool isUtf8(QByteArrayView content)
{
    constexpr qsizetype Piece = 64 * 1024;
    QStringDecoder probe(QStringDecoder::Utf8);
    for (qsizetype at = 0; at < content.size() && !probe.hasError(); at += Piece)
        (void)QString(probe.decode(content.sliced(at, std::min(Piece, content.size() - at))));
    return !probe.hasError();
}

// Calls take(line) for each line, the line without its end ("\n" or "\r\n"); a last line
// without an end counts, an empty remainder after the last end does not. take returns false to stop.
template <class Take> void forEachLine(QByteArrayView content, Take take)
{
    for (qsizetype at = 0; at < content.size();) {
        qsizetype end = content.indexOf('\n', at);
        if (end < 0)
            end = content.size();
        QByteArrayView line = content.sliced(at, end - at);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!take(line))
            return;
        at = end + 1;
    }
}

Line utf8Line(QByteArrayView bytes)
{
    const QString text = QString::fromUtf8(bytes);
    return {tokensOf(text), int(text.size())};
}

Line legacyLine(QByteArrayView bytes, int codePage)
{
    const QByteArray copy = bytes.toByteArray();
    // No more characters than bytes: only a longer line needs counting.
    const int chars =
        copy.size() <= XYSequenceMaxLineChars ? int(copy.size()) : int(decodeLegacy(copy, codePage).size());
    return {legacyTokensOf(copy, codePage), chars};
}

enum class Number { Ok, NotNumeric, OutOfRange };

Number toNumber(const QString& token, int* value)
{
    qsizetype i = (token.startsWith(u'-') || token.startsWith(u'+')) ? 1 : 0;
    if (i >= token.size())
        return Number::NotNumeric;
    for (qsizetype k = i; k < token.size(); ++k)
        if (token[k] < u'0' || token[k] > u'9')
            return Number::NotNumeric;
    bool ok = false;
    *value = token.toInt(&ok);
    return ok ? Number::Ok : Number::OutOfRange;
}

void put16(QByteArray& out, unsigned v)
{
    out.append(char((v >> 8) & 0xFF)).append(char(v & 0xFF));
}

void put32(QByteArray& out, int v)
{
    const auto u = static_cast<unsigned>(v);
    put16(out, u >> 16);
    put16(out, u & 0xFFFF);
}

void appendRecord(QByteArray& records, unsigned code, int first, int second)
{
    put16(records, code);
    put16(records, 0);
    put32(records, first);
    put32(records, second);
    records.append(8, '\0');
}

bool inRange(int v, int lo, int hi)
{
    return v >= lo && v <= hi;
}

} // namespace

XYAxisLimits xyAxisLimits(int axisType)
{
    return axisType == 1 ? XYAxisLimits{0, 140, 0, 359} : XYAxisLimits{15, 295, 15, 295};
}

unsigned short xySequenceCheckWord(const QByteArray& data)
{
    unsigned short check = 0;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2)
        check ^= static_cast<unsigned short>((static_cast<unsigned char>(data[i]) << 8) |
                                             static_cast<unsigned char>(data[i + 1]));
    return check;
}

QByteArray buildXYSequenceBlock(const QByteArray& records)
{
    QByteArray block;
    put16(block, 0);
    put16(block, unsigned(records.size() / XYSequenceRecordBytes));
    block.append(records);
    put16(block, xySequenceCheckWord(block));
    return block;
}

XYSequenceParse parseXYSequence(QByteArrayView content)
{
    XYSequenceParse result;
    QByteArray records;
    int axisType = 0;
    bool failed = false;
    // Records the error and stops the reading.
    auto failAt = [&](int error, int line, const QString& text) {
        result.error = error;
        result.line = line;
        result.text = text;
        result.records = 0;
        failed = true;
        return false;
    };

    const bool utf8 = isUtf8(content);
    const int codePage = utf8 ? 0 : Platform::legacyCodePage();
    int lineNumber = 0;
    forEachLine(content, [&](QByteArrayView bytes) {
        ++lineNumber;
        const Line line = utf8 ? utf8Line(bytes) : legacyLine(bytes, codePage);
        if (line.chars > XYSequenceMaxLineChars)
            return failAt(XYSequenceParse::LineTooLong, lineNumber, {});
        if (line.tokens.isEmpty() || line.tokens.first().startsWith(u';'))
            return true;
        if (result.records == XYSequenceMaxRecords) {
            result.truncated = true;
            return false;
        }
        const QString& first = line.tokens.first();
        const QChar letter = first[0].toUpper();
        const QString name(letter);
        // The arguments an A, M or S line needs; a further token must be a comment.
        auto arguments = [&](int count, int* values) -> int {
            for (int k = 0; k < count; ++k) {
                if (k + 1 >= line.tokens.size())
                    return XYSequenceParse::WrongArguments;
                const Number n = toNumber(line.tokens[k + 1], &values[k]);
                if (n == Number::NotNumeric)
                    return XYSequenceParse::WrongArguments;
                if (n == Number::OutOfRange)
                    return XYSequenceParse::InvalidValue;
            }
            if (line.tokens.size() > count + 1 && !line.tokens[count + 1].startsWith(u';'))
                return XYSequenceParse::WrongArguments;
            return XYSequenceParse::NoError;
        };
        int values[2] = {0, 0};
        switch (letter.unicode()) {
        case u'A':
        case u'S': {
            if (const int e = arguments(1, values); e != XYSequenceParse::NoError)
                return failAt(e, lineNumber, name);
            if (!inRange(values[0], 0, 1))
                return failAt(XYSequenceParse::InvalidValue, lineNumber, name);
            if (letter == u'A')
                axisType = values[0];
            appendRecord(records, letter == u'A' ? XYCommandAxisType : XYCommandSampleType, values[0], 0);
            break;
        }
        case u'M': {
            if (const int e = arguments(2, values); e != XYSequenceParse::NoError)
                return failAt(e, lineNumber, name);
            const XYAxisLimits lim = xyAxisLimits(axisType);
            if (!inRange(values[0], lim.firstMin, lim.firstMax) || !inRange(values[1], lim.secondMin, lim.secondMax))
                return failAt(XYSequenceParse::InvalidValue, lineNumber, name);
            appendRecord(records, XYCommandMove, values[0], values[1]);
            break;
        }
        case u'B':
        case u'D':
            appendRecord(records, letter == u'B' ? XYCommandBase : XYCommandPlacement, 0, 0);
            break;
        default:
            return failAt(XYSequenceParse::UndefinedCommand, lineNumber, first);
        }
        ++result.records;
        return true;
    });
    if (failed)
        return result;
    result.block = buildXYSequenceBlock(records);
    return result;
}

XYSequenceParse readXYSequence(QIODevice& file, const QString& name)
{
    // The size first, so that a huge file is refused without being read; a device without a
    // size is read in pieces up to one byte past the limit. Nothing is allocated beyond what
    // the file holds.
    constexpr qint64 Limit = XYSequenceMaxFileBytes;
    QByteArray content;
    if (!file.isSequential()) {
        if (file.size() <= Limit)
            content = file.read(std::min(file.size() - file.pos(), Limit) + 1);
    } else {
        for (QByteArray piece; content.size() <= Limit && !(piece = file.read(64 * 1024)).isEmpty();)
            content += piece;
    }
    if (content.size() > Limit || (!file.isSequential() && file.size() > Limit)) {
        XYSequenceParse result;
        result.error = XYSequenceParse::FileTooLarge;
        result.text = name;
        return result;
    }
    return parseXYSequence(content);
}

} // namespace UVCom
