/*
 * Splits a text at the delimiter given by its own first character and returns fields by index.
 * Assign stores positions, not copies, and operator[] cuts the field from m_text, so text and
 * fields must change together.
 */
#include "Common/TevUtil/DelimStr.h"
#include "Platform/Resources/Resources.h"

namespace TevUtil {

CDelimStr::~CDelimStr() = default;

CDelimStr& CDelimStr::operator=(const CDelimStr& other)
{
    if (this != &other)
        Assign(other.m_text);
    return *this;
}

CDelimStr& CDelimStr::operator=(const QString& text)
{
    Assign(text);
    return *this;
}

CDelimStr& CDelimStr::operator=(UINT id)
{
    LoadString(id);
    return *this;
}

BOOL CDelimStr::LoadString(UINT id)
{
    QString text;
    // A failed load keeps the previous text and fields.
    if (!Platform::Resources::loadString(id, text))
        return FALSE;
    Assign(text);
    return TRUE;
}

QString CDelimStr::operator[](int index) const
{
    if (index == -1)
        return m_text;
    if (index < 0 || index >= m_fields.size())
        return {};
    const Field& f = m_fields.at(index);
    if (f.start < 0)
        return {};
    // A negative length marks the last field, which runs to the end of the text.
    return f.length < 0 ? m_text.mid(f.start) : m_text.mid(f.start, f.length);
}

void CDelimStr::Assign(const QString& text)
{
    m_text = text;
    m_fields.clear();
    if (m_text.isEmpty())
        return;
    // Each delimiter opens one field: "|a|b" gives {1, 1} and {3, -1}, and "|a|" gives "a" and an
    // empty field.
    const QChar delimiter = m_text.at(0);
    int start = 1;
    for (int i = 1; i < m_text.size(); ++i) {
        if (m_text.at(i) == delimiter) {
            m_fields.append({start, i - start});
            start = i + 1;
        }
    }
    if (start < m_text.size())
        m_fields.append({start, -1});
    else
        m_fields.append({-1, 0}); // ends with the delimiter, or is the delimiter alone
}

} // namespace TevUtil
