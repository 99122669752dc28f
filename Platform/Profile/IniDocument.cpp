/*
 * Reads an INI file into a list of lines, each holding its original bytes and line end beside the
 * parsed kind, name and value. Lookups scan this list from the top, and a section reaches from its
 * header to the next header or the end. Edits replace, insert or erase whole lines, so serialize()
 * can write back the untouched ones byte for byte, comments and odd spacing included. Indexes into
 * the list hold only until the next insertion or removal.
 */
#include "Platform/Profile/IniDocument.h"
#include "Platform/CodePage/CodePage.h"

namespace Platform::Profile {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Removes one matching outer pair: "a" becomes a, while "a' stays as it is. The size test keeps a
// lone quote from counting as both ends.
QString unquote(const QString& v)
{
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
        v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

IniDocument::Line IniDocument::parseLine(const QString& text)
{
    Line line;
    line.text = text;
    const QString t = text.trimmed();
    // Blank lines and comments keep the default kind, with no name or value. A ';' counts only at
    // the start of a line, so a=1 ; x has the value 1 ; x.
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
        return line;
    if (t.startsWith(QLatin1Char('['))) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        line.kind = Kind::Section;
        // Text after the bracket is ignored: for [Fonts]x the bracket is at 6 and mid(1, 5) gives
        // Fonts. Without a closing bracket the rest of the line is the name.
        line.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
        return line;
    }
    line.kind = Kind::Entry;
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq < 0) {
        line.name = t;
    } else {
        // Only the first '=' divides, so path = "a=b" gives the name path and the value a=b.
        line.name = t.left(eq).trimmed();
        line.value = unquote(t.mid(eq + 1).trimmed());
    }
    return line;
}

// New text is stored as UTF-8 even in a file with code page lines. Since parse() picks the
// encoding line by line, such a mixed file can still be read.
IniDocument::Line IniDocument::newLine(const QString& text) const
{
    Line line = parseLine(text);
    line.raw = text.toUtf8();
    line.eol = m_crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    return line;
}

IniDocument IniDocument::parse(const QByteArray& bytes)
{
    IniDocument doc;
    QByteArrayView data = bytes;
    // The mark is cut off so that it does not become part of the first line, where it would hide a
    // '[' from parseLine(); serialize() puts it back.
    if (data.startsWith("\xEF\xBB\xBF")) {
        doc.m_bom = true;
        data = data.sliced(3);
    }
    // One CRLF anywhere makes CRLF the style for added lines; lines that were read keep their own
    // ends.
    doc.m_crlf = data.contains("\r\n");
    // For a=1\r\nb=2 the first pass finds the line feed at 4, drops the carriage return and goes
    // on at 5; the second finds none and stores an empty line end. A final line feed adds no empty
    // line, because pos then equals the size.
    for (qsizetype pos = 0; pos < data.size();) {
        const qsizetype nl = data.indexOf('\n', pos);
        const qsizetype end = nl < 0 ? data.size() : nl;
        QByteArrayView raw = data.sliced(pos, end - pos);
        QByteArray eol;
        if (nl >= 0) {
            eol = raw.endsWith('\r') ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
            if (raw.endsWith('\r'))
                raw.chop(1);
        }
        pos = nl < 0 ? data.size() : nl + 1;
        // Bytes that are not valid UTF-8 are decoded with the legacy code page. This affects only
        // the text used for lookups, as the raw bytes are stored separately.
        const QString text = raw.isValidUtf8() ? QString::fromUtf8(raw)
                                               : Platform::decodeCodePage(raw.toByteArray(), Platform::legacyCodePage());
        Line line = parseLine(text);
        line.raw = raw.toByteArray();
        line.eol = std::move(eol);
        doc.m_lines.push_back(std::move(line));
    }
    return doc;
}

QByteArray IniDocument::serialize() const
{
    QByteArray out;
    if (m_bom)
        out += "\xEF\xBB\xBF";
    const char* eol = m_crlf ? "\r\n" : "\n";
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        out += l.raw;
        // A last line read without a line end gets one only when lines follow it now.
        if (!l.eol.isEmpty())
            out += l.eol;
        else if (i + 1 < m_lines.size())
            out += eol;
    }
    return out;
}

// The first section of that name wins; later ones with the same name are not reached by lookups or
// edits, though sectionNames() lists them.
qsizetype IniDocument::findSection(const QString& section) const
{
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_lines[i].kind == Kind::Section && sameName(m_lines[i].name, section))
            return qsizetype(i);
    return -1;
}

// Gives the index one past the section's last line, which is the list size for the last section.
qsizetype IniDocument::sectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < qsizetype(m_lines.size()) && m_lines[size_t(i)].kind != Kind::Section)
        ++i;
    return i;
}

// The header must be a valid index, so callers rule out -1 first. Of duplicate keys the first one
// counts.
qsizetype IniDocument::findKey(qsizetype header, const QString& key) const
{
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (m_lines[size_t(i)].kind == Kind::Entry && sameName(m_lines[size_t(i)].name, key))
            return i;
    return -1;
}

// nullopt means that the section or key is missing; a line such as key= gives an empty string
// instead.
std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    const qsizetype h = findSection(section);
    if (h < 0)
        return std::nullopt;
    const qsizetype k = findKey(h, key);
    if (k < 0)
        return std::nullopt;
    return m_lines[size_t(k)].value;
}

QStringList IniDocument::sectionNames() const
{
    QStringList names;
    for (const Line& l : m_lines)
        if (l.kind == Kind::Section)
            names.append(l.name);
    return names;
}

QStringList IniDocument::keyNames(const QString& section) const
{
    QStringList names;
    const qsizetype h = findSection(section);
    if (h < 0)
        return names;
    for (qsizetype i = h + 1, end = sectionEnd(h); i < end; ++i)
        if (m_lines[size_t(i)].kind == Kind::Entry)
            names.append(m_lines[size_t(i)].name);
    return names;
}

// Unlike value(), this gives whole entry lines with their quotes, in the form replaceSection()
// takes.
QStringList IniDocument::entries(const QString& section) const
{
    QStringList out;
    const qsizetype h = findSection(section);
    if (h < 0)
        return out;
    for (qsizetype i = h + 1, end = sectionEnd(h); i < end; ++i)
        if (m_lines[size_t(i)].kind == Kind::Entry)
            out.append(m_lines[size_t(i)].text.trimmed());
    return out;
}

// Returns whether the document changed. The value is written without added quotes, and reading
// trims it and strips an outer pair, so a caller that needs outer blanks kept has to quote it.
bool IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    const QString text = key.trimmed() + QLatin1Char('=') + value;
    qsizetype h = findSection(section);
    if (h < 0) {
        m_lines.push_back(newLine(QLatin1Char('[') + section.trimmed() + QLatin1Char(']')));
        m_lines.push_back(newLine(text));
        return true;
    }
    const qsizetype k = findKey(h, key);
    if (k >= 0) {
        Line& old = m_lines[size_t(k)];
        // The whole text is compared, so Key = 1 is rewritten as Key=1 and counts as a change
        // although the value is the same.
        if (old.text == text)
            return false; // kept in the bytes it was read with
        Line line = newLine(text);
        // The old line end is kept, so a last line without one stays that way.
        line.eol = old.eol;
        old = std::move(line);
        return true;
    }
    // After the section's last entry, so that blank lines and comments before the next section
    // stay where they are.
    qsizetype at = h + 1;
    // With the header at 2, entries at 3 and 4 and a blank line at 5, the new line goes in at 5. A
    // section without entries gets it right below the header.
    for (qsizetype i = h + 1, end = sectionEnd(h); i < end; ++i)
        if (m_lines[size_t(i)].kind == Kind::Entry)
            at = i + 1;
    m_lines.insert(m_lines.begin() + at, newLine(text));
    return true;
}

bool IniDocument::removeKey(const QString& section, const QString& key)
{
    const qsizetype h = findSection(section);
    if (h < 0)
        return false;
    const qsizetype k = findKey(h, key);
    if (k < 0)
        return false;
    // Only the first match goes; a later duplicate of the key in this section then becomes the one
    // that is found.
    m_lines.erase(m_lines.begin() + k);
    return true;
}

bool IniDocument::removeSection(const QString& section)
{
    const qsizetype h = findSection(section);
    if (h < 0)
        return false;
    // Everything up to the next header goes, including comments and blank lines that stand just
    // above that header.
    m_lines.erase(m_lines.begin() + h, m_lines.begin() + sectionEnd(h));
    return true;
}

void IniDocument::replaceSection(const QString& section, const QStringList& entries)
{
    qsizetype h = findSection(section);
    if (h < 0) {
        m_lines.push_back(newLine(QLatin1Char('[') + section.trimmed() + QLatin1Char(']')));
        h = qsizetype(m_lines.size()) - 1;
    }
    const qsizetype end = sectionEnd(h);
    // The header line keeps its bytes, while comments and blank lines in the section go with the
    // old entries. For a header just appended the range is empty.
    m_lines.erase(m_lines.begin() + h + 1, m_lines.begin() + end);
    qsizetype at = h + 1;
    // Advancing the position with each insertion keeps the given order; an empty list leaves a
    // bare header.
    for (const QString& e : entries)
        m_lines.insert(m_lines.begin() + at++, newLine(e));
}

} // namespace Platform::Profile
