/*
 * Turns one data set's state into a flat little-endian byte record and back, and moves that record
 * through one named stream of a storage. Saving encodes the whole record in memory before the
 * stream is written; loading reads the whole stream before decoding it. The order of calls in the
 * encoder and the decoder is the format itself, so the two must change together. Decoding fills a
 * local record and hands it over only after the last check, so a refused record leaves the
 * caller's one as it was.
 */
#include "Spectro/SpectrumGraph/SpectrumRecord.h"

#include "Platform/Storage/Storage.h"

#include <QtEndian>

#include <cstring>

namespace SpectrumGraph {

namespace {

class Writer {
public:
    void bytes(const void* p, size_t n) { m_out.append(static_cast<const char*>(p), qsizetype(n)); }
    void u8(quint8 v) { bytes(&v, 1); }
    void u16(quint16 v)
    {
        v = qToLittleEndian(v);
        bytes(&v, 2);
    }
    void u32(quint32 v)
    {
        v = qToLittleEndian(v);
        bytes(&v, 4);
    }
    void f64(double d)
    {
        quint64 v;
        std::memcpy(&v, &d, 8);
        v = qToLittleEndian(v);
        bytes(&v, 8);
    }
    void guid(const GUID& g)
    {
        u32(g.Data1);
        u16(g.Data2);
        u16(g.Data3);
        bytes(g.Data4, 8);
    }
    QByteArray m_out;
};

// Reads fields with every length checked against the bytes left.
class Reader {
public:
    explicit Reader(const QByteArray& in) : m_in(in) {}
    // Cannot wrap below zero, because m_pos advances only after a length has been checked against
    // this value.
    size_t left() const { return size_t(m_in.size()) - m_pos; }
    // Compares the length with what is left instead of adding it to the position, so a huge length
    // cannot overflow. On failure neither the target nor the position changes.
    bool bytes(void* p, size_t n)
    {
        if (n > left())
            return false;
        std::memcpy(p, m_in.constData() + m_pos, n);
        m_pos += n;
        return true;
    }
    bool u8(quint8& v) { return bytes(&v, 1); }
    bool u16(quint16& v)
    {
        if (!bytes(&v, 2))
            return false;
        v = qFromLittleEndian(v);
        return true;
    }
    bool u32(quint32& v)
    {
        if (!bytes(&v, 4))
            return false;
        v = qFromLittleEndian(v);
        return true;
    }
    bool i32(LONG& v)
    {
        quint32 u;
        if (!u32(u))
            return false;
        v = LONG(qint32(u));
        return true;
    }
    bool f64(double& d)
    {
        quint64 v;
        if (!bytes(&v, 8))
            return false;
        v = qFromLittleEndian(v);
        std::memcpy(&d, &v, 8);
        return true;
    }
    bool guid(GUID& g) { return u32(g.Data1) && u16(g.Data2) && u16(g.Data3) && bytes(g.Data4, 8); }
    // A refused byte has already been consumed, so a caller must stop at the first false, as the
    // decoder does.
    bool flag(bool& on)
    {
        quint8 v;
        if (!u8(v) || v > 1)
            return false;
        on = v != 0;
        return true;
    }

private:
    const QByteArray& m_in;
    size_t m_pos = 0;
};

bool fail(QString* error, const char* what)
{
    if (error)
        *error = QString::fromLatin1(what);
    return false;
}

} // namespace

QByteArray EncodeSpectrumRecord(const SpectrumRecord& r)
{
    Writer w;
    w.guid(CLSID_GraphDataSet);
    w.u32(kSpectrumRecordVersion);
    const QByteArray name = r.name.toUtf8();
    w.u32(quint32(name.size()));
    w.bytes(name.constData(), size_t(name.size()));
    w.u32(quint32(r.mode));
    // With vectors of unequal length the surplus is dropped: 5 X and 3 Y values are written as a
    // count of 3, then 3 X and 3 Y.
    const size_t n = std::min(r.x.size(), r.y.size());
    w.u32(quint32(n));
    for (size_t i = 0; i < n; ++i)
        w.f64(r.x[i]);
    for (size_t i = 0; i < n; ++i)
        w.f64(r.y[i]);
    const DataAttributes& a = r.attributes;
    // Six fields of one type in a row: a changed order here would still decode without an error,
    // but into the wrong attributes.
    for (LONG v : {a.kind, a.colour, a.style, a.width, a.marker, a.colour2})
        w.u32(quint32(v));
    w.u8(r.shown ? 1 : 0);
    w.u8(r.hasXRange ? 1 : 0);
    w.f64(r.xMin);
    w.f64(r.xMax);
    w.u8(r.hasYRange ? 1 : 0);
    w.f64(r.yMin);
    w.f64(r.yMax);
    return w.m_out;
}

bool DecodeSpectrumRecord(const QByteArray& bytes, SpectrumRecord& out, QString* error)
{
    Reader r(bytes);
    GUID clsid;
    if (!r.guid(clsid) || clsid != CLSID_GraphDataSet)
        return fail(error, "not a data set of the spectrum graph");
    quint32 version = 0;
    if (!r.u32(version) || version != kSpectrumRecordVersion)
        return fail(error, "unknown version of the data set");
    SpectrumRecord rec;
    quint32 nameLength = 0;
    // Checked before the buffer is allocated, so the name's size is bounded by the stream, and the
    // read below cannot fail.
    if (!r.u32(nameLength) || nameLength > r.left())
        return fail(error, "the data set's name runs past the end");
    QByteArray name(qsizetype(nameLength), Qt::Uninitialized);
    r.bytes(name.data(), nameLength);
    rec.name = QString::fromUtf8(name);
    quint32 count = 0;
    if (!r.i32(rec.mode) || !r.u32(count))
        return fail(error, "the data set is cut short");
    // A point takes 16 bytes, 8 for X and 8 for Y. With 40 bytes left a count of 2 passes and 3 is
    // refused, so the vectors stay within the stream's size and the reads that fill them need no
    // check.
    if (count > r.left() / 16)
        return fail(error, "the point count exceeds the bytes present");
    rec.x.resize(count);
    rec.y.resize(count);
    for (double& v : rec.x)
        r.f64(v);
    for (double& v : rec.y)
        r.f64(v);
    DataAttributes& a = rec.attributes;
    bool shown = false;
    if (!r.i32(a.kind) || !r.i32(a.colour) || !r.i32(a.style) || !r.i32(a.width) || !r.i32(a.marker) ||
        !r.i32(a.colour2) || !r.flag(shown) || !r.flag(rec.hasXRange) || !r.f64(rec.xMin) || !r.f64(rec.xMax) ||
        !r.flag(rec.hasYRange) || !r.f64(rec.yMin) || !r.f64(rec.yMax))
        return fail(error, "the data set is cut short or holds a bad flag");
    rec.shown = shown;
    if (r.left() != 0)
        return fail(error, "bytes follow the data set");
    out = std::move(rec);
    return true;
}

HRESULT SaveSpectrumRecord(IStorage* storage, const SpectrumRecord& record)
{
    return WriteWholeStream(storage, QString::fromLatin1(kSpectrumStreamName), EncodeSpectrumRecord(record));
}

HRESULT LoadSpectrumRecord(IStorage* storage, SpectrumRecord& record, QString* error)
{
    // The stream's own size bounds what is read: counts inside it are checked against these bytes.
    constexpr quint64 kLargest = (1ull << 31) - 1;
    QByteArray bytes;
    // A storage error goes back as it came, with *error left alone; only a record the decoder
    // refuses fills in the text.
    if (const HRESULT hr = ReadWholeStream(storage, QString::fromLatin1(kSpectrumStreamName), kLargest, &bytes);
        FAILED(hr))
        return hr;
    return DecodeSpectrumRecord(bytes, record, error) ? S_OK : STG_E_DOCFILECORRUPT;
}

} // namespace SpectrumGraph
