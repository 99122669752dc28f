// CAcDataObj: one data set of the area meter: the host's points, its own ZeroBaseline and Factor,
// its regions and the table row the user is on. Owned by the control; its storage object (persist)
// is what hosts hold a reference to.
#pragma once

#include "Spectro/SpectrumComponents/AreaMeter/AcDataPersist.h"
#include "Spectro/SpectrumComponents/AreaMeter/Regions.h"
#include "Spectro/SpectrumComponents/SpectroControl/PointArrays.h"

#include <QString>

namespace AreaMeter {

class CAreaMeterGridWnd;

class CAcDataObj {
public:
    CAcDataObj() = default;
    CAcDataObj(const CAcDataObj&) = delete;
    CAcDataObj& operator=(const CAcDataObj&) = delete;
    ~CAcDataObj()
    {
        if (persist)
            persist->Detach();
    }

    QString name;
    QString displayName;
    int number = 0;
    LONG photometricMode = 0;
    SpectroControl::PointArrays points;
    bool zeroBaseline = false;
    double factor = 1.0;
    RegionList regions;
    // The table's current row; 0 when the table has no current cell.
    int currentRow = 0;
    bool modified = false;
    // The data set's table (a child of the control), shown while the data set is.
    CAreaMeterGridWnd* table = nullptr;
    ComPtr<CAcDataPersist> persist;

    PointSpan Span() const { return {points.x(), points.y(), points.count()}; }
    // The region's area and result from this data set's points with the given settings.
    void Calculate(CAcRegionObj& region, bool zero, double f) const { region.Calculate(Span(), zero, f); }
};

} // namespace AreaMeter
