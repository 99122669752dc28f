/*
 * Translates between column objects and their text. A list is split twice, first by the outer
 * delimiter into columns and then by each column's own delimiter into id, width, visibility and
 * title. Writing uses the same order and a "0x" prefix, which the reading side recognises, so a
 * written list can be parsed again.
 */
#include "Common/TevGrid/GridCol.h"

#include "Common/TevUtil/DelimStr.h"

#include <cstdlib>

namespace TevGrid {

namespace {

// The C library's reading with automatic base: "0x" hexadecimal, a leading 0 octal, else decimal;
// it stops at the first character that does not fit, and an empty text reads as 0.
unsigned long readUnsigned(const QString& text)
{
    // The byte array needs a name because strtoul reads from its buffer.
    const QByteArray bytes = text.toUtf8();
    return std::strtoul(bytes.constData(), nullptr, 0);
}

long readSigned(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::strtol(bytes.constData(), nullptr, 0);
}

// Reads ",0x4,80,-,Size" as id 4, width 80, hidden, title "Size". An empty visibility field counts
// as visible, and any text that does not start with '+' hides the column.
void parseColumn(CGridCol& col, const QString& spec)
{
    const TevUtil::CDelimStr fields(spec);
    col.m_id = UINT(readUnsigned(fields[0]));
    col.m_width = int(readSigned(fields[1]));
    const QString visibility = fields[2];
    col.m_visible = visibility.isEmpty() || visibility.startsWith(u'+');
    col.m_title = fields[3];
}

} // namespace

CGridCol& CGridCol::operator=(const QString& spec)
{
    parseColumn(*this, spec);
    return *this;
}

CGridCol& CGridCol::operator=(const char* spec)
{
    // A null pointer gives the default column: id 0, width 0, hidden.
    if (!spec)
        *this = CGridCol();
    else
        parseColumn(*this, QString::fromUtf8(spec));
    return *this;
}

void CGridColString::Decompose(const QString& spec, bool null)
{
    if (null) {
        m_col = CGridCol();
        return;
    }
    // The delimiter is remembered so that GetString writes the column with the one it was read
    // with.
    if (!spec.isEmpty())
        m_delimiter = char(spec.at(0).toLatin1());
    parseColumn(m_col, spec);
}

// The title is written as it stands, so it must not contain the delimiter. Id 16 with width 80
// gives ",0x10,80,+,Name".
QString CGridColString::GetString() const
{
    const QChar d = QLatin1Char(m_delimiter);
    return d + QStringLiteral("0x") + QString::number(m_col.m_id, 16) + d + QString::number(m_col.m_width) +
           d + QLatin1Char(m_col.m_visible ? '+' : '-') + d + m_col.m_title;
}

void BuildColumns(std::vector<CGridCol>& cols, const QString& list)
{
    const TevUtil::CDelimStr elements(list);
    cols.resize(size_t(elements.GetCount()));
    for (int i = 0; i < elements.GetCount(); ++i)
        cols[size_t(i)] = elements[i];
}

// Two columns give "|,0x1,80,+,Name|,0x2,60,-,Size". The two delimiters must differ, or the list
// cannot be split into columns again.
void BuildGridString(const std::vector<CGridCol>& cols, QString& list, char outer, char inner)
{
    list.clear();
    for (const CGridCol& col : cols) {
        list += QLatin1Char(outer);
        list += CGridColString(col, inner).GetString();
    }
}

UINT GetColumnMask(const std::vector<CGridCol>& cols)
{
    UINT mask = 0;
    for (const CGridCol& col : cols)
        if (col.m_visible)
            mask |= col.m_id;
    return mask;
}

void SetColumnMask(std::vector<CGridCol>& cols, UINT mask)
{
    for (CGridCol& col : cols)
        if (col.m_id != 0)
            col.m_visible = (mask & col.m_id) != 0;
}

} // namespace TevGrid
