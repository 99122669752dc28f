/*
 * Moves a control's properties between its variables and a map of named variants, and that map to
 * and from a stream in a storage. The same exchange calls serve both ways: m_loading decides
 * whether ExchangeProp stores into m_props or fetches from it. For a load, read or readFrom must
 * fill the map before the exchanges run; for a save, the exchanges come first and write or writeTo
 * follows. The PX_ functions adapt typed values to ExchangeProp and ExchangeFont.
 */
#include "Common/TevOcx/PropExchange.h"

#include "Common/TevUI/SysColors.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Storage/Storage.h"

#include <cmath>

namespace TevOcx {

using Platform::Com::Variant;

namespace {

constexpr char kSignature[4] = {'T', 'O', 'C', 'X'};
// Smallest record: a one-byte name length, an empty name and a VARIANT type word with the
// reserved words.
constexpr quint64 kMinRecordSize = 1 + 8;
// A property stream far beyond any control's properties is refused before it is read.
constexpr quint64 kMaxStreamSize = 64ull * 1024 * 1024;

Variant converted(const VARIANT& value, VARTYPE vt, bool* ok)
{
    Variant out;
    const HRESULT hr = VariantChangeType(&out, &value, 0, vt);
    *ok = SUCCEEDED(hr);
    return out;
}

} // namespace

bool CPropExchange::ExchangeVersion(DWORD& version, DWORD defaultVersion)
{
    // A stored version of 0 counts as none and gives defaultVersion. When saving, m_version is
    // what write puts in the header.
    if (m_loading)
        version = m_version ? m_version : defaultVersion;
    else
        m_version = version;
    return true;
}

// When loading, true means a stored value was used; one that is missing or will not convert to vt
// yields def and false, or leaves value alone without a def. When saving, def plays no part, so a
// property equal to its default is stored too.
bool CPropExchange::ExchangeProp(const QString& name, VARTYPE vt, VARIANT& value, const VARIANT* def)
{
    bool ok = false;
    if (!m_loading) {
        Variant v = converted(value, vt, &ok);
        if (ok)
            m_props[name] = v;
        return ok;
    }
    const auto it = m_props.find(name);
    if (it != m_props.end()) {
        Variant v = converted(it->second, vt, &ok);
        if (ok) {
            VariantClear(&value);
            VariantCopy(&value, &v);
            return true;
        }
    }
    if (def) {
        VariantClear(&value);
        VariantCopy(&value, def);
    }
    return false;
}

// Spreads a font over seven entries named after the property, such as Font.Name and Font.Size. On
// load, once the face is present, each other missing part is taken from def by itself.
bool CPropExchange::ExchangeFont(const QString& name, QFont& font, const QFont& def)
{
    const QString p = name + QLatin1Char('.');
    QString face = font.family();
    CY size{qint64(std::llround(font.pointSizeF() * 10000.0))};
    SHORT weight = SHORT(font.weight());
    SHORT charset = 1; // the default character set: Qt fonts choose their script per text
    BOOL italic = font.italic(), underline = font.underline(), strike = font.strikeOut();

    Variant vFace = Variant::fromString(face);
    Variant vSize;
    vSize.vt = VT_CY;
    vSize.cyVal = size;
    if (!m_loading) {
        bool ok = ExchangeProp(p + "Name", VT_BSTR, vFace, nullptr);
        // The exchange stands left of && so that it runs even after an earlier one failed; the
        // other way round, one failure would skip the remaining parts.
        ok = ExchangeProp(p + "Size", VT_CY, vSize, nullptr) && ok;
        ok = PX_Short(this, p + "Weight", weight, 400) && ok;
        ok = PX_Short(this, p + "Charset", charset, 1) && ok;
        ok = PX_Bool(this, p + "Italic", italic, FALSE) && ok;
        ok = PX_Bool(this, p + "Underline", underline, FALSE) && ok;
        return PX_Bool(this, p + "Strikethrough", strike, FALSE) && ok;
    }
    // A font is taken only when its face is stored; otherwise the default font as a whole.
    if (!m_props.contains(p + "Name")) {
        font = def;
        return false;
    }
    Variant dFace = Variant::fromString(def.family());
    ExchangeProp(p + "Name", VT_BSTR, vFace, &dFace);
    Variant dSize;
    dSize.vt = VT_CY;
    dSize.cyVal.int64 = qint64(std::llround(def.pointSizeF() * 10000.0));
    ExchangeProp(p + "Size", VT_CY, vSize, &dSize);
    PX_Short(this, p + "Weight", weight, SHORT(def.weight()));
    PX_Short(this, p + "Charset", charset, 1);
    PX_Bool(this, p + "Italic", italic, def.italic());
    PX_Bool(this, p + "Underline", underline, def.underline());
    PX_Bool(this, p + "Strikethrough", strike, def.strikeOut());

    QFont f;
    f.setFamily(QStringFromBSTR(vFace.bstrVal));
    const double points = double(vSize.cyVal.int64) / 10000.0;
    // A stored 82500 gives 8.25 points. QFont does not accept a size of zero or less, so def
    // supplies it then.
    f.setPointSizeF(points > 0 ? points : def.pointSizeF());
    f.setWeight(QFont::Weight(std::clamp<int>(weight, 1, 1000)));
    f.setItalic(italic);
    f.setUnderline(underline);
    f.setStrikeOut(strike);
    font = f;
    return true;
}

QByteArray CPropExchange::write() const
{
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        ar.Write(kSignature, 4);
        // The fields must keep the order and widths that read expects; read refuses a format
        // number above its own kPropertyFormatVersion.
        ar << quint16(kPropertyFormatVersion) << quint16(0) << quint32(m_version) << quint32(m_props.size());
        for (const auto& [name, value] : m_props)
            ar << name << static_cast<const VARIANT&>(value);
        ar.Close();
    }
    return bytes;
}

HRESULT CPropExchange::read(const QByteArray& bytes)
{
    // Parsed into locals and moved into the members only at the end, so a stream that fails
    // halfway leaves the properties and version as they were.
    std::map<QString, Variant> props;
    DWORD version = 0;
    try {
        QByteArray copy = bytes;
        CArchive ar(&copy, CArchive::load);
        char sig[4];
        ar.ReadExactly(sig, 4, "the signature");
        if (memcmp(sig, kSignature, 4) != 0)
            return STG_E_DOCFILECORRUPT;
        quint16 format = 0, flags = 0;
        quint32 count = 0;
        ar >> format >> flags >> version >> count;
        if (format == 0)
            return STG_E_DOCFILECORRUPT;
        if (format > kPropertyFormatVersion)
            return STG_E_OLDDLL;
        // Nine bytes is the least a record takes, so a count of 1000 calls for at least 9000
        // bytes; checking first keeps a damaged count from driving the loop.
        ar.CheckCount(count, kMinRecordSize, "the property count");
        for (quint32 i = 0; i < count; ++i) {
            QString name;
            Variant value;
            ar >> name >> static_cast<VARIANT&>(value);
            if (props.contains(name))
                return STG_E_DOCFILECORRUPT;
            props.emplace(name, value);
        }
    } catch (const CArchiveException&) {
        return STG_E_DOCFILECORRUPT;
    }
    m_props = std::move(props);
    m_version = version;
    return S_OK;
}

HRESULT CPropExchange::writeTo(IStorage* storage) const
{
    return WriteWholeStream(storage, QString::fromLatin1(kContentsStream), write());
}

HRESULT CPropExchange::readFrom(IStorage* storage)
{
    QByteArray data;
    if (const HRESULT hr = ReadWholeStream(storage, QString::fromLatin1(kContentsStream), kMaxStreamSize, &data);
        FAILED(hr))
        return hr;
    return read(data);
}

// ---- Typed exchanges --------------------------------------------------------------------------

namespace {

// The set and get functions must use the union member that belongs to vt. On load, value is
// assigned even when ok is false, because v then holds def; on save it stays as it was.
template <class T, class Get, class Set>
bool exchangeTyped(CPropExchange* px, const QString& name, VARTYPE vt, T& value, T def, Get get, Set set)
{
    if (!px)
        return false;
    Variant v;
    v.vt = vt;
    set(v, value);
    Variant d;
    d.vt = vt;
    set(d, def);
    const bool ok = px->ExchangeProp(name, vt, v, &d);
    if (px->IsLoading())
        value = get(v);
    return ok;
}

} // namespace

bool PX_Long(CPropExchange* px, const QString& name, LONG& value, LONG def)
{
    return exchangeTyped(
        px, name, VT_I4, value, def, [](const VARIANT& v) { return v.lVal; },
        [](VARIANT& v, LONG x) { v.lVal = x; });
}

bool PX_Short(CPropExchange* px, const QString& name, SHORT& value, SHORT def)
{
    return exchangeTyped(
        px, name, VT_I2, value, def, [](const VARIANT& v) { return v.iVal; },
        [](VARIANT& v, SHORT x) { v.iVal = x; });
}

bool PX_Bool(CPropExchange* px, const QString& name, BOOL& value, BOOL def)
{
    // VARIANT_TRUE is -1 while TRUE is 1, so both directions go through a test: a BOOL of 5 is
    // stored as -1 and loads as 1.
    return exchangeTyped(
        px, name, VT_BOOL, value, def, [](const VARIANT& v) { return BOOL(v.boolVal != VARIANT_FALSE); },
        [](VARIANT& v, BOOL x) { v.boolVal = x ? VARIANT_TRUE : VARIANT_FALSE; });
}

bool PX_Double(CPropExchange* px, const QString& name, double& value, double def)
{
    return exchangeTyped(
        px, name, VT_R8, value, def, [](const VARIANT& v) { return v.dblVal; },
        [](VARIANT& v, double x) { v.dblVal = x; });
}

bool PX_Color(CPropExchange* px, const QString& name, OLE_COLOR& value, OLE_COLOR def)
{
    // The bits pass through LONG unchanged, so 0x80000005 is stored as a negative number and comes
    // back the same.
    LONG v = LONG(value);
    const bool ok = PX_Long(px, name, v, LONG(def));
    value = OLE_COLOR(v);
    return ok;
}

bool PX_String(CPropExchange* px, const QString& name, QString& value, const QString& def)
{
    if (!px)
        return false;
    Variant v = Variant::fromString(value);
    Variant d = Variant::fromString(def);
    const bool ok = px->ExchangeProp(name, VT_BSTR, v, &d);
    if (px->IsLoading())
        value = QStringFromBSTR(v.bstrVal);
    return ok;
}

bool PX_Font(CPropExchange* px, const QString& name, QFont& value, const QFont& def)
{
    return px && px->ExchangeFont(name, value, def);
}

QColor TranslateColor(OLE_COLOR color)
{
    // The high bit marks a system colour whose index is the low byte: 0x80000005 asks for index 5.
    // Otherwise red is lowest: 0x00336699 gives red 153, green 102, blue 51.
    if (color & 0x80000000u)
        return GetSysColor(int(color & 0xFF));
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// Alpha is dropped and the high bit stays clear, so a colour that came from a system index goes
// back as a fixed RGB value.
OLE_COLOR OleColorFromQColor(const QColor& color)
{
    return OLE_COLOR(color.red()) | (OLE_COLOR(color.green()) << 8) | (OLE_COLOR(color.blue()) << 16);
}

} // namespace TevOcx
