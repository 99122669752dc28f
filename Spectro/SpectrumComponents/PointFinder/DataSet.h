// CDataSet: one data set of the point finder: the host's arrays (borrowed until the host hands
// them over), its names, serial and photometric mode, its picked points and where its table's
// current row is. Owned by the control; its storage object (persist) is what hosts hold a
// reference to, and its table the window that lists the points.
#pragma once

#include "Spectro/SpectrumComponents/PointFinder/DataSetPersist.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderGridWnd.h"
#include "Spectro/SpectrumComponents/PointFinder/PointList.h"
#include "Spectro/SpectrumComponents/SpectroControl/PointArrays.h"

#include <memory>

namespace PointFinder {

class ORVEXA_EXPORT CDataSet {
public:
    CDataSet() = default;
    CDataSet(const CDataSet&) = delete;
    CDataSet& operator=(const CDataSet&) = delete;
    ~CDataSet()
    {
        if (persist)
            persist->Detach();
    }

    QString name;        // the canonical data-set name: the control's key
    QString displayName; // in the control's name format
    int serial = 0;
    LONG photometricMode = 0;
    bool marked = false; // whether its marks go to the host; not stored
    bool dirty = false;
    SpectroControl::PointArrays arrays;
    PointList points;
    // The table's current row: 1..n a point, n + 1 the entry row, 0 none.
    int currentRow = 0;
    ComPtr<CDataSetPersist> persist;
    // Last: it refers to the rest while it goes.
    std::unique_ptr<CPointFinderGridWnd> table;

    DataRange range() const { return DataRange(arrays.x(), arrays.y(), int(arrays.count())); }
    int rowCount() const { return points.size() + 1; }
    // The point shown in a table row (1-based), null for the entry row or none.
    CDataPoint* pointInRow(int row) { return points.at(row - 1); }
};

} // namespace PointFinder
