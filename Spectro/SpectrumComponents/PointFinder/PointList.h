// The points picked on one data set, in table order (point i is shown in row i + 1), and their
// stored form ("PointFinderData" and a template's "Contents" stream):
//
//   int32 count, then per point: double X, int32 length, length bytes of description
//
// little-endian. Descriptions are written as UTF-8; bytes that are not UTF-8 (older files) are read
// through the legacy code page. Y values and ids are not stored: they follow from the data.
#pragma once

#include "Platform/Base/Export.h"
#include "Spectro/SpectrumComponents/PointFinder/PointPicking.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace PointFinder {

struct CDataPoint {
    double x = 0;
    double y = 0;
    QString description;
    QString uniqueId;
    bool operator==(const CDataPoint&) const = default;
};

class ORVEXA_EXPORT PointList {
public:
    const std::vector<CDataPoint>& points() const { return m_points; }
    int size() const { return int(m_points.size()); }
    const CDataPoint* at(int index) const;
    CDataPoint* at(int index);

    bool HasPoint(double x) const { return FindPoint(x) >= 0; }
    // The index of the first point with exactly this X, -1 when none.
    int FindPoint(double x) const;

    // Snaps the point's X (when inside), refuses an X outside the data unless it is 0 (the table
    // appends with 0 and sets X afterwards), gives it its id and appends it.
    bool AppendPoint(CDataPoint point, const DataRange& range, int serial);
    // Puts a point back at index, or at the end when index is beyond it; never leaves gaps.
    int InsertPoint(int index, CDataPoint point);
    bool RemovePointAt(int index);
    void DeleteAllPoints() { m_points.clear(); }

private:
    std::vector<CDataPoint> m_points;
};

// What a stored point list gives before it is applied to a data set.
struct StoredPoint {
    double x = 0;
    QString description;
    bool operator==(const StoredPoint&) const = default;
};

ORVEXA_EXPORT QByteArray EncodePoints(const std::vector<CDataPoint>& points);
// False for a damaged list (short, a negative count or length, a count or length larger than the
// bytes left); out is then untouched.
ORVEXA_EXPORT bool DecodePoints(const QByteArray& bytes, std::vector<StoredPoint>& out);
// Applies stored points to a data set as a load does: each X snapped onto the data, Y read there,
// points outside dropped. False when one was dropped.
ORVEXA_EXPORT bool ApplyStoredPoints(const std::vector<StoredPoint>& stored, const DataRange& range,
                                     int serial, PointList& list);

} // namespace PointFinder
