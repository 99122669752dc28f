/*
 * Packs the settings into a fixed little-endian record and unpacks them again. EncodeSettings and
 * DecodeSettings must name the fields in the same order and widths, as the bytes carry no tags:
 * four doubles, two 32-bit, two 16-bit and three 32-bit values give 32 + 8 + 4 + 12 = 56 bytes.
 */
#include "Spectro/SpectrumComponents/DataList/DataListStream.h"

#include <QtEndian>

#include <cstring>

namespace DataList {

namespace {

template <class T> void put(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// A value that is not complete leaves both at and value untouched.
template <class T> bool take(const QByteArray& in, int& at, T& value)
{
    if (in.size() - at < int(sizeof(T)))
        return false;
    value = qFromLittleEndian<T>(in.constData() + at);
    at += int(sizeof(T));
    return true;
}

} // namespace

QByteArray EncodeSettings(const StoredSettings& s)
{
    QByteArray out;
    out.reserve(kDataListStreamSize);
    put(out, s.start);
    put(out, s.end);
    put(out, s.interval);
    put(out, s.threshold);
    put(out, qint32(s.markPeaks));
    put(out, qint32(s.markValleys));
    put(out, qint16(s.autoFit));
    put(out, qint16(s.sortType));
    put(out, qint32(s.column));
    put(out, qint32(s.width));
    put(out, qint32(s.shown));
    return out;
}

// The && chain stops at the first incomplete field, so the fields are filled strictly from the
// front. A stream of 50 bytes gives 9: column ends at byte 48 and width would need 52. Bytes after
// the last field are ignored.
int DecodeSettings(const QByteArray& in, StoredSettings& s)
{
    int at = 0, fields = 0;
    auto d = [&](double& field) {
        double v = 0;
        if (!take(in, at, v))
            return false;
        field = v;
        return ++fields, true;
    };
    auto l = [&](LONG& field) {
        qint32 v = 0;
        if (!take(in, at, v))
            return false;
        field = v;
        return ++fields, true;
    };
    auto w = [&](SHORT& field) {
        qint16 v = 0;
        if (!take(in, at, v))
            return false;
        field = v;
        return ++fields, true;
    };
    (void)(d(s.start) && d(s.end) && d(s.interval) && d(s.threshold) && l(s.markPeaks) && l(s.markValleys) &&
           w(s.autoFit) && w(s.sortType) && l(s.column) && l(s.width) && l(s.shown));
    return fields;
}

} // namespace DataList
