// CDataSet: the names of the data sets in which a method item occurs. The node records of the
// wavelength, equation and pass/fail items hold one as a second base; the file details dialog
// fills it.
#pragma once

#include <QString>
#include <QStringList>

namespace Photometric {

class CDataSet {
public:
    virtual ~CDataSet() = default;

    void AddEntry(const QString& name) { m_entries.append(name); }
    const QStringList& Entries() const { return m_entries; }

private:
    QStringList m_entries;
};

} // namespace Photometric
