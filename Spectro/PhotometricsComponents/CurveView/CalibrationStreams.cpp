/*
 * Turns calibration settings, raw data points and reference names into little-endian byte arrays
 * and back. Each encoder appends its values through a Writer in a fixed order, and the matching
 * decoder takes them in the same order through a Reader, so a change to one side needs the same
 * change to the other. Decoders fill a local value first and assign the caller's output only once
 * everything has been accepted.
 */
#include "Spectro/PhotometricsComponents/CurveView/CalibrationStreams.h"

#include "Platform/CodePage/CodePage.h"
#include "Spectro/PhotometricsComponents/CurveView/Model/CurveTables.h"

#include <QStringDecoder>
#include <QtEndian>

#include <cstring>

namespace CurveView {

namespace {

class Writer {
public:
    // The bytes written are exactly sizeof(T), so callers name the type where the stored width
    // matters. The floating-point branch copies through a 64-bit integer and therefore fits double
    // only.
    template <class T> Writer& put(T value)
    {
        char bytes[sizeof(T)];
        if constexpr (std::is_floating_point_v<T>) {
            quint64 bits = 0;
            std::memcpy(&bits, &value, sizeof bits);
            qToLittleEndian(bits, bytes);
        } else {
            qToLittleEndian(value, bytes);
        }
        m_bytes.append(bytes, sizeof(T));
        return *this;
    }
    void putDoubles(const double* values, int count)
    {
        for (int i = 0; i < count; ++i)
            put(values[i]);
    }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Reads from the front; every read checks the bytes left first.
class Reader {
public:
    // Keeps a reference, not a copy: the byte array must outlive the reader.
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}
    qsizetype left() const { return m_bytes.size() - m_at; }
    // On false neither the value nor the position changes. The width read follows the type of the
    // variable passed in.
    template <class T> bool get(T& value)
    {
        if (left() < qsizetype(sizeof(T)))
            return false;
        const char* p = m_bytes.constData() + m_at;
        if constexpr (std::is_floating_point_v<T>) {
            const quint64 bits = qFromLittleEndian<quint64>(p);
            std::memcpy(&value, &bits, sizeof value);
        } else {
            value = qFromLittleEndian<T>(p);
        }
        m_at += sizeof(T);
        return true;
    }
    bool getDoubles(std::vector<double>& values, quint32 count)
    {
        // Compared in 64 bits before the resize, so a huge count in damaged data neither wraps
        // around nor triggers a large allocation.
        if (quint64(left()) < quint64(count) * sizeof(double))
            return false;
        values.resize(count);
        for (double& v : values)
            get(v);
        return true;
    }
    // The caller must have compared count with left() beforehand, as DecodeReferenceName does; the
    // position advances by the full count regardless.
    QByteArray take(quint32 count)
    {
        const QByteArray part = m_bytes.mid(m_at, count);
        m_at += count;
        return part;
    }

private:
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
};

} // namespace

QByteArray EncodeProperties(const CalibrationSettings& s)
{
    Writer w;
    w.put<qint16>(s.calibrationType).put<qint16>(s.equation).put<qint16>(s.order);
    w.put<qint32>(qint32(s.throughZero)).put<qint16>(s.xAxisTransform).put<qint16>(s.yAxisTransform);
    w.put(s.k0).put(s.k1).put(s.k2).put(s.k3);
    w.put<qint16>(s.distribution).put(s.estimatedSolution).put<qint16>(s.selectSolution);
    w.put<qint32>(qint32(s.stats));
    return w.bytes();
}

bool DecodeProperties(const QByteArray& bytes, CalibrationSettings& settings)
{
    // This one check covers the reads below, which is why their results are ignored. Bytes beyond
    // the 62nd are accepted and not read.
    if (bytes.size() < kPropertiesBytes)
        return false;
    Reader r(bytes);
    CalibrationSettings s;
    // These two pass through 32-bit locals so that four bytes are consumed whatever the width of
    // the settings' own members.
    qint32 zero = 0, stats = 0;
    r.get(s.calibrationType);
    r.get(s.equation);
    r.get(s.order);
    r.get(zero);
    r.get(s.xAxisTransform);
    r.get(s.yAxisTransform);
    r.get(s.k0);
    r.get(s.k1);
    r.get(s.k2);
    r.get(s.k3);
    r.get(s.distribution);
    r.get(s.estimatedSolution);
    r.get(s.selectSolution);
    r.get(stats);
    s.throughZero = zero;
    s.stats = stats;
    // The codes choose the regression classes: one outside its table is damage, not a setting.
    if (!validCode(s.calibrationType, kCalibrationTypes) || !validCode(s.equation, kEquations) ||
        !validCode(s.order, kOrders) || !validCode(s.xAxisTransform, kTransforms) ||
        !validCode(s.yAxisTransform, kTransforms))
        return false;
    settings = s;
    return true;
}

QByteArray EncodeOriginalData(DWORD flags, BOOL replicateAveraging, const CDataList& raw)
{
    const double *x = nullptr, *y = nullptr, *wf = nullptr, *sd = nullptr;
    const int n = raw.GetArrays(&x, &y, &wf, &sd, nullptr);
    Writer w;
    w.put<quint32>(flags).put<qint32>(n).put<qint32>(replicateAveraging ? 1 : 0);
    if (n > 0) {
        w.putDoubles(x, n);
        w.putDoubles(y, n);
        // Averaged data leaves out weights and deviations, and the flag in the header tells the
        // decoder so. Five points take 12 + 5 * 16 = 92 bytes with averaging and 12 + 5 * 32 = 172
        // without; an empty list is just the 12-byte header.
        if (!replicateAveraging) {
            w.putDoubles(wf, n);
            w.putDoubles(sd, n);
        }
    }
    return w.bytes();
}

bool DecodeOriginalData(const QByteArray& bytes, OriginalData& data)
{
    Reader r(bytes);
    OriginalData d;
    quint32 flags = 0;
    qint32 n = 0, averaging = 0;
    // The count is stored signed, so a negative one is rejected here before the casts to unsigned
    // below could turn it into a huge number.
    if (!r.get(flags) || !r.get(n) || !r.get(averaging) || n < 0)
        return false;
    d.flags = flags;
    d.replicateAveraging = averaging ? TRUE : FALSE;
    // The count is checked against the bytes present before anything is allocated for it.
    const quint64 perPoint = d.replicateAveraging ? 16 : 32;
    if (quint64(r.left()) < quint64(n) * perPoint)
        return false;
    if (n > 0 && (!r.getDoubles(d.x, quint32(n)) || !r.getDoubles(d.y, quint32(n))))
        return false;
    if (n > 0 && !d.replicateAveraging &&
        (!r.getDoubles(d.wf, quint32(n)) || !r.getDoubles(d.sd, quint32(n))))
        return false;
    data = std::move(d);
    return true;
}

QByteArray EncodeReferenceName(const QString& name)
{
    const QByteArray text = name.toUtf8();
    Writer w;
    // The length counts UTF-8 bytes, not characters: a name of one "é" stores 2.
    w.put<qint32>(qint32(text.size()));
    return w.bytes() + text;
}

bool DecodeReferenceName(const QByteArray& bytes, QString& name)
{
    Reader r(bytes);
    qint32 length = 0;
    if (!r.get(length) || length < 0 || r.left() < length)
        return false;
    const QByteArray text = r.take(quint32(length));
    // Stateless makes a sequence cut off at the end count as an error instead of being held back
    // for a further call, so a legacy name ending in a lone byte such as 0xE9 still reaches the
    // fallback.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8.decode(text);
    // Must follow the conversion to QString above, which is what sets the error flag. Legacy bytes
    // that happen to form valid UTF-8 are read as UTF-8.
    if (utf8.hasError())
        decoded = Platform::decodeCodePage(text, Platform::legacyCodePage());
    name = decoded;
    return true;
}

} // namespace CurveView
