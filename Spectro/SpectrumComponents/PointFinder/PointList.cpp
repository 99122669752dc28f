/*
 * Keeps the picked points in table order and turns them into bytes and back. Loading takes two
 * steps: DecodePoints reads the bytes into plain pairs of X and description, then
 * ApplyStoredPoints looks up Y and sends each pair through AppendPoint. A damaged stream is thus
 * refused before a list is touched, while a point outside the data costs only itself.
 */
#include "Spectro/SpectrumComponents/PointFinder/PointList.h"

#include "Platform/CodePage/CodePage.h"

#include <QStringDecoder>
#include <QtEndian>

#include <bit>
#include <cstring>

namespace PointFinder {

const CDataPoint* PointList::at(int index) const
{
    // The pointer goes into the vector, so it is good only until points are added or removed.
    return index >= 0 && index < size() ? &m_points[size_t(index)] : nullptr;
}

CDataPoint* PointList::at(int index)
{
    return index >= 0 && index < size() ? &m_points[size_t(index)] : nullptr;
}

int PointList::FindPoint(double x) const
{
    // The comparison is exact, so callers must ask with a snapped X: with 500.0 in the list, 500.2
    // is not found.
    for (int i = 0; i < size(); ++i)
        if (m_points[size_t(i)].x == x)
            return i;
    return -1;
}

// Duplicates are not looked for here; a caller that cares asks HasPoint first.
bool PointList::AppendPoint(CDataPoint point, const DataRange& range, int serial)
{
    double snapped = 0;
    if (range.SnapToData(point.x, snapped))
        point.x = snapped;
    if (point.x != 0 && range.IsOutside(point.x))
        return false;
    // Made after snapping, so the id is derived from the X that is really stored.
    point.uniqueId = QString::fromStdString(PointUniqueId(serial, point.x));
    m_points.push_back(std::move(point));
    return true;
}

int PointList::InsertPoint(int index, CDataPoint point)
{
    // With four points, -3 becomes 0 and 9 becomes 4; the caller gets back the position really
    // used. The point keeps the id it came with.
    index = std::clamp(index, 0, size());
    m_points.insert(m_points.begin() + index, std::move(point));
    return index;
}

bool PointList::RemovePointAt(int index)
{
    if (!at(index))
        return false;
    m_points.erase(m_points.begin() + index);
    return true;
}

namespace {

void appendI32(QByteArray& b, qint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

QString decodeDescription(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result in a QString is what runs the conversion, so this must come before
    // hasError.
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Platform::decodeCodePage(bytes, Platform::legacyCodePage());
}

} // namespace

QByteArray EncodePoints(const std::vector<CDataPoint>& points)
{
    QByteArray b;
    appendI32(b, qint32(points.size()));
    for (const CDataPoint& p : points) {
        char raw[8];
        qToLittleEndian(std::bit_cast<quint64>(p.x), raw);
        b.append(raw, 8);
        // The length counts UTF-8 bytes, not characters: one point described as "µm" gives 4 + 8 +
        // 4 + 3 = 19 bytes.
        const QByteArray text = p.description.toUtf8();
        appendI32(b, qint32(text.size()));
        b.append(text);
    }
    return b;
}

bool DecodePoints(const QByteArray& bytes, std::vector<StoredPoint>& out)
{
    qsizetype pos = 0;
    const auto left = [&] { return bytes.size() - pos; };
    const auto readI32 = [&](qint32& v) {
        if (left() < 4)
            return false;
        v = qFromLittleEndian<qint32>(bytes.constData() + pos);
        pos += 4;
        return true;
    };
    qint32 count = 0;
    // Every point takes at least 12 bytes, so the count cannot ask for more than the bytes hold.
    if (!readI32(count) || count < 0 || count > left() / 12)
        return false;
    std::vector<StoredPoint> points;
    points.reserve(size_t(count));
    for (qint32 i = 0; i < count; ++i) {
        // The count test assumed empty descriptions; longer ones use up bytes, so each point is
        // checked again.
        if (left() < 8)
            return false;
        StoredPoint p;
        p.x = std::bit_cast<double>(qFromLittleEndian<quint64>(bytes.constData() + pos));
        pos += 8;
        qint32 length = 0;
        if (!readI32(length) || length < 0 || length > left())
            return false;
        p.description = decodeDescription(bytes.mid(pos, length));
        pos += length;
        points.push_back(std::move(p));
    }
    out = std::move(points);
    return true;
}

bool ApplyStoredPoints(const std::vector<StoredPoint>& stored, const DataRange& range, int serial,
                       PointList& list)
{
    bool all = true;
    for (const StoredPoint& s : stored) {
        // Y is read at the snapped X, because AppendPoint snaps X but leaves Y as given.
        double x = s.x, snapped = 0;
        if (range.SnapToData(x, snapped))
            x = snapped;
        // A stored X of 0 passes AppendPoint without the range test, as the table's entry point
        // does: it is read back as it was saved.
        CDataPoint p{x, range.GetYAt(x), s.description, {}};
        // A refused point does not end the loop. Points already in the list stay, so a caller
        // wanting a replacement clears it first.
        if (!list.AppendPoint(std::move(p), range, serial))
            all = false;
    }
    return all;
}

} // namespace PointFinder
