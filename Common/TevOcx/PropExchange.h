// The property stream of a control: the one format in which every control of the suite keeps its
// properties, and the exchange through which a control names them.
//
// Stream "Contents" of the control's storage. Little-endian, in the archive conventions
// (Platform/Archive, strings as UTF-8 with the archive's length prefix):
//
//   offset  size  field
//   0       4     signature "TOCX"
//   4       2     format version: 1. A reader refuses a higher version (STG_E_OLDDLL) and never
//                 guesses at its content
//   6       2     flags, 0 (readers ignore them)
//   8       4     the control's own property version (CPropExchange::ExchangeVersion)
//   12      4     n, the number of property records
//   16            n records: the property's name (archive string, case-sensitive, unique), then
//                 its value as a VARIANT record of tevutil's archive form (type word, three
//                 reserved words, payload)
//
// Names the base class writes, before the control's own properties:
//   "_ExtentX", "_ExtentY"   VT_I4, the extent in HIMETRIC (0.01 mm); left out while the extent
//                            is locked, and ignored on loading while it is locked; a side beyond
//                            kLargestExtent (ControlExtent.h) loads at that bound
//   "Appearance"             VT_I2: 0 flat, 1 three-dimensional
//   "BorderStyle"            VT_I2: 0 none, 1 single
//   "BackColor", "ForeColor" VT_I4: OLE colours (0x00BBGGRR, or 0x800000nn for system colour nn)
//   "Enabled"                VT_BOOL
//   the "Font" property, as seven records:
//   "Font.Name" VT_BSTR, "Font.Size" VT_CY (points), "Font.Weight" VT_I2 (100 to 900, 400 normal),
//   "Font.Charset" VT_I2 (1, the default character set), "Font.Italic", "Font.Underline",
//   "Font.Strikethrough" VT_BOOL
//
// A reader takes each property it asks for by name, converting the stored type when it can, and
// uses the property's default when the record is missing or does not convert; records it does
// not know are skipped. Every count and length is checked against the bytes left, so a damaged
// stream fails (STG_E_DOCFILECORRUPT) without changing the control.
#pragma once

#include "Platform/Com/Automation.h"

#include <QByteArray>
#include <QFont>
#include <QString>

#include <map>

struct IStorage;

namespace TevOcx {

// An OLE colour: 0x00BBGGRR, or 0x80000000 | a system colour index.
using OLE_COLOR = DWORD;

inline constexpr char kContentsStream[] = "Contents";
inline constexpr quint16 kPropertyFormatVersion = 1;

class ORVEXA_EXPORT CPropExchange {
public:
    // Storing starts empty; loading starts from a stream read with read().
    explicit CPropExchange(bool loading) : m_loading(loading) {}

    bool IsLoading() const { return m_loading; }
    // The control's property version: the stored one when loading (0 until read), the one
    // ExchangeVersion set when storing.
    DWORD GetVersion() const { return m_version; }
    // Storing: records version. Loading: version becomes the stored one (defaultVersion when the
    // stream carried 0). Always true.
    bool ExchangeVersion(DWORD& version, DWORD defaultVersion);

    // Storing: records value (converted to vt). Loading: value becomes the stored one converted
    // to vt, or a copy of def (when given) if the record is missing or does not convert; false then.
    bool ExchangeProp(const QString& name, VARTYPE vt, VARIANT& value, const VARIANT* def);
    bool ExchangeFont(const QString& name, QFont& font, const QFont& def);

    // Whether a record of that name is present.
    bool has(const QString& name) const { return m_props.contains(name); }
    const std::map<QString, Platform::Com::Variant>& properties() const { return m_props; }
    void remove(const QString& name) { m_props.erase(name); }

    // The stream bytes, and back. read() answers S_OK, STG_E_OLDDLL for a newer format, or
    // STG_E_DOCFILECORRUPT for a damaged stream; nothing is kept after a failure.
    QByteArray write() const;
    HRESULT read(const QByteArray& bytes);
    // The "Contents" stream of storage: created (replaced) or opened and read.
    HRESULT writeTo(IStorage* storage) const;
    HRESULT readFrom(IStorage* storage);

private:
    bool m_loading;
    DWORD m_version = 0;
    std::map<QString, Platform::Com::Variant> m_props;
};

// Typed exchanges; on loading a missing or unconvertible record gives the default.
ORVEXA_EXPORT bool PX_Long(CPropExchange* px, const QString& name, LONG& value, LONG def);
ORVEXA_EXPORT bool PX_Short(CPropExchange* px, const QString& name, SHORT& value, SHORT def);
ORVEXA_EXPORT bool PX_Bool(CPropExchange* px, const QString& name, BOOL& value, BOOL def);
ORVEXA_EXPORT bool PX_Double(CPropExchange* px, const QString& name, double& value, double def);
ORVEXA_EXPORT bool PX_String(CPropExchange* px, const QString& name, QString& value, const QString& def);
ORVEXA_EXPORT bool PX_Color(CPropExchange* px, const QString& name, OLE_COLOR& value, OLE_COLOR def);
ORVEXA_EXPORT bool PX_Font(CPropExchange* px, const QString& name, QFont& value, const QFont& def);

// The colour an OLE colour stands for (system colours through the system colour table).
ORVEXA_EXPORT QColor TranslateColor(OLE_COLOR color);
// An OLE colour of an RGB colour.
ORVEXA_EXPORT OLE_COLOR OleColorFromQColor(const QColor& color);

} // namespace TevOcx
