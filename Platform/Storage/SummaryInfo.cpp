/*
 * Converts summary properties to and from the little-endian bytes of a property set, and stores
 * them in a named stream of a storage. Encoding gives each property a padded value, then lays out
 * a header, a table of ids and offsets, and the values. Decoding checks the header and the
 * section's bounds, finds the code page, and only then reads the values. Reader notes any read out
 * of range in a flag, which the decoder tests before it hands over a result, so a failed decode
 * leaves the caller's info as it was.
 */
#include "Platform/Storage/SummaryInfo.h"

#include <QStringDecoder>
#include <QtEndian>

#include <cstring>

namespace {

constexpr WORD kVtI2 = 2;
constexpr WORD kVtI4 = 3;
constexpr WORD kVtLpstr = 30;
constexpr WORD kVtLpwstr = 31;
constexpr WORD kVtFiletime = 64;
constexpr WORD kCodePageUtf8 = 65001;
constexpr WORD kCodePageUtf16 = 1200;
// ReadSummaryInformation tests the stream's reported size against this before it allocates the
// buffer.
constexpr qsizetype kMaxSetSize = 16 << 20;

void put16(QByteArray& b, quint16 v)
{
    char x[2];
    qToLittleEndian(v, x);
    b.append(x, 2);
}
void put32(QByteArray& b, quint32 v)
{
    char x[4];
    qToLittleEndian(v, x);
    b.append(x, 4);
}
// The first three fields are stored little-endian and the last eight bytes as they stand, 16 in
// all; Reader::guid expects the same layout.
void putGuid(QByteArray& b, const GUID& g)
{
    put32(b, g.Data1);
    put16(b, g.Data2);
    put16(b, g.Data3);
    b.append(reinterpret_cast<const char*>(g.Data4), 8);
}
// Pads by the array's own length: 11 bytes become 12, and 12 stay 12. Since each value is padded
// by itself and the table is a multiple of 4 long, every value starts aligned within the section.
void pad4(QByteArray& b)
{
    while (b.size() % 4)
        b.append('\0');
}

bool isTime(PROPID id)
{
    return id == PIDSI_LASTPRINTED || id == PIDSI_CREATE_DTM || id == PIDSI_LASTSAVE_DTM;
}
bool isCount(PROPID id)
{
    return id == PIDSI_PAGECOUNT || id == PIDSI_WORDCOUNT || id == PIDSI_CHARCOUNT ||
           id == PIDSI_DOC_SECURITY;
}

// The id, not the type held by the QVariant, decides the stored type; an id that is neither a time
// nor a count is written as text. Each value is a type word, two zero bytes and the payload.
QByteArray encodeValue(PROPID id, const QVariant& v)
{
    QByteArray b;
    // Edit time is a plain 64-bit number in a FILETIME's place, not a date, so it skips the date
    // conversion. The decoder makes the same exception.
    if (id == PIDSI_EDITTIME) {
        const quint64 t = quint64(v.toLongLong());
        put16(b, kVtFiletime);
        put16(b, 0);
        put32(b, quint32(t));
        put32(b, quint32(t >> 32));
    } else if (isTime(id)) {
        const FILETIME ft = FileTimeFromDateTime(v.toDateTime());
        put16(b, kVtFiletime);
        put16(b, 0);
        put32(b, ft.dwLowDateTime);
        put32(b, ft.dwHighDateTime);
    } else if (isCount(id)) {
        put16(b, kVtI4);
        put16(b, 0);
        put32(b, quint32(v.toInt()));
    } else {
        const QByteArray text = v.toString().toUtf8();
        put16(b, kVtLpstr);
        put16(b, 0);
        // The length counts UTF-8 bytes and the terminator, not characters: "Hi" gives 3, and the
        // value takes 4 + 4 + 3 = 11 bytes before padding.
        put32(b, quint32(text.size() + 1));
        b.append(text);
        b.append('\0');
    }
    pad4(b);
    return b;
}

// Reads out of range return 0 and clear ok, which is never set again, so several reads can be made
// before one test. It keeps a reference, so the bytes must outlive it.
struct Reader {
    const QByteArray& bytes;
    bool ok = true;
    quint32 u32(qsizetype at)
    {
        if (at < 0 || at + 4 > bytes.size()) {
            ok = false;
            return 0;
        }
        return qFromLittleEndian<quint32>(bytes.constData() + at);
    }
    quint16 u16(qsizetype at)
    {
        if (at < 0 || at + 2 > bytes.size()) {
            ok = false;
            return 0;
        }
        return qFromLittleEndian<quint16>(bytes.constData() + at);
    }
    GUID guid(qsizetype at)
    {
        GUID g;
        g.Data1 = u32(at);
        g.Data2 = u16(at + 4);
        g.Data3 = u16(at + 6);
        // The reads above reach only as far as at + 8, so the last eight bytes need their own
        // bounds check.
        if (ok && at + 16 <= bytes.size())
            std::memcpy(g.Data4, bytes.constData() + at + 8, 8);
        else
            ok = false;
        return g;
    }
};

QString decode8(const QByteArray& raw, int codePage)
{
    QByteArray text = raw;
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    if (codePage == kCodePageUtf8)
        return QString::fromUtf8(text);
    if (codePage == kCodePageUtf16) {
        // Uses raw, not text: the UTF-16 letter "A" is the bytes 41 00, so the cut at the first
        // zero byte would have ended the string inside it. An odd last byte is dropped.
        QString s = QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2);
        const qsizetype z = s.indexOf(QChar(0));
        return z >= 0 ? s.left(z) : s;
    }
    QStringDecoder dec(QStringLiteral("windows-%1").arg(codePage).toLatin1().constData());
    // A code page unknown to Qt falls back to Latin-1, which has a character for every byte, so
    // the text is still returned.
    if (!dec.isValid())
        return QString::fromLatin1(text);
    return dec.decode(text);
}

} // namespace

QString SummaryInformationStreamName()
{
    return QString(QChar(5)) + QStringLiteral("SummaryInformation");
}

QByteArray EncodeSummaryInformation(const SummaryInformation& info)
{
    QMap<PROPID, QByteArray> values;
    values.insert(PID_CODEPAGE, [] {
        QByteArray b;
        put16(b, kVtI2);
        put16(b, 0);
        put16(b, kCodePageUtf8);
        pad4(b);
        return b;
    }());
    // The caller's own code page is skipped because encodeValue always writes UTF-8, and the entry
    // added above says so.
    for (auto it = info.properties.cbegin(); it != info.properties.cend(); ++it)
        if (it.key() != PID_CODEPAGE && it.key() > 1)
            values.insert(it.key(), encodeValue(it.key(), it.value()));

    QByteArray section;
    // Offsets count from the section's start, past its size, count and table. With two properties
    // the header is 8 + 16 = 24 bytes: the code page value goes at 24 and, being 8 bytes long,
    // puts the next at 32.
    const quint32 headerSize = 8 + 8 * quint32(values.size());
    quint32 offset = headerSize;
    QByteArray table, body;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        put32(table, it.key());
        put32(table, offset);
        offset += quint32(it.value().size());
        body.append(it.value());
    }
    // After the loop offset has passed the last value, so it equals the section's whole size.
    put32(section, offset);
    put32(section, quint32(values.size()));
    section.append(table);
    section.append(body);

    QByteArray out;
    put16(out, 0xFFFE);
    put16(out, 0);
    put32(out, 0x00020006); // the system that wrote it: 32-bit Windows 6.2, as usual
    putGuid(out, info.classId);
    put32(out, 1);
    putGuid(out, FMTID_SummaryInformation);
    // The section starts right after this field: 2 + 2 + 4 + 16 + 4 + 16 + 4 = 48.
    put32(out, 48);
    out.append(section);
    return out;
}

HRESULT DecodeSummaryInformation(const QByteArray& bytes, SummaryInformation& info)
{
    Reader r{bytes};
    if (r.u16(0) != 0xFFFE)
        return STG_E_DOCFILECORRUPT;
    const GUID clsid = r.guid(8);
    const quint32 sets = r.u32(24);
    if (!r.ok || sets == 0 || sets > 2)
        return STG_E_DOCFILECORRUPT;
    qsizetype start = -1;
    // Each entry is a 16-byte GUID and a 4-byte offset, so the first is at 28 and the second at
    // 48.
    for (quint32 i = 0; i < sets; ++i)
        if (r.guid(28 + 20 * i) == FMTID_SummaryInformation)
            start = r.u32(28 + 20 * i + 16);
    if (!r.ok || start < 0)
        return STG_E_DOCFILECORRUPT;
    const quint32 size = r.u32(start);
    const quint32 count = r.u32(start + 4);
    // The flag is tested first: good reads prove that start lies within bytes, so the subtraction
    // cannot go negative. The count is held to what fits after the first 8 bytes; a size of 48
    // allows 5 entries.
    if (!r.ok || size < 8 || size > quint64(bytes.size() - start) || count > (size - 8) / 8)
        return STG_E_DOCFILECORRUPT;
    // Cutting the section out makes offsets relative to it and keeps values from reaching past its
    // declared size.
    const QByteArray section = bytes.mid(start, size);
    Reader s{section};
    // The code page first: the texts depend on it.
    int codePage = 1252;
    for (quint32 i = 0; i < count; ++i)
        if (s.u32(8 + 8 * i) == PID_CODEPAGE && s.u16(s.u32(12 + 8 * i)) == kVtI2)
            codePage = s.u16(s.u32(12 + 8 * i) + 4);
    SummaryInformation out;
    out.classId = clsid;
    for (quint32 i = 0; i < count && s.ok; ++i) {
        const PROPID id = s.u32(8 + 8 * i);
        const qsizetype at = s.u32(12 + 8 * i);
        const WORD type = s.u16(at);
        if (!s.ok)
            break;
        switch (type) {
        case kVtI2:
            // The code page is used for decoding only and is not passed on as a property.
            if (id != PID_CODEPAGE)
                out.properties.insert(id, int(qint16(s.u16(at + 4))));
            break;
        case kVtI4:
            out.properties.insert(id, int(qint32(s.u32(at + 4))));
            break;
        case kVtFiletime: {
            const FILETIME ft{s.u32(at + 4), s.u32(at + 8)};
            if (id == PIDSI_EDITTIME)
                out.properties.insert(id, qint64((quint64(ft.dwHighDateTime) << 32) | ft.dwLowDateTime));
            else
                out.properties.insert(id, DateTimeFromFileTime(ft));
            break;
        }
        case kVtLpstr:
        case kVtLpwstr: {
            const quint32 n = s.u32(at + 4);
            // Wide strings count characters, so 3 means 6 bytes. The product is taken in 64 bits
            // because a large count would wrap in 32 and pass the check below.
            const quint64 bytesLen = type == kVtLpwstr ? quint64(n) * 2 : n;
            if (!s.ok || bytesLen > quint64(section.size() - (at + 8))) {
                s.ok = false;
                break;
            }
            const QByteArray raw = section.mid(at + 8, qsizetype(bytesLen));
            out.properties.insert(id,
                                  type == kVtLpwstr ? decode8(raw, kCodePageUtf16) : decode8(raw, codePage));
            break;
        }
        default:
            break; // other kinds (thumbnails and the like) are not used here
        }
    }
    if (!s.ok)
        return STG_E_DOCFILECORRUPT;
    info = std::move(out);
    return S_OK;
}

// STGM_CREATE replaces an existing stream of that name. The storage itself is not committed here.
HRESULT WriteSummaryInformation(IStorage* storage, const SummaryInformation& info)
{
    if (!storage)
        return E_INVALIDARG;
    ComPtr<IStream> stream;
    HRESULT hr =
        storage->CreateStream(olestr(SummaryInformationStreamName()),
                              STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.put());
    if (FAILED(hr))
        return hr;
    const QByteArray bytes = EncodeSummaryInformation(info);
    ULONG written = 0;
    hr = stream->Write(bytes.constData(), ULONG(bytes.size()), &written);
    // A short write that reports success is still turned into an error.
    return FAILED(hr) ? hr : written == ULONG(bytes.size()) ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT ReadSummaryInformation(IStorage* storage, SummaryInformation& info)
{
    if (!storage)
        return E_INVALIDARG;
    ComPtr<IStream> stream;
    HRESULT hr = storage->OpenStream(olestr(SummaryInformationStreamName()), nullptr,
                                     STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.put());
    if (FAILED(hr))
        return hr;
    STATSTG st;
    // Without the name there is no string in st to free.
    hr = stream->Stat(&st, STATFLAG_NONAME);
    if (FAILED(hr))
        return hr;
    if (st.cbSize.QuadPart > quint64(kMaxSetSize))
        return STG_E_DOCFILECORRUPT;
    QByteArray bytes(qsizetype(st.cbSize.QuadPart), Qt::Uninitialized);
    ULONG got = 0;
    hr = stream->Read(bytes.data(), ULONG(bytes.size()), &got);
    if (FAILED(hr))
        return hr;
    // Drops the uninitialized tail if fewer bytes arrived than Stat reported.
    bytes.truncate(got);
    return DecodeSummaryInformation(bytes, info);
}
