/*
 * Turns a key tree into REGEDIT4 text and turns such text back into changes on a tree. The writer
 * walks the nodes depth first and gathers bytes in a buffer that goes to the sink in chunks; its
 * first error sticks and silences later output, so finish() has to be the last call. Reading runs
 * in two stages: parseRegText brings the input to UTF-8 and a line-driven parser turns it into an
 * ordered list of operations, then applyRegOperations replays the list for one hive. Order matters
 * in that list, because value and class operations carry no path and act on the key selected
 * before them.
 */
#include "Platform/Registry/RegText.h"
#include "Platform/CodePage/CodePage.h"

#include <QStringDecoder>
#include <QUtf8StringView>

namespace Platform::Registry {

QString fromUtf8KeepingBom(QByteArrayView utf8)
{
    // Without ConvertInitialBom the decoder would swallow a leading EF BB BF, and a name that
    // starts with U+FEFF would come back as a different name. Stateless makes a sequence cut off
    // at the end decode as an error at once instead of waiting for more input.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(utf8);
}

bool isStorableName(const QString& name)
{
    // An empty name passes, which the default value and a missing class text rely on.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.unicode() < 0x20)
            return false;
        // A high surrogate directly followed by a low one is a single character, so both units are
        // stepped over: D83D DE00 passes, while DE00 alone or D83D at the end reaches the
        // surrogate test below and is refused. A lone surrogate has no UTF-8 form and would not
        // read back the same.
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return false;
    }
    return true;
}

// ---- Writing ------------------------------------------------------------------------------------

namespace {

// Buffered bytes that trigger a flush, 1 MiB. A chunk can be larger than this, since put() appends
// first and compares afterwards.
constexpr qsizetype kWriteChunk = 1 << 20;
constexpr char kHexDigits[] = "0123456789abcdef";

// A String value is written as text when it reads back to the same bytes.
bool isPlainString(const Value& v)
{
    // The terminating NUL is required because the reader adds one to quoted text; a value without
    // it would grow by a byte on the way back.
    if (v.type != ValueType::String || v.data.isEmpty() || v.data.back() != '\0')
        return false;
    const QByteArrayView body(v.data.constData(), v.data.size() - 1);
    // Control bytes include line breaks, which would split the line, and NULs inside the text. The
    // cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // count as a control byte.
    for (char c : body)
        if (static_cast<unsigned char>(c) < 0x20)
            return false;
    return body.isValidUtf8();
}

} // namespace

RegTextWriter::RegTextWriter(Sink sink) : m_sink(std::move(sink))
{
    // The extra 256 bytes let a short piece carry the buffer past the chunk size without a new
    // allocation.
    m_buffer.reserve(kWriteChunk + 256);
}

// All output passes through here, so this one test is what stops the text after an error.
void RegTextWriter::put(const char* data, qsizetype size)
{
    if (m_result != ERROR_SUCCESS)
        return;
    m_buffer.append(data, size);
    if (m_buffer.size() >= kWriteChunk)
        flush();
}

// Hands the buffer to the sink unless an error is already recorded. Text still waiting when a bad
// name is met is therefore dropped, while chunks sent before it stay with the sink.
void RegTextWriter::flush()
{
    if (m_result == ERROR_SUCCESS && !m_buffer.isEmpty() && !m_sink(m_buffer.constData(), m_buffer.size()))
        m_result = ERROR_CANTWRITE;
    // The buffer is emptied on failure too, so it cannot keep growing; resize(0) keeps the
    // allocation for the next chunk, which clear() would release.
    m_buffer.resize(0);
}

// Sends the last, partly filled chunk; until then the sink may lack the end of the text and a
// failure of that chunk is not known.
LONG RegTextWriter::finish()
{
    flush();
    return m_result;
}

void RegTextWriter::header()
{
    put("REGEDIT4\r\n\r\n", 12);
}

namespace {

// Puts a backslash before each backslash and quote, so C:\a becomes "C:\\a"; readQuoted undoes
// this. Going byte by byte is fine in UTF-8, where the bytes of a multi-byte character are all
// 0x80 or above.
QByteArray quoted(QByteArrayView utf8)
{
    QByteArray out;
    out.reserve(utf8.size() + 2);
    out += '"';
    for (char c : utf8) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

QByteArray quoted(const QString& text)
{
    // The explicit view picks the byte overload. The temporary from toUtf8() lives until the call
    // has returned, and the result is a separate array.
    return quoted(QByteArrayView(text.toUtf8()));
}

} // namespace

// Writes the bytes as comma-separated pairs and breaks long lines. column is the length of what
// already stands on the line, so that the first line is broken at about the same width as the
// others.
void RegTextWriter::hex(const QByteArray& data, qsizetype column)
{
    // Eight is the largest piece: two digits, a comma, and the five characters of a line break
    // with its indent.
    char piece[8];
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        int n = 0;
        piece[n++] = kHexDigits[b >> 4];
        piece[n++] = kHexDigits[b & 0xF];
        column += 2;
        // The last byte gets neither comma nor break; HexBytes refuses a comma with nothing after
        // it. Empty data writes nothing at all, which reads back as empty.
        if (i + 1 < data.size()) {
            piece[n++] = ',';
            ++column;
            // After "a"=hex: the column is 8, and 23 bytes of three characters bring it to 77, so
            // the backslash follows as character 78. Later lines start at 2 because of the indent
            // and hold 25 bytes. A very long value name leads to a break after the first byte.
            if (column > 76) {
                for (char c : {'\\', '\r', '\n', ' ', ' '})
                    piece[n++] = c;
                column = 2;
            }
        }
        put(piece, n);
    }
}

void RegTextWriter::key(const KeyNode& node, const QString& fullName)
{
    // keyText extends and shortens this one array while it descends, so it needs a copy of its
    // own.
    QByteArray name = fullName.toUtf8();
    keyText(node, name, 0);
}

void RegTextWriter::keyText(const KeyNode& node, QByteArray& fullName, int depth)
{
    if (m_result != ERROR_SUCCESS)
        return;
    // Depth counts from the key the export began with, which is 0. The limit also bounds the
    // recursion. The class text is tested before the key line goes out, so a refused class leaves
    // no half-written section.
    if (depth > kMaxKeyDepth || !isStorableName(node.className)) {
        m_result = ERROR_INVALID_PARAMETER;
        return;
    }
    put('[');
    put(fullName);
    put("]\r\n", 3);
    if (!node.className.isEmpty()) {
        // The leading semicolon makes this a comment to other readers of the format, while
        // logicalLine picks it up. It has to follow the key line, because SetClass acts on the key
        // created last.
        put(";@class=" + quoted(node.className) + "\r\n");
    }
    for (const auto& [name, v] : node.values) {
        if (!isStorableName(name)) {
            m_result = ERROR_INVALID_PARAMETER;
            return;
        }
        // The unnamed default value is written as @, which the reader maps back to an empty name.
        QByteArray line = name.isEmpty() ? QByteArray("@") : quoted(name);
        line += '=';
        if (isPlainString(v)) {
            line += quoted(QByteArrayView(v.data.constData(), v.data.size() - 1));
            // Only a DWord of exactly four bytes fits this form, padded to eight digits: 255 gives
            // dword:000000ff. One of another length falls through to hex, which keeps its bytes as
            // they are.
            put(line);
        } else if (v.type == ValueType::DWord && v.data.size() == 4) {
            line += "dword:" + QByteArray::number(v.toDWord(), 16).rightJustified(8, '0');
            put(line);
        } else {
            // The type number is written in hexadecimal, as valueLine reads it. A String that is
            // not plain takes this path too, so its exact bytes and its type both survive.
            line += v.type == ValueType::Binary
                        ? QByteArray("hex:")
                        : "hex(" + QByteArray::number(static_cast<DWORD>(v.type), 16) + "):";
            put(line);
            hex(v.data, line.size());
        }
        put("\r\n", 2);
    }
    // The values are complete before the first child starts: a child's line opens a new section,
    // and values written after it would belong to that child.
    put("\r\n", 2);
    for (const auto& c : node.children) {
        if (!isStorableName(c->name)) {
            m_result = ERROR_INVALID_PARAMETER;
            return;
        }
        // One path buffer serves the whole walk. The child's name is appended for the recursive
        // call and cut off afterwards, so the next sibling starts again from the parent's name.
        const qsizetype keep = fullName.size();
        fullName += '\\';
        fullName += c->name.toUtf8();
        keyText(*c, fullName, depth + 1);
        fullName.truncate(keep);
    }
}

// ---- Reading ------------------------------------------------------------------------------------

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

QByteArrayView trimmed(QByteArrayView v)
{
    while (!v.isEmpty() && isSpace(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && isSpace(v.back()))
        v.chop(1);
    return v;
}

// Strips spaces and tabs only, so a backslash followed by stray blanks still counts as the end of
// a continued line.
QByteArrayView trimmedRightBlanks(QByteArrayView v)
{
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t'))
        v.chop(1);
    return v;
}

// The physical lines of a text, without their line ends.
class PhysicalLines {
public:
    // Keeps a view, not a copy; the text must outlive this object and the lines it hands out.
    explicit PhysicalLines(QByteArrayView text) : m_text(text) {}
    bool next(QByteArrayView& line)
    {
        // The test is > and not >=, so text that ends in a line feed yields one last empty line:
        // "a\n" gives "a" and then "". Setting m_pos one past the end is what finishes the loop.
        if (m_pos > m_text.size())
            return false;
        const qsizetype nl = m_text.indexOf('\n', m_pos);
        const qsizetype end = nl < 0 ? m_text.size() : nl;
        line = m_text.sliced(m_pos, end - m_pos);
        m_pos = end + 1;
        ++m_number;
        if (line.endsWith('\r'))
            line.chop(1);
        return true;
    }
    int number() const { return m_number; }

private:
    QByteArrayView m_text;
    qsizetype m_pos = 0;
    int m_number = 0;
};

// A line that ends in a backslash goes on in the next line (key names excepted).
bool continues(QByteArrayView line)
{
    const QByteArrayView t = trimmedRightBlanks(line);
    return t.endsWith('\\') && !t.startsWith('[');
}

// The comma-separated hex bytes of a value, fed in pieces (the parts of a continued line).
class HexBytes {
public:
    // Reserves one byte for every three characters, the width of "ff,". The estimate covers the
    // first piece only; the array grows for later ones.
    explicit HexBytes(qsizetype expectedChars) { m_out.reserve(expectedChars / 3 + 1); }
    bool feed(QByteArrayView piece)
    {
        // State and value live in the object, so a token may begin in one piece and end in the
        // next. Spaces may surround a number but not divide it: "12 34" fails, because a digit
        // arrives in the Trail state.
        for (char c : piece) {
            if (c == ',') {
                if (!endToken())
                    return false;
                m_any = true;
            } else if (isSpace(c)) {
                if (m_state == Digits)
                    m_state = Trail;
            } else {
                const int d = digit(c);
                if (d < 0 || m_state == Trail)
                    return false;
                m_state = Digits;
                m_any = true;
                m_value = m_value * 16 + uint(d);
                // Testing after each digit keeps m_value from overflowing on long input: 1ff fails
                // at its third digit, while 001 is accepted as 1.
                if (m_value > 0xFF)
                    return false;
            }
        }
        return true;
    }
    bool finish(QByteArray& out)
    {
        // With no token seen the data is empty and valid. Otherwise the last number, which has no
        // comma after it, still has to be stored; after "01," no digits wait and the call fails.
        if (m_any && !endToken())
            return false;
        // Growth can leave much unused room, and the array is about to be stored in a value, so a
        // large surplus is given back.
        if (m_out.capacity() > m_out.size() + m_out.size() / 4 + 64)
            m_out.squeeze();
        out = std::move(m_out);
        return true;
    }

private:
    enum State { Lead, Digits, Trail };
    static int digit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }
    bool endToken()
    {
        // No digits since the last comma, as in "01,,02" or with a comma at the start.
        if (m_state == Lead)
            return false;
        m_out += char(m_value);
        m_value = 0;
        m_state = Lead;
        return true;
    }
    QByteArray m_out;
    State m_state = Lead;
    uint m_value = 0;
    bool m_any = false;
};

// Reads a quoted text at position i and leaves i behind the closing quote. When it fails, out is
// untouched but i may have moved, so callers give up on the line.
bool readQuoted(QByteArrayView line, qsizetype& i, QString& out)
{
    if (i >= line.size() || line[i] != '"')
        return false;
    ++i;
    // Bytes are collected first and decoded together, so multi-byte characters stay whole.
    QByteArray bytes;
    while (i < line.size()) {
        char ch = line[i++];
        if (ch == '"') {
            out = fromUtf8KeepingBom(bytes);
            return true;
        }
        if (ch == '\\' && i < line.size())
            ch = line[i++];
        bytes += ch;
    }
    return false;
}

void skipBlanks(QByteArrayView line, qsizetype& i)
{
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
        ++i;
}

// Converts hex text data in UTF-16 to the UTF-8 bytes the tree keeps. Passing the length keeps the
// NULs: 61 00 00 00 becomes 61 00. An odd last byte is dropped.
QByteArray utf16ToUtf8Bytes(const QByteArray& utf16)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(utf16.constData()), utf16.size() / 2).toUtf8();
}

// Reads one logical line at a time and appends operations to the result it was given. m_lines is
// shared on purpose: valueLine pulls the further lines of a hex value from it, and run() then
// carries on behind them.
class Parser {
public:
    Parser(QByteArrayView text, RegParseResult& r) : m_lines(text), m_r(r) {}

    bool run()
    {
        QByteArrayView line;
        while (m_lines.next(line)) {
            // Taken before any continuation is read, so an error in a joined line names the line
            // where it began.
            const int lineNo = m_lines.number();
            if (!continues(line)) {
                if (!logicalLine(lineNo, line, false))
                    return false;
                continue;
            }
            // A value of hex bytes over many lines is read piece by piece; anything else that
            // goes on is joined first.
            if (startsHexValue(line)) {
                if (!logicalLine(lineNo, line, true))
                    return false;
                continue;
            }
            // Joining makes an owned copy without the backslash; the parts that follow also lose
            // their indent. If the text ends after a backslash, what has been gathered is used as
            // it is.
            QByteArray joined = trimmedRightBlanks(line).chopped(1).toByteArray();
            bool more = true;
            while (more && m_lines.next(line)) {
                const QByteArrayView t = trimmed(line);
                more = continues(t);
                joined += more ? trimmedRightBlanks(t).chopped(1) : t;
            }
            if (!logicalLine(lineNo, joined, false))
                return false;
        }
        if (!m_headerSeen)
            return fail(1, "missing REGEDIT4 header");
        return true;
    }

private:
    bool fail(int line, const char* why)
    {
        m_r.errorLine = line;
        m_r.error = QString::fromLatin1(why);
        return false;
    }

    // Whether a line is a value line whose data begins "hex...:" within it.
    static bool startsHexValue(QByteArrayView line)
    {
        const QByteArrayView t = trimmed(line);
        qsizetype i = 0;
        QString name;
        if (t.startsWith('@'))
            i = 1;
        else if (!readQuoted(t, i, name))
            return false;
        skipBlanks(t, i);
        if (i >= t.size() || t[i] != '=')
            return false;
        ++i;
        skipBlanks(t, i);
        const QByteArrayView data = t.sliced(i);
        return data.size() >= 3 && QByteArrayView(data.first(3)).compare("hex", Qt::CaseInsensitive) == 0 &&
               data.indexOf(':') >= 0 && data.indexOf(':') < trimmedRightBlanks(data).size() - 1;
    }

    bool logicalLine(int lineNo, QByteArrayView raw, bool hexGoesOn)
    {
        const QByteArrayView line = trimmed(raw);
        if (line.isEmpty())
            return true;
        // The first line that is not blank must be a header, so even a comment before it is an
        // error. The version 5 header also changes how hex text values are read later.
        if (!m_headerSeen) {
            if (line == "REGEDIT4")
                m_headerSeen = true;
            else if (line == "Windows Registry Editor Version 5.00")
                m_headerSeen = m_version5 = true;
            else
                return fail(lineNo, "missing REGEDIT4 header");
            return true;
        }
        if (line.startsWith('['))
            return keyLine(lineNo, line);
        // Has to come before the general comment test, which would drop the line. Outside a
        // created key it is ignored like any comment, while a value there is an error.
        if (line.startsWith(";@class=")) {
            if (!m_inKey)
                return true;
            // Eight characters make up ;@class= so this is where the opening quote must stand.
            qsizetype i = 8;
            RegOperation op;
            if (!readQuoted(line, i, op.name) || !isStorableName(op.name))
                return fail(lineNo, "bad class text");
            op.kind = RegOperation::SetClass;
            op.hive = m_hive;
            m_r.operations.push_back(std::move(op));
            return true;
        }
        if (line.startsWith(';'))
            return true;
        if (!m_inKey)
            return fail(lineNo, "value outside a key");
        return valueLine(lineNo, line, hexGoesOn);
    }

    bool keyLine(int lineNo, QByteArrayView line)
    {
        // The last bracket closes the name, so a key name may contain one: [HKCU\a]b] names the
        // key a]b. Whatever follows the last bracket is ignored.
        const qsizetype close = line.lastIndexOf(']');
        if (close < 0)
            return fail(lineNo, "unterminated key name");
        QString name = fromUtf8KeepingBom(line.sliced(1, close - 1));
        const bool del = name.startsWith(QLatin1Char('-'));
        if (del)
            name.remove(0, 1);
        QStringList segs = splitKeyPath(name);
        // m_hive is set here and stays for the value and class lines of this section, which name
        // no hive themselves.
        if (segs.isEmpty() || !hiveFromName(segs.front(), m_hive))
            return fail(lineNo, "unknown hive in key name");
        segs.removeFirst();
        if (del && segs.isEmpty())
            return fail(lineNo, "a hive root cannot be deleted");
        // The hive name has been removed by now, so the limit counts only the levels below the
        // root.
        if (segs.size() > kMaxKeyDepth)
            return fail(lineNo, "key nested too deeply");
        for (const QString& s : segs)
            if (!isStorableName(s))
                return fail(lineNo, "bad character in key name");
        RegOperation op;
        op.kind = del ? RegOperation::DeleteKey : RegOperation::CreateKey;
        op.hive = m_hive;
        op.path = std::move(segs);
        m_r.operations.push_back(std::move(op));
        // A deleted key takes no values, so the next value line fails until another key is
        // created.
        m_inKey = !del;
        return true;
    }

    bool valueLine(int lineNo, QByteArrayView line, bool hexGoesOn)
    {
        qsizetype i = 0;
        RegOperation op;
        op.hive = m_hive;
        op.kind = RegOperation::SetValue;
        if (line.startsWith('@'))
            ++i;
        else if (!readQuoted(line, i, op.name))
            return fail(lineNo, "bad value name");
        if (!isStorableName(op.name))
            return fail(lineNo, "bad character in value name");
        skipBlanks(line, i);
        if (i >= line.size() || line[i] != '=')
            return fail(lineNo, "'=' expected");
        ++i;
        skipBlanks(line, i);
        const QByteArrayView data = line.sliced(i);
        // A bare minus deletes the value; a quoted "-" is ordinary text.
        if (data == "-") {
            op.kind = RegOperation::DeleteValue;
        } else if (data.startsWith('"')) {
            QString s;
            if (!readQuoted(line, i, s))
                return fail(lineNo, "unterminated string");
            op.value = Value::fromString(s);
        } else if (data.size() >= 6 && data.first(6).compare("dword:", Qt::CaseInsensitive) == 0) {
            const QByteArrayView digits = trimmed(data.sliced(6));
            bool ok = false;
            const uint v = digits.toByteArray().toUInt(&ok, 16);
            // The length is checked as well as the number: nine digits are refused even if the
            // leading ones are zero. Fewer than eight are fine, so dword:ff gives 255.
            if (!ok || digits.size() > 8)
                return fail(lineNo, "bad dword");
            op.value = Value::fromDWord(v);
        } else if (data.size() >= 3 && data.first(3).compare("hex", Qt::CaseInsensitive) == 0) {
            const qsizetype colon = data.indexOf(':');
            if (colon < 0)
                return fail(lineNo, "bad hex value");
            ValueType type = ValueType::Binary;
            const QByteArrayView kind = data.first(colon);
            if (kind.size() > 3) {
                if (kind.first(4).compare("hex(", Qt::CaseInsensitive) != 0 || !kind.endsWith(')'))
                    return fail(lineNo, "bad hex type");
                bool ok = false;
                // Takes what stands between the brackets: hex(7) has six characters, so one is cut
                // out at position 4. The shortest form that gets here is hex() with a length of 0,
                // which then fails as a number. The number is not limited to the named types.
                const uint t = kind.sliced(4, kind.size() - 5).toByteArray().toUInt(&ok, 16);
                if (!ok)
                    return fail(lineNo, "bad hex type");
                type = static_cast<ValueType>(t);
            }
            QByteArrayView piece = data.sliced(colon + 1);
            HexBytes bytes(piece.size());
            bool more = hexGoesOn;
            if (more)
                piece = trimmedRightBlanks(piece).chopped(1);
            if (!bytes.feed(piece))
                return fail(lineNo, "bad hex bytes");
            QByteArrayView next;
            // Reads on straight from the line reader and feeds each part as it comes, so a large
            // value is never joined into one long text. Errors in here name the physical line
            // reached.
            while (more && m_lines.next(next)) {
                const QByteArrayView t = trimmed(next);
                more = continues(t);
                if (!bytes.feed(more ? trimmedRightBlanks(t).chopped(1) : t))
                    return fail(m_lines.number(), "bad hex bytes");
            }
            if (!bytes.finish(op.value.data))
                return fail(lineNo, "bad hex bytes");
            // Under the version 5 header these types hold UTF-16 in their hex bytes, while the
            // tree keeps UTF-8. Other types, and all hex data under REGEDIT4, are taken byte for
            // byte.
            if (m_version5 && (type == ValueType::String || type == ValueType::ExpandString ||
                               type == ValueType::MultiString))
                op.value.data = utf16ToUtf8Bytes(op.value.data);
            op.value.type = type;
        } else {
            return fail(lineNo, "unknown value form");
        }
        m_r.operations.push_back(std::move(op));
        return true;
    }

    PhysicalLines m_lines;
    RegParseResult& m_r;
    bool m_headerSeen = false, m_version5 = false, m_inKey = false;
    Hive m_hive = Hive::CurrentUser;
};

} // namespace

RegParseResult parseRegText(const QByteArray& raw, int legacyCodePage)
{
    RegParseResult r;
    // Owns the bytes whenever text no longer points into raw. The parser works on views, so this
    // must live until run() has returned.
    QByteArray converted;
    QByteArrayView text = raw;
    if (raw.startsWith("\xFF\xFE")) {
        converted = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData() + 2), (raw.size() - 2) / 2)
                        .toUtf8();
        text = converted;
    } else if (raw.startsWith("\xEF\xBB\xBF")) {
        // The mark is cut off because the header is compared exactly.
        text = text.sliced(3);
    }
    // One invalid sequence is enough for the whole text to be decoded with the legacy code page;
    // the two encodings are not mixed.
    if (!text.isValidUtf8()) {
        converted = Platform::decodeCodePage(text.toByteArray(), legacyCodePage).toUtf8();
        text = converted;
    }
    Parser parser(text, r);
    r.ok = parser.run();
    // Lines before the error have already produced operations. Dropping them makes the result all
    // or nothing, while the error text and line remain.
    if (!r.ok)
        r.operations.clear();
    return r;
}

void applyRegOperations(KeyNode& root, const std::vector<RegOperation>& ops, Hive hive)
{
    KeyNode* current = nullptr; // the key of the section being applied
    for (const RegOperation& op : ops) {
        // The hive changes only on a key line, and that line itself yields an operation for the
        // new hive. Skipping foreign operations therefore cannot attach a value to the wrong key.
        if (op.hive != hive)
            continue;
        switch (op.kind) {
        case RegOperation::CreateKey:
            // The walk starts at the root and adds what is missing on the way, so parents need no
            // section of their own. An empty path selects the root itself.
            current = &root;
            for (const QString& seg : op.path)
                current = current->addChild(seg);
            break;
        case RegOperation::DeleteKey:
            // The removed subtree may hold the current key, as when [-HKCU\a] follows [HKCU\a\b],
            // and the pointer would then dangle.
            current = nullptr;
            if (op.path.isEmpty())
                break; // refused by the reader: a hive root stays
            // A missing parent means there is nothing to delete, which is not an error here.
            if (KeyNode* p = findNode(&root, op.path.first(op.path.size() - 1)))
                p->removeChild(op.path.back());
            break;
        case RegOperation::SetClass:
            // Replaces the class of a key that already existed too, unlike Key::create, which sets
            // it only on a new key.
            if (current)
                current->className = op.name;
            break;
        case RegOperation::SetValue:
            if (current)
                current->setValue(op.name, op.value);
            break;
        case RegOperation::DeleteValue:
            if (current)
                current->removeValue(op.name);
            break;
        }
    }
}

} // namespace Platform::Registry
