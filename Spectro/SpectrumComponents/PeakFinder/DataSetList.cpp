/*
 * Keeps the data sets in a map from canonical name to counted reference, so walks and the searches
 * by order or detection go in name order. The list's reference keeps each object alive; find and
 * its relatives return bare pointers, while share and remove give the caller a reference.
 */
#include "Spectro/SpectrumComponents/PeakFinder/DataSetList.h"

namespace PeakFinder {

QStringList DataSetList::names() const
{
    QStringList out;
    for (const auto& [name, set] : m_sets)
        out << name;
    return out;
}

CDataSetObj* DataSetList::find(const QString& name) const
{
    const auto it = m_sets.find(name);
    return it == m_sets.end() ? nullptr : it->second.get();
}

ComPtr<CDataSetObj> DataSetList::share(const QString& name) const
{
    const auto it = m_sets.find(name);
    return it == m_sets.end() ? ComPtr<CDataSetObj>() : it->second;
}

CDataSetObj* DataSetList::findByDetection(const DataSetDetection& detection) const
{
    for (const auto& [name, set] : m_sets)
        if (&set->detection() == &detection)
            return set.get();
    return nullptr;
}

CDataSetObj* DataSetList::findByOrder(int order) const
{
    for (const auto& [name, set] : m_sets)
        if (set->order == order)
            return set.get();
    return nullptr;
}

// A name already held keeps its data set, and the one passed in is released.
void DataSetList::add(const QString& name, ComPtr<CDataSetObj> set)
{
    m_sets.emplace(name, std::move(set));
}

ComPtr<CDataSetObj> DataSetList::remove(const QString& name)
{
    auto it = m_sets.find(name);
    if (it == m_sets.end())
        return {};
    // Copied before the erase, so the object outlives the map's own reference.
    ComPtr<CDataSetObj> set = it->second;
    m_sets.erase(it);
    return set;
}

void DataSetList::rename(const QString& from, const QString& to)
{
    // Moves the map node itself, so the object and pointers to it stay valid. If the new name were
    // taken, the insert would fail and the node's reference would be dropped.
    auto node = m_sets.extract(from);
    if (node.empty())
        return;
    node.key() = to;
    m_sets.insert(std::move(node));
}

} // namespace PeakFinder
