// The integration regions of one data set: CAcRegionObj (one region) and RegionList, the data
// set's list in insertion order with the row numbers of its table. The list always ends in
// exactly one empty region, the new-region row, which the user or the host turns into a region
// by giving it limits. AreaIDs come from the list's counter and are never reused while it lives.
#pragma once

#include "Platform/Base/Export.h"
#include "Spectro/SpectrumComponents/AreaMeter/RegionMath.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace AreaMeter {

using COLORREF_t = std::uint32_t;

// The default hatch of a new region (diagonal cross).
inline constexpr std::int32_t kDefaultHatch = 5;

struct ORVEXA_EXPORT CAcRegionObj {
    std::int32_t row = 0;
    std::int16_t areaId = 0;
    double start = kNoValue;
    double end = kNoValue;
    COLORREF_t colour = 0;
    std::int32_t hatch = kDefaultHatch;
    double divisor = kNoValue;
    double area = kNoValue;
    double result = kNoValue;
    QString description;

    bool HasLimits() const { return IsSet(start) && IsSet(end); }
    // Area and result from the data set's points, ZeroBaseline and Factor; both become "no
    // value" when the limits do not lie within the points.
    void Calculate(const PointSpan& points, bool zeroBaseline, double factor);

    bool operator==(const CAcRegionObj&) const = default;
};

// The control's default colours: 18 COLORREFs (0x00BBGGRR) taken in turn.
class ORVEXA_EXPORT DefaultColourCycle {
public:
    static const std::array<COLORREF_t, 18>& Palette();
    COLORREF_t Next();

private:
    std::size_t m_index = 0;
};

class ORVEXA_EXPORT RegionList {
public:
    const std::vector<CAcRegionObj>& Regions() const { return m_regions; }
    std::int16_t AreaIdCounter() const { return m_areaIdCounter; }
    void SetAreaIdCounter(std::int16_t counter) { m_areaIdCounter = counter; }
    // Rows run from 1 to the number of regions (the new-region row included).
    int RowCount() const { return int(m_regions.size()); }

    // The region shown in row (1-based) and its list position; none when no region has it.
    CAcRegionObj* FindByRow(int row);
    const CAcRegionObj* FindByRow(int row) const;
    // The new-region row (the last row); none only before the first AppendNewRegionRow.
    CAcRegionObj* NewRegionRow() { return FindByRow(RowCount()); }

    // A fresh empty region in row with the next AreaID, the given colour and hatch 5.
    CAcRegionObj& AppendNewRegionRow(int row, COLORREF_t colour);
    // Removes the first region (list order) whose limits equal start and end exactly; the rows
    // behind it move up by one. The removed region, or none.
    std::optional<CAcRegionObj> Remove(double start, double end);
    // Removes the region in row; the rows behind it move up by one.
    std::optional<CAcRegionObj> RemoveRow(int row);
    // Puts a removed region back at its row; the rows at and behind it move down by one.
    CAcRegionObj& Reinsert(const CAcRegionObj& region);
    // Everything removed (the counter stays).
    void Clear() { m_regions.clear(); }
    // Replaces the regions (a storage load or a template): kept in row order.
    void Assign(std::vector<CAcRegionObj> regions);
    // The regions in row order.
    std::vector<const CAcRegionObj*> InRowOrder() const;

    // Every region with limits recomputed.
    void RecalcAll(const PointSpan& points, bool zeroBaseline, double factor);

private:
    std::vector<CAcRegionObj> m_regions;
    std::int16_t m_areaIdCounter = 0;
};

} // namespace AreaMeter
