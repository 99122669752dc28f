/*
 * Converts GUIDs to and from their registry text, creates random ones, and looks up class ids and
 * program ids in the classes hive. The two lookups rest on the text conversions: one parses the
 * CLSID it reads, the other builds its key path from the formatted id.
 */
#include "Platform/Com/Guid.h"
#include "Platform/Registry/Registry.h"

#include <QUuid>

using Platform::Registry::Key;

QString StringFromGUID(REFGUID g)
{
    // The widths pad with zeros, so a Data1 of 0x1A becomes "0000001A" and the text is always 38
    // characters long, as GUIDFromString requires.
    return QStringLiteral("{%1-%2-%3-%4%5-%6%7%8%9%10%11}")
        .arg(g.Data1, 8, 16, QLatin1Char('0'))
        .arg(g.Data2, 4, 16, QLatin1Char('0'))
        .arg(g.Data3, 4, 16, QLatin1Char('0'))
        .arg(g.Data4[0], 2, 16, QLatin1Char('0'))
        .arg(g.Data4[1], 2, 16, QLatin1Char('0'))
        .arg(g.Data4[2], 2, 16, QLatin1Char('0'))
        .arg(g.Data4[3], 2, 16, QLatin1Char('0'))
        .arg(g.Data4[4], 2, 16, QLatin1Char('0'))
        .arg(g.Data4[5], 2, 16, QLatin1Char('0'))
        .arg(g.Data4[6], 2, 16, QLatin1Char('0'))
        .arg(g.Data4[7], 2, 16, QLatin1Char('0'))
        .toUpper();
}

HRESULT GUIDFromString(const QString& text, GUID& out)
{
    // 36 characters plus two braces. The size test comes first, so front() and back() are not
    // reached on empty text.
    if (text.size() != 38 || text.front() != QLatin1Char('{') || text.back() != QLatin1Char('}'))
        return CO_E_CLASSSTRING;
    const QString s = text.mid(1, 36);
    for (int i = 0; i < 36; ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const QChar c = s[i];
        if (dash ? c != QLatin1Char('-') : !(c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))))
            return CO_E_CLASSSTRING;
    }
    // Filled locally so that out keeps its old value when the text is rejected. The offsets skip
    // the dashes: 19 and 21 are the two bytes of the fourth group, and the last six bytes start at
    // 24, two characters each.
    GUID g;
    g.Data1 = s.mid(0, 8).toUInt(nullptr, 16);
    g.Data2 = WORD(s.mid(9, 4).toUInt(nullptr, 16));
    g.Data3 = WORD(s.mid(14, 4).toUInt(nullptr, 16));
    g.Data4[0] = BYTE(s.mid(19, 2).toUInt(nullptr, 16));
    g.Data4[1] = BYTE(s.mid(21, 2).toUInt(nullptr, 16));
    for (int i = 0; i < 6; ++i)
        g.Data4[2 + i] = BYTE(s.mid(24 + 2 * i, 2).toUInt(nullptr, 16));
    out = g;
    return S_OK;
}

HRESULT CoCreateGuid(GUID& out)
{
    const QUuid u = QUuid::createUuid();
    out.Data1 = u.data1;
    out.Data2 = u.data2;
    out.Data3 = u.data3;
    for (int i = 0; i < 8; ++i)
        out.Data4[i] = u.data4[i];
    return S_OK;
}

HRESULT CLSIDFromProgID(const QString& progId, CLSID& out)
{
    if (progId.isEmpty())
        return CO_E_CLASSSTRING;
    Key k;
    if (Key::classesRoot().open(progId + QStringLiteral("\\CLSID"), k) != ERROR_SUCCESS)
        return CO_E_CLASSSTRING;
    QString text;
    if (k.queryString(QString(), text) != ERROR_SUCCESS)
        return CO_E_CLASSSTRING;
    // Malformed text under the key gets the same answer as a missing program id.
    return GUIDFromString(text, out) == S_OK ? S_OK : CO_E_CLASSSTRING;
}

HRESULT ProgIDFromCLSID(REFCLSID clsid, QString& progId)
{
    Key k;
    if (Key::classesRoot().open(QStringLiteral("CLSID\\%1\\ProgID").arg(StringFromGUID(clsid)), k) != ERROR_SUCCESS)
        return REGDB_E_CLASSNOTREG;
    // An empty default value counts as not registered.
    if (k.queryString(QString(), progId) != ERROR_SUCCESS || progId.isEmpty())
        return REGDB_E_CLASSNOTREG;
    return S_OK;
}
