/*
 * Keeps named sets in a vector that is searched from the front, with put() making sure that a name
 * occurs once. Whatever drops a set goes through destroy(), which detaches it from the graph
 * before freeing it.
 */
#include "Spectro/PhotometricsComponents/CurveView/ReferenceSets.h"

#include <algorithm>

namespace CurveView {

// The old sets are cleared first because the vector's own move assignment would free them without
// going through destroy(). The self check keeps a self-move from emptying the list.
ReferenceSets& ReferenceSets::operator=(ReferenceSets&& other) noexcept
{
    if (this != &other) {
        clear();
        m_entries = std::move(other.m_entries);
        other.m_entries.clear();
    }
    return *this;
}

void ReferenceSets::destroy(std::unique_ptr<CReference>& set)
{
    if (set)
        set->DetachGraph();
    set.reset();
}

CReference* ReferenceSets::find(const QString& name) const
{
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.name == name; });
    return it == m_entries.end() ? nullptr : it->set.get();
}

void ReferenceSets::put(const QString& name, std::unique_ptr<CReference> set)
{
    for (Entry& e : m_entries)
        if (e.name == name) {
            // Replacing in place keeps the set's position in the order.
            destroy(e.set);
            e.set = std::move(set);
            return;
        }
    m_entries.push_back({name, std::move(set)});
}

bool ReferenceSets::remove(const QString& name)
{
    const auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.name == name; });
    if (it == m_entries.end())
        return false;
    destroy(it->set);
    m_entries.erase(it);
    return true;
}

void ReferenceSets::clear()
{
    for (Entry& e : m_entries)
        destroy(e.set);
    m_entries.clear();
}

} // namespace CurveView
