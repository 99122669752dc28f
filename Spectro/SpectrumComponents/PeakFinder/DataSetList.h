// The peak finder's model: the data sets it holds, by canonical name (in name order), each with
// its order number on the tab strip. Plain C++; the control shows and marks what it holds.
#pragma once

#include "Spectro/SpectrumComponents/PeakFinder/DataSetObj.h"

#include <QString>
#include <QStringList>

#include <map>

namespace PeakFinder {

class DataSetList {
public:
    using Sets = std::map<QString, ComPtr<CDataSetObj>>;

    Sets::const_iterator begin() const { return m_sets.begin(); }
    Sets::const_iterator end() const { return m_sets.end(); }
    size_t size() const { return m_sets.size(); }
    bool empty() const { return m_sets.empty(); }

    // The canonical names, in name order.
    QStringList names() const;
    // Null when none is held.
    CDataSetObj* find(const QString& name) const;
    // A reference of the caller's to the data set; null when none is held.
    ComPtr<CDataSetObj> share(const QString& name) const;
    CDataSetObj* findByDetection(const DataSetDetection& detection) const;
    CDataSetObj* findByOrder(int order) const;

    void add(const QString& name, ComPtr<CDataSetObj> set);
    // The data set taken out; null when none was held.
    ComPtr<CDataSetObj> remove(const QString& name);
    // Holds the data set of from under the name to (which must be free).
    void rename(const QString& from, const QString& to);
    void clear() { m_sets.clear(); }

private:
    Sets m_sets;
};

} // namespace PeakFinder
