// The named reference data sets of the calibration-curve control, kept in the order they were
// created (a load creates them in the order of the file). Everything that visits all sets (the
// settings passed on, drawing, saving, the names array) uses this order. Names compare
// case-sensitively.
#pragma once

#include "Spectro/PhotometricsComponents/CurveView/Standard.h"

#include <QString>

#include <memory>
#include <vector>

namespace CurveView {

class ReferenceSets {
public:
    struct Entry {
        QString name;
        std::unique_ptr<CReference> set;
    };

    ReferenceSets() = default;
    ReferenceSets(ReferenceSets&&) = default;
    ReferenceSets& operator=(ReferenceSets&& other) noexcept;
    ~ReferenceSets() { clear(); }

    CReference* find(const QString& name) const;
    // A set of this name is replaced in its place (its lines leave the graph); a new one goes last.
    void put(const QString& name, std::unique_ptr<CReference> set);
    // Destroys the named set (its lines leave the graph); false when there is none.
    bool remove(const QString& name);
    void clear();

    int size() const { return int(m_entries.size()); }
    bool empty() const { return m_entries.empty(); }
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

private:
    static void destroy(std::unique_ptr<CReference>& set);
    std::vector<Entry> m_entries;
};

} // namespace CurveView
