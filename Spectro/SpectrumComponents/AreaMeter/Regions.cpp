/*
 * Computes region results, hands out default colours and keeps a data set's regions with their
 * table rows. A region's row is a stored number, separate from its place in the vector, so
 * removing and reinserting renumber the other regions and lookups search by row. Pointers and
 * references into the list hold only until regions are next added, removed or replaced.
 */
#include "Spectro/SpectrumComponents/AreaMeter/Regions.h"

#include <algorithm>

namespace AreaMeter {

// Without a divisor the area is still set and only the result stays empty. Area 4, factor 3 and
// divisor 2 give 6.
void CAcRegionObj::Calculate(const PointSpan& points, bool zeroBaseline, double factor)
{
    double a = 0;
    if (!HasLimits() || !IntegrateTrapezoid(points, start, end, zeroBaseline, a)) {
        area = result = kNoValue;
        return;
    }
    area = a;
    result = IsSet(divisor) ? RegionResult(a, factor, divisor) : kNoValue;
}

static constexpr COLORREF_t rgb(unsigned r, unsigned g, unsigned b)
{
    return COLORREF_t(r | (g << 8) | (b << 16));
}

// The order counts twice: Next() follows it, and the hatch pop-up copies it into its first 18
// swatches.
const std::array<COLORREF_t, 18>& DefaultColourCycle::Palette()
{
    static constexpr std::array<COLORREF_t, 18> palette{
        rgb(255, 0, 0),   rgb(128, 0, 0),     rgb(255, 204, 0), rgb(128, 128, 0), rgb(0, 255, 0),
        rgb(0, 128, 0),   rgb(0, 255, 255),   rgb(0, 151, 151), rgb(0, 0, 255),   rgb(0, 0, 128),
        rgb(255, 0, 255), rgb(128, 0, 128),   rgb(255, 102, 0), rgb(128, 0, 255), rgb(195, 135, 67),
        rgb(153, 204, 0), rgb(128, 128, 128), rgb(0, 0, 0)};
    return palette;
}

COLORREF_t DefaultColourCycle::Next()
{
    const COLORREF_t c = Palette()[m_index];
    // Wraps after the last entry, so the 19th colour is the first again.
    m_index = (m_index + 1) % Palette().size();
    return c;
}

CAcRegionObj* RegionList::FindByRow(int row)
{
    const auto it =
        std::find_if(m_regions.begin(), m_regions.end(), [row](const auto& r) { return r.row == row; });
    return it == m_regions.end() ? nullptr : &*it;
}

const CAcRegionObj* RegionList::FindByRow(int row) const
{
    return const_cast<RegionList*>(this)->FindByRow(row);
}

CAcRegionObj& RegionList::AppendNewRegionRow(int row, COLORREF_t colour)
{
    CAcRegionObj r;
    r.row = row;
    // Incremented before use, so a fresh list starts with AreaID 1.
    r.areaId = ++m_areaIdCounter;
    r.colour = colour;
    m_regions.push_back(r);
    return m_regions.back();
}

// Exact comparison means the caller must pass the stored limits, not values computed again.
std::optional<CAcRegionObj> RegionList::Remove(double start, double end)
{
    const auto it = std::find_if(m_regions.begin(), m_regions.end(),
                                 [&](const auto& r) { return r.start == start && r.end == end; });
    if (it == m_regions.end())
        return std::nullopt;
    return RemoveRow(it->row);
}

std::optional<CAcRegionObj> RegionList::RemoveRow(int row)
{
    const auto it =
        std::find_if(m_regions.begin(), m_regions.end(), [row](const auto& r) { return r.row == row; });
    if (it == m_regions.end())
        return std::nullopt;
    // Copied first, because erasing invalidates the iterator.
    CAcRegionObj removed = *it;
    m_regions.erase(it);
    // With rows 1 to 4, removing row 2 turns 3 and 4 into 2 and 3.
    for (auto& r : m_regions)
        if (r.row > row)
            --r.row;
    return removed;
}

CAcRegionObj& RegionList::Reinsert(const CAcRegionObj& region)
{
    // Done before the region is added, or it would shift its own row too. It joins at the end of
    // the vector whatever its row.
    for (auto& r : m_regions)
        if (r.row >= region.row)
            ++r.row;
    m_regions.push_back(region);
    return m_regions.back();
}

void RegionList::Assign(std::vector<CAcRegionObj> regions)
{
    // Regions with equal rows keep their incoming order; row numbers and the AreaID counter are
    // left as they are.
    std::stable_sort(regions.begin(), regions.end(),
                     [](const auto& a, const auto& b) { return a.row < b.row; });
    m_regions = std::move(regions);
}

std::vector<const CAcRegionObj*> RegionList::InRowOrder() const
{
    std::vector<const CAcRegionObj*> rows;
    rows.reserve(m_regions.size());
    for (const auto& r : m_regions)
        rows.push_back(&r);
    // Sorts pointers, so the list itself keeps its order.
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->row < b->row; });
    return rows;
}

void RegionList::RecalcAll(const PointSpan& points, bool zeroBaseline, double factor)
{
    for (auto& r : m_regions)
        if (r.HasLimits())
            r.Calculate(points, zeroBaseline, factor);
}

} // namespace AreaMeter
