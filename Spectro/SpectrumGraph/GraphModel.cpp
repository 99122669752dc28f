/*
 * Keeps the data sets in the order they were added, finds them by name without regard to case, and
 * converts them to and from the records they are stored as. A set's points are either referenced
 * arrays or its own vectors; useOwn selects which of them xs, ys and count read, so code that
 * switches between them must mind the order of its steps.
 */
#include "Spectro/SpectrumGraph/GraphModel.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace SpectrumGraph {

// nextPaletteColour wraps at a literal 16, so the two have to change together.
const LONG kPalette[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
                           0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0x404040};

void DataSet::releaseRef()
{
    // Arrays the caller still owns are only forgotten; delete[] is for those handed over.
    if (ownsRef) {
        delete[] refX;
        delete[] refY;
    }
    ownsRef = false;
    refX = refY = nullptr;
    refCount = 0;
}

void DataSet::takeCopy()
{
    if (useOwn)
        return;
    // Copied before releaseRef and before useOwn is set: until then xs, ys and count still read
    // the referenced arrays, afterwards the copies.
    ownX.assign(xs(), xs() + count());
    ownY.assign(ys(), ys() + count());
    releaseRef();
    useOwn = true;
}

DataSet* GraphModel::find(const QString& name) const
{
    for (const auto& s : m_sets)
        if (s->name.compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

std::vector<const DataSet*> GraphModel::shownSets() const
{
    std::vector<const DataSet*> shown;
    for (const auto& s : m_sets)
        if (s->shown)
            shown.push_back(s.get());
    return shown;
}

DataSet& GraphModel::add(const QString& name)
{
    m_sets.push_back(std::make_unique<DataSet>());
    m_sets.back()->name = name;
    return *m_sets.back();
}

bool GraphModel::remove(const QString& name)
{
    auto it = std::find_if(m_sets.begin(), m_sets.end(),
                           [&](const auto& s) { return s->name.compare(name, Qt::CaseInsensitive) == 0; });
    if (it == m_sets.end())
        return false;
    m_sets.erase(it);
    return true;
}

void GraphModel::clear()
{
    m_sets.clear();
    // The next set added after a clear starts at the first colour again; remove leaves the
    // position as it is.
    m_paletteNext = 0;
}

LONG GraphModel::nextPaletteColour()
{
    const LONG c = kPalette[m_paletteNext % 16];
    m_paletteNext = (m_paletteNext + 1) % 16;
    return c;
}

bool GraphModel::extent(const DataSet& set, bool yAxis, double& min, double& max)
{
    const double* v = yAxis ? set.ys() : set.xs();
    const double* other = yAxis ? set.xs() : set.ys();
    // Starting inverted makes a set without usable points end with min above max, and so return
    // false. For (1, 5), (NaN, 9), (3, 2) the Y extent is 2 to 5, since the 9 has no finite X.
    min = std::numeric_limits<double>::infinity();
    max = -min;
    for (LONG i = 0; i < set.count(); ++i) {
        if (!std::isfinite(v[i]) || !std::isfinite(other[i]))
            continue;
        min = std::min(min, v[i]);
        max = std::max(max, v[i]);
    }
    return min <= max;
}

bool GraphModel::ownRange(const DataSet& set, bool yAxis, double& min, double& max)
{
    if (yAxis ? set.hasYRange : set.hasXRange) {
        min = yAxis ? set.yMin : set.xMin;
        max = yAxis ? set.yMax : set.xMax;
        return true;
    }
    return extent(set, yAxis, min, max);
}

SpectrumRecord GraphModel::recordOf(const DataSet& set)
{
    SpectrumRecord r;
    r.name = set.name;
    r.mode = set.mode;
    r.x.assign(set.xs(), set.xs() + set.count());
    r.y.assign(set.ys(), set.ys() + set.count());
    r.attributes = set.attr;
    r.shown = set.shown;
    r.hasXRange = set.hasXRange;
    r.hasYRange = set.hasYRange;
    r.xMin = set.xMin;
    r.xMax = set.xMax;
    r.yMin = set.yMin;
    r.yMax = set.yMax;
    return r;
}

void GraphModel::applyRecord(DataSet& set, const SpectrumRecord& r)
{
    // Frees or forgets the old arrays before the set turns to its own points. Labels, areas,
    // marker and name are left as they were.
    set.releaseRef();
    set.useOwn = true;
    set.ownX = r.x;
    set.ownY = r.y;
    set.mode = r.mode;
    set.attr = r.attributes;
    // Records of measured data sets kept the mode only in its own field.
    if (set.attr.kind == 0)
        set.attr.kind = r.mode;
    set.shown = r.shown;
    set.hasXRange = r.hasXRange;
    set.hasYRange = r.hasYRange;
    set.xMin = r.xMin;
    set.xMax = r.xMax;
    set.yMin = r.yMin;
    set.yMax = r.yMax;
    // Marks the points as changed; a caller that wants the set unmodified copies the revision to
    // savedRevision afterwards.
    ++set.revision;
}

} // namespace SpectrumGraph
